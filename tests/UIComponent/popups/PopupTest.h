#pragma once
// Fixture for the shared popups: the widget kit's running scene, the pictures they load registered by
// size, the audio recorder's effects and the frame just drawn.

#include <string>
#include <vector>

#include "UIComponent/WidgetKitTest.h"
#include "engine/platform/Audio.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/sprites/TextureCache.h"

namespace popup_test {

inline constexpr eng::Color3B kBlack{0, 0, 0};
inline constexpr eng::Color3B kWhite{255, 255, 255};
inline constexpr eng::Color3B kRed{255, 0, 0};
inline constexpr eng::Color3B kGreen{0, 255, 0};
inline constexpr eng::Color3B kYellow{255, 255, 0};

struct Picture {
    const char* name;
    int width;
    int height;
};

class PopupTest : public widget_test::WidgetKitTest {
protected:
    static void registerPictures(std::initializer_list<Picture> pictures) {
        for (const Picture& p : pictures) eng::TextureCache::shared().registerPictureSize(p.name, p.width, p.height);
    }
    // The number keypad's pictures but its digit keys.
    static void registerKeypadFrame() {
        registerPictures({{"ui/ui_bg_keyboard.png", 300, 320},
                          {"ui/public/ui_btn_close_n.png", 30, 30},
                          {"ui/public/ui_btn_close_t.png", 30, 30},
                          {"ui/ui_bg_buynum.png", 150, 30},
                          {"ui/ui_bg_input.png", 200, 30},
                          {"ui/ui_btn_del_n.png", 55, 50},
                          {"ui/ui_btn_confirm_n.png", 55, 50}});
    }
    // Steps one frame and returns what it drew.
    static const std::vector<eng::DrawCommand>& drawnFrame() {
        advance(16667);
        return director().recorder()->lastFrame();
    }
    // The sound effects played so far, in order.
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& c : eng::AudioRecorder::current()->calls())
            if (c.op == "playEffect") out.push_back(c.path);
        return out;
    }
};

}  // namespace popup_test
