/*
 * Checks where clipping layers cut their children by reading the clip rectangle recorded with each
 * draw command. A test builds a tree under the window, steps a frame so that the recorder has
 * commands, then looks nodes up by pointer.
 */
#include "UIComponent/VisbileController.h"

#include <gtest/gtest.h>

#include "UIComponent/ScrollView.h"
#include "WidgetKitTest.h"
#include "engine/render/RecordingRenderer.h"

namespace {

using eng::Rect;

// Windows derive from the clipping layer and set up the colour layer themselves.
struct Clipper : VisbileController {
    static Clipper* create(float w, float h) {
        auto* c = new Clipper;
        c->initWithColor({10, 20, 30, 255}, w, h);
        return eng::autoreleased(c);
    }
};

class ClippingTest : public widget_test::WidgetKitTest {
protected:
    static eng::ColorLayer* block(float w, float h) { return eng::ColorLayer::create({1, 1, 1, 255}, w, h); }
    // Null means that the last frame did not draw the node, which is how hiding is checked.
    const eng::DrawCommand* drawn(const eng::Node* n) {
        for (const eng::DrawCommand& c : director().recorder()->lastFrame())
            if (c.node == n) return &c;
        return nullptr;
    }
};

TEST_F(ClippingTest, ChildrenAreCutAtTheLayersOwnRectangleWithoutTheParentsScale) {
    eng::Node* panel = eng::Node::create();
    panel->setScale(0.5f);
    panel->setPosition(100, 100);
    window->addChild(panel);
    Clipper* clip = Clipper::create(100, 50);
    clip->setPosition(40, 20);
    panel->addChild(clip);
    eng::ColorLayer* wide = block(300, 10);  // sticks out on the right
    clip->addChild(wide);
    advance(16667);
    const eng::DrawCommand* c = drawn(wide);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->clip.has_value());
    // The origin follows the panel's scale, 100 + 40 × 0.5 = 120 and 100 + 20 × 0.5 = 110, but the
    // size stays 100 × 50.
    EXPECT_EQ(*c->clip, Rect(120, 110, 100, 50));
    EXPECT_TRUE(drawn(clip)->clip.has_value());
}

TEST_F(ClippingTest, ChildrenAreDrawnInTheOrderAdded) {
    Clipper* clip = Clipper::create(100, 50);
    window->addChild(clip);
    eng::ColorLayer* front = block(10, 10);
    eng::ColorLayer* back = block(10, 10);
    eng::ColorLayer* under = block(10, 10);
    clip->addChild(under, -2);
    clip->addChild(front, 5);
    clip->addChild(back, -1);
    advance(16667);
    std::vector<const eng::Node*> order;
    for (const eng::DrawCommand& c : director().recorder()->lastFrame()) order.push_back(c.node);
    // back at -1 still follows front at 5, so z does not sort these children; under, added first
    // with a negative z, comes before the layer itself.
    EXPECT_EQ(order, (std::vector<const eng::Node*>{under, clip, front, back}));
    clip->setVisible(false);
    advance(16667);
    EXPECT_EQ(drawn(front), nullptr);
}

TEST_F(ClippingTest, ANestedClipLeavesTheOuterOneInForce) {
    ScrollView* outer = ScrollView::create({100, 100}, -10);
    outer->setContentSize({200, 200});
    window->addChild(outer);
    Clipper* inner = Clipper::create(50, 50);
    inner->setPosition(150, 150);
    outer->addChild(inner);
    eng::ColorLayer* inside = block(10, 10);
    inner->addChild(inside);
    // One sticking out of the outer rectangle is cut by both.
    Clipper* over = Clipper::create(50, 50);
    over->setPosition(180, 170);
    outer->addChild(over);
    eng::ColorLayer* overInside = block(10, 10);
    over->addChild(overInside);
    eng::ColorLayer* after = block(10, 10);
    outer->addChild(after);
    advance(16667);
    EXPECT_EQ(*drawn(inside)->clip, Rect(150, 150, 50, 50));
    // The outer rectangle ends at 200, which leaves 200 − 180 = 20 in width and 200 − 170 = 30 in
    // height.
    EXPECT_EQ(*drawn(overInside)->clip, Rect(180, 170, 20, 30));
    // Drawn after both nested clips, so the outer rectangle must have been restored; its size
    // comes from setContentSize, not from creation.
    EXPECT_EQ(*drawn(after)->clip, Rect(0, 0, 200, 200));
    EXPECT_FALSE(director().recorder()->clip().has_value());
}

}  // namespace
