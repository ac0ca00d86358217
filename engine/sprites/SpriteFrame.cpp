/*
 * Creates autoreleased frames; the short form describes an untrimmed, unrotated one, and both
 * return null without a texture.
 */
#include "engine/sprites/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    if (!texture) return nullptr;
    return autoreleased(new SpriteFrame(texture, rect, rotated, offset, originalSize));
}

}  // namespace eng
