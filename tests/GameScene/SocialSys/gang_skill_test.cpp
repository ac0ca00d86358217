// The gang skills window on the sample table.

#include <gtest/gtest.h>

#include <fstream>

#include "GameScene/SocialSys/LeagueSkill.h"
#include "GangFixture.h"
#include "engine/base/String.h"
#include "engine/sprites/Sprite.h"

namespace {

using gang_test::Bytes;
using world_test::PostLog;
using world_test::PostOrder;

// Drives the gang skills window through the store and through posts, with no stage ever typed into
// the window itself. A case writes the gang level and the stage record first and then builds the
// window, which reads both, or posts the answer number so that an open window reads the record
// again. Results are read back from what is drawn: the first child of the badge holder is the
// page's badge, and the badge's own children are its eight markers. A marker's picture tells
// whether its stage is learned, within the gang's reach or beyond it.
constexpr const char* kDone = "ui/LeagueSys/bpwx_wangcheng.png";
constexpr const char* kReachable = "ui/LeagueSys/bpwx_jingxingzhong.png";
constexpr const char* kOut = "ui/LeagueSys/bpwx_bukejinxing.png";

class GangSkillTest : public gang_test::GangTest {
protected:
    // These values go in after the base SetUp, so nothing there can overwrite them. Level 1
    // reaches 300001 to 300008 in the sample table, exactly the first page.
    void SetUp() override {
        GangTest::SetUp();
        store()->getGangInfoRes()->level = 1;
        me()->gang_contribution = 5000;
    }
    // Only fills the store's record. A window that is already open keeps its old stage until
    // postReply() is called, so the order is record first, post second.
    void setStage(uint32_t stage, uint8_t result = 0, uint32_t contribution = 5000) {
        store()->m_LeagueSkillRes = {result, stage, contribution};
    }
    LeagueSkill* window() { return show(LeagueSkill::create()); }
    // The marker pictures of the page shown, in ring order.
    static std::vector<std::string> markers(const LeagueSkill* w) {
        std::vector<std::string> out;
        const eng::Node* badge = w->badgeHolder()->children().at(0);
        for (const eng::Node* m : badge->children()) out.push_back(pictureOf(m));
        return out;
    }
    static std::string badge(const LeagueSkill* w) { return pictureOf(w->badgeHolder()->children().at(0)); }
    static std::vector<std::string> all(const char* picture) { return std::vector<std::string>(8, picture); }
    // The post carries just the number of the answer; result, stage and contribution come from the
    // record that setStage() left in the store.
    void postReply() { post("gmm_cs_update_server_response_data", eng::NotificationPayload::ofInt(0xF324)); }
};

TEST_F(GangSkillTest, BeforeAnyAnswerTheFirstPageShowsWhatTheGangLevelReaches) {
    LeagueSkill* w = window();
    EXPECT_EQ(w->currentStage(), 300000);
    EXPECT_EQ(w->page(), 0);
    EXPECT_EQ(w->reachStage(), 300008);
    EXPECT_EQ(badge(w), "ui/LeagueSys/bpwx_huanglong.png");
    EXPECT_EQ(markers(w), all(kReachable));
    EXPECT_EQ(textOf(w->reachLabel()), "乾-兑格挡诀");
    EXPECT_EQ(textOf(w->costLabel()), "100");
    EXPECT_EQ(textOf(w->contributionLabel()), "5000");
    EXPECT_EQ(textOf(w->mainTrigramLabel()), "无");
    EXPECT_EQ(textsUnder(w->badgeHolder()->children().at(0)->children().at(3)), std::vector<std::string>{"4"});
}

TEST_F(GangSkillTest, TheStageDecidesThePageAndItsMarkers) {
    setStage(300008);
    LeagueSkill* w = window();
    EXPECT_EQ(w->page(), 0);
    EXPECT_EQ(markers(w), all(kDone));
    EXPECT_EQ(textOf(w->mainTrigramLabel()), "兑");
    EXPECT_EQ(textOf(w->stageNameLabel()), "兑格挡诀");
    EXPECT_EQ(textOf(w->costLabel()), "800");
    EXPECT_EQ(textOf(w->bonusLabel(7)), "+10");

    // Eight stages make a page, so 300008 is the last of page 0 and 300009 the first of page 1.
    setStage(300009);
    LeagueSkill* next = window();
    EXPECT_EQ(next->page(), 1);
    EXPECT_EQ(badge(next), "ui/LeagueSys/bpwx_huangniu.png");
    EXPECT_EQ(markers(next)[0], kDone);
    EXPECT_EQ(markers(next)[1], kOut);  // 300010 needs gang level 2
    EXPECT_EQ(textOf(next->mainTrigramLabel()), "乾");
}

TEST_F(GangSkillTest, TooLowAGangKeepsTheReachTextAndTheArrowsStopAtTheEnds) {
    store()->getGangInfoRes()->level = 0;
    LeagueSkill* w = window();
    EXPECT_EQ(w->reachStage(), 0);
    EXPECT_EQ(textOf(w->reachLabel()), "无-无");
    EXPECT_EQ(markers(w), all(kOut));
    const eng::Node* shown = w->badgeHolder()->children().at(0);
    w->LeftCallBack(nullptr);
    EXPECT_EQ(w->page(), 0);
    // The same node is still there, so a click at the end does not even rebuild the badge.
    EXPECT_EQ(w->badgeHolder()->children().at(0), shown);
    for (int i = 0; i < 7; ++i) w->rightCallBack(nullptr);
    EXPECT_EQ(w->page(), 7);
    shown = w->badgeHolder()->children().at(0);
    w->rightCallBack(nullptr);
    EXPECT_EQ(w->page(), 7);
    EXPECT_EQ(w->badgeHolder()->children().at(0), shown);
    EXPECT_EQ(badge(w), "ui/LeagueSys/bpwx_baize.png");
}

TEST_F(GangSkillTest, TheLastStagesCostNothingMore) {
    store()->getGangInfoRes()->level = 8;
    setStage(300063);
    LeagueSkill* w = window();
    EXPECT_EQ(w->reachStage(), 300064);
    EXPECT_EQ(textOf(w->costLabel()), "6300");
    // With 300064 learned no stage follows: the reach falls back to 0, the cost to 0, and the page
    // stays 7, the last one, instead of moving on to 8.
    setStage(300064);
    LeagueSkill* last = window();
    EXPECT_EQ(last->reachStage(), 0);
    EXPECT_EQ(textOf(last->costLabel()), "0");
    EXPECT_EQ(last->page(), 7);
}

TEST_F(GangSkillTest, TrigramsFollowTheStageNumberFromOneOnly) {
    EXPECT_STREQ(LeagueSkill::trigramOfStage(8), "兑");
    EXPECT_STREQ(LeagueSkill::trigramOfStage(9), "乾");
    EXPECT_STREQ(LeagueSkill::trigramOfStage(1), "乾");
    EXPECT_EQ(LeagueSkill::trigramOfStage(0), nullptr);
    // Negative numbers need their own check: (-7 - 1) % 8 is 0 in C++, so a bare remainder would
    // pass as the first trigram.
    EXPECT_EQ(LeagueSkill::trigramOfStage(-7), nullptr);
}

TEST_F(GangSkillTest, UpgradesSendTheNextStageAndTheAnswerRedraws) {
    linkSilent();
    LeagueSkill* w = window();
    // Two clicks before an answer send the same request twice: the stage is still 300000, so both
    // ask for 300001, which is 0x92 0xA7 0x61 in groups of seven bits (18 * 16384 + 39 * 128 +
    // 97).
    w->updateCallBack(nullptr);
    w->updateCallBack(nullptr);
    EXPECT_EQ(bodies(0x0324, 2), (std::vector<Bytes>{{0x00, 0x82, 0x2C, 0x92, 0xA7, 0x61}, {0x00, 0x82, 0x2C, 0x92, 0xA7, 0x61}}));

    // Declared before the observer whose callback writes to it, so it outlives that callback.
    std::vector<std::string> shown;
    auto tips = PostLog::observe("wm_task_show_uilayer_tips");
    tips->onPost = [&](const eng::NotificationPayload& p) {
        shown.push_back(static_cast<eng::String*>(p.object())->getCString());
    };
    setStage(300001, 0, 4900);
    postReply();
    EXPECT_EQ(me()->gang_contribution, 4900u);
    EXPECT_EQ(shown.back(), "成功！");
    EXPECT_EQ(w->currentStage(), 300001);
    EXPECT_EQ(textOf(w->contributionLabel()), "4900");
    EXPECT_EQ(textOf(w->stageNameLabel()), "乾气血诀");
    EXPECT_EQ(markers(w)[0], kDone);
    w->updateCallBack(nullptr);
    EXPECT_EQ(bodies(0x0324, 3).back(), (Bytes{0x00, 0x82, 0x2C, 0x92, 0xA7, 0x62}));

    const std::pair<uint8_t, const char*> failures[] = {{1, "玩家不存在！"}, {2, "帮会不存在！"}, {3, "武学id有误！"},
                                                        {4, "帮会等级不足，请升级帮会等级！"}, {5, "帮会贡献不足！"}};
    for (auto [result, tip] : failures) {
        // The record now names stage 300002 and a contribution of 10, yet a result other than 0
        // must leave both unused: the player keeps 4900 and the second marker stays reachable.
        setStage(300002, result, 10);
        postReply();
        EXPECT_EQ(shown.back(), tip);
        EXPECT_EQ(me()->gang_contribution, 4900u);
        EXPECT_EQ(markers(w)[1], kReachable);
    }
    const size_t before = shown.size();
    // An answer with another number must be ignored, so the count of tips stays the same.
    post("gmm_cs_update_server_response_data", eng::NotificationPayload::ofInt(0xF291));
    EXPECT_EQ(shown.size(), before);
}

TEST_F(GangSkillTest, TheDonateButtonClosesAndAsksForTheGangWindow) {
    LeagueSkill* w = window();
    // Holds the window past its own closing, so that parent() can still be asked.
    eng::RefPtr<LeagueSkill> keep(w);
    auto opened = PostLog::observe("go_leagueSys_m");
    w->goCallBack(nullptr);
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(opened->count(), 1u);
}

// Without its table the window keeps the labels as built and works on.
TEST_F(GangSkillTest, AMissingTableLeavesTheLabelsAsBuilt) {
    // The file has to go before the window is built, since that is when the table is looked for.
    std::remove((writable.str() + "/Resources/csv/league_skill.csv").c_str());
    LeagueSkill* w = window();
    EXPECT_FALSE(w->hasTable());
    EXPECT_EQ(textOf(w->costLabel()), "500");
    EXPECT_EQ(textOf(w->reachLabel()), "无-无");
    EXPECT_EQ(w->reachStage(), 0);
    w->rightCallBack(nullptr);
    EXPECT_EQ(w->page(), 1);
}

// Cells that are not numbers count as missing.
TEST_F(GangSkillTest, ANeededLevelThatIsNotANumberEndsTheReach) {
    const std::string path = writable.str() + "/Resources/csv/league_skill.csv";
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string row = "300004,巽防御诀,4,400,1,";
    // Stops here if the sample row has changed, because replace() at npos would throw.
    ASSERT_NE(text.find(row), std::string::npos);
    text.replace(text.find(row), row.size(), "300004,巽防御诀,4,400,x1,");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the window opens. The reach is a chain: 300004 has no readable level, so it ends at
    // 300003 although later rows still need only level 1.
    std::ofstream(path) << text;
    EXPECT_EQ(window()->reachStage(), 300003);
}

}  // namespace
