#pragma once
// Map records built from the data tables.

#include <cstdint>

#include "Common/records/layout.h"

// One NPC of a map, built from the NPC table by the map layer and the mini map; never sent.
struct npc_sys_s {
    uint16_t npc_id;        // "npc_id"
    int16_t display_no;     // "npc_display_no"
    int16_t map;            // "npc_map" (not read back: readers filter by the table cell)
    uint16_t unknown6;
    int16_t title;          // "npc_title"
    int16_t dialogue;       // "npc_dialogue"
    int16_t x;              // "npc_xaxis", map pixels
    int16_t y;              // "npc_yaxis"
    uint16_t shadow_y;      // "npc_shadow_y_axis"
    uint16_t event_trigger; // "npc_event_tigger"
    char name[128];         // "npc_name" (map layer) or "npc_name2" up to its first "#" (mini map)
    char icon[64];          // "npc_icon1"
    uint16_t task_state;    // mini map: 1 a task to hand in, 3 a task to accept
    char spare[100];
};
RECORD_SIZE(npc_sys_s, 314);
RECORD_AT(npc_sys_s, title, 8);
RECORD_AT(npc_sys_s, x, 12);
RECORD_AT(npc_sys_s, y, 14);
RECORD_AT(npc_sys_s, name, 20);
RECORD_AT(npc_sys_s, task_state, 212);

// 0xF502: one other player on the map; every Player keeps a copy of its own.
struct map_player_r_subset {
    uint8_t pk_mode;       // 1 to 3
    uint8_t level;
    uint8_t hp_percent;    // not read; the own copy takes each fight result's percentage
    uint8_t orange_count;  // equipment of quality 5 worn (the aura)
    uint16_t x;
    uint16_t y;
    uint32_t pet_id;       // 80001 to 80100: the player has that pet
    uint32_t role_id;      // bits 30-31 sex, 28-29 job
    uint32_t unknown16;
    char name[32];
};
RECORD_SIZE(map_player_r_subset, 52);
RECORD_AT(map_player_r_subset, orange_count, 3);
RECORD_AT(map_player_r_subset, x, 4);
RECORD_AT(map_player_r_subset, y, 6);
RECORD_AT(map_player_r_subset, pet_id, 8);
RECORD_AT(map_player_r_subset, role_id, 12);
RECORD_AT(map_player_r_subset, name, 20);
inline constexpr field_desc_s kMapPlayerRSubsetDesc[] = {
    FD(map_player_r_subset, pk_mode),      FD(map_player_r_subset, level),
    FD(map_player_r_subset, hp_percent),   FD(map_player_r_subset, orange_count),
    FD(map_player_r_subset, x),            FD(map_player_r_subset, y),
    FD(map_player_r_subset, pet_id),       FD(map_player_r_subset, role_id),
    FD(map_player_r_subset, unknown16),    FD(map_player_r_subset, name),
};

// 0xF514: one monster (ids above 0x3fffffff are arena robots; id mod 100000 is the kind).
struct map_monster_r {
    uint32_t id;
    uint16_t level;
    uint32_t x;
    uint32_t y;
    uint32_t unknown16;
    uint32_t hp_percent;
};
RECORD_SIZE(map_monster_r, 24);
RECORD_AT(map_monster_r, level, 4);
RECORD_AT(map_monster_r, x, 8);
RECORD_AT(map_monster_r, y, 12);
RECORD_AT(map_monster_r, unknown16, 16);
RECORD_AT(map_monster_r, hp_percent, 20);
inline constexpr field_desc_s kMapMonsterRDesc[] = {
    FD(map_monster_r, id), FD(map_monster_r, level),     FD(map_monster_r, x),
    FD(map_monster_r, y),  FD(map_monster_r, unknown16), FD(map_monster_r, hp_percent),
};

// 0xF501: the unit that leaves the player's view.
struct unit_remove_res_s {
    uint32_t id;
};
RECORD_SIZE(unit_remove_res_s, 4);
inline constexpr field_desc_s kUnitRemoveResDesc[] = {FD(unit_remove_res_s, id)};

// 0xF503: a unit sent one step towards a point.
struct unit_move_res_s {
    uint32_t id;
    uint32_t x;
    uint32_t y;
};
RECORD_SIZE(unit_move_res_s, 12);
inline constexpr field_desc_s kUnitMoveResDesc[] = {
    FD(unit_move_res_s, id),
    FD(unit_move_res_s, x),
    FD(unit_move_res_s, y),
};

// An older form of the move push with the sender's time; no command carries it.
struct unit_move_time_res_s {
    uint32_t id;
    uint32_t time;
    uint32_t x;
    uint32_t y;
};
RECORD_SIZE(unit_move_time_res_s, 16);
inline constexpr field_desc_s kUnitMoveTimeResDesc[] = {
    FD(unit_move_time_res_s, id),
    FD(unit_move_time_res_s, time),
    FD(unit_move_time_res_s, x),
    FD(unit_move_time_res_s, y),
};

// Push 0xF706 and request 0x0706: a unit's PK mode (1 to 3), sitting down (4) or standing up (5).
struct pk_type_s {
    uint8_t mode;
    uint32_t id;
};
RECORD_SIZE(pk_type_s, 8);
RECORD_AT(pk_type_s, id, 4);
inline constexpr field_desc_s kPkTypeDesc[] = {
    FD(pk_type_s, mode),
    FD(pk_type_s, id),
};

// Request 0x0505 and push 0xF505: a unit's path as (row, column) byte pairs ending at the first zero.
struct move_path_s {
    uint32_t role_id;
    uint32_t begin_time;  // the sender's one-way delay, ms
    char path[128];
    char name[32];
};
RECORD_SIZE(move_path_s, 168);
RECORD_AT(move_path_s, path, 8);
RECORD_AT(move_path_s, name, 136);
inline constexpr field_desc_s kMovePathDesc[] = {
    FD(move_path_s, role_id),
    FD(move_path_s, begin_time),
    FD(move_path_s, path),
    FD(move_path_s, name),
};

// "wm_auto_move_s": where a window asks the map to walk the own player, possibly on another map.
struct auto_move_point_s {
    float x;
    float y;
    uint32_t map_id;
};
RECORD_SIZE(auto_move_point_s, 12);

// "replace_map_req" and request 0x0500: a change of map.
struct replace_map_req_s {
    uint16_t x;
    uint16_t y;
    uint32_t role_id;
    uint32_t map_id;
};
RECORD_SIZE(replace_map_req_s, 12);
RECORD_AT(replace_map_req_s, role_id, 4);
RECORD_AT(replace_map_req_s, map_id, 8);
inline constexpr field_desc_s kReplaceMapReqDesc[] = {
    FD(replace_map_req_s, x),
    FD(replace_map_req_s, y),
    FD(replace_map_req_s, role_id),
    FD(replace_map_req_s, map_id),
};

// "Compitive_Info" and request 0x0507: the arena challenge (own role id, opponent, 500000).
struct arena_enter_req_s {
    uint32_t role_id;
    uint32_t opponent_id;
    uint32_t map_id;
};
RECORD_SIZE(arena_enter_req_s, 12);
inline constexpr field_desc_s kArenaEnterReqDesc[] = {
    FD(arena_enter_req_s, role_id),
    FD(arena_enter_req_s, opponent_id),
    FD(arena_enter_req_s, map_id),
};

// Request 0x0509: entering a game copy at a point.
struct game_copy_enter_req_s {
    uint32_t role_id;
    uint32_t map_id;
    uint32_t x;
    uint32_t y;
};
RECORD_SIZE(game_copy_enter_req_s, 16);
inline constexpr field_desc_s kGameCopyEnterReqDesc[] = {
    FD(game_copy_enter_req_s, role_id),
    FD(game_copy_enter_req_s, map_id),
    FD(game_copy_enter_req_s, x),
    FD(game_copy_enter_req_s, y),
};

// Request 0x0511: entering the divine-beast ground of the own gang.
struct beast_ground_enter_req_s {
    uint32_t map_id;
    uint32_t gang_id;
};
RECORD_SIZE(beast_ground_enter_req_s, 8);
inline constexpr field_desc_s kBeastGroundEnterReqDesc[] = {
    FD(beast_ground_enter_req_s, map_id),
    FD(beast_ground_enter_req_s, gang_id),
};

// "SHOW_GAMECOPY_WINDOW": the NPC that opens the game-copy window and the copy to preselect (0 none).
struct game_copy_npc_s {
    uint32_t npc_id;
    uint32_t game_copy;
};
RECORD_SIZE(game_copy_npc_s, 8);
