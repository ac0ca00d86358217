/*
 * Builds a menu button from two sprites of one picture, so the pressed look needs no second image
 * file.
 */
#include "UIComponent/PressableItem.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace pressable_item {

namespace {
constexpr float kPressedScale = 0.9f;
}

eng::MenuItemSprite* create(const char* picture, eng::Ref* target, eng::ObjectSel action) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (!normal || !pressed) {
        eng::log("button picture missing: %s", picture);
        return nullptr;
    }
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
    if (!item) return nullptr;
    const eng::Size s = normal->contentSize();
    pressed->setScale(kPressedScale);
    pressed->setAnchorPoint({0.5f, 0.5f});
    // Placed by the centre of the normal image: for a 100 x 40 picture the pressed one is drawn 90
    // x 36 around (50, 20).
    pressed->setPosition(s.width / 2, s.height / 2);
    return item;
}

}  // namespace pressable_item
