// The bag window frame with its waiting overlay, the settings window, and the HUD's members that
// nothing in the game calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/SoundPlayer.h"
#include "GameScene/UI/SetSys.h"
#include "GameScene/UI/WindowLayer.h"
#include "GuideTest.h"
#include "Login/qzGameNotice.h"
#include "UIComponent/WaitLayer.h"
#include "engine/platform/Settings.h"
#include "engine/ui/MenuItem.h"

namespace {

using guide_test::Bytes;
using guide_test::GuideTest;
using guide_test::PostLog;
using guide_test::TouchCounter;

// --- the bag frame ---

class BagFrameTest : public GuideTest {
protected:
    // Both panel classes are set up here so that the frame's panels can be inspected as
    // RecordedWindow objects, with the arguments they were created with.
    void SetUp() override {
        GuideTest::SetUp();
        SystemWindows::BagBgLayer.install(nullptr);
        SystemWindows::FigureL.install(nullptr);
        makeHud();
    }
    // Opens the frame through the menu notice instead of building it directly, so the HUD's own
    // handling is tested too. The frame lands in the popup container.
    WindowLayer* open() {
        postInt("wm_can_operate_menu_notice", 10);  // the bag button's road
        return only<WindowLayer>(hud()->popupContainer());
    }
};

TEST_F(BagFrameTest, TheFrameHostsTheBagAndEquipmentPanelsAndTakesEveryTouch) {
    WindowLayer* frame = open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->contentSize(), eng::Size(800, 480));
    EXPECT_NE(pictureIn(frame, "ui/public/ui_public_window_bg.png"), nullptr);
    EXPECT_EQ(pictureIn(frame, "ui/public/ui_public_window_bg.png")->position(), eng::Vec2(400, 240));
    EXPECT_EQ(pictureIn(frame, "ui/public/ui_bg_divider.png")->position(), eng::Vec2(402, 216));
    auto* bag = dynamic_cast<RecordedWindow*>(frame->bagPanel());
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->arguments(), (std::vector<std::string>{"327x399", "-132", "none"}));
    EXPECT_EQ(bag->boundingBox().origin, eng::Vec2(400, 5));
    auto* figure = dynamic_cast<RecordedWindow*>(frame->equipmentPanel());
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->arguments(), (std::vector<std::string>{"360x400", "-132"}));
    // The panel is checked by its bottom right corner: the left edge plus the width must give 440.
    // With the width of 360 passed to it, the left edge is at 80, and the panel reaches 40 past
    // the bag's left edge at 400.
    EXPECT_EQ(figure->boundingBox().origin + eng::Vec2(figure->contentSize().width, 0), eng::Vec2(440, 1));
    EXPECT_NE(labelWith(frame, "背包"), nullptr);
    auto below = TouchCounter::attach(-131);
    tapAt({5, 5});
    EXPECT_EQ(below->count, 0);
}

TEST_F(BagFrameTest, TheWaitingOverlayLastsFiveSecondsOrUntilAReply) {
    WindowLayer* frame = open();
    ASSERT_NE(frame, nullptr);
    post("showWaiteLayer");
    auto* wait = dynamic_cast<WaitLayer*>(frame->waitLayer());
    ASSERT_NE(wait, nullptr);
    // -152 comes before the -132 given to both panels, so the overlay is offered touches first
    // while a reply is awaited.
    EXPECT_EQ(wait->touchPriorityGiven(), -152);
    EXPECT_EQ(wait->sizeGiven(), eng::Size(800, 480));
    EXPECT_EQ(wait->zOrder(), 10);
    // The overlay's position is relative to the frame. Converting it to world space checks that
    // its corner lies on the screen's corner wherever the frame's own origin is; the tolerance
    // allows for rounding in the conversion.
    const eng::Vec2 corner = frame->convertToWorldSpace(wait->position());
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    advance(4'900'000);
    EXPECT_NE(frame->waitLayer(), nullptr);
    // A second request keeps the one overlay and starts the five seconds again.
    post("showWaiteLayer");
    EXPECT_EQ(frame->waitLayer(), wait);
    EXPECT_EQ(childrenOf<WaitLayer>(frame).size(), 1u);
    // By now 9.8 seconds have passed since the first request but only 4.9 since the second. The
    // overlay is still there, so the second request did restart the time. Another 0.2 seconds
    // makes 5.1 and ends it.
    advance(4'900'000);
    EXPECT_NE(frame->waitLayer(), nullptr);
    advance(200'000);
    EXPECT_EQ(frame->waitLayer(), nullptr);
    // Both the frame's pointer and its child list are checked: the overlay must leave the tree,
    // and waitLayer() must not go on pointing at it.
    EXPECT_TRUE(childrenOf<WaitLayer>(frame).empty());

    // Any of these five notices counts as the reply. The overlay is opened anew for each, so every
    // name has to close it by itself.
    for (const char* reply : {"OperateGoods", "OperiteMoney", "ArmsEquip", "OpenCell", "Add_Goods"}) {
        SCOPED_TRACE(reply);
        post("showWaiteLayer");
        ASSERT_NE(frame->waitLayer(), nullptr);
        post(reply);
        EXPECT_EQ(frame->waitLayer(), nullptr);
        EXPECT_TRUE(childrenOf<WaitLayer>(frame).empty());
        post(reply);  // nothing to close
        // A reply that arrives with no overlay open is harmless, and the bag frame itself stays
        // open.
        EXPECT_EQ(frame->parent(), hud()->popupContainer());
    }
}

TEST_F(BagFrameTest, ClosingTheBagTakesTheWholeFrameWithItsOverlay) {
    for (const char* name : {"close_bag_layer", "use_intensify_prop"}) {
        SCOPED_TRACE(name);
        // The second round opens a new frame, which works because the first round's frame has left
        // the container by then.
        WindowLayer* frame = open();
        ASSERT_NE(frame, nullptr);
        eng::RefPtr<WindowLayer> kept(frame);
        post("showWaiteLayer");
        post(name);
        EXPECT_EQ(frame->parent(), nullptr);
        // The closed frame must also let go of its children, the overlay among them, even though
        // the test still holds a reference to the frame.
        EXPECT_EQ(frame->childrenCount(), 0u);
        EXPECT_EQ(audioCalls("playEffect").back().path, "music/effect/BE002.wav");
    }
}

// --- the settings window ---

class SettingsTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        // The stores are filled before the window is opened, since it shows the values it finds at
        // that time.
        me()->hp_store = 1200;
        me()->mp_store = 800;
        makeHud();
    }
    SetSys* open() {
        postInt("go_setSys_m", 0);
        return only<SetSys>(hud());
    }
    // The on or off text is a label inside the switch item, found by its tag. The cast gives null
    // if the child is missing or is not a label.
    static const eng::TextLabel* state(const SetSys* window, int i) {
        return dynamic_cast<const eng::TextLabel*>(window->switchItem(i)->getChildByTag(SetSys::kStateTag));
    }
    static void tapSwitch(const SetSys* window, int i) { tapCentre(window->switchItem(i)); }
};

TEST_F(SettingsTest, TheSwitchesSitInTwoColumnsAndTheWindowTakesEveryTouch) {
    SetSys* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->contentSize(), eng::Size(800, 480));
    EXPECT_FLOAT_EQ(window->scale(), 0.86f);
    // Switches 0 to 2 go down the left column and 3 to 5 down the right, 50 apart. Each caption
    // stands 30 to the right of its switch, so switch 4 at (420, 300) has its caption at (450,
    // 300).
    const eng::Vec2 places[] = {{155, 350}, {155, 300}, {155, 250}, {420, 350}, {420, 300}, {420, 250}};
    const char* captions[] = {"背景音乐", "游戏音效", "显示玩家", "显示技能特效", "显示宠物", "显示坐骑"};
    for (int i = 0; i < SetSys::kSwitches; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(window->switchItem(i), nullptr);
        EXPECT_EQ(window->switchItem(i)->position(), places[i]);
        const eng::TextLabel* caption = labelWith(window, captions[i]);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->position(), places[i] + eng::Vec2(30, 0));
    }
    auto below = TouchCounter::attach(-129);
    tapAt({5, 5});
    EXPECT_EQ(below->count, 0);
}

TEST_F(SettingsTest, TheMusicSwitchTurnsTheMusicBackOnAndTheDisplaySwitchesStartOn) {
    // The music is turned off before the window opens, so the first switch has to take its state
    // from the player and start as off.
    SoundPlayer::sharedSoundPlayer()->setIsMusicOn(false);
    SetSys* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(state(window, 0)->getString(), "关闭");
    EXPECT_EQ(state(window, 0)->color(), (eng::Color3B{255, 236, 0}));
    // Earlier calls may already be in the record, so the tap is measured as a difference: exactly
    // one more resume.
    const size_t resumes = audioCalls("resumeBackgroundMusic").size();
    tapSwitch(window, 0);
    EXPECT_EQ(state(window, 0)->getString(), "打开");
    EXPECT_EQ(state(window, 0)->color(), (eng::Color3B{0, 251, 0}));
    EXPECT_TRUE(SoundPlayer::sharedSoundPlayer()->getMusicStatus());
    EXPECT_EQ(audioCalls("resumeBackgroundMusic").size(), resumes + 1);

    const bool effects = SoundPlayer::sharedSoundPlayer()->getEffectStatus();
    const size_t calls = eng::AudioRecorder::current()->calls().size();
    tapSwitch(window, 1);
    EXPECT_EQ(SoundPlayer::sharedSoundPlayer()->getEffectStatus(), !effects);
    // The effects switch just flips the player's flag. Unlike the music switch, it makes no audio
    // call.
    EXPECT_EQ(eng::AudioRecorder::current()->calls().size(), calls);

    tapSwitch(window, 3);
    EXPECT_EQ(state(window, 3)->getString(), "关闭");
    tapSwitch(window, 3);
    EXPECT_EQ(state(window, 3)->getString(), "打开");
    // Switch 5 is left off when the window goes. In the new window it is on again, so the display
    // switches do not carry over. The loop starts at 2 because the first two follow the sound
    // player.
    tapSwitch(window, 5);
    window->removeFromParent();
    SetSys* again = open();
    ASSERT_NE(again, nullptr);
    for (int i = 2; i < SetSys::kSwitches; ++i) EXPECT_EQ(state(again, i)->getString(), "打开") << i;
}

TEST_F(SettingsTest, TheStoresChangeOnlyWhenTheirNoticeComes) {
    SetSys* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->hpStoreLabel()->getString(), "1200");
    EXPECT_EQ(window->mpStoreLabel()->getString(), "800");
    me()->hp_store = 1000;
    me()->mp_store = 700;
    // A second passes with the new values already in place and the label keeps the old one, so the
    // window does not poll. It reads the stores again when the notice comes.
    advance(1'000'000);
    EXPECT_EQ(window->hpStoreLabel()->getString(), "1200");
    post("playerStorageDrugChanged");
    EXPECT_EQ(window->hpStoreLabel()->getString(), "1000");
    EXPECT_EQ(window->mpStoreLabel()->getString(), "700");
}

// --- members nothing calls ---

class UnreachedTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        registerFrames("test/newfunc", "a_xgnkqtx__%02d.png", 20, 31);
        registerFrames("test/autowalk", "a_zdxl_%02d.png", 2, 12);
    }
    // Appends to the store's task list, so the entry is the first one just as long as the list was
    // empty before.
    static void firstMainTask(uint16_t id) {
        auto entry = std::make_unique<tasklistres_s>();
        entry->task_id = id;
        entry->kind = 1;
        store()->getTaskItemListVec()->push_back(std::move(entry));
    }
};

TEST_F(UnreachedTest, TheTopRowLaysOutTheOpenedFunctionsOnce) {
    makeHud();
    hud()->createWinUpBtn();
    eng::Node* row = nullptr;
    // The row has no accessor, so it is recognised by its shape: six children, the first of them
    // tagged 5. The children's tags, not their order, give the places: tag 3 is at x = 525 and tag
    // 5 at 675.
    for (eng::Node* n : hud()->functionLayer()->children())
        if (n->childrenCount() == 6 && n->children()[0]->tag() == 5) row = n;
    ASSERT_NE(row, nullptr);
    for (eng::Node* item : row->children()) {
        const int i = item->tag();
        EXPECT_EQ(item->position(), eng::Vec2(300 + 75 * i, 450)) << i;
        EXPECT_EQ(item->isVisible(), i >= 3) << i;
    }
    firstMainTask(17042);
    me()->level = 30;
    post("gmm_cs_update_task_list");
    std::vector<eng::Node*> bottom = hud()->bottomMenu()->children();
    // Functions are numbered from 1 and the children from 0, hence n - 1. In the top row below,
    // functions 15 to 17 are children 3 to 5, hence n - 12.
    for (int n : {4, 5, 7, 8}) EXPECT_TRUE(bottom[n - 1]->isVisible()) << n;
    EXPECT_FALSE(bottom[5]->isVisible());  // the mount
    // k counts visible buttons only, so a hidden one leaves no gap: the x values run 35, 104, 173.
    // The top row is packed from the right edge in the same way, starting at 637 and then 563.
    int k = 0;
    for (eng::Node* item : bottom)
        if (item->isVisible()) EXPECT_EQ(item->position(), eng::Vec2(35 + 69 * k++, 45));
    const std::vector<eng::Node*> top = row->children();
    for (int n : {15, 16, 17}) EXPECT_TRUE(top[n - 12]->isVisible()) << n;
    k = 0;
    for (eng::Node* item : top)
        if (item->isVisible()) EXPECT_EQ(item->position(), eng::Vec2(800 - (163 + 74 * k++), 450));
    // One button is moved by hand to see whether the same notice lays the row out again. It must
    // stay at (1, 1), so the layout is done once and not on each update.
    bottom[0]->setPosition(1, 1);
    post("gmm_cs_update_task_list");
    EXPECT_EQ(bottom[0]->position(), eng::Vec2(1, 1));
}

TEST_F(UnreachedTest, WithoutTheTopRowTheLayoutChangesNothing) {
    makeHud();
    firstMainTask(17042);
    // The visibility is recorded before the two notices and compared afterwards. Without
    // createWinUpBtn() neither the task update nor the function notice may change the bottom menu.
    std::vector<bool> shown;
    for (eng::Node* item : hud()->bottomMenu()->children()) shown.push_back(item->isVisible());
    post("gmm_cs_update_task_list");
    postInt("wm_guide_active_func_notice", 4);
    std::vector<bool> after;
    for (eng::Node* item : hud()->bottomMenu()->children()) after.push_back(item->isVisible());
    EXPECT_EQ(after, shown);
}

TEST_F(UnreachedTest, TheMarksOfNewFunctionsAndAutoWalking) {
    makeHud();
    eng::Node* node = eng::Node::create();
    hud()->addChild(node);
    hud()->runOpenNewFuncAction(node);
    // The repeated call must not add a second mark. The loop counts children by tag, so other
    // children of the node would not disturb the result.
    hud()->runOpenNewFuncAction(node);
    size_t marks = 0;
    for (eng::Node* n : node->children()) marks += n->tag() == UILayer::kNewFuncActionTag;
    EXPECT_EQ(marks, 1u);

    hud()->TaskTipAutoFindPath();
    hud()->TaskTipAutoFindPath();
    eng::Node* walking = hud()->getChildByTag(12288);
    ASSERT_NE(walking, nullptr);
    EXPECT_EQ(walking->position(), eng::Vec2(400, 360));
    tapAt({400, 20});
    // One tap clears the sign although it was requested twice, so the second request left no other
    // copy under the same tag.
    EXPECT_EQ(hud()->getChildByTag(12288), nullptr);
}

TEST_F(UnreachedTest, AJumpOfANodeWithoutAParentMovesTheOwnPlayer) {
    mapLayer();
    makeHud();
    Player* me = enterWorld(world_test::kVillageMap, 600, 500);
    ASSERT_NE(me, nullptr);
    // The UI is hidden first so that the last check means something: the end of the jump has to
    // bring the bottom layer back.
    hud()->UIVisible(false);
    eng::RefPtr<eng::Node> node(eng::Node::create());
    // The first two numbers are the landing point, which the player is expected to reach as (100,
    // 200). The node has no parent, so the player is moved in its place. The array stays in scope
    // until the jump is over.
    char data[] = "100,200,50";
    node->setUserData(data);
    hud()->runQingKungAni(node.get());
    advance(250'000);
    EXPECT_GT(me->position().y, 200.0f);
    advance(300'000);
    EXPECT_EQ(me->position(), eng::Vec2(100, 200));
    EXPECT_TRUE(hud()->bottomLayer()->isVisible());
}

TEST_F(UnreachedTest, TheKillModeAndTheReloginRequests) {
    linkServer();
    me()->role_id = guide_test::kRoleId;
    me()->level = 10;
    makeHud();
    hud()->FreeCallBack(nullptr);
    auto modes = requestsOf(0x0706, 1);
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(bodyOf(modes[0]), (Bytes{0x00, 0x03, 0x87, 0x68}));
    // The mode is already 3 on the client although the test posts no reply to the request.
    EXPECT_EQ(me()->pk_mode, 3);

    eng::Settings::shared().setInt("user_id", 1);
    hud()->ReGetNetWork();
    // With user id 1 no login request goes out. This is checked before the id is changed, as the
    // next call does send one.
    EXPECT_TRUE(requestsOf(0x0001, 1, 200).empty());
    eng::Settings::shared().setInt("user_id", 4242);
    hud()->ReGetNetWork();
    auto logins = requestsOf(0x0001, 1);
    ASSERT_EQ(logins.size(), 1u);
    // The request the connection-loss dialog's fill gives, relogin flag set; no built-in token.
    login_req_s expected;
    // The expected values come from the same function the dialog uses, so the test holds no copy
    // of the token or channel and follows any change made there.
    qzGameNotice::fillLoginRequest(expected, 4242, 1, store()->getServerInfo()->server_id);
    login_req_s sent{};
    buf_s* b = buf_calloc(1 << 16);
    buf_append(b, logins[0].packet.data(), static_cast<uint32_t>(logins[0].packet.size()));
    pkt_head_s head{};
    // The header has to be taken off before the body can be unpacked from the same buffer, so a
    // failure here ends the test before depacket() runs.
    ASSERT_GT(dehead(b, &head), 0);
    depacket(b, kLoginReqDesc, static_cast<int>(std::size(kLoginReqDesc)), &sent);
    buf_free(b);
    EXPECT_EQ(sent.user_id, 4242u);
    EXPECT_EQ(sent.relogin, 1);
    EXPECT_STREQ(sent.token, expected.token);
    EXPECT_EQ(sent.server_id, expected.server_id);
    EXPECT_STREQ(sent.channel_id, expected.channel_id);
}

}  // namespace
