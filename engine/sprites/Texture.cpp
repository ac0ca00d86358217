#include "engine/sprites/Texture.h"

namespace eng {

Texture* Texture::create(std::string key, int pixelWidth, int pixelHeight, bool placeholder) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    auto* texture = new Texture(std::move(key), pixelWidth, pixelHeight, placeholder);
    texture->autorelease();
    return texture;
}

}  // namespace eng
