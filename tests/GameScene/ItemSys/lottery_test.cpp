#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/ZhuanQianKunSys.h"

namespace {

class LotteryTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("ui/ZhuanQianKunSys/bg_zhuanpan.png", 383, 300);
        for (const char* p : {"ui/ZhuanQianKunSys/btn_silver.png", "ui/ZhuanQianKunSys/btn_gold.png",
                              "ui/ZhuanQianKunSys/icon_light_gift.png", "ui/ZhuanQianKunSys/icon_gray_gift.png",
                              "ui/ZhuanQianKunSys/frame_selected.png", "ui/ZhuanQianKunSys/bg_zqk_title.png"})
            cache.registerPictureSize(p, 60, 60);
        cache.registerPictureSize("ui/ZhuanQianKunSys/bg_tips_prop.png", 200, 120);
        wheel = ZhuanQianKunSys::create({736, 480}, -132, 0);
        host->addChild(wheel, 5);
    }
    // The slot index the highlight rests on (its position after each move's 0.001 s).
    int restingSlot() const {
        for (int i = 0; i < ZhuanQianKunSys::kPoints - 1; ++i)
            if (wheel->highlight()->position() == ZhuanQianKunSys::slotPoint(i)) return i;
        return -1;
    }
    ZhuanQianKunSys* wheel = nullptr;
};

TEST_F(LotteryTest, EveryDrawMakesThirtyTwoMovesAndEndsOnTheSlotNumberedFive) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        testing_support::LogCapture log;
        tap(wheel->drawButton(run + 1));
        advance(45000, 1000);
        EXPECT_EQ(log.count("pt_array["), 0u);
        advance(10000, 1000);
        EXPECT_EQ(log.count("pt_array["), 1u);  // 0.05 s after the press
        advance(300000, 1000);
        tap(wheel->drawButton(2));  // a press during the run adds no move
        advance(3000000, 1000);
        EXPECT_EQ(log.count("pt_array["), 32u);
        EXPECT_EQ(restingSlot(), 4);
        EXPECT_EQ(wheel->stepCounter(), 1);
        EXPECT_FLOAT_EQ(wheel->stepInterval(), 0.05f);
    }
}

TEST_F(LotteryTest, TheStepTimingFollowsTheLaps) {
    testing_support::LogCapture log;
    tap(wheel->drawButton(1));
    std::vector<float> intervals;
    for (int ms = 0; ms < 3000; ++ms) {
        const int before = wheel->stepCounter();
        advance(1000, 1000);
        if (wheel->stepCounter() != before) intervals.push_back(wheel->stepInterval());
    }
    size_t moves = log.count("pt_array[");
    EXPECT_EQ(moves, 32u);
    ASSERT_EQ(intervals.size(), 32u);
    EXPECT_NEAR(intervals[12], 0.037f, 1e-5);  // after the 13th move: the shortest
    EXPECT_NEAR(intervals[26], 0.065f, 1e-5);  // the end of the second lap
    EXPECT_NEAR(intervals[30], 0.077f, 1e-5);  // before the last move
    EXPECT_TRUE(log.contains("pt_array[1]="));
    EXPECT_TRUE(log.contains("pt_array[14]="));
    const auto lines = log.lines();
    std::vector<std::string> steps;
    for (const auto& l : lines)
        if (l.rfind("pt_array[", 0) == 0) steps.push_back(l.substr(0, l.find(']') + 1));
    ASSERT_EQ(steps.size(), 32u);
    EXPECT_EQ(steps[13], "pt_array[14]");  // the 14th move: point 14, the slot numbered 1
    EXPECT_EQ(steps[14], "pt_array[1]");
    EXPECT_EQ(steps[31], "pt_array[4]");   // the slot numbered 5
}

TEST_F(LotteryTest, GiftTipsOpenTowardsTheBoardAndATouchOutsideRemovesThem) {
    for (int i : {0, 3, 4, 6}) {
        SCOPED_TRACE(i);
        tap(wheel->giftButton(i));
        eng::Node* tip = wheel->giftTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->anchorPoint(), i >= 4 ? eng::Vec2(1, 1) : eng::Vec2(0, 1));
        EXPECT_EQ(tip->position(), wheel->giftButton(i)->position());
    }
    eng::Node* tip = wheel->giftTip();
    tap(tip);
    EXPECT_EQ(wheel->giftTip(), tip);
    tapAt({5, 5});
    EXPECT_EQ(wheel->giftTip(), nullptr);
}

TEST_F(LotteryTest, AnNpcDialogueClosesTheWindowAndStopsADraw) {
    tap(wheel->drawButton(1));
    advance(100000, 1000);
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_TRUE(host->children().empty());
    testing_support::LogCapture log;
    advance(500000, 1000);
    EXPECT_FALSE(log.contains("pt_array["));
}

}  // namespace
