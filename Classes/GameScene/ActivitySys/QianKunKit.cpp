/*
 * Loads a picture as a stretchable background and wraps it in a sized button with its touch
 * handler, returning null as soon as a needed piece can't be made.
 */
#include "GameScene/ActivitySys/QianKunKit.h"

#include "engine/sprites/NineSliceSprite.h"

namespace qiankun_kit {

eng::NineSliceSprite* nineSlice(const char* picture, eng::Size margin) {
    eng::NineSliceSprite* sprite = eng::NineSliceSprite::create(picture);
    if (!sprite || (margin.width == 0 && margin.height == 0)) return sprite;
    const eng::Size s = sprite->originalSize();
    // A 100 by 60 picture with margin 20 by 10 gets the insets 20, 10, 60, 40.
    sprite->setCapInsets({margin.width, margin.height, s.width - 2 * margin.width, s.height - 2 * margin.height});
    return sprite;
}

eng::ControlButton* controlButton(const char* picture, eng::Node* title, int priority, eng::Ref* target,
                                  eng::ControlHandler handler, float scale, eng::Size margin) {
    eng::NineSliceSprite* background = nineSlice(picture, margin);
    if (!background) return nullptr;
    // The size comes from the picture itself: 100 by 60 at scale 0.8 asks for a button of 80 by
    // 48.
    const eng::Size s = background->originalSize();
    eng::ControlButton* button = eng::ControlButton::create(title, background);
    if (!button) return nullptr;
    button->setPreferredSize({s.width * scale, s.height * scale});
    button->setTouchPriority(priority);
    button->addTargetWithActionForControlEvents(target, handler, eng::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace qiankun_kit
