/*
 * Checks how a cell stacks its pictures and how a table places its cells and turns touches into
 * selections, single taps and double taps. A cell goes into a slot of the table, the slot fixes
 * its place, and the injected touches then aim at that place. A confirmed tap adds the cell's
 * number to window->fired and a double tap to window->doubled, so those two lists show which
 * handler ran and in what order. A single tap waits before it runs, so the tests must advance the
 * clock before they look for it.
 */
#include "UIComponent/TableCellView.h"

#include <gtest/gtest.h>

#include "UIComponent/TableView.h"
#include "WidgetKitTest.h"
#include "support/LogCapture.h"

namespace {

using eng::Size;
using eng::Sprite;
using eng::Vec2;
using widget_test::topLeft;

// Cells here measure 76 × 70 and rows run down from the table's top edge. In a table 299 high, row
// 0 covers y 229 to 299, and slot 1 begins at x 76. The touch points in the tap tests depend on
// these numbers.
class TableCellTest : public widget_test::CellTest {
protected:
    // A touchable table of 4 columns and capacity 16 at the window's origin.
    TableView* touchTable() {
        TableView* t = TableView::create({310, 299}, -140, true, true);
        t->setCapacity(16);
        t->setColumn(4);
        window->addChild(t);
        return t;
    }
};

TEST_F(TableCellTest, CellLayersItsPicturesOnTheBackground) {
    TableCellView* c = filledCell(1);
    Sprite* bg = c->background();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->parent(), c);
    EXPECT_EQ(bg->zOrder(), -1);
    // Half of the 76 × 70 cell, so the background is centred; the icon sits at the same numbers
    // inside the background.
    EXPECT_EQ(bg->position(), Vec2(38, 35));
    EXPECT_EQ(c->icon()->parent(), bg);
    EXPECT_EQ(c->icon()->zOrder(), 1);
    EXPECT_EQ(c->icon()->position(), Vec2(38, 35));
    EXPECT_EQ(c->selectedIcon()->zOrder(), 0);
    EXPECT_FALSE(c->selectedIcon()->isVisible());
    EXPECT_TRUE(c->isFilled());
    EXPECT_FALSE(c->isCellEmpty());
    // -1 marks a cell that has no slot yet; addCell replaces it with a free one.
    EXPECT_EQ(c->sortedIndex, -1);

    // No icon comes from this path, so the cell exists but counts as empty. The inset alignment
    // anchors the background at its lower left corner, 15 points in from both edges.
    TableCellView* inset = TableCellView::create("ui/cell_bg.png", "icon/none.png", nullptr, {100, 100}, AlignInset);
    EXPECT_EQ(inset->icon(), nullptr);
    EXPECT_TRUE(inset->isCellEmpty());
    EXPECT_EQ(inset->background()->anchorPoint(), Vec2(0, 0));
    EXPECT_EQ(inset->background()->position(), Vec2(15, 15));
    inset->setCellSize({10, 10});
    EXPECT_EQ(inset->contentSize(), Size(10, 10));

    // Without a background picture the cell still has a place for its icons.
    TableCellView* bare = TableCellView::create("ui/missing.png", "icon/sword.png", nullptr, {60, 60}, AlignCenter);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->icon()->parent(), bare->background());
}

TEST_F(TableCellTest, SelectionSwapsTheIconsAndFillingFollowsTheIcons) {
    TableCellView* c = filledCell(1);
    c->selected();
    EXPECT_TRUE(c->selectedIcon()->isVisible());
    EXPECT_FALSE(c->icon()->isVisible());
    c->unselected();
    EXPECT_TRUE(c->icon()->isVisible());

    c->freeCell();
    EXPECT_TRUE(c->isCellEmpty());
    EXPECT_FALSE(c->isFilled());
    EXPECT_EQ(c->background()->childrenCount(), 0u);
    EXPECT_EQ(c->icon(), nullptr);
    // Setting icons marks the cell as filled even when both are null, so the filled state records
    // the call and not whether a picture is there.
    c->setIcon(nullptr, nullptr);
    EXPECT_TRUE(c->isFilled());
    EXPECT_FALSE(c->isCellEmpty());

    Sprite* first = Sprite::create("icon/sword.png");
    c->setIcon(first, nullptr);
    Sprite* second = Sprite::create("icon/sword.png");
    c->setIcon(second, nullptr);  // the old icon goes
    // Read before any frame is advanced, while the sprite that the cell let go of can still be
    // looked at.
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(c->background()->childrenCount(), 1u);

    Sprite* frame = Sprite::create("icon/sword_on.png");
    c->setSelectedFrame(frame);
    // The frame lies above both the icon at 1 and the selected icon at 0.
    EXPECT_EQ(frame->zOrder(), 2);
    c->setSelectedFrame(Sprite::create("icon/sword_on.png"));
    EXPECT_EQ(frame->parent(), nullptr);
    c->removeFrame();
    EXPECT_EQ(c->frame(), nullptr);
    // Taking the frame off leaves the icon in place as the one child.
    EXPECT_EQ(c->background()->childrenCount(), 1u);
}

TEST_F(TableCellTest, SpriteFramesOfTheIcons) {
    TableCellView* c = filledCell(1);
    eng::SpriteFrame* normal = c->getNormalSpriteFrame();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->texture(), c->icon()->texture());
    EXPECT_EQ(normal->rect(), c->icon()->textureRect());
    EXPECT_EQ(c->getSelectedSpriteFrame()->rect().size, Size(52, 52));
    EXPECT_EQ(emptyCell(2)->getNormalSpriteFrame(), nullptr);
}

TEST_F(TableCellTest, FixedTableGeometryAndCapacity) {
    testing_support::LogCapture log;
    TableView* t = TableView::create({310, 299}, -130, true, false);
    t->setCapacity(16);
    t->setColumn(4);
    for (int i = 0; i < 16; ++i) t->addCell(emptyCell(i));
    // Slot 5 in 4 columns is column 1 of row 1: x is 76 and the top edge is 299 − 70 = 229.
    EXPECT_EQ(topLeft(t->getCellByIndex(5)), Vec2(76, 229));
    EXPECT_TRUE(t->isFullWithCapacity());
    EXPECT_EQ(t->contentSize(), Size(310, 299));
    TableCellView* extra = emptyCell(99);
    t->addCell(extra);
    EXPECT_TRUE(log.contains("Table is full"));
    EXPECT_EQ(t->getCount(), 16);
    EXPECT_EQ(extra->parent(), nullptr);
    // This counts cells without contents, not free slots, so a full table can still report 16.
    EXPECT_EQ(t->getEmptyCount(), 16);
    EXPECT_EQ(t->getEmptyCell(), t->getCellByIndex(0));
    EXPECT_EQ(t->getRect(), eng::Rect(0, 0, 310, 299));
}

TEST_F(TableCellTest, TableSlots) {
    TableView* t = TableView::create({310, 299}, -130, true, false);
    t->setCapacity(16);
    t->setColumn(4);
    // The second argument is the sorted index, which counts across pages: 37 on page 2 with 16
    // cells a page is slot 37 − 2 × 16 = 5.
    TableCellView* paged = emptyCell(1, 37);
    paged->pageIndex = 2;
    t->addCell(paged);
    EXPECT_EQ(t->getCellIdxInTable(paged), 5);
    TableCellView* free = emptyCell(2);
    free->pageIndex = 2;
    t->addCell(free);
    EXPECT_EQ(free->sortedIndex, 32);  // slot 0 of page 2
    EXPECT_EQ(t->getCellIdxInTable(free), 0);

    // Without a capacity the table grows: two unset cells take slots 0 and 1.
    TableView* open = TableView::create({100, 100}, -130, false, false);
    TableCellView* a = emptyCell(3);
    TableCellView* b = emptyCell(4);
    open->addCell(a);
    open->addCell(b);
    EXPECT_EQ(a->sortedIndex, 0);
    EXPECT_EQ(b->sortedIndex, 1);
    EXPECT_EQ(open->contentSize(), Size(76, 140));  // one column, rows from the highest slot
    open->setColumn(0);  // counts as one column
    EXPECT_EQ(open->column(), 1);
    open->setColumn(2);
    open->addCell(emptyCell(5, 6));
    EXPECT_EQ(open->highestSlot(), 6);
    // Slot 6 in two columns lies in row 3, so the table needs four rows: 4 × 70 = 280.
    EXPECT_EQ(open->contentSize(), Size(152, 280));
    // Adding a cell lays out the others again: slot 1 was the second row of one column and is now
    // the top right place.
    EXPECT_EQ(topLeft(b), Vec2(76, 280));
    open->removeCell(open->getCellByIndex(6));
    EXPECT_EQ(open->highestSlot(), 1);
    EXPECT_EQ(open->contentSize(), Size(152, 70));
    EXPECT_EQ(topLeft(b), Vec2(76, 280));  // the others stay where they are until a layout
    // A cell of a later page on a table without a capacity keeps its sorted index as its slot.
    TableCellView* later = emptyCell(6, 3);
    later->pageIndex = 1;
    open->addCell(later);
    EXPECT_EQ(open->getCellIdxInTable(later), 3);
    open->removeAllCell();
    EXPECT_EQ(open->getCount(), 0);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TableCellTest, ATapIsConfirmedAfterFourTenthsOfASecond) {
    TableView* t = touchTable();
    TableCellView* c = filledCell(3);
    t->addCell(c);  // slot 0: top left, x 0..76, y 229..299
    td().injectBegin(1, {30, 260});
    EXPECT_TRUE(c->selectedIcon()->isVisible());
    td().injectEnd(1, {30, 260});
    EXPECT_TRUE(t->isTapPending());
    // One sixtieth of a second short of the 0.4 s wait; the next advance lands on it exactly.
    advance(383'333);
    EXPECT_TRUE(window->fired.empty());
    EXPECT_TRUE(c->selectedIcon()->isVisible());
    advance(16'667);
    EXPECT_EQ(window->fired, std::vector<int>{3});
    EXPECT_TRUE(c->icon()->isVisible());
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(t->touchedCell(), nullptr);
}

TEST_F(TableCellTest, TwoTapsRunOnlyTheDoubleHandler) {
    TableView* t = touchTable();
    TableCellView* c = filledCell(3);
    t->addCell(c);
    td().injectTap(1, {30, 260});
    // Half of the 0.4 s wait, so the second tap still finds the first one pending and replaces it
    // with a double tap.
    advance(200'000);
    td().injectTap(2, {30, 260});
    advance(1'000'000);
    EXPECT_EQ(window->doubled, std::vector<int>{3});
    EXPECT_TRUE(window->fired.empty());
    EXPECT_TRUE(c->isSelected());
}

// The waiting tap is the tapped cell's: a press on another cell ends the wait and runs it there.
TEST_F(TableCellTest, AWaitingTapBelongsToTheCellTapped) {
    TableView* t = touchTable();
    TableCellView* a = filledCell(1);  // slot 0, x 0 to 76
    TableCellView* b = filledCell(2);  // slot 1, x 76 to 152
    t->addCell(a);
    t->addCell(b);

    // Pressed only: dragged off beyond the tap radius.
    td().injectTap(1, {30, 260});
    advance(100'000);
    td().injectBegin(2, {100, 260});
    // The press itself runs a's waiting tap, with no further time needed, and b takes over the
    // selection.
    EXPECT_EQ(window->fired, std::vector<int>{1});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    td().injectMove(2, {100, 200});
    td().injectEnd(2, {100, 200});
    advance(1'000'000);
    EXPECT_EQ(window->fired, std::vector<int>{1});

    // Pressed only: the press is cancelled.
    td().injectTap(3, {30, 260});
    advance(100'000);
    td().injectBegin(4, {100, 260});
    td().injectCancel(4);
    advance(1'000'000);
    EXPECT_EQ(window->fired, (std::vector<int>{1, 1}));

    // A second press that slides onto the other cell: the first tap is done, the second is b's.
    td().injectTap(5, {70, 260});
    advance(100'000);
    td().injectBegin(6, {70, 260});
    // From x 70 to 80 crosses the border at 76 but travels 10 points, within the tap radius, so
    // the release counts as a tap on b and starts its own wait.
    td().injectMove(6, {80, 260});
    td().injectEnd(6, {80, 260});
    EXPECT_EQ(window->fired, (std::vector<int>{1, 1, 1}));
    advance(400'000);
    EXPECT_EQ(window->fired, (std::vector<int>{1, 1, 1, 2}));
    EXPECT_TRUE(window->doubled.empty());

    // Two taps on one cell still make a double tap.
    td().injectTap(7, {100, 260});
    advance(100'000);
    td().injectTap(8, {100, 260});
    advance(1'000'000);
    EXPECT_EQ(window->doubled, std::vector<int>{2});
    // Still the four single taps from before: neither half of the double tap was added.
    EXPECT_EQ(window->fired.size(), 4u);
}

TEST_F(TableCellTest, ReleasesBeyondTheRadiusAndEmptyCellsRunNothing) {
    TableView* t = touchTable();
    TableCellView* c = filledCell(3);
    TableCellView* empty = emptyCell(4);
    t->addCell(c);
    t->addCell(empty);  // slot 1
    td().injectBegin(1, {30, 260});
    // 21 points from the press, one too many for a tap; the cell nevertheless stays selected after
    // the release.
    td().injectEnd(1, {51, 260});
    advance(1'000'000);
    EXPECT_TRUE(window->fired.empty());
    EXPECT_TRUE(c->isSelected());

    td().injectBegin(2, {30, 260});
    td().injectEnd(2, {50, 260});  // 20 points still counts
    advance(500'000);
    EXPECT_EQ(window->fired, std::vector<int>{3});

    td().injectTap(3, {100, 260});
    advance(500'000);
    EXPECT_EQ(window->fired, std::vector<int>{3});
}

TEST_F(TableCellTest, MovesFollowTheFingerAndCancelUnselects) {
    TableView* t = touchTable();
    TableCellView* a = filledCell(1);
    TableCellView* b = filledCell(2);
    t->addCell(a);
    t->addCell(b);
    td().injectBegin(1, {30, 260});
    td().injectMove(1, {100, 260});
    // Sliding from slot 0 to slot 1 moves the selection along, so one cell at a time is lit.
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    td().injectCancel(1);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(t->touchedCell(), nullptr);
}

TEST_F(TableCellTest, ACellRemovedWhileItsTapWaitsRunsNothing) {
    TableView* t = touchTable();
    TableCellView* c = filledCell(3);
    t->addCell(c);
    td().injectTap(1, {30, 260});
    // The removal must also end the wait, or the timer would later run the handler of a cell the
    // table no longer holds. The full second that follows is well past the 0.4 s.
    t->removeCell(c);
    advance(1'000'000);
    EXPECT_TRUE(window->fired.empty());
}

}  // namespace
