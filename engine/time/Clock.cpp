#include "engine/time/Clock.h"

#include "engine/base/Log.h"

namespace eng {
namespace {
// A fixed default base keeps tests deterministic: 2020-01-01T00:00:00Z.
constexpr int64_t kDefaultBase = 1577836800LL * 1000000LL;
int64_t g_base = kDefaultBase;
int64_t g_elapsed = 0;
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
    g_elapsed += micros;
}

void Clock::setBaseMicros(int64_t base) { g_base = base; }

void Clock::reset() {
    g_base = kDefaultBase;
    g_elapsed = 0;
}

}  // namespace eng
