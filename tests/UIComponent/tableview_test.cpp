// The table view with cell reuse: grid geometry and hit test, the reuse pass as the view scrolls,
// reload, taps and drags through the touch dispatcher, and the cell's content node.

#include "UIComponent/qzTableView.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "GameScene/SchoolPartySys/qzTableViewCell.h"
#include "engine/base/Log.h"
#include "WidgetKitTest.h"

namespace {

using eng::Size;
using eng::Vec2;

// Drives a real table view inside a test scene and checks what it shows, what it asks its data
// source for and what it reports to its delegate. One window object plays both roles and logs each
// call; a fixture puts it in the scene and builds the table at (100, 100), so screen and table
// coordinates differ. Tests then scroll, reload or inject touches and compare the logs with the
// cells' positions and identities. The logs run on from the building of the table, so a test
// clears or snapshots them before the step it measures.
constexpr float kCellW = 100, kCellH = 50;
constexpr float kTableX = 100, kTableY = 100;

// The window: data source and delegate, serving cells from the free queue when it may.
struct TableWindow : eng::Node, qzTableViewDataSource, qzTableViewDelegate {
    static TableWindow* create() { return eng::autoreleased(new TableWindow); }
    Size cellSizeForTable(qzTableView*) override { return cellSize; }
    unsigned numberOfCellsInTableView(qzTableView*) override { return cells; }
    qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned idx) override {
        // Logged before the cell is found or made, so the log holds the order of the table's
        // requests whether or not a cell is reused.
        asked.push_back(idx);
        // An empty queue gives null and falls through to making a cell. A dequeued cell skips the
        // setup below and keeps the size and state nodes of its earlier use.
        qzTableViewCell* cell = reuse ? table->dequeueCell() : nullptr;
        if (!cell) {
            cell = qzTableViewCell::create();
            cell->setContentSize(cellSize);
            cell->m_pNormalNode = eng::Node::create();
            cell->m_pHotNode = eng::Node::create();
            cell->m_pHotNode->setVisible(false);
            // The explicit z order matters: addChild with the node alone would file it under the
            // cell's content node instead.
            cell->addChild(cell->m_pNormalNode, 0);  // the state nodes sit on the cell itself
            cell->addChild(cell->m_pHotNode, 0);
            ++created;
        }
        return cell;
    }
    void tableCellTouched(qzTableView*, qzTableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellHighlight(qzTableView* t, qzTableViewCell* cell) override {
        ++highlights;
        // The base behaviour still runs after the count, so a test can check the hot and normal
        // nodes as well as the number of calls.
        qzTableViewDelegate::tableCellHighlight(t, cell);
    }
    void tableCellUnhighlight(qzTableView* t, qzTableViewCell* cell) override {
        ++unhighlights;
        qzTableViewDelegate::tableCellUnhighlight(t, cell);
    }

    Size cellSize{kCellW, kCellH};
    unsigned cells = 0;
    // When false, each request makes a new cell, so cells that scroll out stay in the free queue
    // where a test can inspect them.
    bool reuse = true;
    std::vector<unsigned> asked;
    std::vector<unsigned> touched;
    int created = 0, highlights = 0, unhighlights = 0;
};


class QzTableViewTest : public widget_test::WidgetKitTest {
protected:
    void SetUp() override {
        WidgetKitTest::SetUp();
        owner = TableWindow::create();
        // create() hands out an autoreleased object; as a child of the scene the window outlives
        // the setup and can serve the table for the whole test.
        scene()->addChild(owner);
    }
    // Built as the windows build theirs: two columns, top-down, then reloaded.
    qzTableView* makeTable(unsigned cells, Size view, unsigned extraColumns = 1) {
        // The count must be in place before reloadData below, which reads it through the data
        // source.
        owner->cells = cells;
        qzTableView* t = qzTableView::create(owner, view);
        t->setTouchEnabled(false);
        // The priority changes while touch is off, so touch is switched on with -132 already set.
        t->setTouchPriority(-132);
        t->setTouchEnabled(true);
        t->setDirection(eng::ScrollView::Direction::Vertical);
        t->setVerticalFillOrder(qzTableViewFillTopDown);
        t->m_pTableDelegate = owner;
        // Counts the columns beyond the first: 1 gives two columns, 0 gives one.
        t->m_nColumn = extraColumns;
        t->setPosition(kTableX, kTableY);
        owner->addChild(t);
        t->reloadData();
        return t;
    }
    // The middle of a cell on screen.
    static Vec2 centre(const qzTableViewCell* cell) { return cell->convertToWorldSpace({kCellW / 2, kCellH / 2}); }
    // Probes the indexes below n in rising order and keeps those that have a cell now. n must
    // reach the table's cell count, or shown cells above it go unnoticed.
    static std::vector<unsigned> shown(qzTableView* t, unsigned n) {
        std::vector<unsigned> out;
        for (unsigned i = 0; i < n; ++i)
            if (t->cellAtIndex(i)) out.push_back(i);
        return out;
    }

    TableWindow* owner = nullptr;
};

TEST_F(QzTableViewTest, TwoColumnsFillRowByRowFromTheTopOrTheBottom) {
    qzTableView* t = makeTable(5, Size(200, 150));
    EXPECT_EQ(t->container()->contentSize(), Size(200, 150));
    // Five cells in two columns need three rows, so the content is 150 high. Cell 2 is in row 1,
    // column 0: top-down y is 150 - 50 - 50 = 50, and bottom-up 1 × 50 = 50 too. Cell 0 tells the
    // orders apart, at y 100 against y 0.
    struct Case {
        qzTableViewVerticalFillOrder order;
        Vec2 at[5];
    } cases[] = {
        {qzTableViewFillTopDown, {{0, 100}, {100, 100}, {0, 50}, {100, 50}, {0, 0}}},
        {qzTableViewFillBottomUp, {{0, 0}, {100, 0}, {0, 50}, {100, 50}, {0, 100}}},
    };
    for (const Case& c : cases) {
        // The first round sets the order the table already has, which reloads nothing; the second
        // round really changes it.
        t->setVerticalFillOrder(c.order);  // with cells shown: a reload
        for (unsigned i = 0; i < 5; ++i) {
            ASSERT_NE(t->cellAtIndex(i), nullptr) << i;
            EXPECT_EQ(t->cellAtIndex(i)->position(), c.at[i]) << "order " << c.order << " cell " << i;
            EXPECT_EQ(t->cellAtIndex(i)->anchorPoint(), Vec2(0, 0));
        }
    }
    // Horizontal: one row, cell i at (i × w, 0).
    t->setDirection(eng::ScrollView::Direction::Horizontal);
    t->reloadData();
    EXPECT_EQ(t->container()->contentSize(), Size(500, kCellH));
    EXPECT_EQ(t->cellAtIndex(1)->position(), Vec2(100, 0));
}

TEST_F(QzTableViewTest, ATapHitsTheCellUnderItAndRightOfTheLastCellHitsTheLast) {
    qzTableView* t = makeTable(5, Size(200, 150));
    td().injectBegin(1, centre(t->cellAtIndex(1)));
    // The highlight comes with the finger going down, before it is known whether the touch will be
    // a tap.
    EXPECT_EQ(owner->highlights, 1);
    EXPECT_TRUE(t->cellAtIndex(1)->m_pHotNode->isVisible());
    EXPECT_FALSE(t->cellAtIndex(1)->m_pNormalNode->isVisible());
    td().injectEnd(1, centre(t->cellAtIndex(1)));
    EXPECT_FALSE(t->cellAtIndex(1)->m_pHotNode->isVisible());
    EXPECT_EQ(owner->unhighlights, 1);

    // Cell 4 has its centre at (150, 125) on screen, so this tap lands at (250, 125), still inside
    // the table. That place would be index 5, one past the end, and is reported as cell 4.
    td().injectTap(2, centre(t->cellAtIndex(4)) + Vec2(kCellW, 0));  // the empty place beside cell 4
    td().injectTap(3, centre(t->cellAtIndex(2)));
    EXPECT_EQ(owner->touched, (std::vector<unsigned>{1, 4, 2}));
}

TEST_F(QzTableViewTest, ScrollingOneRowMovesTheTopRowOutAndAsksForTheNewRow) {
    owner->reuse = false;
    // Ten rows of two, two in sight; the window's bottom edge touches the third row, and its right
    // edge reaches one cell into the row after.
    qzTableView* t = makeTable(20, Size(200, 100));
    // The content is 500 high and the view 100, so the top rows show at the lowest offset, y = 100
    // - 500 = -400.
    EXPECT_EQ(t->contentOffset(), t->minContainerOffset());
    EXPECT_EQ(shown(t, 20), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(owner->asked, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));
    qzTableViewCell* top0 = t->cellAtIndex(0);
    qzTableViewCell* top1 = t->cellAtIndex(1);

    owner->asked.clear();
    // The visible band moves from content y 400–500 to 350–450. Its top now falls on row 1, index
    // 2; its bottom touches row 3, whose first index 6 plus two for the right edge gives 8.
    t->setContentOffset(t->contentOffset() + Vec2(0, kCellH));
    EXPECT_EQ(shown(t, 20), (std::vector<unsigned>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(owner->asked, (std::vector<unsigned>{7, 8}));
    ASSERT_EQ(t->freeQueue().count(), 2u);
    // The queue is first in, first out: cell 0 left the view first and is handed out first, which
    // the reuse below relies on.
    EXPECT_EQ(t->freeQueue().objectAtIndex(0), top0);
    EXPECT_EQ(top0->getIdx(), qzTableViewCell::kNoIndex);
    EXPECT_EQ(top0->parent(), nullptr);

    // The next row is served from the queue: the same cells come back for the new indexes.
    owner->reuse = true;
    owner->asked.clear();
    int created = owner->created;
    t->setContentOffset(t->contentOffset() + Vec2(0, kCellH));
    EXPECT_EQ(owner->asked, (std::vector<unsigned>{9, 10}));
    // An unchanged count proves that both requests were met from the queue.
    EXPECT_EQ(owner->created, created);
    EXPECT_EQ(t->cellAtIndex(9), top0);
    EXPECT_EQ(t->cellAtIndex(10), top1);
    EXPECT_EQ(top0->position(), Vec2(kCellW, 500 - 4 * kCellH - kCellH));  // row 4, column 1
    EXPECT_EQ(t->freeQueue().count(), 2u);  // the cells of row 1 now wait there
    EXPECT_EQ(t->usedCellCount(), 7u);

    // Back up again: the rows that come back into sight are asked for again.
    owner->asked.clear();
    t->setContentOffset(t->minContainerOffset());
    EXPECT_EQ(shown(t, 20), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(owner->asked, (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST_F(QzTableViewTest, ReloadReturnsToTheTopWithAnEmptyQueueAndAsksForEveryCellAnew) {
    owner->reuse = false;
    qzTableView* t = makeTable(20, Size(200, 100));
    // Three rows of scrolling push cells 0 to 5 into the queue, so the reload has something to
    // discard.
    t->setContentOffset(t->contentOffset() + Vec2(0, 3 * kCellH));
    ASSERT_GT(t->freeQueue().count(), 0u);
    owner->reuse = true;
    owner->asked.clear();
    int created = owner->created;
    t->reloadData();
    EXPECT_EQ(t->contentOffset(), t->minContainerOffset());
    EXPECT_EQ(t->freeQueue().count(), 0u);
    EXPECT_EQ(owner->asked, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6}));
    // Reuse is allowed here, yet seven cells are made: the queue is already empty when the reload
    // asks the data source.
    EXPECT_EQ(owner->created, created + 7);  // nothing was kept for reuse
    EXPECT_EQ(t->container()->childrenCount(), 7u);
}

TEST_F(QzTableViewTest, ADragUnhighlightsAtOnceAndReportsNoTap) {
    qzTableView* t = makeTable(20, Size(200, 100));
    Vec2 p = centre(t->cellAtIndex(2));
    td().injectBegin(1, p);
    EXPECT_EQ(owner->highlights, 1);
    // A move of 4 is still within what counts as a tap, so the highlight stays; the 20 below makes
    // it a drag.
    td().injectMove(1, p + Vec2(0, 4));
    EXPECT_EQ(owner->unhighlights, 0);
    td().injectMove(1, p + Vec2(0, 20));
    EXPECT_EQ(owner->unhighlights, 1);
    EXPECT_EQ(t->touchedCell(), nullptr);
    td().injectEnd(1, p + Vec2(0, 20));
    EXPECT_TRUE(owner->touched.empty());
    // Still one: the drag has already let go of the cell, so the release must not unhighlight it a
    // second time.
    EXPECT_EQ(owner->unhighlights, 1);
}

TEST_F(QzTableViewTest, AReleaseOutsideTheTableUnhighlightsAndReportsNoTap) {
    qzTableView* t = makeTable(20, Size(200, 100));
    td().injectBegin(1, centre(t->cellAtIndex(0)));
    // The table spans x 100 to 300, so x = 350 lies outside although the height is within it.
    td().injectEnd(1, Vec2(kTableX + 250, kTableY + 50));  // no move: not a drag
    EXPECT_EQ(owner->unhighlights, 1);
    EXPECT_TRUE(owner->touched.empty());
    // A cancel unhighlights too.
    td().injectBegin(2, centre(t->cellAtIndex(0)));
    td().injectCancel(2);
    EXPECT_EQ(owner->unhighlights, 2);
    EXPECT_TRUE(owner->touched.empty());
}

TEST_F(QzTableViewTest, WithoutCellsTheContentSitsAtTheTopAndTouchesPassThrough) {
    widget_test::Probe* behind = widget_test::Probe::create(-100);
    scene()->addChild(behind);
    qzTableView* t = makeTable(0, Size(200, 100));
    EXPECT_EQ(t->container()->contentSize().height, 0);
    // With no content height the lowest offset is 100 - 0 = 100, which puts the content's origin
    // at the upper edge of the view.
    EXPECT_EQ(t->contentOffset(), Vec2(0, 100));
    EXPECT_EQ(t->usedCellCount(), 0u);
    EXPECT_TRUE(owner->asked.empty());
    td().injectTap(1, Vec2(kTableX + 50, kTableY + 50));
    // Both events arriving shows that the empty table did not claim the touch, although it lies
    // under the finger.
    EXPECT_EQ(behind->events, (std::vector<std::string>{"began", "ended"}));
    // Index 0 is already beyond the end here, so the data source must not be asked for it.
    t->updateCellAtIndex(0);
    EXPECT_TRUE(owner->asked.empty());
}

TEST_F(QzTableViewTest, FillOrderChangesReloadOnlyWhenTheOrderChanges) {
    qzTableView* t = makeTable(4, Size(200, 100));
    owner->asked.clear();
    t->setVerticalFillOrder(qzTableViewFillTopDown);
    EXPECT_TRUE(owner->asked.empty());
    t->setVerticalFillOrder(qzTableViewFillBottomUp);
    EXPECT_FALSE(owner->asked.empty());
    EXPECT_EQ(t->getVerticalFillOrder(), qzTableViewFillBottomUp);
}

TEST_F(QzTableViewTest, InsertAndRemoveShiftTheCellsAfterTheIndex) {
    qzTableView* t = makeTable(4, Size(200, 100));
    qzTableViewCell* old2 = t->cellAtIndex(2);
    qzTableViewCell* old3 = t->cellAtIndex(3);
    // The data source must report the new count before the insert, because the table lays out
    // three rows from it: the content grows from 100 to 150 and the cells before the index move up
    // too.
    owner->cells = 5;
    t->insertCellAtIndex(2);
    EXPECT_EQ(t->cellAtIndex(3), old2);
    EXPECT_EQ(t->cellAtIndex(4), old3);
    EXPECT_EQ(old2->position(), Vec2(100, 150 - 2 * kCellH));  // row 1, column 1 of three rows
    EXPECT_EQ(t->cellAtIndex(0)->position(), Vec2(0, 100));
    qzTableViewCell* inserted = t->cellAtIndex(2);
    ASSERT_NE(inserted, nullptr);
    EXPECT_NE(inserted, old2);

    t->removeCellAtIndex(2);
    owner->cells = 4;
    EXPECT_EQ(t->cellAtIndex(2), old2);
    EXPECT_EQ(t->cellAtIndex(3), old3);
    EXPECT_EQ(t->cellAtIndex(4), nullptr);
    // The guards: no index, and beyond the last cell.
    owner->asked.clear();
    t->updateCellAtIndex(qzTableViewCell::kNoIndex);
    // With four cells the last index is 3, so 4 is the first one refused.
    t->updateCellAtIndex(4);
    t->insertCellAtIndex(7);
    EXPECT_TRUE(owner->asked.empty());
}

TEST_F(QzTableViewTest, DegenerateColumnsAndCellSizesDivideByNothing) {
    // Set before the table is built, so both the layout and the hit test of the tap meet a zero
    // width and height. Nothing is expected of the tap except that the test gets past it.
    owner->cellSize = Size(0, 0);
    qzTableView* t = makeTable(3, Size(200, 100));
    td().injectTap(1, Vec2(kTableX + 10, kTableY + 10));
    owner->cellSize = Size(kCellW, kCellH);
    t->m_nColumn = UINT_MAX;  // wraps to no column at all: one is used
    t->reloadData();
    // One column of three rows is 100 wide and 150 high, and cell 2 lies at y = 150 - 2 × 50 - 50
    // = 0.
    EXPECT_EQ(t->container()->contentSize(), Size(kCellW, 3 * kCellH));
    EXPECT_EQ(t->cellAtIndex(2)->position(), Vec2(0, 0));
}

TEST_F(QzTableViewTest, ATableHiddenDuringATouchStillTakesTheNextTap) {
    qzTableView* t = makeTable(4, Size(200, 100));
    td().injectBegin(1, centre(t->cellAtIndex(0)));
    // Hiding comes between begin and end, so the touch must end without a report and leave no
    // state behind that would block the next one.
    t->setVisible(false);
    td().injectEnd(1, centre(t->cellAtIndex(0)));
    EXPECT_TRUE(owner->touched.empty());
    t->setVisible(true);
    td().injectTap(2, centre(t->cellAtIndex(3)));
    EXPECT_EQ(owner->touched, (std::vector<unsigned>{3}));
}

TEST_F(QzTableViewTest, ACellKeepsItsContentInACentredNodeAndLooksThereByTag) {
    qzTableViewCell* cell = qzTableViewCell::create();
    cell->setContentSize(Size(80, 40));
    eng::Node* content = cell->getContentNode();
    EXPECT_EQ(content->contentSize(), Size(80, 40));
    EXPECT_EQ(content->anchorPoint(), Vec2(0.5f, 0.5f));
    // Half of 80 × 40: with its anchor in the middle, the content node covers the cell exactly.
    EXPECT_EQ(content->position(), Vec2(40, 20));

    eng::Node* icon = eng::Node::create();
    icon->setTag(7);
    cell->addChild(icon);
    EXPECT_EQ(icon->parent(), content);
    eng::Node* own = eng::Node::create();
    // Giving z order and tag puts the child on the cell itself, so the lookup by tag, which
    // searches the content node, does not find it.
    cell->addChild(own, 0, 8);
    EXPECT_EQ(own->parent(), cell);
    EXPECT_EQ(cell->getChildByTag(7), icon);
    EXPECT_EQ(cell->getChildByTag(8), nullptr);  // not among the content node's children

    // The counter is shared, so it starts from zero here; the null child and the invalid tag then
    // add one assertion each, and execution goes on after both.
    eng::resetAssertionCount();
    cell->addChild(nullptr);
    cell->getChildByTag(eng::Node::kInvalidTag);
    EXPECT_EQ(eng::assertionCount(), 2u);
    // Without both state nodes the hot state changes nothing.
    cell->m_pHotNode = eng::Node::create();
    cell->setHotState(true);
    EXPECT_TRUE(cell->m_pHotNode->isVisible());
}

}  // namespace
