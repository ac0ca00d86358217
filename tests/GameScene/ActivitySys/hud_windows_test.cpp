// The HUD opens the award windows of their slots: the rewards window, the money tree, the
// server-opening awards and offline practice; the quiz, the recharge and first-recharge windows.

#include "ActivityTest.h"
#include "GameScene/ActivitySys/ActivitySys.h"
#include "GameScene/ActivitySys/OfflinePracticeLayer.h"
#include "GameScene/ActivitySys/PayAwardLayer.h"
#include "GameScene/ActivitySys/PayLayer.h"
#include "GameScene/ActivitySys/qzAnswerActivityWnd.h"
#include "GameScene/ActivitySys/moneyTreeLayer.h"
#include "GameScene/ActivitySys/qzAchievementRecordWnd.h"
#include "GameScene/HUD/HudTest.h"
#include "engine/ui/MenuItem.h"

namespace activity_test {
namespace {

class HudWindowsTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ActivityPictures::registerWindowPictures();
        me()->level = 35;
        makeHud();
    }
    template <class T>
    std::vector<T*> opened() const {
        return childrenOf<T>(hud());
    }
};

TEST_F(HudWindowsTest, TheOpenersMakeTheRealWindows) {
    post("go_activetySys");
    ASSERT_EQ(opened<ActivitySys>().size(), 1u);
    EXPECT_FLOAT_EQ(opened<ActivitySys>()[0]->scale(), 0.86f);
    EXPECT_EQ(creations("ActivitySys"), 0u);  // no stand-in

    post("go_moneytreeSys-m");
    ASSERT_EQ(opened<moneyTreeLayer>().size(), 1u);
    EXPECT_EQ(opened<moneyTreeLayer>()[0]->zOrder(), 15);
    EXPECT_FLOAT_EQ(opened<moneyTreeLayer>()[0]->scale(), 1);

    post("offline_practice_window");
    post("offline_practice_window");
    ASSERT_EQ(opened<OfflinePracticeLayer>().size(), 1u);  // the second replaces the first (tag 50)
    EXPECT_EQ(opened<OfflinePracticeLayer>()[0]->tag(), 50);

    hud()->showServerActivityWnd({});
    std::vector<qzAchievementRecordWnd*> found;
    // Searches the whole tree under the HUD, so the check does not depend on the window being a
    // direct child as opened<T>() does. walk hands out const nodes, hence the cast back.
    walk(hud(), [&](const eng::Node* n) {
        if (auto* w = dynamic_cast<const qzAchievementRecordWnd*>(n)) found.push_back(const_cast<qzAchievementRecordWnd*>(w));
    });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FLOAT_EQ(found[0]->scale(), 0.86f);
    EXPECT_EQ(found[0]->categories().size(), 3u);
}

TEST_F(HudWindowsTest, TheQuizRechargeAndFirstRechargeWindowsAreTheRealOnes) {
    // The event windows need these pictures on top of the window pictures from SetUp.
    ActivityPictures::registerEventPictures();
    post("go_answer_activitysys_m");
    post("go_answer_activitysys_m");
    ASSERT_EQ(opened<qzAnswerActivityWnd>().size(), 1u);  // once (tag 126005)
    EXPECT_EQ(opened<qzAnswerActivityWnd>()[0]->tag(), 126005);

    post("show_pay_layer");
    post("show_pay_layer");
    // Times are in microseconds: one frame of about 1/60 s runs before the windows are counted.
    advance(16667);
    ASSERT_EQ(opened<PayLayer>().size(), 1u);  // the second replaces the first (tag 911)
    EXPECT_EQ(opened<PayLayer>()[0]->tag(), 911);
    EXPECT_FLOAT_EQ(opened<PayLayer>()[0]->scale(), 0.86f);

    eng::MenuItem* firstPayButton = eng::MenuItem::create();
    firstPayButton->setTag(1);  // the state the HUD's button carries
    hud()->ShowPayAwardWindow(firstPayButton);
    ASSERT_EQ(opened<PayAwardLayer>().size(), 1u);
    // The window takes its state from the tag of the button passed in, here 1.
    EXPECT_EQ(opened<PayAwardLayer>()[0]->state(), 1);
    for (const char* window : {"qzAnswerActivityWnd", "PayLayer", "PayAwardLayer"}) EXPECT_EQ(creations(window), 0u);
}

}  // namespace
}  // namespace activity_test
