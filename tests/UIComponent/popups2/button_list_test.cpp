/*
 * Drives a bar of buttons whose middle part is a clipped viewport, scrolled by dragging, flicking
 * or holding an arrow at either end. The fixture builds the bar, its arrows and tagged buttons and
 * adds it to the window; tests then inject touches, advance the clock and read where the first and
 * last buttons stand. Movement goes in steps of 5 points, ten of them in 150 milliseconds.
 * Scrolling is limited so that neither the first nor the last button is pulled inwards past its
 * end of the viewport.
 */
#include "UIComponent/ButtonList.h"

#include <gtest/gtest.h>

#include <vector>

#include "Popups2Test.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/ProgressTimer.h"

namespace {

using eng::Vec2;

constexpr int kPriority = -200;

class ButtonListTest : public popups2_test::Popups2Test {
protected:
    // A 400 × 60 bar at (100, 100) with 50-point margins: the viewport is 300 × 60 at world (150, 100).
    ButtonList* makeBar(int buttons, int orientation = ButtonList::kHorizontal, eng::Size size = {400, 60}) {
        bar = ButtonList::instance(size, 50, orientation, kPriority);
        bar->setPosition(100, 100);
        // The back arrow goes in before the next arrow; the layout tests find them as children 3
        // and 4 in that order.
        bar->setBackButton("back.png");
        bar->setNextButton("next.png");
        for (int i = 0; i < buttons; ++i) {
            bar->addChildButton("btn.png", "btn_sel.png", window, &widget_test::Window::onItem);
            // Tags count from 1, so the number the window records for a tap tells which button was
            // hit.
            view()->buttonMenus().back()->children().front()->setTag(i + 1);
        }
        window->addChild(bar);
        return bar;
    }
    ButtonListScrollController* view() const { return bar->viewport(); }
    Vec2 first() const { return view()->buttonMenus().front()->position(); }
    Vec2 last() const { return view()->buttonMenus().back()->position(); }
    // A flick: begin, one move by `by` along x, end there, `ms` apart.
    void flickX(Vec2 from, float by, int64_t ms = 0) {
        td().injectBegin(1, from);
        // The clock moves between begin and move, in microseconds, and this alone decides whether
        // the touch is short enough for a flick.
        if (ms) advance(ms * 1000);
        td().injectMove(1, from + Vec2(by, 0));
        td().injectEnd(1, from + Vec2(by, 0));
    }

    // Not owned: valid only while the window holds the bar, and replaced by each makeBar().
    ButtonList* bar = nullptr;
};

TEST_F(ButtonListTest, HorizontalLayout) {
    makeBar(10);
    EXPECT_EQ(bar->color(), (eng::Color3B{0, 255, 255}));
    EXPECT_EQ(bar->opacity(), 1);
    EXPECT_EQ(view()->opacity(), 0);
    EXPECT_EQ(view()->position(), Vec2(50, 0));
    EXPECT_EQ(view()->contentSize(), eng::Size(300, 60));
    EXPECT_EQ(view()->zOrder(), 2);
    // The end pictures, then the back arrow at the right end and the next arrow at the left end.
    ASSERT_GE(bar->childrenCount(), 5u);
    EXPECT_EQ(bar->children()[0]->position(), Vec2(0, 30));
    EXPECT_EQ(bar->children()[1]->position(), Vec2(400, 30));
    // The back picture is 20 × 30, so 400 − 20 = 380 puts it flush with the right end and (60 −
    // 30) / 2 = 15 centres it in height.
    EXPECT_EQ(bar->children()[3]->position(), Vec2(380, 15));
    EXPECT_EQ(bar->children()[4]->position(), Vec2(0, 15));

    ASSERT_EQ(view()->buttonMenus().size(), 10u);
    for (std::size_t n = 0; n < 10; ++n) {
        GxMenuEx* menu = view()->buttonMenus()[n].get();
        // Buttons are 60 wide and placed side by side; (60 − 40) / 2 = 10 centres them in height.
        EXPECT_EQ(menu->position(), Vec2(60.0f * n, 10));
        EXPECT_EQ(menu->priority(), kPriority + 1);  // one step less urgent than the bar
        EXPECT_TRUE(menu->isSwallow());
        EXPECT_EQ(menu->parent(), view());
    }
    EXPECT_TRUE(view()->isOverflowing());
    EXPECT_TRUE(td().isRegistered(bar));
    EXPECT_TRUE(td().isRegistered(view()));
}

TEST_F(ButtonListTest, NoBarWhenItsLayerCannotBeMade) {
    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(ButtonList::instance({400, 60}, 50, 0, kPriority), nullptr);
}

TEST_F(ButtonListTest, OverflowBeginsWithTheFirstButtonPastTheViewportsEnd) {
    makeBar(5);  // 5 × 60 = 300 fits exactly
    EXPECT_FALSE(view()->isOverflowing());
    // The sixth button would start at 300, exactly where the viewport ends.
    bar->addChildButton("btn.png", "btn_sel.png", window, &widget_test::Window::onItem);
    EXPECT_TRUE(view()->isOverflowing());
}

TEST_F(ButtonListTest, VerticalLayoutAndArrows) {
    makeBar(3, ButtonList::kVertical, {60, 400});
    EXPECT_EQ(view()->position(), Vec2(0, 50));
    EXPECT_EQ(view()->contentSize(), eng::Size(60, 300));
    // Each arrow is centred by its own width: (60 − 20) / 2 = 20 and, for the 24-wide next arrow,
    // (60 − 24) / 2 = 18.
    EXPECT_EQ(bar->children()[3]->position(), Vec2(20, 0));     // back at the bottom
    EXPECT_EQ(bar->children()[4]->position(), Vec2(18, 370));   // next at the top
    // The first button sits at the top, 300 − 40 = 260, and each later one is 40 lower.
    EXPECT_EQ(view()->buttonMenus()[0]->position(), Vec2(0, 260));
    EXPECT_EQ(view()->buttonMenus()[2]->position(), Vec2(0, 180));
}

TEST_F(ButtonListTest, AFlickOf40PointsMoves200PointsFurtherIn0_6Seconds) {
    makeBar(10);
    flickX({300, 130}, -40);
    EXPECT_EQ(first().x, -40);  // the drag itself
    EXPECT_TRUE(view()->isFlicking());
    advance(300000);
    // Five times the drag, 200 points, is 40 steps over 0.6 seconds. Half the time gives 100, with
    // one step of slack.
    EXPECT_NEAR(first().x, -40 - 100, 5);  // constant speed
    advance(300000);
    // The 40 dragged plus the 200 of the flick. The limit would be −300, so it plays no part here.
    EXPECT_EQ(first().x, -240);
    EXPECT_FALSE(view()->isScrolling());
    advance(300000);
    EXPECT_EQ(first().x, -240);
}

TEST_F(ButtonListTest, AFlickStopsAtTheLimitWithoutOvershooting) {
    makeBar(10);
    // The flick alone asks for 500 more points, but only 300 are available in all, 100 of which
    // the drag has used.
    flickX({300, 130}, -100);
    advance(2000000);
    // The last button (540 at first) may reach the viewport's right edge, 300 − 60, and no further.
    EXPECT_EQ(last().x, 240);
    EXPECT_FALSE(view()->isScrolling());
}

TEST_F(ButtonListTest, OnlyTouchesUpTo149MillisecondsAreFlicks) {
    struct Case {
        int64_t ms;
        bool flick;
    };
    for (Case c : {Case{0, true}, Case{149, true}, Case{150, false}}) {
        makeBar(10);
        flickX({300, 130}, -10, c.ms);
        EXPECT_EQ(view()->isScrolling(), c.flick) << c.ms;
        advance(1000000);
        // The drag moves 10 in either case; a flick adds five times that.
        EXPECT_EQ(first().x, c.flick ? -10 - 50 : -10) << c.ms;
        // The old bar has to go before the next round, or it would still be there to take the
        // touches.
        bar->removeFromParent(true);
    }
}

TEST_F(ButtonListTest, AFlickUnderOnePointStillMovesOneStep) {
    makeBar(10);
    td().injectBegin(1, {300, 130});
    // Five times half a point is 2.5, less than a step, and is rounded up to one whole step of 5.
    td().injectEnd(1, {299.5f, 130});
    advance(500000);
    EXPECT_EQ(first().x, -5);
    // No displacement at all: one step in the direction set last.
    td().injectTap(1, {300, 130});
    advance(500000);
    EXPECT_EQ(first().x, -10);
}

TEST_F(ButtonListTest, ADragThatBeginsOutsideTheViewportMovesNothing) {
    makeBar(10);
    // World x 130 lies between the next arrow, which ends at 124, and the viewport, which starts
    // at 150.
    td().injectBegin(1, {130, 130});  // in the margin, on no arrow
    td().injectMove(1, {60, 130});
    // Longer than 149 milliseconds, so that the flick rule cannot affect the result.
    advance(160000);
    td().injectEnd(1, {60, 130});
    advance(500000);
    EXPECT_EQ(first().x, 0);
}

TEST_F(ButtonListTest, ADragStepPastTheLimitMovesNothingAtAll) {
    makeBar(10);
    td().injectBegin(1, {450, 130});
    advance(200000);
    td().injectMove(1, {140, 130});  // −310 would carry the last button 10 past its limit
    // The step is refused whole, not shortened to the 300 points that would fit.
    EXPECT_EQ(first().x, 0);
    // Ten points to the left would fit if taken alone, yet nothing moves here either.
    td().injectMove(1, {130, 130});
    EXPECT_EQ(first().x, 0);
    td().injectEnd(1, {130, 130});
    // Dragging right from the start: the first button is already at its limit.
    td().injectBegin(2, {200, 130});
    td().injectMove(2, {205, 130});
    EXPECT_EQ(first().x, 0);
    advance(200000);
    td().injectEnd(2, {205, 130});
}

TEST_F(ButtonListTest, HoldingTheNextArrowMoves5PointsPerTickUntilTheLastButtonReachesTheRightEdge) {
    makeBar(10);
    td().injectBegin(1, {110, 130});  // the next arrow, at the left end
    EXPECT_EQ(bar->lastArrow(), ButtonListScrollController::kNext);
    advance(150000);
    // Ten steps of 5 points.
    EXPECT_EQ(first().x, -50);
    advance(2000000);
    // The remaining 250 points need 50 steps, about 0.75 seconds, so the movement has ended by
    // itself while the arrow is still held.
    EXPECT_EQ(last().x, 240);
    EXPECT_FALSE(view()->isScrolling());
    td().injectEnd(1, {110, 130});

    // Holding back moves them towards the right end; releasing stops them.
    td().injectBegin(2, {490, 130});
    EXPECT_EQ(bar->lastArrow(), ButtonListScrollController::kBack);
    advance(150000);
    // 240 plus ten steps of 5.
    EXPECT_EQ(last().x, 290);
    td().injectEnd(2, {490, 130});
    advance(300000);
    EXPECT_EQ(last().x, 290);
}

TEST_F(ButtonListTest, ACancelledArrowTouchStopsTheHold) {
    makeBar(10);
    td().injectBegin(1, {110, 130});
    advance(150000);
    td().injectCancel(1);
    // A cancelled touch ends the hold just as a release does, and the buttons stay where they are.
    EXPECT_FALSE(view()->isScrolling());
    advance(300000);
    EXPECT_EQ(first().x, -50);
}

TEST_F(ButtonListTest, HoldingTheTopArrowOfAVerticalBarMovesTheButtonsUp) {
    makeBar(10, ButtonList::kVertical, {60, 400});
    // The arrows' hit rectangles start at the bar's left edge: the top one covers x 0..24 there.
    td().injectBegin(1, {101, 495});
    advance(150000);
    EXPECT_EQ(first().y, 260 + 50);
    advance(3000000);
    // The last button starts at 260 − 9 × 40 = −100, below the viewport, and stops when it rests
    // on the bottom edge.
    EXPECT_EQ(last().y, 0);
    td().injectEnd(1, {101, 495});
}

TEST_F(ButtonListTest, WithButtonsThatFitNothingMoves) {
    // Four buttons take 240 of the 300 points, so neither a flick nor a held arrow has anything to
    // scroll.
    makeBar(4);
    flickX({300, 130}, -40);
    advance(600000);
    td().injectBegin(2, {110, 130});
    advance(300000);
    td().injectEnd(2, {110, 130});
    EXPECT_EQ(first().x, 0);
    EXPECT_EQ(last().x, 180);
}

TEST_F(ButtonListTest, ButtonsStillTakeTapsAndAreDrawnClippedToTheViewport) {
    makeBar(10);
    // 70 points into the viewport falls within the second button, which covers 60 to 120.
    td().injectTap(1, {150 + 70, 120});  // the second button
    EXPECT_EQ(window->fired, std::vector<int>{2});
    const auto& frame = drawnFrame();
    const eng::Node* item = view()->buttonMenus()[0]->children().front();
    const eng::Node* image = static_cast<const eng::MenuItemSprite*>(item)->normalImage();
    const eng::DrawCommand* c = commandOf(frame, image);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->clip.has_value());
    // The clip is the viewport's rectangle in world coordinates, not the button's own.
    EXPECT_EQ(*c->clip, eng::Rect(150, 100, 300, 60));
}

TEST_F(ButtonListTest, TheSecondFormAddsAReversedRadialTimerAndCarriesTheUserData) {
    // With no other buttons, back() below is sure to be the one added here.
    makeBar(0);
    int data = 0;
    bar->addChildButton("btn.png", "btn_sel.png", "ring.png", &data, window, eng::sel(&widget_test::Window::onItem));
    GxMenuEx* menu = view()->buttonMenus().back().get();
    // The caller's pointer is handed through as it is, so the data must outlive its use by the
    // menu.
    EXPECT_EQ(menu->userData(), &data);
    // The timer hangs on the button itself, not on the menu, and is found there by tag 5.
    auto* timer = dynamic_cast<eng::ProgressTimer*>(menu->children().front()->getChildByTag(5));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isReverseDirection());
    EXPECT_EQ(timer->type(), eng::ProgressTimer::Type::Radial);
    EXPECT_EQ(timer->zOrder(), 2);
    EXPECT_EQ(timer->anchorPoint(), Vec2(0, 0));
}

}  // namespace
