/*
 * Checks how a grid turns an ordered list of cells into positions and a content size. Slots fill
 * left to right and top to bottom with y pointing up, so a cell's top is measured down from the
 * grid's height and moves when the row count changes. The list and the node's children are
 * separate states: several tests change one and check what happened to the other. Positions are
 * compared through top-left corners, which keeps the cells' anchors out of the arithmetic.
 */
#include "UIComponent/GridView.h"

#include <gtest/gtest.h>

#include "WidgetKitTest.h"
#include "engine/base/String.h"

namespace {

using eng::Node;
using eng::Size;
using eng::Vec2;
using widget_test::topLeft;

class GridViewTest : public widget_test::WidgetKitTest {
protected:
    static Node* cell(Size s, Vec2 anchor = {0, 0}) {
        Node* n = Node::create();
        n->setContentSize(s);
        n->setAnchorPoint(anchor);
        return n;
    }
    // Adding cells is enough to lay them out, so callers read positions without calling layout().
    // With no cells the setters alone must produce the size.
    GridView* grid(int columns, Size cellSize, GridCellMargin m, int cells) {
        GridView* g = GridView::create();
        g->setGridCellSize(cellSize);
        g->setColumnNum(columns);
        g->setMargin(m);
        for (int i = 0; i < cells; ++i) g->addGridCell(cell(cellSize));
        return g;
    }
};

TEST_F(GridViewTest, TwoColumnsWithMarginsInReadingOrder) {
    GridView* g = grid(2, {100, 50}, {10, 10, 5, 5, 4, 6}, 5);
    // Width is 2 × 100 + 10 + 10 + 4 = 224; five cells need three rows, so height is 3 × 50 + 5 +
    // 5 + 2 × 6 = 172.
    EXPECT_EQ(g->contentSize(), Size(224, 172));
    EXPECT_EQ(g->anchorPoint(), Vec2(0, 1));
    EXPECT_FALSE(g->ignoresAnchorForPosition());
    EXPECT_EQ(topLeft(g->getGridCellAtIndex(0)), Vec2(10, 167));
    EXPECT_EQ(topLeft(g->getGridCellAtIndex(1)), Vec2(114, 167));
    // The second row starts one cell and one row gap lower: 167 − 50 − 6 = 111.
    EXPECT_EQ(topLeft(g->getGridCellAtIndex(2)), Vec2(10, 111));
    EXPECT_EQ(topLeft(g->getGridCellAtIndex(4)), Vec2(10, 55));
    EXPECT_EQ(g->getGridCellAtIndex(4)->position().y, 5);  // bottom edge
    EXPECT_EQ(g->getGridCellAmout(), 5);
    EXPECT_EQ(g->childrenCount(), 5u);
}

TEST_F(GridViewTest, OneColumnHasTheFixedTopMargin) {
    GridView* g = grid(1, {200, 30}, {}, 3);
    EXPECT_EQ(g->margin().top, GridView::kSingleColumnTop);
    EXPECT_EQ(g->contentSize().height, 50);
    // The top margin of -40 makes the grid 3 × 30 − 40 = 50 high, so the first cell's top is at 50
    // + 40 = 90, above the grid's own edge.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(topLeft(g->getGridCellAtIndex(i)).y, 90 - 30 * i);
    g->setMargin({0, 0, 12, 0, 0, 0});
    // With one column the fixed value replaces the 12 just passed in.
    EXPECT_EQ(g->margin().top, -40);

    // Column 1 from construction alone does not apply the rule; an empty grid is B + T − Gr high.
    GridView* fresh = GridView::create();
    fresh->setGridCellSize({10, 10});
    EXPECT_EQ(fresh->margin().top, 0);
    GridView* empty = grid(3, {10, 10}, {1, 2, 7, 5, 3, 4}, 0);
    // No rows means minus one row gap, hence the subtraction: 5 + 7 − 4 = 8.
    EXPECT_EQ(empty->contentSize(), Size(3 * 10 + 2 * 3 + 3, 5 + 7 - 4));
    EXPECT_TRUE(empty->isGridEmpty());
}

TEST_F(GridViewTest, EveryAnchorLandsInItsSlot) {
    GridView* g = grid(2, {100, 50}, {10, 10, 5, 5, 4, 6}, 0);
    Node* corner = cell({100, 50});
    Node* centred = cell({100, 50}, {0.5f, 0.5f});
    g->addGridCell(corner);
    g->insertGridCell(centred, 0);
    // The centre is half a cell in from the slot's corner: 10 + 50 = 60 across and 60 − 5 − 25 =
    // 30 up. Inserting at 0 also pushes corner on to the second slot.
    EXPECT_EQ(centred->position(), Vec2(60, 30));  // one row, 60 high
    EXPECT_EQ(topLeft(centred), Vec2(10, g->contentSize().height - 5));
    EXPECT_EQ(topLeft(corner), Vec2(114, g->contentSize().height - 5));
}

TEST_F(GridViewTest, SwapsWaitForTheNextLayoutAndRemovalsLayOutAgain) {
    GridView* g = grid(2, {100, 50}, {}, 3);
    Node* a = g->getGridCellAtIndex(0);
    Node* c = g->getGridCellAtIndex(2);
    Vec2 pa = a->position();
    g->exchangeCellByIndex(0, 2);
    EXPECT_EQ(g->getGridCellAtIndex(0), c);
    EXPECT_EQ(a->position(), pa);
    g->layout();
    EXPECT_EQ(c->position(), pa);
    // This swaps the list back but again moves no node, so c still stands in the first slot until
    // the removal below.
    g->exchangeCell(a, c);
    EXPECT_EQ(g->getIndexOfObject(a), 0);

    Node* stranger = cell({100, 50});
    g->removeGridCell(stranger);
    EXPECT_EQ(g->getIndexOfObject(stranger), -1);
    EXPECT_EQ(g->getIndexOfObject(nullptr), -1);
    EXPECT_EQ(g->getGridCellAmout(), 3);

    g->removeObjectAtIndex(0);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(g->contentSize().height, 50);  // one row left
    EXPECT_EQ(g->getGridCellAtIndex(1), c);
    // The list is now b, c; the layout done by the removal also applies the pending swap and puts
    // c in the second slot.
    EXPECT_EQ(topLeft(c), Vec2(100, 50));
}

TEST_F(GridViewTest, RemovingAllCellsLeavesTheNodesWhereTheyAre) {
    GridView* g = grid(2, {100, 50}, {}, 3);
    Node* last = g->getGridCellAtIndex(2);
    Vec2 p = last->position();
    g->removeAllGridCell();
    EXPECT_EQ(g->getGridCellAmout(), 0);
    // Only the list is emptied: the node stays a child of the grid, so it would still be shown.
    EXPECT_EQ(last->parent(), g);
    EXPECT_EQ(last->position(), p);

    // Rebuilding from the same nodes puts them back in the list; a node shown elsewhere is refused.
    g->addGridCell(last);
    EXPECT_EQ(g->getGridCellAmout(), 1);
    EXPECT_EQ(topLeft(last), Vec2(0, 50));
    // A cell already in the list is not added twice.
    g->addGridCell(last);
    Node* elsewhere = cell({100, 50});
    window->addChild(elsewhere);
    g->addGridCell(elsewhere);
    EXPECT_EQ(g->getGridCellAmout(), 1);
}

TEST_F(GridViewTest, ArraysAreLaidOutOnceAndCreationArraysAreNotChildren) {
    eng::Array* cells = eng::Array::create();
    for (int i = 0; i < 4; ++i) cells->addObject(cell({20, 20}));
    GridView* held = GridView::createWithArray(cells);
    EXPECT_EQ(held->getGridCellAmout(), 4);
    // The cells are listed but have no parent, which lets the second grid below take the same
    // nodes as children.
    EXPECT_EQ(held->childrenCount(), 0u);

    // Only nodes are taken, as addGridCell takes them: the rest would be laid out as nodes.
    eng::Array* mixed = eng::Array::create();
    mixed->addObject(eng::String::create("not a cell"));
    mixed->addObject(cells->objectAtIndex(0));
    GridView* some = GridView::createWithArray(mixed);
    ASSERT_EQ(some->getGridCellAmout(), 1);
    EXPECT_EQ(some->getGridCellAtIndex(0), cells->objectAtIndex(0));
    some->layout();

    GridView* g = grid(3, {20, 20}, {}, 0);
    g->addGridCell(cells);
    EXPECT_EQ(g->childrenCount(), 4u);
    EXPECT_EQ(g->contentSize(), Size(60, 40));
    // With three columns the fourth cell opens the second row, one cell height below the top: 40 −
    // 20 = 20.
    EXPECT_EQ(topLeft(static_cast<Node*>(cells->objectAtIndex(3))), Vec2(0, 20));
}

TEST_F(GridViewTest, BadColumnCountsAndIndicesDoNothingHarmful) {
    GridView* g = grid(0, {20, 20}, {}, 3);  // counts as one column, with its top margin
    GridView* one = grid(1, {20, 20}, {}, 3);
    EXPECT_EQ(g->contentSize(), one->contentSize());
    EXPECT_EQ(g->margin().top, GridView::kSingleColumnTop);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(topLeft(g->getGridCellAtIndex(i)), topLeft(one->getGridCellAtIndex(i)));
    g->setColumnNum(-4);
    EXPECT_EQ(g->contentSize().width, 20);
    EXPECT_EQ(g->getGridCellAtIndex(3), nullptr);
    EXPECT_EQ(g->getGridCellAtIndex(-1), nullptr);
    g->removeObjectAtIndex(7);
    g->exchangeCellByIndex(0, 9);
    // Index 5 is past the end of three cells and is ignored, whereas an index equal to the count
    // appends.
    g->insertGridCell(cell({20, 20}), 5);
    EXPECT_EQ(g->getGridCellAmout(), 3);
    g->insertGridCell(cell({20, 20}), 3);  // at the end
    EXPECT_EQ(g->getGridCellAmout(), 4);
}

}  // namespace
