/*
 * Supplies the millisecond clock and the arithmetic of the heartbeat, where t1 and t4 are client
 * milliseconds and t2 and t3 are server microseconds.
 */
#include "Net/CTimeSync.h"

#include <ctime>
#include <memory>

#include "engine/base/Log.h"
#include "engine/time/Clock.h"

namespace {
std::unique_ptr<CTimeSync> g_instance;

uint64_t absDiff(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }
}  // namespace

CTimeSync* CTimeSync::getCTimeSync() {
    if (!g_instance) g_instance.reset(new CTimeSync);
    return g_instance.get();
}

void CTimeSync::purgeCTimeSync() { g_instance.reset(); }

bool CTimeSync::exists() { return g_instance != nullptr; }

CTimeSync::~CTimeSync() = default;

uint64_t CTimeSync::getSystemTime() {
    eng::TimeOfDay tv = eng::Clock::timeOfDay();
    return static_cast<uint64_t>(tv.seconds * 1000000 + tv.microseconds) / 1000;
}

// With t1 = 1000, t4 = 1100, t2 = 5000000 and t3 = 5020000 the result is 100 - 20 = 80, and
// calOffsetTime() halves it to 40.
uint64_t CTimeSync::calDelayTime(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4) {
    return (t4 - t1) - (t3 - t2) / 1000;
}

uint64_t CTimeSync::calOffsetTime(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4) {
    return calDelayTime(t1, t2, t3, t4) >> 1;
}

uint64_t CTimeSync::delta_t(uint64_t t1, uint64_t t2, uint64_t t3, uint64_t t4, int& flag) {
    uint64_t a = t2 / 1000;
    uint64_t b = t3 / 1000;
    // flag is only ever raised here, so the caller has to clear it before the call.
    if (b < t4 || a < t1) flag = 1;
    return (absDiff(t1, a) + absDiff(t4, b)) >> 1;
}

const char* CTimeSync::getDate(long seconds) {
    time_t t = seconds;
    tm local{};
    localtime_r(&t, &local);
    eng::log("today is %d-%d-%d \n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // ctime() can return null for a year it cannot express; the log line replaces that, but the
    // caller receives the null.
    const char* text = ctime(&t);
    eng::log("Local Date is: %s\n", text ? text : "");
    return text;
}
