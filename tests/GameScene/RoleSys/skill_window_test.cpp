/*
 * Drives the skill window and its job page through their public calls and checks icons, labels,
 * warnings, sounds, store values and sent packets. A test first fills the store's skill list and
 * the player's level and silver, then calls open(), because the page lays out its icons from the
 * list as it stands at that moment. Tests that need answers also start a scripted server whose
 * scenario repeats the same skills, since client and server each keep their own copy. Replies are
 * awaited through the notification they post, and the page and store are read after that.
 */
#include <gtest/gtest.h>

#include "GameScene/RoleSys/JobSkillLayer.h"
#include "GameScene/RoleSys/SkillSysWindowLayer.h"
#include "GrowthWindowsTest.h"
#include "Net/PendingRequest.h"
#include "Net/handlers/SkillTaskHandlers.h"
#include "GameScene/RoleSys/PetPages.h"
#include "engine/time/Clock.h"
#include "UIComponent/DialogWarning.h"
#include "engine/text/TextLabel.h"

namespace {

// Expected texts come from the string table instead of being repeated here, so a change of wording
// there does not break a check.
const char* key(const char* k) { return XMLParser::textOf(GlobalDataMgr::sharedGlobalDataMgr()->getStrXML(), k); }

class SkillWindowTest : public growth_windows_test::GrowthWindowsTest {
protected:
    // A skill of the store's list as the list push leaves it, completed from the skill table.
    static skill_sys_s* addSkill(uint32_t id, uint16_t level, uint16_t baseLevel, uint8_t learnt) {
        skill_res_s wire{};
        wire.sk_id = id;
        wire.level = level;
        wire.base_level = baseLevel;
        wire.sk_cd = 3;
        wire.mp_cost = 12;
        wire.learnt = learnt;
        store()->getPlayerSkillBaseVec()->push_back(buildSkill(wire));
        // The pointer leads into the list's own storage. Use it before the next addSkill, which
        // may move the elements.
        return &store()->getPlayerSkillBaseVec()->back();
    }
    SkillSysWindowLayer* open() {
        auto* w = dynamic_cast<SkillSysWindowLayer*>(SystemWindows::SkillSysWindowLayer.create({800, 480}, -132));
        // EXPECT_NE records the failure but does not stop the test, so a caller can still receive
        // nullptr here; the guard below merely keeps it out of addChild.
        EXPECT_NE(w, nullptr);
        if (w) host->addChild(w);
        return w;
    }
    static std::vector<uint32_t> iconIds(const JobSkillLayer* page) {
        std::vector<uint32_t> out;
        // An icon carries its skill's id as its user integer. The result follows icon order, which
        // differs from list order by the skills that got no icon.
        for (eng::MenuItemSprite* icon : page->icons()) out.push_back(static_cast<uint32_t>(icon->userInt()));
        return out;
    }
    static std::vector<std::string> warnings(const eng::Node* page) {
        std::vector<std::string> out;
        for (auto* w : childrenOf<DialogWarning>(page))
            for (const std::string& t : textsUnder(w)) out.push_back(t);
        return out;
    }
    void SetUp() override {
        GrowthWindowsTest::SetUp();
        // Emptied after the base set-up, so that the first addSkill of a test is list entry 0 and
        // the positions checked later can be counted from there.
        store()->getPlayerSkillBaseVec()->clear();
        me()->bag_silver = 1000;
    }
};

TEST_F(SkillWindowTest, IconsSitByListIndexAndStopAtTheLastSkill) {
    addSkill(200001, 1, 1, 1);
    addSkill(200002, 0, 1, 0);
    addSkill(200003, 0, 30, 0);  // above the player's level 20: its place stays empty
    addSkill(200004, 0, 1, 0);
    // Its base level is 1 like that of skills that do get an icon, so the changed job is what
    // keeps this one out.
    addSkill(200005, 0, 1, 0)->job = 4;
    addSkill(200006, 0, 1, 0);   // reached: neither it nor what follows gets an icon
    addSkill(200001, 0, 1, 0);
    SkillSysWindowLayer* w = open();
    const JobSkillLayer* page = w->jobPage();
    EXPECT_EQ(iconIds(page), (std::vector<uint32_t>{200001, 200002, 200004}));
    // The third icon stands for list entry 3. Entry 2 got no icon but keeps its place, so icon
    // index and position index drift apart.
    EXPECT_EQ(page->icons()[2]->position(), JobSkillLayer::iconPosition(3));
    EXPECT_EQ(page->selectedId(), 200001u);
    EXPECT_EQ(page->selection()->position(), JobSkillLayer::iconPosition(0));
    EXPECT_TRUE(hasText(page->details(), "华山剑法"));
    w->CloseWindowLayer();

    // Below the last skill's base level the skills after it keep their icons.
    store()->getPlayerSkillBaseVec()->at(5).base_level = 50;
    SkillSysWindowLayer* again = open();
    EXPECT_EQ(iconIds(again->jobPage()), (std::vector<uint32_t>{200001, 200002, 200004, 200001}));
    // Entries 2, 4 and 5 have no icon, so the fourth icon is entry 6. The repeated id 200001 is no
    // obstacle: entries are not merged by id.
    EXPECT_EQ(again->jobPage()->icons()[3]->position(), JobSkillLayer::iconPosition(6));
}

TEST_F(SkillWindowTest, DetailsAndTheButtonFollowTheSelectedSkill) {
    addSkill(200001, 2, 1, 1);
    addSkill(200002, 0, 1, 0);  // type 3
    addSkill(200003, 0, 1, 0);
    SkillSysWindowLayer* w = open();
    JobSkillLayer* page = w->jobPage();
    // Learnt, level 2, step 1: level 3 needed, price 100 x 3.
    EXPECT_EQ(page->caption()->getString(), key("upgrade"));
    EXPECT_TRUE(hasText(page->details(), std::string("3") + key("level_word")));
    EXPECT_TRUE(hasText(page->details(), "300"));
    EXPECT_TRUE(hasText(page->details(), std::string("3") + " 秒"));

    tap(page->icons()[1]);
    EXPECT_EQ(page->selectedId(), 200002u);
    // A skill that cannot be upgraded shows a notice, and button and caption are checked apart
    // because each has its own visibility.
    EXPECT_TRUE(hasText(page->details(), key("skillUngradable")));
    EXPECT_FALSE(page->button()->isVisible());
    EXPECT_FALSE(page->caption()->isVisible());

    tap(page->icons()[2]);
    // Coming from a skill that hid the button, this selection shows that visibility is also
    // switched back on. An unlearnt skill lists no silver, as learning has no price here.
    EXPECT_TRUE(page->button()->isVisible());
    EXPECT_EQ(page->caption()->getString(), key("skillLearn"));
    EXPECT_FALSE(hasText(page->details(), key("need_silver")));

    // Money changes redraw the selected skill's details.
    page->ShowSkillInfoCall(page->icons()[0]);
    // The silver changes before the post, because the redraw compares the price with what the
    // player holds at that moment: 100 against 300.
    me()->bag_silver = 100;
    eng::NotificationCenter::shared().post("update_money", eng::NotificationPayload());
    // Stays false if no label reads exactly 300, so a missing price fails the check just as a
    // price in the wrong colour does.
    bool red = false;
    for (eng::Node* n : page->details()->children())
        if (auto* l = dynamic_cast<eng::TextLabel*>(n); l && l->getString() == "300") red = l->color() == eng::Color3B{255, 0, 0};
    EXPECT_TRUE(red);
}

TEST_F(SkillWindowTest, LearningSendsWithoutACheckAndTheAnswerRedraws) {
    serve(scenarioOf("player level 20\nskill 200001 0 1 10 0\nskill 200003 0 30 20 0 30\n"));
    addSkill(200001, 0, 1, 0);
    addSkill(200003, 0, 30, 0);
    SkillSysWindowLayer* w = open();
    JobSkillLayer* page = w->jobPage();
    // The observer has to exist before the request goes out, or the post set off by the reply
    // could be missed.
    auto opened = world_test::PostLog::observe("openNewSkill");
    page->UpgradeSkillCall();
    auto sent = packetsOf(0x0221, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1A 02 21 22 5B 00 00 00 07 00 00 04 D2 00 00 10 01 00 8C 9A 41 87 69"));
    // Store and page change when the replies are handled, so the checks below mean nothing before
    // this post has come.
    ASSERT_TRUE(awaitPost("learnSkillResRcv"));
    EXPECT_EQ(opened->count(), 1u);
    EXPECT_EQ(store()->getPlayerSkillBaseVec()->at(0).learnt, 1u);  // the list push came first
    EXPECT_EQ(page->caption()->getString(), key("upgrade"));
    EXPECT_EQ(warnings(page), std::vector<std::string>{key("skillLearnSuccess")});
    EXPECT_EQ(showing(page, "a_jnsj_0.png"), 1u);
}

TEST_F(SkillWindowTest, ARefusedLearnChangesNothing) {
    serve(scenarioOf("player level 20\nskill 200003 0 30 20 0 30\n"));
    addSkill(200003, 0, 30, 0);
    SkillSysWindowLayer* w = open();
    auto opened = world_test::PostLog::observe("openNewSkill");
    w->jobPage()->UpgradeSkillCall();
    // This post comes for a refusal too, so it tells that an answer arrived and not that the skill
    // was learnt. A success is told apart by openNewSkill.
    ASSERT_TRUE(awaitPost("learnSkillResRcv"));
    EXPECT_EQ(opened->count(), 0u);
    EXPECT_EQ(w->jobPage()->caption()->getString(), key("skillLearn"));
}

TEST_F(SkillWindowTest, UpgradingNeedsLevelAndSilverAndSendsTheBasePrice) {
    serve(scenarioOf("player level 20\nplayer bag_silver 1000\nskill 200001 1 1 10 1\n"));
    addSkill(200001, 1, 1, 1);
    SkillSysWindowLayer* w = open();
    JobSkillLayer* page = w->jobPage();
    page->UpgradeSkillCall();
    auto sent = packetsOf(0x0222, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The client sends the base price of 100, not the 200 this step costs; the level is multiplied
    // in later, as the silver below shows.
    EXPECT_EQ(sent[0], hex("FF FF 00 1B 02 22 11 5F 00 00 00 07 00 00 04 D2 00 00 10 01 00 87 69 8C 9A 41 64"));
    ASSERT_TRUE(awaitPost("skill_upgrade"));
    EXPECT_EQ(store()->getPlayerSkillBaseVec()->at(0).level, 2u);
    EXPECT_EQ(me()->bag_silver, 800u);  // 1000 - 100 x 2 (0xF208)
    EXPECT_EQ(warnings(page), std::vector<std::string>{std::string("华山剑法") + key("skillUpgradeToLevel") + "2"});
    EXPECT_EQ(showing(page, "a_jnsj_0.png"), 1u);
    // Now at level 2, the page already offers the next step at 100 x 3.
    EXPECT_TRUE(hasText(page->details(), "300"));
}

// Learning and upgrading against the stand-in's refusals: a double tap sends once, a refusal changes
// nothing and plays no success, and the button sends again after the answer or the time-out.
TEST_F(SkillWindowTest, EachRequestOfTheButtonGoesOutOnceUntilItsRefusalOrTheTimeOut) {
    struct Row {
        const char* name;
        uint16_t cmd;
        // Serves as both the level and the learnt flag: 0 makes the button learn, 1 makes it
        // upgrade.
        uint8_t learnt;
    };
    for (const Row& row : {Row{"learn", 0x0221, 0}, Row{"upgrade", 0x0222, 1}}) {
        SCOPED_TRACE(row.name);
        store()->getPlayerSkillBaseVec()->clear();
        const std::string learnt = std::to_string(row.learnt);
        serve(scenarioOf("player level 20\nplayer bag_silver 1000\nskill 200001 " + learnt + " 1 10 " + learnt +
                         "\nfail 0x0221\nfail 0x0222\n"));
        addSkill(200001, row.learnt, 1, row.learnt);
        SkillSysWindowLayer* w = open();
        JobSkillLayer* page = w->jobPage();
        // Drops the sounds recorded so far, so that the count below covers this row's requests
        // alone.
        eng::AudioRecorder::current()->clearCalls();
        page->UpgradeSkillCall();
        page->UpgradeSkillCall();
        ASSERT_EQ(requestsOf(row.cmd, 1).size(), 1u);
        EXPECT_EQ(requestsOf(row.cmd, 2, 100).size(), 1u) << "a double tap sends once";
        // A refusal leaves nothing visible to wait for. This second pending request on the same
        // command ends when the answer is read, and it must begin before the polling that reads
        // it.
        PendingRequest probe;
        probe.begin(row.cmd);
        ASSERT_TRUE(pollUntil([&] { return !probe.pending(); }));
        EXPECT_EQ(store()->getPlayerSkillBaseVec()->at(0).level, row.learnt);
        EXPECT_EQ(store()->getPlayerSkillBaseVec()->at(0).learnt, row.learnt);
        EXPECT_EQ(played(pet_pages::kSuccessSound), 0u);
        EXPECT_EQ(showing(page, "a_jnsj_0.png"), 0u);
        page->UpgradeSkillCall();
        EXPECT_EQ(requestsOf(row.cmd, 2).size(), 2u) << "the refusal frees the button";
        // The clock moves by exactly the time-out, so reaching the limit already counts as
        // expired.
        eng::Clock::advance(PendingRequest::kTimeoutMicros);  // unanswered, as nothing is read
        page->UpgradeSkillCall();
        EXPECT_EQ(requestsOf(row.cmd, 3).size(), 3u) << "the time-out frees the button";
        w->removeFromParent();
        // The next row serves a new scenario and counts its requests from one again, so the old
        // connection has to go.
        ConnectionHandler::purgeConnectionHandler();
    }
}

TEST_F(SkillWindowTest, AnUpgradeOutOfReachWarnsOnceASecond) {
    struct Case {
        uint16_t playerLevel;
        // Each case breaks one rule: level 1 with plenty of silver, then level 20 with 199 silver,
        // one short of the price.
        uint32_t silver;
    } cases[] = {{1, 1000}, {20, 199}};
    serve();
    for (const Case& c : cases) {
        store()->getPlayerSkillBaseVec()->clear();
        addSkill(200001, 1, 1, 1);  // level 2 and 200 silver needed
        me()->level = c.playerLevel;
        me()->bag_silver = c.silver;
        SkillSysWindowLayer* w = open();
        JobSkillLayer* page = w->jobPage();
        page->UpgradeSkillCall();
        page->UpgradeSkillCall();
        EXPECT_EQ(childrenOf<DialogWarning>(page).size(), 1u);
        EXPECT_EQ(warnings(page), std::vector<std::string>{key("notReachSkillUpgradeRequirement")});
        advance(1100000);
        page->UpgradeSkillCall();
        EXPECT_EQ(childrenOf<DialogWarning>(page).size(), 1u);  // the first one went, a new one shows
        w->CloseWindowLayer();
    }
    // Checked once after the loop, this covers the presses of both cases: a warning replaces the
    // request.
    EXPECT_TRUE(packetsOf(0x0222, 0, 100).empty());
}

TEST_F(SkillWindowTest, ThePriceIsComputedWithoutWrapping) {
    // With a base price of 2000000000, level 2 costs three times that, 6000000000. Cut to 32 bits
    // it would be 1705032704, which the 4000000000 silver below would cover, so a wrapped price
    // would wrongly pass as affordable.
    addRows("csv/skill_upgrade.csv", "200009,2000000000\n");
    me()->role_id = item_windows_test::kRole;
    me()->level = 20;
    me()->bag_silver = 4000000000u;
    skill_sys_s skill{};
    skill.sk_id = 200009;
    skill.level = 2;
    EXPECT_EQ(JobSkillLayer::GetUpGradeSkillMoney(skill), 6000000000ull);  // past what 32 bits hold
    skill.base_level = 1;
    SkillSysWindowLayer* w = open();
    EXPECT_FALSE(w->jobPage()->isReadyToLearn(skill));
    // At level 0 the factor is 1, and 2000000000 is within the silver held.
    skill.level = 0;
    EXPECT_TRUE(w->jobPage()->isReadyToLearn(skill));
}

TEST_F(SkillWindowTest, TheGuideSelectsTheThirdIconOnlyWhenThereAreThree) {
    addSkill(200001, 0, 1, 0);
    addSkill(200003, 0, 1, 0);
    SkillSysWindowLayer* w = open();
    // With two icons there is no third to select, and the selection stays on the first, where
    // opening put it.
    w->doGuideByID(1);
    EXPECT_EQ(w->jobPage()->selectedId(), 200001u);
    w->CloseWindowLayer();
    addSkill(200004, 0, 1, 0);
    SkillSysWindowLayer* again = open();
    again->doGuideByID(1);
    EXPECT_EQ(again->jobPage()->selectedId(), 200004u);
    EXPECT_EQ(again->jobPage()->selection()->position(), JobSkillLayer::iconPosition(2));
}

TEST_F(SkillWindowTest, TheBadgeFollowsTheHintsAndEveryCloseSoundsButRemovesOnce) {
    addSkill(200001, 0, 1, 0);
    // Levels 7 and 6 are the two sides of the limit at which the badge appears.
    me()->level = 7;
    SkillSysWindowLayer* w = open();
    EXPECT_TRUE(w->badge()->isVisible());
    // Closing takes the window from its parent, which may hold the last reference. This one keeps
    // it alive for the second close and the checks after it.
    eng::RefPtr<SkillSysWindowLayer> keep(w);
    w->doGuideByID(2);
    eng::NotificationCenter::shared().post("show_task_talk_wnd", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_TRUE(w->closed());
    EXPECT_EQ(played("music/effect/BE002.wav"), 2u);

    me()->level = 6;
    SkillSysWindowLayer* low = open();
    EXPECT_FALSE(low->badge()->isVisible());
    EXPECT_FALSE(low->page(1)->isVisible());
    EXPECT_FALSE(low->page(3)->isVisible());
}

TEST_F(SkillWindowTest, AnEmptyListShowsAnEmptyPage) {
    SkillSysWindowLayer* w = open();
    JobSkillLayer* page = w->jobPage();
    EXPECT_TRUE(page->icons().empty());
    // With no skill selected, neither the button nor the money update has anything to work on, and
    // both must return without drawing.
    page->UpgradeSkillCall();
    eng::NotificationCenter::shared().post("update_money", eng::NotificationPayload());
    EXPECT_TRUE(page->details()->children().empty());
}

}  // namespace
