#include <gtest/gtest.h>

#include "GameScene/ItemSys/BagBgLayer.h"
#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "GrowthWindowsTest.h"
#include "GameScene/RoleSys/FigureL.h"
#include "GameScene/RoleSys/FigureSys.h"
#include "GameScene/RoleSys/PetSys.h"
#include "GameScene/RoleSys/SkillSysWindowLayer.h"
#include "GameScene/RoleSys/petGrowthLayer.h"
#include "GameScene/RoleSys/vesselSys.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/HUD/HudTest.h"
#include "UIComponent/UniformTipsLayer.h"

namespace {

// The HUD opens the character window through its slot, where the real class is installed.
class HudOpeningTest : public hud_test::HudTest {
protected:
    // The base SetUp runs first, before the player record is filled. The HUD is left to each test,
    // which can then set the level beforehand.
    void SetUp() override {
        HudTest::SetUp();
        item_windows_test::registerWindowPictures();
        me()->role_id = item_windows_test::kRole;
        me()->job = 1;
    }
    std::vector<FigureSys*> windows() const { return childrenOf<FigureSys>(hud()); }
};

TEST_F(HudOpeningTest, ThePlayerRequestOpensTheCharacterWindowScaledAndCentred) {
    makeHud();
    post("go_playerSys", eng::NotificationPayload::ofInt(0));
    auto opened = windows();
    ASSERT_EQ(opened.size(), 1u);
    FigureSys* w = opened[0];
    EXPECT_FLOAT_EQ(w->scale(), 0.86f);
    EXPECT_EQ(w->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    // The middle of the 800 x 480 screen; with the anchor at the centre, the window shrinks evenly
    // around it.
    EXPECT_EQ(w->position(), eng::Vec2(400, 240));
    EXPECT_EQ(w->contentSize(), eng::Size(726, 470));
    EXPECT_EQ(w->markedTab(), FigureSys::kProperty);
    EXPECT_EQ(creations("FigureSys"), 0u);  // no stand-in was asked
    // Going through Node makes this a run-time check: it finds the guide interface as code holding
    // only a Node pointer would.
    EXPECT_NE(dynamic_cast<window_hooks::GuideStep*>(static_cast<eng::Node*>(w)), nullptr);
}

TEST_F(HudOpeningTest, TheHintMenuOpensTheMeridianTabAndTheTalentTabStaysGated) {
    me()->level = 30;
    makeHud();
    // Entry 4 leads to the meridian tab, which level 30 is enough to open.
    hud()->canOperateMenuCallBack(4);
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(windows()[0]->markedTab(), FigureSys::kMeridian);
    EXPECT_TRUE(windows()[0]->meridianPanel()->isVisible());
    windows()[0]->CloseFigureSys();

    me()->level = 12;
    // Entry 11 asks for the talent tab. At level 12 the window still opens, but on the property
    // tab and with the tip naming the opening level.
    hud()->canOperateMenuCallBack(11);
    ASSERT_EQ(windows().size(), 1u);
    FigureSys* w = windows()[0];
    EXPECT_EQ(w->markedTab(), FigureSys::kProperty);
    auto tips = childrenOf<UniformTipsLayer>(w);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->value(), 1016);
}

TEST_F(HudOpeningTest, TheBagAndEquipmentSlotsMakeTheRealPanels) {
    // The slots are called directly here, without a HUD, and the dynamic casts show which class
    // each one makes.
    eng::Node* bag = SystemWindows::BagBgLayer.create({327, 399}, -132, nullptr);
    eng::Node* figure = SystemWindows::FigureL.create({360, 400}, -132);
    EXPECT_NE(dynamic_cast<BagBgLayer*>(bag), nullptr);
    EXPECT_NE(dynamic_cast<FigureL*>(figure), nullptr);
    EXPECT_EQ(bag->contentSize(), eng::Size(327, 399));
    EXPECT_TRUE(SystemWindows::FigureSys.installed());
}

TEST_F(HudOpeningTest, ThePetAndSkillRequestsOpenTheRealWindows) {
    item_windows_test::registerWindowPictures();
    growth_windows_test::registerGrowthPictures();
    me()->level = 20;
    makeHud();
    post("go_petSys_m", eng::NotificationPayload::ofInt(0));
    auto pets = childrenOf<PetSys>(hud());
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_FLOAT_EQ(pets[0]->scale(), 0.86f);
    EXPECT_EQ(pets[0]->contentSize(), eng::Size(726, 470));
    pets[0]->ClosePetSys();
    // Entry 8 opens the pet window with its raising page showing.
    hud()->canOperateMenuCallBack(8);
    pets = childrenOf<PetSys>(hud());
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_TRUE(pets[0]->raisingPage()->isVisible());

    post("go_skillSys_m", eng::NotificationPayload::ofInt(0));
    auto skills = childrenOf<SkillSysWindowLayer>(hud());
    ASSERT_EQ(skills.size(), 1u);
    EXPECT_FLOAT_EQ(skills[0]->scale(), 0.86f);
    EXPECT_EQ(creations("PetSys") + creations("SkillSysWindowLayer"), 0u);
}

}  // namespace
