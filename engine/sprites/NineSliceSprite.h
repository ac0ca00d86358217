#pragma once
// A picture stretched to any size by its cap insets: the corners keep their size, the edges stretch
// along one axis and the centre along both. Headless it draws one command with the whole rectangle,
// the source rectangle and the insets.

#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture;

class NineSliceSprite : public Node {
public:
    // `rect` is the part of the picture used (a zero rectangle: the whole picture); `capInsets` is the
    // centre part relative to it (a zero rectangle: the middle third each way). The sprite starts at
    // the rectangle's size with its anchor in the middle. Nothing when the picture cannot be had.
    static NineSliceSprite* create(std::string_view file, const Rect& rect = Rect(), const Rect& capInsets = Rect());
    static NineSliceSprite* createWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets = Rect());
    // The frame's rectangle of its sheet; nothing for a missing frame.
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrameName(std::string_view name, const Rect& capInsets = Rect());

    // The size it is stretched to (the content size).
    Size preferredSize() const { return contentSize(); }
    void setPreferredSize(Size s) { setContentSize(s); }
    // The source rectangle's size.
    Size originalSize() const { return rect_.size; }
    const Rect& sourceRect() const { return rect_; }
    const Rect& capInsets() const { return insets_; }
    // Replaces the insets; an empty or out-of-range rectangle gives the default thirds.
    void setCapInsets(const Rect& capInsets);
    Texture* texture() const { return texture_.get(); }
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }

    void draw(Renderer& renderer) override;

private:
    NineSliceSprite() = default;
    bool init(Texture* texture, const Rect& rect, const Rect& capInsets);

    RefPtr<Texture> texture_;
    Rect rect_;
    Rect insets_;
    BlendFunc blend_;
};

}  // namespace eng
