/*
 * Shows a strip of table pages through a clipping window and moves the strip sideways, by finger
 * or by an eased action. Touches come to the pager, which drags the strip and passes the same
 * touch to the page where it began. On release it picks a page, tells the switch handler and
 * settles the strip. switching_ is set by switchPage, cleared by the last step of its action, and
 * blocks new touches in between. pages_ finds pages by index, while strip_ holds the same pages as
 * children.
 */
#include "UIComponent/PageView.h"

#include <algorithm>
#include <cstdint>

#include "UIComponent/ClipVisit.h"
#include "UIComponent/WidgetSupport.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

PageView* PageView::create(eng::Size pageSize, int priority, int pageCount, int cellsPerPage, int columns) {
    auto* pager = new PageView;
    if (!pager->init(pageSize, priority, pageCount, cellsPerPage, columns)) {
        pager->release();
        return nullptr;
    }
    return eng::autoreleased(pager);
}

bool PageView::init(eng::Size pageSize, int priority, int pageCount, int cellsPerPage, int columns) {
    // Pages are addressed by sorted index / cells per page.
    if (cellsPerPage < 1 || pageCount < 0) return false;
    if (!Layer::init()) return false;
    priority_ = priority;
    cellsPerPage_ = cellsPerPage;
    setAnchorPoint({0, 0});
    setContentSize({pageSize.width * kShownScale, pageSize.height * kShownScale});
    setTouchEnabled(true);
    strip_ = eng::Layer::create();
    if (!strip_) return false;
    strip_->setContentSize({pageCount * pageSize.width, pageSize.height});
    strip_->setPosition(0, 0);
    addChild(strip_);
    pages_ = eng::Array::create(static_cast<std::size_t>(pageCount));
    for (int i = 0; i < pageCount; ++i) {
        // One step less urgent than the pager, so the pager sees a touch first and hands it on.
        TableView* page = TableView::create(pageSize, priority + 1, true, false);
        if (!page) return false;
        page->setCapacity(cellsPerPage);
        page->setColumn(columns);
        page->setAnchorPoint({0, 0});
        page->setPosition(i * pageSize.width, 0);
        strip_->addChild(page);
        pages_->addObject(page);
    }
    return true;
}

void PageView::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_, true);
}

void PageView::setPageSwitchHandler(eng::Ref* target, PageSwitchSel callback) {
    switchTarget_ = target;
    switchCallback_ = callback;
    switchObjectCallback_ = nullptr;
}

void PageView::setPageSwitchHandler(eng::Ref* target, eng::ObjectSel callback) {
    switchTarget_ = target;
    // Without this, an int handler set earlier would still win in notifyPageSwitch, which tries
    // that form first.
    switchCallback_ = nullptr;
    switchObjectCallback_ = callback;
}

void PageView::notifyPageSwitch(int page) {
    // The strong reference keeps the target alive while its handler runs; a target already gone
    // gives null.
    eng::RefPtr<eng::Ref> target(switchTarget_.get());
    if (!target) return;
    if (switchCallback_)
        (target.get()->*switchCallback_)(page);
    else if (switchObjectCallback_)
        (target.get()->*switchObjectCallback_)(reinterpret_cast<eng::Ref*>(static_cast<intptr_t>(page)));
}

TableView* PageView::pageAt(int page) const {
    if (!validPage(page)) return nullptr;
    return static_cast<TableView*>(pages_->objectAtIndex(static_cast<std::size_t>(page)));
}

TableView* PageView::getCurrentPage() const { return pageAt(current_); }

void PageView::addCellItem(TableCellView* cell) {
    if (!cell) return;
    if (cell->sortedIndex < 0) {
        for (int i = 0; i < pageCount(); ++i) {
            TableView* page = pageAt(i);
            if (page->isFullWithCapacity()) continue;
            cell->pageIndex = i;
            page->addCell(cell);
            return;
        }
        return;
    }
    // With 12 cells per page, sorted index 25 gives 25 / 12 = 2, the third page. The integer
    // division needs the minimum of 1 that init enforces.
    const int index = cell->sortedIndex / cellsPerPage_;
    cell->pageIndex = index;
    TableView* page = pageAt(index);
    if (page && !page->isFullWithCapacity()) page->addCell(cell);
}

void PageView::addCellItem(eng::Array* cells) {
    if (!cells) return;
    for (const auto& obj : *cells) addCellItem(dynamic_cast<TableCellView*>(obj.get()));
}

void PageView::removeCellInPage(int page, TableCellView* cell) {
    if (TableView* p = pageAt(page)) p->removeCell(cell);
}

void PageView::removeAllCellInPage(int page) {
    if (TableView* p = pageAt(page)) p->removeAllCell();
}

void PageView::removeAllPageCell() {
    removeAllChildren(true);
    // The strip was just removed as a child, so the pointer must not be used again; the null
    // checks in the move and touch methods depend on this.
    strip_ = nullptr;
    pages_->removeAllObjects();
    touchedPage_.reset();
}

TableCellView* PageView::getCellBySortedIndex(int sortedIndex) const {
    if (sortedIndex < 0) return nullptr;
    TableView* page = pageAt(sortedIndex / cellsPerPage_);
    return page ? page->getCellByIndex(sortedIndex) : nullptr;
}

TableCellView* PageView::getEmptyCell() const {
    for (int i = 0; i < pageCount(); ++i)
        if (TableCellView* cell = pageAt(i)->getEmptyCell()) return cell;
    return nullptr;
}

bool PageView::hasAvailableCell() const {
    for (int i = 0; i < pageCount(); ++i)
        if (pageAt(i)->getEmptyCount() == 0) return false;
    return true;
}

// Undoes the scaling from init: pages 500 wide give a pager of 430, and 430 / 0.86 is 500 again.
double PageView::pageWidth() const { return double(contentSize().width) / 0.86; }

void PageView::switchPageWithNum(int page) {
    if (!validPage(page) || !strip_) return;
    switchPage(eng::Vec2(static_cast<float>(-page * pageWidth()), 0));
    // Set at once, while the strip is still moving, so getCurrentPage already names the target
    // page.
    current_ = page;
}

void PageView::switchPage(eng::Vec2 target) {
    switching_ = true;
    // Drops an unfinished move together with its closing call; otherwise two moves would pull at
    // the strip and the older one would clear switching_ too early.
    strip_->stopAllActions();
    strip_->runAction(eng::Sequence::create({
        eng::EaseExponentialIn::create(eng::MoveTo::create(kSwitchSeconds, target)),
        eng::CallFunc::create(this, &PageView::switchEnded),
    }));
}

void PageView::switchEnded() { switching_ = false; }

eng::Rect PageView::getRect() const { return eng::Rect(0, 0, contentSize().width, contentSize().height); }

bool PageView::touchBegan(eng::Touch* touch) {
    if (!widget_support::ancestorsVisible(*this) || switching_) return false;
    TableView* page = getCurrentPage();
    if (!page) return false;
    const eng::Size s = page->contentSize();
    if (!eng::Rect(0, 0, s.width, s.height).containsPoint(page->convertTouchToNodeSpace(touch->location())))
        return false;
    // Remembered because a release can change current_ before the page gets its touchEnded.
    touchedPage_ = page;
    page->touchBegan(touch);
    beginPoint_ = touch->location();
    return true;
}

void PageView::touchMoved(eng::Touch* touch) {
    // While the finger is outside the window the strip stays where it is and the page hears
    // nothing of the move.
    if (!getRect().containsPoint(convertTouchToNodeSpace(touch->location()))) return;
    if (strip_) strip_->setPosition(strip_->position() + eng::Vec2(touch->delta().x, 0));
    if (TableView* page = touchedPage_.get()) page->touchMoved(touch);
}

void PageView::touchEnded(eng::Touch* touch) {
    if (pageCount() == 0 || !strip_) return;
    // The switch handler may release the pager, and members are still used after it.
    eng::RefPtr<PageView> keep(this);
    const eng::Vec2 end = touch->location();
    int next = current_;
    // For a pager 430 wide the swipe must be longer than 129. The clamps below keep next on a real
    // page, so swiping past either end changes nothing and the strip just slides back.
    if (widget_support::distance(beginPoint_, end) > kFlipShare * contentSize().width) {
        if (end.x < beginPoint_.x)
            next = std::min(current_ + 1, pageCount() - 1);
        else if (end.x > beginPoint_.x)
            next = std::max(current_ - 1, 0);
    }
    // The handler runs before current_ changes, so getCurrentPageIndex still gives the old page
    // inside it.
    if (next != current_) notifyPageSwitch(next);
    current_ = next;
    // A short swipe brings the strip back to the page shown.
    settleOnCurrentPage();
    if (TableView* page = touchedPage_.get()) page->touchEnded(touch);
}

void PageView::touchCancelled(eng::Touch* touch) {
    if (pageCount() == 0) return;
    eng::RefPtr<PageView> keep(this);
    settleOnCurrentPage();
    if (TableView* page = touchedPage_.get()) page->touchCancelled(touch);
}

void PageView::settleOnCurrentPage() {
    if (!strip_) return;
    const eng::Vec2 target(static_cast<float>(-current_ * pageWidth()), 0);
    // A move of no length would still set switching_ and refuse touches for 0.2 seconds.
    if (strip_->position() == target) return;
    switchPage(target);
}

void PageView::visit(eng::Renderer& renderer) {
    if (!isVisible()) return;
    // Clipping lasts as long as this object lives, so it has to stay in scope until the children
    // are drawn.
    clip_visit::Scope clip(renderer, *this);
    clip_visit::drawInAddedOrder(*this, renderer);
}
