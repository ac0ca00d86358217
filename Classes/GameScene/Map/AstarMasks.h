#pragma once
// The built-in walk masks: per map id, (height / 15) rows of (width / 60 + 1) bytes, one row per
// 15-pixel band from the top edge, one byte per 60-pixel slot (odd bands shifted 30 pixels right);
// the last byte of a row is padding.

#include <cstddef>
#include <cstdint>
#include <vector>

struct walk_mask_s {
    int32_t width = 0;   // the map size the mask was made for
    int32_t height = 0;
    std::vector<uint8_t> bytes;
};

// The mask of a map id, or nothing for a map that is walkable everywhere. The masks are built on
// the first call; the one shared by the 523101-523130 maps is built again on every call.
const walk_mask_s* astar_mask_for(int32_t mapId);
