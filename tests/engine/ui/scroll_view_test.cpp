// The engine scroll view: claiming, dragging, gliding, bouncing back, the delegate and the clip.

#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using eng::Rect;
using eng::ScrollView;
using eng::Size;
using eng::Vec2;

// A list built on the view, as the kit's are: it is its own delegate and reads the moved flag in its
// own end handler before the view's runs.
struct List : ScrollView, eng::ScrollViewDelegate {
    static List* create(Size view) {
        List* l = eng::initAndAutorelease(new List, &List::initWithViewSize, view, nullptr);
        if (l) l->setDelegate(l);
        return l;
    }
    void scrollViewDidScroll(ScrollView* v) override { offsets.push_back(v->contentOffset()); }
    void scrollViewDidZoom(ScrollView*) override {}
    void touchEnded(eng::Touch* t) override {
        movedAtEnd.push_back(isTouchMoved());
        ScrollView::touchEnded(t);
    }
    std::vector<Vec2> offsets;
    std::vector<bool> movedAtEnd;
};

class ScrollViewTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director().runWithScene(eng::Scene::create());
        advance(16667);
        list = List::create(Size(200, 300));
        list->setPosition(100, 100);
        list->setContentSize(Size(200, 1000));
        list->setDirection(ScrollView::Direction::Vertical);
        list->setContentOffset(list->minContainerOffset());  // the top row at the top
        director().runningScene()->addChild(list);
        list->offsets.clear();
    }
    eng::TouchDispatcher& td() { return director().touchDispatcher(); }
    List* list = nullptr;
};

TEST_F(ScrollViewTest, BoundsAndSetOffsetTellTheDelegate) {
    EXPECT_EQ(list->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(list->maxContainerOffset(), Vec2(0, 0));
    list->container()->setScaleY(0.5f);  // a scaled container shortens the travel
    EXPECT_EQ(list->minContainerOffset(), Vec2(0, -200));
    list->container()->setScaleY(1);
    list->setContentOffset(Vec2(0, -650));  // one row of 50 down
    ASSERT_EQ(list->offsets.size(), 1u);
    EXPECT_EQ(list->offsets[0], Vec2(0, -650));
}

TEST_F(ScrollViewTest, ClaimsOnlyInsideAndAtMostTwoFingers) {
    EXPECT_EQ(list->touchPriority(), 0);  // asked after the default-priority menus, and it lets them see the touch
    EXPECT_FALSE(list->swallowsTouches());
    td().injectBegin(1, Vec2(50, 150));  // outside
    EXPECT_TRUE(list->touches().empty());
    td().injectBegin(2, Vec2(150, 150));
    EXPECT_TRUE(list->isDragging());
    td().injectBegin(3, Vec2(160, 150));  // a second finger stops the drag
    EXPECT_EQ(list->touches().size(), 2u);
    EXPECT_FALSE(list->isDragging());
    td().injectBegin(4, Vec2(170, 150));
    EXPECT_EQ(list->touches().size(), 2u);
    td().injectMove(2, Vec2(150, 250));
    EXPECT_TRUE(list->offsets.empty());
    td().injectEnd(2, Vec2(150, 250));
    td().injectEnd(3, Vec2(160, 150));
    EXPECT_TRUE(list->touches().empty());

    list->parent()->setVisible(false);  // a hidden ancestor hides the view from touches
    td().injectBegin(5, Vec2(150, 150));
    EXPECT_TRUE(list->touches().empty());
}

TEST_F(ScrollViewTest, DragFollowsPastTheThresholdThenGlidesAndBouncesBack) {
    td().injectBegin(1, Vec2(150, 150));
    td().injectMove(1, Vec2(150, 158));  // under 10 points: no drag yet
    EXPECT_FALSE(list->isTouchMoved());
    EXPECT_TRUE(list->offsets.empty());
    td().injectMove(1, Vec2(155, 170));  // past it: follows this move's 12 points, vertically only
    EXPECT_TRUE(list->isTouchMoved());
    ASSERT_EQ(list->offsets.size(), 1u);
    EXPECT_EQ(list->offsets.back(), Vec2(0, -688));
    td().injectMove(1, Vec2(155, 230));  // a flick of 60 points
    EXPECT_EQ(list->contentOffset(), Vec2(0, -628));
    td().injectEnd(1, Vec2(155, 230));
    EXPECT_EQ(list->movedAtEnd, std::vector<bool>{true});  // the subclass saw it before it was cleared
    EXPECT_FALSE(list->isTouchMoved());

    // Gliding: 60, 57, 54.15, ... points a frame; about 1190 in all, so it overshoots the top and then
    // bounces back into the bounds.
    list->offsets.clear();
    advance(16667);
    ASSERT_EQ(list->offsets.size(), 1u);
    EXPECT_FLOAT_EQ(list->offsets[0].y, -568);
    advance(16667);
    EXPECT_FLOAT_EQ(list->offsets[1].y, -511);
    advance(200 * 16667);
    EXPECT_GT(list->offsets[list->offsets.size() - 2].y, 0);  // beyond the top just before the end
    EXPECT_EQ(list->contentOffset(), Vec2(0, 0));
    for (std::size_t i = 1; i < list->offsets.size(); ++i)
        EXPECT_NE(list->offsets[i], list->offsets[i - 1]) << i;  // told of every change, no empty calls
}

TEST_F(ScrollViewTest, WithoutBounceTheDragStopsAtTheBoundsAndACancelDoesNotGlide) {
    list->setBounceable(false);
    list->setContentOffset(Vec2(0, -20));
    td().injectBegin(1, Vec2(150, 150));
    td().injectMove(1, Vec2(150, 200));
    EXPECT_EQ(list->contentOffset(), Vec2(0, 0));
    td().injectCancel(1);
    list->offsets.clear();
    advance(10 * 16667);
    EXPECT_TRUE(list->offsets.empty());
    EXPECT_TRUE(list->movedAtEnd.empty());  // a cancel is no end
}

TEST_F(ScrollViewTest, DrawsClippedToTheViewRectangle) {
    struct Row : eng::Node {
        void draw(eng::Renderer& r) override { r.drawSolidRect(this, Rect(0, 0, 200, 50), {}, 255); }
    };
    auto* row = eng::autoreleased(new Row);
    row->setPosition(0, 950);
    list->container()->addChild(row);
    advance(16667);
    const auto& cmds = director().recorder()->lastFrame();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].worldRect, Rect(100, 350, 200, 50));
    EXPECT_EQ(cmds[0].clip, Rect(100, 100, 200, 300));
}

}  // namespace
