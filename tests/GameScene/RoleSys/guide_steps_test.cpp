// The HUD's pet-feeding and skill-learning guides driving the real pet and skill windows: the new
// function's notice opens the window with the guide overlay, and each tap on the overlay's spot takes
// the window one step on, up to closing the guide.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameScene/HUD/HudTest.h"
#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "GameScene/RoleSys/JobSkillLayer.h"
#include "GameScene/RoleSys/PetSys.h"
#include "GameScene/RoleSys/SkillSysWindowLayer.h"
#include "GameScene/RoleSys/petAttributeLayer.h"
#include "GameScene/UI/qzGOperateWnd.h"
#include "GrowthWindowsTest.h"
#include "Net/handlers/SkillTaskHandlers.h"

namespace {

using world_test::Bytes;

class GuideStepsTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        item_windows_test::registerWindowPictures();
        growth_windows_test::registerGrowthPictures();
        me()->role_id = item_windows_test::kRole;  // 1001: 87 69
        me()->job = 1;
        me()->level = 20;
        store()->getBagGoodsVec()->clear();
        store()->getPlayerSkillBaseVec()->clear();
        linkServer();
        makeHud();
        post("PlayerInfo", eng::NotificationPayload::ofInt(0));
        tracker = dynamic_cast<RecordedWindow*>(hud()->taskTracker());
        ASSERT_NE(tracker, nullptr);
    }
    // The new function's notice: its window and the guide overlay of its operation.
    qzGOperateWnd* beginGuide(int function, int operation) {
        postInt("wm_before_guide_active_func_notice", function);
        auto overlays = childrenOf<qzGOperateWnd>(hud());
        EXPECT_EQ(overlays.size(), 1u);
        if (overlays.size() != 1) return nullptr;
        EXPECT_EQ(overlays[0]->operation(), operation);
        return overlays[0];
    }
    static void tapSpot(const qzGOperateWnd* overlay) {
        const eng::Rect s = overlay->spot();
        tapNode(overlay, {s.origin.x + s.size.width / 2, s.origin.y + s.size.height / 2});
    }
    std::vector<Bytes> bodies(uint16_t cmd, size_t atLeast) const {
        std::vector<Bytes> out;
        for (const auto& r : requestsOf(cmd, atLeast)) out.push_back(bodyOf(r));
        return out;
    }
    // The one window of a class the guide opened on the HUD, kept.
    template <class W>
    eng::RefPtr<W> opened() const {
        auto shown = childrenOf<W>(hud());
        return eng::RefPtr<W>(shown.size() == 1 ? shown[0] : nullptr);
    }
    // The last step: the window gone, the bottom row collapsed, the tracker's arrow back, no overlay.
    void expectGuideClosed(const eng::Node* window, const eng::Node* overlay) const {
        EXPECT_EQ(window->parent(), nullptr);
        EXPECT_FALSE(hud()->isBottomExpanded());
        EXPECT_TRUE(tracker->called("addGuideArrowAction()"));
        EXPECT_EQ(overlay->parent(), nullptr);
    }
    static void addSkill(uint32_t id) {
        skill_res_s wire{};
        wire.sk_id = id;
        wire.base_level = 1;
        store()->getPlayerSkillBaseVec()->push_back(buildSkill(wire));
    }
    RecordedWindow* tracker = nullptr;
};

TEST_F(GuideStepsTest, ThePetGuideFeedsThePetAndThenClosesTheWindow) {
    player_pet_res_s* pet = store()->getPetAttrRes();
    *pet = player_pet_res_s{};
    pet->level = 5;
    pet->exp = 20;
    pet->exp_next = 100;
    pet->goods_id = 96101;
    pet->face_id = 80001;
    auto food = std::make_unique<bag_goods_s>();
    food->goods_id = 96101;
    food->count = 5;
    food->type = 1;
    store()->getBagGoodsVec()->push_back(std::move(food));

    eng::RefPtr<qzGOperateWnd> overlay(beginGuide(5, 12));
    eng::RefPtr<PetSys> window = opened<PetSys>();
    ASSERT_TRUE(overlay && window);

    tapSpot(overlay.get());
    EXPECT_TRUE(window->feedingPage()->waiting());
    EXPECT_EQ(bodies(0x0274, 1), (std::vector<Bytes>{{0x20, 0x85, 0xEE, 0x65, 0x87, 0x69}}));
    EXPECT_EQ(window->parent(), hud());

    hud()->showMenuVisible(true);
    tapSpot(overlay.get());
    expectGuideClosed(window.get(), overlay.get());
    EXPECT_EQ(bodies(0x0274, 1).size(), 1u);
}

TEST_F(GuideStepsTest, TheSkillGuidePicksTheThirdSkillLearnsItAndClosesTheWindow) {
    for (uint32_t id : {200001u, 200003u, 200004u}) addSkill(id);
    eng::RefPtr<qzGOperateWnd> overlay(beginGuide(4, 11));
    eng::RefPtr<SkillSysWindowLayer> window = opened<SkillSysWindowLayer>();
    ASSERT_TRUE(overlay && window);
    EXPECT_EQ(window->jobPage()->selectedId(), 200001u);

    tapSpot(overlay.get());
    EXPECT_EQ(window->jobPage()->selectedId(), 200004u);
    tapSpot(overlay.get());
    // Not learnt: the learn request goes out without a local check.
    EXPECT_EQ(bodies(0x0221, 1), (std::vector<Bytes>{{0x00, 0x8C, 0x9A, 0x44, 0x87, 0x69}}));
    EXPECT_EQ(window->parent(), hud());

    hud()->showMenuVisible(true);
    tapSpot(overlay.get());
    expectGuideClosed(window.get(), overlay.get());
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(audioCalls("playEffect").back().path, "music/effect/BE002.wav");
}

}  // namespace
