#pragma once
// Requests of the login road after the login itself: the server list, entering the world with a
// known role, and creating a role (sent again to enter the world with it).

#include <cstdint>

#include "Common/records/layout.h"

// 0x0010: the server list.
struct server_list_req_s {
    uint32_t user_id;
    char channel_id[32];
};
RECORD_SIZE(server_list_req_s, 36);
inline constexpr field_desc_s kServerListReqDesc[] = {
    FD(server_list_req_s, user_id),
    FD(server_list_req_s, channel_id),
};

// 0x0012: enter the world with the role already on the chosen server.
struct choose_role_req_s {
    uint32_t server_id;
    uint32_t user_id;
};
RECORD_SIZE(choose_role_req_s, 8);
inline constexpr field_desc_s kChooseRoleReqDesc[] = {
    FD(choose_role_req_s, server_id),
    FD(choose_role_req_s, user_id),
};

// 0x0014 creates the role; 0x0011 then enters the world with the same record.
struct role_base_req_s {
    uint16_t job;  // 1 Huashan, 2 Riyue
    uint32_t server_id;
    uint16_t sex;  // 1 male, 2 female
    char player_name[34];
    uint32_t user_id;
};
RECORD_SIZE(role_base_req_s, 48);
RECORD_AT(role_base_req_s, server_id, 4);
RECORD_AT(role_base_req_s, sex, 8);
RECORD_AT(role_base_req_s, player_name, 10);
RECORD_AT(role_base_req_s, user_id, 44);
inline constexpr field_desc_s kRoleBaseReqDesc[] = {
    FD(role_base_req_s, job),         FD(role_base_req_s, server_id), FD(role_base_req_s, sex),
    FD(role_base_req_s, player_name), FD(role_base_req_s, user_id),
};
