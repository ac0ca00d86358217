/*
 * Checks the waiting layer: it covers the window whatever size it is given, blocks touches less
 * urgent than its own priority and keeps a loading picture turning until it is removed. Lower
 * priority numbers are served first, so the tests place probes on either side of the layer's
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PopupTest.h"
#include "UIComponent/WaitLayer.h"

namespace {

using eng::Size;
using eng::Vec2;
using widget_test::Probe;

class WaitTest : public popup_test::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        registerPictures({{WaitLayer::kLoadingPicture, 64, 64}});
    }
    static constexpr int kUser = -100;  // the frame's own priority
};

TEST_F(WaitTest, CoversTheWholeWindowWhateverTheSize) {
    WaitLayer* w = WaitLayer::create(Size(100, 100), kUser - 20);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->contentSize(), Size(800, 480));
    // The size given is only remembered; the layer itself takes the window's 800 × 480.
    EXPECT_EQ(w->sizeGiven(), Size(100, 100));
    EXPECT_EQ(w->color(), (eng::Color3B{156, 25, 255}));
    EXPECT_EQ(w->opacity(), 48);
    ASSERT_EQ(w->childrenCount(), 1u);
    EXPECT_EQ(w->children()[0]->position(), Vec2(400, 50));
    EXPECT_EQ(w->children()[0]->anchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(WaitTest, BlocksTouchesAtTheUsersPriorityButNotMoreUrgentOnes) {
    Probe* atUser = Probe::create(kUser);
    // One step ahead of the layer: −121 against −120, while the user's probe at −100 comes after
    // it.
    Probe* urgent = Probe::create(kUser - 21);
    window->addChild(atUser);
    window->addChild(urgent);
    window->addChild(WaitLayer::create(Size(100, 100), kUser - 20));
    td().injectTap(1, {700, 400});  // outside the size given
    EXPECT_EQ(urgent->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(atUser->events.empty());
}

TEST_F(WaitTest, TheLoadingPictureTurnsUntilRemoved) {
    WaitLayer* w = WaitLayer::create(Size(100, 100), kUser - 20);
    window->addChild(w);
    // Keeps the picture alive once its layer is gone, so its rotation can still be read.
    eng::RefPtr<eng::Node> picture(w->children()[0]);
    advance(500000);
    // One turn takes a second, so half a second gives 180 degrees.
    EXPECT_NEAR(picture->rotation(), 180, 1e-3);
    advance(500000);
    EXPECT_NEAR(picture->rotation(), 360, 1e-3);
    advance(250000);
    // The remainder accepts an angle that keeps growing to 450 as well as one that wraps to 90.
    EXPECT_NEAR(std::fmod(picture->rotation(), 360.0f), 90, 1e-3);
    w->removeFromParent(true);
    float stopped = picture->rotation();
    advance(250000);
    EXPECT_EQ(picture->rotation(), stopped);
}

TEST_F(WaitTest, CreationFailsWithTheColourLayer) {
    eng::ColorLayer::failNextCreation();
    EXPECT_EQ(WaitLayer::create(Size(100, 100), 0), nullptr);
}

}  // namespace
