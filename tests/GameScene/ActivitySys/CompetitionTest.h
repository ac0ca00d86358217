/*
 * Registers the sizes and animation frames of the pictures these windows draw, then gives tests
 * ways to find sprites by what they show. SetUp runs the base fixture first and the registration
 * after it, so both are done before a test body builds its window. The lookups build on each
 * other: pictureOf reads one sprite's texture key, showing filters a subtree by the end of that
 * key, and pictures lists what follows a folder name. The post helpers drive a window through the
 * shared notification centre without a server answer.
 */
#pragma once
// Fixture of the game-copy, result and arena windows: the award windows' fixture with these windows'
// pictures and sprite frames registered, and lookups by picture.

#include <string>
#include <tuple>
#include <vector>

#include "ActivityTest.h"
#include "engine/sprites/Texture.h"

namespace activity_test {

class CompetitionTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        registerCompetitionPictures();
    }

    // Variants of one picture differ in width by a pixel or two, such as 150 for playerIcon11 and
    // 151 for playerIcon12, so a mixed-up picture also shows in a node's size.
    static void registerCompetitionPictures() {
        auto& cache = eng::TextureCache::shared();
        const std::vector<std::tuple<std::string, int, int>> pictures = {
            {"ui/public/ui_public_window_bg2.png", 790, 480},
            {"scene/gamecopysys/s_gamecopy_title.png", 200, 40},
            {"scene/gamecopysys/s_gc_list_bg.png", 210, 410},
            {"scene/gamecopysys/s_gamecopysys_info_bg.png", 420, 180},
            {"scene/gamecopysys/s_gamecopysys_award_bg.png", 420, 100},
            {"scene/gamecopysys/s_gc_enter_label.png", 30, 20},
            {"scene/gamecopysys/s_gc_enabled.png", 31, 20},
            {"scene/gamecopysys/s_gc_unenabled.png", 32, 20},
            {"scene/gamecopysys/s_gamecopy_click.png", 186, 76},
            {"scene/gamecopysys/s_gamecopy_group_bg.png", 640, 360},
            {"scene/gamecopysys/s_gc_get_bg.png", 420, 200},
            {"scene/gamecopysys/s_gc_get_npc.png", 150, 250},
            {"scene/gamecopysys/s_gamecopy_win.png", 201, 60},
            {"scene/gamecopysys/s_gamecopy_faile.png", 202, 60},
            {"scene/gamecopysys/s_gamecopy_award_word.png", 120, 30},
            {"ui/CompetitiveSys/player_competitive_bg.png", 170, 290},
            {"ui/CompetitiveSys/competitiveAward_bg.png", 470, 180},
            {"ui/CompetitiveSys/icon_glory.png", 60, 60},
            {"ui/CompetitiveSys/playerIcon11.png", 150, 170},
            {"ui/CompetitiveSys/playerIcon12.png", 151, 170},
            {"ui/CompetitiveSys/playerIcon21.png", 152, 170},
            {"ui/CompetitiveSys/playerIcon22.png", 153, 170},
            {"ui/CompetitiveSys/tips_title.png", 200, 40},
            {"ui/CompetitiveSys/player_bg.png", 300, 380},
            {"ui/CompetitiveSys/rankList_bg_n.png", 307, 58},
            {"ui/CompetitiveSys/rankList_bg_t.png", 309, 60},
            {"ui/CompetitiveSys/NO1.png", 41, 30},
            {"ui/CompetitiveSys/NO2.png", 42, 30},
            {"ui/CompetitiveSys/NO3.png", 43, 30},
            {"ui/CompetitiveSys/icon_title_0.png", 60, 24},
            {"ui/CompetitiveSys/icon_title_1.png", 61, 24},
            {"ui/CompetitiveSys/icon_title_2.png", 62, 24},
            {"ui/numberpicture/e_add.png", 24, 24},
            {"ui/public/ui_public_arrow_left.png", 20, 40},
            {"ui/public/ui_public_arrow_right.png", 21, 40},
        };
        for (const auto& [name, w, h] : pictures) cache.registerPictureSize(name, w, h);
        for (int i = 1; i <= 8; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "scene/gamecopysys/s_gc_icon%02d.png", i);
            cache.registerPictureSize(name, 186, 76);
        }
        registerFrames("test/guide_arrow", "task_guide_arrow_%02d.png", 1, 20);
        registerFrames("test/win_streak", "a_ljls_%02d.png", 1, 20);
        // The number is appended without padding after a prefix that already ends in 0. Frame 1 of
        // a_rynv_0 is a_rynv_01.png and frame 10 is a_rynv_010.png, the name the ranking test
        // looks for.
        for (const char* prefix : {"a_hsn_0", "a_hsnv_0", "a_ryn_0", "a_rynv_0"})
            registerFrames(std::string("test/") + prefix, std::string(prefix) + "%d.png", 1, 10);
    }

    static void postInt(const char* name, int value) {
        eng::NotificationCenter::shared().post(name, eng::NotificationPayload::ofInt(value));
    }
    // The payload holds the address of this function's own copy, which dies on return. An observer
    // must read or copy the record while the post is running and must not keep the pointer.
    template <class T>
    static void postRecord(const char* name, T record) {
        eng::NotificationCenter::shared().post(name, eng::NotificationPayload::ofPointer(&record));
    }

    // The file of the picture a sprite shows ("" for none).
    static std::string pictureOf(const eng::Node* n) {
        // The cast gives null for a null node and for a node that is not a sprite, so both end as
        // the empty string.
        auto* s = dynamic_cast<const eng::Sprite*>(n);
        return s && s->texture() ? s->texture()->key() : std::string();
    }
    static bool endsWith(const std::string& s, const std::string& tail) { return s.ends_with(tail); }
    // The sprites under a node showing a picture whose file ends in tail.
    static std::vector<eng::Sprite*> showing(const eng::Node* root, const std::string& tail) {
        std::vector<eng::Sprite*> out;
        for (eng::Sprite* s : all<eng::Sprite>(root))
            if (endsWith(pictureOf(s), tail)) out.push_back(s);
        return out;
    }
    // Keeps the part of each path after the folder, in the order the sprites are found: with
    // "scene/gamecopysys/" the enabled mark comes out as "s_gc_enabled.png". Pass the closing
    // slash, or it stays at the front of the names. Pictures from other folders are left out.
    static std::vector<std::string> pictures(const eng::Node* root, const std::string& folder) {
        std::vector<std::string> out;
        for (eng::Sprite* s : all<eng::Sprite>(root)) {
            const std::string p = pictureOf(s);
            if (auto at = p.find(folder); at != std::string::npos) out.push_back(p.substr(at + folder.size()));
        }
        return out;
    }
};

}  // namespace activity_test
