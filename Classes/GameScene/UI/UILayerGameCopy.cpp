// The entries left in a game copy. The server packs them as decimal digits of the counters: the
// copy's type chooses the counter, the copy's position (its id's last two digits) the digit.

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "GameScene/UI/UILayer.h"

namespace {

// A power of ten as the counters are read: saturated to the u32 range.
uint32_t powerOfTen(int k) {
    const double p = std::pow(10.0, k);
    return p >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(p);
}

// Digit k of n counted from 1 at the units; 0 for k 0 and past the tenth digit.
int digit(uint32_t n, int k) {
    if (k <= 0) return 0;
    const uint32_t below = powerOfTen(k - 1);
    if (below == UINT32_MAX) return 0;
    const uint32_t upTo = powerOfTen(k);
    return static_cast<int>((upTo == UINT32_MAX ? n : n % upTo) / below);
}

struct CounterRule {
    int type;
    int firstPosition;
    int lastPosition;
    int offset;     // byte offset of the counter in the record
    int digitBase;  // the digit is position - digitBase (-1: always the units digit)
};

constexpr CounterRule kRules[] = {
    {12, 0, 99, 28, -1}, {21, 0, 10, 24, 0},  {21, 11, 20, 40, 10}, {21, 21, 30, 52, 20}, {31, 0, 10, 20, 0},
    {31, 11, 20, 36, 10}, {31, 21, 30, 48, 20}, {41, 10, 99, 16, 0}, {61, 0, 10, 12, 0},
};

}  // namespace

int UILayer::GetNumGameCopy(int copyId, const game_copy_res_s* counts) {
    if (!counts) return 0;
    char id[16];
    std::snprintf(id, sizeof id, "%d", copyId);
    const int type = csv_int_fid(GlobalDataMgr::sharedGlobalDataMgr()->getGameCopyTable(), id, "instance_type", 0);
    const int position = copyId % 100;
    for (const CounterRule& rule : kRules) {
        if (rule.type != type || position < rule.firstPosition || position > rule.lastPosition) continue;
        const uint32_t counter = counts->values[rule.offset / 4];
        const int left = rule.digitBase < 0 ? digit(counter, 1) : digit(counter, position - rule.digitBase);
        return left > 10 ? 0 : left;
    }
    return 0;
}
