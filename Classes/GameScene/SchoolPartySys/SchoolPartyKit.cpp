/*
 * Builds two small interface pieces for its callers. Both functions return null when their
 * pictures fail to load, so callers must check the result; placePicture has by then added nothing
 * to the parent.
 */
#include "GameScene/SchoolPartySys/SchoolPartyKit.h"

#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace school_party_kit {

eng::MenuItemImage* captionButton(std::string_view caption, float size, eng::Color3B colour, eng::Ref* target,
                                  eng::ObjectSel action) {
    eng::MenuItemImage* item = eng::MenuItemImage::create("common/btn.png", "common/btn_pressed.png", {}, target, action);
    if (!item) return nullptr;
    eng::TextLabel* label = eng::TextLabel::create(caption, kFont, size);
    label->setColor(colour);
    // Half the item's size is its centre, because the label is its child.
    label->setPosition(item->contentSize().width / 2, item->contentSize().height / 2);
    item->addChild(label, 1);
    return item;
}

eng::Sprite* placePicture(eng::Node* parent, const char* picture, eng::Vec2 at) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return nullptr;
    s->setPosition(at);
    parent->addChild(s);
    return s;
}

}  // namespace school_party_kit
