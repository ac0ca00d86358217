#pragma once
// The popups' picture button: two images of one picture, the pressed one shrunk to 0.9 about the
// item's centre so that the press reads as a push.

#include "engine/base/Selector.h"

namespace eng {
class MenuItemSprite;
class Ref;
}  // namespace eng

namespace pressable_item {

// Nothing (and one log line) when the picture cannot be loaded, so that no empty item reaches a menu.
eng::MenuItemSprite* create(const char* picture, eng::Ref* target, eng::ObjectSel action);

template <class T>
eng::MenuItemSprite* create(const char* picture, T* target, void (T::*action)(eng::Ref*)) {
    return create(picture, target, eng::sel(action));
}

}  // namespace pressable_item
