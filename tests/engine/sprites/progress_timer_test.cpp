/*
 * Checks how a progress timer turns a percentage into the part of its picture that is drawn, as a
 * bar or as a radial sweep. The percentage is set directly or moved by ProgressFromTo and
 * ProgressTo while test time advances, and the result is read from the timer and from the recorded
 * draw command. Fetching the drawn frame itself lets one more frame pass, so a running action is
 * slightly further on in the command than in the value read before it.
 */
#include "engine/sprites/ProgressTimer.h"

#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/RunningScene.h"
#include "engine/sprites/TextureCache.h"

namespace {

using eng::ProgressTimer;
using eng::Rect;

class ProgressTimerTest : public engine_test::RunningSceneTest {
protected:
    // A timer over a 200 × 20 picture, its lower left corner at (100, 50).
    ProgressTimer* timer(ProgressTimer::Type type) {
        eng::TextureCache::shared().registerPictureSize("ui/bar.png", 200, 20);
        ProgressTimer* t = ProgressTimer::create(eng::Sprite::create("ui/bar.png"));
        t->setType(type);
        t->setAnchorPoint({0, 0});
        t->setPosition(100, 50);
        scene()->addChild(t);
        return t;
    }
    // The size check does not stop the test, so at() is used: an empty list throws instead of
    // being read out of bounds. The result refers into the given list and is valid only as long as
    // that list is.
    static const eng::DrawCommand& only(const std::vector<eng::DrawCommand>& f) {
        EXPECT_EQ(f.size(), 1u);
        return f.at(0);
    }
};

TEST_F(ProgressTimerTest, BarFillsFromItsMidpointAlongItsChangeRate) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar);
    // The midpoint is the edge the bar grows from, here the left one, and the change rate names
    // the axis that shrinks, here the width alone.
    t->setMidpoint({0, 1});
    t->setBarChangeRate({1, 0});
    t->runAction(eng::ProgressFromTo::create(1, 0, 100));
    advance(500000);
    EXPECT_FLOAT_EQ(t->percentage(), 50);
    const eng::DrawCommand& c = only(drawn());
    EXPECT_EQ(c.kind, eng::DrawCommand::Kind::Progress);
    EXPECT_NEAR(c.percentage, 50, 2);  // one more frame drawn
    // Takes off the frame that drawn() has used, so the action's full second ends here.
    advance(500000 - 16667);
    EXPECT_FLOAT_EQ(t->percentage(), 100);
    EXPECT_EQ(only(drawn()).worldRect, Rect(100, 50, 200, 20));

    t->stopAllActions();
    t->setPercentage(25);
    // A quarter of 200 is 50. Grown from the right, the same 50 begin at 200 - 50 = 150.
    EXPECT_EQ(t->visibleBarRect(), Rect(0, 0, 50, 20));
    EXPECT_EQ(only(drawn()).textureRect, Rect(0, 0, 50, 20));
    t->setMidpoint({1, 0});  // grows from the right
    EXPECT_EQ(t->visibleBarRect(), Rect(150, 0, 50, 20));
    t->setBarChangeRate({0, 1});  // grows upwards from the bottom
    EXPECT_EQ(t->visibleBarRect(), Rect(0, 0, 200, 5));
    const eng::DrawCommand& up = only(drawn());
    EXPECT_EQ(up.worldRect, Rect(100, 50, 200, 5));
    // Texture rows count from the top while the bar's own rectangle counts from the bottom, so the
    // lowest 5 of 20 rows begin at 15.
    EXPECT_EQ(up.textureRect, Rect(0, 15, 200, 5));  // the picture's bottom rows
}

TEST_F(ProgressTimerTest, ReversedRadialSweepRunsDown) {
    ProgressTimer* t = timer(ProgressTimer::Type::Radial);
    t->setReverseDirection(true);
    t->runAction(eng::ProgressFromTo::create(1, 100, 0));
    advance(250000);
    EXPECT_FLOAT_EQ(t->percentage(), 75);
    // 75 % of a full turn is 270 degrees, negative because the direction is reversed. One frame
    // later about 73.3 % is left, or -264, hence the looser bound below.
    EXPECT_FLOAT_EQ(t->sweepDegrees(), -270);
    const eng::DrawCommand& c = only(drawn());
    EXPECT_EQ(c.worldRect, Rect(100, 50, 200, 20));
    EXPECT_LT(c.sweepDegrees, -260);
    advance(1000000);
    EXPECT_FLOAT_EQ(t->percentage(), 0);
}

TEST_F(ProgressTimerTest, ProgressToStartsFromThePercentageSetAtOnce) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar);
    t->setPercentage(30);
    // ProgressTo takes its start value when it begins, not when it is created. Halfway through the
    // first it is 30 + 25 = 55; the second then starts from 80 and is at 60 after half its second.
    t->runAction(eng::Sequence::create({eng::ProgressTo::create(1, 80), eng::ProgressTo::create(1, 40)}));
    advance(500000);
    EXPECT_FLOAT_EQ(t->percentage(), 55);
    advance(1000000);
    EXPECT_FLOAT_EQ(t->percentage(), 60);
    advance(500000);
    EXPECT_FLOAT_EQ(t->percentage(), 40);
}

TEST_F(ProgressTimerTest, PercentageAndMidpointAreClampedAndASpriteIsNeeded) {
    ProgressTimer* t = timer(ProgressTimer::Type::Bar);
    t->setPercentage(150);
    EXPECT_FLOAT_EQ(t->percentage(), 100);
    t->setPercentage(-5);
    EXPECT_FLOAT_EQ(t->percentage(), 0);
    // Each coordinate is limited to 0 to 1 by itself, so {2, -1} becomes {1, 0}.
    t->setMidpoint({2, -1});
    EXPECT_EQ(t->midpoint(), eng::Vec2(1, 0));
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

}  // namespace
