/*
 * Builds and holds the walk grid of the current map and converts between map pixels, staggered
 * band and slot positions, and grid cells. Building sizes a square of walkable cells from the
 * map's width and height, then copies the map's mask into it slot by slot through red_to_black.
 * Reallocating the grid or writing a cell on it takes a fresh revision, which Astar compares to
 * decide whether to derive its tables again.
 */
#include "GameScene/Map/AstarArr.h"

#include <algorithm>
#include <memory>

#include "GameScene/Map/AstarMasks.h"
#include "engine/base/Log.h"

namespace {

std::unique_ptr<AstarArr>& current_grid() {
    static std::unique_ptr<AstarArr> grid;
    return grid;
}

// W / 60 + 2H / 30 in 64 bits, so that no table size can overflow it; -1 when a quotient is negative.
int64_t grid_size(map_info_s info) {
    const int64_t across = info.width / 60;
    const int64_t down = (2 * static_cast<int64_t>(info.height)) / 30;
    if (across < 0 || down < 0) return -1;
    return across + down;
}

}  // namespace

AstarArr::~AstarArr() = default;

void AstarArr::touch() {
    static uint64_t revisions = 0;  // shared by every grid, so that a new grid never repeats one
    m_revision = ++revisions;
}

AstarArr* AstarArr::map_object_init(int32_t mapId, int32_t width, int32_t height) {
    std::unique_ptr<AstarArr>& grid = current_grid();
    // Once a grid exists the arguments are ignored, so a change of map needs destroy_current()
    // first, which also ends the pointers handed out earlier. Map id 0 stores a grid without
    // cells, and later calls return that one.
    if (!grid) {
        grid = std::make_unique<AstarArr>();
        grid->array_init(mapId, width, height);
    }
    return grid.get();
}

AstarArr* AstarArr::current() { return current_grid().get(); }

void AstarArr::destroy_current() { current_grid().reset(); }

void AstarArr::array_init(int32_t mapId, int32_t width, int32_t height) {
    if (mapId == 0) return;
    m_mapInfo = {width, height, 60, 30};
    m_mapWidth = width;
    m_mapHeight = height;
    init_arr_with_mapsize(m_mapInfo);
    const walk_mask_s* mask = astar_mask_for(mapId);
    if (height <= 14 || !mask || m_rowCount == 0) return;
    const int32_t bands = height / 15;
    const int32_t slots = width / 60;
    // render() stores one slot more per band than is read here, hence the + 1: on a 1080 wide map
    // band 2, slot 5 is byte 2 * 19 + 5 = 43. The map must have the mask's slot count for the
    // bands to line up.
    const size_t stride = static_cast<size_t>(slots) + 1;
    for (int32_t g = 0; g < bands; ++g) {
        for (int32_t j = 0; j < slots; ++j) {
            // A map record larger than its mask leaves the cells past the mask's end walkable.
            const size_t at = static_cast<size_t>(g) * stride + static_cast<size_t>(j);
            if (at >= mask->bytes.size()) return;
            const coordinte_s cell = red_to_black(m_mapInfo, {g, j});
            setMapValue(cell.x, cell.y, mask->bytes[at]);
        }
    }
}

void AstarArr::init_arr_with_mapsize(map_info_s info) {
    allocate(max_map_row(info));
}

void AstarArr::allocate(int32_t n) {
    if (n > kMaxCells) {
        eng::log("walk grid: %d cells a side is too large, no grid", n);
        n = 0;
    }
    m_columnCount = n;
    m_rowCount = n;
    m_grid.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0);
    touch();
}

int32_t AstarArr::max_map_row(map_info_s info) {
    const int64_t n = grid_size(info);
    if (n < 0) return 0;
    // Plain narrowing could wrap a huge size to one that allocate() accepts; the clamped value is
    // over kMaxCells and is refused.
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

coordinte_s AstarArr::red_to_black(map_info_s info, coordinte_s bandSlot) {
    const int32_t g = bandSlot.x;
    const int32_t j = bandSlot.y;
    // On a 1080 wide map band 3, slot 2 becomes row 18 + 1 - 2 = 17, column 2 + 1 + 1 = 4.
    return {info.width / 60 + g / 2 - j, j + g / 2 + g % 2};
}

coordinte_s AstarArr::black_to_red(map_info_s info, coordinte_s cell) {
    const int32_t r = cell.x;
    const int32_t c = cell.y;
    const int32_t g = r + c - info.width / 60;
    const int32_t t = info.width / 60 + c - r;
    // g and t are both odd or both even, so the division is exact: row 17, column 4 gives g = 3, t
    // = 5 and slot 2 again.
    return {g, g % 2 == 0 ? t / 2 : (t - 1) / 2};
}

coordinte_s AstarArr::screen_to_45(map_info_s info, coordinte_s point) {
    const double below = static_cast<double>(info.height) - static_cast<double>(point.y);
    int32_t g = 0;
    if (below >= 7.5) {
        // Points far below the map are clamped so that the band stays an int; they are off the grid anyway.
        g = static_cast<int32_t>(std::min((below - 7.5) / 15.0, static_cast<double>(INT32_MAX / 4)));
    }
    // Odd bands sit 30 pixels further right, and their first 30 pixels count as slot 0. On a 660
    // high map (150, 600) is 60 below the top: band 3, slot (150 - 30) / 60 = 2.
    const int32_t j = g % 2 == 0 ? point.x / 60 : (std::max(point.x, 30) - 30) / 60;
    return red_to_black(info, {g, j});
}

coordinte_s AstarArr::screen_from_45(map_info_s info, coordinte_s cell) {
    eng::log("maparr == (%d, %d) ", cell.x, cell.y);
    const coordinte_s red = black_to_red(info, cell);
    // This is the diamond's centre, so a point does not come back exactly: (150, 600) returns as
    // (180, 600).
    const int32_t x = 60 * red.y + (red.x % 2 == 0 ? 30 : 60);
    return {x, info.height - 15 * (red.x + 1)};
}

uint8_t AstarArr::getMapValue(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || row >= m_rowCount || column >= m_columnCount) return 1;
    return m_grid[static_cast<size_t>(row) * static_cast<size_t>(m_columnCount) + static_cast<size_t>(column)];
}

void AstarArr::setMapValue(int32_t row, int32_t column, uint8_t value) {
    if (row < 0 || column < 0 || row >= m_rowCount || column >= m_columnCount) return;
    m_grid[static_cast<size_t>(row) * static_cast<size_t>(m_columnCount) + static_cast<size_t>(column)] = value;
    touch();
}

void AstarArr::ReplaceMapWithMapId(int flag, int32_t width, int32_t height) {
    if (flag == 0) return;
    m_mapInfo = {width, height, 60, 30};
    allocate(max_map_row(m_mapInfo));
}

coordinte_s AstarArr::train_on(int32_t x, int32_t y, int32_t row, int32_t column) const {
    const int32_t m = x % 60;
    const int32_t k = y % 30;
    const double half = m / 2.0;
    eng::log("pixel_x == %d , pixel_y == %d", x, y);
    eng::log("m == %d  k == %d", m, k);
    const bool left = m >= 1 && m <= 29;
    const bool right = m >= 31 && m <= 59;
    // For x = 130, y = 35, m is 10 and k is 5; 5 + 5 is under 15, so the column goes up by one
    // unless it is 0.
    if (left && k >= 1 && k <= 14 && k + half < 15) {
        if (column > 0) ++column;
    } else if (right && k >= 1 && k <= 14 && k - half + 15 > 0) {
        if (row > 0) ++row;
        eng::log("222222222222222222222");
    } else if (right && k > 15 && k + half > 45) {
        if (column < m_mapHeight / 30) --column;
        eng::log("3333333333333333333333");
    } else if (left && k > 15 && k - half + 15 < 0) {
        if (row < m_mapWidth / 60) --row;
        eng::log("444444444444444444");
    }
    return {row, column};
}
