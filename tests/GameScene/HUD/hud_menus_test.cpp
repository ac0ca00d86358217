// The HUD's buttons: the sub-menus, the counters and badges, the first-recharge button, the hint
// menu and what its rows open.

#include <gtest/gtest.h>

#include <fstream>

#include "GameScene/UI/SecondMenuLayer.h"
#include "GameScene/UI/UILayer.h"
#include "GameScene/UI/WindowLayer.h"
#include "GameScene/UI/qzCanOperateMenuTip.h"
#include "HudTest.h"
#include "Scenario.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/ui/MenuItem.h"

namespace {

using hud_test::HudTest;
using hud_test::PostLog;

// Builds a HUD with quiet counters, taps its buttons through the touch dispatcher and checks the
// panels, badges and messages that follow. A tap on a first-row button puts a SecondMenuLayer into
// the function layer; the hint menu goes into the popup container, and its rows post a kind number
// that the HUD turns into a window. Badges and counters are not pushed: they follow the store at
// intervals, so a test changes the store and then advances the clock. The last test fills the
// store from a scripted server instead.
class HudMenus : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // These values are set before the HUD is made so that its first count already sees them.
        // With nothing else added they leave the hint menu without rows, which the test of the
        // empty menu relies on.
        store()->getActiveResStruct()->level = 0xFFFF;  // no level gift open
        store()->getActiveLivenessRes()->values[3] = 1;
        store()->m_AnswerQuestionRes.state = 3;
        makeHud();
        advance(16667);
    }
    // Taps the button with the given number and returns the newest panel in the function layer, or
    // null if there is none. An older panel that is still open would be returned if the tap made
    // nothing, so close it first when opening several.
    SecondMenuLayer* openMenu(int i) {
        tapNode(hud()->firstMenuButton(i), {20, 20});
        auto panels = childrenOf<SecondMenuLayer>(hud()->functionLayer());
        return panels.empty() ? nullptr : panels.back();
    }
    // The point (20, 20) is in the button's own coordinates, so the tap follows the button
    // wherever the panel places it and however it is scaled.
    static void tapButton(SecondMenuLayer* panel, int i) { tapNode(panel->button(i), {20, 20}); }
    static void addGoods(uint32_t id, uint16_t count) {
        auto g = std::make_unique<bag_goods_s>();
        g->goods_id = id;
        g->count = count;
        // The store owns the entry from here on. Each call appends a separate stack, even for an
        // id that is already in the bag.
        store()->getBagGoodsVec()->push_back(std::move(g));
    }
    static eng::Node* childAt(const eng::Node* parent, int z) {
        for (eng::Node* n : parent->children())
            if (n->zOrder() == z) return n;
        return nullptr;
    }
};

TEST_F(HudMenus, TheFunctionMenuHangsUnderItsButton) {
    SecondMenuLayer* panel = openMenu(3);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->kind(), 3);
    EXPECT_EQ(panel->contentSize(), eng::Size(388, 143));
    // The anchor is the middle of the upper edge, so the panel hangs down from (580, 401). At
    // scale 0.7 it is 388 x 0.7 = 271.6 wide and 100.1 high, covering about x 444 to 716 and y 301
    // to 401.
    EXPECT_EQ(panel->anchorPoint(), eng::Vec2(0.5f, 1));
    EXPECT_EQ(panel->position(), eng::Vec2(580, 401));
    EXPECT_FLOAT_EQ(panel->scale(), 0.7f);
    auto* bg = dynamic_cast<eng::Sprite*>(panel->getChildByTag(SecondMenuLayer::kBackgroundTag));
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->texture()->key().find("small_bg.png"), std::string::npos);
    eng::Node* arrow = panel->children().back();
    EXPECT_EQ(arrow->position(), eng::Vec2(291, 133));
    EXPECT_EQ(panel->button(1)->position(), eng::Vec2(60, 73));

    // The real social window would take every later touch; the menu is what is looked at here.
    SystemWindows::qzSocialWnd.install({});
    // Two buttons share one message and differ only in the number it carries: button 3 sends 1 and
    // button 4 sends 2.
    auto friends = PostLog::observe("go_friendSys_m");
    tapButton(panel, 3);
    tapButton(panel, 4);
    ASSERT_EQ(friends->count(), 2u);
    EXPECT_EQ(friends->payloads[0].intValue(), 1);
    EXPECT_EQ(friends->payloads[1].intValue(), 2);
    EXPECT_EQ(panel->parent(), hud()->functionLayer());  // it stays open
}

TEST_F(HudMenus, PlayingAndCultivationMenusAreTheTallOnes) {
    for (int i : {1, 2}) {
        SecondMenuLayer* panel = openMenu(i);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->contentSize(), eng::Size(388, 252));
        auto* bg = dynamic_cast<eng::Sprite*>(panel->getChildByTag(SecondMenuLayer::kBackgroundTag));
        EXPECT_NE(bg->texture()->key().find("big_bg.png"), std::string::npos);
        // Button 5 has the same x of 60 as button 1, so it begins the second row, and button 8
        // ends that row at 327.
        EXPECT_EQ(panel->button(5)->position(), eng::Vec2(60, 72));
        EXPECT_EQ(panel->button(8)->position(), eng::Vec2(327, 72));
        // Closing the panel in each round keeps the next tap and the lookup of the newest panel
        // from meeting the old one.
        panel->CloseMenuLayer();
    }
}

TEST_F(HudMenus, TheMeridianButtonWaitsForItsLevel) {
    SecondMenuLayer* panel = openMenu(2);
    world_test::PostOrder order({"go_playerSys", "go_playerSys_m"});
    // Level 21 is one below the gate. The observer for both messages is already active, so an
    // empty order proves that the tap posted neither.
    me()->level = 21;
    tapButton(panel, 4);
    EXPECT_TRUE(order.order.empty());
    auto tips = childrenOf<UniformTipsLayer>(hud()->functionLayer());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->value(), 1022);
    EXPECT_EQ(tips[0]->zOrder(), 100);
    tapButton(panel, 6);
    tips = childrenOf<UniformTipsLayer>(hud()->functionLayer());
    // No time has passed since the first tip, so both are still there and the newer one is at
    // index 1. Button 6 answers with its notice instead of opening anything.
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[1]->text(), "坐骑系统即将开放，敬请期待！");

    me()->level = 22;
    auto tabs = PostLog::observe("go_playerSys_m");
    tapButton(panel, 4);
    // The order is part of the rule: the message without the suffix goes first, and the one that
    // carries tab 3 follows it.
    EXPECT_EQ(order.order, (std::vector<std::string>{"go_playerSys", "go_playerSys_m"}));
    EXPECT_EQ(tabs->payloads.at(0).intValue(), 3);
}

TEST_F(HudMenus, TouchesOutsideCloseThePanelAndInsideDoNot) {
    SecondMenuLayer* panel = openMenu(3);
    eng::WeakHandle<SecondMenuLayer> weak(panel);
    // The count is taken after the panel has opened, so the sound of opening is not part of it.
    // The single sound added later then belongs to the close, and the tap inside must have been
    // silent.
    auto before = audioCalls("playEffect").size();
    tapNode(panel, {200, 20});  // inside, between buttons
    EXPECT_EQ(panel->parent(), hud()->functionLayer());
    // This point is in screen coordinates and lies left of and below the panel, which begins near
    // (444, 301).
    director().touchDispatcher().injectTap(1, {100, 100});
    // Closing may finish only with the next frame, so the weak handle is read after one.
    advance(16667);
    EXPECT_TRUE(weak.expired());
    auto effects = audioCalls("playEffect");
    ASSERT_EQ(effects.size(), before + 1);
    EXPECT_EQ(effects.back().path, "music/effect/close.mp3");

    SecondMenuLayer* again = openMenu(1);
    ASSERT_NE(again, nullptr);
    eng::WeakHandle<SecondMenuLayer> second(again);
    // A map change closes an open panel as well, without a touch.
    post("severs_replace_map");
    advance(16667);
    EXPECT_TRUE(second.expired());
}

TEST_F(HudMenus, PlayingBadgesFollowTheirCounts) {
    SecondMenuLayer* panel = openMenu(1);
    // This badge exists from the start and is only shown or hidden, unlike the mail badge, so the
    // pointer check comes before any count is set.
    ASSERT_NE(panel->badge(1), nullptr);
    EXPECT_FALSE(panel->badge(1)->isVisible());
    store()->getHeromeetPlayerBaseRes()->challenges_left = 3;
    // Two seconds are enough for the panel to read the store again. Without this step the badge
    // would still show the old state.
    advance(2000000);
    EXPECT_TRUE(panel->badge(1)->isVisible());
    auto* label = dynamic_cast<eng::TextLabel*>(panel->badge(1)->children().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "3");
    store()->getHeromeetPlayerBaseRes()->challenges_left = 0;
    advance(2000000);
    EXPECT_FALSE(panel->badge(1)->isVisible());
}

TEST_F(HudMenus, TheMailBadgeIsMadeOnlyWhenMailWaits) {
    SecondMenuLayer* panel = openMenu(3);
    EXPECT_EQ(panel->badge(2), nullptr);
    // The count changes while no panel is open, and the panel is then opened afresh, because the
    // mail badge is created along with the panel.
    panel->CloseMenuLayer();
    store()->m_nUnReadEmailCount = 2;
    panel = openMenu(3);
    ASSERT_NE(panel->badge(2), nullptr);
    EXPECT_EQ(dynamic_cast<eng::TextLabel*>(panel->badge(2)->children().at(0))->getString(), "2");
}

TEST_F(HudMenus, TheUnreachedLevelGatesCloseTheGaps) {
    SecondMenuLayer* panel = openMenu(1);
    me()->level = 25;
    // The panel was opened before the level was set, so the gates are applied again by hand.
    panel->pFunctionVisibleWithLevel();
    for (int i : {4, 5, 6, 8}) EXPECT_FALSE(panel->button(i)->isVisible()) << i;
    // With 4, 5, 6 and 8 hidden, the buttons 1, 2, 3 and 7 remain, so button 7 moves up to the
    // fourth place. The place is still computed with the tall height 252, although the background
    // is now the small one.
    EXPECT_EQ(panel->button(7)->position(), SecondMenuLayer::buttonPlace(4, 252));
    auto* bg = dynamic_cast<eng::Sprite*>(panel->getChildByTag(SecondMenuLayer::kBackgroundTag));
    EXPECT_NE(bg->texture()->key().find("small_bg.png"), std::string::npos);
}

TEST_F(HudMenus, CountersFollowTheHintsEveryThreeSeconds) {
    // A full interval passes first, so the hidden state is the result of a count and not just how
    // the widgets start.
    advance(3000000);
    EXPECT_FALSE(hud()->operateTipButton()->isVisible());
    EXPECT_FALSE(hud()->activityCounterCircle()->isVisible());
    addGoods(93011, 1);
    auto& awards = store()->m_ActivityAwardResponseMap;
    // The number shown is that of the entries, not the sum of what they hold: the keys 1 and 2
    // with the values 7 and 8 give "2", not "15".
    awards[1] = std::make_unique<activity_award_response_res>(activity_award_response_res{7, 0});
    awards[2] = std::make_unique<activity_award_response_res>(activity_award_response_res{8, 0});
    advance(3000000);
    EXPECT_TRUE(hud()->operateTipButton()->isVisible());
    EXPECT_EQ(hud()->operateTipCounter()->getString(), "1");
    EXPECT_TRUE(hud()->activityCounterCircle()->isVisible());
    EXPECT_EQ(hud()->activityCounter()->getString(), "2");
    awards.clear();
    advance(3000000);
    EXPECT_FALSE(hud()->activityCounterCircle()->isVisible());
    // At zero the text is emptied and not set to "0", and the circle around it is hidden as well.
    EXPECT_EQ(hud()->activityCounter()->getString(), "");
}

TEST_F(HudMenus, TheFirstRechargeButtonFollowsItsState) {
    SystemWindows::PayAwardLayer.install(nullptr);  // the opening as the recording stand-in sees it
    eng::Node* row = hud()->topRightLayer();
    ASSERT_NE(row->getChildByTag(20), nullptr);
    postInt("first_pay_award", 2);
    // The button is there before any message. State 2 takes it away, and a frame passes before
    // that is checked, while state 1 puts it back within the post itself.
    advance(16667);
    EXPECT_EQ(row->getChildByTag(20), nullptr);
    postInt("first_pay_award", 1);
    eng::Node* menu = row->getChildByTag(20);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->zOrder(), 10);
    // The tag 20 belongs to the menu node inside the row. The part that can be tapped is its first
    // child, which carries the tag 1.
    eng::Node* button = menu->children().at(0);
    EXPECT_EQ(button->position(), eng::Vec2(145, 35));
    EXPECT_EQ(button->tag(), 1);
    advance(200000);  // the row has slid in
    tapNode(button, {20, 20});
    RecordedWindow* award = windowOf(hud(), "PayAwardLayer");
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->arguments(), (std::vector<std::string>{"-132", "1"}));
    EXPECT_EQ(award->position(), eng::Vec2(400, 240));
    EXPECT_FLOAT_EQ(award->scale(), 0.86f);
    EXPECT_EQ(award->zOrder(), 15);
}

// The table says that piece 11001 needs one 91101, and the bag gets five. The file is written
// before the reload, and everything in the store is filled after it, because the reload starts a
// new store. The rows keep the order of their kinds, whatever the order in which the conditions
// were met.
TEST_F(HudMenus, TheHintMenuListsWhatPassesAndOpensTheRowsWindow) {
    // Kinds 2 (upgrade), 5 (skill) and 13 (offline experience).
    std::ofstream(writable.str() + "/Resources/csv/eqEnhance_new.csv", std::ios::trunc)
        << "equip_id,remove_materials1,remove_quantity1,remove_materials2,remove_quantity2,remove_money\n"
           "int,int,int,int,int,int\nx,x,x,x,x,x\n11001,91101,1,0,0,0\n";
    {
        testing_support::LogCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
        GlobalDataMgr::sharedGlobalDataMgr();
    }
    setPlayer(world_test::kFieldMap, 600, 500);
    me()->level = 20;
    me()->bag_silver = 10000;
    // SetUp's value went into the store that has just been replaced, so it is set again to keep
    // the level gift out of the list.
    store()->getActiveResStruct()->level = 0xFFFF;
    auto piece = std::make_unique<player_equip_res_s>();
    piece->equip_id = 11001;
    piece->inten_level = 10;
    store()->getEquipVec()->push_back(std::move(piece));
    addGoods(91101, 5);
    addGoods(91202, 2);
    skill_sys_s skill{};
    skill.sk_id = 200001;
    skill.learnt = 1;
    skill.type = 1;
    skill.level = 1;
    store()->getPlayerSkillBaseVec()->push_back(skill);
    store()->getOfflinePractice()->exp_waiting = 100;
    SystemWindows::OfflinePracticeLayer.install(nullptr);  // the HUD's part, whatever the window

    tapNode(hud()->operateTipButton(), {10, 10});
    auto menus = childrenOf<qzCanOperateMenuTip>(hud()->popupContainer());
    ASSERT_EQ(menus.size(), 1u);
    qzCanOperateMenuTip* menu = menus[0];
    ASSERT_EQ(menu->rows().size(), 3u);
    EXPECT_EQ(menu->rows().at(0).text, "装备可升阶");
    EXPECT_EQ(menu->rows().at(1).text, "技能可升级");
    EXPECT_EQ(menu->rows().at(2).text, "领取离线经验");
    // Three rows of 60 make 180, and the frame adds 40 to that, which gives the 220 checked below.
    // The empty menu in the next test follows the same sum: 0 + 40 = 40.
    EXPECT_FLOAT_EQ(menu->table()->viewSize().height, 180);
    EXPECT_FALSE(menu->table()->isBounceable());
    EXPECT_EQ(menu->background()->contentSize(), eng::Size(181, 220));
    // The rows stand in the middle of their frame.
    const eng::Rect rows = menu->table()->viewRect();
    const eng::Rect frame = menu->background()->nodeToWorldTransform().applyToRect(eng::Rect(0, 0, 181, 220));
    // Containment is checked before the margins, because equal margins alone would also hold for
    // rows that stick out by the same amount on both sides.
    EXPECT_TRUE(frame.containsPoint(rows.origin) && frame.containsPoint({rows.maxX(), rows.maxY()}))
        << rows.origin.x << "," << rows.origin.y << " in " << frame.origin.x << "," << frame.origin.y;
    EXPECT_FLOAT_EQ(rows.minX() - frame.minX(), frame.maxX() - rows.maxX());
    EXPECT_FLOAT_EQ(rows.minY() - frame.minY(), frame.maxY() - rows.maxY());

    auto notices = PostLog::observe("wm_can_operate_menu_notice");
    // The index counts from zero, so 2 is the third row, the offline experience.
    qzTableViewCell* row2 = menu->table()->cellAtIndex(2);
    ASSERT_NE(row2, nullptr);
    eng::WeakHandle<qzCanOperateMenuTip> weak(menu);
    tapNode(row2, {90, 30});
    ASSERT_EQ(notices->count(), 1u);
    // The notice carries the kind 13 and not the row's index 2, so the receiver does not depend on
    // which rows happen to be listed.
    EXPECT_EQ(notices->payloads[0].intValue(), 13);
    // The menu leaves the container within the tap itself. The pointers to it and to its cells are
    // not used after this.
    EXPECT_TRUE(childrenOf<qzCanOperateMenuTip>(hud()->popupContainer()).empty());
    RecordedWindow* offline = windowOf(hud(), "OfflinePracticeLayer");
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->tag(), 50);
}

TEST_F(HudMenus, AnEmptyHintMenuIsSmallAndATouchOutsideClosesIt) {
    tapNode(hud()->operateTipButton(), {10, 10});
    auto menus = childrenOf<qzCanOperateMenuTip>(hud()->popupContainer());
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(menus[0]->rows().empty());
    EXPECT_FLOAT_EQ(menus[0]->table()->viewSize().height, 0);
    EXPECT_EQ(menus[0]->background()->contentSize(), eng::Size(181, 40));
    auto notices = PostLog::observe("wm_can_operate_menu_notice");
    // The touch outside only closes the menu. It must not count as a choice, so no notice is
    // posted.
    director().touchDispatcher().injectTap(1, {30, 30});
    EXPECT_TRUE(childrenOf<qzCanOperateMenuTip>(hud()->popupContainer()).empty());
    EXPECT_EQ(notices->count(), 0u);
}

TEST_F(HudMenus, HintRowsOpenTheirWindows) {
    SystemWindows::FigureSys.install(nullptr);  // the HUD's part, whatever the window
    SystemWindows::EquipViewController.install(nullptr);
    SystemWindows::PetSys.install(nullptr);
    // Level 30 is enough for the workshop and the pet window, so no level gate interferes with the
    // rows tried below.
    me()->level = 30;
    world_test::PostOrder order({"go_playerSys_m"});
    auto tabs = PostLog::observe("go_playerSys_m");
    postInt("wm_can_operate_menu_notice", 4);
    ASSERT_NE(windowOf(hud(), "FigureSys"), nullptr);
    // Kinds 4 and 11 both lead to the figure window and differ in the tab that the second message
    // carries: 3 for kind 4 and 2 for kind 11.
    postInt("wm_can_operate_menu_notice", 11);
    ASSERT_EQ(tabs->count(), 2u);
    EXPECT_EQ(tabs->payloads[0].intValue(), 3);
    EXPECT_EQ(tabs->payloads[1].intValue(), 2);
    postInt("wm_can_operate_menu_notice", 8);
    RecordedWindow* pet = windowOf(hud(), "PetSys");
    ASSERT_NE(pet, nullptr);
    // Opening the window is only half of the row's work: kind 8 also turns to the comprehension
    // page, and kind 12 likewise turns the workshop to view 3.
    EXPECT_TRUE(pet->called("showPetComprehension()"));
    postInt("wm_can_operate_menu_notice", 12);
    RecordedWindow* workshop = windowOf(hud(), "EquipViewController");
    ASSERT_NE(workshop, nullptr);
    EXPECT_TRUE(workshop->called("showViewLayer(3)"));
    postInt("wm_can_operate_menu_notice", 10);
    // Kind 10 does not go through SystemWindows. Its window is a real node in the popup container,
    // so it is looked for there.
    EXPECT_EQ(childrenOf<WindowLayer>(hud()->popupContainer()).size(), 1u);
    size_t made = SystemWindows::creations().size();
    // Kind 14 opens nothing. The number of creations is taken just before, so the windows of the
    // earlier kinds do not disturb the comparison.
    postInt("wm_can_operate_menu_notice", 14);
    EXPECT_EQ(SystemWindows::creations().size(), made);
}

TEST_F(HudMenus, TheDefaultScenarioLightsTheFirstMenuBadgesOverLoopback) {
    standin_game::Scenario scenario;
    // The script is parsed before the link is made, since the server takes the scenario over by
    // move.
    ASSERT_TRUE(standin_game::parseScenario(
        "arena challenges_left 3\nmoney_tree free_left 5\nquiz state 1\nmail 1 欢迎\nunread_mail 1\n", &scenario,
        nullptr));
    linkServer(std::move(scenario));
    me()->role_id = 1000;
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    // The replies come in over a real connection, so the test first waits for the five requests
    // and then polls until the mail count has reached the store. Advancing the HUD's clock alone
    // would not bring them in.
    ASSERT_TRUE(game->waitForRequests(5, 2000));
    ASSERT_TRUE(pollUntil([] { return store()->m_nUnReadEmailCount == 1; }));
    EXPECT_EQ(store()->getHeromeetPlayerBaseRes()->challenges_left, 3);
    // The badges read the store at intervals, so the clock moves on only after the data is there.
    // The three arena challenges light the first button and the unread mail lights the third,
    // while the second has nothing to show.
    advance(3000000);
    EXPECT_TRUE(hud()->firstMenuBadge(1)->isVisible());
    EXPECT_FALSE(hud()->firstMenuBadge(2)->isVisible());
    EXPECT_TRUE(hud()->firstMenuBadge(3)->isVisible());
}

}  // namespace
