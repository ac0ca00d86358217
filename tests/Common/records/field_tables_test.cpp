/*
 * Checks the tables that describe each record's fields as offset, type code and size. One
 * parameterized test runs over a list of all the cases and proves general rules: the field count,
 * no overlap, no field past the record's end, and a size that suits the type. These rules cannot
 * tell whether fields stand in the right order or at the right offset, so the tests after it pin
 * exact entries for chosen tables. Entry order matters throughout, because it is the order of the
 * fields on the wire, which may differ from the order in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Common/GlobalDataMgr.h"

namespace {

// Plain copy of the three values compared here, so that expected tables can be written as brace
// lists and compared as whole vectors.
struct Expected {
    uint32_t offset, type, size;
};

// Taking the table by reference to an array lets the compiler deduce its length; a plain pointer,
// such as the one TableCase keeps, would not match. The entries keep the table's order.
template <std::size_t N>
std::vector<Expected> entries(const field_desc_s (&table)[N]) {
    std::vector<Expected> out;
    for (const auto& d : table) out.push_back({d.offset, d.type, d.size});
    return out;
}

// Comparing two vectors of Expected needs this operator, which is found because it lives in the
// same namespace as the type.
bool operator==(const Expected& a, const Expected& b) {
    return a.offset == b.offset && a.type == b.type && a.size == b.size;
}

// GoogleTest picks this overload up by argument-dependent lookup, so a failed comparison shows
// readable triples instead of raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << "{" << e.offset << ", " << e.type << ", " << e.size << "}";
}

// Type codes: 0/1 8-bit, 2/3 16-bit, 4/5 32-bit, 6/7 64-bit, 8 text of any room.
bool sizeFitsType(const field_desc_s& d) {
    // A text has no fixed width, so only an empty one is rejected.
    if (d.type == 8) return d.size >= 1;
    // Codes above 8 are unknown and fail; this also keeps the shift below within 1 to 8 bytes.
    if (d.type > 7) return false;
    // Each pair of codes shares a width, so halving the code gives the power of two: 3 / 2 is 1
    // and 1 << 1 is 2 bytes, while 7 / 2 is 3 and gives 8 bytes.
    return d.size == (1u << (d.type / 2));
}

// One row of the parameterized test. The table is held as a pointer so that tables of different
// lengths fit one type, which is why its length has to travel beside it in count.
struct TableCase {
    const char* name;
    const field_desc_s* table;
    int count;
    std::size_t recordSize;
    int wireFields;  // the field count the protocol gives
};

// Expands where the table is still a real array, so its length can be taken before it decays to a
// pointer. The record's type name is also turned into a string, which later becomes the test's
// name. The last argument is written by hand so that it checks the table's length independently.
#define TABLE_CASE(Record, Table, fields) \
    TableCase { #Record, Table, field_count(Table), sizeof(Record), fields }

// A new table gets the general checks only once it is listed here. Keep one row per record type:
// the type name becomes the test name, and GoogleTest refuses duplicate names within a suite.
const TableCase kCases[] = {
    TABLE_CASE(down_line_res_s, kDownLineResDesc, 2),
    TABLE_CASE(login_verify_res_s, kLoginVerifyResDesc, 1),
    TABLE_CASE(serverres_s, kServerResDesc, 10),
    TABLE_CASE(choose_server_res_s, kChooseServerResDesc, 4),
    TABLE_CASE(create_role_res_s, kCreateRoleResDesc, 8),
    TABLE_CASE(version_update_res_s, kVersionUpdateResDesc, 3),
    TABLE_CASE(time_sync_s, kTimeSyncDesc, 4),
    TABLE_CASE(player_subset, kPlayerSubsetDesc, 48),
    TABLE_CASE(level_up_res_s, kLevelUpResDesc, 11),
    TABLE_CASE(player_attribute_res_s, kPlayerAttributeResDesc, 12),
    TABLE_CASE(reward_exp_res_s, kRewardExpResDesc, 4),
    TABLE_CASE(other_reward_res_s, kOtherRewardResDesc, 5),
    TABLE_CASE(reward_cultivation_res_s, kRewardCultivationResDesc, 1),
    TABLE_CASE(acupoint_res_s, kAcupointResDesc, 14),
    TABLE_CASE(acupoint_up_req_s, kAcupointUpReqDesc, 2),
    TABLE_CASE(acupoint_up_res_s, kAcupointUpResDesc, 2),
    TABLE_CASE(talent_point_res_s, kTalentPointResDesc, 1),
    TABLE_CASE(talent_base_res, kTalentBaseResDesc, 2),
    TABLE_CASE(talent_learn_res_s, kTalentLearnResDesc, 3),
    TABLE_CASE(talent_reset_res_s, kTalentResetResDesc, 2),
    TABLE_CASE(bag_goods_s, kBagGoodsDesc, 6),
    TABLE_CASE(bag_sys_s, kBagSysDesc, 5),
    TABLE_CASE(moneyshop_res_s, kMoneyshopResDesc, 6),
    TABLE_CASE(operate_goods_res_s, kOperateGoodsResDesc, 8),
    TABLE_CASE(operate_money_res_s, kOperateMoneyResDesc, 5),
    TABLE_CASE(open_cell_res_s, kOpenCellResDesc, 5),
    TABLE_CASE(use_prop_res_s, kUsePropResDesc, 2),
    TABLE_CASE(buy_goods_res_s, kBuyGoodsResDesc, 3),
    TABLE_CASE(sale_prop_res_s, kSalePropResDesc, 1),
    TABLE_CASE(player_equip_res_s, kPlayerEquipResDesc, 22),
    TABLE_CASE(arms_equip_res_s, kArmsEquipResDesc, 8),
    TABLE_CASE(eq_intensify_res_s, kEqIntensifyResDesc, 13),
    TABLE_CASE(eq_up_res_s, kEqUpResDesc, 20),
    TABLE_CASE(eq_forge_res_s, kEqForgeResDesc, 20),
    TABLE_CASE(equip_refine_res_s, kEquipRefineResDesc, 13),
    TABLE_CASE(gemmounting_res_s, kGemMountingResDesc, 6),
    TABLE_CASE(gem_remove_res_s, kGemRemoveResDesc, 5),
    TABLE_CASE(eq_punch_res_s, kEqPunchResDesc, 4),
    TABLE_CASE(prop_compound_res_s, kPropCompoundResDesc, 3),
    TABLE_CASE(skill_res_s, kSkillResDesc, 22),
    TABLE_CASE(skill_shortcutkey_res_s, kSkillShortcutKeyResDesc, 2),
    TABLE_CASE(learn_skill_res_s, kLearnSkillResDesc, 2),
    TABLE_CASE(battle_damage_q, kBattleDamageQDesc, 3),
    TABLE_CASE(fight_res_s, kFightResDesc, 7),
    TABLE_CASE(auto_fight_res_s, kAutoFightResDesc, 17),
    TABLE_CASE(heromeet_player_base_res_s, kHeromeetPlayerBaseResDesc, 7),
    TABLE_CASE(heromeet_player_res_s, kHeromeetPlayerResDesc, 8),
    TABLE_CASE(heromeet_challenge_res_s, kHeromeetChallengeResDesc, 5),
    TABLE_CASE(win_streak_res_s, kWinStreakResDesc, 2),
    TABLE_CASE(clear_cool_time_res_s, kClearCoolTimeResDesc, 1),
    TABLE_CASE(player_pet_res_s, kPlayerPetResDesc, 15),
    TABLE_CASE(pet_skill_res_s, kPetSkillResDesc, 4),
    TABLE_CASE(pet_facade_s, kPetFacadeDesc, 3),
    TABLE_CASE(pet_result_res_s, kPetResultResDesc, 3),
    TABLE_CASE(wash_skill_res_s, kWashSkillResDesc, 2),
    TABLE_CASE(pet_cultivate_req_s, kPetCultivateReqDesc, 3),
    TABLE_CASE(pet_skill_op_req_s, kPetSkillOpReqDesc, 3),
    TABLE_CASE(pet_face_replace_req_s, kPetFaceReplaceReqDesc, 3),
    TABLE_CASE(learn_skill_req_s, kLearnSkillReqDesc, 2),
    TABLE_CASE(skill_upgrade_req_s, kSkillUpgradeReqDesc, 3),
    TABLE_CASE(other_player_req_s, kOtherPlayerReqDesc, 1),
    TABLE_CASE(invite_to_gang_req_s, kInviteToGangReqDesc, 5),
    TABLE_CASE(tasklistres_s, kTaskListResDesc, 5),
    TABLE_CASE(rtasklistres_s, kRTaskListResDesc, 9),
    TABLE_CASE(finish_task_res_s, kFinishTaskResDesc, 2),
    TABLE_CASE(game_copy_res_s, kGameCopyResDesc, 15),
    TABLE_CASE(offline_practice_res_s, kOfflinePracticeResDesc, 3),
    TABLE_CASE(friend_listsres_s, kFriendListsResDesc, 8),
    TABLE_CASE(friend_blacklistsres_s, kFriendBlackListsResDesc, 8),
    TABLE_CASE(friend_looksres_s, kFriendLooksResDesc, 8),
    TABLE_CASE(friend_operate_res_s, kFriendOperateResDesc, 2),
    TABLE_CASE(message_chat, kMessageChatDesc, 4),
    TABLE_CASE(mail_t, kMailDesc, 13),
    TABLE_CASE(mail_operate_res_s, kMailOperateResDesc, 2),
    TABLE_CASE(group_list_member, kGroupListMemberDesc, 7),
    TABLE_CASE(group_list_q, kGroupListQDesc, 5),
    TABLE_CASE(group_inviting_res_s, kGroupInvitingResDesc, 2),
    TABLE_CASE(group_value_res_s, kGroupValueResDesc, 1),
    TABLE_CASE(group_dismiss_s, kGroupDismissDesc, 2),
    TABLE_CASE(group_list_req_s, kGroupListReqDesc, 1),
    TABLE_CASE(group_pair_req_s, kGroupPairReqDesc, 2),
    TABLE_CASE(group_triple_req_s, kGroupTripleReqDesc, 3),
    TABLE_CASE(gang_info_res_s, kGangInfoResDesc, 17),
    TABLE_CASE(league_skill_res_s, kLeagueSkillResDesc, 3),
    TABLE_CASE(active_res_s, kActiveResDesc, 6),
    TABLE_CASE(liveness_res_s, kLivenessResDesc, 16),
    TABLE_CASE(activity_award_response_res, kActivityAwardResponseResDesc, 2),
    TABLE_CASE(answer_question_res_s, kAnswerQuestionResDesc, 8),
    TABLE_CASE(money_tree_info_res_s, kMoneyTreeInfoResDesc, 2),
    TABLE_CASE(vip_open_res_s, kVipOpenResDesc, 3),
    TABLE_CASE(vip_shop_res_s, kVipShopResDesc, 4),
    TABLE_CASE(level_reward_res_s, kLevelRewardResDesc, 2),
    TABLE_CASE(signin_res_s, kSigninResDesc, 3),
    TABLE_CASE(online_reward_res_s, kOnlineRewardResDesc, 2),
    TABLE_CASE(overlap_reward_res_s, kOverlapRewardResDesc, 2),
    TABLE_CASE(liveness_point_res_s, kLivenessPointResDesc, 3),
    TABLE_CASE(notice_t, kNoticeDesc, 4),
    TABLE_CASE(rolling_notice_t, kRollingNoticeDesc, 2),
    TABLE_CASE(replace_map_res_s, kReplaceMapResDesc, 1),
    TABLE_CASE(force_scene_move_res, kForceSceneMoveResDesc, 4),
    TABLE_CASE(reward_honour_res_s, kRewardHonourResDesc, 1),
    TABLE_CASE(show_role_res_s, kShowRoleResDesc, 23),
    TABLE_CASE(update_money_res_s, kUpdateMoneyResDesc, 5),
    TABLE_CASE(treasure_res_s, kTreasureResDesc, 2),
    TABLE_CASE(gift_res_s, kGiftResDesc, 1),
    TABLE_CASE(position_sync_req_s, kPositionSyncReqDesc, 3),
    TABLE_CASE(add_hp_mp_res_s, kAddHpMpResDesc, 3),
    TABLE_CASE(revive_res_s, kReviveResDesc, 2),
    TABLE_CASE(compitive_result_res_s, kCompitiveResultResDesc, 4),
    TABLE_CASE(heromeet_skill_res_s, kHeromeetSkillResDesc, 2),
    TABLE_CASE(replace_pet_face_res_s, kReplacePetFaceResDesc, 1),
    TABLE_CASE(group_apply_res_s, kGroupApplyResDesc, 2),
    TABLE_CASE(gang_player_res_s, kGangPlayerResDesc, 11),
    TABLE_CASE(show_gang_list_res_s, kShowGangListResDesc, 8),
    TABLE_CASE(join_gang_player_s, kJoinGangPlayerDesc, 5),
    TABLE_CASE(invite_to_gang_res_s, kInviteToGangResDesc, 5),
    TABLE_CASE(damage_rank_res, kDamageRankResDesc, 4),
    TABLE_CASE(create_gang_res_s, kCreateGangResDesc, 2),
    TABLE_CASE(donate_to_gang_res_s, kDonateToGangResDesc, 7),
    TABLE_CASE(shen_shou_info_res_s, kShenShouInfoResDesc, 3),
    TABLE_CASE(shen_shou_level_res_s, kShenShouLevelResDesc, 2),
    TABLE_CASE(gang_result_res_s, kGangResultResDesc, 1),
    TABLE_CASE(first_pay_award_res_s, kFirstPayAwardResDesc, 2),
    TABLE_CASE(award_res_s, kAwardResDesc, 7),
    TABLE_CASE(money_tree_res_s, kMoneyTreeResDesc, 4),
    TABLE_CASE(monopoly_info, kMonopolyInfoDesc, 9),
    TABLE_CASE(monopoly_gift, kMonopolyGiftDesc, 2),
    TABLE_CASE(monopoly_record, kMonopolyRecordDesc, 1),
    TABLE_CASE(get_offline_study_experience_res, kGetOfflineStudyExperienceResDesc, 3),
    TABLE_CASE(practice_time_res_s, kPracticeTimeResDesc, 1),
    TABLE_CASE(online_time_req_s, kOnlineTimeReqDesc, 1),
    TABLE_CASE(rtask_flush_req_s, kRTaskFlushReqDesc, 2),
};

// The fixture holds no state of its own; it only passes a TableCase to the test body.
class EveryTable : public ::testing::TestWithParam<TableCase> {};

// Every field lies inside its record, owns bytes no other field owns, and has a width that
// matches its type code; the table has exactly the protocol's fields.
TEST_P(EveryTable, FieldsAreDisjointInBoundsAndTyped) {
    const TableCase& c = GetParam();
    // A wrong count ends the test at once, since a missing or extra entry would make the per-field
    // results below misleading.
    ASSERT_EQ(c.count, c.wireFields);
    // Sorts a copy, because the table itself may follow a wire order that goes backwards in
    // memory. With ascending offsets, one pass that compares neighbours is enough to find any
    // overlap.
    std::vector<field_desc_s> sorted(c.table, c.table + c.count);
    std::sort(sorted.begin(), sorted.end(),
              [](const field_desc_s& a, const field_desc_s& b) { return a.offset < b.offset; });
    // First byte not yet owned by a field; it starts at 0, so the first field may lie anywhere in
    // the record.
    uint32_t end = 0;
    for (const auto& d : sorted) {
        EXPECT_TRUE(sizeFitsType(d)) << "field at " << d.offset;
        // Greater is allowed as well as equal, because alignment padding and members that are not
        // sent leave gaps. A field of 2 bytes at 8 sets end to 10, and a next field at 12 passes,
        // while one at 9 would fail.
        EXPECT_GE(d.offset, end) << "field at " << d.offset << " overlaps the one before";
        // The end is exclusive, so a field may finish exactly at the record's size.
        EXPECT_LE(d.offset + d.size, c.recordSize) << "field at " << d.offset;
        end = d.offset + d.size;
    }
}

// Names each test after its record instead of a bare index, so a failure points at the table. A
// C++ type name such as mail_t is already valid here, since GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, EveryTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldTables, BagGoodsMatchesTheWireLayout) {
    // Five 2-byte fields end at 10, and the 4-byte field starts at 12; the two bytes between
    // belong to no field. Comparing the full list also fixes the order and the number of entries.
    EXPECT_EQ(entries(kBagGoodsDesc),
              (std::vector<Expected>{{0, 3, 2}, {2, 3, 2}, {4, 3, 2}, {6, 3, 2}, {8, 3, 2},
                                     {12, 5, 4}}));
}

TEST(FieldTables, OperateGoodsCarriesTheGoodsIdAtSixteen) {
    // Seven 2-byte fields end at 14, so the 4-byte id moves up to the next multiple of four, 16.
    EXPECT_EQ(entries(kOperateGoodsResDesc),
              (std::vector<Expected>{{0, 3, 2}, {2, 3, 2}, {4, 3, 2}, {6, 3, 2}, {8, 3, 2},
                                     {10, 3, 2}, {12, 3, 2}, {16, 5, 4}}));
}

TEST(FieldTables, TheDailyRefreshAndPracticeRequestsCarryTheRoleFirst) {
    // Both requests start with the same 4-byte field at offset 0; the refresh request adds a
    // 2-byte field directly behind it.
    EXPECT_EQ(entries(kRTaskFlushReqDesc), (std::vector<Expected>{{0, 5, 4}, {4, 3, 2}}));
    EXPECT_EQ(entries(kOnlineTimeReqDesc), (std::vector<Expected>{{0, 5, 4}}));
}

TEST(FieldTables, TimeSyncSendsOnlyItsFirstFourWords) {
    // Four 8-byte fields cover bytes 0 to 31. The whole list is compared, so describing a further
    // member of the record would fail here.
    EXPECT_EQ(entries(kTimeSyncDesc),
              (std::vector<Expected>{{0, 7, 8}, {8, 7, 8}, {16, 7, 8}, {24, 7, 8}}));
}

// Spot checks on a long table: single entries anchor known offsets, and the final loop guards the
// order of everything between them.
TEST(FieldTables, PlayerSubsetFollowsOffsetOrderWithTextsLast) {
    const auto e = entries(kPlayerSubsetDesc);
    EXPECT_EQ(e.front(), (Expected{0, 1, 1}));
    EXPECT_EQ(e[1], (Expected{2, 3, 2}));
    EXPECT_EQ(e[30], (Expected{96, 5, 4}));  // role_id
    EXPECT_EQ(e[32], (Expected{104, 5, 4}));
    EXPECT_EQ(e[33], (Expected{108, 5, 4}));
    EXPECT_EQ(e[34], (Expected{112, 5, 4}));
    EXPECT_EQ(e[35], (Expected{116, 5, 4}));
    // Entries 42 to 47 are six texts of 32 bytes each, packed without gaps: the first is at 144,
    // the second at 176 and the last at 144 + 32 * 5 = 304. The message counts fields from one,
    // hence i + 1.
    for (int i = 42; i < 48; ++i)
        EXPECT_EQ(e[i], (Expected{144u + 32u * (i - 42), 8, 32})) << "text field " << i + 1;
    // Strictly less, so two entries at the same offset fail as well. This holds for this table,
    // not for tables in general.
    for (std::size_t i = 1; i < e.size(); ++i) EXPECT_LT(e[i - 1].offset, e[i].offset);
}

// Where the wire order differs from the offset order, the table follows the wire.
TEST(FieldTables, WireOrderWinsOverOffsetOrder) {
    const auto role = entries(kCreateRoleResDesc);
    // Offset 8 is sent before offset 6. Sorting these entries by offset would swap two fields of
    // equal width, which the general size and overlap checks could not notice.
    EXPECT_EQ(role[3], (Expected{8, 3, 2}));
    EXPECT_EQ(role[4], (Expected{6, 3, 2}));
    EXPECT_EQ(role[5], (Expected{12, 8, 32}));
    const auto level = entries(kLevelUpResDesc);
    // The same kind of swap with 4-byte fields: 28 goes out before 24.
    EXPECT_EQ(level[7], (Expected{28, 5, 4}));
    EXPECT_EQ(level[8], (Expected{24, 5, 4}));
    EXPECT_EQ(level[10], (Expected{36, 3, 2}));
}

TEST(FieldTables, ArrayElementsAreFieldsOfTheirOwn) {
    const auto equip = entries(kPlayerEquipResDesc);
    // Entries 6 and 19 are 13 places and 52 bytes apart, which matches one 4-byte field for each
    // array element instead of one entry for the whole array.
    EXPECT_EQ(equip[6], (Expected{12, 5, 4}));
    EXPECT_EQ(equip[19], (Expected{64, 5, 4}));
    EXPECT_EQ(equip[20], (Expected{68, 5, 4}));
    const auto liveness = entries(kLivenessResDesc);
    // The last of 16 entries sits at 15 * 2 = 30, as it does when every 2-byte element has its own
    // entry.
    EXPECT_EQ(liveness[15], (Expected{30, 3, 2}));
}

TEST(FieldTables, PetSkillSkipsThePercentageNotOnTheWire) {
    // The third field ends at 8 and the fourth starts at 12, so the four bytes between stay in the
    // record but are never described as a field.
    EXPECT_EQ(entries(kPetSkillResDesc),
              (std::vector<Expected>{{0, 1, 1}, {2, 3, 2}, {4, 5, 4}, {12, 5, 4}}));
}

TEST(FieldTables, TextsOwnTheirWholeRoom) {
    // Texts need no alignment: this one starts at the odd offset 9 and ends at 9 + 32 = 41,
    // exactly where the next one begins. The size is the full room reserved, not the length of the
    // text held.
    EXPECT_EQ(entries(kFriendListsResDesc)[3], (Expected{9, 8, 32}));
    EXPECT_EQ(entries(kFriendListsResDesc)[4], (Expected{41, 8, 35}));
    EXPECT_EQ(entries(kMailDesc)[5], (Expected{272, 8, 256}));
    EXPECT_EQ(entries(kNoticeDesc)[3], (Expected{2052, 8, 1024}));
    EXPECT_EQ(entries(kGroupInvitingResDesc)[1], (Expected{4, 8, 20}));
}

}  // namespace
