#pragma once
// What the login-family screens build alike: picture buttons whose pressed form is the same
// picture shrunk about its middle, captions on them, and the click sound.

#include <cstring>
#include <string>
#include <string_view>

#include "Common/utf8fit.h"
#include "Common/SoundPlayer.h"

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

class LoginWidgets {
public:
    static constexpr const char* kClickSound = SoundPlayer::kClickSound;

    static void playClick();
    // Wall-clock seconds, as the screens' timing log lines show them.
    static long nowSeconds();
    // Nothing when the picture is missing.
    static eng::MenuItemSprite* pressedButton(std::string_view picture, float pressedScale, eng::Ref* target,
                                              eng::ObjectSel action);
    template <class T>
    static eng::MenuItemSprite* pressedButton(std::string_view picture, float pressedScale, T* target,
                                              void (T::*f)(eng::Ref*)) {
        return pressedButton(picture, pressedScale, target, eng::sel(f));
    }
    // A caption centred on the item; nothing when the item is missing.
    static eng::TextLabel* caption(eng::Node* item, std::string_view text, std::string_view font, float size,
                                   eng::Color3B colour);
    static eng::TextLabel* label(std::string_view text, std::string_view font, float size, eng::Color3B colour,
                                 eng::Size box = {}, eng::TextAlignment align = eng::TextAlignment::Left,
                                 eng::VerticalTextAlignment valign = eng::VerticalTextAlignment::Top);
    // A new scene holding a new T; the scene alone when T cannot be built.
    template <class T>
    static eng::Scene* sceneOf() {
        eng::Scene* scene = eng::Scene::create();
        if (scene) scene->addChild(T::create());
        return scene;
    }
    // A fixed text field of a server record as shown: up to its end or terminator, cut on a
    // character boundary.
    template <size_t N>
    static std::string fieldText(const char (&field)[N]) {
        return std::string(field, utf8_fit(field, strnlen(field, N), N));
    }
    // A menu of the items at the origin (empty entries left out).
    static eng::Menu* menuAtOrigin(std::initializer_list<eng::MenuItem*> items);
};
