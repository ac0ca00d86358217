/*
 * Feeds encoded replies for awards, talents, pets, the quiz and similar features to their
 * handlers, then checks the store, the posts with their order and payloads, and often the bytes
 * consumed. A typical step watches a name, appends a packet with feed(), reads its header with
 * head(), calls the handler on buf_ and compares store() and posts_. Reading the header does not
 * remove it: the handler takes the whole packet off the buffer, so a packet must be handled before
 * the next one can be read. The later tests run tables of handlers through one loop, cut each
 * packet one byte short, and send several packets through the dispatcher at once.
 */
#include "Net/handlers/ActivityHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ReplyFixture.h"

namespace {


// Extends the shared fixture with a flat view of the award map and with a feeder that hides the
// record type, so that one case table can hold rows for many different records.
class ActivityHandlersTest : public reply_test::ReplyTest {
protected:
    // Pairs come out in the map's iteration order, which the expected lists write as ascending
    // ids. On the way it checks that each record sits under its own award_id, so a handler that
    // files a record under the wrong key fails even if the states look right.
    std::vector<std::pair<int, int>> awardStates() {
        std::vector<std::pair<int, int>> out;
        for (const auto& [id, rec] : store()->m_ActivityAwardResponseMap) {
            EXPECT_EQ(rec->award_id, static_cast<uint32_t>(id));
            out.emplace_back(id, rec->state);
        }
        return out;
    }
    using States = std::vector<std::pair<int, int>>;

    // Feeds a T whose first field, at offset 0, is 0x31.
    template <class T, size_t N>
    std::function<void(uint16_t)> firstField(const field_desc_s (&table)[N]) {
        // The closure keeps the fixture by pointer and the table by reference, so it must run
        // while both still exist. The case tables below are local to a test body and call it
        // there.
        return [this, &table](uint16_t cmd) {
            T rec{};
            // One byte is set and the rest stays zero, whatever the width of the first field. On a
            // little-endian machine a 32-bit first field therefore reads 0x31, and the loops below
            // can check the result by looking at that single byte.
            reinterpret_cast<uint8_t*>(&rec)[0] = 0x31;
            feed(cmd, rec, table);
        };
    }
};

// Three commands work on the same award map. 0xF290 replaces its contents and 0xF292 merges into
// it, both through one handler that tells them apart by the header, so the header passed in must
// belong to the packet at the front. 0xF291 answers for a single award and also keeps that answer
// in m_ActivityAwardResponse.
TEST_F(ActivityHandlersTest, ServerOpeningAwardsAreRefilledChangedAndTaken) {
    watch("gmm_cs_update_server_response_data");
    using A = activity_award_response_res;
    feed(0xF290, std::vector{A{7, 0}, A{3, 2}, A{7, 1}}, kActivityAwardResponseResDesc);
    auto h = head();
    EXPECT_GT(handlerActivityAwardResponseList(&h, buf_), 0);
    EXPECT_EQ(awardStates(), (States{{3, 2}, {7, 0}}));  // a repeated id keeps the first

    // The map holds {3, 2} and {7, 0} here. The merge sets 3 to state 0, adds 9 with state 2 and
    // leaves 7 alone, where a refill would have dropped it.
    feed(0xF292, std::vector{A{3, 0}, A{9, 2}}, kActivityAwardResponseResDesc);
    h = head();
    EXPECT_GT(handlerActivityAwardResponseList(&h, buf_), 0);
    EXPECT_EQ(awardStates(), (States{{3, 0}, {7, 0}, {9, 2}}));

    // Award 7 is already at state 0, so the map looks the same before and after. The kept answer
    // is what shows that the reply was read.
    feed(0xF291, std::vector{A{7, 0}}, kActivityAwardResponseResDesc);
    h = head();
    EXPECT_GT(handlerActivityAwardResponse(&h, buf_), 0);
    EXPECT_EQ(awardStates(), (States{{3, 0}, {7, 0}, {9, 2}}));
    EXPECT_EQ(store()->m_ActivityAwardResponse.award_id, 7u);
    EXPECT_EQ(store()->m_ActivityAwardResponse.state, 0u);

    // This time the state differs, and the existing entry for 7 must go from 0 to 1 along with the
    // kept answer.
    feed(0xF291, std::vector{A{7, 1}}, kActivityAwardResponseResDesc);
    h = head();
    EXPECT_GT(handlerActivityAwardResponse(&h, buf_), 0);
    EXPECT_EQ(awardStates(), (States{{3, 0}, {7, 1}, {9, 2}}));

    // An id the map does not hold changes only the kept answer; an empty answer keeps {0, 2}.
    feed(0xF291, std::vector{A{40, 1}}, kActivityAwardResponseResDesc);
    h = head();
    EXPECT_GT(handlerActivityAwardResponse(&h, buf_), 0);
    EXPECT_EQ(awardStates().size(), 3u);
    feed(0xF291, std::vector<A>{}, kActivityAwardResponseResDesc);
    h = head();
    // 20 is the length of the header alone: with no records there is no body, yet the handler
    // still has to take the packet off the buffer. The kept answer is reset, so the earlier reply
    // for id 40 does not linger.
    EXPECT_EQ(handlerActivityAwardResponse(&h, buf_), 20);
    EXPECT_EQ(store()->m_ActivityAwardResponse.award_id, 0u);
    EXPECT_EQ(store()->m_ActivityAwardResponse.state, 2u);

    feed(0xF290, std::vector<A>{}, kActivityAwardResponseResDesc);
    h = head();
    EXPECT_EQ(handlerActivityAwardResponseList(&h, buf_), 20);
    EXPECT_TRUE(awardStates().empty());

    std::vector<intptr_t> cmds;
    for (const auto& p : posts_) cmds.push_back(p.payload.intValue());
    // Each of the seven replies posts its own command id as an integer, including the two empty
    // ones and the one whose id the map does not hold. A listener shared by several commands can
    // tell from it which reply arrived.
    EXPECT_EQ(cmds, (std::vector<intptr_t>{0xF290, 0xF292, 0xF291, 0xF291, 0xF291, 0xF291, 0xF290}));
}

TEST_F(ActivityHandlersTest, TalentsAppendLearnSetsTheFreePointsResetPostsZero) {
    watchRecord<talent_learn_res_s>("talentLearnResPacketRcv");
    watch("talentResetResPacketRcv");
    // The same three talents are sent twice and the list must grow to six, because this handler
    // appends and does not clear first. Index 4 is the second record of the second push, hence
    // level 3.
    for (int push = 0; push < 2; ++push) {
        feed(0xF262, std::vector{talent_base_res{1, 1}, talent_base_res{2, 3}, talent_base_res{3, 0}},
             kTalentBaseResDesc);
        auto h = head();
        EXPECT_GT(initTalentBase(&h, buf_), 0);
    }
    ASSERT_EQ(store()->getPlayerTalentList()->size(), 6u);
    EXPECT_EQ((*store()->getPlayerTalentList())[4]->level, 3u);

    feed(0xF261, talent_point_res_s{12}, kTalentPointResDesc);
    // The returned header is dropped because this handler takes only the buffer. The call still
    // checks that a header can be read at the front.
    head();
    EXPECT_GT(initPlayerTalentPoint(buf_), 0);
    EXPECT_EQ(store()->getPlayerTalentPointStruct()->free_points, 12u);

    // The third field, 11, is the number of free points left. It must replace the 12 that 0xF261
    // stored in the talent point record, while the whole answer is kept in a record of its own.
    feed(0xF263, talent_learn_res_s{5, 1, 11}, kTalentLearnResDesc);
    head();
    EXPECT_GT(handlerTalentLearnRes(buf_), 0);
    EXPECT_EQ(store()->getPlayerTalentPointStruct()->free_points, 11u);
    EXPECT_EQ(store()->getTalentLearnResStruct()->talent_id, 5u);

    feed(0xF264, talent_reset_res_s{0, 30}, kTalentResetResDesc);
    head();
    EXPECT_GT(handlerTalentResetRes(buf_), 0);
    EXPECT_EQ(store()->getTalentResetResStruct()->free_points, 30u);

    ASSERT_EQ(names(), (std::vector<std::string>{"talentLearnResPacketRcv", "talentResetResPacketRcv"}));
    // The learn post carries the address of the store's own record, so a listener reads that
    // record directly. The reset post carries just the integer 0, so a listener that needs the 30
    // points has to fetch the reset record from the store.
    EXPECT_EQ(posts_[0].payload.pointer(), store()->getTalentLearnResStruct());
    EXPECT_TRUE(posts_[1].payload.isInt());
    EXPECT_EQ(posts_[1].payload.intValue(), 0);
}

TEST_F(ActivityHandlersTest, AwardAnswersTouchTheStoreOnlyWhereTheyShould) {
    watch("first_pay_award");
    watchRecord<get_offline_study_experience_res>("get_offline_exp");
    watchRecord<level_reward_res_s>("active_level_reward");
    watch("get_online_time");

    // The first field decides: with 1 the handler consumes the packet and posts nothing, with 0 it
    // posts the second field, 88, as an integer.
    feed(0xF433, first_pay_award_res_s{1, 88}, kFirstPayAwardResDesc);
    head();
    EXPECT_GT(handerFirstPayAward(buf_), 0);
    EXPECT_TRUE(posts_.empty());
    feed(0xF433, first_pay_award_res_s{0, 88}, kFirstPayAwardResDesc);
    head();
    EXPECT_GT(handerFirstPayAward(buf_), 0);

    *store()->getOfflinePractice() = {3600, 500, 7200};
    // With result 1 the record is posted but the waiting 3600 seconds and 500 experience must
    // survive. With result 0 those two are zeroed, while remaining_seconds keeps its 7200.
    feed(0xF671, get_offline_study_experience_res{500, 1, 0}, kGetOfflineStudyExperienceResDesc);
    head();
    EXPECT_GT(handlerOfflinePracticeExpRes(buf_), 0);
    EXPECT_EQ(store()->getOfflinePractice()->offline_seconds, 3600u);
    EXPECT_EQ(store()->getOfflinePractice()->exp_waiting, 500u);
    feed(0xF671, get_offline_study_experience_res{500, 0, 0}, kGetOfflineStudyExperienceResDesc);
    head();
    EXPECT_GT(handlerOfflinePracticeExpRes(buf_), 0);
    EXPECT_EQ(store()->getOfflinePractice()->offline_seconds, 0u);
    EXPECT_EQ(store()->getOfflinePractice()->exp_waiting, 0u);
    EXPECT_EQ(store()->getOfflinePractice()->remaining_seconds, 7200u);

    // This is the record that 0xF662 fills as a whole. The level reward may change only its level,
    // so the 4 set here has to be there afterwards.
    store()->getActiveResStruct()->signin_days = 4;
    feed(0xF663, level_reward_res_s{0, 0x7}, kLevelRewardResDesc);
    head();
    EXPECT_GT(handlerLevelRewardRes(buf_), 0);
    EXPECT_EQ(store()->getActiveResStruct()->level, 0x7u);
    EXPECT_EQ(store()->getActiveResStruct()->signin_days, 4u);

    feed(0xF672, practice_time_res_s{5400}, kPracticeTimeResDesc);
    head();
    EXPECT_GT(handlerPracticeTimeRes(buf_), 0);

    ASSERT_EQ(names(), (std::vector<std::string>{"first_pay_award", "get_offline_exp", "get_offline_exp",
                                                 "active_level_reward", "get_online_time"}));
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 88);
    // Index 1 is the first of the two offline answers. It shows that a non-zero result is still
    // passed on to the listener, unlike the first pay award, which stays silent.
    EXPECT_EQ(posts_[1].item<get_offline_study_experience_res>().result, 1u);
    EXPECT_EQ(posts_[3].item<level_reward_res_s>().level, 0x7u);
    EXPECT_EQ(posts_[4].payload.intValue(), 5400);
}

TEST_F(ActivityHandlersTest, GameCopyAwardStopsAutoFightBeforeTheAwardIsShown) {
    watch("STOPAUTOFIGHT");
    watchRecord<award_res_s>("award_notice");
    feed(0xF510, award_res_s{{1, 2, 3, 4, 5, 6}, "通关"}, kAwardResDesc);
    head();
    EXPECT_GT(handerAwardRes(buf_), 0);
    // One reply makes both posts, and their order is part of the check: STOPAUTOFIGHT with the
    // integer 0 goes out before the record does.
    ASSERT_EQ(names(), (std::vector<std::string>{"STOPAUTOFIGHT", "award_notice"}));
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
    EXPECT_EQ(posts_[1].item<award_res_s>().values[5], 6u);
    EXPECT_STREQ(posts_[1].item<award_res_s>().text, "通关");

    game_copy_res_s progress{};
    // The slots get 1000 to 1014, all different and none zero. A slot left out of the table would
    // come back as 0 and fail the comparison of the whole record.
    for (uint32_t i = 0; i < 15; ++i) progress.values[i] = 1000 + i;
    feed(0xF224, progress, kGameCopyResDesc);
    head();
    EXPECT_GT(handerGameCopyRes(buf_), 0);
    EXPECT_EQ(std::memcmp(store()->getGameCopyInfo(), &progress, sizeof progress), 0);
    // The progress reply goes into the store without a post under either watched name, so the
    // count stays at the two made by the award.
    EXPECT_EQ(posts_.size(), 2u);
}

TEST_F(ActivityHandlersTest, QuizKeepsTheLastStateOrZeros) {
    watch("gmm_cs_update_server_response_data");
    answer_question_res_s a{1, 2, 3, 1, 0, 0, 50, 60};
    answer_question_res_s b{4, 5, 6, 2, 0, 0, 70, 80};
    // Two records arrive where the store has room for one, and the later one wins: question 4 with
    // 80 experience, not question 1 with 60.
    feed(0xF620, std::vector{a, b}, kAnswerQuestionResDesc);
    auto h = head();
    EXPECT_GT(handlerAnswerQuestionActivityResponse(&h, buf_), 0);
    EXPECT_EQ(store()->m_AnswerQuestionRes.question_id, 4u);
    EXPECT_EQ(store()->m_AnswerQuestionRes.exp, 80u);
    // An empty reply does not leave the old quiz state in place. The kept record is zeroed, so exp
    // drops from 80 to 0, and the command id is posted all the same.
    feed(0xF620, std::vector<answer_question_res_s>{}, kAnswerQuestionResDesc);
    h = head();
    EXPECT_EQ(handlerAnswerQuestionActivityResponse(&h, buf_), 20);
    EXPECT_EQ(store()->m_AnswerQuestionRes.exp, 0u);
    ASSERT_EQ(posts_.size(), 2u);
    EXPECT_EQ(posts_[1].payload.intValue(), 0xF620);
}

// Sets only the id and the level that the ordering check depends on; the other fields stay zero.
player_equip_res_s piece(uint32_t equip_id, uint16_t level) {
    player_equip_res_s e{};
    e.equip_id = equip_id;
    e.inten_level = level;
    return e;
}

TEST_F(ActivityHandlersTest, ListsHandedToWindowsAreFreshCopiesInTheirOrder) {
    // The lists are compared through the bytes copied while each post runs, so the assertions do
    // not have to follow a posted list pointer after its handler has returned.
    watchList<player_equip_res_s>("view_other_player_equip");
    watchList<monopoly_gift>("mig_qiankun_reward_res");
    watchList<monopoly_record>("mig_qiankun_record_res");
    feed(0xF282, std::vector{piece(1, 3), piece(2, 9), piece(3, 0), piece(4, 5)}, kPlayerEquipResDesc);
    head();
    EXPECT_GT(handlerOtherPlayerEquipInfo(buf_), 0);
    feed(0xF644, std::vector{monopoly_gift{1, 2}, monopoly_gift{3, 4}}, kMonopolyGiftDesc);
    head();
    EXPECT_GT(handlerMigQianKunRewardRes(buf_), 0);
    feed(0xF645, std::vector{monopoly_record{"某人掷出六点"}}, kMonopolyRecordDesc);
    head();
    EXPECT_GT(handlerMigQianKunRecordRes(buf_), 0);

    ASSERT_EQ(posts_.size(), 3u);
    ASSERT_EQ(posts_[0].count, 4u);
    // Pieces 1 to 4 are sent with levels 3, 9, 0 and 5. The window must get them by level, highest
    // first (9, 5, 3, 0), which gives the ids 2, 4, 1, 3.
    std::vector<uint32_t> order;
    for (size_t i = 0; i < 4; ++i) order.push_back(posts_[0].item<player_equip_res_s>(i).equip_id);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 4, 1, 3}));
    // Another player's equipment goes only to the window; the store's own equipment list must not
    // pick it up.
    EXPECT_TRUE(store()->getEquipVec()->empty());
    ASSERT_EQ(posts_[1].count, 2u);
    EXPECT_EQ(posts_[1].item<monopoly_gift>(1).state, 4u);
    ASSERT_EQ(posts_[2].count, 1u);
    EXPECT_STREQ(posts_[2].item<monopoly_record>().text, "某人掷出六点");
}

TEST_F(ActivityHandlersTest, PetListsAreRefilledAndPostedEvenWhenShort) {
    watch("pet_skill");
    watch("all_pet_face");
    // A stale record goes in first. Two records are then sent and the size must be 2, not 3, so
    // this handler empties the list before filling it, unlike the talent list, which appends.
    store()->getPetSkillResVec()->push_back(std::make_unique<pet_skill_res_s>());
    feed(0xF272, std::vector{pet_skill_res_s{2, 1, 30, 0, 9001}, pet_skill_res_s{1, 0, 0, 0, 0}}, kPetSkillResDesc);
    head();
    EXPECT_GT(handlerPetSkillRes(buf_), 0);
    ASSERT_EQ(store()->getPetSkillResVec()->size(), 2u);
    EXPECT_EQ(store()->getPetSkillResVec()->front()->book_goods_id, 9001u);
    EXPECT_EQ(store()->getPetSkillResVec()->front()->percent, 0u);  // not on the wire

    feed(0xF273, std::vector{pet_facade_s{80001, 10, 3}}, kPetFacadeDesc);
    head();
    EXPECT_GT(handlerPetFaceRes(buf_), 0);
    ASSERT_EQ(store()->getPetFaceResVec()->size(), 1u);
    EXPECT_EQ(store()->getPetFaceResVec()->front()->fragments_owned, 3u);
    ASSERT_EQ(names(), (std::vector<std::string>{"pet_skill", "all_pet_face"}));
    // The post is only a signal with the integer 0; a listener reads the refilled list from the
    // store.
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
}

// Replies decoded into the store: the record stays there, and those with a name post its address.
TEST_F(ActivityHandlersTest, StoreRecordsKeepTheLastReply) {
    struct Case {
        uint16_t cmd;
        int (*handler)(buf_s*);
        const char* name;  // null: posts nothing
        // An address inside the store, taken once when the table is built. It is compared with the
        // posted pointer and read for the decoded byte, so the store must not be purged inside the
        // loop.
        const void* record;
        std::function<void(uint16_t)> feed;
    };
    // 0xF270 and 0xF271 decode the same record type into two different store records, which the
    // record column keeps apart. The last row can use command id 0 because these handlers receive
    // only the buffer and are never passed the id.
    const Case cases[] = {
        {0xF224, handerGameCopyRes, nullptr, store()->getGameCopyInfo(), firstField<game_copy_res_s>(kGameCopyResDesc)},
        {0xF250, handlerVesselRes, "vesselsys_data", store()->getAcupointRes(),
         firstField<acupoint_res_s>(kAcupointResDesc)},
        {0xF261, initPlayerTalentPoint, nullptr, store()->getPlayerTalentPointStruct(),
         firstField<talent_point_res_s>(kTalentPointResDesc)},
        {0xF270, handlerPetAttributeRes, "pet_attr_data", store()->getPetAttrRes(),
         firstField<player_pet_res_s>(kPlayerPetResDesc)},
        {0xF271, handlerPetPerceptionRes, "pet_perc_data", store()->getPetCompreRes(),
         firstField<player_pet_res_s>(kPlayerPetResDesc)},
        {0xF640, handlerPlayerMoneyTreeInfo, "money_tree_info", store()->getMoneyTreeInfoStruct(),
         firstField<money_tree_info_res_s>(kMoneyTreeInfoResDesc)},
        {0xF662, handlerActiveRes, "init_active_sys", store()->getActiveResStruct(),
         firstField<active_res_s>(kActiveResDesc)},
        {0xF667, handlerActiveLivenessRes, "active_init_liveness", store()->getActiveLivenessRes(),
         firstField<liveness_res_s>(kLivenessResDesc)},
        {0xF670, handlerOfflinePracticeRes, nullptr, store()->getOfflinePractice(),
         firstField<offline_practice_res_s>(kOfflinePracticeResDesc)},
        {0, handlerPlayerAcupointRes, "vessel_cultivate_result", store()->getAcupointUpRes(),
         firstField<acupoint_up_res_s>(kAcupointUpResDesc)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        posts_.clear();
        // Drops the watcher of the row before, so that the count below speaks for this row's name
        // alone.
        recorders_.clear();
        if (c.name) watch(c.name);
        c.feed(c.cmd);
        head();
        EXPECT_GT(c.handler(buf_), 0);
        EXPECT_EQ(*static_cast<const uint8_t*>(c.record), 0x31);
        ASSERT_EQ(posts_.size(), c.name ? 1u : 0u);
        if (c.name) EXPECT_EQ(posts_[0].payload.pointer(), c.record);
    }
}

// Replies handed to the window on the stack.
TEST_F(ActivityHandlersTest, StackAnswersPostTheRecordTheyDecoded) {
    // There is no store address to compare in these rows. The bytes copied during the post are the
    // evidence that the reply was decoded.
    struct Case {
        uint16_t cmd;
        int (*handler)(buf_s*);
        const char* name;
        std::function<void(uint16_t)> feed;
    };
    const Case cases[] = {
        {0xF274, handlerFeedPetResultRes, "feed_pet_result", firstField<pet_result_res_s>(kPetResultResDesc)},
        {0xF275, handlerRaisePetResultRes, "raise_pet_result", firstField<pet_result_res_s>(kPetResultResDesc)},
        {0xF276, handlerWashSkillRes, "wash_pet_result", firstField<wash_skill_res_s>(kWashSkillResDesc)},
        {0xF277, handlerReplacePetFaceRes, "replace_pet_face",
         firstField<replace_pet_face_res_s>(kReplacePetFaceResDesc)},
        {0xF280, handlerOtherPlayerInfo, "view_other_player_info", firstField<show_role_res_s>(kShowRoleResDesc)},
        {0xF286, handlerOtherPetAttributeRes, "view_other_pet_attr", firstField<player_pet_res_s>(kPlayerPetResDesc)},
        {0xF287, handlerOtherPetPerceptionRes, "view_other_pet_perc",
         firstField<player_pet_res_s>(kPlayerPetResDesc)},
        {0xF641, handlerPlayerMoneyTreeRes, "money_tree_res", firstField<money_tree_res_s>(kMoneyTreeResDesc)},
        {0xF643, handlerMigQianKunInfoRes, "mig_qiankun_info_res", firstField<monopoly_info>(kMonopolyInfoDesc)},
        {0xF664, handlerSigninRes, "active_signin_reward", firstField<signin_res_s>(kSigninResDesc)},
        {0xF665, handlerActiveOnlineRewardRes, "active_online_reward",
         firstField<online_reward_res_s>(kOnlineRewardResDesc)},
        {0xF666, handlerOverlapRewardRes, "active_load_reward",
         firstField<overlap_reward_res_s>(kOverlapRewardResDesc)},
        {0xF668, handlerActiveLivenessPointRes, "active_active_reward",
         firstField<liveness_point_res_s>(kLivenessPointResDesc)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posts_.clear();
        // Watching the name as a single byte lets one loop serve every record type in the table,
        // since only the byte at offset 0 matters. Watchers pile up from row to row, so each row
        // needs a name of its own: a repeated one would be recorded twice and fail the check of
        // the names.
        watchRecord<uint8_t>(c.name);
        c.feed(c.cmd);
        head();
        EXPECT_GT(c.handler(buf_), 0);
        ASSERT_EQ(names(), std::vector<std::string>{c.name});
        EXPECT_EQ(posts_[0].item<uint8_t>(), 0x31);
    }
    // The loop looks only at the first byte, so one larger record is checked further in, with a
    // number at index 14 and a text. The byte watcher was registered earlier and records first,
    // which puts the full record at index 1.
    show_role_res_s role{};
    role.values[14] = 15;
    std::strcpy(role.text196, "侠客");
    watchRecord<show_role_res_s>("view_other_player_info");
    posts_.clear();
    feed(0xF280, role, kShowRoleResDesc);
    head();
    EXPECT_GT(handlerOtherPlayerInfo(buf_), 0);
    ASSERT_EQ(posts_.size(), 2u);  // the byte watcher of the table above and this one
    EXPECT_EQ(posts_[1].item<show_role_res_s>().values[14], 15u);
    EXPECT_STREQ(posts_[1].item<show_role_res_s>().text196, "侠客");
}

TEST_F(ActivityHandlersTest, AnIncompletePacketChangesNothingAndPostsOnlyWhatMustStillBePosted) {
    // A trailing true marks the handlers that post even when the packet is incomplete. The two pet
    // handlers still announce the store's list as it stands, while the other three hand over an
    // empty list, which is why they are watched with watchList. Handlers that also take the header
    // go in directly and the rest are wrapped in bufferOnly. The 0xF510 row watches the first of
    // its two posts, so stopping auto fight too early would show.
    checkShortThenWhole(
        {
            {0xF224, bufferOnly<handerGameCopyRes>, nullptr},
            {0xF250, bufferOnly<handlerVesselRes>, "vesselsys_data"},
            {0xF261, bufferOnly<initPlayerTalentPoint>, nullptr},
            {0xF262, initTalentBase, nullptr},
            {0xF263, bufferOnly<handlerTalentLearnRes>, "talentLearnResPacketRcv"},
            {0xF264, bufferOnly<handlerTalentResetRes>, "talentResetResPacketRcv"},
            {0xF270, bufferOnly<handlerPetAttributeRes>, "pet_attr_data"},
            {0xF272, bufferOnly<handlerPetSkillRes>, "pet_skill", &ReplyTest::watch, true},
            {0xF273, bufferOnly<handlerPetFaceRes>, "all_pet_face", &ReplyTest::watch, true},
            {0xF274, bufferOnly<handlerFeedPetResultRes>, "feed_pet_result"},
            {0xF282, bufferOnly<handlerOtherPlayerEquipInfo>, "view_other_player_equip",
             &ReplyTest::watchList<player_equip_res_s>, true},
            {0xF290, handlerActivityAwardResponseList, "gmm_cs_update_server_response_data"},
            {0xF291, handlerActivityAwardResponse, "gmm_cs_update_server_response_data"},
            {0xF433, bufferOnly<handerFirstPayAward>, "first_pay_award"},
            {0xF510, bufferOnly<handerAwardRes>, "STOPAUTOFIGHT"},
            {0xF620, handlerAnswerQuestionActivityResponse, "gmm_cs_update_server_response_data"},
            {0xF644, bufferOnly<handlerMigQianKunRewardRes>, "mig_qiankun_reward_res",
             &ReplyTest::watchList<monopoly_gift>, true},
            {0xF645, bufferOnly<handlerMigQianKunRecordRes>, "mig_qiankun_record_res",
             &ReplyTest::watchList<monopoly_record>, true},
            {0xF662, bufferOnly<handlerActiveRes>, "init_active_sys"},
            {0xF663, bufferOnly<handlerLevelRewardRes>, "active_level_reward"},
            {0xF667, bufferOnly<handlerActiveLivenessRes>, "active_init_liveness"},
            {0xF670, bufferOnly<handlerOfflinePracticeRes>, nullptr},
            {0xF671, bufferOnly<handlerOfflinePracticeExpRes>, "get_offline_exp"},
            {0xF672, bufferOnly<handlerPracticeTimeRes>, "get_online_time"},
        },
        [&] {
            // Gives the handlers something to lose: one that clears or overwrites its target
            // before it knows the packet is complete would disturb these values. The id 0x31
            // equals the first word of the body that checkShortThenWhole sends, so an early write
            // for that award would hit an existing entry.
            store()->m_ActivityAwardResponseMap.emplace(
                0x31, std::make_unique<activity_award_response_res>(activity_award_response_res{0x31, 0}));
            store()->getOfflinePractice()->offline_seconds = 9;
            store()->getPetSkillResVec()->push_back(std::make_unique<pet_skill_res_s>());
        },
        [&] {
            // Runs for each row while the last byte is still missing. All rows share these checks,
            // so a handler that writes into another feature's record is caught as well.
            EXPECT_EQ(store()->getGameCopyInfo()->values[0], 0u);
            EXPECT_EQ(store()->getAcupointRes()->realm, 0u);
            EXPECT_EQ(store()->getPlayerTalentPointStruct()->free_points, 0u);
            EXPECT_TRUE(store()->getPlayerTalentList()->empty());
            EXPECT_EQ(store()->getPetAttrRes()->level, 0u);
            // The one record is the seeded one. The pet skill handler posts even now, but it must
            // not have emptied the list before doing so.
            EXPECT_EQ(store()->getPetSkillResVec()->size(), 1u);
            EXPECT_EQ(awardStates(), (States{{0x31, 0}}));
            EXPECT_EQ(store()->m_ActivityAwardResponse.award_id, 0u);
            EXPECT_EQ(store()->m_AnswerQuestionRes.question_id, 0u);
            EXPECT_EQ(store()->getActiveResStruct()->level, 0u);
            EXPECT_EQ(store()->getActiveLivenessRes()->values[0], 0u);
            EXPECT_EQ(store()->getOfflinePractice()->offline_seconds, 9u);
        });
}

TEST_F(ActivityHandlersTest, TheDispatcherRoutesActivityAndPetReplies) {
    watch("init_active_sys");
    watch("pet_attr_data");
    watch("gmm_cs_update_server_response_data");
    // Four packets are queued back to back and a single dispatch() has to work through them all.
    // This only succeeds if each handler removes exactly its own packet, because the next header
    // is read from where it stopped.
    feed(0xF662, active_res_s{1, 2, 3, 4, 5, 900}, kActiveResDesc);
    feed(0xF270, player_pet_res_s{.level = 12}, kPlayerPetResDesc);
    feed(0xF292, std::vector{activity_award_response_res{5, 0}}, kActivityAwardResponseResDesc);
    feed(0xF262, std::vector{talent_base_res{1, 1}}, kTalentBaseResDesc);
    EXPECT_EQ(dispatch(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"init_active_sys", "pet_attr_data",
                                                 "gmm_cs_update_server_response_data"}));
    EXPECT_EQ(store()->getActiveResStruct()->online_seconds, 900u);
    EXPECT_EQ(store()->getPetAttrRes()->level, 12u);
    EXPECT_EQ(awardStates(), (States{{5, 0}}));
    // The talent list makes no post under the watched names, so its size is the only sign that
    // 0xF262 reached its handler.
    EXPECT_EQ(store()->getPlayerTalentList()->size(), 1u);
}

}  // namespace
