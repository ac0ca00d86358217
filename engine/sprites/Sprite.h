#pragma once
// A node that draws a rectangle of a texture. A sprite without a texture draws nothing (a container or
// an animation holder).

#include <string>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/Texture.h"

namespace eng {

class Sprite : public Node {
public:
    // Creators return nothing for a missing picture or frame (a placeholder picture in placeholder mode;
    // frames never have one).
    static Sprite* create();
    static Sprite* create(std::string_view file);
    static Sprite* create(std::string_view file, const Rect& rect);
    // An empty rectangle means the whole texture.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect = {});
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(std::string_view name);

    bool init() override;

    Texture* texture() const { return texture_.get(); }
    // A sprite that had no rectangle takes the whole texture.
    void setTexture(Texture* texture);
    const Rect& textureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // The content size follows the rectangle (the untrimmed size). Setting a rectangle or a frame places
    // the picture; a content size set later moves layout and touch areas only, not the picture.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);

    // Shows a frame: its texture, rectangle, offset and original size.
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The frame now shown, as a new autoreleased frame; nothing without a texture.
    SpriteFrame* displayFrame() const;

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool on) { flipX_ = on; }
    void setFlipY(bool on) { flipY_ = on; }
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    // Recorded only: there are no shaders headless.
    const std::string& shaderName() const { return shader_; }
    void setShaderName(std::string name) { shader_ = std::move(name); }

    // The quad drawn, in node space: centred in the untrimmed size of the rectangle or frame last set,
    // moved by a trimmed frame's offset (mirrored by a flip).
    Rect quadRect() const;
    void draw(Renderer& renderer) override;

protected:
    Sprite() = default;
    bool initWithTexture(Texture* texture, const Rect& rect);

private:
    // The one place a picture is placed: every rectangle and frame comes through here.
    void showRect(const Rect& rect, bool rotated, Size untrimmed, Vec2 offset);

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Size untrimmed_;
    Vec2 offset_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_;
    std::string shader_;
};

// A parent for sprites of one texture (capacity is a hint). A child of another texture is logged and
// still added.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;
    static SpriteBatchNode* create(std::string_view file, unsigned capacity = kDefaultCapacity);
    Texture* texture() const { return texture_.get(); }
    unsigned capacity() const { return capacity_; }
    void addChild(Node* child, int z = 0, int tag = kInvalidTag) override;

protected:
    SpriteBatchNode() = default;

private:
    RefPtr<Texture> texture_;
    unsigned capacity_ = kDefaultCapacity;
};

}  // namespace eng
