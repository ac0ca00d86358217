// The monthly sign-in tab and the liveness tab of the rewards window.

#include "ActivityTest.h"
#include "Common/records/activity.h"
#include "Common/records/map.h"
#include "GameScene/ActivitySys/ActivitySys.h"
#include "GameScene/ActivitySys/activeAwardLayer.h"
#include "GameScene/ActivitySys/loadAwardLayer.h"
#include "UIComponent/GridView.h"
#include "UIComponent/ScrollView.h"

namespace activity_test {
namespace {

// The claim button's picture tells its state, and the two pictures differ by a single pixel in
// width, so the sizes must be compared exactly.
constexpr eng::Size kGreyButton{121, 44};
constexpr eng::Size kBlueButton{120, 44};

class TabTest : public RewardsTest {
protected:
    // The tabs are reached by their place in the window, 1 for sign-in and 3 for liveness. The
    // cast gives null if another kind of layer stands there.
    loadAwardLayer* signIn() const { return dynamic_cast<loadAwardLayer*>(window->tabLayer(1)); }
    activeAwardLayer* liveness() const { return dynamic_cast<activeAwardLayer*>(window->tabLayer(3)); }
    // Counts the 40 x 30 pictures directly on a button, the mark of a day already signed.
    // Returning the count instead of a yes or no lets a mark drawn twice fail the test.
    static int marks(const eng::Node* button) {
        int n = 0;
        for (eng::Node* c : button->children()) n += c->contentSize() == eng::Size(40, 30);
        return n;
    }
};

// --- monthly sign-in ---

TEST_F(TabTest, TheMonthHasOneGiftADay) {
    struct Case {
        int year, month, gifts;
    };
    // The February cases cover the three leap year rules: 2028 divides by 4 and has 29 days, 2100
    // divides by 100 but not by 400 and has 28, and 2000 divides by 400 and has 29 again.
    for (const Case& c : {Case{2028, 2, 29}, Case{2100, 2, 28}, Case{2000, 2, 29}, Case{2026, 4, 30}, Case{2026, 12, 31}}) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        // The date is pinned before the window opens, because the row of gifts is laid out for the
        // month while the tab is built.
        pinDate(c.year, c.month, 3);
        open();
        EXPECT_EQ(signIn()->monthDays(), c.gifts);
        EXPECT_EQ(signIn()->grid()->getGridCellAmout(), c.gifts);
        EXPECT_NE(signIn()->giftButton(c.gifts), nullptr);
        // Asking for a day past the month gives null, which is what keeps a count too large from
        // reaching a button.
        EXPECT_EQ(signIn()->giftButton(c.gifts + 1), nullptr);
    }
    // Weekdays count from Sunday as 0: December 2026 begins on a Tuesday and March 2026 on a
    // Sunday.
    EXPECT_EQ(loadAwardLayer::firstWeekday(2026, 12), 2);
    EXPECT_EQ(loadAwardLayer::firstWeekday(2026, 3), 0);
    testing_support::LogCapture log;
    // A month outside 1 to 12 gives 0 days and a log message.
    EXPECT_EQ(loadAwardLayer::calculateMonthDays(2026, 13), 0);
    EXPECT_TRUE(log.contains("请输入正确的年份（>0）或月份（1-12）！"));
}

TEST_F(TabTest, TheRowStartsAtTheDaysSigned) {
    pinDate(2026, 12, 9);
    // The two counts steer different things: signin_awards decides how many gifts bear the mark,
    // and signin_days where the frame stands and how far the row is scrolled. With 3 awards and 0
    // days, three gifts are marked while the frame falls back to day 1.
    store()->getActiveResStruct()->signin_awards = 3;
    open();
    EXPECT_EQ(signIn()->selectionFrame()->parent(), signIn()->giftButton(1));
    EXPECT_FLOAT_EQ(signIn()->grid()->position().x, 0);
    EXPECT_TRUE(labelWith(signIn()->rewards(), "500"));  // day 1's silver
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(marks(signIn()->giftButton(n)), n <= 3 ? 1 : 0) << n;
    EXPECT_TRUE(labelWith(signIn()->giftButton(31), "签到31天"));

    store()->getActiveResStruct()->signin_days = 5;
    open();
    EXPECT_EQ(signIn()->selectionFrame()->parent(), signIn()->giftButton(5));
    // The row has moved left by 121 for each of the five signed days, 5 * 121 = 605, and the
    // rewards shown are those of day 5.
    EXPECT_FLOAT_EQ(signIn()->grid()->position().x, -605);
    EXPECT_TRUE(labelWith(signIn()->rewards(), "2500"));
}

TEST_F(TabTest, ADayRowShowsEveryReward) {
    // This row fills every column: three items, silver and yuanbao, each item's number standing
    // before its id. That makes five rewards, 75 apart from x = 103.
    replaceTable("csv/active_load_award.csv",
                 "register_day,register_term,register_number1,register_prop1,register_number2,register_prop2,"
                 "register_number3,register_prop3,register_money,register_yuanbao\n"
                 "int,int,int,int,int,int,int,int,int,int\n"
                 "a,b,c,d,e,f,g,h,i,j\n"
                 "1,1,2,93011,1,93021,3,91101,500,20\n");
    pinDate(2026, 12, 9);
    open();
    auto drawn = drawnRewards(signIn()->rewards());
    EXPECT_EQ(xs(drawn), (std::vector<float>{103, 178, 253, 328, 403}));
    // Checked before the third and fifth rewards are read by index.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[2].id, 91101);
    EXPECT_TRUE(labelWith(drawn[4].node, "20"));
}

TEST_F(TabTest, SigningIn) {
    pinDate(2026, 12, 9);
    store()->getActiveResStruct()->signin_days = 2;
    open();
    auto updates = PostLog::observe("update_newicon_state");
    loadAwardLayer* tab = signIn();
    EXPECT_EQ(sizeOf(claim(tab)), kBlueButton);
    ASSERT_NE(tab->getChildByTag(5), nullptr);
    press(claim(tab));
    // A first field other than 0 is a refusal. The counts of 3 behind it must be ignored: the
    // stored days stay at 2 and the button stays blue.
    reply(0xF664, wire::Record().u(1).u(3).u(3));
    EXPECT_EQ(tips(), std::vector<std::string>{"您今天已签到！"});
    EXPECT_EQ(store()->getActiveResStruct()->signin_days, 2);
    EXPECT_EQ(sizeOf(claim(tab)), kBlueButton);

    // Another gift is chosen before the answer comes, to show that the grant marks day 6 but
    // leaves the frame on day 4.
    press(tab->giftButton(4));
    // The new counts are taken from the reply as they are, here from 2 to 6, and not reached by
    // adding one.
    reply(0xF664, wire::Record().u(0).u(6).u(6));
    EXPECT_TRUE(labelWith(tab, "6天"));
    EXPECT_EQ(marks(tab->giftButton(6)), 1);
    EXPECT_EQ(sizeOf(claim(tab)), kGreyButton);
    EXPECT_EQ(captionOf(claim(tab)), "已签到");
    // The child with tag 5, present while today can still be signed, is removed by the grant.
    EXPECT_EQ(tab->getChildByTag(5), nullptr);
    // The sign-in count of the liveness record is raised as well. The sign-in badge on the tab is
    // drawn from this value when the window opens.
    EXPECT_EQ(store()->getActiveLivenessRes()->values[3], 1);
    EXPECT_EQ(store()->getActiveResStruct()->signin_days, 6);
    EXPECT_EQ(store()->getActiveResStruct()->signin_awards, 6);
    EXPECT_EQ(tab->selectionFrame()->parent(), tab->giftButton(4));
    // The observer has watched both replies, so a count of 1 means the refusal posted nothing.
    EXPECT_EQ(updates->count(), 1u);

    press(claim(tab));  // grey, still sent
    EXPECT_EQ(bodies(0x0664, 2), (std::vector<Bytes>{Bytes{0x80, 0x87, 0x69}, Bytes{0x80, 0x87, 0x69}}));
    // A count outside the month marks nothing.
    reply(0xF664, wire::Record().u(0).u(40).u(40));
    // The caption takes the 40 as it comes; there is no fortieth gift to mark, and the missing
    // button must not be touched.
    EXPECT_TRUE(labelWith(tab, "40天"));
}

// --- liveness ---

wire::Record livenessRecord(std::vector<uint16_t> values) {
    // Each value becomes one field in the order given, so the first is the points and the second
    // the highest tier claimed.
    wire::Record r;
    for (uint16_t v : values) r.u(v);
    return r;
}

// The four tiers, 20, 50, 70 and 100, sit under tags 10 to 13. With 75 points and 50 claimed, 20
// and 50 read as taken in red, 70 is reached but unclaimed and gets a button, and 100 is out of
// reach and gets a green caption.
TEST_F(TabTest, LivenessRecordFillsTheRowsAndTiers) {
    open();
    activeAwardLayer* tab = liveness();
    eng::Node* panel = tab->awardPanel();
    EXPECT_EQ(panel->getChildByTag(10), nullptr);  // no state before a record
    //                     pts clm  f3 f4  f5 f6 f7 f8 f9 f10 f11 f12 f13 f14 f15 f16
    reply(0xF667, livenessRecord({75, 50, 1, 0, 7, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 3}));
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(panel->getChildByTag(13))->getString(), "活跃100可领取");
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(panel->getChildByTag(10))->getString(), "已领取");
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(panel->getChildByTag(11))->getString(), "已领取");
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(panel->getChildByTag(10))->color(), eng::Color3B(255, 0, 0));
    eng::Node* tier70 = panel->getChildByTag(12);
    ASSERT_NE(tier70, nullptr);
    EXPECT_EQ(captionOf(dynamic_cast<eng::MenuItemSprite*>(tier70->children().front())), "领 取");
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(panel->getChildByTag(13))->color(), eng::Color3B(0, 255, 0));
    EXPECT_EQ(tab->pointsLabel()->getString(), "75");
    EXPECT_EQ(tab->progressLabel()->getString(), "75/125");
    // The bar is scaled by points over 125: 75 / 125 = 0.6.
    EXPECT_FLOAT_EQ(tab->progressBar()->scaleX(), 0.6f);

    auto rowText = [&](int row) {
        return dynamic_cast<eng::TextLabel*>(tab->rowCell(row)->getChildByTag(activeAwardLayer::kProgressTag))->getString();
    };
    EXPECT_TRUE(labelWith(tab->rowCell(0), "日常任务"));
    // The fields do not come in the order of the rows: the 7 in f5 lands on row 0, the 12 in f12
    // on row 3 and the 3 in f16 on row 12.
    EXPECT_EQ(rowText(0), "7/20");
    EXPECT_TRUE(labelWith(tab->rowCell(3), "论  剑"));
    EXPECT_EQ(rowText(3), "10/10");  // 12 lowered to its total
    EXPECT_TRUE(labelWith(tab->rowCell(12), "答  题"));
    EXPECT_EQ(rowText(12), "3/5");
    EXPECT_EQ(rowText(5), "1/1");
    // The child with tag 102 is the menu, and the button is its first child. Once a row is
    // finished the button itself has tag 103, and a press on it gives just a tip.
    auto goTo = [&](int row) {
        return dynamic_cast<eng::MenuItemSprite*>(tab->rowCell(row)->getChildByTag(102)->children().front());
    };
    EXPECT_EQ(captionOf(goTo(0)), "前  往");
    EXPECT_EQ(captionOf(goTo(3)), "已完成");
    EXPECT_EQ(goTo(3)->tag(), 103);
    press(goTo(3));
    EXPECT_EQ(tips(), std::vector<std::string>{"任务已完成！"});
    // A later record with the row unfinished leaves it grey.
    reply(0xF667, livenessRecord({125, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The finished look is not taken back by a record with lower counts.
    EXPECT_EQ(captionOf(goTo(3)), "已完成");
    EXPECT_FLOAT_EQ(tab->progressBar()->scaleX(), 1);
    reply(0xF667, livenessRecord({150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The scale is not held at 1: 150 / 125 = 1.2.
    EXPECT_FLOAT_EQ(tab->progressBar()->scaleX(), 1.2f);
}

TEST_F(TabTest, AGrantedClaimRedrawsEveryTierFromTheAnswer) {
    open();
    activeAwardLayer* tab = liveness();
    eng::Node* panel = tab->awardPanel();
    // Reduces what stands at a tier's tag to a text: the caption of a label, "button" for a menu
    // with an item in it, and an empty text where there is nothing.
    auto state = [&](int tier) -> std::string {
        eng::Node* n = panel->getChildByTag(10 + tier);
        if (auto* l = dynamic_cast<eng::TextLabel*>(n)) return l->getString();
        return n && !n->children().empty() && dynamic_cast<eng::MenuItem*>(n->children().front()) ? "button" : "";
    };
    reply(0xF667, livenessRecord({75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(state(0), "button");
    EXPECT_EQ(state(1), "button");
    EXPECT_EQ(state(2), "button");
    // Tiers 20, 50 and 70 claimable: the press on 70 is answered with 50 granted.
    press(dynamic_cast<eng::MenuItem*>(panel->getChildByTag(12)->children().front()));
    // The request names the role and no tier, so the tier granted can be learned from the answer
    // alone.
    EXPECT_EQ(bodies(0x0668, 1), std::vector<Bytes>{kRoleBody});
    // The fields are the result, the points and the highest tier claimed. With 50 granted, tiers
    // 20 and 50 turn to taken, while 70, the one pressed, keeps its button.
    reply(0xF668, wire::Record().u(0).u(75).u(50));
    EXPECT_EQ(state(0), "已领取");
    EXPECT_EQ(state(1), "已领取");
    EXPECT_EQ(state(2), "button");
    EXPECT_EQ(state(3), "活跃100可领取");
    EXPECT_EQ(effects(), (std::vector<std::string>{"music/effect/dianji.mp3", "music/effect/lingqujiangli.mp3"}));

    // A refusal redraws nothing and sounds no award.
    press(dynamic_cast<eng::MenuItem*>(panel->getChildByTag(12)->children().front()));
    // The 70 in a refusal must not be taken for a grant, so the button stays. The last sound is
    // still the click, with no award sound behind it.
    reply(0xF668, wire::Record().u(1).u(75).u(70));
    EXPECT_EQ(tips(), std::vector<std::string>{"领取失败！"});
    EXPECT_EQ(state(2), "button");
    EXPECT_EQ(effects().back(), "music/effect/dianji.mp3");
}

TEST_F(TabTest, TierRewardsShowThreeSlots) {
    open();
    // Tier 100 of the sample table: three items and 10000 silver.
    eng::Node* panel = liveness()->awardPanel();
    // The item buttons are picked out by their place: untagged children of the panel that hold a
    // menu item at height 35. Each button's own tag is the goods id it shows.
    std::vector<int> ids;
    for (eng::Node* c : panel->children())
        if (!c->children().empty() && c->tag() == -1 && dynamic_cast<eng::MenuItem*>(c->children().front()) &&
            c->children().front()->position().y == 35)
            ids.push_back(c->children().front()->tag());
    EXPECT_EQ(ids, (std::vector<int>{95001, 96201, 99501}));
    // Three items fill the three slots, so the silver has no place left and is not drawn.
    EXPECT_FALSE(labelWith(panel, "10000"));
}

TEST_F(TabTest, GoingToAnActivity) {
    open();
    activeAwardLayer* tab = liveness();
    auto goTo = [&](int row) {
        return dynamic_cast<eng::MenuItem*>(tab->rowCell(row)->getChildByTag(102)->children().front());
    };
    // One level below the 8 that the daily tasks need: the press gives a tip, and the window stays
    // open.
    me()->level = 7;
    press(goTo(0));
    EXPECT_EQ(tips(), std::vector<std::string>{"等级不够：8级开放！"});
    EXPECT_NE(window->parent(), nullptr);

    me()->level = 22;
    {
        PostOrder order({"wm_auto_move_s", "close_activeSys_m"});
        press(goTo(6));  // entry 5 has no NPC
        // A row that leads nowhere neither moves the player nor closes the window.
        EXPECT_TRUE(order.order.empty());
    }
    struct Case {
        int row;
        std::vector<std::string> posts;
        std::vector<intptr_t> values;
    };
    const Case cases[] = {
        {3, {"close_activeSys_m", "go_competiveSys_m"}, {0, 0}},
        {8, {"close_activeSys_m", "go_worldboss_m"}, {0, 0}},
        {9, {"close_activeSys_m", "go_petSys_m"}, {0, 0}},
        {10, {"close_activeSys_m", "go_petSys_m"}, {0, 0}},
        {12, {"close_activeSys_m", "go_answer_activitysys_m"}, {0, 0}},
        {13, {"go_playerSys", "go_playerSys_m", "close_activeSys_m"}, {0, 1, 0}},
    };
    // Going to an activity closes the window, so each case opens a new one and fetches its tab
    // again; the old pointer belongs to the closed window. The order is recorded from after the
    // opening, so the posts of building the window do not count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        open();
        tab = liveness();
        std::vector<intptr_t> values;
        PostOrder order({"close_activeSys_m", "go_competiveSys_m", "go_worldboss_m", "go_petSys_m",
                         "go_answer_activitysys_m", "go_playerSys", "go_playerSys_m"});
        auto playerTab = PostLog::observe("go_playerSys_m");
        press(goTo(c.row));
        EXPECT_EQ(order.order, c.posts);
        EXPECT_EQ(window->parent(), nullptr);
        // The value 1 posted with go_playerSys_m is checked for row 13, the one case that sends
        // it. That row also differs in closing this window last instead of first.
        if (c.row == 13) EXPECT_EQ(playerTab->payloads.at(0).intValue(), 1);
    }
    open();
    press(dynamic_cast<eng::MenuItem*>(liveness()->rowCell(4)->getChildByTag(102)->children().front()));
    // Rows 4 and 5 lead to tabs of this same window, which switches in place: sign-in for row 4,
    // login for row 5.
    EXPECT_EQ(window->shownTab(), ActivitySys::kSignInTab);
    open();
    // Leaves the login tab first. The window opens there, so without this the check for row 5
    // would pass even if the press did nothing.
    window->ShowActivityLayer_2(eng::NotificationPayload::ofInt(3));
    press(dynamic_cast<eng::MenuItem*>(liveness()->rowCell(5)->getChildByTag(102)->children().front()));
    EXPECT_EQ(window->shownTab(), ActivitySys::kLoginTab);

    // Level 8 is the lowest that opens the daily tasks, so the limit itself is allowed.
    me()->level = 8;
    open();
    auto moves = PostLog::observe("wm_auto_move_s");
    // The target is read while the post is running, since the pointer need not stay valid after
    // it.
    moves->onPost = [](const eng::NotificationPayload& p) {
        auto* point = static_cast<const auto_move_point_s*>(p.pointer());
        ASSERT_NE(point, nullptr);
        EXPECT_FLOAT_EQ(point->x, 1250);
        EXPECT_FLOAT_EQ(point->y, 700);
        EXPECT_EQ(point->map_id, 520001u);
    };
    PostOrder order({"wm_auto_move_s", "close_activeSys_m"});
    press(dynamic_cast<eng::MenuItem*>(liveness()->rowCell(0)->getChildByTag(102)->children().front()));
    // The walk is asked for before the window closes, and both come from the one press.
    EXPECT_EQ(order.order, (std::vector<std::string>{"wm_auto_move_s", "close_activeSys_m"}));
    EXPECT_EQ(window->parent(), nullptr);
}

TEST_F(TabTest, TheListTakesTheTouchesOverItAndTheTabTheOthers) {
    open();
    window->ShowActivityLayer_2(eng::NotificationPayload::ofInt(3));
    activeAwardLayer* tab = liveness();
    auto* scroll = dynamic_cast<ScrollView*>(tab->getChildByTag(activeAwardLayer::kScrollTag));
    ASSERT_NE(scroll, nullptr);
    eng::Node* grid = scroll->gridView();
    const float before = grid->position().y;
    eng::Vec2 inside = scroll->convertToWorldSpace({100, 150});
    director().touchDispatcher().injectBegin(7, inside);
    // Five steps of 12 drag the finger up by 60 in all; the list must follow upwards.
    for (int i = 1; i <= 5; ++i) director().touchDispatcher().injectMove(7, {inside.x, inside.y + 12.0f * i});
    EXPECT_GT(grid->position().y, before);
    director().touchDispatcher().injectEnd(7, {inside.x, inside.y + 60});
    // A second passes so that the list comes to rest. Otherwise its own movement could be mistaken
    // for the effect of the second drag.
    advance(1000000);

    const float rested = grid->position().y;
    // This point lies on the tab beside the list. The same drag with another touch id must leave
    // the list where it rested.
    eng::Vec2 outside = tab->convertToWorldSpace({600, 200});
    director().touchDispatcher().injectBegin(8, outside);
    for (int i = 1; i <= 5; ++i) director().touchDispatcher().injectMove(8, {outside.x, outside.y + 12.0f * i});
    director().touchDispatcher().injectEnd(8, {outside.x, outside.y + 60});
    EXPECT_FLOAT_EQ(grid->position().y, rested);
}

}  // namespace
}  // namespace activity_test
