#pragma once
// Activity records: award and liveness states, server-opening awards, quiz, money tree, VIP.

#include <cstdint>

#include "Common/records/layout.h"

// 0xF662: award states.
struct active_res_s {
    uint16_t level;  // bit i set: the level gift of level 10 * (i + 1) taken
    uint16_t signin_days;
    uint16_t signin_awards;
    uint16_t login_days;
    uint16_t login_awards;
    uint32_t online_seconds;
};
RECORD_SIZE(active_res_s, 16);
RECORD_AT(active_res_s, login_awards, 8);
RECORD_AT(active_res_s, online_seconds, 12);
inline constexpr field_desc_s kActiveResDesc[] = {
    FD(active_res_s, level),      FD(active_res_s, signin_days),  FD(active_res_s, signin_awards),
    FD(active_res_s, login_days), FD(active_res_s, login_awards), FD(active_res_s, online_seconds),
};

// 0xF667: liveness points, claimed liveness and fourteen activity counters.
struct liveness_res_s {
    uint16_t values[16];
    // The fields the award windows read by name: the day's points, the claimed liveness (a tier at or
    // below it counts as claimed) and whether the player signed today (non-zero).
    uint16_t& points() { return values[0]; }
    uint16_t& claimed() { return values[1]; }
    uint16_t& signin_times() { return values[3]; }
    uint16_t points() const { return values[0]; }
    uint16_t claimed() const { return values[1]; }
    uint16_t signin_times() const { return values[3]; }
};
RECORD_SIZE(liveness_res_s, 32);
inline constexpr field_desc_s kLivenessResDesc[] = {
    FDA(liveness_res_s, values, 0),  FDA(liveness_res_s, values, 1),
    FDA(liveness_res_s, values, 2),  FDA(liveness_res_s, values, 3),
    FDA(liveness_res_s, values, 4),  FDA(liveness_res_s, values, 5),
    FDA(liveness_res_s, values, 6),  FDA(liveness_res_s, values, 7),
    FDA(liveness_res_s, values, 8),  FDA(liveness_res_s, values, 9),
    FDA(liveness_res_s, values, 10), FDA(liveness_res_s, values, 11),
    FDA(liveness_res_s, values, 12), FDA(liveness_res_s, values, 13),
    FDA(liveness_res_s, values, 14), FDA(liveness_res_s, values, 15),
};

// One server-opening award state (0xF290, 0xF291, 0xF292).
struct activity_award_response_res {
    uint32_t award_id;
    uint8_t state;  // 0 achieved, not claimed; 1 claimed; 2 not achieved
};
RECORD_SIZE(activity_award_response_res, 8);
inline constexpr field_desc_s kActivityAwardResponseResDesc[] = {
    FD(activity_award_response_res, award_id),
    FD(activity_award_response_res, state),
};

// 0xF620: the quiz.
struct answer_question_res_s {
    uint32_t question_id;
    uint32_t question_no;
    uint32_t right_answers;
    uint32_t state;  // 1, 2, 3
    uint32_t unknown16;
    uint32_t unknown20;
    uint32_t silver;
    uint32_t exp;
};
RECORD_SIZE(answer_question_res_s, 32);
inline constexpr field_desc_s kAnswerQuestionResDesc[] = {
    FD(answer_question_res_s, question_id),   FD(answer_question_res_s, question_no),
    FD(answer_question_res_s, right_answers), FD(answer_question_res_s, state),
    FD(answer_question_res_s, unknown16),     FD(answer_question_res_s, unknown20),
    FD(answer_question_res_s, silver),        FD(answer_question_res_s, exp),
};

// 0xF640.
struct money_tree_info_res_s {
    uint32_t free_left;
    uint32_t yuanbao_left;
};
RECORD_SIZE(money_tree_info_res_s, 8);
inline constexpr field_desc_s kMoneyTreeInfoResDesc[] = {
    FD(money_tree_info_res_s, free_left),
    FD(money_tree_info_res_s, yuanbao_left),
};

// 0xF430.
struct vip_open_res_s {
    uint8_t result;  // 0 opened
    uint16_t vip_level;
    uint32_t seconds_left;
};
RECORD_SIZE(vip_open_res_s, 8);
inline constexpr field_desc_s kVipOpenResDesc[] = {
    FD(vip_open_res_s, result),
    FD(vip_open_res_s, vip_level),
    FD(vip_open_res_s, seconds_left),
};

// One VIP shop row (list element of 0xF434).
struct vip_shop_res_s {
    uint32_t goods_id;
    uint32_t count_left;
    uint32_t price;
    uint32_t seconds_left;
};
RECORD_SIZE(vip_shop_res_s, 16);
inline constexpr field_desc_s kVipShopResDesc[] = {
    FD(vip_shop_res_s, goods_id), FD(vip_shop_res_s, count_left),
    FD(vip_shop_res_s, price),    FD(vip_shop_res_s, seconds_left),
};

// 0xF663: level gift.
struct level_reward_res_s {
    uint8_t result;
    uint16_t level;
};
RECORD_SIZE(level_reward_res_s, 4);
inline constexpr field_desc_s kLevelRewardResDesc[] = {
    FD(level_reward_res_s, result),
    FD(level_reward_res_s, level),
};

// 0xF664: the sign-in; result 0 signed now, any other value already signed today.
struct signin_res_s {
    uint8_t result;
    uint16_t signin_days;    // days signed this month
    uint16_t signin_awards;  // day gifts received
};
RECORD_SIZE(signin_res_s, 6);
inline constexpr field_desc_s kSigninResDesc[] = {
    FD(signin_res_s, result),
    FD(signin_res_s, signin_days),
    FD(signin_res_s, signin_awards),
};

// 0xF665.
// 0x0665: collecting the online-time award (answered by 0xF665).
struct online_reward_req_s {
    uint32_t online_time;  // the value the last answer gave
    uint32_t role_id;
};
RECORD_SIZE(online_reward_req_s, 8);
inline constexpr field_desc_s kOnlineRewardReqDesc[] = {
    FD(online_reward_req_s, online_time),
    FD(online_reward_req_s, role_id),
};

// 0xF665: the answer to 0x0665; unknown4 is the seconds to the next award.
struct online_reward_res_s {
    uint8_t result;
    uint32_t unknown4;
};
RECORD_SIZE(online_reward_res_s, 8);
inline constexpr field_desc_s kOnlineRewardResDesc[] = {
    FD(online_reward_res_s, result),
    FD(online_reward_res_s, unknown4),
};

// 0xF666: a consecutive-login gift; result 0 success.
struct overlap_reward_res_s {
    uint8_t result;
    uint16_t login_awards;  // gifts claimed now
};
RECORD_SIZE(overlap_reward_res_s, 4);
inline constexpr field_desc_s kOverlapRewardResDesc[] = {
    FD(overlap_reward_res_s, result),
    FD(overlap_reward_res_s, login_awards),
};

// 0xF668: a liveness tier claimed; result 0 success. A tier at or below the claimed liveness counts
// as claimed.
struct liveness_point_res_s {
    uint8_t result;
    uint16_t points;
    uint16_t claimed;
};
RECORD_SIZE(liveness_point_res_s, 6);
inline constexpr field_desc_s kLivenessPointResDesc[] = {
    FD(liveness_point_res_s, result),
    FD(liveness_point_res_s, points),
    FD(liveness_point_res_s, claimed),
};

// 0xF433: first-recharge gift; result 0 success.
struct first_pay_award_res_s {
    uint8_t result;
    uint32_t state;  // 0 no recharge yet, 1 recharged and not claimed, 2 claimed
};
RECORD_SIZE(first_pay_award_res_s, 8);
inline constexpr field_desc_s kFirstPayAwardResDesc[] = {
    FD(first_pay_award_res_s, result),
    FD(first_pay_award_res_s, state),
};

// 0xF510: the award of a finished game copy (also built for an arena result).
struct award_res_s {
    uint32_t values[6];
    char text[256];
};
RECORD_SIZE(award_res_s, 280);
RECORD_AT(award_res_s, text, 24);
inline constexpr field_desc_s kAwardResDesc[] = {
    FDA(award_res_s, values, 0), FDA(award_res_s, values, 1), FDA(award_res_s, values, 2),
    FDA(award_res_s, values, 3), FDA(award_res_s, values, 4), FDA(award_res_s, values, 5),
    FD(award_res_s, text),
};

// 0xF641: a money-tree shake; result 0 success, 1 no shakes left, 2 level below 20, 3 no such
// player, any other not enough yuanbao.
struct money_tree_res_s {
    uint32_t free_left;
    uint32_t yuanbao_left;
    uint32_t silver;  // gained
    uint8_t result;
};
RECORD_SIZE(money_tree_res_s, 16);
inline constexpr field_desc_s kMoneyTreeResDesc[] = {
    FD(money_tree_res_s, free_left), FD(money_tree_res_s, yuanbao_left),
    FD(money_tree_res_s, silver), FD(money_tree_res_s, result),
};

// 0xF643: dice-board state.
struct monopoly_info {
    uint32_t board_level;  // 1 to 5
    uint32_t route_id;     // row id of csv/MigQianKunBase.csv
    uint32_t position;     // cell 1 to 32
    uint32_t rolls_left;   // this week
    uint32_t unknown16;
    uint8_t task_lock;     // 1: an event task must be finished before the next roll
    uint8_t landing_type;  // 4: the landing opened the event task of landing_arg
    uint32_t landing_arg;
    uint32_t unknown28;
};
RECORD_SIZE(monopoly_info, 32);
RECORD_AT(monopoly_info, landing_type, 21);
RECORD_AT(monopoly_info, landing_arg, 24);
inline constexpr field_desc_s kMonopolyInfoDesc[] = {
    FD(monopoly_info, board_level), FD(monopoly_info, route_id),     FD(monopoly_info, position),
    FD(monopoly_info, rolls_left),  FD(monopoly_info, unknown16),    FD(monopoly_info, task_lock),
    FD(monopoly_info, landing_type), FD(monopoly_info, landing_arg), FD(monopoly_info, unknown28),
};

// Request 0x0643: a roll of the die (0 asks for the state).
struct monopoly_dice_req_s {
    uint32_t role_id;
    uint8_t die;
};
RECORD_SIZE(monopoly_dice_req_s, 8);
inline constexpr field_desc_s kMonopolyDiceReqDesc[] = {
    FD(monopoly_dice_req_s, role_id),
    FD(monopoly_dice_req_s, die),
};

// Request 0x0644: the reward list (row 0) or the claim of a reward row (1 to N).
struct monopoly_gift_req_s {
    uint32_t role_id;
    uint32_t row;
};
RECORD_SIZE(monopoly_gift_req_s, 8);
inline constexpr field_desc_s kMonopolyGiftReqDesc[] = {
    FD(monopoly_gift_req_s, role_id),
    FD(monopoly_gift_req_s, row),
};

// One dice-board reward (list element of 0xF644).
struct monopoly_gift {
    uint32_t unknown0;
    uint32_t state;  // 0 can be claimed, 1 claimed, other: condition not met
};
RECORD_SIZE(monopoly_gift, 8);
inline constexpr field_desc_s kMonopolyGiftDesc[] = {
    FD(monopoly_gift, unknown0),
    FD(monopoly_gift, state),
};

// One dice-board record line (list element of 0xF645).
struct monopoly_record {
    char text[128];
};
RECORD_SIZE(monopoly_record, 128);
inline constexpr field_desc_s kMonopolyRecordDesc[] = {
    FD(monopoly_record, text),
};

// 0xF671: offline experience claimed.
struct get_offline_study_experience_res {
    uint32_t exp;
    uint8_t result;  // 0 success
    uint32_t detail;
};
RECORD_SIZE(get_offline_study_experience_res, 12);
inline constexpr field_desc_s kGetOfflineStudyExperienceResDesc[] = {
    FD(get_offline_study_experience_res, exp),
    FD(get_offline_study_experience_res, result),
    FD(get_offline_study_experience_res, detail),
};

// Request 0x0672: the online practice time left (answered by 0xF672).
struct online_time_req_s {
    uint32_t role_id;
};
RECORD_SIZE(online_time_req_s, 4);
inline constexpr field_desc_s kOnlineTimeReqDesc[] = {
    FD(online_time_req_s, role_id),
};

// 0xF672: online practice time in seconds.
struct practice_time_res_s {
    uint32_t seconds;
};
inline constexpr field_desc_s kPracticeTimeResDesc[] = {
    FD(practice_time_res_s, seconds),
};

// 0x0651: the arena state of the player (answered by 0xF651).
struct heromeet_base_req_s {
    uint32_t role_id;
};
RECORD_SIZE(heromeet_base_req_s, 4);
inline constexpr field_desc_s kHeromeetBaseReqDesc[] = {
    FD(heromeet_base_req_s, role_id),
};

// 0x0640: the money-tree state (answered by 0xF640).
struct money_tree_req_s {
    uint32_t role_id;
};
RECORD_SIZE(money_tree_req_s, 4);
inline constexpr field_desc_s kMoneyTreeReqDesc[] = {
    FD(money_tree_req_s, role_id),
};

// 0x0620: the quiz state (answered by 0xF620); the HUD asks with operation 1.
struct answer_question_req_s {
    uint32_t role_id;
    uint32_t question_id;
    uint32_t answer;
    uint32_t operation;
    uint32_t values[4];
};
RECORD_SIZE(answer_question_req_s, 32);
RECORD_AT(answer_question_req_s, operation, 12);
RECORD_AT(answer_question_req_s, values, 16);
inline constexpr field_desc_s kAnswerQuestionReqDesc[] = {
    FD(answer_question_req_s, role_id),        FD(answer_question_req_s, question_id),
    FD(answer_question_req_s, answer),         FD(answer_question_req_s, operation),
    FDA(answer_question_req_s, values, 0),     FDA(answer_question_req_s, values, 1),
    FDA(answer_question_req_s, values, 2),     FDA(answer_question_req_s, values, 3),
};

// Requests of the award windows that carry the own role id alone: 0x0641 (money-tree shake), 0x0666
// (consecutive-login gift), 0x0667 (liveness query), 0x0668 (liveness award).
struct active_role_req_s {
    uint32_t role_id;
};
inline constexpr field_desc_s kActiveRoleReqDesc[] = {
    FD(active_role_req_s, role_id),
};

// 0x0663: claim the level gift of a level (the rewards window's level tab and the new-function popup).
struct level_reward_req_s {
    uint32_t role_id;
    uint16_t level;
};
RECORD_SIZE(level_reward_req_s, 8);
RECORD_AT(level_reward_req_s, level, 4);
inline constexpr field_desc_s kLevelRewardReqDesc[] = {
    FD(level_reward_req_s, role_id),
    FD(level_reward_req_s, level),
};

// 0x0664: sign in today; the leading byte is always 0.
struct signin_req_s {
    uint8_t zero;
    uint32_t role_id;
};
inline constexpr field_desc_s kSigninReqDesc[] = {
    FD(signin_req_s, zero),
    FD(signin_req_s, role_id),
};

// 0x0291: claim a server-opening award.
struct activity_award_req_s {
    uint32_t player_id;
    uint32_t award_id;
};
inline constexpr field_desc_s kActivityAwardReqDesc[] = {
    FD(activity_award_req_s, player_id),
    FD(activity_award_req_s, award_id),
};

// 0x0430: open a VIP level (1-3), or level 0 to ask for the membership state (answered by 0xF430).
struct vip_open_req_s {
    uint32_t role_id;
    uint32_t level;
};
inline constexpr field_desc_s kVipOpenReqDesc[] = {
    FD(vip_open_req_s, role_id),
    FD(vip_open_req_s, level),
};

// 0x0671: claim the offline experience at a rate (60, 100, 150, 300, 500 or 800).
struct get_offline_exp_req_s {
    uint32_t player_id;
    uint32_t rate;
};
inline constexpr field_desc_s kGetOfflineExpReqDesc[] = {
    FD(get_offline_exp_req_s, player_id),
    FD(get_offline_exp_req_s, rate),
};
