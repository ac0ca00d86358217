/*
 * Arranges nodes in rows, left to right and top to bottom, and sizes itself around them. The order
 * in cells_ decides each node's slot, while the child list decides what is shown; adopt and
 * removeGridCell change the two together. Changes to the columns, cell size or margin, and
 * successful additions and removals, end in layout, which works out every position afresh.
 */
#include "UIComponent/GridView.h"

#include <algorithm>

GridView* GridView::create() { return createWithArray(nullptr); }

GridView* GridView::createWithArray(eng::Array* cells) {
    auto* grid = new GridView;
    if (!grid->initGridView(cells)) {
        grid->release();
        return nullptr;
    }
    return eng::autoreleased(grid);
}

bool GridView::initGridView(eng::Array* cells) {
    if (!Layer::init()) return false;
    setIgnoreAnchorForPosition(false);
    // Anchored at the top left, so the top edge stays in place and the grid grows downwards as
    // rows are added.
    setAnchorPoint({0, 1});
    cells_ = eng::Array::create();
    if (!cells) return true;
    // Only nodes can be laid out; anything else is skipped, as addGridCell does.
    for (const auto& obj : *cells)
        if (auto* node = dynamic_cast<eng::Node*>(obj.get()); node && !cells_->containsObject(node))
            cells_->addObject(node);
    return true;
}

void GridView::applySingleColumnTop() {
    // A count below 1 lays out as one column, so it takes the one-column margin too.
    if (columns_ <= 1) margin_.top = kSingleColumnTop;
}

void GridView::setColumnNum(int n) {
    columns_ = n;
    applySingleColumnTop();
    layout();
}

void GridView::setGridCellSize(eng::Size size) {
    cellSize_ = size;
    layout();
}

// For a single column the caller's top margin is overridden, so the adjustment must follow the
// assignment.
void GridView::setMargin(const GridCellMargin& margin) {
    margin_ = margin;
    applySingleColumnTop();
    layout();
}

// Returns true only if the list changed, which tells the caller whether a new layout is needed.
// The index may equal the count, which appends.
bool GridView::adopt(eng::Node* node, std::size_t index) {
    // A node of another parent cannot be shown here; one that stayed a child after removeAllGridCell
    // goes back into the list.
    if (!node || (node->parent() && node->parent() != this) || cells_->containsObject(node)) return false;
    cells_->insertObject(node, index);
    if (!node->parent()) addChild(node, 0);
    return true;
}

void GridView::addGridCell(eng::Node* node) {
    if (adopt(node, cells_->count())) layout();
}

void GridView::addGridCell(eng::Array* nodes) {
    if (!nodes) return;
    // The cast gives null for anything that is not a node, and adopt turns that away. The layout
    // runs once for the whole batch.
    for (const auto& obj : *nodes) adopt(dynamic_cast<eng::Node*>(obj.get()), cells_->count());
    layout();
}

void GridView::insertGridCell(eng::Node* node, int index) {
    if (index < 0 || index > getGridCellAmout()) return;
    if (adopt(node, static_cast<std::size_t>(index))) layout();
}

void GridView::removeGridCell(eng::Node* node) {
    if (!node || !cells_->containsObject(node)) return;
    // Both removals drop a reference, so the node is held until the second is done.
    eng::RefPtr<eng::Node> keep(node);
    cells_->removeObject(node);
    removeChild(node, true);
    layout();
}

// An index out of range gives null, which removeGridCell ignores.
void GridView::removeObjectAtIndex(int index) { removeGridCell(getGridCellAtIndex(index)); }

// Changes the order in the list only; the nodes move at the next layout.
void GridView::exchangeCell(eng::Node* a, eng::Node* b) {
    if (!a || !b || !cells_->containsObject(a) || !cells_->containsObject(b)) return;
    cells_->exchangeObject(a, b);
}

void GridView::exchangeCellByIndex(int i, int j) {
    if (!validIndex(i) || !validIndex(j)) return;
    cells_->exchangeObjectAtIndex(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
}

void GridView::removeAllGridCell() { cells_->removeAllObjects(); }

bool GridView::validIndex(int index) const { return index >= 0 && index < getGridCellAmout(); }

eng::Node* GridView::getGridCellAtIndex(int index) const {
    if (!validIndex(index)) return nullptr;
    // The plain cast holds because only nodes are ever put into cells_.
    return static_cast<eng::Node*>(cells_->objectAtIndex(static_cast<std::size_t>(index)));
}

bool GridView::isGridEmpty() const { return getGridCellAmout() <= 0; }

// -1 stands for no list at all, as opposed to 0 for an empty one, so callers compare with <= 0 or
// clamp it.
int GridView::getGridCellAmout() const { return cells_ ? static_cast<int>(cells_->count()) : -1; }

int GridView::getIndexOfObject(const eng::Ref* object) const {
    if (!object || !cells_) return -1;
    std::size_t i = cells_->indexOfObject(object);
    return i == eng::Array::npos ? -1 : static_cast<int>(i);
}

void GridView::layout() {
    // A column count below 1 lays out as one column rather than dividing by it.
    const int k = std::max(1, columns_);
    const int n = std::max(0, getGridCellAmout());
    // Rounds up, so 7 cells in 3 columns take 2 + 1 = 3 rows.
    const int rows = n / k + (n % k ? 1 : 0);
    const float w = cellSize_.width, h = cellSize_.height;
    const GridCellMargin& m = margin_;
    const float width = k * w + (k - 1) * m.columnGap + m.left + m.right;
    const float height = rows * h + (rows - 1) * m.rowGap + m.bottom + m.top;
    setContentSize({width, height});
    for (int i = 0; i < n; ++i) {
        eng::Node* cell = getGridCellAtIndex(i);
        const float x = m.left + static_cast<float>(i % k) * (w + m.columnGap);
        const float y = height - m.top - static_cast<float>(i / k) * (h + m.rowGap);
        eng::Vec2 a = cell->anchorPoint();
        // x and y are the slot's top left corner, and the node's anchor is put at the matching
        // point of the slot. For a 100 × 80 cell and a centred anchor that is x + 50, y - 40. The
        // node's own size is not used.
        cell->setPosition(x + w * a.x, y - h * (1 - a.y));
    }
}
