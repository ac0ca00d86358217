// The HUD's event hub: the common way a window opens (level gate, centre, scale, dimming), the
// once and replace rules, the task reward hook with the goods fly-in, and the hub's errands.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "GameScene/UI/UILayer.h"
#include "GameScene/UI/qzGActiveFunWnd.h"
#include "GameScene/UI/qzGOperateWnd.h"
#include "HudTest.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/base/String.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {

using hud_test::HudTest;
using hud_test::PostLog;

using world_test::Bytes;

class HudHub : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The pet window serves as the example of the hub's rules, whatever the window is.
        SystemWindows::PetSys.install(nullptr);
        makeHud();
        advance(16667);
    }
    // Replaces an installed table with these lines (the three header lines included) and loads the
    // store again.
    void writeTable(const char* table, const std::string& text) {
        // The temporary stream is flushed and closed at the end of this statement, so the reload
        // below reads the complete file. With trunc, rows that are not in the given text are gone.
        std::ofstream(writable.str() + "/Resources/" + table, std::ios::trunc) << text;
        testing_support::LogCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
        // Asking for the shared instance right after the purge builds it again and reads the
        // tables. The player is then placed anew, and a test sets its level after this call, not
        // before it.
        GlobalDataMgr::sharedGlobalDataMgr();
        setPlayer(world_test::kFieldMap, 600, 500);
    }
};

// Level 9 is one short of the 10 that opens the same window in the next test, so this pins the
// boundary from below. The tip lands at (400, 240), the middle of the 800 x 480 screen.
TEST_F(HudHub, AWindowBelowItsLevelShowsTheLevelTipAndOpensNothing) {
    me()->level = 9;
    post("go_petSys_m");
    EXPECT_EQ(creations("PetSys"), 0u);
    auto tips = childrenOf<UniformTipsLayer>(hud());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->contentSize(), eng::Size(324, 41));
    EXPECT_EQ(tips[0]->value(), 1010);
    EXPECT_EQ(tips[0]->text(), "功能开放等级");
    EXPECT_EQ(tips[0]->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(tips[0]->position(), eng::Vec2(400, 240));
    EXPECT_EQ(tips[0]->zOrder(), 10000);
}

TEST_F(HudHub, AWindowAtItsLevelOpensCentredScaledAndDimmed) {
    me()->level = 10;
    post("go_petSys_m");
    RecordedWindow* pet = windowOf(hud(), "PetSys");
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->arguments(), (std::vector<std::string>{"726x470", "-132"}));
    EXPECT_EQ(pet->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(pet->ignoresAnchorForPosition());
    EXPECT_EQ(pet->position(), eng::Vec2(400, 240));
    EXPECT_FLOAT_EQ(pet->scale(), 0.86f);
    EXPECT_EQ(pet->zOrder(), 15);
    ASSERT_EQ(pet->children().size(), 1u);
    auto* bg = dynamic_cast<eng::Sprite*>(pet->children()[0]);
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->texture()->key().find("ui/public/ui_bg_grey.png"), std::string::npos);
    EXPECT_EQ(bg->zOrder(), -4);
    // Stretched to the visible size and left where it is on screen: inside the window anchored at
    // its centre and scaled 0.86 it covers the whole visible area, not a box around the corner.
    EXPECT_FLOAT_EQ(bg->scaleX() * pet->scale(), 8);  // 800 / 100
    // The window's scale also applies to its children, so the picture has to undo it: its own
    // factor is 8 / 0.86, about 9.30, and 9.30 times 0.86 gives 8 again.
    EXPECT_FLOAT_EQ(bg->scaleY() * pet->scale(), 8);  // 480 / 60
    // The right-hand transform is applied first: a point goes from the picture into the window,
    // then from the window into the HUD. The picture's corners (0, 0) and (100, 60) must come out
    // as (0, 0) and (800, 480).
    const eng::AffineTransform toHud = pet->nodeToParentTransform() * bg->nodeToParentTransform();
    const eng::Vec2 low = toHud.apply({0, 0}), high = toHud.apply({100, 60});
    // A tolerance is needed because multiplying by 0.86 and by its inverse does not cancel exactly
    // in floating point.
    EXPECT_NEAR(low.x, 0, 1e-3);
    EXPECT_NEAR(low.y, 0, 1e-3);
    EXPECT_NEAR(high.x, 800, 1e-3);
    EXPECT_NEAR(high.y, 480, 1e-3);
}

// The new table knows function 1 alone, so the pet function has no row. Level 60 is far above the
// 10 it otherwise needs, which rules out the level gate as the reason that nothing opens. The
// missing tip shows that this case is handled apart from a level that is too low.
TEST_F(HudHub, AFunctionWithoutARowOpensNothingAndSaysNothing) {
    writeTable("csv/function_open_table.csv",
               "function_id,function_name,velmor_unction_openlv\nint,string,int\n编号,名称,等级\n1,技能,-1\n");
    me()->level = 60;
    post("go_petSys_m");
    EXPECT_EQ(creations("PetSys"), 0u);
    EXPECT_TRUE(childrenOf<UniformTipsLayer>(hud()).empty());
}

TEST_F(HudHub, AWindowOnItsStandInLogsOneLineAndKeepsNothing) {
    // With recording off, a window without an installed factory produces a log line instead of a
    // recorded node. Level 10 passes the gate, so the request really gets as far as making the
    // window.
    SystemWindows::setRecording(false);
    me()->level = 10;
    size_t before = hud()->childrenCount();
    testing_support::LogCapture log;
    post("go_petSys_m");
    EXPECT_EQ(log.count("no window installed: PetSys"), 1u);
    EXPECT_EQ(hud()->childrenCount(), before);
    me()->level = 30;
    SystemWindows::EquipViewController.install(nullptr);  // the HUD's part, whatever the window
    post("go_intensifySys_m");
    // The HUD remembers its workshop in a member besides the child list, so a window that was not
    // made must leave that member null too.
    EXPECT_EQ(hud()->workshop(), nullptr);
}

TEST_F(HudHub, OnceAndReplaceRules) {
    // The once and replace rules on the recording stand-ins.
    SystemWindows::qzVipSysWnd.install(nullptr);
    SystemWindows::PayLayer.install(nullptr);
    // The second post must find the window already open. The creation count proves that no second
    // one was made, which the child count alone could not, since a replacement would also leave
    // one child.
    post("ui_show_vip_wnd_msg");
    post("ui_show_vip_wnd_msg");
    EXPECT_EQ(creations("qzVipSysWnd"), 1u);
    EXPECT_EQ(windowsOf(hud(), "qzVipSysWnd").size(), 1u);
    EXPECT_NE(hud()->getChildByTag(126006), nullptr);

    post("show_pay_layer");
    post("show_pay_layer");
    // The pay window follows the opposite rule: each post makes a new one and the old one goes, so
    // two creations leave one child.
    EXPECT_EQ(creations("PayLayer"), 2u);
    auto pays = windowsOf(hud(), "PayLayer");
    ASSERT_EQ(pays.size(), 1u);
    // A frame passes before the lookup by tag, to show that cleaning up the old window does not
    // take the new one with the same tag along.
    advance(16667);
    EXPECT_EQ(hud()->getChildByTag(911), pays[0]);

    me()->level = 30;
    SystemWindows::EquipViewController.install(nullptr);  // the HUD's part, whatever the window
    post("go_intensifySys_m");
    post("go_intensifySys_m");
    EXPECT_EQ(creations("EquipViewController"), 1u);
    RecordedWindow* workshop = windowOf(hud(), "EquipViewController");
    ASSERT_NE(workshop, nullptr);
    EXPECT_EQ(workshop->arguments(), std::vector<std::string>{"1"});
    EXPECT_EQ(hud()->workshop(), workshop);
    // Closing the window from outside must also free the HUD's slot, otherwise the next post would
    // still count it as open. The local pointer is not read after this, as the node may be gone.
    workshop->removeFromParent();
    post("go_intensifySys_m");
    EXPECT_EQ(creations("EquipViewController"), 2u);
}

TEST_F(HudHub, TheGameCopyWindowGetsACopyOutsideDungeonsOnly) {
    SystemWindows::GameCopyLayer.install(nullptr);  // the HUD's part, whatever the window
    {
        game_copy_npc_s record{16010, 522101};
        // The message carries a bare pointer to a local record, which is cleared as soon as the
        // post returns. The recorded text still shows 16010 and 522101, so the values were read
        // during the post.
        post("SHOW_GAMECOPY_WINDOW", eng::NotificationPayload::ofPointer(&record));
        record = {0, 0};
    }
    auto copies = SystemWindows::creationsOf("GameCopyLayer");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].arguments, (std::vector<std::string>{"-132", "npc 16010 copy 522101"}));

    setPlayer(522101, 300, 300);  // a game copy (map type 3)
    game_copy_npc_s again{16010, 0};
    post("SHOW_GAMECOPY_WINDOW", eng::NotificationPayload::ofPointer(&again));
    // The count is cumulative: the one creation is from the first post, made on the field map, and
    // the post inside the copy adds none.
    EXPECT_EQ(creations("GameCopyLayer"), 1u);
}

TEST_F(HudHub, TaskRewardsAtOrBelow17000ChangeNothing) {
    size_t before = hud()->childrenCount();
    size_t made = SystemWindows::creations().size();
    // 17000 is the last id without effect, while 17004 in a later test already flies an icon. Both
    // the children and the creation log are compared, so a window that was made but never attached
    // would be noticed as well.
    postInt("wm_task_award_notice", 17000);
    EXPECT_EQ(hud()->childrenCount(), before);
    EXPECT_EQ(SystemWindows::creations().size(), made);
}

TEST_F(HudHub, TheGuideStepTaskReportsToTheServerThenOpensTheNewFunction) {
    // The link and the role id must be in place before the post, because the post itself triggers
    // the request whose body is compared byte for byte below.
    linkServer();
    me()->role_id = 1000;
    postInt("wm_task_award_notice", 17028);
    auto sent = requestsOf(0x0270, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x84, 0xF1, 0x0B, 0x87, 0x68}));
    auto popups = childrenOf<qzGActiveFunWnd>(hud());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->functionId(), 5);
    EXPECT_EQ(popups[0]->mode(), qzGActiveFunWnd::kModeFunction);
    EXPECT_EQ(popups[0]->zOrder(), 128);
}

// One reward notice has two results here: the goods grid as a SystemWindows window and the guiding
// overlay as a real node of the HUD. The overlay's spot starts at x 300 and is 200 wide, so its
// middle is 300 + 100 = 400, the screen's centre line.
TEST_F(HudHub, TheTupuTaskOpensTheGridAndTheOverlayOfItsOperation) {
    SystemWindows::goodsLayer.install(nullptr);  // the HUD's part, whatever the window
    postInt("wm_task_award_notice", 17037);
    RecordedWindow* grid = windowOf(hud(), "goodsLayer");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->arguments(), (std::vector<std::string>{"726x480", "-132", "4"}));
    auto overlays = childrenOf<qzGOperateWnd>(hud());
    ASSERT_EQ(overlays.size(), 1u);
    EXPECT_EQ(overlays[0]->operation(), 8);
    // Step 1 of the upgrade laid out around the centre.
    EXPECT_EQ(overlays[0]->spot(), eng::Rect(300, 334, 200, 80));
}

TEST_F(HudHub, AGoodsRewardFliesItsIconIntoTheBagCorner) {
    size_t before = hud()->childrenCount();
    postInt("wm_task_award_notice", 17004);  // "95001#1"
    ASSERT_EQ(hud()->childrenCount(), before + 1);
    // The child count grew by exactly one, so the last child is the flying icon. It starts fully
    // transparent in the middle of the screen.
    auto* icon = dynamic_cast<eng::Sprite*>(hud()->children().back());
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->texture()->key().find("icon/bs_sf1.png"), std::string::npos);
    EXPECT_EQ(icon->position(), eng::Vec2(400, 240));
    EXPECT_EQ(icon->opacity(), 0);
    // The flight has stages of half a second: a fade-in while moving 50 to the right, then the way
    // to the corner at (35, 445), then a last stage after which the icon removes itself.
    advance(500000);
    EXPECT_EQ(icon->position(), eng::Vec2(450, 240));
    EXPECT_EQ(icon->opacity(), 255);
    advance(500000);
    EXPECT_EQ(icon->position(), eng::Vec2(35, 445));
    // The weak handle is taken while the icon still lives and is the only thing read after the
    // removal. It shows that the node was destroyed and not merely detached. The two extra frames
    // leave time for the removal.
    eng::WeakHandle<eng::Sprite> weak(icon);
    advance(500000 + 2 * 16667);
    EXPECT_EQ(hud()->childrenCount(), before);
    EXPECT_TRUE(weak.expired());
}

TEST_F(HudHub, RewardTextsWithoutALeadingGoodsIdFlyNothing) {
    // All three ids lie above 17000, so the reward hook does run. The reward is the 19th field:
    // "0#5" gives the id 0, "abc" has no number, and the last row ends before that field.
    addRows("csv/task.csv",
            "17030,甲,1,梨花村,520001,主线,x,y,1,16002,5,16001,16002,1,0,0,a,b,0#5,0,0,0,0,0,\n"
            "17031,乙,1,梨花村,520001,主线,x,y,1,16002,5,16001,16002,1,0,0,a,b,abc,0,0,0,0,0,\n"
            "17032,丙,1,梨花村,520001\n");
    size_t before = hud()->childrenCount();
    for (int id : {17030, 17031, 17032}) postInt("wm_task_award_notice", id);
    EXPECT_EQ(hud()->childrenCount(), before);
}

TEST_F(HudHub, TheRoutineErrandWalksToItsNpcUnlessATaskIsHeld) {
    me()->level = 8;
    store()->setCurTaskID(17002);
    auto walks = PostLog::observe("wm_auto_move_s");
    // The point is checked inside the callback because the payload is a bare pointer, which the
    // test trusts only while the post is running. A failing ASSERT leaves just the lambda, so the
    // count after the post is still needed to prove that the message came.
    walks->onPost = [](const eng::NotificationPayload& p) {
        auto* point = static_cast<const auto_move_point_s*>(p.pointer());
        ASSERT_NE(point, nullptr);
        EXPECT_FLOAT_EQ(point->x, 1250);
        EXPECT_FLOAT_EQ(point->y, 700);
        EXPECT_EQ(point->map_id, 520001u);
    };
    post("go_dayTaskSys_m");
    EXPECT_EQ(walks->count(), 1u);
    // Starting the errand also drops the current task 17002, so it no longer counts as the one
    // being followed.
    EXPECT_EQ(store()->getCurTaskID(), 0);

    auto held = std::make_unique<rtasklistres_s>();
    held->task_id = 3001;
    // The list takes ownership of the held task. With one entry in it the next errand message
    // starts no walk, and the cumulative count stays at 1.
    store()->getRTaskItemListVec()->push_back(std::move(held));
    post("go_dailySys_m");
    EXPECT_EQ(walks->count(), 1u);
}

TEST_F(HudHub, TheLineBoxOpensOnceAndEmptiesThePopupContainer) {
    // The observer is registered before the first post, so its count covers both posts and shows
    // that the second one does not begin another dialogue.
    auto begins = PostLog::observe("wm_dialog_begin");
    postInt("show_task_talk_wnd", 0x0A);
    auto* box = dynamic_cast<RecordedWindow*>(hud()->lineBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), hud());
    EXPECT_EQ(box->zOrder(), 128);
    EXPECT_EQ(box->dialogueKind(), 0x0A);
    EXPECT_EQ(box->pageIndex(), 0);
    EXPECT_TRUE(box->called("updateContent(0)"));
    EXPECT_EQ(begins->count(), 1u);
    EXPECT_FALSE(hud()->joystickToggle()->isVisible());
    EXPECT_FALSE(hud()->chatLayer()->isVisible());

    // The container gets a plain node so that there is something to empty. The second post clears
    // it even though the line box is already open.
    hud()->popupContainer()->addChild(eng::Node::create());
    postInt("show_task_talk_wnd", 0x10);
    EXPECT_EQ(begins->count(), 1u);
    EXPECT_TRUE(hud()->popupContainer()->children().empty());
}

TEST_F(HudHub, TheNpcDialogWithoutAnNpcShowsTheTaskOfItsKind) {
    // The message has no payload, so the task id and type are taken from these fields of the
    // shared SystemWindows entry. They must be set before the post.
    SystemWindows::qzCTaskContentWnd.m_nTaskID = 17002;
    SystemWindows::qzCTaskContentWnd.m_nTaskType = 1;
    post("show_task_content_wnd");
    auto* dialog = dynamic_cast<RecordedWindow*>(hud()->getChildByTag(201411));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->zOrder(), 20);
    EXPECT_EQ(dialog->arguments(), std::vector<std::string>{"-2"});
    EXPECT_EQ(dialog->content().nTaskID, 17002);
    EXPECT_EQ(dialog->content().strName, "山贼横行");
    EXPECT_EQ(dialog->content().strReward, "91101#2");
    EXPECT_EQ(dialog->content().nSilver, 200);
    // The mode passed on is the task type set above, and the other content comes from the row of
    // task 17002.
    EXPECT_TRUE(dialog->called("setTaskTypeMode(1)"));

    SystemWindows::qzCTaskContentWnd.m_nTaskID = 17000;
    post("show_task_content_wnd");
    // The dialog is looked up again because the earlier pointer may be dead. The empty call list
    // marks it as a fresh window: the first one had recorded setTaskTypeMode(1).
    dialog = dynamic_cast<RecordedWindow*>(hud()->getChildByTag(201411));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->calls().empty());
}

TEST_F(HudHub, TaskRowsAreFoundByIdWhenTheTableHasAGap) {
    // The reward 93011#1 is the 19th field and the silver 70 the 21st. Taking the distance between
    // ids as a row index would miss this row, since the ids before it are not continuous.
    addRows("csv/task.csv", "17010,远方来信,1,梨花村,520001,主线,x,送信,1,16002,5,16001,16002,1,0,0,a,b,93011#1,0,70,0,0,0,\n");
    SystemWindows::qzCTaskContentWnd.m_nTaskID = 17010;
    SystemWindows::qzCTaskContentWnd.m_nTaskType = 1;
    post("show_task_content_wnd");
    auto* dialog = dynamic_cast<RecordedWindow*>(hud()->getChildByTag(201411));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().strName, "远方来信");
    EXPECT_EQ(dialog->content().nSilver, 70);
}

TEST_F(HudHub, AnEventTaskIsMarkedReadyAndReported) {
    auto entry = std::make_unique<tasklistres_s>();
    entry->task_id = 18001;
    entry->kind = 4;
    // The raw pointer is taken before the move. Moving the unique_ptr hands over ownership but
    // leaves the object where it is, so the new state can be read through it after the post.
    tasklistres_s* first = entry.get();
    store()->m_YZQKTaskItemListVec.push_back(std::move(entry));
    SystemWindows::qzCTaskContentWnd.m_nTaskType = 4;
    world_test::PostOrder order({"update_task_tip_wnd", "wm_task_current_state_change"});
    auto tips = PostLog::observe("update_task_tip_wnd");
    tips->onPost = [](const eng::NotificationPayload& p) {
        auto* req = static_cast<const task_tip_req_s*>(p.pointer());
        ASSERT_NE(req, nullptr);
        EXPECT_EQ(req->task_id, 18001u);
        EXPECT_EQ(req->kind, 4u);
        EXPECT_EQ(req->operation, 3u);
        EXPECT_EQ(req->state, 1u);
    };
    auto states = PostLog::observe("wm_task_current_state_change");
    post("show_task_content_wnd");
    EXPECT_EQ(first->state, 1);
    // The tip request has to go out before the state change. This check also proves that the
    // callback above ran at all, since its expectations would pass unnoticed if nothing were
    // posted.
    EXPECT_EQ(order.order, (std::vector<std::string>{"update_task_tip_wnd", "wm_task_current_state_change"}));
    ASSERT_EQ(states->count(), 1u);
    EXPECT_EQ(states->payloads[0].intValue(), 1);
}

TEST_F(HudHub, AShortTipWidensToItsTextAndGoes) {
    // The RefPtr keeps the string alive for the whole test, while the payload refers to the
    // object.
    eng::RefPtr<eng::String> text(eng::String::create("一段很长很长很长很长很长很长的提示文字"));
    size_t before = hud()->childrenCount();
    post("wm_task_show_uilayer_tips", eng::NotificationPayload::ofObject(text.get()));
    auto boxes = childrenOf<eng::NineSliceSprite>(hud());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->zOrder(), 49);
    EXPECT_EQ(boxes[0]->position(), eng::Vec2(400, 240));
    ASSERT_EQ(boxes[0]->children().size(), 1u);
    float label = boxes[0]->children()[0]->contentSize().width;
    // The label must be wider than 200 for the widening to be tested. The box then adds 30 in all:
    // a label of 210 would give a box of 240.
    ASSERT_GT(label, 200);
    EXPECT_FLOAT_EQ(boxes[0]->contentSize().width, label + 30);
    advance(3000000 + 2 * 16667);
    EXPECT_EQ(hud()->childrenCount(), before);
}

TEST_F(HudHub, TheAcceptedTaskAnimationPlaysOnceAndGoes) {
    size_t before = hud()->childrenCount();
    // Without the sprite frames the post adds no node at all, rather than an empty sprite that
    // would never finish.
    postInt("wm_task_current_state_change", 0);
    EXPECT_EQ(hud()->childrenCount(), before);  // the frames are missing
    registerFrames("test/task_accept", "a_jsrw_%02d.png", 1, 9);
    postInt("wm_task_current_state_change", 0);
    ASSERT_EQ(hud()->childrenCount(), before + 1);
    eng::Node* sprite = hud()->children().back();
    EXPECT_EQ(sprite->zOrder(), 49);
    EXPECT_EQ(sprite->position(), eng::Vec2(400, 240));
    // The nine frames take 900000 in total, which is 100000 each. Two more frames of time let the
    // finished sprite be removed.
    advance(900000 + 2 * 16667);
    EXPECT_EQ(hud()->childrenCount(), before);
}

}  // namespace

namespace {

TEST_F(HudHub, AWindowThatCannotBeMadeAddsNothingAndIsLoggedOnce) {
    int asked = 0;
    // The factory refers to the local counter, so it may run only while this test does. The
    // counter shows that a null result is accepted at once and not asked for again.
    SystemWindows::PetSys.install([&](eng::Size, int) -> eng::Node* {
        ++asked;
        return nullptr;
    });
    me()->level = 10;
    size_t before = hud()->childrenCount();
    testing_support::LogCapture log;
    post("go_petSys_m");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(hud()->childrenCount(), before);
    // This text differs from the one for a window without a factory, so the log tells the two
    // causes apart.
    EXPECT_EQ(log.count("window could not be made: PetSys"), 1u);
}

// Keeps the whole setup of HudHub and only answers the base fixture's question about the dimming
// picture with no, so the window opens with that picture unavailable.
class HudHubWithoutDimming : public HudHub {
protected:
    bool registersDimmingPicture() const override { return false; }
};

TEST_F(HudHubWithoutDimming, ADimmingPictureThatCannotBeLoadedGivesNoBackground) {
    me()->level = 10;
    post("go_petSys_m");
    RecordedWindow* pet = windowOf(hud(), "PetSys");
    ASSERT_NE(pet, nullptr);
    // The background is normally the single child, so an empty list means that it was left out
    // while the window itself still opened.
    EXPECT_TRUE(pet->children().empty());
}

TEST_F(HudHub, OnlyANodeSenderLosesItsNewFunctionAnimation) {
    me()->level = 10;
    eng::RefPtr<eng::Node> button(eng::Node::create());
    // The marker is recognised by its tag alone, so a plain node with kNewFuncActionTag is enough
    // to stand for the animation.
    button->addChild(eng::Node::create(), 0, UILayer::kNewFuncActionTag);
    post("go_petSys_m", eng::NotificationPayload::ofObject(button.get()));
    EXPECT_EQ(button->getChildByTag(UILayer::kNewFuncActionTag), nullptr);
    // The sub-menus post integers, which are never taken for a sender.
    postInt("go_petSys_m", 2222);
    EXPECT_EQ(creations("PetSys"), 2u);
}

TEST_F(HudHub, AnIconNameOutsideTheIconFolderFliesNothing) {
    // The icon field leads out of the icon folder, so the goods row is found but no sprite is made
    // from it.
    addRows("csv/propbase.csv", "95999,坏石,../../settings.png,x,2,50,100,1,0,20,10,0,0,0,0,0,20,0,0,0,0\n");
    size_t before = hud()->childrenCount();
    postInt("play_prop_animation", 95999);
    postInt("play_prop_animation", 123456);  // no row
    EXPECT_EQ(hud()->childrenCount(), before);
}

}  // namespace
