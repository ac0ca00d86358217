/*
 * Makes the buttons, captions, labels and menus that the login screens share, with no state kept
 * between calls. Built nodes are handed back for the caller to place, and a piece that could not
 * be made comes back as null, which caption and menuAtOrigin accept in turn.
 */
#include "Login/LoginWidgets.h"

#include <vector>

#include "Common/SoundPlayer.h"
#include "Common/helpers.h"
#include "engine/sprites/Sprite.h"

void LoginWidgets::playClick() { SoundPlayer::sharedSoundPlayer()->playEffect(kClickSound); }

long LoginWidgets::nowSeconds() { return static_cast<long>(tm64() / 1000000); }

eng::MenuItemSprite* LoginWidgets::pressedButton(std::string_view picture, float pressedScale, eng::Ref* target,
                                                 eng::ObjectSel action) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = eng::Sprite::create(picture);
    if (!normal || !pressed) return nullptr;
    eng::Size s = normal->contentSize();
    // The middle anchor and half-size position keep the smaller picture centred: at scale 0.9 a
    // 100 by 40 picture shrinks to 90 by 36, leaving 5 at each side and 2 above and below.
    pressed->setAnchorPoint({0.5f, 0.5f});
    pressed->setScale(pressedScale);
    pressed->setPosition({s.width / 2, s.height / 2});
    return eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
}

eng::TextLabel* LoginWidgets::caption(eng::Node* item, std::string_view text, std::string_view font, float size,
                                      eng::Color3B colour) {
    if (!item) return nullptr;
    eng::TextLabel* l = label(text, font, size, colour);
    if (!l) return nullptr;
    eng::Size s = item->contentSize();
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition({s.width / 2, s.height / 2});
    item->addChild(l, 1);
    return l;
}

eng::TextLabel* LoginWidgets::label(std::string_view text, std::string_view font, float size, eng::Color3B colour,
                                    eng::Size box, eng::TextAlignment align, eng::VerticalTextAlignment valign) {
    eng::TextLabel* l = eng::TextLabel::create(text, font, size, box, align, valign);
    if (l) l->setColor(colour);
    return l;
}

eng::Menu* LoginWidgets::menuAtOrigin(std::initializer_list<eng::MenuItem*> items) {
    std::vector<eng::MenuItem*> present;
    for (eng::MenuItem* i : items)
        if (i) present.push_back(i);
    // The list ends with a null, so missing items are filtered out first: {a, null, b} is passed
    // as {a, b, null}.
    present.push_back(nullptr);
    eng::Menu* menu = eng::Menu::createWithItems(present);
    if (menu) menu->setPosition({0, 0});
    return menu;
}
