#pragma once
// The walk grid of the current map: isometric diamond cells 60 x 30 pixels, one byte each
// (0 walkable, 1 blocked, 2 walkable and drawn translucent), addressed as (row, column) of a
// square grid along the two diagonals of the picture. Map points have y growing upwards from the
// bottom edge. Only one grid exists at a time.

#include <cstdint>
#include <vector>

struct map_info_s {
    int32_t width = 0;   // map width in pixels
    int32_t height = 0;  // map height in pixels
    int32_t cellWidth = 60;
    int32_t cellHeight = 30;
};

// A map point (x, y), a staggered position (band, slot) or a grid cell (row, column).
struct coordinte_s {
    int32_t x = 0;
    int32_t y = 0;
};

class AstarArr {
public:
    // Larger maps are refused (no cells, every read blocked) rather than allocated.
    static constexpr int32_t kMaxCells = 2048;

    AstarArr() = default;
    ~AstarArr();
    AstarArr(const AstarArr&) = delete;
    AstarArr& operator=(const AstarArr&) = delete;

    // The current grid; the first call after destroy_current() builds it for the map.
    static AstarArr* map_object_init(int32_t mapId, int32_t width, int32_t height);
    // The current grid, or nothing.
    static AstarArr* current();
    // Frees the current grid so that the next map_object_init builds a new one.
    static void destroy_current();

    // Builds the grid of a map with its walk mask; map id 0 builds nothing.
    void array_init(int32_t mapId, int32_t width, int32_t height);
    void init_arr_with_mapsize(map_info_s info);
    static int32_t max_map_row(map_info_s info);

    static coordinte_s red_to_black(map_info_s info, coordinte_s bandSlot);
    static coordinte_s black_to_red(map_info_s info, coordinte_s cell);
    static coordinte_s screen_to_45(map_info_s info, coordinte_s point);
    static coordinte_s screen_from_45(map_info_s info, coordinte_s cell);

    // 1 (blocked) outside the grid.
    uint8_t getMapValue(int32_t row, int32_t column) const;
    // For grids drawn by hand (tests, tools); cells outside the grid are ignored.
    void setMapValue(int32_t row, int32_t column, uint8_t value);

    // A fresh all-walkable grid of another size, no mask applied.
    void ReplaceMapWithMapId(int flag, int32_t width, int32_t height);
    // The cell corrected by where the pixel falls inside its 60 x 30 rectangle.
    coordinte_s train_on(int32_t x, int32_t y, int32_t row, int32_t column) const;

    // Changes whenever a cell may have changed, and is never the same for two states of any grid:
    // what a reader derived from the cells stays good while it reads the same revision.
    uint64_t revision() const { return m_revision; }

    map_info_s mapInfo() const { return m_mapInfo; }
    int32_t columnCount() const { return m_columnCount; }
    int32_t rowCount() const { return m_rowCount; }

private:
    void allocate(int32_t n);
    void touch();

    int32_t m_columnCount = 0;
    int32_t m_rowCount = 0;
    std::vector<uint8_t> m_grid;  // row-major, m_rowCount x m_columnCount
    uint64_t m_revision = 0;
    map_info_s m_mapInfo;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
};
