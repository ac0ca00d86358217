// Map pictures drawn from each map's own walk grid: its 1024-pixel tiles as the map layer lays them
// and the whole-map picture the mini map and the treasure map show at 0.3 of the map's size.

#include "Parts.h"

#include <algorithm>
#include <array>
#include <map>
#include <cstdio>
#include <vector>

#include "GameScene/Map/Astar.h"
#include "GameScene/Map/AstarArr.h"
#include "Tables.h"

namespace sample_art {
namespace {

constexpr int kTile = 1024;
constexpr double kWholeMapScale = 0.3;

constexpr Rgba kGround{112, 138, 84};
constexpr Rgba kBlocked{62, 70, 66};
constexpr Rgba kShaded{92, 118, 98};  // walkable, units drawn translucent (under roofs and trees)
constexpr Rgba kRoad{184, 158, 110};
constexpr Rgba kGridLine{30, 36, 28, 46};

uint32_t mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    return h ^ (h >> 12);
}

// The walk grid of one map with the roads that join its entry point to its NPCs and monsters.
class MapGround {
public:
    MapGround(int id, int width, int height, const std::vector<std::pair<int, int>>& places, int entryX, int entryY)
        : info_{width, height, 60, 30} {
        grid_.array_init(id, width, height);
        road_.assign(static_cast<std::size_t>(grid_.rowCount()) * grid_.columnCount(), 0);
        tones_.assign(road_.size(), Rgba{0, 0, 0, 0});
        const coordinte_s from = AstarArr::screen_to_45(info_, {entryX, entryY});
        Astar search;
        for (const auto& [x, y] : places) {
            const coordinte_s to = AstarArr::screen_to_45(info_, {x, y});
            search.reset();
            search.path().clear();
            search.findpath(from.x, from.y, to.x, to.y, grid_);
            for (const AstarItem& step : search.path())
                for (const auto& [dr, dc] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) markRoad(step.row + dr, step.column + dc);
        }
    }

    // The colour of the map point (x, y), y up from the bottom edge.
    Rgba at(int x, int y) const {
        const coordinte_s cell = AstarArr::screen_to_45(info_, {x, y});
        return finish(cellColour(cell.x, cell.y), x, y);
    }

    // A row of `count` pixels of the map row y from x0 on, one map pixel each: the cell is looked up
    // once per run of pixels in one slot of the row's band.
    void row(int y, int x0, int count, Canvas& out, int outRow) const {
        // The band of the row, as the grid's own conversion finds it; the slot as it does for odd bands.
        const int band = AstarArr::black_to_red(info_, AstarArr::screen_to_45(info_, {x0, y})).x;
        int slot = -1;
        Rgba tone{};
        for (int i = 0; i < count; ++i) {
            const int x = x0 + i;
            const int j = band % 2 == 0 ? x / 60 : (std::max(x, 30) - 30) / 60;
            if (j != slot) {
                slot = j;
                const coordinte_s cell = AstarArr::red_to_black(info_, {band, j});
                tone = cellColour(cell.x, cell.y);
            }
            out.set(i, outRow, finish(tone, x, y));
        }
    }

private:
    // The cell's tone, a little lighter or darker diamond by diamond, with the stones and grid lines.
    Rgba finish(Rgba c, int x, int y) const {
        const int h2 = 2 * info_.height;
        const int u = floorDiv(x + 2 * y - h2 + 30, 60), v = floorDiv(x - 2 * y + h2 - 30, 60);
        c = varied(c, static_cast<int>(mix(static_cast<uint32_t>(u), static_cast<uint32_t>(v)) % 17));
        if (c.a == 254) {
            const int dx = (x % 60 + 60) % 60 - 30, dy = (y % 15 + 15) % 15 - 7;
            if (dx * dx * 40 + dy * dy * 400 < 16000) c = shade(c, -22);
        }
        c.a = 255;
        if (onGridLine(x, y)) c = blendOver(c, kGridLine);
        return c;
    }

    static int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    // One of 17 steps from darker to lighter of a base tone, worked out once per tone.
    Rgba varied(Rgba base, int step) const {
        const uint32_t key = (uint32_t{base.r} << 24) | (uint32_t{base.g} << 16) | (uint32_t{base.b} << 8) | base.a;
        auto [it, fresh] = variants_.try_emplace(key);
        if (fresh)
            for (int i = 0; i < 17; ++i) it->second[i] = withAlpha(shade(base, i - 8), base.a);
        return it->second[step];
    }

    // The tone of a cell; alpha 254 marks a cell with a stone or a shrub (a round blot inside it).
    Rgba cellColour(int row, int column) const {
        const bool inside = row >= 0 && column >= 0 && row < grid_.rowCount() && column < grid_.columnCount();
        const std::size_t at = inside ? static_cast<std::size_t>(row) * grid_.columnCount() + column : 0;
        if (inside && tones_[at].a != 0) return tones_[at];
        const uint8_t value = grid_.getMapValue(row, column);
        const uint32_t h = mix(static_cast<uint32_t>(row), static_cast<uint32_t>(column));
        Rgba c = value == 1 ? kBlocked : value == 2 ? kShaded : isRoad(row, column) ? kRoad : kGround;
        c.a = value == 1 && h % 5 == 0 ? 254 : 255;
        if (inside) tones_[at] = c;
        return c;
    }

    static Rgba blendOver(Rgba under, Rgba over) {
        auto m = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * (255 - over.a) + b * over.a) / 255); };
        return {m(under.r, over.r), m(under.g, over.g), m(under.b, over.b), 255};
    }

    // The diamonds' edges run along x + 2y and x − 2y, a multiple of 60 from a cell's corner (two pixels
    // wide, so that the lines stay whole from row to row).
    bool onGridLine(int x, int y) const {
        const int h2 = 2 * info_.height;
        auto onLine = [](int v) { return (v % 60 + 60) % 60 < 2; };
        return onLine(x + 2 * y - h2 + 30) || onLine(x - 2 * y + h2 - 30);
    }

    void markRoad(int row, int column) {
        if (row < 0 || column < 0 || row >= grid_.rowCount() || column >= grid_.columnCount()) return;
        if (grid_.getMapValue(row, column) == 1) return;
        road_[static_cast<std::size_t>(row) * grid_.columnCount() + column] = 1;
    }
    bool isRoad(int row, int column) const {
        if (row < 0 || column < 0 || row >= grid_.rowCount() || column >= grid_.columnCount()) return false;
        return road_[static_cast<std::size_t>(row) * grid_.columnCount() + column] != 0;
    }

    map_info_s info_;
    AstarArr grid_;
    std::vector<uint8_t> road_;
    mutable std::vector<Rgba> tones_;  // filled as the cells are first painted
    mutable std::map<uint32_t, std::array<Rgba, 17>> variants_;
};

// The rectangle from (x0, y0) of the map (y up), w × h pixels of `step` map pixels each.
Canvas paint(const MapGround& ground, double x0, double y0, int w, int h, double step) {
    Canvas out(w, h);
    for (int row = 0; row < h; ++row) {
        // Rows run down from the top edge of the rectangle.
        const int y = static_cast<int>((y0 + (h - 1 - row) * step));
        if (step == 1) {
            ground.row(y, static_cast<int>(x0), w, out, row);
            continue;
        }
        for (int col = 0; col < w; ++col) out.set(col, row, ground.at(static_cast<int>(x0 + col * step), y));
    }
    return out;
}

void label(Canvas& c, const std::string& name) {
    const int scale = 2;
    c.fill(4, c.height() - 18, Canvas::textWidth(name, scale) + 8, 14, {0, 0, 0, 70});
    c.text(8, c.height() - 15, name, scale, {255, 255, 255, 150});
}

}  // namespace

void writeMaps(Art& art) {
    Table maps(art.data(), "MapInfo.csv"), npcs(art.data(), "NPC_BaseInfo.csv"), monsters(art.data(), "MapMonster.csv");
    for (int m = 0; m < maps.rows(); ++m) {
        const int id = maps.number(m, "map_id");
        const int width = maps.number(m, "map_x"), height = maps.number(m, "map_y");
        const std::string folder = maps.text(m, "map_resource");
        if (id == 0 || width <= 0 || height <= 0 || folder.empty()) continue;
        std::vector<std::pair<int, int>> places;
        for (int r = 0; r < npcs.rows(); ++r)
            if (npcs.number(r, "npc_map") == id) places.emplace_back(npcs.number(r, "npc_xaxis"), npcs.number(r, "npc_yaxis"));
        for (int r = 0; r < monsters.rows(); ++r)
            if (monsters.number(r, "scene_id_monster") == id)
                places.emplace_back(monsters.number(r, "monster_x"), monsters.number(r, "monster_y"));
        const MapGround ground(id, width, height, places, maps.number(m, "map_portalx", width / 2),
                               maps.number(m, "map_portaly", height / 2));

        // Tiles from the bottom left, row by row; the last column and row keep what is left of the map.
        const int columns = static_cast<int>((width - 1) / static_cast<double>(kTile) + 1);
        const int rows = static_cast<int>((height - 1) / static_cast<double>(kTile) + 1);
        for (int i = 1; i <= columns * rows; ++i) {
            const int col = (i - 1) % columns, row = (i - 1) / columns;
            const int x0 = col * kTile, y0 = row * kTile;
            Canvas tile = paint(ground, x0, y0, std::min(kTile, width - x0), std::min(kTile, height - y0), 1);
            char name[160];
            std::snprintf(name, sizeof name, "%s_%02d", folder.c_str(), i);
            label(tile, name);
            art.picture("scene/map/" + folder + "/" + name + ".jpg", tile);
        }
        const int w = static_cast<int>(width * kWholeMapScale), h = static_cast<int>(height * kWholeMapScale);
        art.picture("scene/map/" + folder + ".jpg", paint(ground, 0, 0, w, h, 1 / kWholeMapScale));
    }
}

}  // namespace sample_art
