#pragma once
// The game's random numbers: rand-style values from a seedable source that tests can seed or replace,
// so that what chance decides replays the same way.

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace eng {

class Random {
public:
    static constexpr int kMax = RAND_MAX;

    // The next value, 0 to kMax.
    static int next();
    // Restarts the built-in source; the same seed gives the same values.
    static void seed(uint32_t seed);
    // Values come from `source` (kept within 0 to kMax) until it is replaced; nothing restores the
    // built-in source. Reset brings back the built-in one with seed 1.
    using Source = std::function<int()>;
    static void setSource(Source source);
};

}  // namespace eng
