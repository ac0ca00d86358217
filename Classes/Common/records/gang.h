#pragma once
// Gang records: the own gang, gang skills and the player's gang status.

#include <cstdint>

#include "Common/records/layout.h"

// 0xF311: the own gang.
struct gang_info_res_s {
    uint8_t unknown0;
    uint16_t level;
    uint16_t unknown4;
    uint16_t unknown6;
    uint32_t gang_id;
    uint32_t exp;
    uint32_t exp_needed;  // for the next level
    uint32_t wealth;
    uint32_t unknown24;
    uint32_t unknown28;
    uint32_t member_count;
    uint32_t unknown36;
    uint32_t unknown40;
    uint32_t leader_id;  // the leader's role id
    uint32_t unknown48;
    char name[64];
    char notice[256];
};
RECORD_SIZE(gang_info_res_s, 372);
RECORD_AT(gang_info_res_s, level, 2);
RECORD_AT(gang_info_res_s, gang_id, 8);
RECORD_AT(gang_info_res_s, exp, 12);
RECORD_AT(gang_info_res_s, wealth, 20);
RECORD_AT(gang_info_res_s, member_count, 32);
RECORD_AT(gang_info_res_s, leader_id, 44);
RECORD_AT(gang_info_res_s, name, 52);
RECORD_AT(gang_info_res_s, notice, 116);
inline constexpr field_desc_s kGangInfoResDesc[] = {
    FD(gang_info_res_s, unknown0),   FD(gang_info_res_s, level),        FD(gang_info_res_s, unknown4),
    FD(gang_info_res_s, unknown6),   FD(gang_info_res_s, gang_id),      FD(gang_info_res_s, exp),
    FD(gang_info_res_s, exp_needed), FD(gang_info_res_s, wealth),       FD(gang_info_res_s, unknown24),
    FD(gang_info_res_s, unknown28),  FD(gang_info_res_s, member_count), FD(gang_info_res_s, unknown36),
    FD(gang_info_res_s, unknown40),  FD(gang_info_res_s, leader_id),    FD(gang_info_res_s, unknown48),
    FD(gang_info_res_s, name),       FD(gang_info_res_s, notice),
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
    uint8_t offline;  // 0 online
    uint8_t job;      // 1, 2, other
    uint16_t level;
    uint32_t number1;  // shown as a number
    uint32_t unknown8;
    uint32_t player_id;
    uint32_t position;  // 0 leader, 1 elder, other a member
    uint32_t number2;   // shown as a number
    uint32_t unknown24;
    char text28[32];
    char name[32];
};
RECORD_SIZE(gang_player_res_s, 92);
RECORD_AT(gang_player_res_s, level, 2);
RECORD_AT(gang_player_res_s, number1, 4);
RECORD_AT(gang_player_res_s, player_id, 12);
RECORD_AT(gang_player_res_s, position, 16);
RECORD_AT(gang_player_res_s, number2, 20);
RECORD_AT(gang_player_res_s, name, 60);
inline constexpr field_desc_s kGangPlayerResDesc[] = {
    FD(gang_player_res_s, offline),   FD(gang_player_res_s, job),
    FD(gang_player_res_s, level),     FD(gang_player_res_s, number1),
    FD(gang_player_res_s, unknown8),  FD(gang_player_res_s, player_id),
    FD(gang_player_res_s, position),  FD(gang_player_res_s, number2),
    FD(gang_player_res_s, unknown24), FD(gang_player_res_s, text28),
    FD(gang_player_res_s, name),
};

// One gang of the gang list (list element of 0xF319).
struct show_gang_list_res_s {
    uint16_t unknown0;
    uint32_t gang_id;
    uint32_t unknown8;
    uint32_t number1;  // "%d/%d" of the row
    uint32_t number2;
    char name[64];
    char notice[256];
    uint8_t applied;  // 1: the player's application waits
};
RECORD_SIZE(show_gang_list_res_s, 344);
RECORD_AT(show_gang_list_res_s, gang_id, 4);
RECORD_AT(show_gang_list_res_s, number1, 12);
RECORD_AT(show_gang_list_res_s, number2, 16);
RECORD_AT(show_gang_list_res_s, name, 20);
RECORD_AT(show_gang_list_res_s, notice, 84);
RECORD_AT(show_gang_list_res_s, applied, 340);
inline constexpr field_desc_s kShowGangListResDesc[] = {
    FD(show_gang_list_res_s, unknown0), FD(show_gang_list_res_s, gang_id),
    FD(show_gang_list_res_s, unknown8), FD(show_gang_list_res_s, number1),
    FD(show_gang_list_res_s, number2),  FD(show_gang_list_res_s, name),
    FD(show_gang_list_res_s, notice),   FD(show_gang_list_res_s, applied),
};

// One applicant (list element of 0xF313).
struct join_gang_player_s {
    uint16_t job;
    uint16_t number1;  // shown as a number
    uint32_t number2;  // shown as a number
    uint32_t player_id;
    char name[32];
};
RECORD_SIZE(join_gang_player_s, 44);
RECORD_AT(join_gang_player_s, number2, 4);
RECORD_AT(join_gang_player_s, player_id, 8);
RECORD_AT(join_gang_player_s, name, 12);
inline constexpr field_desc_s kJoinGangPlayerDesc[] = {
    FD(join_gang_player_s, job),       FD(join_gang_player_s, number1),
    FD(join_gang_player_s, number2),   FD(join_gang_player_s, player_id),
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
    uint32_t contribution;  // the player's new gang contribution
    uint32_t exp;
    uint32_t exp_needed;
    uint32_t level;  // the gang's, narrowed to the gang record's u16
    uint32_t unknown20;
    uint32_t unknown24;
};
RECORD_SIZE(donate_to_gang_res_s, 28);
RECORD_AT(donate_to_gang_res_s, contribution, 4);
RECORD_AT(donate_to_gang_res_s, level, 16);
inline constexpr field_desc_s kDonateToGangResDesc[] = {
    FD(donate_to_gang_res_s, result),     FD(donate_to_gang_res_s, contribution),
    FD(donate_to_gang_res_s, exp),        FD(donate_to_gang_res_s, exp_needed),
    FD(donate_to_gang_res_s, level),      FD(donate_to_gang_res_s, unknown20),
    FD(donate_to_gang_res_s, unknown24),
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

// --- requests ---

// 0x0318: the member list of a gang (answered by 0xF318). The same record asks for the own gang
// (0x0311), the applicants (0x0313) and the divine-beast level (0x0326), and applies to or withdraws
// from the gang of a list row (0x0312, 0x0327).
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

// 0x0323: a gang invitation (0, the own role, the invited role) or the answer to one (1, ...).
struct invite_to_gang_req_s {
    uint8_t accept;     // 0 an invitation, 1 an answer
    uint32_t unknown4;  // an invitation: the own role id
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

// 0x0310.
struct create_gang_req_s {
    uint32_t server_id;
    uint32_t role_id;
    char name[64];
};
RECORD_SIZE(create_gang_req_s, 72);
inline constexpr field_desc_s kCreateGangReqDesc[] = {
    FD(create_gang_req_s, server_id),
    FD(create_gang_req_s, role_id),
    FD(create_gang_req_s, name),
};

// 0x0314.
struct agree_join_gang_req_s {
    uint8_t decision;  // 1 refuse, 0 approve
    uint32_t gang_id;
    uint32_t applicant_id;
    uint32_t server_id;
};
RECORD_SIZE(agree_join_gang_req_s, 16);
inline constexpr field_desc_s kAgreeJoinGangReqDesc[] = {
    FD(agree_join_gang_req_s, decision),
    FD(agree_join_gang_req_s, gang_id),
    FD(agree_join_gang_req_s, applicant_id),
    FD(agree_join_gang_req_s, server_id),
};

// 0x0315 dissolve, 0x0317 leave: the gang first.
struct quit_gang_req_s {
    uint32_t gang_id;
    uint32_t role_id;
    uint32_t server_id;
};
RECORD_SIZE(quit_gang_req_s, 12);
inline constexpr field_desc_s kQuitGangReqDesc[] = {
    FD(quit_gang_req_s, gang_id),
    FD(quit_gang_req_s, role_id),
    FD(quit_gang_req_s, server_id),
};

// 0x0316.
struct set_member_position_req_s {
    uint32_t position;  // 1 elder, 2 member
    uint32_t gang_id;
    uint32_t member_id;
    uint32_t role_id;
    uint32_t server_id;
};
RECORD_SIZE(set_member_position_req_s, 20);
inline constexpr field_desc_s kSetMemberPositionReqDesc[] = {
    FD(set_member_position_req_s, position),  FD(set_member_position_req_s, gang_id),
    FD(set_member_position_req_s, member_id), FD(set_member_position_req_s, role_id),
    FD(set_member_position_req_s, server_id),
};

// 0x0319: the server first.
struct show_gang_list_req_s {
    uint32_t server_id;
    uint32_t role_id;
};
RECORD_SIZE(show_gang_list_req_s, 8);
inline constexpr field_desc_s kShowGangListReqDesc[] = {
    FD(show_gang_list_req_s, server_id),
    FD(show_gang_list_req_s, role_id),
};

// 0x0320.
struct publish_gang_notice_req_s {
    uint32_t server_id;
    uint32_t role_id;
    uint32_t gang_id;
    char notice[256];
};
RECORD_SIZE(publish_gang_notice_req_s, 268);
inline constexpr field_desc_s kPublishGangNoticeReqDesc[] = {
    FD(publish_gang_notice_req_s, server_id),
    FD(publish_gang_notice_req_s, role_id),
    FD(publish_gang_notice_req_s, gang_id),
    FD(publish_gang_notice_req_s, notice),
};

// 0x0321.
struct kick_player_out_gang_req_s {
    uint32_t role_id;
    uint32_t member_id;
};
RECORD_SIZE(kick_player_out_gang_req_s, 8);
inline constexpr field_desc_s kKickPlayerOutGangReqDesc[] = {
    FD(kick_player_out_gang_req_s, role_id),
    FD(kick_player_out_gang_req_s, member_id),
};

// 0x0322.
struct donate_to_gang_req_s {
    uint8_t currency;  // 0 silver, 1 yuanbao
    uint32_t amount;
    uint32_t role_id;
};
RECORD_SIZE(donate_to_gang_req_s, 12);
inline constexpr field_desc_s kDonateToGangReqDesc[] = {
    FD(donate_to_gang_req_s, currency),
    FD(donate_to_gang_req_s, amount),
    FD(donate_to_gang_req_s, role_id),
};

// 0x0324: the stage asked for (the current gang-skill row id + 1).
struct league_skill_req_s {
    uint32_t role_id;
    uint32_t skill_id;
};
RECORD_SIZE(league_skill_req_s, 8);
inline constexpr field_desc_s kLeagueSkillReqDesc[] = {
    FD(league_skill_req_s, role_id),
    FD(league_skill_req_s, skill_id),
};
