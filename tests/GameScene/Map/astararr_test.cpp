/*
 * Tests the walk grid of a map: how pixels, staggered bands and slots, and cells of the square
 * grid convert into each other, and how a map's mask fills the cells. A grid has width / 60 + 2 *
 * height / 30 cells a side; the map lies slanted in it, so some cells belong to no map position.
 * One grid is current at a time, and it has to be destroyed before another map can be built, which
 * load() and TearDown take care of. Reads outside the grid give 1, blocked, and much of the edge
 * handling rests on that.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "GameScene/Map/AstarArr.h"
#include "GameScene/Map/AstarMasks.h"
#include "support/LogCapture.h"

namespace {

// Builds the current grid of a map the way the map layer does on each load.
class WalkGridTest : public ::testing::Test {
protected:
    void TearDown() override { AstarArr::destroy_current(); }

    static AstarArr& load(int32_t mapId, int32_t width, int32_t height) {
        // Otherwise map_object_init would return the previous grid again. References from an
        // earlier load are dead after this.
        AstarArr::destroy_current();
        return *AstarArr::map_object_init(mapId, width, height);
    }

    static std::vector<uint8_t> cells(const AstarArr& grid) {
        std::vector<uint8_t> all;
        // Goes row by row, so two grids of one size can be compared with ==.
        for (int32_t r = 0; r < grid.rowCount(); ++r)
            for (int32_t c = 0; c < grid.columnCount(); ++c) all.push_back(grid.getMapValue(r, c));
        return all;
    }

    testing_support::LogCapture log_;  // screen_from_45 logs every conversion
};

TEST_F(WalkGridTest, EveryStaggeredPositionLandsInsideTheGridAndConvertsBack) {
    const map_info_s info{1080, 660, 60, 30};
    const int32_t n = AstarArr::max_map_row(info);
    // 1080 / 60 = 18 slots and 2 * 660 / 30 = 44 bands.
    EXPECT_EQ(n, 18 + 44);
    for (int32_t g = 0; g < 44; ++g) {
        for (int32_t j = 0; j < 18; ++j) {
            const coordinte_s cell = AstarArr::red_to_black(info, {g, j});
            // Row 0 holds no map position, so x starts at 1 here while y may be 0.
            ASSERT_GE(cell.x, 1);
            ASSERT_LT(cell.x, n);
            ASSERT_GE(cell.y, 0);
            ASSERT_LT(cell.y, n);
            const coordinte_s back = AstarArr::black_to_red(info, cell);
            EXPECT_EQ(back.x, g);
            EXPECT_EQ(back.y, j);
        }
    }
}

TEST_F(WalkGridTest, ScreenPointsFallOnTheirDiamondAndComeBackOnItsCentre) {
    const map_info_s info{1080, 660, 60, 30};
    // y counts up from the bottom edge. The centre of band g lies 15 * (g + 1) below the top, at x
    // = 60 * j + 30 in even bands and 60 * j + 60 in odd ones: band 2, slot 1 gives (90, 660 - 45)
    // and band 1, slot 0 gives (60, 630).
    struct Case {
        coordinte_s point;
        coordinte_s band;  // expected band and slot
        coordinte_s centre;
    } cases[] = {
        {{100, 660 - 50}, {2, 1}, {90, 660 - 45}},  // the worked example
        {{100, 660 - 7}, {0, 1}, {90, 645}},        // within 7.5 pixels of the top edge
        {{100, 700}, {0, 1}, {90, 645}},            // above the top edge
        {{20, 630}, {1, 0}, {60, 630}},             // odd band, x below 30
        {{95, 630}, {1, 1}, {120, 630}},            // odd band, shifted 30 to the right
        {{1079, 1}, {43, 17}, {1080, 0}},           // bottom-right corner
    };
    for (const Case& c : cases) {
        const coordinte_s cell = AstarArr::screen_to_45(info, c.point);
        const coordinte_s red = AstarArr::black_to_red(info, cell);
        EXPECT_EQ(red.x, c.band.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(red.y, c.band.y) << c.point.x << "," << c.point.y;
        const coordinte_s centre = AstarArr::screen_from_45(info, cell);
        EXPECT_EQ(centre.x, c.centre.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(centre.y, c.centre.y) << c.point.x << "," << c.point.y;
    }
    const coordinte_s example = AstarArr::screen_to_45(info, {100, 610});
    EXPECT_EQ(example.x, 18);
    EXPECT_EQ(example.y, 2);
    // Called for its log line; the returned point is not needed.
    AstarArr::screen_from_45(info, example);
    EXPECT_TRUE(log_.contains("maparr == (18, 2) "));
}

TEST_F(WalkGridTest, PointsFarOffTheMapGiveCellsThatReadBlocked) {
    const AstarArr& grid = load(500000, 1080, 660);
    const map_info_s info = grid.mapInfo();
    // Coordinates near the limits of 32 bits must not wrap round to a cell on the grid.
    for (coordinte_s p : {coordinte_s{-100000, 300}, coordinte_s{2000000000, 300}, coordinte_s{500, -2000000000},
                          coordinte_s{-2000000000, -2000000000}}) {
        const coordinte_s cell = AstarArr::screen_to_45(info, p);
        EXPECT_EQ(grid.getMapValue(cell.x, cell.y), 1) << p.x << "," << p.y;
    }
}

TEST_F(WalkGridTest, CellsOutsideTheGridReadBlocked) {
    const AstarArr& grid = load(7, 600, 300);  // no mask: N = 10 + 20
    ASSERT_EQ(grid.rowCount(), 30);
    for (coordinte_s cell : {coordinte_s{-1, 0}, coordinte_s{0, -1}, coordinte_s{30, 0}, coordinte_s{0, 30},
                             coordinte_s{INT32_MIN, INT32_MAX}})
        EXPECT_EQ(grid.getMapValue(cell.x, cell.y), 1) << cell.x << "," << cell.y;
    EXPECT_EQ(grid.getMapValue(0, 0), 0);
    EXPECT_EQ(grid.getMapValue(29, 29), 0);
}

TEST_F(WalkGridTest, MapsWithoutAMaskOrTooSmallForOneAreWalkableEverywhere) {
    // The first two ids have no mask. 500000 has one, but 14 pixels are less than a band of 15 and
    // 59 less than a slot of 60, so none of it is laid.
    struct Case {
        int32_t mapId, width, height;
    } cases[] = {{520010, 1080, 660}, {1, 3780, 1560}, {500000, 1080, 14}, {500000, 59, 660}};
    for (const Case& c : cases) {
        const AstarArr& grid = load(c.mapId, c.width, c.height);
        // The height is doubled before the division: 1080 x 14 gives 18 + 28 / 30 = 18 rows.
        EXPECT_EQ(grid.rowCount(), c.width / 60 + 2 * c.height / 30);
        const std::vector<uint8_t> all = cells(grid);
        EXPECT_EQ(std::set<uint8_t>(all.begin(), all.end()), std::set<uint8_t>{0}) << c.mapId;
    }
}

TEST_F(WalkGridTest, TheMaskOfAMapIsLaidOnItsCellsAndTheCornersStayWalkable) {
    const walk_mask_s* mask = astar_mask_for(520001);
    ASSERT_NE(mask, nullptr);
    const AstarArr& grid = load(520001, mask->width, mask->height);
    const map_info_s info = grid.mapInfo();
    const int32_t slots = mask->width / 60;
    std::set<std::pair<int32_t, int32_t>> onMap;
    for (int32_t g = 0; g < mask->height / 15; ++g) {
        for (int32_t j = 0; j < slots; ++j) {
            const coordinte_s cell = AstarArr::red_to_black(info, {g, j});
            onMap.insert({cell.x, cell.y});
            // A mask row has one byte more than the map has slots, hence the stride of slots + 1.
            // At 18 slots, band 2 and slot 1 would read byte 2 * 19 + 1 = 39.
            EXPECT_EQ(grid.getMapValue(cell.x, cell.y), mask->bytes[static_cast<size_t>(g * (slots + 1) + j)]);
        }
    }
    // The cells left over around the slanted map read 0, so a walk may pass through them.
    for (int32_t r = 0; r < grid.rowCount(); ++r)
        for (int32_t c = 0; c < grid.columnCount(); ++c)
            if (!onMap.count({r, c})) {
                ASSERT_EQ(grid.getMapValue(r, c), 0) << r << "," << c;
            }
    EXPECT_EQ(grid.getMapValue(0, 5), 0);
}

TEST_F(WalkGridTest, MasksHaveTheSizeAndValuesOfTheirMaps) {
    struct Case {
        int32_t mapId;
        size_t bytes;
        std::set<uint8_t> values;
    } cases[] = {
        {500000, 836, {0, 1}},   {500001, 2176, {0, 1}},    {500002, 2262, {0, 1, 2}}, {520001, 4864, {0, 1, 2}},
        {520002, 3268, {0, 1, 2}}, {520003, 3496, {0, 1}},  {520004, 6656, {0, 1, 2}}, {520005, 3268, {0, 1}},
        {520006, 4988, {0, 1}},  {520007, 3268, {0, 1}},    {520008, 4840, {0, 1, 2}}, {520009, 3268, {0, 1, 2}},
        {521201, 2450, {0, 1}},  {521202, 2450, {0, 1}},    {521203, 3268, {0, 1}},    {521204, 1470, {0, 1}},
        {521205, 3952, {0, 1}},  {521206, 5390, {0, 1, 2}}, {522101, 836, {0, 1}},     {523101, 836, {0, 1}},
        {524101, 912, {0, 1, 2}}, {535101, 836, {0, 1, 2}}, {535102, 836, {0, 1, 2}},  {535103, 836, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        const walk_mask_s* mask = astar_mask_for(c.mapId);
        ASSERT_NE(mask, nullptr) << c.mapId;
        // For 500000 at 1080 x 660 that is 44 bands of 19 bytes, 836.
        EXPECT_EQ(mask->bytes.size(), c.bytes) << c.mapId;
        EXPECT_EQ(mask->bytes.size(), static_cast<size_t>((mask->height / 15) * (mask->width / 60 + 1))) << c.mapId;
        // The values of the cells a map shows (the padding byte of each row is never read).
        const AstarArr& grid = load(c.mapId, mask->width, mask->height);
        std::set<uint8_t> shown;
        for (int32_t g = 0; g < mask->height / 15; ++g)
            for (int32_t j = 0; j < mask->width / 60; ++j) {
                const coordinte_s cell = AstarArr::red_to_black(grid.mapInfo(), {g, j});
                shown.insert(grid.getMapValue(cell.x, cell.y));
            }
        EXPECT_EQ(shown, c.values) << c.mapId;
    }
    // Several of these sit right beside a run of known ids, as 520000 and 520010 do around 520001
    // to 520009.
    for (int32_t none : {0, 499999, 520000, 520010, 521200, 521207, 522100, 522131, 525101, 535104})
        EXPECT_EQ(astar_mask_for(none), nullptr) << none;
}

TEST_F(WalkGridTest, MapsSharingAMaskGetTheSameGrid) {
    const std::vector<std::vector<int32_t>> groups = {
        {521201, 526101}, {521202, 526102}, {521203, 526103}, {521204, 526104}, {521205, 526105},
        {521206, 526106}, {522101, 522115, 522130}, {523101, 523117, 523130}, {524101, 524120, 524130},
    };
    for (const std::vector<int32_t>& group : groups) {
        const walk_mask_s* mask = astar_mask_for(group.front());
        ASSERT_NE(mask, nullptr);
        const int32_t width = mask->width;
        const int32_t height = mask->height;
        const std::vector<uint8_t> first = cells(load(group.front(), width, height));
        // Asks for a blocked cell, since grids without a mask would be equal as well.
        EXPECT_NE(std::set<uint8_t>(first.begin(), first.end()).count(1), 0u) << group.front();
        // first is a copy of the cells, so it outlives the grid that load destroys.
        for (int32_t id : group) EXPECT_EQ(cells(load(id, width, height)), first) << id;
    }
}

TEST_F(WalkGridTest, TheCurrentGridStaysUntilItIsDestroyed) {
    AstarArr* first = AstarArr::map_object_init(500000, 1080, 660);
    EXPECT_EQ(AstarArr::current(), first);
    // A second call hands back the grid already built, whatever the map.
    EXPECT_EQ(AstarArr::map_object_init(7, 600, 300), first);
    EXPECT_EQ(first->mapInfo().width, 1080);
    AstarArr::destroy_current();
    EXPECT_EQ(AstarArr::current(), nullptr);
    AstarArr* next = AstarArr::map_object_init(7, 600, 300);
    EXPECT_EQ(next->mapInfo().width, 600);
    EXPECT_EQ(next->rowCount(), 30);
}

TEST_F(WalkGridTest, MapIdZeroBuildsNoCellsSoEveryCellReadsBlocked) {
    const AstarArr& grid = load(0, 1080, 660);
    // The size alone would give 62 rows; id 0 gives none, and so even (0, 0) is outside.
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.getMapValue(0, 0), 1);
    EXPECT_EQ(grid.getMapValue(10, 10), 1);
}

TEST_F(WalkGridTest, SizesOutOfRangeGiveNoCells) {
    // The last width makes kMaxCells + 1 slots with no height, one cell over the limit.
    struct Case {
        int32_t width, height;
    } cases[] = {{-60, 660}, {1080, -30}, {INT32_MAX, INT32_MAX}, {60 * AstarArr::kMaxCells + 60, 0}};
    for (const Case& c : cases) {
        const AstarArr& grid = load(7, c.width, c.height);
        EXPECT_EQ(grid.rowCount(), 0) << c.width << "x" << c.height;
        EXPECT_EQ(grid.getMapValue(0, 0), 1);
    }
    EXPECT_TRUE(log_.contains("too large"));
    EXPECT_EQ(AstarArr::max_map_row({-60, 660, 60, 30}), 0);
    // Twice INT32_MAX does not fit 32 bits, so the expected sum is worked out in 64: 35791394 +
    // 143165576 = 178956970.
    EXPECT_EQ(AstarArr::max_map_row({INT32_MAX, INT32_MAX, 60, 30}), INT32_MAX / 60 + (2 * int64_t{INT32_MAX}) / 30);
}

TEST_F(WalkGridTest, AMapRecordLargerThanItsMaskReadsOnlyTheMask) {
    // The arena's mask is made for 1080 x 660; a record of twice the height asks for twice the bytes.
    const AstarArr& grid = load(500000, 1080, 1320);
    const map_info_s info = grid.mapInfo();
    const coordinte_s top = AstarArr::red_to_black(info, {0, 5});
    EXPECT_EQ(grid.getMapValue(top.x, top.y), 1);  // the mask's rim
    // Band 60 would read byte 60 * 19 + 5 = 1145, beyond the mask's 836, and the cell stays
    // walkable.
    const coordinte_s below = AstarArr::red_to_black(info, {60, 5});
    EXPECT_EQ(grid.getMapValue(below.x, below.y), 0);  // past the mask's end
}

TEST_F(WalkGridTest, ReplacingTheGridKeepsNoMask) {
    AstarArr& grid = load(500000, 1080, 660);
    // Id 0 changes nothing: the grid keeps its 18 + 44 = 62 rows.
    grid.ReplaceMapWithMapId(0, 600, 300);
    EXPECT_EQ(grid.rowCount(), 62);
    grid.ReplaceMapWithMapId(1, 600, 300);
    EXPECT_EQ(grid.rowCount(), 30);
    EXPECT_EQ(grid.mapInfo().height, 300);
    // The blocked cells of the arena's mask are gone after the replacement.
    const std::vector<uint8_t> all = cells(grid);
    EXPECT_EQ(std::set<uint8_t>(all.begin(), all.end()), std::set<uint8_t>{0});
}

TEST_F(WalkGridTest, TrainOnMovesTheCellByWhereThePixelFalls) {
    const AstarArr& grid = load(7, 600, 300);  // W/60 = 10, H/30 = 10
    // The remainders x % 60 and y % 30 place the pixel in a 60 x 30 tile, and its corner decides
    // the move. (65, 32) leaves (5, 2), upper left, and adds a column; (100, 36) leaves (40, 6),
    // upper right, and adds a row; (119, 58) leaves (59, 28), lower right, and takes a column off,
    // but not at column 10.
    struct Case {
        int32_t x, y, row, column;
        coordinte_s expected;
        const char* line;
    } cases[] = {
        {65, 32, 4, 4, {4, 5}, nullptr},                          // left, upper: column + 1
        {65, 32, 4, 0, {4, 0}, nullptr},                          // column 0 stays
        {100, 36, 4, 4, {5, 4}, "222222222222222222222"},         // right, upper: row + 1
        {119, 58, 4, 4, {4, 3}, "3333333333333333333333"},        // right, lower corner: column - 1
        {119, 58, 4, 10, {4, 10}, "3333333333333333333333"},      // not below H/30
        {60, 45, 4, 4, {4, 4}, nullptr},                          // on the diamond's axis: unchanged
    };
    for (const Case& c : cases) {
        // Cleared per case, so a line logged by an earlier case cannot satisfy the checks below.
        log_.clear();
        const coordinte_s cell = grid.train_on(c.x, c.y, c.row, c.column);
        EXPECT_EQ(cell.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_EQ(cell.y, c.expected.y) << c.x << "," << c.y;
        EXPECT_TRUE(log_.contains("pixel_x == " + std::to_string(c.x) + " , pixel_y == " + std::to_string(c.y)));
        EXPECT_TRUE(log_.contains("m == " + std::to_string(c.x % 60) + "  k == " + std::to_string(c.y % 30)));
        // A null line means that no branch text is looked for, not that its absence is checked.
        if (c.line) {
            EXPECT_TRUE(log_.contains(c.line)) << c.x << "," << c.y;
        }
    }
}

}  // namespace
