// The VIP window: its tabs and status, the purchase after a second confirmation, the 0xF430 answers
// and the award row and privilege list of the selected level; and the HUD's opener.

#include <cstdio>

#include "ActivityTest.h"
#include "GameScene/ActivitySys/qzVipSysWnd.h"
#include "GameScene/HUD/HudTest.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/qzNotEnoughGuideWnd.h"
#include "engine/base/String.h"
#include "engine/ui/ScrollView.h"

namespace activity_test {
namespace {

// The state query and the purchase share this request number; the tests tell them apart by the
// body.
constexpr uint16_t kVipRequest = 0x0430;

// One entry of the 0xF430 answer, in wire order. In the tests below result 0 is a purchase made, 1
// to 3 are refusals, 4 is a plain state and 9 is a value the window ignores.
wire::Record openAnswer(uint8_t result, uint16_t level, uint32_t seconds) {
    return wire::Record().u(result).u(level).u(seconds);
}

// No scenario is given here: the tests feed the answers themselves with reply() and check the
// bodies that the window sent.
class VipWindowTest : public ActivityTest {
protected:
    // Recording is a static switch of SystemWindows that outlives the fixture, so TearDown turns
    // it off again for the tests that follow.
    void SetUp() override {
        ActivityTest::SetUp();
        ActivityPictures::registerEventPictures();
        SystemWindows::setRecording(true);
        tipLog = PostLog::observe("wm_task_show_uilayer_tips");
    }
    void TearDown() override {
        SystemWindows::setRecording(false);
        ActivityTest::TearDown();
    }
    // Takes the earlier window out of the scene before making the next, so a test can reopen after
    // replacing a table. A failed creation is reported and returns null. The check is an EXPECT
    // because a gtest ASSERT cannot be used in a function that returns a value.
    qzVipSysWnd* open() {
        if (wnd) wnd->removeFromParent();
        wnd = qzVipSysWnd::create(-132);
        EXPECT_NE(wnd.get(), nullptr);
        if (wnd) scene()->addChild(wnd.get());
        return wnd.get();
    }
    // Lists the tips since the log was made or last cleared; tests clear the payloads to look at
    // one answer alone.
    std::vector<std::string> tipTexts() const {
        std::vector<std::string> out;
        for (const auto& p : tipLog->payloads)
            if (auto* s = dynamic_cast<eng::String*>(p.object())) out.push_back(s->getCString());
        return out;
    }
    // The second-confirmation popups open on the window.
    std::vector<qzNotEnoughGuideWnd*> popups() const {
        std::vector<qzNotEnoughGuideWnd*> out;
        for (eng::Node* c : wnd->children())
            if (auto* p = dynamic_cast<qzNotEnoughGuideWnd*>(c)) out.push_back(p);
        return out;
    }
    // The texts of the privilege lines from the top.
    std::vector<std::string> privileges() const {
        // Sorted by the negated y, since y grows upwards: the highest line has the smallest key
        // and comes first.
        std::vector<std::pair<float, std::string>> lines;
        for (eng::Node* n : wnd->privilegeView()->container()->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) lines.push_back({-l->position().y, l->getString()});
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> out;
        for (auto& [y, t] : lines) out.push_back(t);
        return out;
    }
    // Positions in child order, which the tests expect to be the order of the slots from the left.
    std::vector<eng::Vec2> awardPlaces() const {
        std::vector<eng::Vec2> out;
        for (eng::Node* n : wnd->awardNode()->children()) out.push_back(n->position());
        return out;
    }

    // Held by reference, so a test can still ask the window for its parent after it has closed
    // itself.
    eng::RefPtr<qzVipSysWnd> wnd;
    eng::RefPtr<PostLog> tipLog;
};

TEST_F(VipWindowTest, BuildingShowsTheTabsAndTheFirstStatusAndAsksForTheState) {
    activity_kit::player()->bag_yuanbao = 1234;
    open();
    // The query carries the role, 0x87 0x69 for 7 * 128 + 105 = 1001, and no level after it.
    EXPECT_EQ(bodies(kVipRequest, 1), (std::vector<Bytes>{{0x40, 0x87, 0x69}}));
    const std::vector<std::pair<const char*, const char*>> tabs = {
        {"青铜会员（7天）", "100"}, {"白银会员（30天）", "300"}, {"黄金会员（90天）", "800"}};
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(labelWith(wnd->tab(level), tabs[level - 1].first));
        EXPECT_TRUE(labelWith(wnd->tab(level), tabs[level - 1].second));
    }
    EXPECT_EQ(wnd->selectedLevel(), 1);
    // No answer has been fed yet, so the level and the time are what the window shows on its own.
    // Only the yuanbao come from the player's record.
    EXPECT_EQ(wnd->levelLabel()->getString(), "vip:普通会员");
    EXPECT_EQ(wnd->timeLabel()->getString(), "3天22小时22分钟");
    EXPECT_EQ(wnd->yuanbaoLabel()->getString(), "1234");
}

// Each table is put back before the next is removed, so every round lacks exactly one and shows
// that this one alone is enough to stop the creation.
TEST_F(VipWindowTest, AMissingTableMakesNoWindow) {
    for (const char* table : {"csv/vip_info.csv", "csv/vip_award.csv", "csv/vip_privilege.csv"}) {
        SCOPED_TRACE(table);
        const std::string path = writable.str() + "/Resources/" + table;
        std::ifstream in(path);
        std::stringstream kept;
        kept << in.rdbuf();
        in.close();
        std::remove(path.c_str());
        // Keeps the log output of the expected failure out of the test's output.
        testing_support::LogCapture quiet;
        EXPECT_EQ(qzVipSysWnd::create(-132), nullptr);
        std::ofstream(path) << kept.str();
    }
}

TEST_F(VipWindowTest, OpeningALevelAsksFirstAndBuysTheTabSelectedAtTheConfirmation) {
    activity_kit::player()->vip_level = 3;
    open();
    bodies(kVipRequest, 1);
    press(wnd->openItem());  // level 1 below the current level 3
    EXPECT_EQ(tipTexts(), (std::vector<std::string>{"当前vip到期后才能开通低等级vip！"}));
    EXPECT_TRUE(popups().empty());

    press(wnd->tab(3));
    // Level 3 is also the current level: only a lower one is refused, so renewing the same level
    // is allowed.
    press(wnd->openItem());
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_TRUE(labelWith(popups()[0], "确定消耗800元宝购买!"));
    EXPECT_TRUE(bodies(kVipRequest, 2, 100).size() == 1u);  // nothing sent before the confirmation
    // The popup was opened for level 3, but the level is read when the confirmation comes. The
    // purchase body below therefore ends in 0x02.
    press(wnd->tab(2));
    press(popups()[0]->confirmItem());
    EXPECT_TRUE(popups().empty());
    // A second confirmation, with no popup of this window waiting, buys nothing more.
    eng::NotificationCenter::shared().post("ui_wnd_second_confirm_notice");
    EXPECT_EQ(bodies(kVipRequest, 3), (std::vector<Bytes>{{0x40, 0x87, 0x69}, {0x00, 0x87, 0x69, 0x02}}));
}

// The confirmation notice has one name for all popups, so the window acts on it only while a popup
// of its own is waiting.
TEST_F(VipWindowTest, AConfirmationOfAnotherPopupBuysNothing) {
    open();
    eng::NotificationCenter::shared().post("ui_wnd_second_confirm_notice");
    // Nor one after the window's own popup was cancelled.
    press(wnd->openItem());
    ASSERT_EQ(popups().size(), 1u);
    press(popups()[0]->cancelItem());
    advance(16667);  // the cancelled popup goes with the frame's releases
    eng::NotificationCenter::shared().post("ui_wnd_second_confirm_notice");
    // Two bodies are asked for, so that a purchase sent by mistake would show up here.
    EXPECT_EQ(bodies(kVipRequest, 2).size(), 1u);  // the state query alone
}

TEST_F(VipWindowTest, AnswersOfThePurchase) {
    open();
    reply(0xF430, openAnswer(0, 2, 90061));
    EXPECT_EQ(activity_kit::player()->vip_level, 2);
    EXPECT_EQ(tipTexts(), (std::vector<std::string>{"开通成功！"}));
    EXPECT_EQ(wnd->levelLabel()->getString(), "vip:白银会员");
    EXPECT_EQ(wnd->timeLabel()->getString(), "1天1小时1分钟");

    const std::vector<std::pair<uint8_t, const char*>> refusals = {
        {1, "玩家不存在！"}, {2, "元宝不足！"}, {3, "激活等级不对！"}};
    // Each refusal carries level 3 and 59 seconds. Had the window taken them, it would show the
    // gold level and no minutes, so the unchanged labels prove that it did not.
    for (const auto& [result, shown] : refusals) {
        SCOPED_TRACE(result);
        tipLog->payloads.clear();
        reply(0xF430, openAnswer(result, 3, 59));
        EXPECT_EQ(tipTexts(), (std::vector<std::string>{shown}));
        EXPECT_EQ(wnd->levelLabel()->getString(), "vip:白银会员");
        EXPECT_EQ(wnd->timeLabel()->getString(), "1天1小时1分钟");
    }
    tipLog->payloads.clear();
    // Neither another answer number nor an unknown result may change the status or show a tip.
    reply(0xF434, {wire::Record().u(93011).u(1).u(50).u(600)});
    reply(0xF430, openAnswer(9, 1, 5));
    EXPECT_EQ(wnd->levelLabel()->getString(), "vip:白银会员");
    EXPECT_TRUE(tipTexts().empty());

    // Of three entries the last is shown; a state answer shows no tip.
    activity_kit::player()->bag_yuanbao = 77;
    // The last entry has 59 seconds, less than a minute, so all three parts of the time are 0. The
    // yuanbao label follows the player's record when the answer comes.
    reply(0xF430, {openAnswer(4, 1, 5), openAnswer(4, 3, 100), openAnswer(4, 7, 59)});
    EXPECT_EQ(wnd->levelLabel()->getString(), "vip:普通会员");  // level 7 is no level
    EXPECT_EQ(wnd->timeLabel()->getString(), "0天0小时0分钟");
    EXPECT_EQ(wnd->yuanbaoLabel()->getString(), "77");
    EXPECT_TRUE(tipTexts().empty());
}

TEST_F(VipWindowTest, AwardRowOfTheSelectedLevel) {
    open();
    // Silver first, then the goods with an icon, 70 apart.
    std::vector<eng::Vec2> places = awardPlaces();
    ASSERT_GE(places.size(), 2u);
    for (size_t k = 0; k < places.size(); ++k) {
        // The slots stand at x 290, 360, 430 and so on.
        EXPECT_FLOAT_EQ(places[k].x, 290 + 70 * static_cast<float>(k));
        EXPECT_FLOAT_EQ(places[k].y, 70);
    }
    EXPECT_TRUE(labelWith(wnd->awardNode(), "10000"));
    EXPECT_TRUE(labelWith(wnd->awardNode(), "10"));

    // Three heading rows come before the data: names, types and titles. Level 1 has silver only.
    // Level 2 has no silver, one goods id without a count and one, 77777, without an icon.
    replaceTable("csv/vip_award.csv",
                 "vip_level,vip_name,vip_silver,vip_award1,vip_award2,vip_award3,vip_award4,vip_award5\n"
                 "int,string,int,string,string,string,string,string\n"
                 "等级,名称,银两,奖励一,奖励二,奖励三,奖励四,奖励五\n"
                 "1,青铜会员,500,,,,,\n"
                 "2,白银会员,,93011,77777#3,,,\n"
                 "3,黄金会员,,,,,,\n");
    open();
    places = awardPlaces();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_FLOAT_EQ(places[0].x, 290);
    EXPECT_FLOAT_EQ(places[0].y, 70);
    EXPECT_TRUE(labelWith(wnd->awardNode(), "500"));
    // An empty cell takes no slot, nor does a goods id without an icon; a goods id without "#" has
    // no count.
    press(wnd->tab(2));
    places = awardPlaces();
    ASSERT_EQ(places.size(), 1u);
    EXPECT_FLOAT_EQ(places[0].x, 290);
    // With no silver and no count there is no text at all in the row, only the one icon.
    EXPECT_TRUE(all<eng::TextLabel>(wnd->awardNode()).empty());
}

TEST_F(VipWindowTest, PrivilegeListOfTheSelectedLevel) {
    // The count row says how many lines each level shows: 10 for level 1, none for level 2, and
    // for level 3 far more than the table has.
    std::string table = "vip_row,vip_1,vip_2,vip_3\nstring,string,string,string\n行,青铜,白银,黄金\ncount,10,0,99999\n";
    // Only the first column is numbered, so the order of the lines can be checked on level 1.
    for (int j = 1; j <= 10; ++j) table += "line" + std::to_string(j) + ",甲" + std::to_string(j) + ",乙,丙\n";
    replaceTable("csv/vip_privilege.csv", table);
    open();
    eng::ScrollView* view = wnd->privilegeView();
    // Ten lines of 25 make 250. The view is 170 high, so an offset of 170 - 250 = -80 brings the
    // top of the list to the top of the view.
    EXPECT_EQ(view->container()->contentSize().height, 250);
    EXPECT_EQ(view->contentOffset().y, 170 - 250);
    std::vector<std::string> lines = privileges();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "甲1");
    EXPECT_EQ(lines.back(), "甲10");

    press(wnd->tab(2));
    EXPECT_TRUE(privileges().empty());
    EXPECT_EQ(view->container()->contentSize().height, 0);
    // A wild count reads only the lines the table holds.
    press(wnd->tab(3));
    EXPECT_EQ(privileges().size(), 10u);
    EXPECT_EQ(view->container()->contentSize().height, 250);
}

TEST_F(VipWindowTest, RechargeAsksForThePayWindowAndCloses) {
    auto pay = PostLog::observe("show_pay_layer");
    open();
    press(wnd->rechargeItem());
    EXPECT_EQ(pay->count(), 1u);
    // The window takes itself out of the scene; the fixture's reference keeps it readable here.
    EXPECT_EQ(wnd->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
}

// Uses the HUD's fixture in place of the activity one, to test the opener. The pictures are
// registered before the HUD is made.
class VipHudTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ActivityPictures::registerWindowPictures();
        ActivityPictures::registerEventPictures();
        makeHud();
    }
};

TEST_F(VipHudTest, TheHudOpensTheRealWindowOnceAndNothingWithoutItsTables) {
    post("ui_show_vip_wnd_msg");
    post("ui_show_vip_wnd_msg");
    // The second message finds the window already open and adds no other.
    EXPECT_EQ(childrenOf<qzVipSysWnd>(hud()).size(), 1u);
    // The real window is made, so the record of created windows has no entry under this name.
    EXPECT_EQ(creations("qzVipSysWnd"), 0u);
    eng::Node* shown = hud()->getChildByTag(126006);
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown->scale(), 0.86f);
    // The first window must be gone, or the lookup at the end would find it and say nothing about
    // the second opening.
    shown->removeFromParent();

    // One missing table is enough: creation gives null, and the HUD then adds no child.
    std::remove((writable.str() + "/Resources/csv/vip_privilege.csv").c_str());
    testing_support::LogCapture quiet;
    post("ui_show_vip_wnd_msg");
    EXPECT_EQ(hud()->getChildByTag(126006), nullptr);
}

}  // namespace
}  // namespace activity_test
