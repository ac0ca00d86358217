// The HUD's build, the first player record and its repeats, the opening hand-over, touches and the
// shown set, and the observers it keeps.

#include <gtest/gtest.h>

#include "GameScene/Map/ActorFightLogicLayer.h"
#include "GameScene/Map/CollectProgressLayer.h"
#include "GameScene/Map/RockerLayer.h"
#include "GameScene/MyScene.h"
#include "GameScene/UI/BloodLayer.h"
#include "GameScene/UI/UILayer.h"
#include "GameScene/UI/qzSmallMapControl.h"
#include "HudTest.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/platform/Analytics.h"
#include "Login/ReplaceMapLayer.h"
#include "engine/ui/Menu.h"

namespace {

using hud_test::HudTest;
using hud_test::PostLog;
using world_test::Bytes;

using HudBuild = HudTest;

// Builds the real world scene instead of calling makeHud, so it also pins the values that makeHud
// copies: z 1 and priority -2. The white colour is there but opacity 0 keeps it unseen.
TEST_F(HudBuild, TheWorldSceneGetsTheHudAsATransparentColourLayer) {
    MyScene* root = MyScene::create();
    ASSERT_NE(root, nullptr);
    // The HUD is expected to be the last child of the scene; a layer placed after it would make
    // this cast give null.
    auto* hud = dynamic_cast<UILayer*>(root->children().back());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->zOrder(), 1);
    EXPECT_EQ(hud->contentSize(), eng::Size(800, 480));
    EXPECT_EQ(hud->priority(), -2);
    EXPECT_EQ(hud->color(), (eng::Color3B{255, 255, 255}));
    EXPECT_EQ(hud->opacity(), 0);
}

// Pins the layout of a HUD that has had no player record yet. Most positions are relative to the
// parent named in the check, so moving a container does not change the numbers of what it holds.
TEST_F(HudBuild, ChildrenStandAtTheirPlaces) {
    UILayer* h = makeHud();
    ASSERT_NE(h, nullptr);
    // Read before any time passes, because the row starts at x 800 and slides left to 730. Both
    // ends are checked further down.
    const eng::Vec2 rowStart = h->topRightLayer()->position();
    advance(16667);
    EXPECT_EQ(me()->pk_mode, 1);
    eng::Node* popup = h->popupContainer();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), h);
    EXPECT_EQ(popup->zOrder(), 20);
    EXPECT_EQ(popup->retainCount(), 2u);  // the parent's and the HUD's own

    eng::Layer* bottom = h->bottomLayer();
    EXPECT_EQ(bottom->anchorPoint(), eng::Vec2(0, 0));
    EXPECT_FALSE(bottom->ignoresAnchorForPosition());
    // The row waits 85 below its open place. The chat line at y 80 inside it therefore stands at
    // 80 - 85 = -5 in the HUD.
    EXPECT_EQ(bottom->position(), eng::Vec2(0, -85));
    EXPECT_EQ(h->chatLayer()->parent(), bottom);
    EXPECT_EQ(h->chatLayer()->position(), eng::Vec2(22, 80));
    EXPECT_EQ(h->functionLayer()->position(), eng::Vec2(0, 0));
    // Out of view at the lower left: the joystick starts closed, and tapping the toggle item
    // brings it to (0, 0).
    EXPECT_EQ(h->joystickLayer()->position(), eng::Vec2(-200, -200));
    EXPECT_EQ(h->toggleItem()->position(), eng::Vec2(0, 16));

    // Buttons are numbered from 1 and stand 60 apart, so button i uses xs[i - 1]: button 2 is at
    // 580.
    const float xs[] = {520, 580, 640};
    for (int i = 1; i <= 3; ++i) {
        eng::Node* b = h->firstMenuButton(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->position(), eng::Vec2(xs[i - 1], 446));
        EXPECT_EQ(b->tag(), i);
        // Two steps up, because a menu stands between the button and the function layer.
        EXPECT_EQ(b->parent()->parent(), h->functionLayer());
        EXPECT_EQ(h->firstMenuBadge(i)->position(), eng::Vec2(65, 65));
        EXPECT_FALSE(h->firstMenuBadge(i)->isVisible());
    }

    eng::Node* row = h->topRightLayer();
    EXPECT_EQ(row->contentSize(), eng::Size(260, 70));
    EXPECT_EQ(row->anchorPoint(), eng::Vec2(1, 1));
    EXPECT_EQ(rowStart, eng::Vec2(800, 420));
    advance(100000);
    EXPECT_EQ(row->position(), eng::Vec2(730, 420));
    auto menus = HudTest::childrenOf<GxMenuEx>(row);
    ASSERT_GE(menus.size(), 1u);
    GxMenuEx* buttons = menus[0];
    EXPECT_EQ(buttons->priority(), -12);
    ASSERT_EQ(buttons->children().size(), 3u);
    // Child order is not the order on screen: the first child is the middle button, the second is
    // 59 to its left and the third 59 to its right.
    EXPECT_EQ(buttons->children()[0]->position(), eng::Vec2(271, 35));
    EXPECT_EQ(buttons->children()[1]->position(), eng::Vec2(212, 35));
    EXPECT_EQ(buttons->children()[2]->position(), eng::Vec2(330, 35));

    eng::Node* tip = h->operateTipButton();
    EXPECT_EQ(tip->position(), eng::Vec2(774, 324));
    auto* tipMenu = dynamic_cast<GxMenuEx*>(tip->parent());
    ASSERT_NE(tipMenu, nullptr);
    EXPECT_EQ(tipMenu->priority(), -132);

    // The world's own layers.
    auto* fight = dynamic_cast<ActorFightLogicLayer*>(h->getChildByTag(UILayer::kFightLayerTag));
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->parent(), h);
    EXPECT_EQ(fight->contentSize(), director().visibleSize());
    EXPECT_EQ(fight->touchPriority(), -3);
    // Since the anchor is ignored for the position, (0, 5) is the layer's lower left corner in
    // spite of the anchor (1, 0).
    EXPECT_TRUE(fight->ignoresAnchorForPosition());
    EXPECT_EQ(fight->anchorPoint(), eng::Vec2(1, 0));
    EXPECT_EQ(fight->position(), eng::Vec2(0, 5));
    // The joystick sits at the origin of its container and so moves in and out with it.
    auto joysticks = HudTest::childrenOf<RockerLayer>(h->joystickLayer());
    ASSERT_EQ(joysticks.size(), 1u);
    EXPECT_EQ(joysticks[0]->touchPriority(), -3);
    EXPECT_EQ(joysticks[0]->anchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(joysticks[0]->position(), eng::Vec2(0, 0));
    auto bars = HudTest::childrenOf<CollectProgressLayer>(h);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->touchPriority(), -3);
    // The middle of the 800 by 480 screen, as for the map-change layer below.
    EXPECT_EQ(bars[0]->position(), eng::Vec2(400, 240));
    auto changes = HudTest::childrenOf<ReplaceMapLayer>(h);
    // The map-change layer is still a child after makeHud has posted that the player's data are
    // complete. Its z of 50 puts it above the popups at 20.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->zOrder(), 50);
    EXPECT_EQ(changes[0]->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(changes[0]->position(), eng::Vec2(400, 240));

    const auto& items = h->bottomMenu()->children();
    ASSERT_EQ(items.size(), 11u);
    // Places are 69 apart, from 35 to 656. Items 1 and 2 share 104, which is why eleven items fill
    // only ten places.
    const float bx[] = {35, 104, 104, 173, 242, 311, 380, 449, 518, 587, 656};
    // Items 3 to 6 start hidden and the later ones do not close up, so the places from 173 to 380
    // are empty.
    const bool shown[] = {true, true, true, false, false, false, false, true, true, true, true};
    for (size_t k = 0; k < 11; ++k) {
        EXPECT_EQ(items[k]->position(), eng::Vec2(bx[k], 45)) << k;
        EXPECT_EQ(items[k]->isVisible(), shown[k]) << k;
    }
}

// Follows one record through its effects: the requests to the game server, the level told to
// analytics, and the children that are built from it. The server link and the player must be in
// place before the record is posted.
TEST_F(HudBuild, TheFirstPlayerRecordSendsTheFiveRequestsInOrder) {
    linkServer();
    setPlayer(world_test::kFieldMap, 600, 500, 1000);
    me()->level = 12;
    UILayer* h = makeHud();
    // Cleared after the HUD is built, so the last call found below was made for the record.
    eng::Analytics::shared().clear();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    ASSERT_TRUE(game->waitForRequests(5, 2000));
    std::vector<standin_game::Request> got;
    for (const auto& r : game->requests())
        if (r.cmd != 0x0007) got.push_back(r);
    ASSERT_EQ(got.size(), 5u);
    // Commands and bodies are paired by index, so a request that moves in the sequence has to be
    // moved in both arrays.
    const uint16_t cmds[] = {0x0651, 0x0640, 0x0620, 0x0421, 0x0302};
    const Bytes bodies[] = {{0x00, 0x87, 0x68}, {0x00, 0x87, 0x68}, {0x6F, 0x87, 0x68, 0x01},
                            {0x40, 0x87, 0x68}, {0x00, 0x87, 0x68}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(got[i].cmd, cmds[i]);
        EXPECT_EQ(bodyOf(got[i]), bodies[i]) << i;
    }
    const Bytes& first = got[0].packet;
    // 20 bytes of header and the 3 bytes of body. The packet carries the same number itself: bytes
    // 2 and 3 are 0x00, 0x17, which is 23, and bytes 4 and 5 are the command 0x0651, high byte
    // first.
    ASSERT_EQ(first.size(), 23u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 8), (Bytes{0xFF, 0xFF, 0x00, 0x17, 0x06, 0x51, 0x46, 0xE8}));
    EXPECT_EQ(Bytes(first.begin() + 12, first.begin() + 16), (Bytes{0, 0, 0x10, 0x92}));  // user id 4242
    EXPECT_EQ(Bytes(first.begin() + 16, first.begin() + 20), (Bytes{0x00, 0x00, 0x10, 0x01}));

    ASSERT_FALSE(eng::Analytics::shared().calls().empty());
    // The level goes out as text, so the 12 set above is expected as "12".
    EXPECT_EQ(eng::Analytics::shared().calls().back(), (eng::Analytics::Call{"setLevel", {"12"}}));
    auto* block = dynamic_cast<BloodLayer*>(h->statusBlock());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->contentSize(), eng::Size(800, 480));
    // Below 0, so the status block lies behind the other children of the HUD, such as the tracker
    // at 0.
    EXPECT_EQ(block->zOrder(), -1);
    auto* tracker = dynamic_cast<RecordedWindow*>(h->taskTracker());
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->arguments(), std::vector<std::string>{"0"});
    EXPECT_EQ(tracker->defaultTouchPriority(), -2);
    EXPECT_EQ(tracker->zOrder(), 0);
    eng::Node* corner = h->getChildByTag(66);
    ASSERT_NE(corner, nullptr);
    // The tag and the accessor must lead to the same node, since other code may use either.
    EXPECT_EQ(corner, h->mapCorner());
    EXPECT_EQ(corner->position(), eng::Vec2(0, 0));
}

// The record can arrive many times, and each arrival must reuse the children made by the first.
// Accessors and child counts are both checked, so a second copy cannot hide behind a correct
// pointer.
TEST_F(HudBuild, RepeatedPlayerRecordsKeepOneOfEachChild) {
    UILayer* h = makeHud();
    for (int i = 0; i < 3; ++i) post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto blocks = childrenOf<BloodLayer>(h);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(h->statusBlock(), blocks[0]);
    EXPECT_EQ(windowsOf(h, "qzCTaskTipView").size(), 1u);
    // One creation in all three rounds means the tracker was kept; a HUD that removed and rebuilt
    // it would still pass the line above.
    EXPECT_EQ(creations("qzCTaskTipView"), 1u);
    EXPECT_EQ(childrenOf<qzSmallMapControl>(h).size(), 1u);
    size_t tagged = 0;
    // Walks the children because getChildByTag returns a single node and would not reveal a second
    // one with tag 66.
    for (eng::Node* n : h->children()) tagged += n->tag() == 66;
    EXPECT_EQ(tagged, 1u);
}

// The player stands on the map before the HUD is built, and the record then swaps the top row and
// the function layer for the rank window. The later notices check that a revival adds no second
// rank window and that leaving restores both layers.
TEST_F(HudBuild, TheDivineBeastMapSwitchesTheLayout) {
    setPlayer(UILayer::kDivineBeastMap, 300, 300);
    UILayer* h = makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto* rank = dynamic_cast<RecordedWindow*>(h->getChildByTag(36));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->windowClass(), "RankLayer");
    EXPECT_EQ(rank->arguments(), std::vector<std::string>{"-128"});
    EXPECT_EQ(rank->zOrder(), 10);
    EXPECT_FALSE(h->topRightLayer()->isVisible());
    EXPECT_FALSE(h->functionLayer()->isVisible());
    post("revivie_noty");
    EXPECT_EQ(windowsOf(h, "RankLayer").size(), 1u);
    // With the value 2 this notice ends the layout: the rank window goes and the two hidden layers
    // return.
    postInt("enter_shenshou_map", 2);
    EXPECT_EQ(h->getChildByTag(36), nullptr);
    EXPECT_TRUE(h->topRightLayer()->isVisible());
    EXPECT_TRUE(h->functionLayer()->isVisible());
}

// No PlayerInfo has been posted, so the task tracker does not exist yet and the touch handling has
// to do without it.
TEST_F(HudBuild, ATouchBeforeAnyRecordStopsAutomaticWalkingOnceAndPassesOn) {
    makeHud();
    auto stops = PostLog::observe("TOUCH_AUTO_STOP");
    // A plain layer that counts the touches reaching it. It accepts each one, but as it comes
    // after the HUD that takes nothing away from the HUD.
    struct Below : eng::Layer {
        int began = 0;
        bool touchBegan(eng::Touch*) override { return ++began, true; }
    };
    auto* below = new Below;
    below->init();
    // Priority 0 comes after the HUD's -2, so this layer sees the tap only if the HUD does not
    // swallow it.
    eng::TouchDispatcher::shared().addTargetedDelegate(below, 0, true);
    director().touchDispatcher().injectTap(1, {300, 200});
    EXPECT_EQ(stops->count(), 1u);
    EXPECT_EQ(below->began, 1);
    // Taken off the dispatcher before the test gives up the reference it got from new, so no later
    // touch is sent to a layer that is gone.
    eng::TouchDispatcher::shared().removeDelegate(below);
    below->release();
}

// The record is posted first because it is what creates the tracker. Opening and closing mirror
// each other: the joystick toggle and the chat line give way to the row and come back, and the
// tracker is told 2 for open and 1 for closed.
TEST_F(HudBuild, TheBottomRowSlidesInAndATouchSlidesItOut) {
    UILayer* h = makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto* tracker = dynamic_cast<RecordedWindow*>(h->taskTracker());
    ASSERT_NE(tracker, nullptr);
    auto hide = PostLog::observe("HIDE_SKILL_BTN");
    auto show = PostLog::observe("SHOW_SKILL_BTN");
    h->showMenuVisible(true);
    // The row moves over time, so its end position can be checked only after the slide has
    // finished.
    advance(500000);
    EXPECT_EQ(h->bottomLayer()->position(), eng::Vec2(0, 0));
    EXPECT_FALSE(h->joystickToggle()->isVisible());
    EXPECT_FALSE(h->chatLayer()->isVisible());
    EXPECT_TRUE(tracker->called("updateTaskTipPosition(2)"));
    EXPECT_EQ(hide->count(), 1u);
    // A tap on open ground, away from the row, closes it. The same tap also stops automatic tasks
    // through the tracker.
    director().touchDispatcher().injectTap(1, {300, 200});
    advance(500000);
    EXPECT_EQ(h->bottomLayer()->position(), eng::Vec2(0, -85));
    EXPECT_TRUE(h->joystickToggle()->isVisible());
    EXPECT_TRUE(h->chatLayer()->isVisible());
    EXPECT_TRUE(tracker->called("updateTaskTipPosition(1)"));
    EXPECT_TRUE(tracker->called("stopAutoDoTask(0)"));
    EXPECT_EQ(show->count(), 1u);
}

// Hiding and showing are not symmetric for the chat line: hiding leaves its flag alone, while
// showing turns it on.
TEST_F(HudBuild, HidingTheHudLeavesTheChatLineAsItWas) {
    UILayer* h = makeHud();
    auto hide = PostLog::observe("HIDE_SKILL_BTN");
    h->UIVisible(false);
    EXPECT_EQ(hide->count(), 1u);
    EXPECT_FALSE(h->bottomLayer()->isVisible());
    EXPECT_FALSE(h->functionLayer()->isVisible());
    EXPECT_FALSE(h->joystickToggle()->isVisible());
    // isVisible gives the node's own flag. The chat line is a child of the bottom layer, so it
    // disappears with it although its flag stays true.
    EXPECT_TRUE(h->chatLayer()->isVisible());
    // Switched off by hand, so that the next check proves UIVisible(true) sets the flag and
    // doesn't merely leave it true.
    h->chatLayer()->setVisible(false);
    h->UIVisible(true);
    EXPECT_TRUE(h->chatLayer()->isVisible());
    EXPECT_TRUE(h->bottomLayer()->isVisible());
}

// The first tap brings the joystick in and moves the chat line right from 22 to 200 to make room;
// the second undoes both.
TEST_F(HudBuild, TheToggleTappedTwiceReturnsJoystickAndChatLine) {
    UILayer* h = makeHud();
    auto resets = PostLog::observe("RESET_UILAYER_SKILL_POSITION");
    tapNode(h->toggleItem(), {5, 5});
    // Lets the slide end before the positions are read and before the second tap.
    advance(500000);
    EXPECT_EQ(h->joystickLayer()->position(), eng::Vec2(0, 0));
    EXPECT_EQ(h->chatLayer()->position(), eng::Vec2(200, 80));
    tapNode(h->toggleItem(), {5, 5});
    advance(500000);
    EXPECT_EQ(h->joystickLayer()->position(), eng::Vec2(-200, -200));
    EXPECT_EQ(h->chatLayer()->position(), eng::Vec2(22, 80));
    // ASSERT, because the next two lines index the payloads: 0 goes with the joystick in view, 1
    // with it put away.
    ASSERT_EQ(resets->count(), 2u);
    EXPECT_EQ(resets->payloads[0].intValue(), 0);
    EXPECT_EQ(resets->payloads[1].intValue(), 1);
}

// Checks registration from both sides: each name is observed once while the HUD lives, and by
// nobody after it has gone. An observer left behind would be called on a destroyed object.
TEST_F(HudBuild, EveryObserverOnceAndNoneWhenGone) {
    // Names are compared as plain strings, so each must be spelled exactly as it is posted. A new
    // observer of the HUD belongs in this list and in the count below.
    static const char* const names[] = {
        "play_prop_animation", "show_menu", "hid_task_talk_wnd", "show_task_talk_wnd", "show_mini_map_wnd",
        "PlayerInfo", "show_task_content_wnd", "PLAYER_DEATH", "group_inviting", "group_accept",
        "wm_task_current_state_change", "chatMessageRcvUILayer", "changeOfChannelUILayer", "wm_dialog_begin",
        "wm_task_award_notice", "revivie_noty", "wm_show_game_story_layer", "wm_guide_use_good_notice",
        "wm_guide_operate_notice", "wm_guide_open_equip_notice", "wm_guide_active_func_notice",
        "wm_before_guide_active_func_notice", "wm_guide_show_operate_wnd", "wm_guide_show_not_enough_guide_wnd",
        "wm_guide_not_enough_guide_operate", "use_intensify_prop", "group_create", "SHOW_GAMECOPY_WINDOW",
        "gmm_cs_update_task_list", "ENTER_GAMOCOPY", "BeAttack", "wm_task_show_uilayer_tips", "go_petSys_m",
        "go_competiveSys_m", "go_dayTaskSys_m", "go_worldboss_m", "go_activetySys", "go_domustSys_m",
        "go_moneytreeSys-m", "go_answer_activitysys_m", "go_dailySys_m", "go_skillSys_m", "go_intensifySys_m",
        "go_compoundSys_m", "go_setSys_m", "go_friendSys_m", "go_emailSys_m", "go_playerSys", "go_leagueSys_m",
        "game_copy_list", "REMOVE_LEAVE_BTN", "gmm_cs_update_tick_packet", "callUILayerInviteToTeamFunc",
        "gmm_cs_update_friend_list", "ui_show_vip_wnd_msg", "open_tupu_market", "showAttrubuteFloatingMsg",
        "showFloatingMsg", "wm_can_operate_menu_notice", "notify_player_run_tp_ani", "award_notice",
        "compitive_over", "notice_sys_res", "open_gang_list_window", "show_League_skill_wnd",
        "offline_practice_window", "get_exp_map", "private_chat_m", "invite_to_gang_info", "first_pay_award",
        "show_pay_layer", "show_shen_shou_info", "shen_shou", "enter_shenshou_map", "msg_yzqk_finish_task_notice",
        "active_online_reward", "init_active_sys",
    };
    static_assert(std::size(names) == 77);
    UILayer* h = makeHud();
    // The fight layer, a child of the HUD, observes some of the same names ("compitive_over").
    const eng::Node* fight = h->getChildByTag(UILayer::kFightLayerTag);
    auto& center = eng::NotificationCenter::shared();
    for (const char* n : names) {
        // hasObserver shows that the HUD itself listens; the count after it shows that it is not
        // registered twice and that only the fight layer may share the name.
        EXPECT_TRUE(center.hasObserver(h, n)) << n;
        const size_t fights = fight && center.hasObserver(fight, n) ? 1 : 0;
        EXPECT_EQ(center.observerCount(n), 1u + fights) << n;
    }
    // This vector is static and outlives any one HUD. It is filled here so that the last check can
    // show the departing HUD emptying it, and the next HUD starts with no old invitations.
    UILayer::inviteDataVec = {7, 522101};
    // Both references have to go, the scene's here and the fixture's on the next line. After that
    // h and fight must not be used, so the second loop looks at counts only.
    h->removeFromParent();
    hud_.reset();
    advance(16667);
    for (const char* n : names) EXPECT_EQ(eng::NotificationCenter::shared().observerCount(n), 0u) << n;
    EXPECT_TRUE(UILayer::inviteDataVec.empty());
}

}  // namespace

namespace {

using hud_test::HudTest;

// The same fixture with the opening still due, for a player who has not seen it yet.
class HudOpening : public HudTest {
protected:
    void SetUp() override {
        // Must come first: the base stores 1, which would undo the 2 written below.
        HudTest::SetUp();
        eng::Settings::shared().setInt(UILayer::kFirstEnterSetting, 2);  // as when absent
    }
};

// Three records must give one opening. It has not been played to its end here, so the test stores
// 1 itself before building the second HUD, which then must show none.
TEST_F(HudOpening, TheFirstRecordPlaysTheOpeningOnceAndASeenOneNever) {
    UILayer* h = makeHud();
    for (int i = 0; i < 3; ++i) post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    ASSERT_NE(h->openingScene(), nullptr);
    EXPECT_EQ(h->openingScene()->zOrder(), 100);
    size_t openings = 0;
    // Counts by z order, since openingScene returns one pointer and could not show a second scene.
    for (eng::Node* n : h->children()) openings += n->zOrder() == 100;
    EXPECT_EQ(openings, 1u);

    h->removeFromParent();
    hud_.reset();
    eng::Settings::shared().setInt(UILayer::kFirstEnterSetting, 1);
    UILayer* again = makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(again->openingScene(), nullptr);
}

// The opening hides things and holds the notice board back until it ends, so it must end even when
// the teleport animation cannot run. Two cases are tried: no player at all, then a player without
// the frames.
TEST_F(HudOpening, WithoutTheTeleportFramesOrThePlayerTheOpeningStillEnds) {
    UILayer* h = makeHud();
    post("notice_sys_res");
    eng::Node* board = h->getChildByTag(UILayer::kNoticeTag);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isVisible());  // hidden while the opening is due
    auto closes = PostLog::observe("notify_close_openning_ani");
    post("notify_player_run_tp_ani");  // no map, no player, no frames
    EXPECT_EQ(closes->count(), 1u);
    // The default 2 means not seen, so reading 1 proves that the end of the opening was really
    // stored.
    EXPECT_EQ(eng::Settings::shared().getInt(UILayer::kFirstEnterSetting, 2), 1);
    EXPECT_TRUE(board->isVisible());

    eng::Settings::shared().setInt(UILayer::kFirstEnterSetting, 2);  // as when absent
    Player* player = enterWorld();
    ASSERT_NE(player, nullptr);
    // Hidden by hand, so the check below shows that ending the opening makes the player visible
    // again even without the animation.
    player->setVisible(false);
    post("notify_player_run_tp_ani");  // a player, but no frames
    // The log has been kept since the first case, so 2 means one more close notice and not a
    // repeat of the first.
    EXPECT_EQ(closes->count(), 2u);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(eng::Settings::shared().getInt(UILayer::kFirstEnterSetting, 2), 1);
}

}  // namespace

namespace {

// Creation must fail as a whole: the caller gets null, and no observer remains for an object that
// was never finished.
TEST_F(HudBuild, AColourLayerThatCannotBeMadeGivesNoHud) {
    // Affects the next layer to be initialised, so nothing that makes a layer may come between
    // this and create. makeHud is not used because it expects a HUD.
    eng::Layer::failNextInit();
    EXPECT_EQ(UILayer::create({800, 480}, -2), nullptr);
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("PlayerInfo"), 0u);
}

}  // namespace
