// The HUD opens the world boss window, the daily must-do list, the divine-beast dialogs and the
// fight panel of their slots; an NPC dialogue closes the world boss window and the daily list.

#include "BossBeastTest.h"
#include "GameScene/ActivitySys/ActivateShenShouLayer.h"
#include "GameScene/ActivitySys/RankLayer.h"
#include "GameScene/ActivitySys/ShenShouInfoLayer.h"
#include "GameScene/ActivitySys/WorldBossSys.h"
#include "GameScene/ActivitySys/mustDoEveryDaySys.h"
#include "GameScene/HUD/HudTest.h"

namespace activity_test {
namespace {

// Works on the HUD's own children instead of building the windows directly, so a test here covers
// the whole way from a posted notification to the window it opens or closes.
class BossBeastHudTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ActivityPictures::registerWindowPictures();
        auto& cache = eng::TextureCache::shared();
        // One size does for all these pictures, as the tests check scale, tag, order and presence
        // but no layout that depends on a picture.
        for (const char* p : {"ui/public/ui_public_window_bg2.png", "ui/WorldBossSys/boss_bg.png",
                              "ui/WorldBossSys/info_bg.png", "ui/MustDoSys/list_bg.png", "ui/MustDoSys/list_cell.png",
                              "ui/public/ui_btn_shortRed2.png", "ui/public/ui_public_gray.png"})
            cache.registerPictureSize(p, 300, 200);
        me()->level = 35;
        makeHud();
    }
    template <class T>
    std::vector<T*> opened() const {
        // Finds windows by their real type among the HUD's children, so a creation that was merely
        // recorded does not count as opened.
        return childrenOf<T>(hud());
    }
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& c : audioCalls("playEffect")) out.push_back(c.path);
        return out;
    }
};

TEST_F(BossBeastHudTest, TheOpenersMakeTheRealWindows) {
    post("go_worldboss_m");
    ASSERT_EQ(opened<WorldBossSys>().size(), 1u);
    EXPECT_FLOAT_EQ(opened<WorldBossSys>()[0]->scale(), 0.86f);
    post("go_domustSys_m");
    ASSERT_EQ(opened<mustDoEveryDaySys>().size(), 1u);
    // No recorded creation may exist for these two names, which shows that the real windows were
    // made.
    EXPECT_EQ(creations("WorldBossSys") + creations("mustDoEveryDaySys"), 0u);

    post("show_shen_shou_info");
    post("show_shen_shou_info");
    ASSERT_EQ(opened<ShenShouInfoLayer>().size(), 1u);  // tag 921 replaced
    EXPECT_EQ(opened<ShenShouInfoLayer>()[0]->tag(), 921);
    postInt("shen_shou", 129037);
    ASSERT_EQ(opened<ActivateShenShouLayer>().size(), 1u);
    EXPECT_EQ(opened<ActivateShenShouLayer>()[0]->tag(), 931);

    // The value chooses the action: 1 opens the fight panel and 2 takes it away again.
    postInt("enter_shenshou_map", 1);
    ASSERT_EQ(opened<RankLayer>().size(), 1u);
    EXPECT_EQ(opened<RankLayer>()[0]->tag(), 36);
    EXPECT_EQ(opened<RankLayer>()[0]->zOrder(), 10);
    postInt("enter_shenshou_map", 2);
    EXPECT_TRUE(opened<RankLayer>().empty());
}

TEST_F(BossBeastHudTest, AnNpcDialogueClosesTheBossWindowAndTheDailyList) {
    post("go_worldboss_m");
    post("go_domustSys_m");
    ASSERT_EQ(opened<WorldBossSys>().size(), 1u);
    ASSERT_EQ(opened<mustDoEveryDaySys>().size(), 1u);
    // Opening the windows may already have played sounds, so only those after this point are
    // compared. One post must yield exactly two closing sounds, one for each window; a third would
    // mean that something closed twice.
    const size_t before = effects().size();
    post("show_task_talk_wnd");
    EXPECT_TRUE(opened<WorldBossSys>().empty());
    EXPECT_TRUE(opened<mustDoEveryDaySys>().empty());
    const std::vector<std::string> played = effects();
    EXPECT_EQ(std::vector<std::string>(played.begin() + static_cast<long>(before), played.end()),
              (std::vector<std::string>{"music/effect/close.mp3", "music/effect/close.mp3"}));
}

}  // namespace
}  // namespace activity_test
