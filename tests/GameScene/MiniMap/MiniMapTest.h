/*
 * Gives the texture cache a size for the pictures whose layout the tests measure, and offers short
 * steps to enter the world, open the window and inspect it. A test normally calls enterWithHud,
 * then openWindow, since the window is requested by a notification and looked up in the HUD's
 * popup container. What was drawn is recognised by texture key, and walk requests are read back
 * from a PostLog through walkOf.
 */
#pragma once
// Fixture of the map corner and the mini map window: the HUD fixture with their pictures registered
// by size and helpers that find what the window drew.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/HUD/HudTest.h"
#include "GameScene/UI/qzMiniMapWnd.h"
#include "GameScene/UI/qzSmallMapControl.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"

namespace minimap_test {

using world_test::PostLog;

// The widget shows this picture at 0.7: 200 × 0.7 = 140 and 60 × 0.7 = 42.
inline constexpr eng::Size kCornerPicture{200, 60};  // the widget: 140 × 42
inline constexpr eng::Size kWindowPicture{680, 460};

class MiniMapTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize(qzGPSMap::kBackground, kCornerPicture.width, kCornerPicture.height);
        cache.registerPictureSize(qzMiniMapWnd::kBackground, kWindowPicture.width, kWindowPicture.height);
        cache.registerPictureSize("ui/public/ui_btn_close.png", 40, 40);
        const std::vector<std::tuple<const char*, int, int>> small = {
            {"title_bk.png", 300, 40},         {"current_frame.png", 470, 415},
            {"current_left_bk.png", 172, 400}, {"btn_back_normal.png", 100, 40},
            {"btn_world_normal.png", 100, 40}, {"btn_current_normal.png", 100, 40},
            {"player_icon.png", 16, 16},       {"npc.png", 10, 10},
            {"guaiwu.png", 12, 12},            {"item_bk.png", 160, 40},
            {"item_selected.png", 160, 40},    {"npc_item_line.png", 150, 2},
            {"finished_task_icon.png", 20, 20}, {"enable_accept_task_icon.png", 21, 21},
            {"area_frame.png", 660, 420},
        };
        for (auto [name, w, h] : small) cache.registerPictureSize(std::string("scene/map/small_map/") + name, w, h);
        for (int i = 20001; i <= 20008; ++i)
            cache.registerPictureSize("scene/map/small_map/" + std::to_string(i) + ".png", 80, 50);
        // At the window's base scale of 0.3 this size becomes 600 × 450, larger than the 464 × 409
        // view, so both maps can scroll in both directions.
        setMapPicture("lihuacun", 2000, 1500);
        setMapPicture("heifengling", 2000, 1500);
    }
    // The world scene's order: the map layer, then the HUD, then the player record.
    Player* enterWithHud(int32_t mapId, uint16_t x, uint16_t y) {
        // The returned layer is ignored; the call is here so that the layer is asked for before
        // the HUD is made.
        mapLayer();
        makeHud();
        return enterWorld(mapId, x, y);
    }
    static void setMapPicture(const std::string& resource, int w, int h) {
        eng::TextureCache::shared().registerPictureSize("scene/map/" + resource + ".jpg", w, h);
    }

    // Compares only the end of the key, so a bare file name matches in whatever folder it lies; a
    // sprite without a texture never matches.
    static bool shows(const eng::Sprite* s, const std::string& picture) {
        return s->texture() && s->texture()->key().ends_with(picture);
    }
    // The children of a node drawing one picture.
    static std::vector<eng::Sprite*> spritesOf(const eng::Node* parent, const std::string& picture) {
        // Looks at direct children only and keeps their order, which lets a test compare the
        // result with an ordered list.
        std::vector<eng::Sprite*> out;
        for (eng::Node* n : parent->children())
            if (auto* s = dynamic_cast<eng::Sprite*>(n); s && shows(s, picture))
                out.push_back(s);
        return out;
    }
    // Markers are children of the scroll container, so their positions are in scaled picture
    // pixels and do not change with scrolling.
    static std::vector<eng::Sprite*> markers(const qzCurrentMiniMap* page, const char* picture) {
        return spritesOf(page->scrollView()->container(), std::string("scene/map/small_map/") + picture);
    }
    static void tapAt(const eng::Node* n, eng::Vec2 local) { tapNode(n, local); }
    static void tapCentre(const eng::Node* n) {
        tapNode(n, {n->contentSize().width / 2, n->contentSize().height / 2});
    }
    // The open mini map window, through the HUD.
    qzMiniMapWnd* openWindow() {
        // The container is searched right after the post, so the window has to be there by the
        // time the post returns; otherwise the result is null.
        post("show_mini_map_wnd");
        for (eng::Node* n : hud()->popupContainer()->children())
            if (auto* w = dynamic_cast<qzMiniMapWnd*>(n)) return w;
        return nullptr;
    }
    // An index past the logged posts throws through at(), so tests assert the count first.
    static const auto_move_point_s& walkOf(const PostLog& log, size_t i) {
        return *static_cast<const auto_move_point_s*>(log.payloads.at(i).pointer());
    }
};

}  // namespace minimap_test
