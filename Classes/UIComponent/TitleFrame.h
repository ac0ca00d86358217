#pragma once
// The framed window of the friend and sect tournament windows: the background "common/bg.png" at the
// window's origin (the window takes its size), the frame picture over it, and title tabs that hold a
// hidden highlight and their title picture, both centred.

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

namespace title_frame {

inline constexpr int kHighlightTag = 100;

// Adds the background and the frame; the window's size becomes the background's (0 × 0 without it).
eng::Size addFrame(eng::Node* window);

// A title tab at a point; nothing without its pictures.
eng::MenuItemImage* titleTab(const char* title, eng::Vec2 at, eng::Ref* target, eng::ObjectSel action);

}  // namespace title_frame
