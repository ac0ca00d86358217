/*
 * Makes textures that carry a key or a text and a size but start without pixels, which a renderer
 * adds later.
 */
#include "engine/sprites/Texture.h"

#include <algorithm>

namespace eng {

Texture* Texture::create(std::string key, int pixelWidth, int pixelHeight, bool placeholder) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    auto* texture = new Texture(std::move(key), pixelWidth, pixelHeight, placeholder);
    texture->autorelease();
    return texture;
}

Texture* Texture::createForText(std::string text, int pixelWidth, int pixelHeight) {
    // A negative size becomes 0, so unlike create this gives no null and callers use the result
    // unchecked.
    auto* texture = new Texture({}, std::max(0, pixelWidth), std::max(0, pixelHeight), false);
    texture->text_ = std::move(text);
    texture->autorelease();
    return texture;
}

void Texture::setTextDrawing(TextDrawing drawing) {
    drawing_ = std::make_unique<const TextDrawing>(std::move(drawing));
    pixels_ = {};
}

}  // namespace eng
