#include <gtest/gtest.h>

#include "GameScene/RoleSys/vesselSys.h"
#include "Net/PendingRequest.h"
#include "RoleWindowsTest.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/time/Clock.h"
#include "engine/ui/MenuItem.h"

namespace {

class MeridianTest : public role_windows_test::RoleWindowsTest {
protected:
    // The stand-in's meridian state and the player's cultivation.
    void state(uint8_t realm, uint8_t acupoint, uint16_t cycle, uint32_t cost, uint32_t cultivation) {
        // The acupoint is the meridian to be cultivated next, 1 to 8, and the cycle is the one in
        // progress. The cost goes last among the attributes. The cultivation is set on both sides,
        // so that server and client start from the same amount.
        scenario.world.hasMeridian = true;
        scenario.world.meridian = acupoint_res_s{realm, acupoint, cycle, {40, 20, 300, 100, 15, 10, 8, 5, 6, 4, cost}};
        scenario.player.cultivation = cultivation;
        me()->cultivation = cultivation;
    }
    // The panel, built once the stand-in runs; its query's answer is drawn before it is returned.
    vesselSys* makePanel() {
        // The server has to run before the panel exists, as the panel sends its query while it is
        // being built. Changes to the scenario belong before this call.
        serve(scenario);
        vesselSys* panel = vesselSys::create({726, 470}, -132, nullptr);
        EXPECT_NE(panel, nullptr);
        host->addChild(panel);
        EXPECT_TRUE(awaitPost("vesselsys_data"));
        return panel;
    }
    void cultivate(vesselSys* panel) { tap(button(panel)); }
    eng::Node* button(vesselSys* panel) const {
        // Takes the first menu item found two levels down, so it relies on the cultivate button
        // coming before any other item of the panel.
        for (eng::Node* child : panel->children())
            for (eng::Node* item : child->children())
                if (dynamic_cast<eng::MenuItem*>(item)) return item;
        return nullptr;
    }
    // Returns text and value of the tips still on the host, oldest first; earlier tips count as
    // long as they stand.
    std::vector<std::pair<std::string, int>> tips() const {
        std::vector<std::pair<std::string, int>> out;
        for (auto* t : childrenOf<UniformTipsLayer>(host)) out.emplace_back(t->text(), t->value());
        return out;
    }
    static std::string count(vesselSys* panel, int m) { return textOf(panel->countLabel(m)); }
    static bool red(vesselSys* panel, int m) { return panel->redOverlay(m)->isVisible(); }
    static bool blue(vesselSys* panel, int m) { return panel->blueOverlay(m)->isVisible(); }
    standin_game::Scenario scenario;
};

TEST_F(MeridianTest, TheQuerySentAtBuildingIsDrawnWithTheCycleCounts) {
    // Meridian 4 of cycle 3 is next, so 1-3 have been done three times and 4-8 twice. The colour
    // follows the count: 3 is red and 2 is blue here, as 5 is red and 6 is blue in the tests
    // below.
    state(1, 4, 3, 300, 50);
    vesselSys* panel = makePanel();
    auto sent = packetsOf(0x0250, 1);
    ASSERT_EQ(sent.size(), 1u);
    // 00 17 is the length of the whole packet, 23 bytes, and 02 50 the command. 87 69 at the end
    // is the role id 1001.
    EXPECT_EQ(sent[0], hex("FF FF 00 17 02 50 23 F5 00 00 00 07 00 00 04 D2 00 00 10 01 80 87 69"));
    for (int m = 1; m <= 3; ++m) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(red(panel, m));
        EXPECT_FALSE(blue(panel, m));
        EXPECT_EQ(count(panel, m), "3");
        ASSERT_NE(panel->animation(m), nullptr);
        EXPECT_TRUE(shows(panel->animation(m), "jmh_01.png"));
    }
    for (int m = 4; m <= 8; ++m) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(blue(panel, m));
        EXPECT_EQ(count(panel, m), "2");
        EXPECT_EQ(panel->animation(m), nullptr);
    }
    EXPECT_EQ(textOf(panel->cycleLabel()), "3");
    // The name of meridian 3, the last one finished, not of the one that is next.
    EXPECT_EQ(textOf(panel->lastMeridianLabel()), "阴维");
    EXPECT_EQ(textOf(panel->realmLabel()), "气沉丹田");
    EXPECT_EQ(textOf(panel->costLabel()), "300");
    EXPECT_EQ(textOf(panel->cultivationLabel()), "50");
    EXPECT_EQ(textOf(panel->gainLabel(0)), "40");   // attack
    EXPECT_EQ(textOf(panel->gainLabel(9)), "4");    // block
}

TEST_F(MeridianTest, ANewPlayerHasNotCultivatedYet) {
    // The first meridian of cycle 1 is next, so nothing is done: the counts are 1 - 1 = 0, and a
    // zero count shows neither colour.
    state(1, 1, 1, 100, 0);
    vesselSys* panel = makePanel();
    EXPECT_EQ(textOf(panel->lastMeridianLabel()), "暂未修炼");
    EXPECT_EQ(textOf(panel->cycleLabel()), "0");
    for (int m = 1; m <= 8; ++m) {
        EXPECT_EQ(count(panel, m), "0") << m;
        EXPECT_FALSE(red(panel, m) || blue(panel, m)) << m;
        EXPECT_EQ(panel->animation(m), nullptr) << m;
    }
}

TEST_F(MeridianTest, CycleZeroShowsNoCycleDoneRatherThanMinusOne) {
    // The cycle is unsigned and the finished ones are one fewer, so 0 needs its own case to stay
    // at 0.
    state(1, 1, 0, 100, 0);
    vesselSys* panel = makePanel();
    EXPECT_EQ(textOf(panel->cycleLabel()), "0");
    for (int m = 1; m <= 8; ++m) EXPECT_EQ(count(panel, m), "0") << m;
}

TEST_F(MeridianTest, CultivationNeedsEnoughAndOneRequestAtATimeUntilItsAnswerOrTheTimeOut) {
    state(1, 2, 1, 300, 100);
    vesselSys* panel = makePanel();
    cultivate(panel);
    // 100 does not cover the cost of 300, so the panel refuses by itself and sends nothing. The
    // button's sound plays all the same.
    EXPECT_EQ(tips(), (std::vector<std::pair<std::string, int>>{{"修炼失败：修为不足！", 3}}));
    EXPECT_EQ(played("music/effect/jingmaishengji.mp3"), 1u);
    me()->cultivation = 400;
    cultivate(panel);
    cultivate(panel);  // pending: nothing
    // Asks for a third request with a short wait, so that one wrongly sent by the second tap would
    // be seen.
    auto sent = requestsOf(0x0250, 3, 200);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bodyOf(sent[1]), item_windows_test::Bytes({0x00, 0x01, 0x87, 0x69}));
    EXPECT_FALSE(panel->isReady());
    eng::Clock::advance(PendingRequest::kTimeoutMicros);  // unanswered, as nothing is read
    EXPECT_TRUE(panel->isReady());
    cultivate(panel);
    EXPECT_EQ(requestsOf(0x0250, 3).size(), 3u) << "the time-out frees the button";
}

TEST_F(MeridianTest, TheLastMeridianOfACycleCountsAndNamesItself) {
    state(2, 8, 5, 300, 1000);
    vesselSys* panel = makePanel();
    cultivate(panel);
    ASSERT_TRUE(awaitPost("reward_cultivation"));
    // Cycle 5 reaches its last meridian: the count of 8 goes from 4 to 5, and the cycle now counts
    // as done.
    EXPECT_EQ(count(panel, 8), "5");
    EXPECT_TRUE(red(panel, 8));
    EXPECT_TRUE(shows(panel->animation(8), "jmh_01.png"));
    EXPECT_EQ(textOf(panel->cycleLabel()), "5");
    EXPECT_EQ(textOf(panel->lastMeridianLabel()), "督脉");
    // The value is 9 above the meridian just cultivated: 8 gives 17 here, and 1 gives 10 in the
    // next test.
    EXPECT_EQ(tips(), (std::vector<std::pair<std::string, int>>{{"经脉成功修炼到", 17}}));
    EXPECT_EQ(played("music/effect/xuexi.mp3"), 1u);
    // "reward_cultivation" (the stand-in's 0xF242) shows what is left.
    EXPECT_EQ(textOf(panel->cultivationLabel()), "700");
    EXPECT_TRUE(panel->isReady());
}

TEST_F(MeridianTest, TheFirstMeridianOfANewCycleClearsTheOldAnimations) {
    state(2, 1, 6, 300, 1000);
    vesselSys* panel = makePanel();
    // With meridian 1 of cycle 6 next, cycle 5 is complete, so all eight start with an animation.
    for (int m = 1; m <= 8; ++m) ASSERT_NE(panel->animation(m), nullptr) << m;
    cultivate(panel);
    ASSERT_TRUE(awaitPost("vesselsys_data"));
    EXPECT_TRUE(blue(panel, 1));
    EXPECT_FALSE(red(panel, 1));
    EXPECT_TRUE(shows(panel->animation(1), "jm_01.png"));
    for (int m = 2; m <= 8; ++m) EXPECT_EQ(panel->animation(m), nullptr) << m;
    EXPECT_EQ(count(panel, 1), "6");
    EXPECT_EQ(tips().back().second, 10);  // names meridian 2 next
}

TEST_F(MeridianTest, AnUnchangedAnswerIsAFailureAndTheButtonWorksAgain) {
    state(1, 3, 2, 300, 1000);
    // The server answers the cultivation with its old state. The panel takes an answer without
    // progress as a failure and still has to free the button.
    scenario.world.failing.insert(0x0250);
    vesselSys* panel = makePanel();
    cultivate(panel);
    ASSERT_TRUE(awaitPost("vesselsys_data"));
    EXPECT_EQ(tips(), (std::vector<std::pair<std::string, int>>{{"修炼失败！", 3}}));
    EXPECT_TRUE(panel->isReady());
    cultivate(panel);
    EXPECT_EQ(requestsOf(0x0250, 3).size(), 3u);
}

TEST_F(MeridianTest, CompletedMeridiansNeedNoMore) {
    // Cycle 109 with meridian 1 next means 108 full cycles. The tap brings only a tip, and the
    // query stays the single request.
    state(3, 1, 109, 0, 1000);
    vesselSys* panel = makePanel();
    EXPECT_EQ(textOf(panel->lastMeridianLabel()), "修炼完成");
    cultivate(panel);
    EXPECT_EQ(tips(), (std::vector<std::pair<std::string, int>>{{"已修炼至最高境界，无需再修炼！", 3}}));
    EXPECT_EQ(requestsOf(0x0250, 2, 100).size(), 1u);
}

TEST_F(MeridianTest, TheCultivationLabelNeverWrapsAndAResultPostSetsIt) {
    state(1, 2, 1, 300, 300);
    vesselSys* panel = makePanel();
    me()->cultivation = 300;
    cultivate(panel);
    ASSERT_TRUE(awaitPost("vesselsys_data"));
    // The label shows the cultivation minus the cost of the query's state: 300 - 300.
    EXPECT_EQ(textOf(panel->cultivationLabel()), "0");

    // A first field of 0 means success, and the second is the new cultivation, which goes into
    // both the label and the player record. The post carries a pointer to this local, so the
    // observers have to be done with it before the test ends.
    acupoint_up_res_s result{0, 4321};
    eng::NotificationCenter::shared().post("vessel_cultivate_result", eng::NotificationPayload::ofPointer(&result));
    EXPECT_EQ(textOf(panel->cultivationLabel()), "4321");
    EXPECT_EQ(me()->cultivation, 4321u);
    EXPECT_EQ(tips().back(), (std::pair<std::string, int>{"修炼成功，进度增加1！", 0}));
    acupoint_up_res_s failed{1, 0};
    eng::NotificationCenter::shared().post("vessel_cultivate_result", eng::NotificationPayload::ofPointer(&failed));
    EXPECT_EQ(tips().back(), (std::pair<std::string, int>{"修炼失败：修为不足！", 3}));
}

}  // namespace
