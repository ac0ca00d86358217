#pragma once
// Records of the map-change answers and of the server-forced map change.

#include <cstdint>

#include "Common/records/layout.h"

// 0xF500, 0xF507, 0xF509: 0 means the change was refused.
struct map_change_res_s {
    uint32_t result;
};
RECORD_SIZE(map_change_res_s, 4);
inline constexpr field_desc_s kMapChangeResDesc[] = {
    FD(map_change_res_s, result),
};

// 0xF508: the server moves the player to another map.
struct force_scene_move_res {
    uint32_t map_id;
    uint32_t unknown4;
    uint32_t unknown8;
    uint32_t error_code;
};
RECORD_SIZE(force_scene_move_res, 16);
RECORD_AT(force_scene_move_res, error_code, 12);
inline constexpr field_desc_s kForceSceneMoveResDesc[] = {
    FD(force_scene_move_res, map_id),
    FD(force_scene_move_res, unknown4),
    FD(force_scene_move_res, unknown8),
    FD(force_scene_move_res, error_code),
};
