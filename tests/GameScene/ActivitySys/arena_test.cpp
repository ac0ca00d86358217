// The arena window: the own state and its cool-down on the server's clock, clearing it, the
// opponents and the challenge with its hand-over, the guide hook, the tabs, the ranking page and the
// win-streak awards.

#include <cstring>

#include "CompetitionTest.h"
#include "GameScene/ActivitySys/TianBangLayer.h"
#include "GameScene/ActivitySys/competitiveSys.h"
#include "GameScene/UI/SystemWindows.h"
#include "Login/ReplaceMapLayer.h"
#include "Net/CTimeSync.h"
#include "UIComponent/GridView.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/challengeLayer.h"

namespace activity_test {
namespace {

// The parameters are not in wire order: challenges and streak go out before rank. The end of the
// cool-down is in seconds of the server's clock, and claimed is a streak threshold, not a number
// of tiers. So state(0, 3, 2, 17, 4) means streak 3, threshold 2, rank 17 and 4 challenges.
wire::Record state(uint64_t cooldownEnd, uint64_t streak = 0, uint64_t claimed = 0, uint64_t rank = 7,
                   uint64_t challenges = 3) {
    return wire::Record().u(0).u(challenges).u(streak).u(rank).u(cooldownEnd).u(0).u(claimed);
}

// One row layout serves both the opponents' push 0xF652 and the ranking answer 0xF653. The id
// comes after the rank on the wire although it is the first parameter here.
wire::Record opponent(uint32_t id, uint16_t sex, uint16_t school, uint16_t level, uint32_t rank, const char* name) {
    return wire::Record().u(0).u(sex).u(school).u(level).u(rank).u(id).u(0).text(name);
}

// The fixture holds its own reference to the window, so a test can still ask for its parent after
// the window has taken itself off the scene. Tests about the time after its destruction must reset
// that reference themselves.
class ArenaTest : public CompetitionTest {
protected:
    // Recording has to be on because the shop and player popup tests read the recorded creations.
    // The clock starts with no lead, so nowSeconds can stand for the server's time until a test
    // calls syncClock again.
    void SetUp() override {
        CompetitionTest::SetUp();
        SystemWindows::goodsLayer.install(nullptr);
        SystemWindows::ShowOtherPlayerInfoList.install(nullptr);
        SystemWindows::setRecording(true);
        syncClock(0, false);
    }
    // The window's answers come from the tests.
    std::string scenarioLines() const override {
        return "ignore 0x0651\nignore 0x0653\nignore 0x0654\nignore 0x0655\nignore 0x0657\n";
    }
    // An earlier window leaves the scene before its successor is built, so a test may call this in
    // a loop and have one window answering the replies.
    competitiveSys* open() {
        if (window) window->removeFromParent();
        window = competitiveSys::create({726, 470}, kPriority);
        EXPECT_NE(window.get(), nullptr);
        if (window) scene()->addChild(window.get());
        return window.get();
    }
    // The clock-sync record of a server clock `lead` ms ahead of the client's (behind: lagging).
    static void syncClock(uint64_t lead, bool behind) {
        // t1 takes the client's time in milliseconds, while t2 and t3 take the server's in
        // microseconds, hence the factor 1000. A lead of 40000 with behind set stores (t - 40000)
        // * 1000. The values are unsigned, so a lagging lead must not exceed t.
        time_sync_s* s = store()->getTimeSync();
        const uint64_t t = CTimeSync::getSystemTime();
        s->t1 = t;
        s->t2 = s->t3 = (behind ? t - lead : t + lead) * 1000;
    }
    static uint64_t nowSeconds() { return CTimeSync::getSystemTime() / 1000; }
    // The second row has sex 0 and school 3 on purpose for the tests below: the window is expected
    // to treat it as sex 1, school 1.
    void threeOpponents() {
        reply(0xF652, {opponent(2001, 1, 1, 30, 4, "甲"), opponent(2002, 0, 3, 31, 5, "乙"),
                       opponent(2003, 2, 2, 32, 6, "丙")});
    }
    // Looked up by tag on each call, because a new opponents' push replaces the grid. A pointer
    // kept from an earlier call may be stale after such a push.
    ScrollView* grid() const { return dynamic_cast<ScrollView*>(window->arenaPage()->getChildByTag(10001)); }
    static std::vector<challengeLayer*> dialogs() { return all<challengeLayer>(scene()); }
    std::string coolDown() const { return window->lowerValue(0)->getString(); }
    eng::RefPtr<competitiveSys> window;
};

TEST_F(ArenaTest, BuildingAsksForTheOwnStateAndShowsIt) {
    me()->honour = 345;
    open();
    EXPECT_EQ(bodies(0x0651, 1), std::vector<Bytes>{kRoleBody});
    // An end of 0 lies in the past and so shows as "00:00". The honour of 345 is not in this
    // answer; it comes from the own player's record.
    reply(0xF651, state(0, 3, 2, 17, 4));
    EXPECT_EQ(window->upperValue(0)->getString(), "17");
    EXPECT_EQ(window->upperValue(1)->getString(), "345");
    EXPECT_EQ(window->upperValue(2)->getString(), "3");
    EXPECT_EQ(coolDown(), "00:00");
    EXPECT_EQ(window->lowerValue(1)->getString(), "4");
    EXPECT_EQ(window->lowerValue(2)->getString(), " 24:00");
    EXPECT_EQ(window->lowerValue(3)->getString(), "20");
    EXPECT_EQ(window->lowerValue(4)->getString(), "2000");
    // The honour label has to follow the honour update alone, with no new state answer in between.
    me()->honour = 400;
    reply(0xF243, wire::Record().u(400));
    EXPECT_EQ(window->upperValue(1)->getString(), "400");
}

// The cool-down must be measured against the server's clock whichever way the client is off. With
// the server 40 s behind, the end is only 85 s away on the client's clock, so subtracting the
// wrong clock would show 01:25 where 02:05 is expected.
TEST_F(ArenaTest, TheCoolDownCountsDownOnTheServersClock) {
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind);
        syncClock(40000, behind);
        const uint64_t serverNow = behind ? nowSeconds() - 40 : nowSeconds() + 40;
        open();
        reply(0xF651, state(serverNow + 125));
        EXPECT_EQ(coolDown(), "02:05");
        std::vector<std::string> shown;
        // After tick n the label shows 125 - n seconds, and shown[n - 1] holds it. Thus shown[4]
        // is 120 s or 02:00, and shown[124] is 00:00. The extra 126th tick checks that the count
        // stays stopped.
        for (int tick = 1; tick <= 126; ++tick) {
            advance(1000000);
            shown.push_back(coolDown());
        }
        EXPECT_EQ(shown[4], "02:00");
        EXPECT_EQ(shown[5], "01:59");
        EXPECT_EQ(shown[64], "01:00");
        EXPECT_EQ(shown[65], "00:59");
        EXPECT_EQ(shown[124], "00:00");
        EXPECT_EQ(shown[123], "00:01");
        EXPECT_FALSE(window->ticking());
    }
}

// The first argument is the end and the second the present time, both unsigned. An end already
// passed must give zero, as plain subtraction would wrap to a huge number.
TEST_F(ArenaTest, AFarCoolDownEndNeitherWrapsNorGoesNegative) {
    EXPECT_EQ(competitiveSys::coolDownAt(100, 200).minutes, 0);
    const auto far = competitiveSys::coolDownAt(UINT64_MAX, 5);
    EXPECT_EQ(far.minutes, INT32_MAX);
    EXPECT_GE(far.seconds, 0);
    // The difference is 60 * 2^32 + 7 seconds, which is 2^32 minutes and 7 seconds. Cut to 32 bits
    // the minutes would become 0, so they have to be capped before the conversion; the seconds
    // keep their true value.
    const auto late = competitiveSys::coolDownAt(5ull + 60ull * 0x100000000ull + 7, 5);
    EXPECT_EQ(late.minutes, INT32_MAX);
    EXPECT_EQ(late.seconds, 7);
}

// With nothing to clear, the button only shows a tip. With time left it opens a cost dialog inside
// the window, and the request goes out on confirming, not on pressing the button.
TEST_F(ArenaTest, ClearingTheCoolDownAsksForItsCost) {
    open();
    reply(0xF651, state(0));
    press(window->clearButton());
    EXPECT_EQ(tips(), std::vector<std::string>{"CD 为0，不用清除！"});
    EXPECT_TRUE(dialogs().empty());

    reply(0xF651, state(nowSeconds() + 90));
    press(window->clearButton());
    ASSERT_EQ(dialogs().size(), 1u);
    challengeLayer* dialog = dialogs()[0];
    EXPECT_EQ(dialog->parent(), window.get());
    EXPECT_EQ(dialog->zOrder(), 15);
    EXPECT_EQ(dialog->mode(), challengeLayer::kCost);
    EXPECT_TRUE(labelWith(dialog, "清除等待CD将消耗"));
    EXPECT_TRUE(labelWith(dialog, "5"));
    press(dialog->confirmItem());
    EXPECT_EQ(bodies(0x0657, 1), (std::vector<Bytes>{{0x40, 0x87, 0x69}}));

    // Result 1 must leave the 90 s standing at 01:30; only result 0 clears them. The two seconds
    // afterwards show that no tick is left to carry the count below zero.
    reply(0xF657, wire::Record().u(1));
    EXPECT_EQ(coolDown(), "01:30");
    reply(0xF657, wire::Record().u(0));
    EXPECT_EQ(coolDown(), "00:00");
    EXPECT_FALSE(window->ticking());
    advance(2000000);
    EXPECT_EQ(coolDown(), "00:00");
}

TEST_F(ArenaTest, OpponentsFillOneRowOfCells) {
    open();
    threeOpponents();
    ASSERT_NE(grid(), nullptr);
    auto* cells = dynamic_cast<GridView*>(grid()->gridView());
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->getGridCellAmout(), 3);
    EXPECT_EQ(cells->columnNum(), 3);
    EXPECT_EQ(grid()->position(), eng::Vec2(230, 215));
    ASSERT_EQ(window->figures().size(), 3u);
    // The opponent with sex 0 and school 3 gets picture 11, the first digit being the sex and the
    // second the school. The stored record is corrected too, which matters later when it is handed
    // to the arena.
    EXPECT_TRUE(endsWith(pictureOf(window->figures()[1]->normalImage()), "ui/CompetitiveSys/playerIcon11.png"));
    EXPECT_TRUE(endsWith(pictureOf(window->figures()[2]->normalImage()), "ui/CompetitiveSys/playerIcon22.png"));
    const auto& stored = *store()->getHeromeetPlayerResVec();
    EXPECT_EQ(stored[1]->sex, 1u);
    EXPECT_EQ(stored[1]->job, 1u);
    // A menu item shows either its normal or its selected image, so the texts must be on both; the
    // level is checked on one and the name on the other.
    EXPECT_TRUE(labelWith(window->figures()[0]->normalImage(), "30级"));
    EXPECT_TRUE(labelWith(window->figures()[0]->selectedImage(), "甲"));

    ScrollView* first = grid();
    const eng::RefPtr<ScrollView> held(first);  // so that no rebuilt grid can take its address
    // A second push replaces the grid instead of adding to it, even when it brings fewer
    // opponents: one scroll view and one figure remain.
    reply(0xF652, {opponent(2009, 1, 1, 20, 1, "丁")});
    EXPECT_NE(grid(), first);
    EXPECT_EQ(all<ScrollView>(window->arenaPage()).size(), 1u);
    EXPECT_EQ(window->figures().size(), 1u);
}

// Follows a challenge from the tap to the map change: the dialog, the request, the accepted
// answer, the notifications in their order, and the window closing. The chosen opponent has to be
// remembered between the tap and the answer, since the answer does not repeat the name.
TEST_F(ArenaTest, AnAcceptedChallengeHandsThePlayerToTheArena) {
    eng::RefPtr<ReplaceMapLayer> changer(ReplaceMapLayer::create(50));
    scene()->addChild(changer.get());
    enterWorld(world_test::kFieldMap, 600, 500);
    setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
    open();
    threeOpponents();
    press(window->figures()[1]);
    ASSERT_EQ(dialogs().size(), 1u);
    challengeLayer* dialog = dialogs()[0];
    // Unlike the cost dialog, this one is a child of the scene, so closing the window does not
    // take it away.
    EXPECT_EQ(dialog->parent(), scene());
    EXPECT_EQ(dialog->zOrder(), 0);
    EXPECT_EQ(dialog->position(), eng::Vec2(490, 265));
    EXPECT_TRUE(labelWith(dialog, "乙") || !all<eng::TextLabel>(dialog).empty());
    press(dialog->confirmItem());
    // The last two bytes are the tapped opponent's id in groups of seven bits, high group first:
    // 2002 is 15 * 128 + 82, giving 0x8F and 0x52.
    EXPECT_EQ(bodies(0x0654, 1), (std::vector<Bytes>{{0x00, 0x87, 0x69, 0x8F, 0x52}}));

    PostOrder order{"Compitive_Info", "replace_map_req", "ROBOT_DATA", "INIT_LEAVE_BTN"};
    arena_enter_req_s entry{};
    replace_map_req_s change{};
    heromeet_info_s robot{};
    auto entries = PostLog::observe("Compitive_Info");
    // The payloads carry bare pointers, so each handler copies the record during the post; the
    // checks further down read the copies.
    entries->onPost = [&](const eng::NotificationPayload& p) { entry = *static_cast<arena_enter_req_s*>(p.pointer()); };
    auto changes = PostLog::observe("replace_map_req");
    changes->onPost = [&](const eng::NotificationPayload& p) { change = *static_cast<replace_map_req_s*>(p.pointer()); };
    auto robots = PostLog::observe("ROBOT_DATA");
    robots->onPost = [&](const eng::NotificationPayload& p) { robot = *static_cast<heromeet_info_s*>(p.pointer()); };
    // Result 0 accepts the challenge. The values 3, 4 and 7 end up in the robot's three unknown
    // fields, and 7 is also the opponent id of the arena entry, in place of the tapped id 2002.
    reply(0xF654, wire::Record().u(0).u(3).u(4).u(7).u(0));
    EXPECT_EQ(order.order, (std::vector<std::string>{"Compitive_Info", "replace_map_req", "ROBOT_DATA", "INIT_LEAVE_BTN"}));
    EXPECT_EQ(entry.role_id, kRoleId);
    EXPECT_EQ(entry.opponent_id, 7u);
    EXPECT_EQ(entry.map_id, 500000u);
    EXPECT_EQ(change.x, 260);
    EXPECT_EQ(change.y, 140);
    EXPECT_EQ(change.role_id, kRoleId);
    EXPECT_EQ(change.map_id, 500000u);
    // Sex, job and name come from the tapped opponent's stored record, so the corrected values 1
    // and 1 appear here and not the 0 and 3 that were sent.
    EXPECT_EQ(robot.sex, 1u);
    EXPECT_EQ(robot.job, 1u);
    EXPECT_STREQ(robot.name, "乙");
    EXPECT_EQ(robot.unknown4, 3u);
    EXPECT_EQ(robot.unknown8, 4u);
    EXPECT_EQ(robot.unknown12, 7u);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
    // The final three bytes are the map id in the same seven-bit groups: (30 * 128 + 66) * 128 +
    // 32 is 500000.
    EXPECT_EQ(bodies(0x0507, 1), (std::vector<Bytes>{{0x00, 0x87, 0x69, 0x07, 0x9E, 0xC2, 0x20}}));
}

// The same accepting result on map 522101 must start no map change and announce no robot, yet the
// window still closes.
TEST_F(ArenaTest, OnAGameCopyMapTheAcceptedChallengeOnlyCloses) {
    enterWorld(522101, 300, 300);
    setPlayer(522101, 300, 300, kRoleId);
    auto changes = PostLog::observe("replace_map_req");
    auto robots = PostLog::observe("ROBOT_DATA");
    open();
    reply(0xF654, wire::Record().u(0).u(1).u(2).u(3).u(0));
    EXPECT_EQ(changes->count(), 0u);
    EXPECT_EQ(robots->count(), 0u);
    EXPECT_EQ(window->parent(), nullptr);
}

TEST_F(ArenaTest, RefusedChallengesShowTheirTips) {
    open();
    // Results 1 and 3 have tips of their own, while 2, 4 and 200 share one, so an unfamiliar code
    // still tells the player something. A refusal leaves the window open for another try.
    for (uint64_t result : {1, 3, 2, 4, 200}) reply(0xF654, wire::Record().u(result).u(0).u(0).u(0).u(0));
    EXPECT_EQ(tips(), (std::vector<std::string>{"挑战失败！", "玩家挑战冷却时间没到！", "玩家正被挑战中", "玩家正被挑战中",
                                                "玩家正被挑战中"}));
    EXPECT_EQ(window->parent(), scene());
}

// The dialog belongs to the scene and can be confirmed after the window is gone. It must then
// close itself without sending a challenge or touching the destroyed window.
TEST_F(ArenaTest, TheChallengeDialogOutlivesTheWindowHarmlessly) {
    open();
    threeOpponents();
    press(window->figures()[0]);
    eng::RefPtr<challengeLayer> dialog(dialogs().at(0));
    press(window->closeButton());
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(dialog->parent(), scene());
    window.reset();
    advance(16667);
    press(dialog->confirmItem());
    EXPECT_TRUE(bodies(0x0654, 1, 100).empty());
    EXPECT_EQ(dialog->parent(), nullptr);
}

// Step 1 taps the first opponent and step 2 confirms the open dialog. Both must do nothing when
// their target does not exist yet, as the first two calls check in the reverse order.
TEST_F(ArenaTest, GuideStepsTapTheFirstOpponentAndConfirm) {
    open();
    window->doGuideByID(2);  // no dialog yet
    window->doGuideByID(1);  // no opponents yet
    EXPECT_TRUE(dialogs().empty());
    threeOpponents();
    window->doGuideByID(1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(window->openDialog(), dialogs()[0]);
    window->doGuideByID(2);
    EXPECT_EQ(bodies(0x0654, 1), (std::vector<Bytes>{{0x00, 0x87, 0x69, 0x8F, 0x51}}));
    EXPECT_TRUE(dialogs().empty());
    // One frame after the dialog has closed itself the window must no longer point to it. A
    // further step 2 then sends nothing, so the count of challenge requests stays at one.
    advance(16667);
    EXPECT_EQ(window->openDialog(), nullptr);
    window->doGuideByID(2);  // the dialog closed itself
    EXPECT_EQ(bodies(0x0654, 2, 100).size(), 1u);
}

// The arena and ranking tabs ask the server again when chosen, while the shop tab sends neither
// request. Going back to the arena keeps the existing grid, since only the opponents' push
// rebuilds it.
TEST_F(ArenaTest, TabsSwitchPagesAndAskAgain) {
    open();
    ASSERT_EQ(bodies(0x0651, 1).size(), 1u);
    threeOpponents();
    ScrollView* before = grid();
    press(window->tab(1));
    EXPECT_TRUE(window->rankingPage()->isVisible());
    EXPECT_FALSE(window->arenaPage()->isVisible());
    EXPECT_EQ(window->tabMarker()->parent(), window->tab(1)->normalImage());
    press(window->tab(0));
    EXPECT_TRUE(window->arenaPage()->isVisible());
    EXPECT_FALSE(window->rankingPage()->isVisible());
    EXPECT_EQ(bodies(0x0653, 1), std::vector<Bytes>{kRoleBody});
    EXPECT_EQ(bodies(0x0651, 2).size(), 2u);
    // The counts per command cannot show how the two kinds of request interleave, so the order is
    // read from the full request list.
    std::vector<uint16_t> order;
    for (const auto& r : game->requests())
        if (r.cmd == 0x0651 || r.cmd == 0x0653) order.push_back(r.cmd);
    EXPECT_EQ(order, (std::vector<uint16_t>{0x0651, 0x0653, 0x0651}));
    EXPECT_EQ(grid(), before);  // rebuilt only by the opponents' push
    press(window->tab(2));
    EXPECT_TRUE(window->shopPage()->isVisible());
    EXPECT_FALSE(window->arenaPage()->isVisible());
    EXPECT_EQ(bodies(0x0651, 3, 100).size(), 2u);
    EXPECT_EQ(bodies(0x0653, 2, 100).size(), 1u);
    auto shops = SystemWindows::creationsOf("goodsLayer");
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0].arguments, (std::vector<std::string>{"726x470", "-132", "3"}));
}

TEST_F(ArenaTest, TheViewButtonOpensThePlayerPopup) {
    open();
    threeOpponents();
    // This relies on the order of children: the menu with the view button is the last child of the
    // figure, and the button is that menu's first child.
    eng::Node* menu = window->figures()[2]->children().back();
    ASSERT_FALSE(menu->children().empty());
    press(dynamic_cast<eng::MenuItem*>(menu->children().front()));
    auto made = SystemWindows::creationsOf("ShowOtherPlayerInfoList");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].arguments.at(1), "-142");
    EXPECT_EQ(made[0].arguments.at(2), "1");
}

TEST_F(ArenaTest, AnNpcDialogClosesTheWindow) {
    open();
    // A running cool-down means that a tick is pending when the window closes, so the wait below
    // also tests that it was stopped.
    reply(0xF651, state(nowSeconds() + 30));
    threeOpponents();
    postInt("show_task_talk_wnd", 0);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
    const size_t sounds = effects().size();
    window.reset();
    advance(2000000);
    // With the window released, these notifications must find no observer of it left. A handler
    // still registered would run on a destroyed object; a sound or a tip would betray it.
    for (const char* name : {"competitive_player_info", "competitive_sys_init", "heromeet_challenge_res",
                             "clear_cooltime", "win_streak_res", "update_player_honour", "show_task_talk_wnd",
                             "enter_compitive", "competitive_TBplayer_init"})
        postInt(name, 0);
    EXPECT_EQ(effects().size(), sounds);
    EXPECT_TRUE(tips().empty());
}

// --- the ranking page ---

class RankingTest : public ArenaTest {
protected:
    TianBangLayer* page() const { return window->rankingPage(); }
    // Row i has id 3000 + i, level 40 + i and rank i. Row 3 alone has sex 2 and school 2, so
    // selecting it must change the figure as well as the name.
    static std::vector<wire::Record> rankRows(int n) {
        std::vector<wire::Record> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(opponent(3000 + static_cast<uint32_t>(i), i == 3 ? 2 : 1, i == 3 ? 2 : 1,
                                   static_cast<uint16_t>(40 + i), static_cast<uint32_t>(i),
                                   ("名" + std::to_string(i)).c_str()));
        return out;
    }
};

TEST_F(RankingTest, TheTopThreeShowTheirPicturesAndTheFirstIsSelected) {
    open();
    press(window->tab(1));
    reply(0xF653, rankRows(3));
    ASSERT_EQ(page()->rowItems().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(showing(page()->rowItems()[static_cast<size_t>(i)], "NO" + std::to_string(i + 1) + ".png").size(), 1u);
    EXPECT_EQ(page()->selected(), 0);
    EXPECT_EQ(page()->marker()->parent(), page()->rowItems()[0]);
    EXPECT_TRUE(labelWith(page()->figurePanel(), "名1"));

    press(page()->rowItems()[2]);
    EXPECT_EQ(page()->marker()->parent(), page()->rowItems()[2]);
    // The highlighted background may appear once on the whole page, so the row selected before
    // must have gone back to its normal one.
    EXPECT_EQ(showing(page(), "rankList_bg_t.png").size(), 1u);
    EXPECT_TRUE(labelWith(page()->figurePanel(), "名3"));
    EXPECT_FALSE(labelWith(page()->figurePanel(), "名1"));
    eng::Sprite* figure = page()->figure();
    ASSERT_NE(figure, nullptr);
    EXPECT_FLOAT_EQ(figure->scale(), 0.7f);
    const eng::Size panel = page()->figurePanel()->contentSize();
    EXPECT_EQ(figure->position(), eng::Vec2(panel.width / 2, panel.height / 2 - 40));
    auto shown = [&](const char* name) {
        return figure->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(name));
    };
    // The checks fall in the middle of frames that last 0.2 s. At 0.1 s the first frame shows; at
    // 1.9 s nine changes have passed and the tenth shows.
    advance(100000);
    EXPECT_TRUE(shown("a_rynv_01.png"));
    advance(9 * 200000);
    EXPECT_TRUE(shown("a_rynv_010.png"));
}

// Answers of 3, 2, 12 and no rows follow each other on one page. Each must clear what the last one
// left, and the list stops at ten rows; the empty answer also removes the figure.
TEST_F(RankingTest, EachAnswerRebuildsThePageAndTenRowsAreShown) {
    open();
    press(window->tab(1));
    reply(0xF653, rankRows(3));
    reply(0xF653, rankRows(2));
    EXPECT_EQ(page()->rowItems().size(), 2u);
    EXPECT_EQ(all<ScrollView>(page()).size(), 1u);
    EXPECT_FALSE(labelWith(page(), "名3"));
    reply(0xF653, rankRows(12));
    EXPECT_EQ(page()->rowItems().size(), 10u);
    EXPECT_TRUE(labelWith(page(), "名10"));
    EXPECT_FALSE(labelWith(page(), "名11"));
    EXPECT_TRUE(labelWith(page()->rowItems()[9], "10"));  // past the pictures, a number
    reply(0xF653, std::vector<wire::Record>{});
    EXPECT_TRUE(page()->rowItems().empty());
    EXPECT_EQ(page()->figure(), nullptr);
}

// The arguments are sex, then school. Values outside the table, such as 0 and 3, give a null
// prefix here, whereas the arena page falls back to sex 1, school 1.
TEST_F(RankingTest, FiguresFollowSexAndSchool) {
    EXPECT_STREQ(TianBangLayer::figureOf(1, 1).prefix, "a_hsn_0");
    EXPECT_STREQ(TianBangLayer::figureOf(2, 1).prefix, "a_hsnv_0");
    EXPECT_STREQ(TianBangLayer::figureOf(1, 2).prefix, "a_ryn_0");
    EXPECT_STREQ(TianBangLayer::figureOf(2, 2).prefix, "a_rynv_0");
    EXPECT_EQ(TianBangLayer::figureOf(1, 2).drop, 45);
    EXPECT_EQ(TianBangLayer::figureOf(0, 3).prefix, nullptr);
}

// --- the win-streak awards ---

TEST_F(ArenaTest, ReachedTiersThatAreNotClaimedGlow) {
    struct Case {
        uint64_t streak, threshold;
        std::vector<int> glowing;
        int claimed;
    };
    // A tier glows when the streak has reached it and it lies above the claimed threshold. Streak
    // 20 with threshold 5 leaves tiers 0 and 1 claimed and lights 2 and 3. Threshold 7 matches no
    // tier and counts as all five claimed, just like 30.
    const Case cases[] = {{4, 2, {}, 1}, {12, 0, {0, 1, 2}, 0}, {35, 30, {}, 5}, {35, 7, {}, 5}, {20, 5, {2, 3}, 2}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.streak);
        reply(0xF651, state(0, c.streak, c.threshold));
        std::vector<int> glowing;
        for (int i = 0; i < 5; ++i)
            if (window->glows(i)) glowing.push_back(i);
        EXPECT_EQ(glowing, c.glowing);
        EXPECT_EQ(window->claimed(), c.claimed);
        for (int i = 0; i < 5; ++i) {
            size_t glowsOn = 0;
            // Tag 5 marks a glow. The cases share one window, so this catches glows piling up on
            // an icon from one state answer to the next.
            for (eng::Node* n : window->awardIcon(i)->children()) glowsOn += n->tag() == 5;
            EXPECT_LE(glowsOn, 1u);
        }
    }
}

// A successful answer names no tier, so each one claims the next in order: the first puts out tier
// 0, the second tier 1. Pressing the button only sends the request.
TEST_F(ArenaTest, ClaimsFollowTheServersAnswers) {
    open();
    press(window->claimButton());
    EXPECT_EQ(bodies(0x0655, 1), std::vector<Bytes>{kRoleBody});
    reply(0xF651, state(0, 5, 0));
    ASSERT_TRUE(window->glows(0));
    ASSERT_TRUE(window->glows(1));
    reply(0xF655, wire::Record().u(0).u(0));
    EXPECT_FALSE(window->glows(0));
    EXPECT_TRUE(window->glows(1));
    EXPECT_EQ(effects().back(), "music/effect/lingqujiangli.mp3");
    reply(0xF655, wire::Record().u(0).u(0));
    EXPECT_FALSE(window->glows(1));
    EXPECT_EQ(window->claimed(), 2);
    reply(0xF655, wire::Record().u(1).u(0));
    EXPECT_EQ(tips(), std::vector<std::string>{"领取失败：未达到领取条件！"});
    // The same failure code 1 reads differently once all tiers are claimed: with two claimed the
    // condition was not met, with five nothing is left to take.
    reply(0xF651, state(0, 35, 30));
    reply(0xF655, wire::Record().u(1).u(0));
    EXPECT_EQ(tips().back(), "奖励已全部领取！");
    EXPECT_EQ(window->claimed(), 5);
}

TEST_F(ArenaTest, TheTierIconsCarryTheirAwardsAndHonour) {
    open();
    const int ids[] = {91101, 91102, 99203, 99303, 91103};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(window->awardIcon(i), nullptr);
        EXPECT_EQ(window->awardIcon(i)->tag(), ids[i]);
        EXPECT_EQ(window->awardIcon(i)->position(), eng::Vec2(55 + 90.f * static_cast<float>(i), 135));
    }
    // The default of -1 makes a missing row or column fail the next check. Reading the expected
    // honour from the table keeps the test valid when the award data changes.
    const int honour = csv_int_fid(store()->getCompetiveAwardTable(), "1", "combo_rongyu", -1);
    ASSERT_GE(honour, 0);
    EXPECT_TRUE(labelWith(window->awardIcon(0), std::to_string(honour)));
}

}  // namespace
}  // namespace activity_test
