#pragma once
// Records of the login road: server list, role choice and creation, version answer, the
// off-line notice and the clock-sync exchange.

#include <cstdint>

#include "Common/records/layout.h"

// 0x0000: the server takes the player off line.
struct down_line_res_s {
    uint32_t user_id;
    uint8_t reson;  // 0 logged in elsewhere, 1 server shut down, 2 link timed out, other relogin error
};
RECORD_SIZE(down_line_res_s, 8);
RECORD_AT(down_line_res_s, reson, 4);
inline constexpr field_desc_s kDownLineResDesc[] = {
    FD(down_line_res_s, user_id),
    FD(down_line_res_s, reson),
};

// 0xF001: the login verify code ("E001" or empty is success).
struct login_verify_res_s {
    char code[8];
};
RECORD_SIZE(login_verify_res_s, 8);
inline constexpr field_desc_s kLoginVerifyResDesc[] = {
    FD(login_verify_res_s, code),
};

// The older login result; nothing fills it. Only its leading result text is known.
struct login_verify_s {
    char result[32];
};

// 0xF010: one game server. Also the selected-server record of the store.
struct serverres_s {
    uint8_t state;  // 0 not open, 1 busy, 2 good, 3 not busy, 4 maintenance
    uint8_t shown;
    uint8_t unknown2;
    uint16_t role_sex;
    uint16_t role_job;
    uint16_t role_level;
    uint32_t last_login;
    uint32_t has_role;
    uint32_t server_id;
    char name[32];
};
RECORD_SIZE(serverres_s, 56);
RECORD_AT(serverres_s, role_sex, 4);
RECORD_AT(serverres_s, role_job, 6);
RECORD_AT(serverres_s, role_level, 8);
RECORD_AT(serverres_s, last_login, 12);
RECORD_AT(serverres_s, has_role, 16);
RECORD_AT(serverres_s, server_id, 20);
RECORD_AT(serverres_s, name, 24);
inline constexpr field_desc_s kServerResDesc[] = {
    FD(serverres_s, state),      FD(serverres_s, shown),      FD(serverres_s, unknown2),
    FD(serverres_s, role_sex),   FD(serverres_s, role_job),   FD(serverres_s, role_level),
    FD(serverres_s, last_login), FD(serverres_s, has_role),   FD(serverres_s, server_id),
    FD(serverres_s, name),
};

// 0xF012: the role on the chosen server.
struct choose_server_res_s {
    uint16_t unknown0;
    uint16_t unknown2;
    uint32_t has_role;  // non-zero: go on to the loading screen; zero: role creation
    char role_name[32];
};
RECORD_SIZE(choose_server_res_s, 40);
RECORD_AT(choose_server_res_s, has_role, 4);
RECORD_AT(choose_server_res_s, role_name, 8);
inline constexpr field_desc_s kChooseServerResDesc[] = {
    FD(choose_server_res_s, unknown0),
    FD(choose_server_res_s, unknown2),
    FD(choose_server_res_s, has_role),
    FD(choose_server_res_s, role_name),
};

// 0xF014: the create-role answer. The wire carries the u16 at 8 before the one at 6.
struct create_role_res_s {
    uint16_t result;  // 0 created, 1 name taken
    uint16_t unknown2;
    uint16_t unknown4;
    uint16_t unknown6;
    uint16_t unknown8;
    uint8_t unused10[2];  // not on the wire
    char role_name[32];
    uint32_t unknown44;
    uint32_t unknown48;
};
RECORD_SIZE(create_role_res_s, 52);
RECORD_AT(create_role_res_s, unknown8, 8);
RECORD_AT(create_role_res_s, role_name, 12);
RECORD_AT(create_role_res_s, unknown44, 44);
inline constexpr field_desc_s kCreateRoleResDesc[] = {
    FD(create_role_res_s, result),    FD(create_role_res_s, unknown2),
    FD(create_role_res_s, unknown4),  FD(create_role_res_s, unknown8),
    FD(create_role_res_s, unknown6),  FD(create_role_res_s, role_name),
    FD(create_role_res_s, unknown44), FD(create_role_res_s, unknown48),
};

// 0xF015: the version answer; nothing interprets its fields.
struct version_update_res_s {
    uint32_t unknown0;
    char version[10];
    char text[50];
};
RECORD_AT(version_update_res_s, version, 4);
RECORD_AT(version_update_res_s, text, 14);
inline constexpr field_desc_s kVersionUpdateResDesc[] = {
    FD(version_update_res_s, unknown0),
    FD(version_update_res_s, version),
    FD(version_update_res_s, text),
};

// 0x0001: the login request as the login screen fills it.
struct login_req_s {
    uint32_t user_id;
    char token[64];
    uint8_t relogin;
    uint32_t server_id;
    char channel_id[32];
};
RECORD_SIZE(login_req_s, 108);
inline constexpr field_desc_s kLoginReqDesc[] = {
    FD(login_req_s, user_id), FD(login_req_s, token),     FD(login_req_s, relogin),
    FD(login_req_s, server_id), FD(login_req_s, channel_id),
};

// Clock sync (request 0x0007, reply 0xF007). Only the first four fields travel.
struct time_sync_s {
    uint64_t t1;     // ms, client clock when the request left
    uint64_t t2;     // us, server clock when the request arrived
    uint64_t t3;     // us, server clock when the reply left
    uint64_t delay;  // ms, round trip
    uint64_t t4;     // ms, client clock when the reply arrived
    uint64_t offset; // ms, half the delay
};
RECORD_SIZE(time_sync_s, 48);
RECORD_AT(time_sync_s, delay, 24);
RECORD_AT(time_sync_s, t4, 32);
RECORD_AT(time_sync_s, offset, 40);
inline constexpr field_desc_s kTimeSyncDesc[] = {
    FD(time_sync_s, t1),
    FD(time_sync_s, t2),
    FD(time_sync_s, t3),
    FD(time_sync_s, delay),
};

// 0xF500, 0xF507, 0xF509: map-change and game-copy answers (0 refused).
struct replace_map_res_s {
    uint32_t result;
};
inline constexpr field_desc_s kReplaceMapResDesc[] = {
    FD(replace_map_res_s, result),
};

// 0xF508: the server moves the player to another map.
struct force_scene_move_res {
    uint32_t map_id;
    uint32_t unknown4;
    uint32_t unknown8;
    uint32_t error_code;
};
RECORD_SIZE(force_scene_move_res, 16);
inline constexpr field_desc_s kForceSceneMoveResDesc[] = {
    FD(force_scene_move_res, map_id),   FD(force_scene_move_res, unknown4),
    FD(force_scene_move_res, unknown8), FD(force_scene_move_res, error_code),
};
