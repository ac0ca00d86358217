#pragma once
// Fixture of the scripted scenes: the HUD fixture with the cast's frames in every action and
// direction, the effect frames and pictures the scenes use registered by size, the HUD in the running
// scene, the opening due, and helpers that find what a scene shows.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameScene/Map/CutScene.h"
#include "GameScene/HUD/HudTest.h"
#include "engine/platform/Settings.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "support/WorldFixture.h"

namespace scene_test {

constexpr eng::Size kCardSize{300, 200};

class SceneTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        registerSceneFrames();
        eng::Settings::shared().setInt("has_first_enter_game", 2);
    }

    static void registerSceneFrames() {
        // The cast: NPC models and monster kinds in every action and direction, three frames each.
        for (const char* model : {"tiejiang", "riyuehufa", "huashanzhangmen", "linping", "heiyishouling", "txh005",
                                  "txh006", "txh008", "txh010", "tm002", "xiashi_33_1", "mt_lang01", "shenmiren"}) {
            std::vector<std::pair<std::string, eng::Size>> frames;
            for (const char* action : {"w", "a", "r", "d"})
                for (const char* direction : {"r", "t", "d", "l"})
                    for (int i = 1; i <= 3; ++i) {
                        char name[96];
                        std::snprintf(name, sizeof name, "%s_%s_%s_%02d.png", model, action, direction, i);
                        frames.emplace_back(name, eng::Size{100, 150});
                    }
            eng::SpriteFrameCache::shared().addTestSheet(std::string("test/cast/") + model, std::string("test/cast/") + model + ".png",
                                                         frames);
        }
        registerFrames("test/skill_tp", "skill_tp_%02d.png", 1, 11, {100, 100});
        registerFrames("test/buff_yellow", "buff_ani_yellow_%02d.png", 1, 4);
        registerFrames("test/buff_red", "buff_ani_red_%02d.png", 1, 4);
        auto& pictures = eng::TextureCache::shared();
        pictures.registerPictureSize(CutScene::kShadowPicture, 80, 30);
        pictures.registerPictureSize(CutScene::kLetterboxPicture, 700, 60);
        pictures.registerPictureSize(CutScene::kSkipPicture, 100, 40);
        for (const char* card : {"haha", "kanzhao", "laozei", "shifu", "hundan", "kewu"})
            pictures.registerPictureSize(std::string("scene/cutScene/s_openning_card") + card + ".png",
                                         static_cast<int>(kCardSize.width), static_cast<int>(kCardSize.height));
    }

    // The HUD in the running scene, built on first use.
    UILayer* hud() { return HudTest::hud() ? HudTest::hud() : makeHud(); }
    template <class T>
    T* childOf(const eng::Node* parent) const {
        for (eng::Node* n : parent->children())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    static int firstEntry() { return eng::Settings::shared().getInt("has_first_enter_game", 2); }

    // Replaces a line of an installed table and loads the store again.
    void replaceRow(const char* table, const std::string& from, const std::string& to) {
        std::string path = writable.str() + "/Resources/" + table;
        std::stringstream text;
        {
            std::ifstream in(path);
            text << in.rdbuf();
        }
        std::string s = text.str();
        size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        std::ofstream(path) << s;
        addRows(table, "");
    }

    // --- what a scene shows ---
    static std::vector<std::string> labels(const eng::Node* layer) {
        std::vector<std::string> out;
        for (const eng::Node* n : layer->sortedChildren())
            if (auto* l = dynamic_cast<const eng::TextLabel*>(n)) out.push_back(l->getString());
        return out;
    }
    static eng::Sprite* body(const eng::Node* unit) {
        return unit ? dynamic_cast<eng::Sprite*>(unit->getChildByTag(CutScene::kBodyTag)) : nullptr;
    }
    // The sprites below a node that show one of the frames prefix + 01 … prefix + max.
    static std::vector<eng::Sprite*> showing(const eng::Node* root, const std::string& prefix, int max = 20) {
        std::vector<eng::SpriteFrame*> frames = CutScene::gatherFrames(prefix, max);
        std::vector<eng::Sprite*> out;
        std::function<void(const eng::Node*)> walk = [&](const eng::Node* n) {
            for (eng::Node* c : n->children()) {
                if (auto* s = dynamic_cast<eng::Sprite*>(c))
                    for (eng::SpriteFrame* f : frames)
                        if (s->isFrameDisplayed(f)) {
                            out.push_back(s);
                            break;
                        }
                walk(c);
            }
        };
        walk(root);
        return out;
    }
    void tapScreen(eng::Vec2 at = {400, 240}) { director().touchDispatcher().injectTap(1, at); }
    // Time passes in whole frames.
    static void seconds(double s) { advance(static_cast<int64_t>(s * 1e6 + 0.5)); }

};

}  // namespace scene_test
