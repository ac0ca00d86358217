#pragma once
// Team records: members, nearby teams, invitations, the request records the team windows fill
// and the one-word answers.

#include <cstdint>

#include "Common/records/layout.h"

// One team member (list element of 0xF559).
struct group_list_member {
    uint32_t player_id;  // key of the member maps
    uint32_t team_id;    // the value the kick and leave answers carry
    uint32_t level;
    uint32_t captain;    // 1: captain
    uint32_t game_copy;  // 0 an ordinary team, else the game-copy team's value
    uint32_t power;      // combat power
    char name[32];
};
RECORD_SIZE(group_list_member, 56);
RECORD_AT(group_list_member, level, 8);
RECORD_AT(group_list_member, captain, 12);
RECORD_AT(group_list_member, game_copy, 16);
RECORD_AT(group_list_member, power, 20);
RECORD_AT(group_list_member, name, 24);
inline constexpr field_desc_s kGroupListMemberDesc[] = {
    FD(group_list_member, player_id), FD(group_list_member, team_id),
    FD(group_list_member, level),     FD(group_list_member, captain),
    FD(group_list_member, game_copy), FD(group_list_member, power),
    FD(group_list_member, name),
};

// One nearby team (list element of 0xF550).
struct group_list_q {
    uint8_t count;     // members; 0: not shown
    uint32_t team_id;  // a role id (the captain's)
    uint32_t level;
    uint32_t power;    // combat power
    char name[32];
};
RECORD_SIZE(group_list_q, 48);
RECORD_AT(group_list_q, team_id, 4);
RECORD_AT(group_list_q, power, 12);
RECORD_AT(group_list_q, name, 16);
inline constexpr field_desc_s kGroupListQDesc[] = {
    FD(group_list_q, count), FD(group_list_q, team_id), FD(group_list_q, level),
    FD(group_list_q, power), FD(group_list_q, name),
};

// 0xF560: an invitation to the player.
struct group_inviting_res_s {
    uint32_t inviter_id;
    char inviter_name[20];
};
RECORD_SIZE(group_inviting_res_s, 24);
inline constexpr field_desc_s kGroupInvitingResDesc[] = {
    FD(group_inviting_res_s, inviter_id),
    FD(group_inviting_res_s, inviter_name),
};

// The one-word answers: create 0xF558, captain change 0xF555, invite 0xF551, accept 0xF552,
// dismiss 0xF554, kick 0xF556, leave 0xF557, decline.
struct group_value_res_s {
    uint32_t value;
};
inline constexpr field_desc_s kGroupValueResDesc[] = {
    FD(group_value_res_s, value),
};

// The team-dismissed notice; no command reaches its handler.
struct group_dismiss_s {
    uint32_t value;
    char text[20];
};
RECORD_SIZE(group_dismiss_s, 24);
inline constexpr field_desc_s kGroupDismissDesc[] = {
    FD(group_dismiss_s, value),
    FD(group_dismiss_s, text),
};

// Request 0x0550: nearby teams.
struct group_list_req_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kGroupListReqDesc[] = {
    FD(group_list_req_s, role_id),
};

// Requests with the own role id and one more id: accept 0x0552 and decline 0x0553 (the inviter),
// dismiss 0x0554 and leave 0x0557 (the team id), create 0x0558 (the game copy id).
struct group_pair_req_s {
    uint32_t role_id;
    uint32_t other;
};
RECORD_SIZE(group_pair_req_s, 8);
inline constexpr field_desc_s kGroupPairReqDesc[] = {
    FD(group_pair_req_s, role_id),
    FD(group_pair_req_s, other),
};

// Requests with the own role id and two more: invite 0x0551, captain change 0x0555,
// kick 0x0556.
struct group_triple_req_s {
    uint32_t role_id;
    uint32_t second;  // own role id again (invite, captain change) or the team id
    uint32_t target_id;
};
RECORD_SIZE(group_triple_req_s, 12);
inline constexpr field_desc_s kGroupTripleReqDesc[] = {
    FD(group_triple_req_s, role_id),
    FD(group_triple_req_s, second),
    FD(group_triple_req_s, target_id),
};

// 0xF562.
struct group_apply_res_s {
    uint32_t unknown0;
    uint32_t unknown4;
};
RECORD_SIZE(group_apply_res_s, 8);
inline constexpr field_desc_s kGroupApplyResDesc[] = {
    FD(group_apply_res_s, unknown0),
    FD(group_apply_res_s, unknown4),
};
