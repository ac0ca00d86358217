#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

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

TEST_F(ClockTest, LocalTimeFollowsTheSetOffset) {
    // 2014-03-05 09:07:03 in a zone eight hours east of UTC, a Wednesday.
    Clock::setUtcOffsetSeconds(8 * 3600);
    eng::LocalTime t = Clock::toLocal(1393981623);
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday, t.yearDay}),
              (std::vector<int>{2014, 3, 5, 9, 7, 3, 3, 63}));
    EXPECT_EQ(Clock::fromLocal(t), 1393981623);
    // Out-of-range fields carry over: month 13 is January of the next year, day 0 the month's eve.
    EXPECT_EQ(Clock::fromLocal({2014, 13, 1, 0, 0, 0, 0, 0}), Clock::fromLocal({2015, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Clock::fromLocal({2016, 3, 0, 0, 0, 0, 0, 0}), Clock::fromLocal({2016, 2, 29, 0, 0, 0, 0, 0}));
    // The clock's own reading converts too, and a reset goes back to UTC.
    Clock::setBaseMicros(1393981623LL * 1000000);
    EXPECT_EQ(Clock::localNow().hour, 9);
    eng::resetEngine();
    EXPECT_EQ(Clock::utcOffsetSeconds(), 0);
}

TEST_F(ClockTest, LocalTimeAgreesWithTheCalendarAcrossCenturiesAndOffsets) {
    // Around the epoch, leap days of 2000 and 2016, the non-leap 2100, and far from the epoch both ways.
    const int64_t times[] = {-1, 0, 951782400, 951868799, 1456704000, 4107542399, 4107542400, -2208988800,
                             253402300799, 1393981623};
    for (int32_t offset : {0, 8 * 3600, -5 * 3600 - 1800, 14 * 3600}) {
        Clock::setUtcOffsetSeconds(offset);
        for (int64_t s : times) {
            time_t shifted = static_cast<time_t>(s + offset);
            struct tm want;
            ASSERT_NE(gmtime_r(&shifted, &want), nullptr);
            eng::LocalTime t = Clock::toLocal(s);
            EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday, t.yearDay}),
                      (std::vector<int>{want.tm_year + 1900, want.tm_mon + 1, want.tm_mday, want.tm_hour,
                                        want.tm_min, want.tm_sec, want.tm_wday, want.tm_yday}))
                << s << " at offset " << offset;
            EXPECT_EQ(Clock::fromLocal(t), s);
        }
    }
}

}  // namespace
