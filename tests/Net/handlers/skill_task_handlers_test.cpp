/*
 * Runs the skill and task reply handlers on packets built from sample records and checks the
 * store, the posts and the analytics calls. run() feeds one packet to one handler and returns the
 * handler's result, which is above zero once the packet has been consumed. A skill or task list
 * push replaces the old list and drops records of id 0, while upgrades and later shortcut pushes
 * edit entries already there, so those tests push a list first. The last test cuts packets short
 * and compares snapshots of the store.
 */
#include "Net/handlers/SkillTaskHandlers.h"

#include <gtest/gtest.h>

#include "ReplyFixture.h"

namespace {

using reply_test::Post;
using reply_test::Snapshot;

class SkillTaskHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        useSampleData();
        for (const char* name : {"learnSkillResRcv", "skillShortcurListInit", "skillShortcutSelected",
                                 "gmm_cs_update_task_list", "wm_task_award_notice", "wm_task_confirm_refused"})
            observe(name);
        observe("skill_upgrade", reply_test::bytesOf<skill_sys_s>());
    }

    std::vector<skill_sys_s>& skills() { return *store()->getPlayerSkillBaseVec(); }
    std::vector<eng::Analytics::Call> analytics() { return eng::Analytics::shared().calls(); }
};

// Builds one wire record with a distinct number in the fields that the list test reads back, so
// that two swapped fields would show.
skill_res_s skill(uint32_t id, uint16_t level, uint8_t learnt = 1) {
    skill_res_s s{};
    s.level = level;
    s.base_level = 12;
    s.sk_cd = 8;
    s.mp_cost = 35;
    s.value12 = 112;
    s.value16 = 116;
    s.value20 = 120;
    for (uint32_t i = 0; i < 13; ++i) s.values[i] = 1000 + i;
    s.sk_id = id;
    s.learnt = learnt;
    return s;
}

TEST_F(SkillTaskHandlersTest, SkillListIsRebuiltFromTheWireAndTheSkillTable) {
    skills().push_back(skill_sys_s{});
    skills().back().sk_id = 777;
    // Four records give three entries: id 0 is dropped, id 200002 is kept though not learnt, and
    // id 999999 is kept though the skill table has no such row. The old entry 777 must be gone.
    const std::vector wire{skill(200001, 3), skill(0, 9), skill(200002, 0, 0), skill(999999, 2)};
    EXPECT_GT(run(handlerSkillListResPacket, 0xF220, wire, kSkillResDesc), 0);
    EXPECT_EQ(buf_->size, 0u);
    EXPECT_TRUE(posts_.empty());

    ASSERT_EQ(skills().size(), 3u);  // the record of skill id 0 is dropped
    const skill_sys_s& sword = skills()[0];
    EXPECT_EQ(sword.sk_id, 200001u);
    EXPECT_EQ(sword.level, 3u);
    EXPECT_EQ(sword.base_level, 12u);
    EXPECT_EQ(sword.sk_cd, 8u);
    EXPECT_EQ(sword.mp_cost, 35u);
    // The field names shift between the two structs: value12, value16 and value20 on the wire
    // become value18, value20 and value22, so value20 here holds the wire's 116, not its 120.
    EXPECT_EQ(sword.value18, 112u);
    EXPECT_EQ(sword.value20, 116u);
    EXPECT_EQ(sword.value22, 120u);
    EXPECT_EQ(sword.values[0], 1000u);
    EXPECT_EQ(sword.values[12], 1012u);
    EXPECT_EQ(sword.learnt, 1u);
    EXPECT_EQ(sword.sk_use_time, 0u);
    // From the skill table's row 200001.
    EXPECT_EQ(sword.type, 1u);
    EXPECT_EQ(sword.job, 1u);
    EXPECT_EQ(sword.tlevel, 1u);
    EXPECT_EQ(sword.distance, 120u);
    EXPECT_EQ(sword.range, 0u);
    EXPECT_EQ(sword.time_d, 200u);
    EXPECT_STREQ(sword.name, "华山剑法");
    EXPECT_STREQ(sword.describe, "挥剑攻击单个目标。");
    EXPECT_STREQ(sword.music, "jineng_jian.mp3");
    EXPECT_STREQ(sword.icon, "jn_hs01.png");

    EXPECT_EQ(skills()[1].sk_id, 200002u);
    EXPECT_EQ(skills()[1].type, 3u);
    EXPECT_EQ(skills()[1].learnt, 0u);
    EXPECT_EQ(skills()[1].level, 0u);

    // A skill the table does not list keeps the table's fields empty.
    const skill_sys_s& unknown = skills()[2];
    EXPECT_EQ(unknown.sk_id, 999999u);
    EXPECT_EQ(unknown.level, 2u);
    EXPECT_EQ(unknown.type, 0u);
    EXPECT_EQ(unknown.distance, 0u);
    EXPECT_STREQ(unknown.name, "");
    EXPECT_STREQ(unknown.icon, "");
}

TEST_F(SkillTaskHandlersTest, UpgradeCopiesTheWireValuesIntoTheMatchingEntryOnly) {
    run(handlerSkillListResPacket, 0xF220, std::vector{skill(200001, 1), skill(200002, 1, 0)}, kSkillResDesc);
    // Set by hand, since a list push leaves it at 0; an upgrade that rebuilt the whole entry would
    // lose it.
    skills()[1].sk_use_time = 123456;
    // Differs from the stored entry in level (1 to 4), mp_cost (35 to 60), values[5] (1005 to 55)
    // and learnt (0 to 1); the first three must arrive and learnt must not.
    skill_res_s up = skill(200002, 4, 1);
    up.mp_cost = 60;
    up.values[5] = 55;
    EXPECT_GT(run(handlerSkillUpgradePacket, 0xF222, std::vector{up}, kSkillResDesc), 0);

    const skill_sys_s& jump = skills()[1];
    EXPECT_EQ(jump.level, 4u);
    EXPECT_EQ(jump.mp_cost, 60u);
    EXPECT_EQ(jump.values[5], 55u);
    EXPECT_EQ(jump.learnt, 0u);  // the list push alone sets it
    EXPECT_EQ(jump.type, 3u);    // table fields stay
    EXPECT_STREQ(jump.name, "日月轻功");
    EXPECT_EQ(jump.sk_use_time, 123456u);
    EXPECT_EQ(skills()[0].level, 1u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "skill_upgrade");
    // The payload is the address of the entry inside the vector, not of a copy, so it holds only
    // as long as the vector keeps its storage.
    EXPECT_EQ(posts_[0].payload.pointer(), &skills()[1]);
    EXPECT_EQ(posts_[0].as<skill_sys_s>().level, 4u);

    // A skill the list does not hold changes nothing and posts nothing.
    const std::vector<skill_sys_s> before = skills();
    posts_.clear();
    EXPECT_GT(run(handlerSkillUpgradePacket, 0xF222, std::vector{skill(200003, 9)}, kSkillResDesc), 0);
    EXPECT_EQ(std::memcmp(skills().data(), before.data(), before.size() * sizeof(skill_sys_s)), 0);
    EXPECT_TRUE(posts_.empty());
}

TEST_F(SkillTaskHandlersTest, LearnAnswerIsStoredAndPostsZero) {
    // The answer is kept in the store and the post carries just 0, so a listener has to fetch
    // result and skill_id from the store.
    EXPECT_GT(run(handlerSkillLearnResPacket, 0xF221, std::vector{learn_skill_res_s{1, 200004}}, kLearnSkillResDesc), 0);
    EXPECT_EQ(store()->getLearnSkillResStruct()->result, 1u);
    EXPECT_EQ(store()->getLearnSkillResStruct()->skill_id, 200004u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].name, "learnSkillResRcv");
    EXPECT_TRUE(posts_[0].payload.isInt());
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
}

TEST_F(SkillTaskHandlersTest, FirstShortcutPushFillsTheListAndLaterOnesOnlyChangeSkillIds) {
    using Key = skill_shortcutkey_res_s;
    const auto& keys = *store()->getPlayerShortcutSkillList();
    run(handlerShortcutSkillResPacket, 0xF223, std::vector{Key{1, 200001}, Key{2, 200002}}, kSkillShortcutKeyResDesc);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1]->slot, 2u);
    EXPECT_EQ(keys[1]->skill_id, 200002u);

    // More elements than stored: only the stored ones change; slots stay.
    run(handlerShortcutSkillResPacket, 0xF223, std::vector{Key{7, 200005}, Key{8, 200006}, Key{9, 200003}},
        kSkillShortcutKeyResDesc);
    ASSERT_EQ(keys.size(), 2u);
    // Matching goes by position, not by slot: the element for slot 7 gives its 200005 to the entry
    // of slot 1, and the third element finds no entry.
    EXPECT_EQ(keys[0]->slot, 1u);
    EXPECT_EQ(keys[0]->skill_id, 200005u);
    EXPECT_EQ(keys[1]->skill_id, 200006u);

    // Fewer: the rest stay.
    run(handlerShortcutSkillResPacket, 0xF223, std::vector{Key{1, 200004}}, kSkillShortcutKeyResDesc);
    EXPECT_EQ(keys[0]->skill_id, 200004u);
    EXPECT_EQ(keys[1]->skill_id, 200006u);

    EXPECT_EQ(names(), (std::vector<std::string>{"skillShortcurListInit", "skillShortcutSelected",
                                                       "skillShortcutSelected"}));
    for (const Post& p : posts_) EXPECT_TRUE(p.payload.isInt() && p.payload.intValue() == 0);
}

TEST_F(SkillTaskHandlersTest, MainTaskListReportsTheOldFirstTaskToAnalytics) {
    using Call = eng::Analytics::Call;
    // old is the list before the push, expected the calls it must cause. In a task the second
    // number is its state (1 conditions met, 2 offered, 0 in progress) and the last its kind. A
    // met task gives onTaskComplete with its id. An offered one gives onTaskBegin with its id and
    // a code: kind 1 gives 2, kind 3 gives 4, kind 4 gives 6, and kind 2 makes no call.
    struct Case {
        const char* what;
        std::vector<tasklistres_s> old;
        std::vector<Call> expected;
    } cases[] = {
        {"empty list", {}, {}},
        {"conditions met", {{1203, 1, 0, 5, 1}, {1204, 2, 0, 0, 1}}, {{"onTaskComplete", {"1203"}}}},
        {"main offered", {{17001, 2, 0, 0, 1}}, {{"onTaskBegin", {"17001", "2"}}}},
        {"daily offered", {{5, 2, 0, 0, 3}}, {{"onTaskBegin", {"5", "4"}}}},
        {"event offered", {{6, 2, 0, 0, 4}}, {{"onTaskBegin", {"6", "6"}}}},
        {"other kind offered", {{7, 2, 0, 0, 2}}, {}},
        {"in progress", {{8, 0, 0, 3, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Analytics::shared().clear();
        posts_.clear();
        auto* tasks = store()->getTaskItemListVec();
        tasks->clear();
        for (const auto& t : c.old) tasks->push_back(std::make_unique<tasklistres_s>(t));

        // Holds an offered task, 17003, which must not be reported: the analytics go by the list
        // as it was, so the handler has to read the old first entry before it refills the list.
        const std::vector<tasklistres_s> fresh{{0, 2, 0, 0, 1}, {17002, 0, 1, 4, 1}, {17003, 2, 0, 0, 1}};
        EXPECT_GT(run(handlerTaskList, 0xF601, fresh, kTaskListResDesc), 0);
        EXPECT_EQ(analytics(), c.expected);
        ASSERT_EQ(tasks->size(), 2u);  // the entry of task id 0 is not kept
        EXPECT_EQ((*tasks)[0]->task_id, 17002u);
        EXPECT_EQ((*tasks)[0]->flag, 1u);
        EXPECT_EQ((*tasks)[0]->progress, 4u);
        EXPECT_EQ((*tasks)[1]->task_id, 17003u);
        ASSERT_EQ(posts_.size(), 1u);
        EXPECT_EQ(posts_[0].name, "gmm_cs_update_task_list");
        EXPECT_EQ(posts_[0].payload.intValue(), 0xF601);
    }
}

TEST_F(SkillTaskHandlersTest, RepeatableAndEventListsRefillTheirOwnListWithoutAnalytics) {
    // State 1 would be sent as onTaskComplete if one of these commands took the main list's path,
    // which gives the check for an empty analytics log at the end its force.
    store()->getTaskItemListVec()->push_back(std::make_unique<tasklistres_s>(tasklistres_s{17001, 1, 0, 0, 1}));
    // Both commands refill one and the same list. In the second round it holds 30001 from the
    // first as well as the added 99, and both must go.
    for (uint16_t cmd : {0xF611, 0xF612}) {
        SCOPED_TRACE(cmd);
        posts_.clear();
        store()->getRTaskItemListVec()->push_back(std::make_unique<rtasklistres_s>(rtasklistres_s{99, 1, 0, 0, 3, 1, 0, 0, 0}));
        const std::vector<rtasklistres_s> fresh{{30001, 2, 0, 0, 3, 4, 1, 2, 3}, {0, 1, 0, 0, 3, 1, 0, 0, 0}};
        EXPECT_GT(run(handlerTaskList, cmd, fresh, kRTaskListResDesc), 0);
        const auto& list = *store()->getRTaskItemListVec();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->task_id, 30001u);
        EXPECT_EQ(list[0]->quality, 4u);
        EXPECT_EQ(list[0]->free_flush, 3u);
        ASSERT_EQ(posts_.size(), 1u);
        EXPECT_EQ(posts_[0].payload.intValue(), cmd);
    }

    posts_.clear();
    store()->m_YZQKTaskItemListVec.push_back(std::make_unique<tasklistres_s>(tasklistres_s{1, 2, 0, 0, 4}));
    EXPECT_GT(run(handlerTaskList, 0xF621, std::vector<tasklistres_s>{{40001, 0, 0, 2, 4}}, kTaskListResDesc), 0);
    ASSERT_EQ(store()->m_YZQKTaskItemListVec.size(), 1u);
    EXPECT_EQ(store()->m_YZQKTaskItemListVec[0]->task_id, 40001u);
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF621);

    EXPECT_EQ(store()->getTaskItemListVec()->size(), 1u);  // the main list is not touched
    EXPECT_TRUE(analytics().empty());
}

TEST_F(SkillTaskHandlersTest, TaskListRemovesAForeignCommandUnread) {
    // The handler keeps no list for 0xF603. It still takes the packet out of the buffer, since
    // bytes left there would stand in front of the next packet.
    EXPECT_GT(run(handlerTaskList, 0xF603, std::vector<tasklistres_s>{{17001, 0, 0, 0, 1}}, kTaskListResDesc), 0);
    EXPECT_EQ(buf_->size, 0u);
    EXPECT_TRUE(store()->getTaskItemListVec()->empty());
    EXPECT_TRUE(posts_.empty());
}

TEST_F(SkillTaskHandlersTest, AcceptAndFinishAnswersPostTheListOnlyOnSuccess) {
    // The first record alone decides: {1204, 0} followed by {1205, 1} counts as success. Result 0
    // refreshes the list, and 0xF608 adds an award notice that 0xF602 does not; results 1 and 2
    // give the refusal post.
    struct Case {
        uint16_t cmd;
        std::vector<finish_task_res_s> answer;
        std::vector<std::string> posts;
    } cases[] = {
        {0xF608, {{1203, 0}}, {"gmm_cs_update_task_list", "wm_task_award_notice"}},
        {0xF608, {{1203, 1}}, {"wm_task_confirm_refused"}},
        {0xF602, {{1204, 0}, {1205, 1}}, {"gmm_cs_update_task_list"}},
        {0xF602, {{1206, 2}}, {"wm_task_confirm_refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cmd << " result " << int(c.answer[0].result));
        posts_.clear();
        EXPECT_GT(run(handlerFinishTask, c.cmd, c.answer, kFinishTaskResDesc), 0);
        EXPECT_EQ(store()->getTaskConfirmRes()->task_id, c.answer[0].task_id);
        EXPECT_EQ(store()->getTaskConfirmRes()->result, c.answer[0].result);
        ASSERT_EQ(names(), c.posts);
        if (!posts_.empty()) {
            EXPECT_EQ(posts_[0].payload.intValue(), c.cmd);
        }
        // Two posts come just from the accepted 0xF608: the first carries the command, the second
        // the task id, here 1203.
        if (posts_.size() > 1) {
            EXPECT_EQ(posts_[1].payload.intValue(), c.answer[0].task_id);
        }
    }

    // An answer without a record leaves the last one and posts nothing.
    posts_.clear();
    // A packet with no record comes to 20 bytes. It is consumed, but 1206 from the last case above
    // stays the stored answer.
    EXPECT_EQ(run(handlerFinishTask, 0xF608, std::vector<finish_task_res_s>{}, kFinishTaskResDesc), 20);
    EXPECT_EQ(store()->getTaskConfirmRes()->task_id, 1206u);
    EXPECT_TRUE(posts_.empty());
}

TEST_F(SkillTaskHandlersTest, AnIncompletePacketChangesNothing) {
    // The lists are filled first: with empty ones, a handler that cleared them on a short packet
    // would go unnoticed.
    run(handlerSkillListResPacket, 0xF220, std::vector{skill(200001, 1)}, kSkillResDesc);
    run(handlerShortcutSkillResPacket, 0xF223, std::vector{skill_shortcutkey_res_s{1, 200001}},
        kSkillShortcutKeyResDesc);
    store()->getTaskItemListVec()->push_back(std::make_unique<tasklistres_s>(tasklistres_s{17001, 1, 0, 0, 1}));
    auto snapshot = [this] {
        Snapshot s;
        for (const auto& e : skills()) s.add(e);
        for (const auto& k : *store()->getPlayerShortcutSkillList()) s.add(*k);
        for (const auto& t : *store()->getTaskItemListVec()) s.add(*t);
        for (const auto& t : *store()->getRTaskItemListVec()) s.add(*t);
        for (const auto& t : store()->m_YZQKTaskItemListVec) s.add(*t);
        return s.add(skills().size())
            .add(store()->getRTaskItemListVec()->size())
            .add(store()->m_YZQKTaskItemListVec.size())
            .add(*store()->getLearnSkillResStruct())
            .add(*store()->getTaskConfirmRes());
    };
    for (uint16_t cmd : {0xF220, 0xF221, 0xF222, 0xF223, 0xF601, 0xF602, 0xF608, 0xF611, 0xF612, 0xF621})
        expectIncompleteChangesNothing(cmd, {}, snapshot);
}

}  // namespace
