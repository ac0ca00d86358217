#pragma once
// Fight and arena records: fight request and result, auto-fight settings, the arena state,
// opponents, challenge and the robot opponent.

#include <cstdint>

#include "Common/records/layout.h"

// Request 0x0701.
struct battle_damage_q {
    uint32_t attacker_id;
    uint32_t target_id;
    uint32_t skill_key;  // skill level * 1000000 + skill id
};
RECORD_SIZE(battle_damage_q, 12);
inline constexpr field_desc_s kBattleDamageQDesc[] = {
    FD(battle_damage_q, attacker_id),
    FD(battle_damage_q, target_id),
    FD(battle_damage_q, skill_key),
};

// 0xF701.
struct fight_res_s {
    uint32_t attacker_id;
    uint32_t target_id;
    uint32_t damage;
    uint32_t skill;
    uint32_t hit_kind;
    uint32_t hp_percent;  // 0: the target dies
    uint32_t serial;
};
RECORD_SIZE(fight_res_s, 28);
inline constexpr field_desc_s kFightResDesc[] = {
    FD(fight_res_s, attacker_id), FD(fight_res_s, target_id),  FD(fight_res_s, damage),
    FD(fight_res_s, skill),       FD(fight_res_s, hit_kind),   FD(fight_res_s, hp_percent),
    FD(fight_res_s, serial),
};

// 0xF703: auto-fight settings; the settings windows edit it in place.
struct auto_fight_res_s {
    uint16_t options[13];
    uint32_t values[3];
    char text[64];
};
RECORD_SIZE(auto_fight_res_s, 104);
RECORD_AT(auto_fight_res_s, values, 28);
RECORD_AT(auto_fight_res_s, text, 40);
inline constexpr field_desc_s kAutoFightResDesc[] = {
    FDA(auto_fight_res_s, options, 0),  FDA(auto_fight_res_s, options, 1),
    FDA(auto_fight_res_s, options, 2),  FDA(auto_fight_res_s, options, 3),
    FDA(auto_fight_res_s, options, 4),  FDA(auto_fight_res_s, options, 5),
    FDA(auto_fight_res_s, options, 6),  FDA(auto_fight_res_s, options, 7),
    FDA(auto_fight_res_s, options, 8),  FDA(auto_fight_res_s, options, 9),
    FDA(auto_fight_res_s, options, 10), FDA(auto_fight_res_s, options, 11),
    FDA(auto_fight_res_s, options, 12), FDA(auto_fight_res_s, values, 0),
    FDA(auto_fight_res_s, values, 1),   FDA(auto_fight_res_s, values, 2),
    FD(auto_fight_res_s, text),
};

// 0xF651: the own arena state.
struct heromeet_player_base_res_s {
    uint16_t unknown0;
    uint16_t challenges_left;
    uint16_t win_streak;
    uint32_t rank;
    uint64_t cooldown_end;  // server seconds at which the next challenge is allowed
    uint64_t unknown24;
    uint16_t claimed_threshold;  // the win streak whose award was claimed last
};
RECORD_SIZE(heromeet_player_base_res_s, 40);
RECORD_AT(heromeet_player_base_res_s, cooldown_end, 16);
RECORD_AT(heromeet_player_base_res_s, claimed_threshold, 32);
inline constexpr field_desc_s kHeromeetPlayerBaseResDesc[] = {
    FD(heromeet_player_base_res_s, unknown0),     FD(heromeet_player_base_res_s, challenges_left),
    FD(heromeet_player_base_res_s, win_streak),   FD(heromeet_player_base_res_s, rank),
    FD(heromeet_player_base_res_s, cooldown_end), FD(heromeet_player_base_res_s, unknown24),
    FD(heromeet_player_base_res_s, claimed_threshold),
};

// One arena opponent or ranking row (list element of 0xF652 and 0xF653).
struct heromeet_player_res_s {
    uint16_t unknown0;
    uint16_t sex;
    uint16_t job;
    uint16_t level;
    uint32_t rank;
    uint32_t player_id;
    uint32_t unknown16;
    char name[32];
};
RECORD_SIZE(heromeet_player_res_s, 52);
RECORD_AT(heromeet_player_res_s, rank, 8);
RECORD_AT(heromeet_player_res_s, name, 20);
inline constexpr field_desc_s kHeromeetPlayerResDesc[] = {
    FD(heromeet_player_res_s, unknown0), FD(heromeet_player_res_s, sex),
    FD(heromeet_player_res_s, job),      FD(heromeet_player_res_s, level),
    FD(heromeet_player_res_s, rank),     FD(heromeet_player_res_s, player_id),
    FD(heromeet_player_res_s, unknown16), FD(heromeet_player_res_s, name),
};

// 0xF654: the challenge answer; the three values go to the arena map unchanged.
struct heromeet_challenge_res_s {
    uint8_t result;  // 0 accepted, 1 failed, 3 own cool-down not over, else the opponent is busy
    uint16_t value1;
    uint32_t value2;
    uint32_t value3;
    uint64_t unknown16;
};
RECORD_SIZE(heromeet_challenge_res_s, 24);
inline constexpr field_desc_s kHeromeetChallengeResDesc[] = {
    FD(heromeet_challenge_res_s, result), FD(heromeet_challenge_res_s, value1),
    FD(heromeet_challenge_res_s, value2), FD(heromeet_challenge_res_s, value3),
    FD(heromeet_challenge_res_s, unknown16),
};

// The chosen arena opponent, filled by the arena window for the map's robot; never sent.
struct heromeet_info_s {
    uint16_t sex;
    uint16_t job;
    uint16_t unknown4;
    uint32_t unknown8;
    uint32_t unknown12;
    char name[32];
};
RECORD_SIZE(heromeet_info_s, 48);
RECORD_AT(heromeet_info_s, name, 16);

// 0xF655: win-streak award answer.
struct win_streak_res_s {
    uint8_t result;
    uint16_t unknown2;
};
RECORD_SIZE(win_streak_res_s, 4);
inline constexpr field_desc_s kWinStreakResDesc[] = {
    FD(win_streak_res_s, result),
    FD(win_streak_res_s, unknown2),
};

// 0xF657: cool-down clearing answer.
struct clear_cool_time_res_s {
    uint8_t result;
};
inline constexpr field_desc_s kClearCoolTimeResDesc[] = {
    FD(clear_cool_time_res_s, result),
};

// Request 0x0654: a challenge of an arena opponent.
struct heromeet_challenge_req_s {
    uint32_t role_id;
    uint32_t opponent_id;
};
RECORD_SIZE(heromeet_challenge_req_s, 8);
inline constexpr field_desc_s kHeromeetChallengeReqDesc[] = {
    FD(heromeet_challenge_req_s, role_id),
    FD(heromeet_challenge_req_s, opponent_id),
};

// Request 0x0657: clearing the challenge cool-down.
struct clear_cool_time_req_s {
    uint32_t role_id;
    uint32_t mode;  // 0
};
RECORD_SIZE(clear_cool_time_req_s, 8);
inline constexpr field_desc_s kClearCoolTimeReqDesc[] = {
    FD(clear_cool_time_req_s, role_id),
    FD(clear_cool_time_req_s, mode),
};

// Request 0x0506: the position report.
struct position_sync_req_s {
    uint32_t role_id;
    uint32_t x;
    uint32_t y;
};
RECORD_SIZE(position_sync_req_s, 12);
inline constexpr field_desc_s kPositionSyncReqDesc[] = {
    FD(position_sync_req_s, role_id),
    FD(position_sync_req_s, x),
    FD(position_sync_req_s, y),
};

// 0xF705: automatic HP or MP refill.
struct add_hp_mp_res_s {
    uint32_t hp;
    uint32_t mp;
    uint32_t taken;  // amount taken from the store
};
RECORD_SIZE(add_hp_mp_res_s, 12);
inline constexpr field_desc_s kAddHpMpResDesc[] = {
    FD(add_hp_mp_res_s, hp),
    FD(add_hp_mp_res_s, mp),
    FD(add_hp_mp_res_s, taken),
};

// 0xF704.
struct revive_res_s {
    uint32_t hp;
    uint32_t mp;
};
RECORD_SIZE(revive_res_s, 8);
inline constexpr field_desc_s kReviveResDesc[] = {
    FD(revive_res_s, hp),
    FD(revive_res_s, mp),
};

// 0xF656: the result of an arena fight.
struct compitive_result_res_s {
    uint8_t result;
    uint32_t exp;
    uint32_t silver;
    uint32_t glory;
};
RECORD_SIZE(compitive_result_res_s, 16);
inline constexpr field_desc_s kCompitiveResultResDesc[] = {
    FD(compitive_result_res_s, result), FD(compitive_result_res_s, exp),
    FD(compitive_result_res_s, silver), FD(compitive_result_res_s, glory),
};

// The arena-entry notice; no command reaches its handler.
struct enter_compitive_res_s {
    uint32_t value;  // 1: enter
};
inline constexpr field_desc_s kEnterCompitiveResDesc[] = {
    FD(enter_compitive_res_s, value),
};

// One robot opponent skill (list element of 0xF658).
struct heromeet_skill_res_s {
    uint16_t unknown0;
    uint32_t skill_id;
};
RECORD_SIZE(heromeet_skill_res_s, 8);
inline constexpr field_desc_s kHeromeetSkillResDesc[] = {
    FD(heromeet_skill_res_s, unknown0),
    FD(heromeet_skill_res_s, skill_id),
};

// Request 0x0704: the revive choice.
struct revive_req_s {
    uint16_t mode;  // 1 in place, 2 go back, 3 for gold
    uint32_t role_id;
};
RECORD_SIZE(revive_req_s, 8);
RECORD_AT(revive_req_s, role_id, 4);
inline constexpr field_desc_s kReviveReqDesc[] = {
    FD(revive_req_s, mode),
    FD(revive_req_s, role_id),
};
