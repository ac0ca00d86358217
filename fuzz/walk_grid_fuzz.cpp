// Arbitrary bytes as a walk grid and a search on it: a grid of a bounded size (or one just past the
// cap, which is refused), a map's own mask or cells drawn from the bytes, start and end points in and
// out of the grid (cells, or map points taken through the conversions), then the path checked step
// by step.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "GameScene/Map/Astar.h"
#include "GameScene/Map/AstarArr.h"
#include "engine/base/Log.h"

namespace {

// Reads the input front to back; past its end every read is 0.
struct Bytes {
    const uint8_t* p;
    size_t left;

    uint32_t take(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            v = (v << 8) | (left ? *p : 0);
            if (left) ++p, --left;
        }
        return v;
    }
    int32_t any32() { return static_cast<int32_t>(take(4)); }
};

// Mostly near the grid, now and then anywhere an int reaches.
int32_t coordinate(Bytes& in, int32_t side) {
    const uint32_t kind = in.take(1);
    if (kind < 16) return in.any32();
    return static_cast<int32_t>(in.take(2) % static_cast<uint32_t>(side + 8)) - 4;
}

constexpr int32_t kMapIds[] = {0, 1, 500000, 520004, 521201, 522105, 523110, 535103};

// Searches on grids near the cap take seconds: the fuzzed ones stay far below it, so that one run
// stays within milliseconds.
constexpr int32_t kLargeSideMax = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::setLogSink([](std::string_view) {}), true);
    (void)quiet;
    Bytes in{data, size};

    // Mostly a small side, now and then a larger one and a few just past the cap (refused: no cells),
    // made from a width and a height.
    const uint32_t pick = in.take(1);
    const int32_t side = pick < 240   ? static_cast<int32_t>(in.take(1) % 64)
                         : pick < 252 ? static_cast<int32_t>(in.take(2) % kLargeSideMax)
                                      : AstarArr::kMaxCells + 1 + static_cast<int32_t>(in.take(1) % 4);
    const int32_t across = side / 2;
    const int32_t width = 60 * across + static_cast<int32_t>(in.take(1) % 60);
    const int32_t height = 15 * (side - across) + static_cast<int32_t>(in.take(1) % 15);
    const int32_t mapId = kMapIds[in.take(1) % std::size(kMapIds)];

    AstarArr grid;
    grid.array_init(mapId, width, height);
    if (mapId == 0) grid.ReplaceMapWithMapId(1, width, height);
    const int32_t n = grid.rowCount();
    // Cells drawn from the bytes: a position and a value each, blocked ones most often.
    for (uint32_t k = in.take(2) % 4096; k > 0 && in.left > 0; --k) {
        const int32_t row = coordinate(in, n), column = coordinate(in, n);
        grid.setMapValue(row, column, static_cast<uint8_t>(in.take(1) % 3));
    }

    Astar astar;
    for (int search = 0; search < 3 && in.left > 0; ++search) {
        int32_t from[2], to[2];
        if (in.take(1) % 2) {
            from[0] = coordinate(in, n), from[1] = coordinate(in, n);
            to[0] = coordinate(in, n), to[1] = coordinate(in, n);
        } else {
            const map_info_s info = grid.mapInfo();
            const coordinte_s a = AstarArr::screen_to_45(info, {in.any32(), in.any32()});
            const coordinte_s b = AstarArr::screen_to_45(info, {in.any32(), in.any32()});
            from[0] = a.x, from[1] = a.y, to[0] = b.x, to[1] = b.y;
        }
        astar.reset();
        astar.findpath(from[0], from[1], to[0], to[1], grid);
        auto& path = astar.path();
        if (path.empty()) continue;
        // Target first, start last, one neighbour per step, never a blocked cell but the start.
        if (path.front().row != to[0] || path.front().column != to[1]) abort();
        if (path.back().row != from[0] || path.back().column != from[1]) abort();
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const int64_t dr = static_cast<int64_t>(path[i].row) - path[i + 1].row;
            const int64_t dc = static_cast<int64_t>(path[i].column) - path[i + 1].column;
            if (std::llabs(dr) > 1 || std::llabs(dc) > 1 || (dr == 0 && dc == 0)) abort();
            if (grid.getMapValue(path[i].row, path[i].column) == 1) abort();
            (void)AstarArr::screen_from_45(grid.mapInfo(), {path[i].row, path[i].column});
        }
        path.clear();
    }
    // A tapped pixel and the cell it falls in, corrected by where in the cell's rectangle it lies.
    for (int tap = 0; tap < 3 && in.left > 0; ++tap) {
        const coordinte_s pixel{in.any32(), in.any32()};
        const coordinte_s cell = AstarArr::screen_to_45(grid.mapInfo(), pixel);
        (void)grid.train_on(pixel.x, pixel.y, cell.x, cell.y);
    }
    return 0;
}
