/*
 * Sends the HUD the notifications and the menu call that open the workshop and the compound
 * window, then looks for the real window classes among its children. Opening again must not stack
 * a second window of the same kind.
 */
#include <gtest/gtest.h>

#include "GameScene/HUD/HudTest.h"
#include "GameScene/ItemSys/CompoundViewController.h"
#include "GameScene/ItemSys/EnhanceView.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/ItemSys/MountView.h"
#include "GameScene/Workshop/WorkshopTest.h"

namespace {

// The HUD opens the workshop and the compound window through their slots, where the real classes are.
class WorkshopHudTest : public hud_test::HudTest {
protected:
    // Both sets of pictures are registered before makeHud(), because the real windows are built
    // here.
    void SetUp() override {
        HudTest::SetUp();
        item_windows_test::registerWindowPictures();
        workshop_test::registerWorkshopPictures();
        me()->role_id = item_windows_test::kRole;
        me()->level = 40;
    }
};

TEST_F(WorkshopHudTest, TheHudOpensTheWorkshopOnItsTabsAndTheCompoundWindow) {
    makeHud();
    post("go_intensifySys_m");
    auto opened = childrenOf<EquipViewController>(hud());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FLOAT_EQ(opened[0]->scale(), 0.86f);
    EXPECT_NE(dynamic_cast<EnhanceView*>(opened[0]->currentView()), nullptr);
    EXPECT_EQ(creations("EquipViewController"), 0u);
    // The workshop is already open on its enhance tab; this call has to end with one window
    // showing the mount tab.
    hud()->canOperateMenuCallBack(12);
    opened = childrenOf<EquipViewController>(hud());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(dynamic_cast<MountView*>(opened[0]->currentView()), nullptr);

    post("go_compoundSys_m");
    EXPECT_EQ(creations("CompoundViewController"), 0u);
    EXPECT_EQ(childrenOf<CompoundViewController>(hud()->popupContainer()).size(), 1u);
    // A repeated post must leave a single compound window in the popup container.
    post("go_compoundSys_m");
    EXPECT_EQ(childrenOf<CompoundViewController>(hud()->popupContainer()).size(), 1u);
}

}  // namespace
