#pragma once
// What the sect tournament's pages share: their font, a captioned button and a placed picture.

#include <string_view>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace school_party_kit {

inline constexpr const char* kFont = "font/font.ttf";

// "common/btn.png" with its pressed picture and a caption centred on it; nothing without the pictures.
eng::MenuItemImage* captionButton(std::string_view caption, float size, eng::Color3B colour, eng::Ref* target,
                                  eng::ObjectSel action);

// A picture centred at a point of a parent; nothing when the picture cannot be loaded.
eng::Sprite* placePicture(eng::Node* parent, const char* picture, eng::Vec2 at);

}  // namespace school_party_kit
