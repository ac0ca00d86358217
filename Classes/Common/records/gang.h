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
