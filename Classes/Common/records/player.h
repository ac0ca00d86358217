/*
 * Pairs plain structs with descriptor tables that name their members one by one, so a record's
 * memory layout and its wire order are stated side by side. Struct order fixes the offsets and
 * table order fixes the wire sequence; the two part in the level-up record. player_subset holds
 * the full state, and several smaller records bring new values for some of its fields, at times in
 * another width or order, so copy them by member name and not as a block. A changed member has to
 * be carried through the struct, its size and offset checks and its table together.
 */
#pragma once
// The own player's record and the records of its growth: level, attributes, rewards,
// meridians and talents.

#include <cstdint>

#include "Common/records/layout.h"

// 0xF200: the own player, decoded whole; every later push patches single fields.
struct player_subset {
    uint8_t pk_mode;
    uint16_t sex;  // 1 male, 2 female
    uint16_t job;  // 1 or 2
    uint16_t vip_level;
    uint16_t level;
    // The number in an unknown or text name is the member's byte offset: unknown10 sits at 10,
    // unknown92 at 92, text144 at 144. Inserting or widening a member above one of them makes its
    // name wrong.
    uint16_t unknown10;
    uint16_t unknown12;
    uint16_t unknown14;
    uint16_t unknown16;
    uint16_t unknown18;
    uint16_t x;  // map position, tile
    uint16_t y;
    uint32_t reputation;
    uint32_t honour;
    uint32_t combat_power;
    uint32_t attack;
    uint32_t defence;
    uint32_t mp_max;
    uint32_t mp;
    uint32_t hp_max;
    uint32_t hp;
    uint32_t crit_resist;
    uint32_t crit;
    uint32_t pierce;
    uint32_t hit;
    uint32_t block;
    uint32_t dodge;
    // Here the number is not an offset: the member sits at 84. It is the twelfth in the attribute
    // list of player_attribute_res_s, which uses the same name at offset 44.
    uint32_t attribute12;
    uint32_t gang_id;
    uint32_t unknown92;
    uint32_t role_id;
    uint32_t map_id;
    uint32_t bag_yuanbao;
    uint32_t bag_silver;
    uint32_t purse_yuanbao;
    uint32_t purse_silver;
    uint32_t exp;
    uint32_t exp_next;
    uint32_t cultivation;
    uint32_t gang_contribution;
    uint32_t mp_store;
    uint32_t hp_store;
    // Six 32-byte texts close the record. Their starts run 144, 176, 208, 240, 272 and 304, so
    // resizing one moves those after it.
    char text144[32];
    char text176[32];
    char gang_name[32];
    char text240[32];
    char role_name[32];
    char icon[32];
};
// The texts begin at 144 and take 6 * 32 = 192 bytes, which gives 336. That is a multiple of 4, so
// no tail padding is added.
RECORD_SIZE(player_subset, 336);
// pk_mode is one byte and sex needs an even address, so byte 1 is padding. It has no entry in the
// table below.
RECORD_AT(player_subset, sex, 2);
RECORD_AT(player_subset, job, 4);
RECORD_AT(player_subset, vip_level, 6);
RECORD_AT(player_subset, level, 8);
RECORD_AT(player_subset, x, 20);
RECORD_AT(player_subset, y, 22);
RECORD_AT(player_subset, combat_power, 32);
RECORD_AT(player_subset, mp_max, 44);
RECORD_AT(player_subset, mp, 48);
RECORD_AT(player_subset, hp_max, 52);
RECORD_AT(player_subset, hp, 56);
RECORD_AT(player_subset, gang_id, 88);
RECORD_AT(player_subset, role_id, 96);
RECORD_AT(player_subset, map_id, 100);
RECORD_AT(player_subset, bag_yuanbao, 104);
RECORD_AT(player_subset, bag_silver, 108);
RECORD_AT(player_subset, purse_yuanbao, 112);
RECORD_AT(player_subset, purse_silver, 116);
RECORD_AT(player_subset, exp, 120);
RECORD_AT(player_subset, exp_next, 124);
RECORD_AT(player_subset, hp_store, 140);
RECORD_AT(player_subset, gang_name, 208);
RECORD_AT(player_subset, role_name, 272);
RECORD_AT(player_subset, icon, 304);
// The entries follow the struct's order exactly. Two neighbours of equal width, such as mp_max and
// mp, could be swapped here without changing the size, the offsets or the count, so check the
// order by eye.
inline constexpr field_desc_s kPlayerSubsetDesc[] = {
    FD(player_subset, pk_mode),       FD(player_subset, sex),
    FD(player_subset, job),           FD(player_subset, vip_level),
    FD(player_subset, level),         FD(player_subset, unknown10),
    FD(player_subset, unknown12),     FD(player_subset, unknown14),
    FD(player_subset, unknown16),     FD(player_subset, unknown18),
    FD(player_subset, x),             FD(player_subset, y),
    FD(player_subset, reputation),    FD(player_subset, honour),
    FD(player_subset, combat_power),  FD(player_subset, attack),
    FD(player_subset, defence),       FD(player_subset, mp_max),
    FD(player_subset, mp),            FD(player_subset, hp_max),
    FD(player_subset, hp),            FD(player_subset, crit_resist),
    FD(player_subset, crit),          FD(player_subset, pierce),
    FD(player_subset, hit),           FD(player_subset, block),
    FD(player_subset, dodge),         FD(player_subset, attribute12),
    FD(player_subset, gang_id),       FD(player_subset, unknown92),
    FD(player_subset, role_id),       FD(player_subset, map_id),
    FD(player_subset, bag_yuanbao),   FD(player_subset, bag_silver),
    FD(player_subset, purse_yuanbao), FD(player_subset, purse_silver),
    FD(player_subset, exp),           FD(player_subset, exp_next),
    FD(player_subset, cultivation),   FD(player_subset, gang_contribution),
    FD(player_subset, mp_store),      FD(player_subset, hp_store),
    FD(player_subset, text144),       FD(player_subset, text176),
    FD(player_subset, gang_name),     FD(player_subset, text240),
    FD(player_subset, role_name),     FD(player_subset, icon),
};
// Catches an entry left out of the table, which the size and offset checks on the struct alone
// cannot notice.
static_assert(field_count(kPlayerSubsetDesc) == 48);

// 0xF231. The wire carries the u32 at 28 before the one at 24.
struct level_up_res_s {
    // crit and dodge are 16 bits wide here but 32 bits in player_subset, so a raw copy between the
    // two would also take in the neighbouring field.
    uint16_t crit;
    uint16_t dodge;
    uint32_t unknown4;
    uint32_t unknown8;
    // hp_max comes before mp_max in this record, the reverse of player_subset and
    // player_attribute_res_s.
    uint32_t hp_max;
    uint32_t mp_max;
    uint32_t attack;
    uint32_t defence;
    uint32_t unknown28;
    uint32_t unknown32;
    uint16_t level;
};
// level ends at byte 38; two bytes of tail padding round the size up to 40 for the 4-byte
// alignment.
RECORD_SIZE(level_up_res_s, 40);
RECORD_AT(level_up_res_s, defence, 24);
RECORD_AT(level_up_res_s, level, 36);
// unknown28 stands before defence on purpose. Sorting the entries into struct order would swap the
// two values without any error, as both are 32 bits wide.
inline constexpr field_desc_s kLevelUpResDesc[] = {
    FD(level_up_res_s, crit),      FD(level_up_res_s, dodge),   FD(level_up_res_s, unknown4),
    FD(level_up_res_s, unknown8),  FD(level_up_res_s, hp_max),  FD(level_up_res_s, mp_max),
    FD(level_up_res_s, attack),    FD(level_up_res_s, unknown28), FD(level_up_res_s, defence),
    FD(level_up_res_s, unknown32), FD(level_up_res_s, level),
};

// 0xF232: the twelve attributes, in wire order.
struct player_attribute_res_s {
    uint32_t combat_power;
    uint32_t attack;
    uint32_t defence;
    uint32_t mp_max;
    uint32_t hp_max;
    uint32_t crit_resist;
    uint32_t crit;
    uint32_t pierce;
    uint32_t hit;
    uint32_t block;
    uint32_t dodge;
    uint32_t attribute12;
};
// Twelve 32-bit values with no padding. The order matches player_subset from combat_power on,
// except that mp and hp are absent here: a block copy would put hp_max (offset 16) into mp (32 +
// 16 = 48) and shift the rest.
RECORD_SIZE(player_attribute_res_s, 48);
inline constexpr field_desc_s kPlayerAttributeResDesc[] = {
    FD(player_attribute_res_s, combat_power), FD(player_attribute_res_s, attack),
    FD(player_attribute_res_s, defence),      FD(player_attribute_res_s, mp_max),
    FD(player_attribute_res_s, hp_max),       FD(player_attribute_res_s, crit_resist),
    FD(player_attribute_res_s, crit),         FD(player_attribute_res_s, pierce),
    FD(player_attribute_res_s, hit),          FD(player_attribute_res_s, block),
    FD(player_attribute_res_s, dodge),        FD(player_attribute_res_s, attribute12),
};

// 0xF240.
struct reward_exp_res_s {
    uint16_t level;
    uint32_t exp;
    uint32_t exp_next;
    uint8_t show;  // 1: show the gain
};
// Two padding bytes after level put exp at 4, and three after show at 12 bring the size to 16. The
// members themselves hold only 11 bytes.
RECORD_SIZE(reward_exp_res_s, 16);
RECORD_AT(reward_exp_res_s, exp, 4);
RECORD_AT(reward_exp_res_s, show, 12);
inline constexpr field_desc_s kRewardExpResDesc[] = {
    FD(reward_exp_res_s, level),
    FD(reward_exp_res_s, exp),
    FD(reward_exp_res_s, exp_next),
    FD(reward_exp_res_s, show),
};

// 0xF241.
struct other_reward_res_s {
    uint32_t unknown0;
    uint32_t sliver;
    uint32_t yuanbao;
    uint32_t reputation;
    uint32_t cultivation;
};
RECORD_SIZE(other_reward_res_s, 20);
inline constexpr field_desc_s kOtherRewardResDesc[] = {
    FD(other_reward_res_s, unknown0),   FD(other_reward_res_s, sliver),
    FD(other_reward_res_s, yuanbao),    FD(other_reward_res_s, reputation),
    FD(other_reward_res_s, cultivation),
};

// 0xF242: the cultivation now.
struct reward_cultivation_res_s {
    uint32_t cultivation;
};
inline constexpr field_desc_s kRewardCultivationResDesc[] = {
    FD(reward_cultivation_res_s, cultivation),
};

// The HUD's floating attribute message.
struct float_msg_s {
    // Signed, unlike the counters in the records around it, because a cost is shown as well as a
    // gain: 50 silver spent is amount -50 with kind 1.
    int32_t amount;  // the change: positive a gain, negative a cost
    int32_t kind;    // 0 yuanbao, 1 silver, 2 knight token, 3 honour, 4 cultivation, 5 exp, 6 HP, 7 MP
};
// This record has no descriptor table, so it cannot be described field by field like its
// neighbours.
RECORD_SIZE(float_msg_s, 8);

// 0xF250: meridian state.
struct acupoint_res_s {
    uint8_t realm;
    uint8_t acupoint;
    uint16_t level;  // 109 = complete
    uint32_t attributes[11];
};
// The four header bytes and 11 * 4 = 44 bytes of attributes make 48, with no padding.
RECORD_SIZE(acupoint_res_s, 48);
RECORD_AT(acupoint_res_s, attributes, 4);
// The array is listed element by element, so a change to its length needs a matching change in
// these entries.
inline constexpr field_desc_s kAcupointResDesc[] = {
    FD(acupoint_res_s, realm),
    FD(acupoint_res_s, acupoint),
    FD(acupoint_res_s, level),
    FDA(acupoint_res_s, attributes, 0), FDA(acupoint_res_s, attributes, 1),
    FDA(acupoint_res_s, attributes, 2), FDA(acupoint_res_s, attributes, 3),
    FDA(acupoint_res_s, attributes, 4), FDA(acupoint_res_s, attributes, 5),
    FDA(acupoint_res_s, attributes, 6), FDA(acupoint_res_s, attributes, 7),
    FDA(acupoint_res_s, attributes, 8), FDA(acupoint_res_s, attributes, 9),
    FDA(acupoint_res_s, attributes, 10),
};

// Request 0x0250.
struct acupoint_up_req_s {
    uint16_t operation;  // 0 query, 1 cultivate
    uint32_t role_id;
};
// operation takes two bytes and two more are padding, which puts role_id at 4.
RECORD_SIZE(acupoint_up_req_s, 8);
inline constexpr field_desc_s kAcupointUpReqDesc[] = {
    FD(acupoint_up_req_s, operation),
    FD(acupoint_up_req_s, role_id),
};

// The acupoint-upgrade reply; no command reaches its handler.
struct acupoint_up_res_s {
    uint16_t result;       // 0 success
    uint32_t cultivation;  // left
};
RECORD_SIZE(acupoint_up_res_s, 8);
inline constexpr field_desc_s kAcupointUpResDesc[] = {
    FD(acupoint_up_res_s, result),
    FD(acupoint_up_res_s, cultivation),
};

// 0xF261: free talent points.
struct talent_point_res_s {
    uint32_t free_points;
};
// A lone 32-bit member leaves no room for padding.
inline constexpr field_desc_s kTalentPointResDesc[] = {
    FD(talent_point_res_s, free_points),
};

// 0xF262 list element.
struct talent_base_res {
    uint32_t talent_id;
    // Only one byte of the last four is used; the other three are tail padding, which makes a list
    // element 8 bytes.
    uint8_t level;
};
RECORD_SIZE(talent_base_res, 8);
inline constexpr field_desc_s kTalentBaseResDesc[] = {
    FD(talent_base_res, talent_id),
    FD(talent_base_res, level),
};

// 0xF263.
struct talent_learn_res_s {
    // 16 bits here but 32 in talent_base_res, so the same talent has ids of different widths in
    // the two records.
    uint16_t talent_id;
    // There is no separate result field, so compare this with the held level before storing it.
    // With level 3 held, an answer of 3 is a refusal and 4 is a success.
    uint8_t level;  // the talent's level now: not above the one held is a refusal
    uint32_t free_points;
};
RECORD_SIZE(talent_learn_res_s, 8);
inline constexpr field_desc_s kTalentLearnResDesc[] = {
    FD(talent_learn_res_s, talent_id),
    FD(talent_learn_res_s, level),
    FD(talent_learn_res_s, free_points),
};

// 0xF264.
struct talent_reset_res_s {
    // Unlike the learn answer, this one carries an explicit result, and zero is the good case.
    uint8_t result;  // 0 success
    uint32_t free_points;
};
// Three padding bytes after result place free_points at 4.
RECORD_SIZE(talent_reset_res_s, 8);
inline constexpr field_desc_s kTalentResetResDesc[] = {
    FD(talent_reset_res_s, result),
    FD(talent_reset_res_s, free_points),
};

// 0xF243: the honour now.
struct reward_honour_res_s {
    uint32_t honour;
};
inline constexpr field_desc_s kRewardHonourResDesc[] = {
    FD(reward_honour_res_s, honour),
};

// 0xF280: another player's role.
struct show_role_res_s {
    uint16_t unknown0;
    uint16_t unknown2;
    uint16_t unknown4;
    // Three 16-bit members end at byte 6, so two padding bytes come before this array, which runs
    // from 8 to 68.
    uint32_t values[15];
    char text68[32];
    char text100[32];
    char text132[32];
    char text164[32];
    char text196[32];
};
// The five 32-byte texts start at 68, where the values end: 68 + 160 = 228.
RECORD_SIZE(show_role_res_s, 228);
RECORD_AT(show_role_res_s, values, 8);
RECORD_AT(show_role_res_s, text68, 68);
RECORD_AT(show_role_res_s, text196, 196);
// Shortens the fifteen array entries below and is undefined right after the table, so the name
// does not leak into files that include this header.
#define SHOW_ROLE_VALUE(i) FDA(show_role_res_s, values, i)
inline constexpr field_desc_s kShowRoleResDesc[] = {
    FD(show_role_res_s, unknown0), FD(show_role_res_s, unknown2), FD(show_role_res_s, unknown4),
    SHOW_ROLE_VALUE(0),  SHOW_ROLE_VALUE(1),  SHOW_ROLE_VALUE(2),  SHOW_ROLE_VALUE(3),
    SHOW_ROLE_VALUE(4),  SHOW_ROLE_VALUE(5),  SHOW_ROLE_VALUE(6),  SHOW_ROLE_VALUE(7),
    SHOW_ROLE_VALUE(8),  SHOW_ROLE_VALUE(9),  SHOW_ROLE_VALUE(10), SHOW_ROLE_VALUE(11),
    SHOW_ROLE_VALUE(12), SHOW_ROLE_VALUE(13), SHOW_ROLE_VALUE(14),
    FD(show_role_res_s, text68),  FD(show_role_res_s, text100), FD(show_role_res_s, text132),
    FD(show_role_res_s, text164), FD(show_role_res_s, text196),
};
#undef SHOW_ROLE_VALUE

// 0x0280 role, 0x0282 equipment, 0x0286 pet, 0x0287 pet comprehension of another player.
struct other_player_req_s {
    // The four requests share this body, so only the command number tells them apart.
    uint32_t role_id;
};
RECORD_SIZE(other_player_req_s, 4);
inline constexpr field_desc_s kOtherPlayerReqDesc[] = {
    FD(other_player_req_s, role_id),
};
