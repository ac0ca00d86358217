#pragma once
// What a frame draws goes through this interface. The node visit keeps a transform stack (node space to
// world) and a clip stack of design-point rectangles; implementations receive draw calls in world space.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;
class Texture;  // a picture: a Ref with its path and pixel size

struct BlendFunc {
    unsigned src = 1;       // one
    unsigned dst = 0x0303;  // one minus source alpha
    bool operator==(const BlendFunc&) const = default;
};

struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect textureRect;        // the part of the picture, in pixels
    bool flipX = false;
    bool flipY = false;
    Rect rect;               // the quad in node space
    Color3B color;           // displayed colour
    uint8_t opacity = 255;   // displayed opacity
    BlendFunc blend;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame();
    virtual void endFrame() {}

    // `node` identifies the drawing node; world corners follow from the current transform.
    virtual void drawTexturedQuad(const Node* node, const TexturedQuad& quad) = 0;
    virtual void drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) = 0;

    // transform := transform · local
    void pushTransform(const AffineTransform& local);
    void popTransform();
    const AffineTransform& transform() const { return transforms_.back(); }

    // The pushed rectangle (world, design points) intersects with the clip in force; pop restores it.
    void pushClip(const Rect& worldRect);
    void popClip();
    // Nothing while no clip is in force.
    std::optional<Rect> clip() const;

private:
    std::vector<AffineTransform> transforms_{AffineTransform::identity()};
    std::vector<Rect> clips_;
};

}  // namespace eng
