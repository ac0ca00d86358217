#pragma once
// Pictures the pixel renderer makes itself: the glyphs of a text texture, and the stand-in for a
// picture that has no pixels (a flat box with a border and the picture's name in it).

#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/sprites/Texture.h"

namespace eng {

// A text texture's drawing at `scale` pixels a point, `width` × `height` pixels, fill in `colour`.
// `cellPixels` are the pixels of a picture font's picture, or nothing (its cells then draw as boxes
// with their character).
Image drawTextPicture(const TextDrawing& drawing, Color3B colour, double scale, int width, int height,
                      const Image* cellPixels);

// The stand-in box, `label` centred in it at most `maxTextSize` pixels high (smaller when it must
// fit the width). Opaque.
Image drawPlaceholder(std::string_view label, int width, int height, double maxTextSize = 12);

// A picture's name for its stand-in: the file's base name without the extension.
std::string placeholderLabel(std::string_view key);

}  // namespace eng
