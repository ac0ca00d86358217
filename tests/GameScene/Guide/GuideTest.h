#pragma once
// Fixture of the guide windows and the HUD's guide hooks: the HUD fixture with the popups' pictures
// and frames registered by size, the own role id 1000 (so that a request carrying it shows 87 68),
// and helpers that read what a window shows.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameScene/HUD/HudTest.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"
#include "engine/text/TextLabel.h"

namespace guide_test {

using world_test::Bytes;
using world_test::PostLog;

inline constexpr uint32_t kRoleId = 1000;
inline constexpr eng::Size kTipsPicture{360, 220};
inline constexpr eng::Size kUseGoodPicture{200, 150};
inline constexpr eng::Size kButtonPicture{100, 40};

// A handler at a priority of its own that counts the touches it gets (claiming them, not swallowing).
class TouchCounter : public eng::Layer {
public:
    static eng::RefPtr<TouchCounter> attach(int priority) {
        eng::RefPtr<TouchCounter> c = eng::RefPtr<TouchCounter>::adopt(new TouchCounter);
        c->init();
        c->setTouchPriority(priority);
        c->setTouchEnabled(true);
        eng::Director::instance().runningScene()->addChild(c.get());
        return c;
    }
    bool touchBegan(eng::Touch*) override {
        ++count;
        return true;
    }
    int count = 0;
};

class GuideTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        const std::vector<std::tuple<const char*, int, int>> pictures = {
            {"ui/public/ui_bg_comfirmTips.png", 360, 220},
            {"scene/tasksys/task_not_enough_guide_title.png", 200, 50},
            {"ui/public/ui_btn_red2.png", 100, 40},
            {"ui/public/ui_btn_blue2.png", 100, 40},
            {"scene/tasksys/task_use_good_bk.png", 200, 150},
            {"ui/public/ui_btn_shortBlue.png", 100, 40},
            {"icon/cw_kouliang.png", 50, 50},
            {"icon/i_huoxuedan_s.png", 48, 48},
            {"icon/wq_hs01.png", 50, 50},
            {"scene/tasksys/open_function_bg.png", 300, 200},
            {"scene/tasksys/equip_equip_bg.png", 310, 210},
            {"scene/tasksys/open_gift_bag_bg.png", 320, 220},
            {"ui/UILayer/small_map_bg.png", 200, 60},
            {"scene/tasksys/task_dialog_bk_head.png", 800, 60},
            {"ui/public/ui_public_window_bg.png", 726, 470},
            {"ui/public/ui_bg_divider.png", 10, 400},
            {"ui/public/ui_btn_close.png", 40, 40},
            {"ui/public/ui_label_btn_n.png", 100, 40},
            {"ui/ui_loading.png", 60, 60},
            {"scene/setsys/s_setsys_setbg.png", 600, 200},
            {"scene/setsys/s_setsys_position.png", 80, 36},
            {"scene/setsys/s_setsys_bloodBg.png", 250, 30},
            {"scene/setsys/s_setsys_blood.png", 240, 20},
            {"scene/setsys/s_setsys_magicBg.png", 250, 30},
            {"scene/setsys/s_setsys_magic.png", 240, 20},
        };
        for (auto [name, w, h] : pictures)
            if (registers(name)) cache.registerPictureSize(name, w, h);
        for (int i = 1; i <= 6; ++i) cache.registerPictureSize("ui/UILayer/btn" + std::to_string(i) + ".png", 60, 60);
        registerFrames("test/sparkle", "a_xgnkq_%02d.png", 21, 33);
        registerFrames("test/glow", "a_syk_%02d.png", 20, 33);
        me()->role_id = kRoleId;
        // The guides open the shop: its stand-in keeps what it was asked for.
        SystemWindows::TradeSys.install(nullptr);
    }

    // A fixture that leaves a picture out (strict mode: it cannot be loaded) answers false for it.
    virtual bool registers(const std::string&) const { return true; }

    // Every label's text below a node, depth first.
    static std::vector<std::string> texts(const eng::Node* node) {
        std::vector<std::string> out;
        collect(node, [&](const eng::Node* n) {
            if (auto* l = dynamic_cast<const eng::TextLabel*>(n)) out.push_back(l->getString());
        });
        return out;
    }
    static const eng::TextLabel* labelWith(const eng::Node* node, const std::string& text) {
        const eng::TextLabel* found = nullptr;
        collect(node, [&](const eng::Node* n) {
            if (auto* l = dynamic_cast<const eng::TextLabel*>(n); l && !found && l->getString() == text) found = l;
        });
        return found;
    }
    static const eng::Sprite* pictureIn(const eng::Node* node, const std::string& picture) {
        const eng::Sprite* found = nullptr;
        collect(node, [&](const eng::Node* n) {
            auto* s = dynamic_cast<const eng::Sprite*>(n);
            if (s && !found && s->texture() && s->texture()->key().ends_with(picture)) found = s;
        });
        return found;
    }
    static void collect(const eng::Node* node, const std::function<void(const eng::Node*)>& f) {
        for (const eng::Node* child : node->children()) {
            f(child);
            collect(child, f);
        }
    }
    static void tapCentre(const eng::Node* n) { tapNode(n, {n->contentSize().width / 2, n->contentSize().height / 2}); }
    static void tapAt(eng::Vec2 screen) { director().touchDispatcher().injectTap(1, screen); }
    template <class T>
    T* only(const eng::Node* parent) {
        auto all = childrenOf<T>(parent);
        return all.size() == 1 ? all[0] : nullptr;
    }
};

}  // namespace guide_test
