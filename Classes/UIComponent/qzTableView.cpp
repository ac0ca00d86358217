/*
 * Scrolling drives everything: the table is its own scroll delegate, so an offset change runs the
 * reuse pass, which turns the view's edges into a first and last index, moves out cells beyond
 * them and asks the data source for the missing ones. Positions and indexes come from a pair of
 * inverse functions that share the fill order, column count and container height, so the content
 * size must be up to date before cells are placed. Touches use the same point-to-index step to
 * find the cell to highlight, and report a tap only if no scroll began.
 */
#include "UIComponent/qzTableView.h"

#include <algorithm>
#include <cmath>

namespace {

// ⌊value / step⌋ as a whole number of steps; nothing for a negative value or a step without size.
double steps(float value, float step) {
    if (!(step > 0) || !(value > 0)) return 0;
    return std::floor(static_cast<double>(value) / step);
}

// A container scale of zero would make the visible window endless.
float usableScale(float s) { return s == 0 ? 1.0f : s; }

}  // namespace

qzTableView* qzTableView::create(qzTableViewDataSource* dataSource, eng::Size viewSize, eng::Node* container) {
    auto* table = new qzTableView;
    if (!table->initWithViewSize(viewSize, container)) {
        table->release();
        return nullptr;
    }
    // Set only after init has succeeded, so initWithViewSize must not need the data source.
    table->m_pDataSource = dataSource;
    return eng::autoreleased(table);
}

bool qzTableView::initWithViewSize(eng::Size viewSize, eng::Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    m_pTableDelegate = nullptr;
    m_eVordering = qzTableViewFillBottomUp;
    setDirection(Direction::Vertical);
    // Giving the scroll view another delegate would stop the reuse pass; windows attach through
    // m_pTableDelegate instead.
    setDelegate(this);
    setSwallowsTouches(true);
    return true;
}

unsigned qzTableView::columns() const {
    unsigned c = m_nColumn + 1;
    return c < 1 ? 1 : c;  // an extra-column count of all bits set wraps to zero
}

eng::Size qzTableView::cellSize() {
    return m_pDataSource.ask(eng::Size(), [this](qzTableViewDataSource& ds) { return ds.cellSizeForTable(this); });
}

unsigned qzTableView::cellCount() {
    return m_pDataSource.ask(0u, [this](qzTableViewDataSource& ds) { return ds.numberOfCellsInTableView(this); });
}

qzTableViewCell* qzTableView::fetch(unsigned idx) {
    return m_pDataSource.ask(static_cast<qzTableViewCell*>(nullptr),
                             [&](qzTableViewDataSource& ds) { return ds.tableCellAtIndex(this, idx); });
}

// --- geometry ---

void qzTableView::updateContentSize() {
    eng::Size cell = cellSize();
    unsigned n = cellCount();
    unsigned c = columns();
    eng::Size size(static_cast<float>(n) * cell.width, cell.height);
    if (vertical()) {
        // A part-filled last row still takes full height: 10 cells in 3 columns give 4 rows.
        double rows = std::ceil(static_cast<double>(n) / c);
        size = eng::Size(static_cast<float>(c) * cell.width, static_cast<float>(rows * cell.height));
    }
    setContentSize(size);
    int dir = static_cast<int>(direction());
    // The offset is reset only when the direction differs from the last call, so growing content
    // keeps the scroll position.
    if (dir == m_nOldDirection) return;
    setContentOffset(vertical() ? eng::Vec2(0, minContainerOffset().y) : eng::Vec2(0, 0));
    m_nOldDirection = dir;
}

eng::Vec2 qzTableView::offsetFromIndex(unsigned idx) {
    eng::Size cell = cellSize();
    if (!vertical()) return {static_cast<float>(idx) * cell.width, 0};
    unsigned c = columns();
    float x = static_cast<float>(idx % c) * cell.width;
    float y = static_cast<float>(idx / c) * cell.height;
    // Positions are lower-left corners with y pointing up. With 10 cells of 100x50 in 3 columns
    // the content is 200 high; index 4 lies in row 1, column 1, so x is 100 and y is 200 - 50 - 50
    // = 100.
    if (m_eVordering == qzTableViewFillTopDown) y = container()->contentSize().height - y - cell.height;
    return {x, y};
}

long qzTableView::indexFromOffset(eng::Vec2 p) {
    eng::Size cell = cellSize();
    long n = static_cast<long>(cellCount());
    // This mirrors a cell's lower edge, not a free point. Callers with a point in top-down order
    // first subtract one cell height, which cancels the one subtracted here.
    if (m_eVordering == qzTableViewFillTopDown) p.y = container()->contentSize().height - p.y - cell.height;
    double idx;
    if (vertical()) {
        idx = steps(p.y, cell.height) * columns() + steps(p.x, cell.width);
    } else {
        idx = cell.width > 0 ? std::trunc(static_cast<double>(p.x) / cell.width) : 0;
    }
    if (n == 0) return -1;
    // The limits are applied while the value is still a double, so a far-off point cannot overflow
    // the conversion to long.
    return static_cast<long>(std::min(static_cast<double>(n - 1), std::max(0.0, idx)));
}

void qzTableView::placeCell(qzTableViewCell* cell, unsigned idx) {
    cell->setAnchorPoint({0, 0});
    cell->setPosition(offsetFromIndex(idx));
    // The reuse pass compares this stored index with the visible range, so it must always go with
    // the position.
    cell->setIdx(idx);
}

// --- cells ---

void qzTableView::reloadData() {
    // Callbacks made during the reload may drop the last outside reference to the table.
    eng::RefPtr<qzTableView> keep(this);
    // The cells shown go, and the queue with them: a reload asks for fresh cells.
    if (m_cells.count()) m_cells.queue().removeAllObjects();
    for (std::size_t i = 0; i < m_cells.count(); ++i) {
        qzTableViewCell* cell = m_cells.at(i);
        if (!cell) break;
        cell->reset();
        if (cell->parent() == container()) cell->removeFromParent(true);
    }
    // The reuse pass skips indexes found in this set; a leftover one would leave a gap in the
    // list.
    m_cells.indices().clear();
    m_cells.used().removeAllObjects();
    updateContentSize();
    setContentOffset({0, minContainerOffset().y});
    // Run directly, because setting an offset equal to the old one need not count as a change.
    if (cellCount() > 0) scrollViewDidScroll(this);
}

void qzTableView::setVerticalFillOrder(qzTableViewVerticalFillOrder order) {
    if (order == m_eVordering) return;
    m_eVordering = order;
    if (m_cells.count()) reloadData();
}

void qzTableView::updateCellAtIndex(unsigned idx) {
    if (!IndexedRows<qzTableViewCell>::inRange(idx, cellCount())) return;
    m_cells.update(
        idx, container(), [this](unsigned i) { return fetch(i); },
        [this](qzTableViewCell* cell, unsigned i) { placeCell(cell, i); });
}

void qzTableView::insertCellAtIndex(unsigned idx) {
    // The count comes from the data source, so the source must hold the new row before this call.
    if (!IndexedRows<qzTableViewCell>::inRange(idx, cellCount())) return;
    m_cells.insert(
        idx, container(), [this](unsigned i) { return fetch(i); },
        [this](qzTableViewCell* cell, unsigned i) { placeCell(cell, i); });
    // Rows counted from the top move when the content grows.
    updateContentSize();
    // Must follow the size update: in top-down order, growing from 200 to 250 with 50-high cells
    // moves index 0 from y 150 to 200.
    m_cells.placeAll([this](qzTableViewCell* cell, unsigned i) { placeCell(cell, i); });
}

void qzTableView::removeCellAtIndex(unsigned idx) {
    if (!IndexedRows<qzTableViewCell>::inRange(idx, cellCount())) return;
    m_cells.remove(idx, container(), [this](qzTableViewCell* cell, unsigned i) { placeCell(cell, i); });
}

void qzTableView::scrollViewDidScroll(eng::ScrollView*) {
    const unsigned n = cellCount();
    if (n == 0) return;
    eng::RefPtr<qzTableView> keep(this);
    const bool topDown = m_eVordering == qzTableViewFillTopDown;
    // Cells are laid out in container units: at scale 0.5 the view covers twice its own height of
    // content.
    const float viewHeight = viewSize().height / usableScale(container()->scaleY());
    eng::Vec2 p = contentOffset() * -1;
    // Top-down, the first index is at the view's top edge. With 20 cells of 50 in one column, a
    // view 200 high and offset -800, p.y becomes 800 + 200 - 50 = 950, which mirrors to 0, row 0.
    // The bottom edge then gives 750, which mirrors to 200, row 4.
    if (topDown) p.y += viewHeight - cellSize().height;
    const long first = indexFromOffset(p);
    p.y += topDown ? -viewHeight : viewHeight;
    p.x += viewSize().width / usableScale(container()->scaleX());
    const long last = indexFromOffset(p);

    // Cells leave before new ones are fetched, so the data source can fill the ones just queued.
    while (qzTableViewCell* cell = m_cells.first()) {
        if (static_cast<long>(cell->getIdx()) >= first) break;
        m_cells.moveOut(cell, container());
    }
    while (qzTableViewCell* cell = m_cells.last()) {
        if (cell->getIdx() > n - 1 || static_cast<long>(cell->getIdx()) <= last) break;
        m_cells.moveOut(cell, container());
    }
    for (long i = std::max(first, 0L); i <= last; ++i)
        if (!m_cells.indices().count(static_cast<unsigned>(i))) updateCellAtIndex(static_cast<unsigned>(i));
}

// --- touches ---

void qzTableView::unhighlightTouched() {
    eng::RefPtr<qzTableViewCell> cell(m_touched.get());
    // Cleared before the delegate is told, so a nested call finds nothing to unhighlight; the
    // local reference keeps the cell alive meanwhile.
    m_touched.reset();
    if (cell) m_pTableDelegate.tell([&](qzTableViewDelegate& d) { d.tableCellUnhighlight(this, cell.get()); });
}

bool qzTableView::touchBegan(eng::Touch* touch) {
    if (!eng::isShownWithAncestors(*this)) return false;
    eng::Vec2 p = container()->convertTouchToNodeSpace(touch->location());
    if (p.y < 0) return false;  // under the content's bottom edge
    if (!ScrollView::touchBegan(touch)) return false;
    eng::RefPtr<qzTableView> keep(this);
    // A second finger ends the tap, but the touch stays accepted for the scroll view.
    if (touches().size() != 1) {
        unhighlightTouched();
        return true;
    }
    // Makes up for the mirroring in indexFromOffset: in content 200 high with 50-high cells, a
    // touch at y 130 becomes 80, then 70 from the top, which is row 1.
    if (m_eVordering == qzTableViewFillTopDown) p.y -= cellSize().height;
    long idx = indexFromOffset(p);
    m_touched = idx < 0 ? nullptr : cellAtIndex(static_cast<unsigned>(idx));
    if (qzTableViewCell* cell = m_touched.get())
        m_pTableDelegate.tell([&](qzTableViewDelegate& d) { d.tableCellHighlight(this, cell); });
    return true;
}

void qzTableView::touchMoved(eng::Touch* touch) {
    ScrollView::touchMoved(touch);
    // Forgetting the cell here is what keeps a drag from ending as a tap in touchEnded.
    if (m_touched.get() && isTouchMoved()) unhighlightTouched();
}

void qzTableView::touchEnded(eng::Touch* touch) {
    if (!isVisible()) {
        ScrollView::touchCancelled(touch);  // hidden mid-touch: drop the touch so the table stays usable
        return;
    }
    // The tap handler may close the window that owns the table, yet ScrollView::touchEnded still
    // has to run on it.
    eng::RefPtr<qzTableView> keep(this);
    eng::RefPtr<qzTableViewCell> cell(m_touched.get());
    m_touched.reset();
    if (cell) {
        // The view's rectangle, its origin taken to world space by the parent.
        eng::Rect box = nodeToParentTransform().applyToRect(eng::Rect(0, 0, viewSize().width, viewSize().height));
        if (parent()) box.origin = parent()->convertToWorldSpace(box.origin);
        const bool inside = box.containsPoint(touch->location());
        // The highlight goes off even when the finger lifts outside the view; only the tap depends
        // on the position.
        m_pTableDelegate.tell([&](qzTableViewDelegate& d) {
            d.tableCellUnhighlight(this, cell.get());
            if (inside) d.tableCellTouched(this, cell.get());
        });
    }
    ScrollView::touchEnded(touch);
}

void qzTableView::touchCancelled(eng::Touch* touch) {
    ScrollView::touchCancelled(touch);
    unhighlightTouched();
}
