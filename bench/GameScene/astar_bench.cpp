// One path search on a walk grid of the largest sample map (3780 x 1560 pixels, 167 x 167 cells):
// across the map with its walk mask, across an open grid, and with no path, which closes every
// cell the start can reach.

#include <benchmark/benchmark.h>

#include "GameScene/Map/Astar.h"
#include "GameScene/Map/AstarArr.h"

namespace {

constexpr int32_t kWidth = 3780;
constexpr int32_t kHeight = 1560;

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
    const AstarArr& grid = load(520004);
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

// A target walled in by its eight neighbours: the open list runs dry only after the whole grid.
void BM_NoPath(benchmark::State& state) {
    AstarArr& grid = load(1);
    const map_info_s info = grid.mapInfo();
    const coordinte_s to = AstarArr::screen_to_45(info, {3000, 300});
    for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0) grid.setMapValue(to.x + dr, to.y + dc, 1);
    search(state, grid, AstarArr::screen_to_45(info, {100, 1500}), to);
}
BENCHMARK(BM_NoPath)->Unit(benchmark::kMillisecond);

}  // namespace
