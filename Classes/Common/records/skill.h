#pragma once
// Job skills: the wire record of the skill list and upgrade, the store's skill entry, the skill
// bar shortcuts and the learn answer.

#include <cstdint>

#include "Common/records/layout.h"

// One skill on the wire (list element of 0xF220, body of 0xF222).
struct skill_res_s {
    uint16_t level;
    uint16_t base_level;  // player level needed
    uint16_t sk_cd;       // cool-down, whole seconds
    uint32_t mp_cost;
    uint32_t value12;     // -> skill_sys_s u16 at 18
    uint32_t value16;     // -> u16 at 20
    uint32_t value20;     // -> u16 at 22
    uint32_t values[13];  // 24 ... 72, same offsets in skill_sys_s
    uint32_t sk_id;
    uint8_t learnt;  // list push only
};
RECORD_SIZE(skill_res_s, 84);
RECORD_AT(skill_res_s, mp_cost, 8);
RECORD_AT(skill_res_s, values, 24);
RECORD_AT(skill_res_s, sk_id, 76);
RECORD_AT(skill_res_s, learnt, 80);
#define SKILL_VALUE(i) FDA(skill_res_s, values, i)
inline constexpr field_desc_s kSkillResDesc[] = {
    FD(skill_res_s, level),   FD(skill_res_s, base_level), FD(skill_res_s, sk_cd),
    FD(skill_res_s, mp_cost), FD(skill_res_s, value12),    FD(skill_res_s, value16),
    FD(skill_res_s, value20), SKILL_VALUE(0),  SKILL_VALUE(1),  SKILL_VALUE(2),
    SKILL_VALUE(3),  SKILL_VALUE(4),  SKILL_VALUE(5),  SKILL_VALUE(6),  SKILL_VALUE(7),
    SKILL_VALUE(8),  SKILL_VALUE(9),  SKILL_VALUE(10), SKILL_VALUE(11), SKILL_VALUE(12),
    FD(skill_res_s, sk_id),   FD(skill_res_s, learnt),
};
#undef SKILL_VALUE
static_assert(field_count(kSkillResDesc) == 22);

// The store's job-skill entry: the wire fields plus the skill table's columns. Built, not decoded.
struct skill_sys_s {
    uint8_t unknown0;
    uint8_t level;       // 0 = not learnt
    uint8_t base_level;
    uint8_t type;        // "skill_type": 1 attack, 2 never on the bar, 3 the jump skill
    uint8_t job;         // "skill_job"
    uint8_t tlevel;      // "skill_tlevel"
    uint16_t sk_cd;
    uint16_t unknown8;
    uint16_t distance;   // "skill_attact_distance", pixels
    uint16_t range;      // "skill_range"
    uint16_t unknown14;
    uint16_t unknown16;
    uint16_t value18;
    uint16_t value20;
    uint16_t value22;
    uint32_t values[13];
    uint32_t unknown76;
    uint32_t mp_cost;
    uint32_t time_d;     // "skill_time_d", damage delay in ms
    uint32_t sk_id;
    uint32_t unknown92;
    uint64_t sk_use_time;  // ms of the system clock at the last fight request
    uint8_t unknown104[64];
    char name[32];
    char describe[128];
    char music[64];
    char icon[64];
    uint32_t learnt;  // 1 learnt; 0 also keeps the skill off the bar
};
RECORD_SIZE(skill_sys_s, 464);
RECORD_AT(skill_sys_s, level, 1);
RECORD_AT(skill_sys_s, type, 3);
RECORD_AT(skill_sys_s, tlevel, 5);
RECORD_AT(skill_sys_s, sk_cd, 6);
RECORD_AT(skill_sys_s, distance, 10);
RECORD_AT(skill_sys_s, range, 12);
RECORD_AT(skill_sys_s, value18, 18);
RECORD_AT(skill_sys_s, values, 24);
RECORD_AT(skill_sys_s, mp_cost, 80);
RECORD_AT(skill_sys_s, time_d, 84);
RECORD_AT(skill_sys_s, sk_id, 88);
RECORD_AT(skill_sys_s, sk_use_time, 96);
RECORD_AT(skill_sys_s, name, 168);
RECORD_AT(skill_sys_s, describe, 200);
RECORD_AT(skill_sys_s, music, 328);
RECORD_AT(skill_sys_s, icon, 392);
RECORD_AT(skill_sys_s, learnt, 456);

// One skill-bar shortcut (list element of 0xF223).
struct skill_shortcutkey_res_s {
    uint16_t slot;
    uint32_t skill_id;
};
RECORD_SIZE(skill_shortcutkey_res_s, 8);
inline constexpr field_desc_s kSkillShortcutKeyResDesc[] = {
    FD(skill_shortcutkey_res_s, slot),
    FD(skill_shortcutkey_res_s, skill_id),
};

// 0xF221.
struct learn_skill_res_s {
    uint8_t result;  // 0 success
    uint32_t skill_id;
};
RECORD_SIZE(learn_skill_res_s, 8);
inline constexpr field_desc_s kLearnSkillResDesc[] = {
    FD(learn_skill_res_s, result),
    FD(learn_skill_res_s, skill_id),
};

// 0x0221: learn a job skill.
struct learn_skill_req_s {
    uint32_t skill_id;
    uint32_t player_id;
};
RECORD_SIZE(learn_skill_req_s, 8);
inline constexpr field_desc_s kLearnSkillReqDesc[] = {
    FD(learn_skill_req_s, skill_id),
    FD(learn_skill_req_s, player_id),
};

// 0x0222: upgrade a learnt skill by one level; the price is the table's base price.
struct skill_upgrade_req_s {
    uint32_t player_id;
    uint32_t skill_id;
    uint32_t price;
};
RECORD_SIZE(skill_upgrade_req_s, 12);
inline constexpr field_desc_s kSkillUpgradeReqDesc[] = {
    FD(skill_upgrade_req_s, player_id),
    FD(skill_upgrade_req_s, skill_id),
    FD(skill_upgrade_req_s, price),
};
