/*
 * Places cells in a grid by slot and turns touches into single or double taps. Adding or removing
 * a cell updates occupied_ and highest_; the table's height follows from highest_, and the cells'
 * positions follow from the height, so the order of these steps matters. A press marks a cell in
 * touched_, and a release close by makes it the waiting tap in tapped_ with a timer running. The
 * timer, a second tap or a touch on another cell ends that wait. cells_ is made in initView, which
 * therefore has to run before a cell is added.
 */
#include "UIComponent/TableView.h"

#include <algorithm>

#include "UIComponent/WidgetSupport.h"
#include "engine/base/Log.h"

TableView* TableView::create(eng::Size size, int priority, bool fixedSize, bool touchEnabled) {
    auto* table = new TableView;
    if (!table->initWithColor(eng::Color4B{0, 0, 0, 0}, size.width, size.height)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    table->initView(priority, fixedSize, touchEnabled);
    return table;
}

bool TableView::initView(int priority, bool fixedSize, bool touchEnabled) {
    // Set before touches are enabled, because registerWithTouchDispatcher reads it.
    priority_ = priority;
    fixedSize_ = fixedSize;
    setTouchEnabled(touchEnabled);
    cells_ = eng::Array::create(12);
    return true;
}

void TableView::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_, true);
}

void TableView::setCapacity(int n) { capacity_ = n; }

void TableView::setColumn(int n) {
    // updateCellPosition and updateContentSize divide by columns_, so it must not reach 0.
    columns_ = std::max(1, n);
    needLayout();
}

TableCellView* TableView::cellAtIndex(std::size_t i) const {
    return static_cast<TableCellView*>(cells_->objectAtIndex(i));
}

// Turns the index across pages into a slot on this page by taking the remainder over the indexes
// of the pages before it. With a capacity of 12, index 15 on page 1 gives 15 % 12 = 3, and index
// 30 on page 2 gives 30 % 24 = 6. On page 0, or without a limit, the index is the slot itself.
int TableView::getCellIdxInTable(TableCellView* cell) {
    if (cell->sortedIndex < 0) return getFreeCellIndex();
    const int pageSpan = cell->pageIndex * capacity_;
    if (cell->pageIndex == 0 || pageSpan <= 0) return cell->sortedIndex;
    return cell->sortedIndex % pageSpan;
}

int TableView::getFreeCellIndex() {
    const int last = capacity_ > 0 ? capacity_ - 1 : highest_;
    // A slot is taken when its key is in the map, whatever the value, so freeing one means erasing
    // the key.
    for (int slot = 0; slot <= last; ++slot)
        if (!occupied_.contains(slot)) return slot;
    if (capacity_ > 0) return 0;
    // Without a limit and with slots 0 to highest_ all taken, the table grows by one slot. This
    // call therefore changes highest_ and is not a plain query.
    return ++highest_;
}

void TableView::addCell(TableCellView* cell) {
    if (full_) {
        eng::log("Table is full");
        return;
    }
    // A cell lives on one table only.
    if (!cell || cell->parent()) return;
    int slot;
    // Index 0 counts as unset, like a negative one: the cell gets a free slot and its index is
    // written back. Slot 3 on page 1 with a capacity of 12 becomes 15, which getCellIdxInTable
    // turns back into 3.
    if (cell->sortedIndex <= 0) {
        slot = getFreeCellIndex();
        cell->sortedIndex = slot + capacity_ * cell->pageIndex;
    } else {
        slot = getCellIdxInTable(cell);
    }
    // The size is computed from highest_ and the positions from the height, so the slot is
    // recorded first and the layout comes last.
    highest_ = std::max(highest_, slot);
    occupied_[slot] = true;
    addChild(cell, 0);
    cells_->addObject(cell);
    updateContentSize();
    updateTableState();
    needLayout();
}

void TableView::addCell(eng::Array* cells) {
    if (!cells) return;
    // Objects of another type become null in the cast and are not added.
    for (const auto& obj : *cells) addCell(dynamic_cast<TableCellView*>(obj.get()));
}

void TableView::removeCell(TableCellView* cell) {
    if (!cell || !cells_->containsObject(cell)) return;
    // Keeps the cell alive until the end, since its pointer is still used after removeChild.
    eng::RefPtr<TableCellView> keep(cell);
    if (touched_.get() == cell) touched_.reset();
    if (tapped_.get() == cell) forgetTap();
    occupied_.erase(getCellIdxInTable(cell));
    removeChild(cell, true);
    cells_->removeObject(cell);
    // Finds the highest slot again from the cell with the largest sortedIndex, as the removed cell
    // may have held it.
    highest_ = 0;
    if (cells_->count() > 0) {
        TableCellView* top = cellAtIndex(0);
        for (std::size_t i = 1; i < cells_->count(); ++i)
            if (cellAtIndex(i)->sortedIndex > top->sortedIndex) top = cellAtIndex(i);
        if (top->sortedIndex <= 0) top = cellAtIndex(0);
        highest_ = getCellIdxInTable(top);
    }
    updateContentSize();
    updateTableState();
}

void TableView::removeAllCell() {
    forgetTap();
    forgetTouched();
    removeAllChildren(true);
    cells_->removeAllObjects();
    occupied_.clear();
    updateContentSize();
    updateTableState();
}

// Rows are counted down from the top edge, while y grows upwards. Slot 5 in 4 columns is column 1,
// row 1; with 80 × 80 cells, a centred anchor and a height of 240, the cell lands at (120, 120).
void TableView::updateCellPosition(TableCellView* cell, int slot) {
    const eng::Size s = cell->contentSize();
    const eng::Vec2 a = cell->anchorPoint();
    const float column = static_cast<float>(slot % columns_);
    const float row = static_cast<float>(slot / columns_);
    cell->setPosition(column * s.width + s.width * a.x, contentSize().height - (row * s.height + s.height * (1 - a.y)));
}

void TableView::needLayout() {
    if (!cells_) return;
    for (const auto& obj : *cells_) {
        auto* cell = static_cast<TableCellView*>(obj.get());
        updateCellPosition(cell, getCellIdxInTable(cell));
    }
}

void TableView::updateContentSize() {
    if (fixedSize_ || cells_->count() == 0) return;
    // Rounds up to whole rows: a highest slot of 8 in 4 columns needs 9 / 4 = 2 rows and one more
    // for the rest. Gaps between slots keep their room, and the first cell's size stands for every
    // cell.
    const int rows = (highest_ + 1) / columns_ + ((highest_ + 1) % columns_ ? 1 : 0);
    const eng::Size first = cellAtIndex(0)->contentSize();
    setContentSize({columns_ * first.width, rows * first.height});
}

void TableView::updateTableState() {
    if (capacity_ > 0) full_ = getCount() >= capacity_;
}

int TableView::getCount() const { return static_cast<int>(cells_->count()); }

int TableView::getEmptyCount() const {
    int n = 0;
    for (const auto& obj : *cells_)
        if (static_cast<TableCellView*>(obj.get())->isCellEmpty()) ++n;
    return n;
}

TableCellView* TableView::getEmptyCell() const {
    for (const auto& obj : *cells_) {
        auto* cell = static_cast<TableCellView*>(obj.get());
        if (cell->isCellEmpty()) return cell;
    }
    return nullptr;
}

TableCellView* TableView::getCellByIndex(int sortedIndex) const {
    for (const auto& obj : *cells_) {
        auto* cell = static_cast<TableCellView*>(obj.get());
        if (cell->sortedIndex == sortedIndex) return cell;
    }
    return nullptr;
}

eng::Rect TableView::getRect() const { return eng::Rect(0, 0, contentSize().width, contentSize().height); }

// Tests the point in each cell's own space; where cells overlap, the one added first wins.
TableCellView* TableView::cellAt(eng::Vec2 world) const {
    for (const auto& obj : *cells_) {
        auto* cell = static_cast<TableCellView*>(obj.get());
        const eng::Size s = cell->contentSize();
        if (eng::Rect(0, 0, s.width, s.height).containsPoint(cell->convertTouchToNodeSpace(world))) return cell;
    }
    return nullptr;
}

void TableView::forgetTouched() {
    if (TableCellView* cell = touched_.get()) cell->unselected();
    touched_.reset();
}

// The flag, the timer and the handle are cleared together, so no timer is left for a tap that is
// over.
void TableView::forgetTap() {
    tapPending_ = false;
    unschedule(&TableView::confirmTap);
    tapped_.reset();
}

bool TableView::touchBegan(eng::Touch* touch) {
    beginPoint_ = touch->location();
    if (!widget_support::ancestorsVisible(*this)) touchValid_ = false;
    TableCellView* cell = cellAt(touch->location());
    // Another cell pressed: the waiting tap can no longer become a double tap.
    if (tapPending_ && cell && cell != tapped_.get()) runPendingTap();
    touched_ = cell;
    if (cell) {
        cell->selected();
        touchValid_ = true;
    }
    // The touch is claimed even when it hits no cell.
    return true;
}

void TableView::touchMoved(eng::Touch* touch) {
    if (!touchValid_) return;
    TableCellView* cell = cellAt(touch->location());
    if (cell == touched_.get()) return;
    if (TableCellView* old = touched_.get()) old->unselected();
    touched_ = cell;
    if (cell) cell->selected();
}

void TableView::touchEnded(eng::Touch* touch) {
    if (!touchValid_ || !touched_) return;
    // Measured from the press, with the limit included: a release 12 across and 16 up is exactly
    // 20 away and still counts.
    if (widget_support::distance(beginPoint_, touch->location()) > kTapRadius) return;
    // The handlers run below may remove the table or the cell, so both are held until the method
    // returns.
    eng::RefPtr<TableView> keep(this);
    eng::RefPtr<TableCellView> cell(touched_.get());
    // A second press that slid onto another cell: the first tap is done.
    if (tapPending_ && cell.get() != tapped_.get()) runPendingTap();
    if (!tapPending_) {
        tapPending_ = true;
        tapped_ = cell.get();
        scheduleOnce(&TableView::confirmTap, kTapConfirmSeconds);
        return;
    }
    // The second tap: only the double handler runs, and the first tap's timer with it is dropped.
    forgetTap();
    cell->executeDoubleHandler();
}

void TableView::confirmTap(float) {
    if (tapPending_) runPendingTap();
}

void TableView::runPendingTap() {
    eng::RefPtr<TableCellView> cell(tapped_.get());
    // Cleared before the handler runs, so that the handler finds no waiting tap and cannot run
    // this one again. The cell was copied out first because this resets tapped_.
    forgetTap();
    if (!cell) return;
    eng::RefPtr<TableView> keep(this);
    // The cell was selected when tapped; a press that slid off it since has unselected it.
    cell->selected();
    cell->excuteHandler();
    cell->unselected();
    // If the timer fires during a second press on the same cell, its release no longer counts as a
    // tap unless a move picks the cell up again.
    if (touched_.get() == cell.get()) touched_.reset();
}

void TableView::touchCancelled(eng::Touch*) {
    // A cancelled second press takes the waiting tap of its cell with it.
    if (touched_ && touched_.get() == tapped_.get()) forgetTap();
    forgetTouched();
}
