// The PK button with its lock, the practice countdown, the dungeon leave button and its time limit,
// the result windows, the online award and the red flash of a hit.

#include <gtest/gtest.h>

#include "Common/records/activity.h"
#include "Login/ReGetNetWorkLayer.h"
#include "StatusTest.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/ui/Menu.h"

namespace {

using world_test::Bytes;

// Fixture for the buttons that change the player's mode and for the timers drawn with char map
// labels. Times are moved with advance, whose unit is the microsecond: 1000000 is one second.
class Modes : public status_test::StatusTest {
protected:
    // Adds the button pictures to those of the base; they get sizes because taps are aimed at the
    // middle of a node's content.
    void SetUp() override {
        StatusTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        for (const char* p : {"ui/ui_pease_btn.png", "ui/ui_kill_btn.png", "ui/UILayer/ui_get_exp_btn.png",
                              "ui/UILayer/ui_get_exping_btn.png", "ui/UILayer/ui_leave_gc_btn.png",
                              "ui/UILayer/ui_icon_onlineAward.png"})
            cache.registerPictureSize(p, 100, 60);
        cache.registerPictureSize("ui/ui_red.png", 800, 480);
        cache.registerPictureSize("ui/ui_leave_word.png", 300, 200);
        for (const char* p : {"ui/public/ui_btn_blue2.png", "ui/public/ui_btn_red2.png"})
            cache.registerPictureSize(p, 120, 50);
        cache.registerPictureSize("ui/public/ui_bg_comfirmTips.png", 376, 274);
    }
    // Hides the inherited helper of the same name and casts to the label interface instead of to
    // eng::TextLabel.
    static std::string textOf(const eng::Node* n) {
        auto* l = dynamic_cast<const eng::LabelProtocol*>(n);
        return l ? l->getString() : std::string();
    }
    // Minutes and seconds may be separate labels, so the texts come back as a list in the order of
    // the children.
    static std::vector<std::string> charMapTexts(const eng::Node* parent) {
        std::vector<std::string> out;
        for (auto* l : childrenOf<eng::CharMapLabel>(parent)) out.push_back(l->getString());
        return out;
    }
    void tap(const eng::Node* n) { tapNode(n, {n->contentSize().width / 2, n->contentSize().height / 2}); }
    // The bodies of the 0x0706 requests in the order sent. Asking for one more than expected with
    // a short timeout is how a test shows that nothing else was sent; the longer default suits
    // requests that should arrive.
    std::vector<Bytes> modeBodies(size_t atLeast, int timeoutMs = 1000) {
        std::vector<Bytes> out;
        for (const auto& r : requestsOf(0x0706, atLeast, timeoutMs)) out.push_back(bodyOf(r));
        return out;
    }
    // Tag 10 starts the practice and tag 11 stops it. Null when the menu has been taken away.
    eng::Node* practiceButton(int tag) const {
        eng::Node* menu = hud()->getChildByTag(UILayer::kPracticeMenuTag);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // Writes into the store's own record and posts a pointer to it, so the value stays readable
    // after the post, unlike a record on the stack.
    static void postActive(uint32_t seconds) {
        active_res_s* a = store()->getActiveResStruct();
        a->online_seconds = seconds;
        post("init_active_sys", eng::NotificationPayload::ofPointer(a));
    }
    // Looks the button up on each call, and gives null once the menu is gone or has no item.
    eng::Node* awardButton() const {
        eng::Node* menu = hud()->getChildByTag(UILayer::kOnlineAwardTag);
        return menu && !menu->children().empty() ? menu->children()[0] : nullptr;
    }
    // The use of at(0) makes a button without a time label throw instead of reading past the end
    // of the list.
    std::string awardTime() const { return charMapTexts(awardButton()).at(0); }
    // State 0 means the award was given and 1 that it failed; next is the online time in seconds
    // until the following award.
    static void answerAward(uint8_t state, uint32_t next) {
        online_reward_res_s res{state, next};
        post("active_online_reward", eng::NotificationPayload::ofPointer(&res));
    }
};

// Taps the same button one level below the limit and at the limit, so the level alone decides.
TEST_F(Modes, PeaceToKillNeedsLevelThirty) {
    linkServer();
    me()->level = 29;
    UILayer* h = makeHud();
    ASSERT_NE(h->peaceButton(), nullptr);
    EXPECT_EQ(h->peaceButton()->position(), eng::Vec2(230, 450));
    EXPECT_TRUE(h->peaceButton()->isVisible());
    EXPECT_FALSE(h->killButton()->isVisible());
    tap(h->peaceButton());
    EXPECT_TRUE(h->peaceButton()->isVisible());
    me()->level = 30;
    tap(h->peaceButton());
    EXPECT_FALSE(h->peaceButton()->isVisible());
    EXPECT_TRUE(h->killButton()->isVisible());
    EXPECT_EQ(me()->pk_mode, 3);
    // Mode 3 followed by the own id. Comparing the whole list also shows that the refused tap at
    // level 29 sent nothing.
    EXPECT_EQ(modeBodies(1), (std::vector<Bytes>{{0x00, 0x03, 0x87, 0x68}}));
}

// Going back to peace starts a lock of 30 seconds. A switch to fighting is still allowed
// meanwhile, but the next return is refused until the time has run out.
TEST_F(Modes, BackToPeaceIsLockedForThirtySeconds) {
    linkServer();
    me()->level = 30;
    UILayer* h = makeHud();
    // Request one asks for mode 3, and the next tap sends request two with mode 1 and sets the
    // lock.
    tap(h->peaceButton());
    tap(h->killButton());
    EXPECT_EQ(h->pkLock(), 30);
    // Fighting again in spite of the lock: this is the third request, and it makes the kill button
    // available for the refused tap below.
    tap(h->peaceButton());
    ASSERT_EQ(modeBodies(3).size(), 3u);
    advance(2000000);
    tap(h->killButton());
    eng::Node* box = h->pkNotice();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->position(), eng::Vec2(400, 240));
    EXPECT_EQ(box->zOrder(), 40);
    auto labels = labelsOf(box);
    ASSERT_EQ(labels.size(), 1u);
    // Two of the 30 seconds have passed, which leaves 28.
    EXPECT_EQ(labels[0]->getString(), "离开安全区后开始切磋倒计时 28 S");
    // While the box is up, another refused tap may not put a second one over it.
    const size_t children = h->children().size();
    tap(h->killButton());
    EXPECT_EQ(h->children().size(), children);
    advance(1600000);
    EXPECT_EQ(h->pkNotice(), nullptr);
    // Waits briefly for a fourth request that must not come, since both taps during the lock were
    // refused.
    EXPECT_EQ(modeBodies(4, 200).size(), 3u);
    // 2 + 1.6 + 27 seconds make 30.6, just past the lock, so the same tap now goes through.
    advance(27000000);
    tap(h->killButton());
    auto bodies = modeBodies(4);
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(bodies[1], (Bytes{0x00, 0x01, 0x87, 0x68}));
    EXPECT_EQ(bodies[3], (Bytes{0x00, 0x01, 0x87, 0x68}));
}

// Level 10 would be refused on the button, but this callback changes the mode at once. It is
// called with a null sender, so it may not rely on one.
TEST_F(Modes, FreeFightSwitchesTheButtonsWithoutTheLevelCheck) {
    linkServer();
    me()->level = 10;
    UILayer* h = makeHud();
    h->FreeCallBack(nullptr);
    EXPECT_FALSE(h->peaceButton()->isVisible());
    EXPECT_TRUE(h->killButton()->isVisible());
    EXPECT_EQ(me()->pk_mode, 3);
    EXPECT_EQ(modeBodies(1), (std::vector<Bytes>{{0x00, 0x03, 0x87, 0x68}}));
}

// The buttons follow the mode in the record when PlayerInfo is posted. Modes 2 and 3 show the kill
// button, 1 and 4 the peace button, and one of the two is hidden in each case.
TEST_F(Modes, ThePlayerRecordChoosesTheVisibleButton) {
    UILayer* h = makeHud();
    const struct {
        uint8_t mode;
        bool peace;
    } cases[] = {{3, false}, {2, false}, {1, true}, {4, true}};
    for (const auto& c : cases) {
        me()->pk_mode = c.mode;
        post("PlayerInfo", eng::NotificationPayload::ofInt(0));
        EXPECT_EQ(h->peaceButton()->isVisible(), c.peace) << int(c.mode);
        EXPECT_EQ(h->killButton()->isVisible(), !c.peace) << int(c.mode);
    }
}

// Follows the stored practice time through creation, start, stop and removal. The posted numbers
// select the step: 1 builds the buttons, 2 removes them and 3 stops the practice.
TEST_F(Modes, PracticeCountsTheStoredTimeDown) {
    linkServer();
    // The own player node is needed because starting makes it sit and stopping makes it stand.
    Player* own = enterWorld();
    ASSERT_NE(own, nullptr);
    *store()->getOnlinePracticeTime() = 125;
    UILayer* h = makeHud();
    postInt("get_exp_map", 1);
    eng::Node* menu = h->getChildByTag(UILayer::kPracticeMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->zOrder(), -2);
    eng::Node* start = practiceButton(10);
    eng::Node* stop = practiceButton(11);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(start->position(), eng::Vec2(693, 312));
    EXPECT_EQ(stop->position(), eng::Vec2(693, 300));
    auto* arrow = dynamic_cast<eng::Sprite*>(start->getChildByTag(333));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->position(), eng::Vec2(-20, 30));
    EXPECT_TRUE(arrow->isFlipX());
    EXPECT_FALSE(stop->isVisible());
    // 125 seconds are 2 minutes and 5 seconds. The colon joins the minutes only once the count has
    // ticked, so it is missing here.
    EXPECT_EQ(charMapTexts(stop), (std::vector<std::string>{"02", "05"}));
    // Time that passes before the start does not use up the stored seconds.
    advance(2000000);
    EXPECT_EQ(charMapTexts(stop), (std::vector<std::string>{"02", "05"}));

    tap(start);
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(stop->isVisible());
    EXPECT_EQ(own->GetStateType(), kMotionSit);
    advance(5000000);
    // Five seconds from 125 leave 120, which is 2:00, now with the colon.
    EXPECT_EQ(charMapTexts(stop), (std::vector<std::string>{"02:", "00"}));
    tap(stop);
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(stop->isVisible());
    // The stop writes the remainder back to the store, so the next start goes on from 120.
    EXPECT_EQ(*store()->getOnlinePracticeTime(), 120u);
    EXPECT_EQ(own->GetStateType(), kMotionWait);
    auto bodies = modeBodies(2);
    ASSERT_EQ(bodies.size(), 2u);
    // Mode 4 reports the start and mode 5 the stop.
    EXPECT_EQ(bodies[0], (Bytes{0x00, 0x04, 0x87, 0x68}));
    EXPECT_EQ(bodies[1], (Bytes{0x00, 0x05, 0x87, 0x68}));

    postInt("get_exp_map", 2);
    EXPECT_EQ(h->getChildByTag(UILayer::kPracticeMenuTag), nullptr);
    // A stop without the buttons still stores, asks and stands.
    postInt("get_exp_map", 3);
    EXPECT_EQ(modeBodies(3).size(), 3u);
}

// Entering a dungeon adds the leave button with the time limit of its table row. Leaving takes two
// steps, the button and then the dialog's answer.
TEST_F(Modes, TheDungeonLeaveButtonCountsItsLimit) {
    UILayer* h = makeHud();
    postInt("ENTER_GAMOCOPY", 522101);
    eng::Node* menu = h->leaveMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->zOrder(), -1);
    ASSERT_EQ(menu->children().size(), 1u);
    eng::Node* button = menu->children()[0];
    EXPECT_EQ(button->position(), eng::Vec2(693, 300));
    auto labels = childrenOf<eng::CharMapLabel>(button);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->position(), eng::Vec2(18, 24));
    EXPECT_EQ(labels[1]->position(), eng::Vec2(53, 24));
    EXPECT_FLOAT_EQ(labels[0]->scale(), 0.25f);
    // The limit of this dungeon is 900 seconds, shown as 15 and 00 until the first tick adds the
    // colon.
    EXPECT_EQ(charMapTexts(button), (std::vector<std::string>{"15", "00"}));
    advance(1000000);
    EXPECT_EQ(charMapTexts(button), (std::vector<std::string>{"14:", "59"}));
    // A repeated entry notice must leave the existing button alone; another child would mean a
    // second countdown.
    const size_t children = h->children().size();
    postInt("ENTER_GAMOCOPY", 522101);
    EXPECT_EQ(h->children().size(), children);

    tap(button);
    auto dialogs = childrenOf<ReGetNetWorkLayer>(h);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->zOrder(), 40);
    // The dialog is already open, so this tap adds none.
    tap(button);
    EXPECT_EQ(childrenOf<ReGetNetWorkLayer>(h).size(), 1u);
    // A null sender counts as staying: the dialog closes and the button remains.
    h->LeaveGameCopyCallBack(nullptr);
    EXPECT_TRUE(childrenOf<ReGetNetWorkLayer>(h).empty());
    EXPECT_NE(h->leaveMenu(), nullptr);
    tap(button);
    // Address 1 is no object, it just stands for a sender that is not null. The callback may
    // compare the pointer but must not follow it.
    h->LeaveGameCopyCallBack(reinterpret_cast<eng::Ref*>(1));
    EXPECT_EQ(h->leaveMenu(), nullptr);

    postInt("ENTER_GAMOCOPY", 522101);
    ASSERT_NE(h->leaveMenu(), nullptr);
    // The button can also be taken away by a notice, without the dialog.
    post("REMOVE_LEAVE_BTN");
    EXPECT_EQ(h->leaveMenu(), nullptr);
    postInt("ENTER_GAMOCOPY", 520006);  // a field map
    EXPECT_EQ(h->leaveMenu(), nullptr);
}

// Covers the edges of the countdown: exactly one hour, one second more, a map without a limit
// here, and a count that reaches zero with the dialog open. The limit is the seventh field of a
// GameCopy row, and each added dungeon has a MapInfo row too.
TEST_F(Modes, LimitsOutsideAnHourShowNoCountAndZeroStopsAtZero) {
    addRows("csv/GameCopy.csv", "522102,长,单人,12,8,16027,3600,#1#1#,x,s.png,\n"
                                "522103,短,单人,12,8,16027,3601,#1#1#,x,s.png,\n"
                                "522104,零,单人,12,8,16027,2,#1#1#,x,s.png,\n");
    addRows("csv/MapInfo.csv", "522102,长,1080,660,a,3,b.mp3,300,300\n"
                               "522103,短,1080,660,a,3,b.mp3,300,300\n"
                               "522104,零,1080,660,a,3,b.mp3,300,300\n");
    UILayer* h = makeHud();
    postInt("ENTER_GAMOCOPY", 522102);
    eng::Node* button = h->leaveMenu()->children()[0];
    // 3600 seconds are 60 full minutes, which the two digits show as 00; one second later the
    // remaining 3599 read 59:59.
    EXPECT_EQ(charMapTexts(button), (std::vector<std::string>{"00", "00"}));
    advance(1000000);
    EXPECT_EQ(charMapTexts(button), (std::vector<std::string>{"59:", "59"}));
    post("REMOVE_LEAVE_BTN");

    postInt("ENTER_GAMOCOPY", 522103);
    // At 3601 the button is still there but has no labels, so leaving stays possible without a
    // count.
    EXPECT_TRUE(charMapTexts(h->leaveMenu()->children()[0]).empty());
    post("REMOVE_LEAVE_BTN");
    postInt("ENTER_GAMOCOPY", 500000);
    EXPECT_TRUE(charMapTexts(h->leaveMenu()->children()[0]).empty());
    post("REMOVE_LEAVE_BTN");

    postInt("ENTER_GAMOCOPY", 522104);
    button = h->leaveMenu()->children()[0];
    // The dialog is opened first so that the end of the time has something to close.
    tap(button);
    ASSERT_EQ(childrenOf<ReGetNetWorkLayer>(h).size(), 1u);
    advance(2000000);
    // The two seconds are used up: the count stands at zero and the dialog is gone.
    EXPECT_EQ(charMapTexts(button), (std::vector<std::string>{"00:", "00"}));
    EXPECT_TRUE(childrenOf<ReGetNetWorkLayer>(h).empty());
    // Three more seconds must not take the count below zero, and the button stays until something
    // removes it.
    advance(3000000);
    EXPECT_EQ(charMapTexts(button), (std::vector<std::string>{"00:", "00"}));
    EXPECT_NE(h->leaveMenu(), nullptr);
}

// Two different notices open the same window class. The third argument tells them apart, 1 for
// award_notice and 2 for compitive_over, and the second window takes the place of the first.
TEST_F(Modes, ResultWindowsReplaceTheLeaveButton) {
    SystemWindows::GameCopyGetLayer.install(nullptr);  // the HUD's part, whatever the window
    UILayer* h = makeHud();
    postInt("ENTER_GAMOCOPY", 522101);
    // Declared outside the posts, so the record outlives both windows' opening.
    award_res_s award{};
    post("award_notice", eng::NotificationPayload::ofPointer(&award));
    EXPECT_EQ(h->leaveMenu(), nullptr);
    // The window is found by its tag 357 here, and by its class name after the second notice.
    auto* w = dynamic_cast<RecordedWindow*>(h->getChildByTag(357));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowClass(), "GameCopyGetLayer");
    EXPECT_EQ(w->arguments().at(0), "-138");
    EXPECT_EQ(w->arguments().at(2), "1");
    EXPECT_EQ(w->zOrder(), 30);
    EXPECT_FLOAT_EQ(w->scale(), 0.86f);
    EXPECT_EQ(w->position(), eng::Vec2(400, 240));
    post("compitive_over", eng::NotificationPayload::ofPointer(&award));
    auto windows = windowsOf(h, "GameCopyGetLayer");
    // Exactly one window may remain, so the earlier one must have been removed.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->arguments().at(2), "2");
}

// A second hit while the screen is still red adds no further picture. At the end 4.1 seconds have
// passed since the first hit and 2.1 since the second, and nothing may be left.
TEST_F(Modes, AHitFlashesRedOnce) {
    UILayer* h = makeHud();
    auto flashes = [&] { return showing(h, "ui/ui_red.png").size(); };
    post("BeAttack");
    ASSERT_EQ(flashes(), 1u);
    EXPECT_EQ(showing(h, "ui/ui_red.png")[0]->zOrder(), 130);
    EXPECT_EQ(showing(h, "ui/ui_red.png")[0]->position(), eng::Vec2(400, 240));
    advance(2000000);
    post("BeAttack");
    EXPECT_EQ(flashes(), 1u);
    advance(2100000);
    EXPECT_EQ(flashes(), 0u);
}

// Takes the award through its whole cycle: countdown, ready, request, a good answer, a failed one
// and the end. The button pointer stays in use throughout because the answers restart the same
// button until the last one removes it.
TEST_F(Modes, TheOnlineAwardCountsDownSecondBySecond) {
    linkServer();
    UILayer* h = makeHud();
    // 900 seconds is the longest time that gets a button; 901 is one too many.
    postActive(901);
    EXPECT_EQ(h->getChildByTag(UILayer::kOnlineAwardTag), nullptr);
    postActive(900);
    auto* menu = dynamic_cast<GxMenuEx*>(h->getChildByTag(UILayer::kOnlineAwardTag));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->priority(), -3);
    EXPECT_EQ(menu->zOrder(), 0);
    eng::Node* button = awardButton();
    EXPECT_EQ(button->position(), eng::Vec2(450, 441));
    auto times = childrenOf<eng::CharMapLabel>(button);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0]->getString(), "15:00");
    EXPECT_EQ(times[0]->color(), (eng::Color3B{0, 255, 0}));
    auto* ready = dynamic_cast<eng::TextLabel*>(button->getChildByTag(101));
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->getString(), "可领取");
    EXPECT_FALSE(ready->isVisible());
    advance(1000000);
    EXPECT_EQ(awardTime(), "14:59");
    // Together with the second before, a full minute has passed.
    advance(59000000);
    EXPECT_EQ(awardTime(), "14:00");
    tap(button);
    // The award is not ready, so this waits 200 ms for a request that should not appear.
    EXPECT_TRUE(requestsOf(0x0665, 1, 200).empty());
    // 1 + 59 + 840 seconds add up to the 900 of the start. Zero is shown first, and the ready
    // state follows on the next tick.
    advance(840000000);
    EXPECT_EQ(awardTime(), "00:00");
    advance(1000000);
    EXPECT_TRUE(ready->isVisible());
    // The child with tag 5 accompanies the ready state and is gone again after the answer.
    EXPECT_NE(button->getChildByTag(5), nullptr);
    advance(3000000);
    EXPECT_TRUE(ready->isVisible());
    tap(button);
    auto sent = requestsOf(0x0665, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The body names the award by its time: 0x87 0x04 is 7 * 128 + 4 = 900, followed by the own
    // id.
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x87, 0x04, 0x87, 0x68}));

    answerAward(0, 600);
    EXPECT_EQ(awardTime(), "10:00");
    EXPECT_EQ(button->getChildByTag(5), nullptr);
    EXPECT_EQ(audioCalls("playEffect").back().path, "music/effect/lingqujiangli.mp3");
    // A failed answer also restarts the count with its own time, 300 seconds, and adds the tip.
    answerAward(1, 300);
    EXPECT_EQ(awardTime(), "05:00");
    auto tips = childrenOf<UniformTipsLayer>(h->parent());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->text(), "领取失败！");
    EXPECT_EQ(tips[0]->zOrder(), 100);
    // 1200 is above the limit of 900, so there is no further award and the button goes.
    answerAward(0, 1200);
    EXPECT_EQ(h->getChildByTag(UILayer::kOnlineAwardTag), nullptr);
    tips = childrenOf<UniformTipsLayer>(h->parent());
    // The clock has not moved since the failure, so its tip is still there and the new one comes
    // second.
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[1]->text(), "活动结束！");
}

// The button is built as usual but hidden, so the test asks for both its existence and its
// visibility.
TEST_F(Modes, TheAwardIsHiddenOnTheDivineBeastMap) {
    setPlayer(UILayer::kDivineBeastMap, 300, 300, status_test::kOwnId);
    UILayer* h = makeHud();
    postActive(100);
    ASSERT_NE(h->getChildByTag(UILayer::kOnlineAwardTag), nullptr);
    EXPECT_FALSE(h->getChildByTag(UILayer::kOnlineAwardTag)->isVisible());
}

}  // namespace
