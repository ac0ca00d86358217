// The award windows against the stand-in game server's world model: its award lines, the answers
// to the claims and the pushes on entering the world.

#include "ActivityTest.h"
#include "Common/records/login_requests.h"
#include "Common/records/task.h"
#include "GameScene/ActivitySys/OfflinePracticeLayer.h"
#include "GameScene/ActivitySys/activeAwardLayer.h"
#include "GameScene/ActivitySys/levelAwardLayer.h"
#include "GameScene/ActivitySys/loadAwardLayer.h"
#include "GameScene/ActivitySys/moneyTreeLayer.h"
#include "GameScene/ActivitySys/qzAchievementRecordWnd.h"
#include "GameScene/ActivitySys/signInAwardLayer.h"
#include "UIComponent/challengeLayer.h"

namespace activity_test {
namespace {

// The scenario lines fill the server's model, and the client's store takes its values from the
// server's pushes and answers. Tests that do not enter the world put the values they need into the
// store by hand.
class StandinAwardsTest : public RewardsTest {
protected:
    // The numbers leave each award something to claim and then run out: one free shake and one
    // paid shake, sign-in not yet done today, and opening award 3 in state 0. The tests below
    // count from these values, so changing a line here changes their expectations.
    std::string scenarioLines() const override {
        return "player role_id 1001\n"
               "player level 35\n"
               "awards level 1\n"
               "awards login_days 3\n"
               "awards login_awards 1\n"
               "awards signin_days 4\n"
               "awards signin_awards 4\n"
               "awards online_seconds 600\n"
               "liveness 75 20 1 0 5 1 0 0 0 0 0 4 0 0 0 2\n"
               "money_tree free_left 1\n"
               "money_tree yuanbao_left 1\n"
               "money_tree_silver 1200\n"
               "opening_award 1 0\n"
               "opening_award 3 0\n"
               "opening_award 4 2\n"
               "offline 3725 4200 7260\n";
    }
    // Polls the connection until n posts of the name have arrived.
    static bool arrived(const eng::RefPtr<PostLog>& log, size_t n) {
        // The count runs from the moment the log was made, so n is a total and not a number of new
        // posts. A second answer on the same log is awaited with 2.
        return pollUntil([&] { return log->count() >= n; });
    }
};

// Both logs are made before the role is chosen, so that no push of the entry goes uncounted.
TEST_F(StandinAwardsTest, EnteringTheWorldPushesTheAwardStates) {
    auto opening = PostLog::observe("gmm_cs_update_server_response_data");
    auto active = PostLog::observe("init_active_sys");
    choose_role_req_s req{1, 4242};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0012, 1, &req, kChooseRoleReqDesc, 2);
    // The offline record is watched through the store: its waiting experience turns from 0 to the
    // scenario's 4200 when the push is taken in.
    ASSERT_TRUE(pollUntil([&] { return opening->count() >= 1 && store()->getOfflinePractice()->exp_waiting != 0; }));
    const active_res_s* a = store()->getActiveResStruct();
    EXPECT_EQ(active->count(), 1u);
    EXPECT_EQ(a->login_days, 3);
    EXPECT_EQ(a->signin_days, 4);
    EXPECT_EQ(a->online_seconds, 600u);
    // One entry for each of the three opening_award lines.
    EXPECT_EQ(store()->m_ActivityAwardResponseMap.size(), 3u);
    EXPECT_EQ(store()->getOfflinePractice()->offline_seconds, 3725u);
    EXPECT_EQ(store()->getOfflinePractice()->remaining_seconds, 7260u);

    auto* awards = qzAchievementRecordWnd::create(0);
    scene()->addChild(awards);
    awards->tableCellTouched(awards->categoryList(), awards->categoryList()->cellAtIndex(1));
    // The button is looked up anew on each call, so the check after the claim reads what the row
    // shows then and not a pointer kept from before the answer.
    auto claimButton = [&] {
        qzTableViewCell* row = awards->awardList()->cellAtIndex(0);
        return dynamic_cast<eng::MenuItem*>(row->getChildByTag(qzAchievementRecordWnd::kMenuTag)
                                                ->getChildByTag(qzAchievementRecordWnd::kButtonTag));
    };
    ASSERT_TRUE(claimButton()->isEnabled());
    press(claimButton());
    // The push on entry was the first post of this name, so the answer to the claim is the second.
    ASSERT_TRUE(pollUntil([&] { return opening->count() >= 2; }));
    EXPECT_FALSE(claimButton()->isEnabled());
    // The scenario gives award 3 state 0, and the claim turns it to 1.
    EXPECT_EQ(store()->m_ActivityAwardResponseMap.at(3)->state, 1);
}

// This test never chooses a role, so no push fills the store. The login and level values are set
// by hand to match the scenario lines, before the window opens.
TEST_F(StandinAwardsTest, TheGiftTabsClaimFromTheModel) {
    store()->getActiveResStruct()->login_days = 3;
    store()->getActiveResStruct()->login_awards = 1;
    store()->getActiveResStruct()->level = 1;
    me()->level = 35;
    open();
    auto login = PostLog::observe("active_load_reward");
    press(claim(window->tabLayer(0)));
    ASSERT_TRUE(arrived(login, 1));
    // login_awards moves by one with each claim, 1 to 2 to 3, within the three login days of the
    // scenario.
    EXPECT_EQ(store()->getActiveResStruct()->login_awards, 2);
    press(claim(window->tabLayer(0)));
    ASSERT_TRUE(arrived(login, 2));
    EXPECT_EQ(store()->getActiveResStruct()->login_awards, 3);

    auto signIn = PostLog::observe("active_signin_reward");
    press(claim(window->tabLayer(1)));
    ASSERT_TRUE(arrived(signIn, 1));
    // The second press is answered with a post as well, so the wait ends, but the day does not
    // count again: 4 days become 5 and not 6, and the tip says why.
    press(claim(window->tabLayer(1)));
    ASSERT_TRUE(arrived(signIn, 2));
    EXPECT_EQ(store()->getActiveResStruct()->signin_days, 5);
    EXPECT_EQ(tips(), std::vector<std::string>{"您今天已签到！"});

    auto level = PostLog::observe("active_level_reward");
    press(claim(window->tabLayer(2)));  // pack 30
    ASSERT_TRUE(arrived(level, 1));
    // The level field is a mask with one bit for each pack. Pack 30 has index 2, so 1 with bit 2
    // added gives 0x5, and claimed(2) reads that same bit.
    EXPECT_EQ(store()->getActiveResStruct()->level, 0x5);
    EXPECT_TRUE(dynamic_cast<levelAwardLayer*>(window->tabLayer(2))->claimed(2));
}

TEST_F(StandinAwardsTest, TheLivenessTabTakesTheModelsRecordAndTiers) {
    open();
    // Made after open(), so the record awaited is one that arrives once the tab is being shown.
    auto record = PostLog::observe("active_init_liveness");
    window->ShowActivityLayer_2(eng::NotificationPayload::ofInt(3));
    ASSERT_TRUE(arrived(record, 1));
    auto* tab = dynamic_cast<activeAwardLayer*>(window->tabLayer(3));
    EXPECT_EQ(tab->pointsLabel()->getString(), "75");
    auto reward = PostLog::observe("active_active_reward");
    press(dynamic_cast<eng::MenuItem*>(tab->awardPanel()->getChildByTag(11)->children().front()));
    ASSERT_TRUE(arrived(reward, 1));
    // Tag 11 held the claim button's menu before the answer. Now it holds a text label, which is
    // why the cast differs from the one used for the press.
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(tab->awardPanel()->getChildByTag(11))->getString(), "已领取");
}

TEST_F(StandinAwardsTest, TheTreeShakesFreeThenPaidThenNoMore) {
    auto* tree = moneyTreeLayer::create({296, 406}, kPriority, 0);
    scene()->addChild(tree);
    auto info = PostLog::observe("money_tree_info");
    // The counts on the labels come from the server's answer, so they are read only after it has
    // arrived.
    ASSERT_TRUE(arrived(info, 1));
    EXPECT_EQ(tree->freeLabel()->getString(), "1");
    auto shakes = PostLog::observe("money_tree_res");
    press(tree->shakeButton());
    ASSERT_TRUE(arrived(shakes, 1));
    EXPECT_EQ(tree->freeLabel()->getString(), "0");
    press(tree->shakeButton());
    // With no free shake left the press only opens a question, and the paid shake is sent on its
    // confirmation. back() takes the last such layer in the scene.
    press(all<challengeLayer>(scene()).back()->confirmItem());
    ASSERT_TRUE(arrived(shakes, 2));
    EXPECT_EQ(tree->paidLabel()->getString(), "0");
    // Both counts are now 0. No question is confirmed this time, and the refusal still arrives as
    // a money_tree_res post, with its reason in a tip.
    press(tree->shakeButton());
    ASSERT_TRUE(arrived(shakes, 3));
    EXPECT_EQ(tips().back(), "次数已用完！");
}

TEST_F(StandinAwardsTest, OfflineExperienceIsClaimedOnce) {
    *store()->getOfflinePractice() = offline_practice_res_s{3725, 4200, 7260};
    // The store is filled first, with the same three numbers as the scenario's offline line.
    auto* layer = OfflinePracticeLayer::create(kPriority);
    scene()->addChild(layer);
    auto answers = PostLog::observe("get_offline_exp");
    press(dynamic_cast<eng::MenuItem*>(layer->getChildByTag(80)->getChildByTag(10)));
    ASSERT_TRUE(arrived(answers, 1));
    EXPECT_EQ(layer->message(), "+4200");
    press(dynamic_cast<eng::MenuItem*>(layer->getChildByTag(80)->getChildByTag(10)));
    ASSERT_TRUE(arrived(answers, 2));
    // A repeated claim is answered too, but the first one emptied the model's waiting experience,
    // so it adds 0.
    EXPECT_EQ(layer->message(), "+0");
}

}  // namespace
}  // namespace activity_test
