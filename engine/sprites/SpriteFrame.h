#pragma once
// A sprite frame: a rectangle of a texture (in points), its rotated flag, and the offset and original
// size of a trimmed frame from a sheet.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/sprites/Texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // Nothing without a texture. The original size is the rectangle's.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return original_; }

private:
    SpriteFrame(Texture* t, const Rect& r, bool rotated, Vec2 offset, Size original)
        : texture_(t), rect_(r), rotated_(rotated), offset_(offset), original_(original) {}

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size original_;
};

}  // namespace eng
