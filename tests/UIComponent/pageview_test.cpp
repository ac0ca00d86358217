/*
 * Drives a PageView of three pages with injected touches and a stepped clock, and checks which
 * page it settles on, who is told and which touches it claims. The pages lie side by side on a
 * strip that the pager slides: page p rests at x = −310 p. The page index changes as soon as a
 * move is decided, but the strip needs up to 0.2 s more, and new touches are not claimed during
 * that time, so tests advance the clock between swipes. Bag receives the page switches, and the
 * window records cell taps.
 */
#include "UIComponent/PageView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WidgetKitTest.h"
#include "engine/render/RecordingRenderer.h"

namespace {

using eng::Vec2;

// Counts page switches.
struct Bag : eng::Node {
    static Bag* create() { return eng::autoreleased(new Bag); }
    void onPage(int page) { switched.push_back(page); }
    // The conventional form: the page index in the object argument.
    void onPageObject(eng::Ref* page) { carried.push_back(static_cast<int>(reinterpret_cast<intptr_t>(page))); }
    std::vector<int> switched;
    std::vector<int> carried;
};

// Three pages of 310 × 299 with 16 cells in four columns, the pager at the window's origin.
class PageViewTest : public widget_test::CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        pager = PageView::create({310, 299}, -130, 3, 16, 4);
        ASSERT_NE(pager, nullptr);
        bag = Bag::create();
        window->addChild(bag);
        pager->setPageSwitchHandler(bag, &Bag::onPage);
        window->addChild(pager);
    }
    // Makes one move straight to the end point; by is the displacement, and its length decides
    // whether the page flips.
    void swipe(Vec2 from, Vec2 by) {
        td().injectBegin(1, from);
        td().injectMove(1, from + by);
        td().injectEnd(1, from + by);
    }
    float stripX() const { return pager->strip()->position().x; }

    PageView* pager = nullptr;
    Bag* bag = nullptr;
};

TEST_F(PageViewTest, PagesSitSideBySideOnTheStrip) {
    // The pager shows 0.86 of the size it is given: 310 × 0.86 = 266.6 and 299 × 0.86 = 257.14.
    // The page spacing and the strip keep the full size, 3 × 310 = 930.
    EXPECT_NEAR(pager->contentSize().width, 266.6, 1e-3);
    EXPECT_NEAR(pager->contentSize().height, 257.14, 1e-3);
    ASSERT_EQ(pager->pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        TableView* page = pager->pageAt(i);
        EXPECT_EQ(page->position(), Vec2(310.f * i, 0));
        EXPECT_EQ(page->capacity(), 16);
        EXPECT_EQ(page->column(), 4);
        // The pager takes the touches itself, so its pages must not compete for them.
        EXPECT_FALSE(page->isTouchEnabled());
        EXPECT_EQ(page->parent(), pager->strip());
    }
    EXPECT_EQ(pager->strip()->contentSize(), eng::Size(930, 299));
    EXPECT_EQ(pager->getCurrentPage(), pager->pageAt(0));
    EXPECT_EQ(PageView::create({310, 299}, -130, 3, 0, 4), nullptr);  // no page capacity
}

TEST_F(PageViewTest, ASwipeFlipsOnlyWhenLongEnough) {
    struct Case {
        int startPage;
        Vec2 by;
        int page;
    };
    // Length counts in both directions: (−60, 60) is 84.9 long and flips, while (−70, 0) does not.
    // From page 2 even a long swipe left has no page to go to, and the strip slides back.
    for (const Case& k : {Case{0, {-100, 0}, 1}, Case{0, {-70, 0}, 0}, Case{0, {60, 0}, 0},
                          Case{2, {-100, 0}, 2}, Case{0, {-60, 60}, 1}, Case{1, {100, 0}, 0}}) {
        SCOPED_TRACE(testing::Message() << k.startPage << " by " << k.by.x << "," << k.by.y);
        pager->switchPageWithNum(k.startPage);
        // Lets the slide to the start page finish, since the swipe would not be claimed before.
        advance(200'000);
        bag->switched.clear();
        swipe({200, 150}, k.by);
        EXPECT_EQ(pager->getCurrentPageIndex(), k.page);
        EXPECT_EQ(bag->switched, k.page == k.startPage ? std::vector<int>{} : std::vector<int>{k.page});
        // True even without a flip: the strip still has to slide back from where the finger left
        // it.
        EXPECT_TRUE(pager->isSwitching());
        advance(200'000);
        EXPECT_NEAR(stripX(), -310.f * k.page, 1e-2);
        EXPECT_FALSE(pager->isSwitching());
    }
}

TEST_F(PageViewTest, ThePageIndexCanTravelInTheObjectArgument) {
    pager->setPageSwitchHandler(bag, &Bag::onPageObject);  // replaces the typed handler
    for (float dx : {-100.f, -100.f, 100.f, 100.f}) {
        swipe({200, 150}, {dx, 0});
        advance(200'000);
    }
    EXPECT_EQ(bag->carried, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_TRUE(bag->switched.empty());

    pager->setPageSwitchHandler(bag, &Bag::onPage);
    swipe({200, 150}, {-100, 0});
    EXPECT_EQ(bag->switched, std::vector<int>{1});
    EXPECT_EQ(bag->carried.size(), 4u);

    // A handler whose window is gone is not called.
    advance(200'000);
    bag->removeFromParent();
    bag = nullptr;
    // The page still changes to 2 though there is nobody left to tell.
    swipe({200, 150}, {-100, 0});
    EXPECT_EQ(pager->getCurrentPageIndex(), 2);
}

TEST_F(PageViewTest, SwitchingByNumberCallsNoHandlerAndBlocksNewTouches) {
    pager->switchPageWithNum(2);
    EXPECT_EQ(pager->getCurrentPageIndex(), 2);
    td().injectBegin(1, {100, 100});
    // The index is 2 already, but the strip is still on its way to −620.
    EXPECT_FALSE(td().hasClaimed(pager, td().activeTouch(1)));
    td().injectEnd(1, {100, 100});
    advance(200'000);
    EXPECT_NEAR(stripX(), -620, 1e-2);
    EXPECT_TRUE(bag->switched.empty());
    // Numbers outside 0 to 2 are ignored and start no slide, which is why touch 2 is claimed at
    // once.
    pager->switchPageWithNum(3);  // no such page
    pager->switchPageWithNum(-1);
    EXPECT_EQ(pager->getCurrentPageIndex(), 2);
    td().injectBegin(2, {100, 100});
    EXPECT_TRUE(td().hasClaimed(pager, td().activeTouch(2)));
    td().injectEnd(2, {100, 100});
}

TEST_F(PageViewTest, ATapOnACellOfThePageShownRunsItsHandler) {
    TableCellView* cell = filledCell(21);
    cell->sortedIndex = 16;  // page 1, slot 0
    pager->addCellItem(cell);
    ASSERT_EQ(cell->parent(), pager->pageAt(1));
    pager->switchPageWithNum(1);
    advance(200'000);
    td().injectBegin(1, {30, 240});
    td().injectMove(1, {40, 240});
    EXPECT_NEAR(stripX(), -300, 1e-2);
    // The pager is 257.14 high, so y 280 and 281 lie outside it, and the strip keeps the 10 it has
    // moved from −310.
    td().injectMove(1, {40, 280});  // outside the pager's rectangle: the strip stays
    td().injectMove(1, {50, 281});
    EXPECT_NEAR(stripX(), -300, 1e-2);
    // The touch ends 10 from its start, too short for a flip, so it counts as a tap. The 0.4 s
    // after it cover both the slide back and the wait for a second tap.
    td().injectEnd(1, {40, 240});
    advance(400'000);
    EXPECT_EQ(window->fired, std::vector<int>{21});
    EXPECT_NEAR(stripX(), -310, 1e-2);
    EXPECT_EQ(pager->getCurrentPageIndex(), 1);
}

// A tap leaves the strip where it is: no page move starts, so the next tap is claimed at once.
TEST_F(PageViewTest, TwoQuickTapsOnACellMakeOneDoubleTap) {
    pager->addCellItem(filledCell(5));  // slot 0
    widget_test::Probe* beneath = widget_test::Probe::create(-100);
    window->addChild(beneath);
    td().injectTap(1, {30, 240});
    EXPECT_FALSE(pager->isSwitching());
    advance(100'000);
    td().injectTap(2, {30, 240});
    advance(1'000'000);
    // A single tap is held back while a second may follow, so two taps 0.1 s apart give one double
    // tap and no single ones.
    EXPECT_EQ(window->doubled, std::vector<int>{5});
    EXPECT_TRUE(window->fired.empty());
    EXPECT_TRUE(beneath->events.empty());

    // A real swipe still moves the strip, and claims nothing while it does.
    swipe({200, 150}, {-100, 0});
    EXPECT_TRUE(pager->isSwitching());
    // Sent during the slide, so it passes through to the probe at −100.
    td().injectTap(3, {30, 240});
    EXPECT_EQ(beneath->events, (std::vector<std::string>{"began", "ended"}));
    advance(200'000);
    EXPECT_EQ(pager->getCurrentPageIndex(), 1);
}

TEST_F(PageViewTest, ACancelDuringASwipeReturnsToThePageAndUnselectsTheCell) {
    TableCellView* cell = filledCell(5);
    cell->sortedIndex = 2;  // x 152 to 228 on the first page
    pager->addCellItem(cell);
    td().injectBegin(1, {190, 240});
    td().injectMove(1, {140, 240});
    EXPECT_NEAR(stripX(), -50, 1e-3);
    EXPECT_TRUE(cell->isSelected());
    td().injectCancel(1);
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(pager->isSwitching());
    advance(200'000);
    EXPECT_NEAR(stripX(), 0, 1e-3);
    EXPECT_EQ(pager->getCurrentPageIndex(), 0);
    // A full second, so that a single tap still held back would show up.
    advance(1'000'000);
    EXPECT_TRUE(window->fired.empty());
    EXPECT_TRUE(bag->switched.empty());
}

TEST_F(PageViewTest, CellsGoToThePageTheirIndexNames) {
    EXPECT_FALSE(pager->hasAvailableCell());  // its pages have no cells yet
    TableCellView* twenty = emptyCell(1, 20);
    pager->addCellItem(twenty);
    EXPECT_EQ(twenty->pageIndex, 1);
    EXPECT_EQ(pager->getCellBySortedIndex(20), twenty);
    EXPECT_EQ(pager->getCellBySortedIndex(500), nullptr);
    EXPECT_EQ(pager->getCellBySortedIndex(-3), nullptr);

    PageView* two = PageView::create({310, 299}, -130, 2, 16, 4);
    // 40 / 16 = 2, and this pager has just pages 0 and 1, so the cell is not placed.
    TableCellView* forty = emptyCell(2, 40);
    two->addCellItem(forty);
    EXPECT_EQ(forty->parent(), nullptr);
    // Cells without an index take the free places, and 32 of them fill both pages.
    for (int i = 0; i < 32; ++i) two->addCellItem(emptyCell(100 + i));
    EXPECT_EQ(two->pageAt(1)->getCount(), 16);
    // This asks for a cell without content, not for a free place: true for full pages of empty
    // cells, false for pages that have no cells.
    EXPECT_TRUE(two->hasAvailableCell());  // every page still has an empty cell
    TableCellView* spare = emptyCell(3);
    two->addCellItem(spare);
    EXPECT_EQ(spare->parent(), nullptr);
    EXPECT_EQ(two->getEmptyCell(), two->pageAt(0)->getEmptyCell());
    two->removeCellInPage(5, spare);  // no such page: nothing
    two->removeAllCellInPage(1);
    EXPECT_EQ(two->pageAt(1)->getCount(), 0);
}

TEST_F(PageViewTest, APagerWithoutPagesClaimsNothing) {
    pager->removeAllPageCell();
    EXPECT_EQ(pager->pageCount(), 0);
    EXPECT_EQ(pager->getCurrentPage(), nullptr);
    td().injectBegin(1, {100, 100});
    EXPECT_FALSE(td().hasClaimed(pager, td().activeTouch(1)));
    td().injectEnd(1, {100, 100});
    pager->switchPageWithNum(0);
    EXPECT_FALSE(pager->isSwitching());
}

TEST_F(PageViewTest, AnInvisibleAncestorStopsTouches) {
    window->setVisible(false);
    td().injectBegin(1, {100, 100});
    EXPECT_FALSE(td().hasClaimed(pager, td().activeTouch(1)));
    td().injectEnd(1, {100, 100});
}

TEST_F(PageViewTest, DrawsInsideItsOwnRectangle) {
    pager->addCellItem(filledCell(1));
    pager->setPosition(20, 30);
    advance(16667);
    // Guards against an empty frame, for which the loop would check nothing.
    bool drewCell = false;
    for (const eng::DrawCommand& c : director().recorder()->lastFrame()) {
        ASSERT_TRUE(c.clip.has_value());
        EXPECT_EQ(c.clip->origin, Vec2(20, 30));
        EXPECT_NEAR(c.clip->size.width, 266.6, 1e-3);
        drewCell = true;
    }
    EXPECT_TRUE(drewCell);
}

}  // namespace
