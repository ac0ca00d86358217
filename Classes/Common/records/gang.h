#pragma once
// Gang records: the own gang, gang skills and the player's gang status.

#include <cstdint>

#include "Common/records/layout.h"

// 0xF311: the own gang.
struct gang_info_res_s {
    uint8_t unknown0;
    uint16_t unknown2;
    uint16_t unknown4;
    uint16_t unknown6;
    uint32_t gang_id;
    uint32_t values[10];
    char name[64];
    char notice[256];
};
RECORD_SIZE(gang_info_res_s, 372);
RECORD_AT(gang_info_res_s, gang_id, 8);
RECORD_AT(gang_info_res_s, values, 12);
RECORD_AT(gang_info_res_s, name, 52);
RECORD_AT(gang_info_res_s, notice, 116);
inline constexpr field_desc_s kGangInfoResDesc[] = {
    FD(gang_info_res_s, unknown0), FD(gang_info_res_s, unknown2),
    FD(gang_info_res_s, unknown4), FD(gang_info_res_s, unknown6),
    FD(gang_info_res_s, gang_id),
    FDA(gang_info_res_s, values, 0), FDA(gang_info_res_s, values, 1),
    FDA(gang_info_res_s, values, 2), FDA(gang_info_res_s, values, 3),
    FDA(gang_info_res_s, values, 4), FDA(gang_info_res_s, values, 5),
    FDA(gang_info_res_s, values, 6), FDA(gang_info_res_s, values, 7),
    FDA(gang_info_res_s, values, 8), FDA(gang_info_res_s, values, 9),
    FD(gang_info_res_s, name),     FD(gang_info_res_s, notice),
};
static_assert(field_count(kGangInfoResDesc) == 17);

// One gang skill (list element of 0xF324).
struct league_skill_res_s {
    uint8_t result;
    uint32_t skill_id;  // gang-skill row id
    uint32_t contribution;
};
RECORD_SIZE(league_skill_res_s, 12);
inline constexpr field_desc_s kLeagueSkillResDesc[] = {
    FD(league_skill_res_s, result),
    FD(league_skill_res_s, skill_id),
    FD(league_skill_res_s, contribution),
};

// The player's gang status, patched from 0xF326 and the member list 0xF318; never decoded whole.
struct player_in_gang_s {
    uint16_t beast_level;
    uint16_t beast_challenges;
    uint32_t position;  // 0 leader, 1 elder, other a member or no gang
};
RECORD_SIZE(player_in_gang_s, 8);
RECORD_AT(player_in_gang_s, position, 4);

// One gang member (list element of 0xF318).
struct gang_player_res_s {
    uint8_t unknown0;
    uint8_t unknown1;
    uint16_t unknown2;
    uint32_t unknown4;
    uint32_t unknown8;
    uint32_t player_id;
    uint32_t position;
    uint32_t unknown20;
    uint32_t unknown24;
    char text28[32];
    char text60[32];
};
RECORD_SIZE(gang_player_res_s, 92);
RECORD_AT(gang_player_res_s, player_id, 12);
RECORD_AT(gang_player_res_s, position, 16);
RECORD_AT(gang_player_res_s, text60, 60);
inline constexpr field_desc_s kGangPlayerResDesc[] = {
    FD(gang_player_res_s, unknown0),  FD(gang_player_res_s, unknown1),
    FD(gang_player_res_s, unknown2),  FD(gang_player_res_s, unknown4),
    FD(gang_player_res_s, unknown8),  FD(gang_player_res_s, player_id),
    FD(gang_player_res_s, position),  FD(gang_player_res_s, unknown20),
    FD(gang_player_res_s, unknown24), FD(gang_player_res_s, text28),
    FD(gang_player_res_s, text60),
};

// One gang of the gang list (list element of 0xF319).
struct show_gang_list_res_s {
    uint16_t unknown0;
    uint32_t unknown4;
    uint32_t unknown8;
    uint32_t unknown12;
    uint32_t unknown16;
    char name[64];
    char notice[256];
    uint8_t unknown340;
};
RECORD_SIZE(show_gang_list_res_s, 344);
RECORD_AT(show_gang_list_res_s, name, 20);
RECORD_AT(show_gang_list_res_s, notice, 84);
RECORD_AT(show_gang_list_res_s, unknown340, 340);
inline constexpr field_desc_s kShowGangListResDesc[] = {
    FD(show_gang_list_res_s, unknown0),  FD(show_gang_list_res_s, unknown4),
    FD(show_gang_list_res_s, unknown8),  FD(show_gang_list_res_s, unknown12),
    FD(show_gang_list_res_s, unknown16), FD(show_gang_list_res_s, name),
    FD(show_gang_list_res_s, notice),    FD(show_gang_list_res_s, unknown340),
};

// One applicant (list element of 0xF313).
struct join_gang_player_s {
    uint16_t unknown0;
    uint16_t unknown2;
    uint32_t unknown4;
    uint32_t unknown8;
    char name[32];
};
RECORD_SIZE(join_gang_player_s, 44);
RECORD_AT(join_gang_player_s, name, 12);
inline constexpr field_desc_s kJoinGangPlayerDesc[] = {
    FD(join_gang_player_s, unknown0), FD(join_gang_player_s, unknown2),
    FD(join_gang_player_s, unknown4), FD(join_gang_player_s, unknown8),
    FD(join_gang_player_s, name),
};

// 0xF323: an invitation into a gang.
struct invite_to_gang_res_s {
    uint8_t unknown0;
    uint8_t unknown1;
    uint32_t unknown4;
    char text8[32];
    char text40[256];
};
RECORD_AT(invite_to_gang_res_s, text8, 8);
RECORD_AT(invite_to_gang_res_s, text40, 40);
inline constexpr field_desc_s kInviteToGangResDesc[] = {
    FD(invite_to_gang_res_s, unknown0), FD(invite_to_gang_res_s, unknown1),
    FD(invite_to_gang_res_s, unknown4), FD(invite_to_gang_res_s, text8),
    FD(invite_to_gang_res_s, text40),
};

// One row of the divine-beast damage ranking (list element of 0xF516).
struct damage_rank_res {
    uint8_t unknown0;
    uint32_t unknown4;
    uint32_t unknown8;
    char name[32];
};
RECORD_SIZE(damage_rank_res, 44);
RECORD_AT(damage_rank_res, name, 12);
inline constexpr field_desc_s kDamageRankResDesc[] = {
    FD(damage_rank_res, unknown0), FD(damage_rank_res, unknown4),
    FD(damage_rank_res, unknown8), FD(damage_rank_res, name),
};

// 0xF310.
struct create_gang_res_s {
    uint8_t result;
    uint32_t gang_id;
};
RECORD_SIZE(create_gang_res_s, 8);
inline constexpr field_desc_s kCreateGangResDesc[] = {
    FD(create_gang_res_s, result),
    FD(create_gang_res_s, gang_id),
};

// 0xF322.
struct donate_to_gang_res_s {
    uint8_t result;
    uint32_t values[6];
};
RECORD_SIZE(donate_to_gang_res_s, 28);
inline constexpr field_desc_s kDonateToGangResDesc[] = {
    FD(donate_to_gang_res_s, result),
    FDA(donate_to_gang_res_s, values, 0), FDA(donate_to_gang_res_s, values, 1),
    FDA(donate_to_gang_res_s, values, 2), FDA(donate_to_gang_res_s, values, 3),
    FDA(donate_to_gang_res_s, values, 4), FDA(donate_to_gang_res_s, values, 5),
};

// 0xF515: divine-beast wave.
struct shen_shou_info_res_s {
    uint8_t unknown0;
    uint32_t unknown4;
    uint32_t unknown8;
};
RECORD_SIZE(shen_shou_info_res_s, 12);
inline constexpr field_desc_s kShenShouInfoResDesc[] = {
    FD(shen_shou_info_res_s, unknown0),
    FD(shen_shou_info_res_s, unknown4),
    FD(shen_shou_info_res_s, unknown8),
};

// 0xF326.
struct shen_shou_level_res_s {
    uint16_t level;
    uint16_t challenges;
};
RECORD_SIZE(shen_shou_level_res_s, 4);
inline constexpr field_desc_s kShenShouLevelResDesc[] = {
    FD(shen_shou_level_res_s, level),
    FD(shen_shou_level_res_s, challenges),
};

// The one-byte results of 0xF312, 0xF314-0xF317, 0xF320, 0xF321, 0xF327 and 0xF513.
struct gang_result_res_s {
    uint8_t result;
};
inline constexpr field_desc_s kGangResultResDesc[] = {
    FD(gang_result_res_s, result),
};

// 0x0318: the member list of a gang (answered by 0xF318).
struct gang_member_list_req_s {
    uint32_t role_id;
    uint32_t gang_id;
    uint32_t server_id;  // the selected server
};
RECORD_SIZE(gang_member_list_req_s, 12);
inline constexpr field_desc_s kGangMemberListReqDesc[] = {
    FD(gang_member_list_req_s, role_id),
    FD(gang_member_list_req_s, gang_id),
    FD(gang_member_list_req_s, server_id),
};

// 0x0323: the answer to a gang invitation.
struct invite_to_gang_req_s {
    uint8_t accept;  // 1
    uint32_t unknown4;
    uint32_t role_id;
    uint32_t gang_id;
    uint32_t server_id;  // the selected server
};
RECORD_SIZE(invite_to_gang_req_s, 20);
RECORD_AT(invite_to_gang_req_s, role_id, 8);
inline constexpr field_desc_s kInviteToGangReqDesc[] = {
    FD(invite_to_gang_req_s, accept),  FD(invite_to_gang_req_s, unknown4), FD(invite_to_gang_req_s, role_id),
    FD(invite_to_gang_req_s, gang_id), FD(invite_to_gang_req_s, server_id),
};
