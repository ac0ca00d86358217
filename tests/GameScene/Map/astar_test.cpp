/*
 * Tests the A* search over a map's walk grid: the order and cost of the path, reuse of one
 * searcher, odd end points and agreement with a plain second implementation. The fixture holds the
 * current grid and a single Astar; search() resets it, runs it and empties its path queue, while
 * some tests call findpath directly to look at the queue itself. A path is stored target first and
 * start last, and stays empty when nothing is found. The last test runs the searcher over the
 * sample data, from the entry of a map to the NPCs, monsters and copy paths on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Common/csv.h"
#include "Common/helpers.h"
#include "GameScene/Map/Astar.h"
#include "GameScene/Map/AstarArr.h"
#include "support/LogCapture.h"

namespace {

struct Cell {
    int32_t row, column;
    bool operator==(const Cell&) const = default;
};

// A hand-drawn grid: no mask, 600 x 300 pixels, so 30 x 30 cells, all walkable.
class AstarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // map_object_init hands back a grid that already exists, whatever its arguments, so one
        // left from before has to go first.
        AstarArr::destroy_current();
        grid_ = AstarArr::map_object_init(7, 600, 300);
    }
    void TearDown() override { AstarArr::destroy_current(); }

    void block(std::initializer_list<Cell> cells) {
        // 1 is the blocked value; the search walks on 0 and 2 alike.
        for (const Cell& c : cells) grid_->setMapValue(c.row, c.column, 1);
    }

    std::vector<Cell> search(Cell from, Cell to) {
        // reset leaves the path queue alone and a search appends to it, so the cells are copied
        // out and the queue is emptied for the next call.
        astar_.reset();
        astar_.findpath(from.row, from.column, to.row, to.column, *grid_);
        std::vector<Cell> cells;
        for (const AstarItem& item : astar_.path()) cells.push_back({item.row, item.column});
        astar_.path().clear();
        return cells;
    }

    // Target first, start last; each step to one of the eight neighbours, never onto a blocked cell.
    void expect_walk(const std::vector<Cell>& path, Cell from, Cell to) {
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.front(), to);
        EXPECT_EQ(path.back(), from);
        // The loop stops one short of the start, which may itself be blocked or off the grid.
        // Cells off the grid read 1, so the last check also catches a path that leaves it.
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            EXPECT_LE(std::abs(path[i].row - path[i + 1].row), 1);
            EXPECT_LE(std::abs(path[i].column - path[i + 1].column), 1);
            EXPECT_FALSE(path[i] == path[i + 1]);
            EXPECT_NE(grid_->getMapValue(path[i].row, path[i].column), 1) << path[i].row << "," << path[i].column;
        }
    }

    AstarArr* grid_ = nullptr;
    Astar astar_;
};

TEST_F(AstarTest, StartAndTargetTheSameCellGiveThatCellAlone) {
    EXPECT_EQ(search({5, 5}, {5, 5}), (std::vector<Cell>{{5, 5}}));
}

TEST_F(AstarTest, AnOpenGridGivesTheStraightLine) {
    const std::vector<Cell> path = search({5, 5}, {5, 12});
    ASSERT_EQ(path.size(), 8u);
    for (size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], (Cell{5, static_cast<int32_t>(12 - i)}));
}

TEST_F(AstarTest, CostsAreTenStraightAndFourteenDiagonal) {
    astar_.findpath(5, 5, 8, 9, *grid_);
    const std::deque<AstarItem>& path = astar_.path();
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back().g, 0);
    // The estimate is 10 * (3 rows + 4 columns) = 70, yet three diagonal steps and a straight one
    // cost 52. As it can exceed the real cost, a found path need not be the cheapest, and the loop
    // checks the sums step by step. A first step to (6, 6) would have g 14, h 50 and f 64.
    EXPECT_EQ(path.back().h, 70);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const AstarItem& step = path[i];
        const AstarItem& before = path[i + 1];
        const bool straight = step.row == before.row || step.column == before.column;
        EXPECT_EQ(step.g, before.g + (straight ? 10 : 14));
        EXPECT_EQ(step.h, 10 * (std::abs(8 - step.row) + std::abs(9 - step.column)));
        EXPECT_EQ(step.f, step.g + step.h);
    }
}

TEST_F(AstarTest, AWallIsWalkedRoundThroughItsGap) {
    // A step changes the column by one at most, so crossing column 10 means standing on one of its
    // cells, and (25, 10) is the one left open.
    for (int32_t r = 0; r < 30; ++r)
        if (r != 25) block({{r, 10}});
    const std::vector<Cell> path = search({5, 5}, {5, 15});
    expect_walk(path, {5, 5}, {5, 15});
    bool throughGap = false;
    for (const Cell& c : path) throughGap = throughGap || c == Cell{25, 10};
    EXPECT_TRUE(throughGap);
}

TEST_F(AstarTest, ADiagonalStepPassesBetweenTwoBlockedCells) {
    // Both cells beside the diagonal are blocked, yet the search cuts between them. Closing a cell
    // off therefore takes all eight neighbours, as in the next test.
    block({{5, 6}, {6, 5}});
    EXPECT_EQ(search({5, 5}, {6, 6}), (std::vector<Cell>{{6, 6}, {5, 5}}));
}

TEST_F(AstarTest, AWalledInTargetLeavesThePathUntouched) {
    block({{14, 14}, {14, 15}, {14, 16}, {15, 14}, {15, 16}, {16, 14}, {16, 15}, {16, 16}});
    AstarItem kept;
    // A marker in the queue shows that a failed search neither adds nor removes anything.
    kept.setpos(1, 2);
    astar_.path().push_back(kept);
    astar_.reset();
    astar_.findpath(3, 3, 15, 15, *grid_);
    ASSERT_EQ(astar_.path().size(), 1u);
    EXPECT_EQ(astar_.path().front().row, 1);
    EXPECT_EQ(astar_.path().front().column, 2);
    // The same searcher serves the next search once it is reset.
    const std::vector<Cell> path = search({3, 3}, {20, 20});
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path[0], (Cell{1, 2}));  // the caller had not emptied the queue
    EXPECT_EQ(path[1], (Cell{20, 20}));
    EXPECT_EQ(path.back(), (Cell{3, 3}));
}

TEST_F(AstarTest, ResetKeepsThePathAndEachSearchAppendsItsOwn) {
    astar_.findpath(2, 2, 2, 4, *grid_);
    ASSERT_EQ(astar_.path().size(), 3u);
    astar_.reset();
    EXPECT_EQ(astar_.path().size(), 3u);
    astar_.findpath(2, 2, 2, 3, *grid_);
    // Three old cells and two new ones: index 3 is the second search's target, the back its start.
    ASSERT_EQ(astar_.path().size(), 5u);
    EXPECT_EQ(astar_.path().back().column, 2);
    EXPECT_EQ(astar_.path()[3].column, 3);
}

TEST_F(AstarTest, OneSearcherFollowsTheGridAcrossChangesAndSizes) {
    EXPECT_EQ(search({5, 5}, {5, 8}).size(), 4u);
    block({{5, 6}, {5, 7}});  // the straight line is blocked after a first search
    std::vector<Cell> path = search({5, 5}, {5, 8});
    expect_walk(path, {5, 5}, {5, 8});
    EXPECT_EQ(path.size(), 4u);  // round by a diagonal on each side
    grid_->ReplaceMapWithMapId(1, 1200, 600);  // 60 x 60 cells, all walkable again
    path = search({2, 2}, {50, 50});
    expect_walk(path, {2, 2}, {50, 50});
    // 48 diagonal steps plus the start.
    EXPECT_EQ(path.size(), 49u);
    grid_->ReplaceMapWithMapId(1, 300, 150);  // 15 x 15: the far cell is off the grid now
    EXPECT_TRUE(search({2, 2}, {50, 50}).empty());
    EXPECT_EQ(search({2, 2}, {14, 14}).size(), 13u);
}

TEST_F(AstarTest, CellsWhoseDigitsRunTogetherAreStillToldApart) {
    // (1, 27) and (12, 7) both read "127"; row 0 cells read like a row-less key.
    struct Case {
        Cell from, to;
    } cases[] = {
        {{1, 27}, {12, 7}}, {{12, 7}, {1, 27}}, {{1, 20}, {12, 9}}, {{5, 5}, {0, 5}}, {{5, 25}, {0, 27}},
    };
    for (const Case& c : cases) {
        const std::vector<Cell> path = search(c.from, c.to);
        expect_walk(path, c.from, c.to);
        // A path needs at least as many steps as the larger of the two distances: (1, 27) to (12,
        // 7) is 11 rows and 20 columns, so 20 steps and 21 cells.
        const int32_t far = std::max(std::abs(c.to.row - c.from.row), std::abs(c.to.column - c.from.column));
        EXPECT_EQ(path.size(), static_cast<size_t>(far) + 1) << c.to.row << "," << c.to.column;
    }
}

TEST_F(AstarTest, AStartOffTheGridStepsOntoIt) {
    // From row -1 the neighbours in row 0 are on the grid; from row -5 they lie in rows -6 to -4,
    // which read blocked.
    const std::vector<Cell> path = search({-1, 5}, {3, 5});
    expect_walk(path, {-1, 5}, {3, 5});
    EXPECT_TRUE(search({-5, 5}, {3, 5}).empty());  // nothing walkable next to it
}

TEST_F(AstarTest, EndPointsFarOffTheGridKeepTheCostsInRange) {
    constexpr int32_t kFar = INT32_MAX, kNear = INT32_MIN;
    EXPECT_TRUE(search({5, 5}, {kFar, kNear}).empty());
    EXPECT_TRUE(search({kNear, kFar}, {5, 5}).empty());
    EXPECT_EQ(search({kFar, kFar}, {kFar, kFar}), (std::vector<Cell>{{kFar, kFar}}));
    astar_.findpath(5, 5, 5, 7, *grid_);  // the estimate itself is unchanged near the grid
    // Ten times a distance of 2^31 does not fit 32 bits, so the estimate stops at half the
    // maximum, which leaves room to add g. Near the grid the last target (5, 7) gives 10 * 2 = 20.
    EXPECT_EQ(astar_.getH(kNear, 0), INT32_MAX / 2);
    EXPECT_EQ(astar_.getH(5, 5), 20);
}

TEST_F(AstarTest, ATargetBeyondTheMapIsReachedThroughTheCellsOutsideIt) {
    // Two halves of the map joined only across a corner of the square outside the map's rectangle.
    AstarArr::destroy_current();
    grid_ = AstarArr::map_object_init(500000, 1080, 660);
    const map_info_s info = grid_->mapInfo();
    // Slots are 60 pixels wide and bands 15 apart, so 1080 x 660 has 44 bands of 18 slots. Slots 8
    // and 9 cover x from 480 to 630 at most, between the end points at 300 and 780.
    for (int32_t g = 0; g < 44; ++g) {
        const coordinte_s wall = AstarArr::red_to_black(info, {g, 9});
        grid_->setMapValue(wall.x, wall.y, 1);
        const coordinte_s beside = AstarArr::red_to_black(info, {g, 8});
        grid_->setMapValue(beside.x, beside.y, 1);
    }
    const coordinte_s from = AstarArr::screen_to_45(info, {300, 330});
    const coordinte_s to = AstarArr::screen_to_45(info, {780, 330});
    const std::vector<Cell> path = search({from.x, from.y}, {to.x, to.y});
    expect_walk(path, {from.x, from.y}, {to.x, to.y});
}

// The search written out step by step: swaps up and down the heap, cells looked up in ordered maps.
// The searcher must close the same cells in the same order and leave the same path.
std::vector<AstarItem> reference_path(Cell from, Cell to, const AstarArr& grid) {
    using Key = std::pair<int32_t, int32_t>;
    // Entry 0 is a dummy: the heap starts at 1, so the parent of q is q / 2 and its children are
    // 2q and 2q + 1. close keeps the expanded cells in order, and an item's fid is the index of
    // its predecessor there.
    std::vector<AstarItem> open(1), close;
    std::map<Key, bool> isOpen, isClosed;
    auto h = [&](int32_t r, int32_t c) { return 10 * (std::abs(to.row - r) + std::abs(to.column - c)); };
    auto up = [&](size_t q) {
        // Items of equal f do not swap. The order among ties decides which cell is expanded next,
        // so >= here could give another path than the searcher's.
        for (; q > 1 && open[q / 2].f > open[q].f; q /= 2) std::swap(open[q / 2], open[q]);
    };
    AstarItem start;
    start.setpos(from.row, from.column);
    start.seth(h(from.row, from.column));
    start.setf(start.h);
    open.push_back(start);
    const int32_t n = grid.rowCount();
    // The order of the neighbours settles ties too and has to match the searcher's.
    const Cell steps[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    while (open.size() > 1) {
        close.push_back(open[1]);
        // Copied, because open[1] is overwritten while best is still needed. If it was the sole
        // entry, it is replaced by itself and pop_back leaves just the dummy.
        const AstarItem best = open[1];
        isClosed[{best.row, best.column}] = true;
        isOpen.erase({best.row, best.column});
        open[1] = open.back();
        open.pop_back();
        for (size_t p = 1, c = 2, count = open.size() - 1; count > 1 && c <= count; p = c, c = 2 * c) {
            if (c < count && open[c + 1].f < open[c].f) ++c;
            if (!(open[c].f < open[p].f)) break;
            std::swap(open[c], open[p]);
        }
        if (best.row == to.row && best.column == to.column) {
            // The target is the entry just closed. Going back by fid ends at g 0, which is the
            // start, since a step adds 10 or 14.
            std::vector<AstarItem> path{close.back()};
            while (path.back().g != 0) path.push_back(close[static_cast<size_t>(path.back().fid)]);
            return path;
        }
        const int32_t parent = static_cast<int32_t>(close.size()) - 1;
        for (const Cell& s : steps) {
            const int32_t r = best.row + s.row, c = best.column + s.column;
            if (r < 0 || c < 0 || r >= n || c >= n || grid.getMapValue(r, c) == 1) continue;
            const int32_t g = best.g + (r == best.row || c == best.column ? 10 : 14);
            if (isOpen.count({r, c})) {
                // An open cell has a single entry in the heap. A cheaper way lowers its f, so it
                // can rise but not sink, and up() is enough.
                for (size_t q = open.size() - 1; q >= 1; --q) {
                    if (open[q].row != r || open[q].column != c) continue;
                    if (g < open[q].g) {
                        open[q].setg(g);
                        open[q].setf(g + open[q].h);
                        open[q].setfid(parent);
                        up(q);
                    }
                    break;
                }
                continue;
            }
            // A closed cell is not opened again, even if a cheaper way to it turns up, which an
            // estimate above the real cost makes possible.
            if (isClosed.count({r, c})) continue;
            AstarItem item;
            item.setpos(r, c);
            item.setfid(parent);
            item.setg(g);
            item.seth(h(r, c));
            item.setf(g + item.h);
            open.push_back(item);
            isOpen[{r, c}] = true;
            up(open.size() - 1);
        }
    }
    return {};
}

// Walls of every density, so that many targets lie in other regions than the start; end points on
// blocked cells and just off the grid; single cells changed between searches on one grid.
TEST_F(AstarTest, RandomGridsGiveTheSameStepsAsTheSearchWrittenOut) {
    // The seed is fixed and the draws use remainders instead of library distributions; the
    // standard fixes what mt19937 puts out, so the same grids come up on each platform. Adding or
    // moving a draw changes all that follow.
    std::mt19937 random(20240613);
    auto cell = [&] {
        // Now and then up to two cells off the grid.
        const auto at = [&] {
            // One draw in ten gives -2 to 31, the others 0 to 29.
            return static_cast<int32_t>(random() % 100 < 10 ? random() % 34 : 2 + random() % 30) - 2;
        };
        const int32_t row = at();
        return Cell{row, at()};
    };
    // Starts on blocked cells and just off the grid as well: the search steps from them all the same.
    auto start = [&] {
        const auto any = [&] { return static_cast<int32_t>(random() % 30); };
        switch (random() % 8) {
        case 0: return Cell{-1, any()};
        case 1: return Cell{any(), 30};
        case 2:
        case 3:
            // After 30 tries without a blocked cell the choice falls through to cell().
            for (int tries = 0; tries < 30; ++tries) {
                const Cell at{any(), any()};
                if (grid_->getMapValue(at.row, at.column) == 1) return at;
            }
            [[fallthrough]];
        default: return cell();
        }
    };
    int unreachable = 0;  // walkable targets on the grid that the search does not reach
    int fromAside = 0;    // targets reached from a start that is blocked or off the grid
    for (int round = 0; round < 120; ++round) {
        // 20 to 74 percent are blocked; about a third of the rest get 2, which must search like 0.
        const uint32_t blocked = 20 + random() % 55;
        for (int32_t r = 0; r < 30; ++r)
            for (int32_t c = 0; c < 30; ++c)
                grid_->setMapValue(r, c, random() % 100 < blocked ? 1 : random() % 3 == 0 ? 2 : 0);
        for (int search = 0; search < 4; ++search) {
            // About half the searches flip a cell first, so a searcher relying on values from the
            // search before would differ.
            if (random() % 2) {
                const Cell changed = cell();
                const bool wasBlocked = grid_->getMapValue(changed.row, changed.column) == 1;
                grid_->setMapValue(changed.row, changed.column, wasBlocked ? 0 : 1);
            }
            const Cell from = start(), to = random() % 8 == 0 ? from : cell();
            astar_.reset();
            astar_.findpath(from.row, from.column, to.row, to.column, *grid_);
            const std::vector<AstarItem> expected = reference_path(from, to, *grid_);
            // A target off the grid reads 1 and is not counted here. The size test on the next
            // line leaves out a start that is its own target.
            if (expected.empty() && grid_->getMapValue(to.row, to.column) != 1) ++unreachable;
            if (expected.size() > 1 && grid_->getMapValue(from.row, from.column) == 1) ++fromAside;
            ASSERT_EQ(astar_.path().size(), expected.size()) << round << " search " << search;
            for (size_t i = 0; i < expected.size(); ++i) {
                // fid indexes the closed list, so equal values also show that the predecessor was
                // closed at the same position in both searches.
                const AstarItem& got = astar_.path()[i];
                EXPECT_EQ((std::vector<int32_t>{got.row, got.column, got.g, got.h, got.f, got.fid}),
                          (std::vector<int32_t>{expected[i].row, expected[i].column, expected[i].g, expected[i].h,
                                                expected[i].f, expected[i].fid}))
                    << round << " search " << search << " step " << i;
            }
            astar_.path().clear();
        }
    }
    // Guards the test itself: among the 480 searches enough must meet these two cases for the
    // comparison to cover them.
    EXPECT_GT(unreachable, 20);
    EXPECT_GT(fromAside, 20);
}

// A data table of the sample data, kept with its text.
struct SampleTable {
    explicit SampleTable(const char* name) {
        const std::string path = std::string(GAME_SOURCE_DIR) + "/Resources/csv/" + name;
        int32_t length = 0;
        text = filedata(path.c_str(), &length);
        // Without the file both pointers stay null and rows() gives 0.
        if (text) table = parse_csv(text, static_cast<uint32_t>(length));
    }
    ~SampleTable() {
        free_csv(table);
        free(text);
    }
    // A copy would free the same text and table a second time.
    SampleTable(const SampleTable&) = delete;
    SampleTable& operator=(const SampleTable&) = delete;
    int cell(int row, const char* column) const { return csv_int_f(table, row, column, 0); }
    int rows() const { return table ? static_cast<int>(table->rows) : 0; }

    char* text = nullptr;
    csv_s* table = nullptr;
};

struct MapPoint {
    int32_t x, y;
    std::string what;
};

std::vector<MapPoint> points_on(int32_t mapId) {
    std::vector<MapPoint> points;
    SampleTable npcs("NPC_BaseInfo.csv");
    // The first three rows are skipped here and in the other table loops; data starts at row 3.
    for (int r = 3; r < npcs.rows(); ++r) {
        if (npcs.cell(r, "npc_map") != mapId) continue;
        const std::string id = std::to_string(npcs.cell(r, "npc_id"));
        points.push_back({npcs.cell(r, "npc_xaxis"), npcs.cell(r, "npc_yaxis"), "npc " + id});
        points.push_back({npcs.cell(r, "npc2_xaxis"), npcs.cell(r, "npc2_yaxis"), "npc walk point " + id});
    }
    SampleTable monsters("MapMonster.csv");
    for (int r = 3; r < monsters.rows(); ++r)
        if (monsters.cell(r, "scene_id_monster") == mapId)
            points.push_back({monsters.cell(r, "monster_x"), monsters.cell(r, "monster_y"),
                              "monster " + std::to_string(monsters.cell(r, "moster_id"))});
    SampleTable copies("GameCopy.csv");
    const char* path = csv_data_fid(copies.table, std::to_string(mapId).c_str(), "instance_path");
    std::vector<int32_t> numbers;
    // A number counts when it follows a '#': "#300#450#600" gives 300, 450 and 600, then the point
    // (300, 450), and the unpaired 600 is dropped. A null or empty text gives no points.
    for (const char* p = path; p && *p; ++p)
        if (*p == '#' && p[1] >= '0' && p[1] <= '9') numbers.push_back(std::atoi(p + 1));
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1], "copy path"});
    return points;
}

TEST_F(AstarTest, EveryPointOfTheSampleMapsIsWalkableAndReachedFromTheEntry) {
    testing_support::LogCapture quiet;  // screen_from_45 logs every point
    SampleTable maps("MapInfo.csv");
    ASSERT_NE(maps.table, nullptr);
    int searched = 0;
    for (int row = 3; row < maps.rows(); ++row) {
        const int32_t mapId = maps.cell(row, "map_id");
        AstarArr::destroy_current();
        const AstarArr& grid = *AstarArr::map_object_init(mapId, maps.cell(row, "map_x"), maps.cell(row, "map_y"));
        const map_info_s info = grid.mapInfo();
        const coordinte_s entry = AstarArr::screen_to_45(info, {maps.cell(row, "map_portalx"), maps.cell(row, "map_portaly")});
        // The entry must read exactly 0, while the points below may also read 2.
        ASSERT_EQ(grid.getMapValue(entry.x, entry.y), 0) << mapId;
        for (const MapPoint& point : points_on(mapId)) {
            const coordinte_s target = AstarArr::screen_to_45(info, {point.x, point.y});
            ASSERT_NE(grid.getMapValue(target.x, target.y), 1) << mapId << " " << point.what;
            // Walk there as the own player does: drop the start, turn each further cell into a point.
            astar_.reset();
            astar_.findpath(entry.x, entry.y, target.x, target.y, grid);
            ASSERT_FALSE(astar_.path().empty()) << mapId << " " << point.what;
            // With the start gone, popping from the back walks towards the target. If the point
            // shares the entry's cell nothing is left, and last stays the entry's centre.
            astar_.path().pop_back();
            coordinte_s last = AstarArr::screen_from_45(info, entry);
            while (!astar_.path().empty()) {
                const AstarItem cell = astar_.path().back();
                astar_.path().pop_back();
                EXPECT_NE(grid.getMapValue(cell.row, cell.column), 1);
                last = AstarArr::screen_from_45(info, {cell.row, cell.column});
            }
            // The centre of the last cell has to convert back to the target's cell; the point
            // itself may lie elsewhere in the diamond.
            const coordinte_s arrived = AstarArr::screen_to_45(info, last);
            EXPECT_EQ(arrived.x, target.x) << mapId << " " << point.what;
            EXPECT_EQ(arrived.y, target.y) << mapId << " " << point.what;
            ++searched;
        }
    }
    EXPECT_GT(searched, 140);
}

}  // namespace
