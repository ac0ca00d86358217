/*
 * Supplies the walk masks, one byte per band and slot of a map. mask_index() turns a map id into a
 * mask; the first request renders every plan of the table into a store that is kept from then on,
 * while the pillar floor is built in code at each request for it. An id outside the ranges has no
 * mask, and AstarArr then leaves its whole grid walkable.
 */
#include "GameScene/Map/AstarMasks.h"

#include <array>
#include <initializer_list>

namespace {

constexpr uint8_t kWalk = 0;
constexpr uint8_t kBlock = 1;
constexpr uint8_t kShade = 2;  // walkable, the unit is drawn translucent

// A rectangle of map pixels (y up from the bottom edge, both ends included) whose cells take a value.
struct MaskArea {
    uint8_t value;
    int32_t x0, y0, x1, y1;
};

struct MaskPlan {
    int32_t width;
    int32_t height;
    // The list does not own its elements. They last because the plans are initialised in place in
    // a static table; a plan stored from a temporary list would dangle.
    std::initializer_list<MaskArea> areas;
};

// Centre of the diamond of a band and slot, in map pixels.
void cell_centre(int32_t height, int32_t band, int32_t slot, int32_t& x, int32_t& y) {
    // These sums have to agree with screen_from_45() of the grid, or the areas would land on other
    // cells: band 30, slot 2 of a 660 high map is centred at (150, 195).
    x = 60 * slot + (band % 2 == 0 ? 30 : 60);
    y = height - 15 * (band + 1);
}

// Every mask keeps a blocked rim of one band and one slot round the map; the areas come on top.
walk_mask_s render(const MaskPlan& plan) {
    const int32_t bands = plan.height / 15;
    const int32_t slots = plan.width / 60;
    const int32_t stride = slots + 1;
    walk_mask_s mask{plan.width, plan.height, std::vector<uint8_t>(static_cast<size_t>(bands * stride), kWalk)};
    for (int32_t g = 0; g < bands; ++g) {
        for (int32_t j = 0; j < stride; ++j) {
            // Two slots are blocked on the right because array_init() reads only up to slots - 1;
            // the spare slot after it alone would leave that side open.
            uint8_t value = (g == 0 || g == bands - 1 || j == 0 || j >= slots - 1) ? kBlock : kWalk;
            int32_t x = 0, y = 0;
            cell_centre(plan.height, g, j, x, y);
            // The centre alone decides, and later areas win over earlier ones and over the rim, so
            // a shaded area reaching the rim makes it walkable there. In the first plan the area
            // 150..270 by 120..200 covers bands 30 to 35: slots 2 to 4 in even bands, 2 and 3 in
            // odd ones.
            for (const MaskArea& a : plan.areas)
                if (x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1) value = a.value;
            mask.bytes[static_cast<size_t>(g * stride + j)] = value;
        }
    }
    return mask;
}

// Houses, rocks and walls block; trees and roofs shade. Every map entry point, NPC, monster and
// game-copy path point of the map data stays on walkable ground.
enum MaskId {
    // The values index plans() and the stored masks, so the table has to keep this order. kPillars
    // has no plan and must stay last before kMaskCount, which makes kMaskCount - 1 the number of
    // plans.
    kArena, kPractice, kBeastGround, kVillage, kVillageOut, kStoneTown, kMountainFoot, kMaskMap520005,
    kBlackWind, kMaskMap520007, kMaskMap520008, kMaskMap520009, kPair1, kPair2, kPair3, kPair4, kPair5,
    kPair6, kCave, kHall, kBossHall1, kBossHall2, kBossHall3, kPillars, kMaskCount
};

const std::array<MaskPlan, kMaskCount - 1>& plans() {
    // One plan too few would still compile and leave a 0 x 0 entry at the end.
    static const std::array<MaskPlan, kMaskCount - 1> table{{
        {1080, 660, {{kBlock, 150, 120, 270, 200}, {kBlock, 810, 120, 930, 200},
                     {kBlock, 150, 460, 270, 540}, {kBlock, 810, 460, 930, 540}}},
        {1980, 960, {{kBlock, 200, 200, 500, 350}, {kBlock, 1400, 600, 1700, 800}}},
        {2280, 870, {{kBlock, 300, 150, 600, 300}, {kBlock, 1700, 550, 2000, 700}, {kShade, 1600, 100, 2100, 300}}},
        {3780, 1140, {{kBlock, 100, 100, 600, 400}, {kBlock, 3500, 100, 3700, 500}, {kBlock, 2000, 950, 2600, 1100},
                      {kShade, 300, 600, 650, 900}, {kShade, 1500, 950, 1900, 1100}}},
        {2520, 1140, {{kBlock, 200, 200, 700, 500}, {kBlock, 1800, 700, 2300, 1000}, {kShade, 1400, 200, 1800, 450}}},
        {2700, 1140, {{kBlock, 1500, 300, 2000, 600}, {kBlock, 200, 800, 600, 1000}}},
        {3780, 1560, {{kBlock, 2500, 200, 3300, 700}, {kBlock, 200, 1100, 900, 1400}, {kShade, 2200, 1000, 2800, 1300}}},
        {2520, 1140, {{kBlock, 600, 300, 1000, 600}}},
        {3420, 1290, {{kBlock, 1100, 100, 1600, 400}, {kBlock, 2400, 900, 3000, 1150}, {kBlock, 2600, 200, 3200, 500}}},
        {2520, 1140, {{kBlock, 1500, 500, 2000, 800}}},
        {3240, 1320, {{kBlock, 500, 500, 900, 900}, {kShade, 2000, 300, 2600, 700}}},
        {2520, 1140, {{kBlock, 1200, 200, 1600, 500}, {kShade, 300, 700, 800, 1000}}},
        {2880, 750, {{kBlock, 900, 200, 1300, 450}}},
        {2880, 750, {{kBlock, 1800, 300, 2200, 600}}},
        {2520, 1140, {{kBlock, 700, 600, 1100, 900}}},
        {2040, 630, {{kBlock, 800, 150, 1200, 350}}},
        {3060, 1140, {{kBlock, 1400, 400, 1800, 700}}},
        {4560, 1050, {{kBlock, 2000, 300, 2600, 700}, {kShade, 600, 600, 1200, 900}}},
        {1080, 660, {{kBlock, 600, 500, 900, 600}, {kBlock, 100, 450, 300, 600}}},
        {1080, 720, {{kBlock, 400, 300, 680, 420}, {kShade, 100, 500, 400, 650}}},
        {1080, 660, {{kBlock, 150, 450, 350, 580}, {kShade, 750, 100, 950, 250}}},
        {1080, 660, {{kBlock, 750, 450, 950, 580}, {kShade, 150, 100, 350, 250}}},
        {1080, 660, {{kBlock, 150, 100, 350, 250}, {kShade, 700, 420, 950, 580}}},
    }};
    return table;
}

// Four pillars of three bands by three slots on an open 1080 x 660 floor, rim included.
walk_mask_s build_pillars() {
    // 44 is 660 / 15 bands and 19 is 1080 / 60 slots plus the spare one, the layout of render().
    // The loops block bands 10 to 12 and 30 to 32 at slots 3 to 5 and 12 to 14.
    walk_mask_s mask{1080, 660, std::vector<uint8_t>(44 * 19, kWalk)};
    for (int32_t band0 : {10, 30})
        for (int32_t slot0 : {3, 12})
            for (int32_t g = band0; g < band0 + 3; ++g)
                for (int32_t j = slot0; j < slot0 + 3; ++j) mask.bytes[static_cast<size_t>(g * 19 + j)] = kBlock;
    return mask;
}

int mask_index(int32_t mapId) {
    struct Range {
        int32_t first, last;
        int mask;
    };
    static constexpr Range ranges[] = {
        {500000, 500000, kArena},       {500001, 500001, kPractice},     {500002, 500002, kBeastGround},
        {520001, 520001, kVillage},     {520002, 520002, kVillageOut},   {520003, 520003, kStoneTown},
        {520004, 520004, kMountainFoot}, {520005, 520005, kMaskMap520005}, {520006, 520006, kBlackWind},
        {520007, 520007, kMaskMap520007}, {520008, 520008, kMaskMap520008}, {520009, 520009, kMaskMap520009},
        {521201, 521201, kPair1},       {526101, 526101, kPair1},        {521202, 521202, kPair2},
        {526102, 526102, kPair2},       {521203, 521203, kPair3},        {526103, 526103, kPair3},
        {521204, 521204, kPair4},       {526104, 526104, kPair4},        {521205, 521205, kPair5},
        {526105, 526105, kPair5},       {521206, 521206, kPair6},        {526106, 526106, kPair6},
        {522101, 522130, kCave},        {523101, 523130, kPillars},      {524101, 524130, kHall},
        {535101, 535101, kBossHall1},   {535102, 535102, kBossHall2},    {535103, 535103, kBossHall3},
    };
    // Both ends of a range count: 522117 gives kCave. Ids may share a mask, as 521201 and 526101
    // do.
    for (const Range& r : ranges)
        if (mapId >= r.first && mapId <= r.last) return r.mask;
    return -1;
}

}  // namespace

const walk_mask_s* astar_mask_for(int32_t mapId) {
    static const std::vector<walk_mask_s> stored = [] {
        std::vector<walk_mask_s> masks;
        for (const MaskPlan& plan : plans()) masks.push_back(render(plan));
        return masks;
    }();
    static walk_mask_s pillars;
    const int index = mask_index(mapId);
    if (index < 0) return nullptr;
    // kPillars is one past the end of stored, so it must be caught before the indexing below. Each
    // such request replaces the bytes behind the same pointer; array_init() copies them at once
    // and keeps no reference.
    if (index == kPillars) {
        pillars = build_pillars();
        return &pillars;
    }
    return &stored[static_cast<size_t>(index)];
}
