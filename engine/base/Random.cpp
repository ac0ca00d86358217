/*
 * Draws numbers from a replaceable source or a built-in Mersenne Twister, both held in one shared
 * state that an engine reset restores.
 */
#include "engine/base/Random.h"

#include <algorithm>
#include <random>

#include "engine/base/Reset.h"

namespace eng {
namespace {

struct State {
    std::mt19937 engine{1};
    Random::Source source;
};

State& state() {
    static State s;
    // The static initialiser registers the hook once, on first use.
    static const bool hooked = (registerResetHook([] { s = State{}; }), true);
    (void)hooked;
    return s;
}

}  // namespace

int Random::next() {
    State& s = state();
    if (s.source) return std::clamp(s.source(), 0, kMax);
    // Masking keeps the value within 0 to kMax.
    return static_cast<int>(s.engine() & static_cast<uint32_t>(kMax));
}

void Random::seed(uint32_t seed) { state().engine.seed(seed); }

void Random::setSource(Source source) { state().source = std::move(source); }

}  // namespace eng
