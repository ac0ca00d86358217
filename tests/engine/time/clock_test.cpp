#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

using eng::Clock;

class ClockTest : public testing_support::EngineTest {};

TEST_F(ClockTest, FramesAdvanceEveryReading) {
    Clock::setBaseMicros(1000LL * 1000000 + 999999);
    advance(2, 1);
    EXPECT_EQ(Clock::elapsedMicros(), 2);
    EXPECT_EQ(Clock::nowMicros(), 1001000001LL);
    EXPECT_EQ(Clock::nowMillis(), 1001000);
    eng::TimeOfDay t = Clock::timeOfDay();
    EXPECT_EQ(t.seconds, 1001);
    EXPECT_EQ(t.microseconds, 1);
    // Time may pass while no frame runs.
    director().stopAnimation();
    advance(1000000);
    EXPECT_EQ(Clock::elapsedMicros(), 1000002);
}

TEST_F(ClockTest, ThirtyTwoBitMillisecondsWrapWithoutOverflow) {
    Clock::setBaseMicros((0xFFFFFFFFLL - 100) * 1000);  // 100 ms before the 32-bit wrap
    uint32_t before = Clock::nowMillis32();
    advance(150000);
    uint32_t after = Clock::nowMillis32();
    EXPECT_LT(after, before);
    EXPECT_EQ(after - before, 150u);
}

}  // namespace
