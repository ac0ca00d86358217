// The quiz, VIP, first-recharge windows and the announcement board against the stand-in game
// server's world model: its lines, its answers and the pushes on entering the world.

#include "ActivityTest.h"
#include "Common/records/login_requests.h"
#include "GameScene/ActivitySys/PayAwardLayer.h"
#include "GameScene/ActivitySys/qzAnswerActivityWnd.h"
#include "GameScene/ActivitySys/qzVipSysWnd.h"
#include "GameScene/UI/qzNotEnoughGuideWnd.h"
#include "engine/base/String.h"

namespace activity_test {
namespace {

using activity_kit::player;

// Runs the windows against a model with just enough in it for one pass: two quiz questions,
// yuanbao for one purchase and two notices.
class StandinEventsTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        ActivityPictures::registerEventPictures();
    }
    // The 350 yuanbao pay for the 300 of VIP level 2 and leave 50, too little for the 800 of level
    // 3. The first notice has a # in its content to show that the text is not split there.
    std::string scenarioLines() const override {
        return "player role_id 1001\n"
               "player vip_level 1\n"
               "player bag_yuanbao 350\n"
               "quiz question_id 100001\n"
               "quiz question_no 1\n"
               "quiz state 1\n"
               "quiz_question 100001\n"
               "quiz_question 100002\n"
               "vip seconds_left 90061\n"
               "first_pay state 1\n"
               "notice 一 头一 甲#乙\n"
               "notice 二 头二 丙\n";
    }
    bool readsTables() const override { return true; }
    static bool arrived(const eng::RefPtr<PostLog>& log, size_t n) {
        return pollUntil([&] { return log->count() >= n; });
    }
    // Payloads that hold no string are skipped, so the result can be shorter than the log's count.
    static std::vector<std::string> texts(const eng::RefPtr<PostLog>& log) {
        std::vector<std::string> out;
        for (const auto& p : log->payloads)
            if (auto* s = dynamic_cast<eng::String*>(p.object())) out.push_back(s->getCString());
        return out;
    }
};

TEST_F(StandinEventsTest, EnteringTheWorldPushesTheFirstRechargeStateAndTheAnnouncements) {
    auto firstPay = PostLog::observe("first_pay_award");
    auto notices = PostLog::observe("notice_sys_res");
    choose_role_req_s req{1, 4242};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0012, 1, &req, kChooseRoleReqDesc, 2);
    // The two pushes are separate posts, so the wait ends only when both have arrived.
    ASSERT_TRUE(pollUntil([&] { return firstPay->count() >= 1 && notices->count() >= 1; }));
    EXPECT_EQ(firstPay->payloads[0].intValue(), 1);
    const auto& list = *store()->getNoticeSysVec();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->title, "一");
    EXPECT_STREQ(list[0]->heading, "头一");
    EXPECT_STREQ(list[0]->content, "甲#乙");
    EXPECT_STREQ(list[1]->content, "丙");
}

// The opening state and the replies to both answers are posted under one name, so the waits count
// 1, 2, 3 on the same log.
TEST_F(StandinEventsTest, TheQuizRunsOnTheModelsQuestionsToTheResults) {
    auto replies = PostLog::observe("gmm_cs_update_server_response_data");
    auto* quiz = qzAnswerActivityWnd::create(-132);
    scene()->addChild(quiz);
    ASSERT_TRUE(arrived(replies, 1));
    ASSERT_NE(quiz->startButton(), nullptr);
    press(quiz->startButton());
    press(quiz->answerButton(0));  // 100001: the sample table's answer is 1
    ASSERT_TRUE(arrived(replies, 2));
    // The next question does not replace the answered one at once; three seconds of game time
    // carry the window past the pause.
    advance(3000000);
    EXPECT_TRUE(shows(quiz->content(), "第二题："));
    EXPECT_TRUE(shows(quiz->content(), "答对数目：1"));
    press(quiz->answerButton(0));  // 100002: the answer is 2
    ASSERT_TRUE(arrived(replies, 3));
    // After the last question the question panel is gone and the results stand on the background.
    // The count stays 1 because the second answer was wrong.
    EXPECT_EQ(quiz->content(), nullptr);
    EXPECT_TRUE(shows(quiz->background(), "答对数目：1"));
    const auto sent = bodies(0x0620, 3);
    ASSERT_EQ(sent.size(), 3u);
    // Numbers are packed seven bits to a byte, high part first: 0x87 0x69 is 7 * 128 + 105 = 1001,
    // the role, and 0x86 0x8D 0x21 is 6 * 16384 + 13 * 128 + 33 = 100001, the question.
    EXPECT_EQ(sent[1], (Bytes{0x0F, 0x87, 0x69, 0x86, 0x8D, 0x21, 0x01, 0x02}));
}

TEST_F(StandinEventsTest, TheVipWindowBuysFromTheModelWhileTheYuanbaoReach) {
    auto tips = PostLog::observe("wm_task_show_uilayer_tips");
    auto replies = PostLog::observe("gmm_cs_update_server_response_data");
    auto* vip = qzVipSysWnd::create(-132);
    scene()->addChild(vip);
    ASSERT_TRUE(arrived(replies, 1));
    // 90061 seconds are 86400 + 3600 + 60 + 1; the last second is not shown.
    EXPECT_EQ(vip->timeLabel()->getString(), "1天1小时1分钟");
    EXPECT_EQ(vip->levelLabel()->getString(), "vip:青铜会员");

    // Returns straight after the press, because confirming closes the popup and so changes the
    // list of children being walked.
    auto confirm = [&] {
        for (eng::Node* c : vip->children())
            if (auto* popup = dynamic_cast<qzNotEnoughGuideWnd*>(c)) return press(popup->confirmItem());
        ADD_FAILURE() << "no popup";
    };
    press(vip->tab(2));
    press(vip->openItem());
    confirm();
    // Waits for the balance as well as the reply: 350 - 300 = 50.
    ASSERT_TRUE(pollUntil([&] { return replies->count() >= 2 && player()->bag_yuanbao == 50; }));
    EXPECT_EQ(player()->vip_level, 2);
    EXPECT_EQ(vip->levelLabel()->getString(), "vip:白银会员");
    // The bought 30 days replace the day that was left of level 1 and are not added to it.
    EXPECT_EQ(vip->timeLabel()->getString(), "30天0小时0分钟");
    EXPECT_EQ(vip->yuanbaoLabel()->getString(), "50");

    press(vip->tab(3));
    press(vip->openItem());
    confirm();
    // The purchase above gave the first tip, so the refusal is the second.
    ASSERT_TRUE(arrived(tips, 2));
    EXPECT_EQ(texts(tips), (std::vector<std::string>{"开通成功！", "元宝不足！"}));
    EXPECT_EQ(player()->vip_level, 2);
}

TEST_F(StandinEventsTest, TheFirstRechargeGiftIsClaimedOnce) {
    auto notices = PostLog::observe("group_create");
    // The reference keeps the layer alive after it leaves the scene, so its parent can still be
    // read below.
    eng::RefPtr<PayAwardLayer> award(PayAwardLayer::create(-132, PayAwardLayer::kUnclaimed));
    scene()->addChild(award.get());
    press(award->claimItem());
    ASSERT_TRUE(arrived(notices, 1));
    EXPECT_EQ(award->parent(), nullptr);
}

}  // namespace
}  // namespace activity_test
