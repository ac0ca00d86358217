/*
 * Keeps a two-level tree of Node records and turns it into rows stacked down from the top of the
 * scroll container. The data source fills the tree during reloadData(); a change to the tree ends
 * in reindex(), which numbers the shown views, refills m_rows.used(), resizes the content and
 * places the rows. Touches run the other way: a point becomes a row number, then a view from
 * m_rows, whose state changes and which may be reported to the delegate. The tree methods need
 * m_pRoot, which exists only after initWithViewSize().
 */
#include "UIComponent/CTaskListUI.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/text/LabelProtocol.h"

namespace {

void showTagged(eng::Node* view, int tag, bool shown) {
    if (eng::Node* child = view->getChildByTag(tag)) child->setVisible(shown);
}

void labelTagged(eng::Node* view, const std::string& text) {
    // The cast asks for the text interface, not a label class; a tagged child without it, or no
    // such child, is passed over.
    if (auto* label = dynamic_cast<eng::LabelProtocol*>(view->getChildByTag(CTaskListUI::kTagLabel)))
        label->setString(text);
}

}  // namespace

// --- Node ---

Node::~Node() {
    // The view may already serve a newer node, since attach() points it at the latest one; only a
    // link that still leads here is cleared.
    if (m_pItem && m_pItem->getNode() == this) m_pItem->setNode(nullptr);
}

std::unique_ptr<Node> Node::detachChild(Node* child) {
    auto it = std::find_if(m_vChildren.begin(), m_vChildren.end(), [&](const auto& c) { return c.get() == child; });
    if (it == m_vChildren.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the child along with its slot.
    std::unique_ptr<Node> taken = std::move(*it);
    m_vChildren.erase(it);
    taken->m_pParent = nullptr;
    return taken;
}

// The returned owner is dropped at once, which destroys the child and its subtree.
void Node::removeChild(Node* child) { detachChild(child); }

// --- CTaskListItemUI ---

CTaskListItemUI* CTaskListItemUI::create() { return eng::initAndAutorelease(new CTaskListItemUI); }

void CTaskListItemUI::updateItemState(eItemState state) {
    for (eng::Node* n : {m_pSelectedSprite, m_pNormalSprite, m_pHotSprite})
        if (n) n->setVisible(false);
    // eItemNormal needs no test of its own. A state whose own node is unset shows nothing; it does
    // not fall back to the normal node.
    eng::Node* shown = m_pNormalSprite;
    if (state == eItemSelected) shown = m_pSelectedSprite;
    if (state == eItemHot) shown = m_pHotSprite;
    if (state == eItemNone) shown = nullptr;
    if (shown) shown->setVisible(true);
}

// --- CTaskListUI: life cycle ---

CTaskListUI* CTaskListUI::create(CTaskListUIDataSource* dataSource, eng::Size viewSize, eng::Node* container) {
    auto* list = new CTaskListUI;
    if (!list->initWithViewSize(viewSize, container)) {
        list->release();
        return nullptr;
    }
    list->m_pDataSource = dataSource;
    return eng::autoreleased(list);
}

bool CTaskListUI::initWithViewSize(eng::Size viewSize, eng::Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    m_allItems = eng::Array::create();
    // The root has no item view, so it never becomes a row. The leading :: picks the tree record;
    // the bare name would find the engine class the list inherits from.
    m_pRoot = std::make_unique<::Node>();
    m_pListDelegate = nullptr;
    setDirection(Direction::Vertical);
    setDelegate(this);
    setSwallowsTouches(true);
    return true;
}

CTaskListUI::~CTaskListUI() = default;

eng::Size CTaskListUI::itemSize() {
    return m_pDataSource.ask(eng::Size(), [this](CTaskListUIDataSource& ds) { return ds.listItemSize(this); });
}

unsigned CTaskListUI::itemCount() {
    return m_pDataSource.ask(0u, [this](CTaskListUIDataSource& ds) { return ds.numberOfListItem(this); });
}

CTaskListItemUI* CTaskListUI::fetch(unsigned idx) {
    return m_pDataSource.ask(static_cast<CTaskListItemUI*>(nullptr),
                             [&](CTaskListUIDataSource& ds) { return ds.listItemAtIndex(this, idx); });
}

// --- reload and reuse ---

void CTaskListUI::reloadData() {
    // The data source's callback may drop the last outside reference, and updateContentSize()
    // still has to run after it.
    eng::RefPtr<CTaskListUI> keep(this);
    // Views an earlier reload gave back and no rebuild took since are let go: windows that make their
    // rows anew at each reload (the task tracker, many times a minute) would otherwise pile them up.
    m_rows.queue().removeAllObjects();
    for (std::size_t i = 0; i < m_rows.count(); ++i) {
        CTaskListItemUI* item = m_rows.at(i);
        if (!item) break;
        // Queued before it leaves the container, so the queue already holds the view when the
        // parent lets go.
        m_rows.queue().addObject(item);
        if (item->parent() == container()) item->removeFromParent(true);
    }
    m_rows.indices().clear();
    m_rows.used().removeAllObjects();
    m_allItems->removeAllObjects();
    // The row sets are empty by now, but the tree is not: nodes from before the reload stay under
    // m_pRoot until the data source removes them.
    m_pDataSource.tell([this](CTaskListUIDataSource& ds) { ds.updateAllList(this); });
    updateContentSize();
}

CTaskListItemUI* CTaskListUI::dequeueItem() { return m_rows.dequeue(); }

// --- the tree ---

bool CTaskListUI::attach(std::unique_ptr<::Node> node, ::Node* parent) {
    ::Node* raw = node.get();
    CTaskListItemUI* item = raw->m_pItem.get();
    raw->m_pParent = parent;
    item->setNode(raw);
    parent->m_vChildren.push_back(std::move(node));
    if (item->parent() != container()) container()->addChild(item);
    m_allItems->addObject(item);
    // Each insert renumbers the whole tree, so filling a list with n nodes takes n walks.
    reindex();
    return true;
}

bool CTaskListUI::addTaskTipNode(std::unique_ptr<::Node> node, ::Node* parent) {
    if (!node || !node->m_pItem) return false;
    return attach(std::move(node), parent ? parent : m_pRoot.get());
}

// A group with the node's title wins over the parent passed in. With groups "Main" and "Daily", a
// node titled "Daily" with text "Feed" is first labelled "Daily" at the "Main" group, then
// relabelled "Feed" and filed under "Daily", and the result is false. With no matching group and
// no parent it becomes a header itself and the result is true.
bool CTaskListUI::addTaskNode(std::unique_ptr<::Node> node, ::Node* parent) {
    if (!node || !node->m_pItem) return false;
    ::Node* root = m_pRoot.get();
    if (!parent) parent = root;
    CTaskListItemUI* item = node->m_pItem.get();
    for (const auto& group : root->m_vChildren) {
        if (group->m_pTitle != node->m_pTitle) {
            labelTagged(item, node->m_pTitle);
            continue;
        }
        labelTagged(item, node->m_pText);
        // Set before attach(), because reindex() counts a child row by its visibility; a row added
        // to a collapsed group takes no space.
        item->setVisible(group->m_bExpanded);
        parent = group.get();
        break;
    }
    bool header = parent == root;
    if (header) {
        showTagged(item, kTagHeaderPart, false);
        showTagged(item, kTagChildPart, false);
        labelTagged(item, node->m_pTitle);
    } else {
        if (eng::Node* label = item->getChildByTag(kTagLabel)) label->setColor({255, 255, 255});
        showTagged(item, kTagArrowClosed, false);
        showTagged(item, kTagArrowOpen, false);
    }
    attach(std::move(node), parent);
    return header;
}

void CTaskListUI::setChildrenVisible(::Node* node, bool expanded) {
    if (!node || node == m_pRoot.get() || node->m_bExpanded == expanded) return;
    node->m_bExpanded = expanded;
    // Below the top level only the flag is recorded: those nodes have no arrows to switch and no
    // child rows that reindex() would count.
    if (node->m_pParent != m_pRoot.get()) return;
    for (const auto& child : node->m_vChildren)
        if (child->m_pItem) child->m_pItem->setVisible(expanded);
    if (CTaskListItemUI* item = node->m_pItem.get()) {
        showTagged(item, kTagArrowClosed, !expanded);
        showTagged(item, kTagArrowOpen, expanded);
    }
    reindex();
}

// Takes the views of the whole subtree out of the container, so no hidden row stays behind.
void CTaskListUI::detachViews(::Node& node, bool cleanup) {
    // Every row view is a direct child of the container, not of its group's view, so each must be
    // taken out separately.
    if (node.m_pItem && node.m_pItem->parent() == container()) node.m_pItem->removeFromParent(cleanup);
    for (const auto& child : node.m_vChildren) detachViews(*child, cleanup);
}

void CTaskListUI::removeAllTaskTipNode() {
    ::Node* root = m_pRoot.get();
    while (!root->m_vChildren.empty()) {
        std::unique_ptr<::Node> first = root->detachChild(root->m_vChildren.front().get());
        detachViews(*first, true);
    }
    reindex();
}

void CTaskListUI::removeTaskTipNode(const ::Node* node) {
    ::Node* root = m_pRoot.get();
    if (!node || root->m_vChildren.empty()) return;
    const unsigned short id = node->m_uId;  // the node may be the one destroyed here
    // Matched by id, not by address, so the record passed in need not be in the tree itself.
    auto it = std::find_if(root->m_vChildren.begin(), root->m_vChildren.end(),
                           [&](const auto& top) { return top->m_uId == id; });
    if (it == root->m_vChildren.end()) return;
    std::unique_ptr<::Node> gone = root->detachChild(it->get());
    detachViews(*gone, true);
    gone.reset();
    reindex();
}

// Searches only the rows under groups; a top-level node with the same id is not matched.
void CTaskListUI::removeTaskNode(const ::Node* node) {
    if (!node) return;
    const unsigned short id = node->m_uId;
    ::Node* root = m_pRoot.get();
    for (const auto& group : root->m_vChildren) {
        auto it = std::find_if(group->m_vChildren.begin(), group->m_vChildren.end(),
                               [&](const auto& child) { return child->m_uId == id; });
        if (it == group->m_vChildren.end()) continue;
        std::unique_ptr<::Node> gone = group->detachChild(it->get());
        detachViews(*gone, false);
        gone.reset();
        // Detaching the group erases an element of the vector being looped over, which invalidates
        // both the loop and the group reference. The return below must follow without another
        // pass.
        if (group->m_vChildren.empty()) {
            std::unique_ptr<::Node> emptied = root->detachChild(group.get());
            detachViews(*emptied, false);
        }
        reindex();
        return;
    }
}

// --- layout ---

void CTaskListUI::updateContentSize() {
    eng::Size row = itemSize();
    // Never shorter than the view, so a short list still starts at the top edge: 3 rows of 40 in a
    // view 300 high give 300, while 12 rows give 480. The count is the data source's, not
    // m_uVisibleCount.
    float height = std::max(static_cast<float>(itemCount()) * row.height, viewSize().height);
    setContentSize({row.width, height});
    setContentOffset({0, minContainerOffset().y});
}

// Rows count down from the top while y grows upwards: with content 400 high and rows of 40, index
// 0 sits at 360 and index 9 at 0. The content size must therefore be final before this runs.
void CTaskListUI::placeItem(CTaskListItemUI* item, unsigned idx) {
    float rowHeight = itemSize().height;
    item->setAnchorPoint({0, 0});
    item->setPosition(0, container()->contentSize().height - static_cast<float>(idx + 1) * rowHeight);
    item->setIdx(idx);
}

// Walks two levels only, so a deeper node gets no row. With group A expanded over two children and
// group B collapsed over three, A, its children and B get 0 to 3, B's children all get 4, and the
// count is 4.
void CTaskListUI::reindex() {
    eng::SortedArray& shown = m_rows.used();
    shown.removeAllObjects();
    unsigned k = 0;
    for (const auto& top : m_pRoot->m_vChildren) {
        if (CTaskListItemUI* item = top->m_pItem.get()) {
            // The index is set before insertSorted(), since the sort key from getObjectID() is
            // this same field.
            item->setIdx(k++);
            shown.insertSorted(item);
        }
        for (const auto& child : top->m_vChildren) {
            CTaskListItemUI* item = child->m_pItem.get();
            if (!item) continue;
            item->setIdx(k);  // a hidden row carries the index of the next shown one
            if (!item->isVisible()) continue;
            shown.insertSorted(item);
            ++k;
        }
    }
    // Stored before updateContentSize(), so a data source that answers with getListItemCount()
    // already gives the new count.
    m_uVisibleCount = static_cast<unsigned>(shown.count());
    m_fPrevContentHeight = container()->contentSize().height;
    // Read now because updateContentSize() overwrites the offset.
    const float offsetY = std::trunc(contentOffset().y);
    updateContentSize();
    for (std::size_t i = 0; i < m_rows.count(); ++i) placeItem(m_rows.at(i), static_cast<unsigned>(i));
    // The rows above a change keep their place on screen.
    const float grown = container()->contentSize().height - m_fPrevContentHeight;
    // If content grows from 400 to 480, row 0 moves from 360 to 440; lowering the offset from -100
    // to -180 keeps it at 260 in the view.
    setContentOffset({0, offsetY - grown});
}

// The sprite scrolls with the rows. A further call adds another and leaves the earlier one in
// place.
void CTaskListUI::setBG(eng::Node* sprite) {
    if (!sprite) return;
    sprite->setAnchorPoint({0, 0});
    container()->addChild(sprite, 0);
}

// --- selection ---

void CTaskListUI::unmark(eng::WeakHandle<CTaskListItemUI>& slot) {
    // The slot is weak, so a view destroyed since it was marked is simply forgotten.
    if (CTaskListItemUI* item = slot.get()) item->updateItemState(eItemNormal);
    slot.reset();
}

// Selecting from code changes the look only; the delegate is not told.
void CTaskListUI::selectedItem(unsigned idx) {
    if (idx >= m_rows.count()) return;
    CTaskListItemUI* item = m_rows.at(idx);
    if (!item) return;
    unmark(m_selected);
    m_selected = item;
    item->updateItemState(eItemSelected);
}

// --- per-index operations ---

CTaskListItemUI* CTaskListUI::ItemAtIndex(unsigned idx) const { return m_rows.shown(idx); }

// Leaves the tree alone, so the next reindex() refills the shown rows without regard to what was
// inserted here.
void CTaskListUI::insertItemAtIndex(unsigned idx) {
    if (!IndexedRows<CTaskListItemUI>::inRange(idx, itemCount())) return;
    m_rows.insert(
        idx, container(), [this](unsigned i) { return fetch(i); },
        [this](CTaskListItemUI* item, unsigned i) { placeItem(item, i); });
    // Rows counted from the top move when the content grows.
    updateContentSize();
    m_rows.placeAll([this](CTaskListItemUI* item, unsigned i) { placeItem(item, i); });
}

void CTaskListUI::updateItemAtIndex(unsigned idx) {
    if (!IndexedRows<CTaskListItemUI>::inRange(idx, itemCount())) return;
    m_rows.update(
        idx, container(), [this](unsigned i) { return fetch(i); },
        [this](CTaskListItemUI* item, unsigned i) { placeItem(item, i); });
}

void CTaskListUI::removeItemAtIndex(unsigned idx) {
    if (!IndexedRows<CTaskListItemUI>::inRange(idx, itemCount())) return;
    m_rows.remove(idx, container(), [this](CTaskListItemUI* item, unsigned i) { placeItem(item, i); });
}

// --- touches ---

long CTaskListUI::rowAt(eng::Touch* touch) {
    float rowHeight = itemSize().height;
    // Written as a negated test so that a NaN height is refused too, before the division.
    if (!(rowHeight > 0)) return -1;
    eng::Vec2 p = container()->convertTouchToNodeSpace(touch->location());
    double row = (static_cast<double>(container()->contentSize().height) - p.y) / rowHeight;
    // A point above the first row counts as row 0. With content 400 high and rows of 40, y 395
    // gives 0.125, so row 0, and y 310 gives 2.25, so row 2.
    if (!(row > 0)) return 0;
    // Converting a double beyond the range of long is undefined, hence the cap.
    return row >= static_cast<double>(LONG_MAX) ? LONG_MAX : static_cast<long>(row);
}

CTaskListItemUI* CTaskListUI::countedRowAt(eng::Touch* touch) {
    long row = rowAt(touch);
    // Both limits are needed: setListItemCount() can set the count apart from the rows actually
    // held.
    if (row < 0 || static_cast<unsigned long>(row) >= m_uVisibleCount ||
        static_cast<unsigned long>(row) >= m_rows.count())
        return nullptr;
    return m_rows.at(static_cast<std::size_t>(row));
}

bool CTaskListUI::touchBegan(eng::Touch* touch) {
    if (!eng::isShownWithAncestors(*this)) return false;
    // The base goes first so that touches() already includes this touch when its size is tested
    // below.
    ScrollView::touchBegan(touch);
    eng::Vec2 local = convertTouchToNodeSpace(touch->location());
    if (!eng::Rect(0, 0, viewSize().width, viewSize().height).containsPoint(local)) {
        ScrollView::touchCancelled(touch);  // unclaimed: the view must not keep tracking it
        return false;
    }
    // A further finger is still claimed, but it marks no row.
    if (touches().size() != 1) return true;
    if (CTaskListItemUI* item = countedRowAt(touch)) {
        m_hot = item;
        item->updateItemState(eItemHot);
    }
    return true;
}

void CTaskListUI::touchMoved(eng::Touch* touch) {
    ScrollView::touchMoved(touch);
    if (!isVisible() || touches().size() != 1 || !isTouchMoved()) return;
    if (countedRowAt(touch)) unmark(m_selected);
}

void CTaskListUI::touchEnded(eng::Touch* touch) {
    if (!isVisible()) {
        ScrollView::touchCancelled(touch);  // hidden mid-touch: drop the touch so the list stays usable
        return;
    }
    // The delegate may close the window that owns the list, and the base class still has to finish
    // the touch.
    eng::RefPtr<CTaskListUI> keep(this);
    CTaskListItemUI* item = touches().size() == 1 ? countedRowAt(touch) : nullptr;
    if (item) {
        // Both marks are cleared before the new one is set; the same view may hold either, and
        // clearing later would put it back to normal.
        unmark(m_selected);
        unmark(m_hot);
        m_selected = item;
        item->updateItemState(eItemSelected);
        eng::RefPtr<CTaskListItemUI> keepItem(item);
        // A drag that ends on a row selects it as well, but only a touch that did not move is
        // reported.
        if (!isTouchMoved())
            m_pListDelegate.tell([&](CTaskListDelegate& d) { d.listItemTouched(touch, this, item); });
    }
    ScrollView::touchEnded(touch);
}

void CTaskListUI::touchCancelled(eng::Touch* touch) {
    // Tested before the base call, which may change the set of tracked touches.
    if (touches().size() == 1 && countedRowAt(touch)) {
        unmark(m_selected);
        unmark(m_hot);
    }
    ScrollView::touchCancelled(touch);
}
