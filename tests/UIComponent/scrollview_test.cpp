#include "UIComponent/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UIComponent/GxMenuEx.h"
#include "WidgetKitTest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/time/Clock.h"

namespace {

using eng::Node;
using eng::Size;
using eng::Vec2;
using widget_test::Probe;

// Counts the drag notifications.
struct Listener : eng::Node {
    static Listener* create() {
        auto* l = eng::autoreleased(new Listener);
        auto& nc = eng::NotificationCenter::shared();
        nc.addObserver(l, &Listener::onVertical, "scroll_move_vertical");
        nc.addObserver(l, &Listener::onHorizontal, "scroll_move_horizontal");
        return l;
    }
    ~Listener() override { eng::NotificationCenter::shared().removeAllObservers(this); }
    void onVertical(const eng::NotificationPayload& p) { vertical.push_back(p.intValue()); }
    void onHorizontal(const eng::NotificationPayload& p) { horizontal.push_back(p.intValue()); }
    std::vector<intptr_t> vertical, horizontal;
};

// A vertical view of 300 × 200 (its own size) at (100, 50) in the window, with content of 300 × Hc
// anchored at its top edge. A button of 100 × 40 sits on the content at content (150, Hc − 100),
// that is at world (250, 150) before any drag.
class ScrollViewTest : public widget_test::WidgetKitTest {
protected:
    static constexpr int kPriority = -130;

    ScrollView* makeView(float contentHeight, bool vertical = true) {
        view = ScrollView::create({300 / 0.86f, 200 / 0.86f}, kPriority);
        view->setContentSize({300, 200});
        view->setPosition(100, 50);
        vertical ? view->setLockedVertical(true) : view->setLockedHorizontal(true);
        content = Node::create();
        content->setContentSize({300, contentHeight});
        content->setAnchorPoint({0, 1});
        GxMenuEx* menu = GxMenuEx::create(kPriority + 2, item({150, contentHeight - 100}, 7), nullptr);
        menu->setPosition(0, 0);
        content->addChild(menu);
        view->setGridView(content);
        window->addChild(view);
        return view;
    }
    float contentY() const { return content->position().y; }
    // A drag from (250, 150) by `dy` points, released after `millis` ms.
    void drag(float dy, int64_t millis, float dx = 0) {
        td().injectBegin(1, {250, 150});
        advance(millis * 1000);
        td().injectMove(1, {250 + dx, 150 + dy});
        td().injectEnd(1, {250 + dx, 150 + dy});
    }

    ScrollView* view = nullptr;
    Node* content = nullptr;
};

TEST_F(ScrollViewTest, CreationShrinksTheSizeAndPlacesTheContentOnTheTopEdge) {
    ScrollView* v = ScrollView::create({500, 250}, -40);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->contentSize().width, 430, 1e-3);
    EXPECT_NEAR(v->contentSize().height, 215, 1e-3);
    EXPECT_EQ(v->opacity(), 0);
    EXPECT_EQ(v->color(), (eng::Color3B{255, 123, 12}));
    makeView(500);
    EXPECT_EQ(content->position(), Vec2(0, 200));
    EXPECT_EQ(content->zOrder(), 10);

    // Horizontal: the top edge at 0.86 of the view's height.
    ScrollView* h = ScrollView::create({100, 100}, -40);
    h->setContentSize({100, 100});
    h->setLockedHorizontal(true);
    Node* strip = Node::create();
    strip->setContentSize({600, 50});
    strip->setAnchorPoint({0.5f, 0.5f});
    h->setGridView(strip);
    EXPECT_EQ(strip->position(), Vec2(300, 86 - 25));

    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(ScrollView::create({100, 100}, 0), nullptr);
}

TEST_F(ScrollViewTest, AShortTouchReachesTheButtonAndLeavesTheContentWhereItIs) {
    makeView(500);
    td().injectBegin(1, {250, 150});
    td().injectMove(1, {250, 160});
    td().injectEnd(1, {250, 160});
    EXPECT_EQ(window->fired, std::vector<int>{7});
    EXPECT_EQ(contentY(), 210);
    advance(1'000'000);
    EXPECT_EQ(contentY(), 210);
    EXPECT_FALSE(view->isGliding());
}

TEST_F(ScrollViewTest, ADragCancelsTheTouchForTheButtonsOnTheContent) {
    makeView(500);
    Probe* under = Probe::create(kPriority + 1);
    window->addChild(under);
    Listener* listener = Listener::create();
    window->addChild(listener);
    drag(20, 0);
    EXPECT_TRUE(window->fired.empty());
    EXPECT_EQ(under->events, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_EQ(listener->vertical, std::vector<intptr_t>{0});
    EXPECT_TRUE(listener->horizontal.empty());
    EXPECT_EQ(td().activeTouchCount(), 0u);

    // The next touch that begins inside lets the buttons see it again.
    td().injectTap(2, {150, 200});
    EXPECT_EQ(under->events.size(), 5u);
}

// The drag-or-tap rule belongs to the touch that began inside; a second finger changes nothing of it.
TEST_F(ScrollViewTest, TheDragFollowsTheFingerThatBeganInside) {
    makeView(500);
    // A finger on the button, another outside the view: the first still drags the list.
    td().injectBegin(1, {250, 150});
    td().injectBegin(2, {50, 20});
    td().injectMove(1, {250, 168});
    EXPECT_EQ(contentY(), 218);
    td().injectEnd(1, {250, 168});
    td().injectEnd(2, {50, 20});
    EXPECT_TRUE(window->fired.empty());
    EXPECT_EQ(td().activeTouchCount(), 0u);
    advance(1'000'000);

    // The other way round: the outside finger moves and lifts far from where the button's finger
    // began; the button's finger is measured from its own begin point and taps.
    view->setGridViewPosition({0, 200});
    td().injectBegin(3, {50, 20});
    td().injectBegin(4, {250, 150});
    td().injectMove(3, {50, 300});
    td().injectEnd(3, {50, 300});
    EXPECT_EQ(contentY(), 200);
    td().injectEnd(4, {250, 150});
    EXPECT_EQ(window->fired, std::vector<int>{7});

    // A second finger inside is not followed: the first one's tap still reaches the button.
    td().injectBegin(5, {250, 150});
    td().injectBegin(6, {400, 250});
    EXPECT_FALSE(td().hasClaimed(view, td().activeTouch(6)));
    td().injectMove(6, {400, 100});
    td().injectEnd(6, {400, 100});
    EXPECT_EQ(contentY(), 200);
    td().injectEnd(5, {250, 150});
    EXPECT_EQ(window->fired, (std::vector<int>{7, 7}));
    advance(1'000'000);
    EXPECT_EQ(contentY(), 200);
}

// A window may take the content away; the view must not reach it afterwards.
TEST_F(ScrollViewTest, ContentTheWindowRemovedIsForgottenUntilNewContentComes) {
    makeView(500);
    advance(16'667);  // the content is held by the view alone now
    eng::WeakHandle<Node> gone(content);
    content->removeFromParent();
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(view->gridView(), nullptr);
    drag(40, 50);
    drag(40, 500);
    view->bounceBack();
    view->resetGridPos();
    view->setGridViewPosition({0, 10});
    EXPECT_EQ(view->getGridViewCurPosition(), Vec2(0, 0));
    advance(1'000'000);

    eng::RefPtr<Node> next(Node::create());
    next->setContentSize({300, 500});
    next->setAnchorPoint({0, 1});
    view->setGridView(next.get());
    view->removeAllChildren();
    EXPECT_EQ(view->gridView(), nullptr);
    drag(40, 50);
    advance(1'000'000);
    EXPECT_EQ(next->position(), Vec2(0, 200));

    view->setGridView(next.get());
    EXPECT_EQ(view->gridView(), next.get());
    drag(40, 500);
    EXPECT_EQ(next->position(), Vec2(0, 240));
}

TEST_F(ScrollViewTest, QuickReleasesGlideByTheirSpeed) {
    struct Case {
        float distance;
        int64_t millis;
        float glide;
    };
    for (const Case& k : {Case{300, 100, 450}, Case{60, 100, 225}, Case{15, 150, 37.5f}, Case{200, 151, 0}}) {
        SCOPED_TRACE(k.distance);
        makeView(5000);  // long enough to stay within its limits
        view->setGridViewPosition({0, 1000});
        drag(k.distance, k.millis);
        EXPECT_EQ(view->isGliding(), k.glide > 0);
        advance(350'000);
        EXPECT_NEAR(contentY(), 1000 + k.distance + k.glide, 1e-2);
        advance(500'000);
        EXPECT_NEAR(contentY(), 1000 + k.distance + k.glide, 1e-2);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, ReleaseTimesAcrossTheThirtyTwoBitMillisecondWrapStillMeasure) {
    // 50 ms before the millisecond reading wraps to 0: the 100 ms of a quick drag span the wrap.
    eng::Clock::setBaseMicros((0x1'0000'0000LL - 50) * 1000 - eng::Clock::elapsedMicros());
    makeView(5000);
    view->setGridViewPosition({0, 1000});
    drag(60, 100);
    EXPECT_TRUE(view->isGliding());
    advance(350'000);
    EXPECT_NEAR(contentY(), 1000 + 60 + 225, 1e-2);

    // 200 ms across the wrap is a slow drag: the content stays where the finger left it.
    eng::Clock::setBaseMicros((0x1'0000'0000LL - 50) * 1000 - eng::Clock::elapsedMicros());
    const float before = contentY();
    drag(60, 200);
    advance(350'000);
    EXPECT_NEAR(contentY(), before + 60, 1e-2);
}

TEST_F(ScrollViewTest, WithBothAxesTheDragFollowsXAndTheBounceFollowsY) {
    makeView(500);
    view->setLockedHorizontal(true);
    Listener* listener = Listener::create();
    window->addChild(listener);
    drag(30, 200, 40);
    EXPECT_EQ(content->position(), Vec2(40, 200));
    EXPECT_EQ(listener->horizontal, std::vector<intptr_t>{0});
    EXPECT_TRUE(listener->vertical.empty());
    // Within the vertical limits, so no bounce although x left its place.
    EXPECT_FALSE(view->bounceTarget().has_value());
    view->setGridViewPosition({40, 150});
    EXPECT_EQ(view->bounceTarget(), std::optional<Vec2>(Vec2(40, 200)));
}

TEST_F(ScrollViewTest, AGlideGoesTheWayOfTheFingerAndBouncesBackAfter) {
    makeView(500);
    drag(-30, 0);  // down from 200: beyond the top limit
    advance(350'000);
    EXPECT_NEAR(contentY(), 200 - 30 - 450, 1e-2);
    EXPECT_TRUE(view->isBouncing());
    advance(300'000);
    EXPECT_EQ(contentY(), 200);
    EXPECT_FALSE(view->isBouncing());
    EXPECT_FALSE(view->isGliding());

    // A slow drag beyond the bottom limit bounces back at once.
    drag(400, 200);
    EXPECT_TRUE(view->isBouncing());
    advance(300'000);
    EXPECT_EQ(contentY(), 520);
}

TEST_F(ScrollViewTest, HorizontalDragsMoveAlongXAndPostTheirOwnNotification) {
    makeView(100, false);
    Listener* listener = Listener::create();
    window->addChild(listener);
    view->setGridViewPosition({0, 100});
    content->setContentSize({2000, 100});
    content->setAnchorPoint({0, 1});
    drag(5, 100, -60);  // 60.2 points in 100 ms, to the left
    EXPECT_EQ(listener->horizontal, std::vector<intptr_t>{0});
    advance(350'000);
    EXPECT_NEAR(content->position().x, -60 - 450 * (std::hypot(60.f, 5.f) / 100) / 1.2f, 1e-2);
    EXPECT_EQ(content->position().y, 100);
}

TEST_F(ScrollViewTest, BounceTargets) {
    struct Case {
        float contentHeight;
        bool topAlign;
        float y;
        std::optional<float> target;
    };
    for (const Case& k : {Case{500, true, 150, 200}, Case{500, true, 560, 520}, Case{500, true, 300, {}},
                          Case{500, true, 520, 520}, Case{100, true, 200, {}}, Case{100, true, 150, 180},
                          Case{100, true, 180, 180}, Case{100, false, 150, 100}}) {
        SCOPED_TRACE(testing::Message() << k.contentHeight << " at " << k.y);
        makeView(k.contentHeight);
        view->setScrollVerticalDirection(k.topAlign);
        view->setGridViewPosition({0, k.y});
        std::optional<Vec2> t = view->bounceTarget();
        ASSERT_EQ(t.has_value(), k.target.has_value());
        if (t) {
            EXPECT_EQ(*t, Vec2(0, *k.target));
        }
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, HorizontalBounceTargets) {
    makeView(100, false);
    content->setContentSize({1000, 100});
    for (auto [x, target] : {std::pair{50.f, 0.f}, {-800.f, -700.f}, {-300.f, -300.f}}) {
        view->setGridViewPosition({x, 100});
        std::optional<Vec2> t = view->bounceTarget();
        EXPECT_EQ(t.has_value(), x != target);
        if (t) {
            EXPECT_EQ(*t, Vec2(target, 100));
        }
    }
    content->setContentSize({100, 100});  // narrower than the view: left edge on the view's
    view->setGridViewPosition({30, 100});
    EXPECT_EQ(view->bounceTarget(), std::optional<Vec2>(Vec2(0, 100)));
}

TEST_F(ScrollViewTest, TheTouchRectangleOfAVerticalViewStartsFortyPointsUp) {
    makeView(500);
    Probe* under = Probe::create(kPriority + 5);
    window->addChild(under);
    EXPECT_EQ(view->touchRect(), eng::Rect(0, 40, 300 / 0.86f, 200));
    td().injectBegin(1, {200, 50 + 20});  // 20 above the bottom edge: outside, claimed and swallowed
    EXPECT_TRUE(td().hasClaimed(view, td().activeTouch(1)));
    td().injectMove(1, {200, 300});
    td().injectEnd(1, {200, 300});
    EXPECT_TRUE(under->events.empty());
    EXPECT_EQ(contentY(), 200);  // its end does nothing: no glide, no cancel
    EXPECT_FALSE(view->isGliding());

    td().injectBegin(2, {200, 50 + 220});  // 20 above the top edge: inside
    EXPECT_TRUE(td().hasClaimed(view, td().activeTouch(2)));
    EXPECT_EQ(under->events, std::vector<std::string>{"began"});
    td().injectEnd(2, {200, 270});

    view->setIsTouchSwallow(false);
    td().injectTap(3, {200, 60});
    EXPECT_EQ(under->events.size(), 4u);
}

TEST_F(ScrollViewTest, AnInvisibleParentStopsTouchesButTheViewsOwnFlagDoesNot) {
    makeView(500);
    view->setVisible(false);
    td().injectBegin(1, {250, 150});
    EXPECT_TRUE(td().hasClaimed(view, td().activeTouch(1)));
    td().injectEnd(1, {250, 150});
    view->setVisible(true);
    window->setVisible(false);
    td().injectBegin(2, {250, 150});
    EXPECT_FALSE(td().hasClaimed(view, td().activeTouch(2)));
    td().injectEnd(2, {250, 150});
}

TEST_F(ScrollViewTest, ACancelledTouchLeavesTheContentWhereTheFingerLeftIt) {
    makeView(500);
    td().injectBegin(1, {250, 150});
    td().injectMove(1, {250, 120});
    td().injectCancel(1);
    advance(1'000'000);
    EXPECT_EQ(contentY(), 170);
}

TEST_F(ScrollViewTest, ATouchCatchesAGlideWithinTheLimits) {
    makeView(5000);
    view->setGridViewPosition({0, 1000});
    drag(100, 50);
    advance(100'000);
    float caught = contentY();
    EXPECT_GT(caught, 1100);
    td().injectBegin(2, {250, 150});
    advance(500'000);
    EXPECT_EQ(contentY(), caught);
    td().injectEnd(2, {250, 150});
}

TEST_F(ScrollViewTest, RebuildingAtTheRememberedPosition) {
    makeView(500);
    view->setGridViewPosition({0, 333});
    EXPECT_EQ(view->getGridViewCurPosition(), Vec2(0, 333));
    EXPECT_EQ(view->rememberedPosition(), Vec2(0, 333));
    view->setGridViewPosition({40, 250});
    view->resetGridPos();  // vertical: x back to the left edge
    EXPECT_EQ(content->position(), Vec2(0, 250));
}

TEST_F(ScrollViewTest, DrawsChildrenInTheOrderAddedInsideItsOwnScaledRectangle) {
    Node* panel = Node::create();
    panel->setScale(0.5f);
    panel->setPosition(40, 20);
    window->addChild(panel);
    ScrollView* v = ScrollView::create({100, 100}, -10);
    v->setContentSize({100, 50});
    v->setPosition(60, 80);
    v->setScale(2);
    auto* first = eng::ColorLayer::create({1, 2, 3, 255}, 10, 10);
    auto* behind = eng::ColorLayer::create({4, 5, 6, 255}, 10, 10);
    v->addChild(first, 3);
    v->addChild(behind, -1);
    panel->addChild(v);
    advance(16667);
    std::vector<const Node*> order;
    for (const eng::DrawCommand& c : director().recorder()->lastFrame()) {
        if (c.node != v && c.node != first && c.node != behind) continue;
        order.push_back(c.node);
        ASSERT_TRUE(c.clip.has_value());
        // (40 + 0.5 × 60, 20 + 0.5 × 80) × 2, size 100 × 50 × 2; the panel's scale is left out.
        EXPECT_EQ(*c.clip, eng::Rect(140, 120, 200, 100));
    }
    EXPECT_EQ(order, (std::vector<const Node*>{v, first, behind}));
}

}  // namespace
