#pragma once
// Fixture of the pet, skill and other-player windows: the character fixture with their pictures, the
// pet sprite sheet, the level-up, crit, appearance and flash animations (small sheets that stop at a
// chosen frame), and a stand-in scenario written as lines.

#include <string>
#include <vector>

#include "RoleWindowsTest.h"
#include "Scenario.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/ui/MenuItem.h"

namespace growth_windows_test {

using item_windows_test::Bytes;

inline void registerGrowthPictures() {
    auto& cache = eng::TextureCache::shared();
    struct P {
        const char* name;
        int w, h;
    };
    const P pictures[] = {
        {"ui/PetSys/attribute_progress1_bg.png", 400, 20}, {"ui/PetSys/title_attr.png", 200, 30},
        {"ui/PetSys/btn_switch.png", 50, 50},              {"ui/PetSys/pet_feed_btn.png", 80, 40},
        {"ui/PetSys/pet_fast_feed_btn.png", 80, 40},       {"ui/PetSys/pet_up_btn.png", 80, 40},
        {"ui/PetSys/pet_up_fast_btn.png", 80, 40},         {"ui/PetSys/title_level.png", 90, 30},
        {"ui/public/ui_btn_shortGray2.png", 90, 40},       {"ui/public/ui_btn_shortBlue2.png", 90, 40},
        {"ui/public/ui_frame_yellow.png", 66, 66},         {"ui/ViewOtherPlayerSys/sp_infoList_bg.png", 330, 560},
        {"ui/ViewOtherPlayerSys/sp_cell_bg.png", 280, 80}, {"scene/skillsys/s_skillsys_job_bg.png", 320, 380},
        {"scene/skillsys/s_skillsys_info_bg.png", 330, 100}, {"ui/public/ui_btn_blue.png", 150, 50},
        {"scene/skillsys/s_skillsys_icon_bg.png", 70, 70}, {"scene/skillsys/s_skillsys_choose.png", 76, 76},
        {"scene/skillsys/s_skillsys_line.png", 150, 2},
    };
    for (const P& p : pictures) cache.registerPictureSize(p.name, p.w, p.h);
    for (const char* icon : {"jn_hs01.png", "jn_ry01.png", "jn_hs02.png", "jn_hs03.png", "jn_ry02.png", "jn_ry03.png"})
        cache.registerPictureSize(std::string("icon/") + icon, 60, 60);
    std::vector<std::pair<std::string, eng::Size>> frames;
    for (const char* f : {"attribute_showPet_bg.png", "attribute_progress2_bg.png", "attribute_needs_bg.png",
                          "attribute_title_bg.png", "pet_skill_bg.png", "growth_attr_bg.png", "growth_title_1.png",
                          "growth_title_2.png", "pet_cell_line.png", "growth_attrNum_bg.png", "skill_title_1.png",
                          "skill_title_2.png", "skill_list_bg.png", "appearance_title.png"})
        frames.emplace_back(f, eng::Size{100, 40});
    for (int i = 0; i < 10; ++i) frames.emplace_back("attr_icon_" + std::to_string(i) + ".png", eng::Size{30, 30});
    eng::SpriteFrameCache::shared().addTestSheet("ui/PetSys/petSys.plist", "ui/PetSys/petSys.png", frames);
}

class GrowthWindowsTest : public role_windows_test::RoleWindowsTest {
protected:
    void SetUp() override {
        RoleWindowsTest::SetUp();
        registerGrowthPictures();
        registerFrames("test/a_cwsjs_", "a_cwsjs_%02d.png", 1, 7);
        registerFrames("test/a_cwsjx_", "a_cwsjx_%02d.png", 1, 9);
        registerFrames("test/a_bjlb_", "a_bjlb_%02d.png", 1, 9);
        registerFrames("test/a_bjsb_", "a_bjsb_%02d.png", 1, 9);
        registerFrames("test/a_jnsj_", "a_jnsj_%d.png", 0, 8);
        me()->level = 20;
    }

    // A scenario of the stand-in from its lines; the role id 1001 of the fixture's player.
    static standin_game::Scenario scenarioOf(const std::string& lines) {
        standin_game::Scenario s;
        std::string error;
        EXPECT_TRUE(standin_game::parseScenario("player role_id 1001\n" + lines, &s, &error)) << error;
        return s;
    }
    // The floating tips a window shows, as text and kind.
    static std::vector<std::pair<std::string, int>> tips(const eng::Node* window) {
        std::vector<std::pair<std::string, int>> out;
        for (auto* t : childrenOf<UniformTipsLayer>(window)) out.emplace_back(t->text(), t->value());
        return out;
    }
    // The children of a node that are sprites showing a frame of that name pattern's first frame.
    static size_t showing(const eng::Node* parent, const std::string& frame) {
        size_t n = 0;
        for (eng::Node* c : parent->children()) n += shows(c, frame);
        return n;
    }
};

}  // namespace growth_windows_test
