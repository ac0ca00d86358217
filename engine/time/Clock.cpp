/*
 * Keeps virtual time as a base plus an elapsed count, both in microseconds, and converts epoch
 * seconds to and from local calendar dates. Time moves only when advance() is called; no machine
 * clock is read here. The state is plain globals without locking, and the setters and advance()
 * register a reset hook before they change it.
 */
#include "engine/time/Clock.h"

#include "engine/base/Log.h"
#include "engine/base/Reset.h"

namespace eng {
namespace {
// A fixed default base keeps tests deterministic: 2020-01-01T00:00:00Z.
constexpr int64_t kDefaultBase = 1577836800LL * 1000000LL;
int64_t g_base = kDefaultBase;
int64_t g_elapsed = 0;
int32_t g_utcOffset = 0;

// Whatever changes the clock makes sure an engine reset puts it back, with or without a director.
void hookReset() {
    // The static initialiser runs once, so repeated clock changes register a single hook.
    static const bool hooked = (registerResetHook([] { Clock::reset(); }), true);
    (void)hooked;
}

constexpr int64_t kDay = 86400;

// Rounds down where C++ division rounds towards zero: floorDiv(-1, 86400) is -1, so the second
// before the epoch falls on the previous day.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12), and back.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps the month offsets fixed.
    y -= m <= 2;
    int64_t era = floorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4, doy 306 and doe 135080; 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    int64_t era = floorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
    // year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

int64_t Clock::elapsedMicros() { return g_elapsed; }
int64_t Clock::nowMicros() { return g_base + g_elapsed; }
int64_t Clock::nowMillis() { return nowMicros() / 1000; }

TimeOfDay Clock::timeOfDay() {
    int64_t now = nowMicros();
    return {now / 1000000, now % 1000000};
}

void Clock::advance(int64_t micros) {
    if (micros < 0) {
        logAssert(false, "clock cannot run backwards");
        return;
    }
    hookReset();
    g_elapsed += micros;
}

void Clock::setBaseMicros(int64_t base) {
    hookReset();
    g_base = base;
}

void Clock::setUtcOffsetSeconds(int32_t offset) {
    hookReset();
    g_utcOffset = offset;
}

int32_t Clock::utcOffsetSeconds() { return g_utcOffset; }

LocalTime Clock::toLocal(int64_t epochSeconds) {
    int64_t local = epochSeconds + g_utcOffset;
    int64_t days = floorDiv(local, kDay);
    // Flooring the days keeps this within 0 to 86399, also before 1970.
    int64_t secs = local - days * kDay;
    LocalTime t{};
    int64_t year = 0;
    civilFromDays(days, year, t.month, t.day);
    t.year = static_cast<int>(year);
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    t.weekday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7);  // 1970-01-01 was a Thursday
    t.yearDay = static_cast<int>(days - daysFromCivil(year, 1, 1));
    return t;
}

int64_t Clock::fromLocal(const LocalTime& t) {
    // Months out of range carry into the year; the rest carries through plain arithmetic.
    int64_t month0 = t.month - 1;
    // Month 13 of 2020 becomes January 2021, and month 0 becomes December 2019.
    int64_t year = t.year + floorDiv(month0, 12);
    int64_t month = month0 - floorDiv(month0, 12) * 12 + 1;
    // Counting from the first of the month lets day 0 or day 32 run into the neighbouring month.
    int64_t days = daysFromCivil(year, month, 1) + t.day - 1;
    return days * kDay + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second - g_utcOffset;
}

void Clock::reset() {
    g_base = kDefaultBase;
    g_elapsed = 0;
    g_utcOffset = 0;
}

}  // namespace eng
