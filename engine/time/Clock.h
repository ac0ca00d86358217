#pragma once
// The one virtual clock, in integer microseconds, shared by the scheduler, actions and every engine
// clock reading. Tests advance it through the director's steps; the desktop host in real time.

#include <cstdint>

namespace eng {

struct TimeOfDay {
    int64_t seconds;
    int64_t microseconds;
};

// A calendar date and time of day in the local time zone.
struct LocalTime {
    int year;
    int month;    // 1-12
    int day;      // 1-31
    int hour;
    int minute;
    int second;
    int weekday;  // 0 = Sunday
    int yearDay;  // 0-365
};

class Clock {
public:
    // Virtual microseconds elapsed since the last reset.
    static int64_t elapsedMicros();
    // Readings: base + elapsed.
    static int64_t nowMicros();
    static int64_t nowMillis();
    // The millisecond reading cut to 32 bits; differences of two readings wrap correctly in uint32_t.
    static uint32_t nowMillis32() { return static_cast<uint32_t>(static_cast<uint64_t>(nowMillis())); }
    static TimeOfDay timeOfDay();
    // Moves virtual time forward (frames do this; time may also pass without frames).
    static void advance(int64_t micros);
    // The reading at elapsed 0, in microseconds since the epoch.
    static void setBaseMicros(int64_t base);
    // Local time is UTC + this offset (seconds east of UTC). Settable so that tests pin the zone;
    // the host sets the machine's.
    static void setUtcOffsetSeconds(int32_t offset);
    static int32_t utcOffsetSeconds();
    static LocalTime toLocal(int64_t epochSeconds);
    // Seconds since the epoch of a local date and time (weekday and yearDay are not read; fields out
    // of their range carry over, as with mktime).
    static int64_t fromLocal(const LocalTime& t);
    static LocalTime localNow() { return toLocal(timeOfDay().seconds); }
    // Back to elapsed 0, the default base and a zero offset.
    static void reset();
};

}  // namespace eng
