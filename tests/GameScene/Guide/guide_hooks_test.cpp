// The operation guide overlay and the HUD's guide hooks: the steps the overlay lays out and reports,
// the windows the HUD asks for each step, and the light-body scene of guide task 17007.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/records/task.h"
#include "GameScene/Map/TransparentLayer.h"
#include "GameScene/UI/qzGOperateWnd.h"
#include "GuideTest.h"
#include "engine/actions/Follow.h"
#include "engine/time/Clock.h"

namespace {

using guide_test::GuideTest;
using guide_test::PostLog;
using guide_test::TouchCounter;
using world_test::kVillageMap;

// Drives the guide overlay and the HUD through the notifications that connect them. One
// notification makes the HUD show an overlay for an operation; each tap on the overlay's spot
// posts a step notice, and the HUD answers that notice by opening, calling or removing windows.
// The overlay tests tap the real spots, while the hook tests post the step notices themselves and
// read the calls that recorded windows kept. The light-body tests instead start a timed scene from
// a task award and check it at chosen moments of the engine's clock.
class OverlayTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        registerFrames("test/finger", "a_ajts_%02d.png", 1, 10);
        makeHud();
    }
    // Returns null unless the HUD holds exactly one overlay, so a caller's null check also catches
    // an old overlay left beside the new one.
    qzGOperateWnd* open(int operation) {
        postInt("wm_guide_show_operate_wnd", operation);
        return only<qzGOperateWnd>(hud());
    }
    // Reads the spot afresh for each tap because it moves with the step. A spot at 552, 81 of size
    // 120 by 120 is tapped at 612, 141, which is also where the finger points.
    static void tapSpot(const qzGOperateWnd* overlay) {
        const eng::Rect s = overlay->spot();
        tapNode(overlay, {s.origin.x + s.size.width / 2, s.origin.y + s.size.height / 2});
    }
    static void addTask(uint16_t id, uint8_t state, uint16_t kind = 1) {
        auto entry = std::make_unique<tasklistres_s>();
        entry->task_id = id;
        entry->state = state;
        entry->kind = kind;
        store()->getTaskItemListVec()->push_back(std::move(entry));
    }
};

TEST_F(OverlayTest, TheEnhanceGuideStepsThroughItsSpotsAndMarksTheTaskMet) {
    store()->setCurTaskID(17034);
    // Three entries tell apart what the first tap may change: the current task still in state 0,
    // the same task already in state 1, and another task that has to stay at 0.
    addTask(17034, 0);
    addTask(17034, 1);
    addTask(17035, 0);
    qzGOperateWnd* overlay = open(7);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->opacity(), 80);
    EXPECT_EQ(overlay->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(overlay->position(), eng::Vec2(400, 240));
    EXPECT_EQ(overlay->zOrder(), 16);
    EXPECT_EQ(overlay->touchPriority(), -540);
    EXPECT_EQ(overlay->spot(), eng::Rect(552, 81, 120, 120));
    ASSERT_NE(overlay->finger(), nullptr);
    EXPECT_EQ(overlay->finger()->position(), eng::Vec2(612, 141));
    EXPECT_EQ(overlay->finger()->childrenCount(), 1u);

    auto steps = PostLog::observe("wm_guide_operate_notice");
    auto tips = PostLog::observe("update_task_tip_wnd");
    std::vector<task_tip_req_s> sentTips;
    // The payload carries only a pointer, so the request is copied while the post is still
    // running.
    tips->onPost = [&](const eng::NotificationPayload& p) {
        sentTips.push_back(*static_cast<const task_tip_req_s*>(p.pointer()));
    };
    // Sits one priority step behind the overlay's -540, so it would count any touch that the
    // overlay let through.
    auto below = TouchCounter::attach(-539);
    tapAt({20, 400});  // outside the spot
    EXPECT_EQ(below->count, 0);
    EXPECT_EQ(steps->count(), 0u);
    EXPECT_EQ(overlay->step(), 1);

    tapSpot(overlay);
    ASSERT_EQ(steps->count(), 1u);
    EXPECT_EQ(steps->payloads[0].intValue(), 1);
    ASSERT_EQ(sentTips.size(), 1u);
    EXPECT_EQ(sentTips[0].task_id, 17034u);
    EXPECT_EQ(sentTips[0].kind, 1u);
    EXPECT_EQ(sentTips[0].operation, 3u);
    EXPECT_EQ(sentTips[0].state, 1u);
    EXPECT_EQ((*store()->getTaskItemListVec())[0]->state, 1);
    EXPECT_EQ((*store()->getTaskItemListVec())[2]->state, 0);
    EXPECT_EQ(overlay->spot(), eng::Rect(672, 404, 50, 50));

    // The last step takes the overlay off the HUD. This reference keeps it alive so that its
    // parent can still be read.
    eng::RefPtr<qzGOperateWnd> kept(overlay);
    tapSpot(overlay);
    ASSERT_EQ(steps->count(), 2u);
    EXPECT_EQ(steps->payloads[1].intValue(), 2);
    EXPECT_EQ(overlay->parent(), nullptr);
    EXPECT_EQ(sentTips.size(), 1u);
}

TEST_F(OverlayTest, EachOperationClosesAfterItsLastStep) {
    struct Case {
        int operation;
        int taps;
        size_t tips;
    };
    // For operation 12, two taps close the overlay and one task tip is sent. Operation 8 is the
    // one case here that sends no tip.
    const Case cases[] = {{8, 6, 0}, {9, 8, 1}, {10, 5, 1}, {11, 3, 1}, {12, 2, 1}, {13, 2, 1}, {14, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        store()->getTaskItemListVec()->clear();
        store()->setCurTaskID(17050);
        addTask(17050, 0);
        qzGOperateWnd* overlay = open(c.operation);
        ASSERT_NE(overlay, nullptr);
        eng::RefPtr<qzGOperateWnd> kept(overlay);
        // Observed anew for each case, so the count starts from zero.
        auto tips = PostLog::observe("update_task_tip_wnd");
        for (int i = 0; i < c.taps; ++i) {
            // Checked before each tap, so an overlay that closes too early fails here and one that
            // closes too late fails after the loop.
            EXPECT_EQ(overlay->parent(), hud()) << "tap " << i + 1;
            tapSpot(overlay);
        }
        EXPECT_EQ(overlay->parent(), nullptr);
        EXPECT_EQ(tips->count(), c.tips);
    }
}

TEST_F(OverlayTest, ANewOverlayReplacesTheKeptOneAndOneWithoutStepsRemovesItself) {
    qzGOperateWnd* first = open(8);
    ASSERT_NE(first, nullptr);
    eng::RefPtr<qzGOperateWnd> kept(first);
    qzGOperateWnd* second = open(11);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->operation(), 11);
    testing_support::LogCapture log;
    // Operation 3 has no steps. The list of overlays must end up empty, so the previous overlay
    // has to go as well as the new one.
    postInt("wm_guide_show_operate_wnd", 3);
    EXPECT_TRUE(childrenOf<qzGOperateWnd>(hud()).empty());
    EXPECT_EQ(log.count("has no steps"), 1u);
}

class WithoutFinger : public OverlayTest {
protected:
    void SetUp() override {
        // Calls GuideTest's SetUp directly, skipping OverlayTest's, which would register the
        // finger frames.
        GuideTest::SetUp();
        makeHud();
    }
};

TEST_F(WithoutFinger, TheOverlayWorksTheSameWithoutItsFinger) {
    qzGOperateWnd* overlay = open(12);
    ASSERT_NE(overlay, nullptr);
    // The finger node itself still exists; only the animated child that it has in the other tests
    // is absent.
    EXPECT_EQ(overlay->finger()->childrenCount(), 0u);
    tapSpot(overlay);
    EXPECT_EQ(overlay->step(), 2);
}

// --- the HUD's steps ---

class GuideHooksTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // The guide's part, whatever the windows it reaches.
        SystemWindows::PetSys.install(nullptr);
        SystemWindows::SkillSysWindowLayer.install(nullptr);
        SystemWindows::competitiveSys.install(nullptr);
        SystemWindows::EquipViewController.install(nullptr);
        SystemWindows::CompoundViewController.install(nullptr);
        me()->level = 99;
        // Posted after the level is set, so whatever handles it already finds level 99.
        post("PlayerInfo", eng::NotificationPayload::ofInt(0));
        tracker = dynamic_cast<RecordedWindow*>(hud()->taskTracker());
    }
    // Posts the notice without tapping, so the HUD reacts while the overlay's own step stays where
    // it was.
    static void step(int n) { postInt("wm_guide_operate_notice", n); }
    RecordedWindow* tracker = nullptr;
};

TEST_F(GuideHooksTest, WithoutAnOverlayTheStepsAreTheGemMountingOnes) {
    EXPECT_FALSE(hud()->isBottomExpanded());
    step(1);
    EXPECT_TRUE(hud()->isBottomExpanded());
    step(2);
    RecordedWindow* workshop = windowOf(hud(), "EquipViewController");
    ASSERT_NE(workshop, nullptr);
    step(3);
    step(5);
    EXPECT_TRUE(workshop->called("doGuideByID(9)"));
    EXPECT_TRUE(workshop->called("doGuideByID(12)"));
    EXPECT_FALSE(hud()->isBottomExpanded());
}

TEST_F(GuideHooksTest, AnOverlayThatLeftTheHudTakesNoSteps) {
    qzGOperateWnd* overlay = open(10);
    ASSERT_NE(overlay, nullptr);
    // An overlay that was shown and then removed differs from none at all: in the test above,
    // without any overlay, the same step 1 expands the bottom bar.
    overlay->removeFromParent();
    step(1);
    EXPECT_FALSE(hud()->isBottomExpanded());
}

TEST_F(GuideHooksTest, TheEnhanceStepsReachTheWorkshopOnlyWhileItIsShown) {
    postInt("go_intensifySys_m", 0);
    RecordedWindow* workshop = windowOf(hud(), "EquipViewController");
    ASSERT_NE(workshop, nullptr);
    eng::RefPtr<RecordedWindow> kept(workshop);
    open(7);
    step(1);
    EXPECT_TRUE(workshop->called("doGuideByID(13)"));
    // Expands the bottom bar first, so that the collapse expected after step 2 is a real change.
    hud()->showMenuVisible(true);
    step(2);
    EXPECT_TRUE(workshop->called("doGuideByID(12)"));
    EXPECT_FALSE(hud()->isBottomExpanded());
    EXPECT_TRUE(tracker->called("addGuideArrowAction()"));
    workshop->removeFromParent();
    open(7);
    step(1);
    // The first step 1 made the single recorded call. The second came after the window had left
    // the HUD and must not add another, although the window object is still alive.
    EXPECT_EQ(std::count(workshop->calls().begin(), workshop->calls().end(), "doGuideByID(13)"), 1);
}

TEST_F(GuideHooksTest, TheCompoundStepsOpenTheWindowAndReachItInThePopupContainer) {
    open(9);
    step(1);
    RecordedWindow* compound = windowOf(hud()->popupContainer(), "CompoundViewController");
    ASSERT_NE(compound, nullptr);
    eng::RefPtr<RecordedWindow> kept(compound);
    // Each step asks the window for the guide numbered one higher: step 2 gives 3 and step 7 gives
    // 8. Step 8 would give 9, which must not arrive once the window has been removed.
    for (int s = 2; s <= 7; ++s) step(s);
    for (int k = 3; k <= 8; ++k) EXPECT_TRUE(compound->called("doGuideByID(" + std::to_string(k) + ")")) << k;
    compound->removeFromParent();
    step(8);
    EXPECT_FALSE(compound->called("doGuideByID(9)"));
}

TEST_F(GuideHooksTest, ThePetStepRemovesThePetWindowAndOtherOperationsActAsTheyShould) {
    postInt("go_petSys_m", 0);
    RecordedWindow* pet = windowOf(hud(), "PetSys");
    ASSERT_NE(pet, nullptr);
    eng::RefPtr<RecordedWindow> kept(pet);
    qzGOperateWnd* overlay = open(12);
    step(1);
    EXPECT_TRUE(pet->called("doGuideByID(1)"));
    // This is the last step of operation 12, yet the overlay stays on the HUD because a posted
    // notice does not advance it. The checks below reuse it with other operations.
    step(2);
    EXPECT_EQ(pet->parent(), nullptr);
    EXPECT_TRUE(tracker->called("addGuideArrowAction()"));
    // Operation 4 does nothing; one outside the routines takes the overlay away.
    overlay->setOperation(4);
    step(1);
    EXPECT_EQ(overlay->parent(), hud());
    overlay->setOperation(2);
    step(1);
    EXPECT_EQ(overlay->parent(), nullptr);
}

TEST_F(GuideHooksTest, ANewFunctionOpensItsWindowWithTheOverlayOfItsOperation) {
    struct Case {
        int function;
        const char* window;
        int operation;
    };
    const Case cases[] = {
        {4, "SkillSysWindowLayer", 11}, {5, "PetSys", 12}, {7, "EquipViewController", 7}, {17, "competitiveSys", 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        postInt("wm_before_guide_active_func_notice", c.function);
        EXPECT_FALSE(windowsOf(hud(), c.window).empty());
        // Earlier cases showed overlays too, so finding exactly one proves that each new overlay
        // replaced the one before.
        qzGOperateWnd* overlay = only<qzGOperateWnd>(hud());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->operation(), c.operation);
    }
    size_t made = SystemWindows::creations().size();
    // Function 6 opens nothing, which shows as an unchanged number of created windows.
    postInt("wm_before_guide_active_func_notice", 6);
    EXPECT_EQ(SystemWindows::creations().size(), made);
}

// --- the light-body scene ---

class LightBodyTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        registerFrames("test/attack", "a_huashangongyong_zj_t_%02d.png", 1, 9);
    }
};

TEST_F(LightBodyTest, ThePlayerJumpsAcrossTheVillageUnderTheBars) {
    mapLayer();
    makeHud();
    // This local pointer hides the fixture's me() for the rest of the test.
    Player* me = enterWorld(kVillageMap, 600, 500);
    ASSERT_NE(me, nullptr);
    auto* tracker = dynamic_cast<RecordedWindow*>(hud()->taskTracker());
    ASSERT_NE(tracker, nullptr);
    const int64_t t0 = eng::Clock::nowMicros();
    // Moves to an absolute time since t0 rather than by a step, so rounding does not add up. Going
    // from 1.28 to 1.32 advances about 40000 microseconds. The times must be given in rising
    // order.
    auto at = [&](double seconds) { advance(static_cast<int64_t>(seconds * 1e6) - (eng::Clock::nowMicros() - t0)); };
    postInt("wm_task_award_notice", 17007);
    auto* shield = dynamic_cast<TransparentLayer*>(hud()->getChildByTag(1000));
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->zOrder(), 1000);
    EXPECT_FALSE(hud()->bottomLayer()->isVisible());
    eng::Node* top = hud()->getChildByTag(351);
    eng::Node* bottom = hud()->getChildByTag(352);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->anchorPoint(), eng::Vec2(0, 0));
    // Both bars start just off the screen, the top one standing on its upper edge and the bottom
    // one hanging from its lower edge. Each then slides 60 inwards, to 420 and 60.
    EXPECT_EQ(top->position(), eng::Vec2(0, 480));
    EXPECT_EQ(bottom->anchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(bottom->position(), eng::Vec2(0, 0));
    at(0.51);
    EXPECT_EQ(top->position(), eng::Vec2(0, 420));
    EXPECT_EQ(bottom->position(), eng::Vec2(0, 60));

    auto effectOn = [&]() -> eng::Node* {
        // The effect is told from the player's other children by its z-order and anchor together.
        for (eng::Node* n : me->children())
            if (n->zOrder() == 10 && n->anchorPoint() == eng::Vec2(0.5f, 0.2f)) return n;
        return nullptr;
    };
    // Checks come in close pairs around a change: the attack must begin after 1.28 and no later
    // than 1.32 seconds, and the effect likewise between 1.57 and 1.61.
    at(1.28);
    EXPECT_NE(me->GetStateType(), kMotionAttack);
    at(1.32);
    EXPECT_EQ(me->GetStateType(), kMotionAttack);
    at(1.57);
    EXPECT_EQ(effectOn(), nullptr);
    at(1.61);
    EXPECT_NE(effectOn(), nullptr);
    at(2.52);
    EXPECT_EQ(effectOn(), nullptr);
    at(2.62);
    EXPECT_EQ(me->GetStateType(), kMotionAttack);

    at(3.86);
    EXPECT_EQ(me->position(), eng::Vec2(600, 500));
    eng::Node* container = mapLayer()->mapLayer();
    auto* follow = dynamic_cast<eng::Follow*>(container->getActionByTag(UILayer::kLightBodyFollowTag));
    EXPECT_EQ(follow, nullptr);
    at(3.9);
    // Looked up again because the follow action starts only between 3.86 and 3.9 seconds, as the
    // player is about to leave the starting point.
    follow = dynamic_cast<eng::Follow*>(container->getActionByTag(UILayer::kLightBodyFollowTag));
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->followed(), me);
    EXPECT_EQ(follow->bounds(), eng::Rect(0, 0, container->contentSize().width, container->contentSize().height));
    // The landings are 0.9 seconds apart, and the first comes 0.9 after the check at 3.86, where
    // the player still stood at the start.
    const std::pair<double, eng::Vec2> landings[] = {
        {4.76, {740, 1060}}, {5.66, {580, 820}}, {6.56, {800, 450}}, {7.46, {510, 170}}};
    for (auto [when, where] : landings) {
        at(when);
        EXPECT_EQ(me->position(), where) << when;
    }
    // At the last landing the scene is not yet over: the shield is still up and the next task has
    // not been started. Both change by 7.5 seconds.
    EXPECT_FALSE(tracker->called("autoDoTask(17008, 2, 1, 2)"));
    EXPECT_NE(hud()->getChildByTag(1000), nullptr);
    at(7.5);
    EXPECT_TRUE(tracker->called("autoDoTask(17008, 2, 1, 2)"));
    EXPECT_TRUE(hud()->bottomLayer()->isVisible());
    EXPECT_EQ(hud()->getChildByTag(1000), nullptr);
    // The bars outlive the shield and are gone by 8 seconds.
    EXPECT_NE(hud()->getChildByTag(351), nullptr);
    at(8.0);
    EXPECT_EQ(hud()->getChildByTag(351), nullptr);
    EXPECT_EQ(hud()->getChildByTag(352), nullptr);
}

TEST_F(LightBodyTest, WithoutAPlayerTheSceneEndsAtOnce) {
    makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto* tracker = dynamic_cast<RecordedWindow*>(hud()->taskTracker());
    ASSERT_NE(tracker, nullptr);
    postInt("wm_task_award_notice", 17007);
    EXPECT_EQ(hud()->getChildByTag(1000), nullptr);
    EXPECT_EQ(hud()->getChildByTag(351), nullptr);
    EXPECT_TRUE(hud()->bottomLayer()->isVisible());
    // No time is advanced after the award, so the scene must end within the post itself and still
    // hand on to the next task.
    EXPECT_TRUE(tracker->called("autoDoTask(17008, 2, 1, 2)"));
}

}  // namespace
