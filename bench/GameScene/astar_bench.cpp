// One path search on a walk grid of the largest sample map (3780 x 1560 pixels, 167 x 167 cells):
// across the map with its walk mask, across an open grid, and with no path. With no path the
// searcher answers from the grid's regions: again and again on one grid, and once after each change
// of the grid, which pays for deriving the steps and labelling the regions of the whole grid. Both
// are set beside a breadth-first flood with flat arrays of the cells the start reaches, the least
// that a search closing them all can cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameScene/Map/Astar.h"
#include "GameScene/Map/AstarArr.h"
#include "bench/support/Ratios.h"

namespace {

constexpr int32_t kWidth = 3780;
constexpr int32_t kHeight = 1560;
constexpr int32_t kLargestMap = 520004;

AstarArr& load(int32_t mapId) {
    AstarArr::destroy_current();
    return *AstarArr::map_object_init(mapId, kWidth, kHeight);
}

void search(benchmark::State& state, const AstarArr& grid, coordinte_s from, coordinte_s to) {
    Astar astar;
    size_t cells = 0;
    for (auto _ : state) {
        astar.reset();
        astar.findpath(from.x, from.y, to.x, to.y, grid);
        cells = astar.path().size();
        astar.path().clear();
    }
    state.counters["path_cells"] = static_cast<double>(cells);
}

// The map's entry point to its far corner, round the mask's obstacles.
void BM_AcrossTheMap(benchmark::State& state) {
    const AstarArr& grid = load(kLargestMap);
    const map_info_s info = grid.mapInfo();
    search(state, grid, AstarArr::screen_to_45(info, {1300, 900}), AstarArr::screen_to_45(info, {3600, 100}));
}
BENCHMARK(BM_AcrossTheMap)->Unit(benchmark::kMicrosecond);

void BM_AcrossAnOpenGrid(benchmark::State& state) {
    const AstarArr& grid = load(1);
    const map_info_s info = grid.mapInfo();
    search(state, grid, AstarArr::screen_to_45(info, {100, 1500}), AstarArr::screen_to_45(info, {3680, 60}));
}
BENCHMARK(BM_AcrossAnOpenGrid)->Unit(benchmark::kMicrosecond);

// The largest map with a target walled in by its eight neighbours: the open list runs dry only after
// every cell the start reaches.
struct NoPath {
    NoPath() : grid(load(kLargestMap)) {
        const map_info_s info = grid.mapInfo();
        from = AstarArr::screen_to_45(info, {1300, 900});
        to = AstarArr::screen_to_45(info, {3000, 300});
        for (int32_t dr = -1; dr <= 1; ++dr)
            for (int32_t dc = -1; dc <= 1; ++dc)
                if (dr != 0 || dc != 0) grid.setMapValue(to.x + dr, to.y + dc, 1);
    }
    AstarArr& grid;
    coordinte_s from, to;
};

void BM_NoPathOnTheLargestMap(benchmark::State& state) {
    NoPath setup;
    search(state, setup.grid, setup.from, setup.to);
}
BENCHMARK(BM_NoPathOnTheLargestMap)->Unit(benchmark::kMicrosecond);

// The grid's revision moves before each search, its cells stay as they are.
void BM_NoPathAfterAGridChange(benchmark::State& state) {
    NoPath setup;
    Astar astar;
    for (auto _ : state) {
        setup.grid.setMapValue(setup.to.x, setup.to.y, setup.grid.getMapValue(setup.to.x, setup.to.y));
        astar.reset();
        astar.findpath(setup.from.x, setup.from.y, setup.to.x, setup.to.y, setup.grid);
        benchmark::DoNotOptimize(astar.path().size());
    }
}
BENCHMARK(BM_NoPathAfterAGridChange)->Unit(benchmark::kMicrosecond);

// Every cell reachable from the start over the same eight neighbours, in breadth-first order.
void BM_FloodOfTheLargestMap(benchmark::State& state) {
    NoPath setup;
    const AstarArr& grid = setup.grid;
    const int32_t n = grid.rowCount();
    std::vector<uint8_t> seen(static_cast<size_t>(n) * static_cast<size_t>(n));
    std::vector<int32_t> queue(seen.size());
    size_t reached = 0;
    for (auto _ : state) {
        std::fill(seen.begin(), seen.end(), 0);
        size_t head = 0, tail = 0;
        const int32_t start = setup.from.x * n + setup.from.y;
        seen[static_cast<size_t>(start)] = 1;
        queue[tail++] = start;
        while (head < tail) {
            const int32_t cell = queue[head++];
            const int32_t row = cell / n, column = cell % n;
            for (int32_t dr = -1; dr <= 1; ++dr) {
                for (int32_t dc = -1; dc <= 1; ++dc) {
                    const int32_t r = row + dr, c = column + dc;
                    if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= n || c >= n) continue;
                    const size_t next = static_cast<size_t>(r * n + c);
                    if (seen[next] || grid.getMapValue(r, c) == 1) continue;
                    seen[next] = 1;
                    queue[tail++] = static_cast<int32_t>(next);
                }
            }
        }
        reached = tail;
        benchmark::DoNotOptimize(queue.data());
    }
    state.counters["cells"] = static_cast<double>(reached);
}
BENCHMARK(BM_FloodOfTheLargestMap)->Unit(benchmark::kMicrosecond);

const bench::Ratio kNoPath("no path, same grid: search / flood", "BM_NoPathOnTheLargestMap",
                           "BM_FloodOfTheLargestMap", 1.5);
const bench::Ratio kNoPathChanged("no path, first search after a grid change: search / flood",
                                  "BM_NoPathAfterAGridChange", "BM_FloodOfTheLargestMap", 1.5);

}  // namespace
