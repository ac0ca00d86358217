#pragma once
// The one virtual clock, in integer microseconds, shared by the scheduler, actions and every engine
// clock reading. Tests advance it through the director's steps; the desktop host in real time.

#include <cstdint>

namespace eng {

struct TimeOfDay {
    int64_t seconds;
    int64_t microseconds;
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
    // Back to elapsed 0 and the default base.
    static void reset();
};

}  // namespace eng
