#pragma once
// What the dice board and its event window share: the bold font of their buttons and task texts, the
// nine-slice pictures and the control buttons on them that fire on touch-up inside.

#include "engine/base/Geometry.h"
#include "engine/ui/ControlButton.h"

namespace eng {
class NineSliceSprite;
}

namespace qiankun_kit {

inline constexpr const char* kBoldFont = "Verdana-BoldItalic";

// The picture stretchable with cap insets (m.width, m.height, w − 2·m.width, h − 2·m.height) of its
// size w × h; a zero margin gives the default thirds. Nothing when the picture is missing.
eng::NineSliceSprite* nineSlice(const char* picture, eng::Size margin = {});

// A control button on the nine-slice picture sized `scale` × the picture, with an optional title, at
// `priority`, calling (target, handler) on touch-up inside. Nothing when the picture is missing.
eng::ControlButton* controlButton(const char* picture, eng::Node* title, int priority, eng::Ref* target,
                                  eng::ControlHandler handler, float scale = 1, eng::Size margin = {});
template <class T>
eng::ControlButton* controlButton(const char* picture, eng::Node* title, int priority, T* target,
                                  void (T::*handler)(eng::Ref*, eng::ControlEvent), float scale = 1,
                                  eng::Size margin = {}) {
    return controlButton(picture, title, priority, static_cast<eng::Ref*>(target),
                         static_cast<eng::ControlHandler>(handler), scale, margin);
}

}  // namespace qiankun_kit
