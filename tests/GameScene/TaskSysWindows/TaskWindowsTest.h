#pragma once
// Fixture for the stand-alone task windows: the widget kit's running scene with the windows' pictures
// registered by size, taps and drags through the engine's dispatcher, and frames of one timer tick.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIComponent/popups/PopupTest.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace task_windows_test {

using eng::Vec2;

inline constexpr eng::Color3B kTextRed{184, 0, 5};
inline constexpr eng::Color3B kWhite{255, 255, 255};
inline constexpr eng::Color3B kBlack{0, 0, 0};
// One frame per timer tick of the views (0.013 s).
inline constexpr int64_t kTickMicros = 13000;

// Picture sizes chosen apart so that a wrong picture shows in a size.
inline constexpr int kRewardSide = 50;
inline constexpr int kOpenIconWidth = 16;
inline constexpr int kBarWidth = 100;
inline constexpr int kShareHeight = 36;
inline constexpr int kNpcWidth = 100;

class TaskWindowsTest : public popup_test::PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        registerPictures({{"images/ui/taskSys/task_big_bg.png", 500, 400},
                          {"images/ui/view_close_btn.png", 40, 40},
                          {"images/ui/taskSys/show_map_btn.png", 60, 30},
                          {"images/ui/share_btn.png", 100, kShareHeight},
                          {"images/ui/share_pressed_btn.png", 100, kShareHeight},
                          {"images/ui/giveup_btn.png", 90, 34},
                          {"images/ui/giveup_pressed_btn.png", 90, 34},
                          {"images/ui/close_btn.png", 80, 32},
                          {"images/ui/close_pressed_btn.png", 80, 32},
                          {"images/ui/yes_btn.png", 100, 40},
                          {"images/ui/yes_pressed_btn.png", 100, 40},
                          {"images/ui/no_btn.png", 120, 56},
                          {"images/ui/no_pressed_btn.png", 120, 56},
                          {"images/ui/tree_add.png", 14, 14},
                          {"images/ui/tree_minus.png", kOpenIconWidth, 16},
                          {"images/ui/taskSys/redbar_bg.png", kBarWidth, 20},
                          {"images/ui/skill1.png", kRewardSide, kRewardSide},
                          {"images/ui/skill2.png", kRewardSide, kRewardSide},
                          {"images/ui/skill3.png", kRewardSide, kRewardSide},
                          {"images/ui/skill4.png", kRewardSide, kRewardSide},
                          {"images/ui/taskSys/pop_bg25.png", 400, 200},
                          {"images/ui/accepted_btn.png", 70, 30},
                          {"images/ui/Accepted_pressed_btn.png", 70, 30},
                          {"images/ui/finish_btn.png", 64, 28},
                          {"images/ui/finish_pressed_btn.png", 64, 28},
                          {"next_page_btn.png", 30, 24},
                          {"npc/head.png", kNpcWidth, 120}});
    }

    // A tap on the middle of a node's content, as a finger gives it.
    void tap(const eng::Node* n) { td().injectTap(++touchId, centre(n)); }
    void tapAt(Vec2 p) { td().injectTap(++touchId, p); }
    static Vec2 centre(const eng::Node* n) {
        eng::Size s = n->contentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A finger put down at `from`, moved in steps of `step` (vertical) `steps` times and lifted after
    // `heldMicros` of frames of one tick.
    void drag(Vec2 from, float step, int steps, int64_t heldMicros = 400000) {
        int id = ++touchId;
        td().injectBegin(id, from);
        Vec2 p = from;
        for (int i = 0; i < steps; ++i) {
            p.y += step;
            td().injectMove(id, p);
        }
        if (heldMicros > 0) advance(heldMicros, kTickMicros);
        td().injectEnd(id, p);
    }
    static void ticks(int n) { advance(n * kTickMicros, kTickMicros); }

    static const std::string& textOf(const eng::Node* n) {
        return dynamic_cast<const eng::TextLabel&>(*n).getString();
    }
    static const eng::TextLabel& labelOf(const eng::MenuItemFont* item) {
        return dynamic_cast<const eng::TextLabel&>(*item->label());
    }

    int touchId = 0;
};

}  // namespace task_windows_test
