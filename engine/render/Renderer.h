#pragma once
// What a frame draws goes through this interface. The node visit keeps a transform stack (node space to
// world) and a clip stack of design-point rectangles; implementations receive draw calls in world space.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Node;
class Texture;  // a picture: a Ref with its path and pixel size

// Blend factors, with the GL values so that callers can pass them through unchanged.
inline constexpr unsigned kBlendZero = 0;
inline constexpr unsigned kBlendOne = 1;
inline constexpr unsigned kBlendSrcAlpha = 0x0302;
inline constexpr unsigned kBlendOneMinusSrcAlpha = 0x0303;

struct BlendFunc {
    unsigned src = kBlendOne;
    unsigned dst = kBlendOneMinusSrcAlpha;
    // (source alpha, one): what the outline passes of a render texture draw with.
    static constexpr BlendFunc additive() { return {kBlendSrcAlpha, kBlendOne}; }
    bool operator==(const BlendFunc&) const = default;
};

// Colour with components in [0, 1], as the primitives take it.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color4F fromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    bool operator==(const Color4F&) const = default;
};

struct TexturedQuad {
    const Texture* texture = nullptr;
    Rect textureRect;        // the part of the picture, in pixels, at its upright size
    // The part lies turned a quarter clockwise in the picture (a rotated sheet frame): its texels take
    // textureRect's height across and its width down from its origin, and draw upright.
    bool rotated = false;
    bool flipX = false;
    bool flipY = false;
    Rect rect;               // the quad in node space
    Color3B color;           // displayed colour
    uint8_t opacity = 255;   // displayed opacity
    BlendFunc blend;
    char32_t character = 0;  // a character-map cell's character, shown when the picture has no pixels
};

// A picture stretched by its cap insets: corners keep their size, edges and centre stretch.
struct NineSliceQuad {
    const Texture* texture = nullptr;
    Rect sourceRect;  // the part of the picture, in pixels
    Rect insets;      // the centre part, relative to sourceRect
    Rect rect;        // the whole stretched quad in node space
    Color3B color;
    uint8_t opacity = 255;
    BlendFunc blend;
};

// A progress timer's picture. For a bar, `quad` is the visible part; for a radial timer, the whole picture
// with the swept angle (degrees clockwise from twelve o'clock, negative when it runs the other way).
struct ProgressQuad {
    TexturedQuad quad;
    float percentage = 0;
    bool radial = false;
    float sweepDegrees = 0;
};

// An off-screen surface of whole points, made by a renderer (see Renderer::createTarget).
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    // The texture that shows this target's pixels to the sprites that draw it.
    virtual void shownBy(Texture& texture) {}

protected:
    RenderTarget(int width, int height) : width_(width), height_(height) {}

private:
    int width_;
    int height_;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame();
    virtual void endFrame() {}

    // `node` identifies the drawing node; world corners follow from the current transform.
    virtual void drawTexturedQuad(const Node* node, const TexturedQuad& quad) = 0;
    virtual void drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) = 0;
    virtual void drawNineSlice(const Node* node, const NineSliceQuad& quad) {}
    // Shapes of a draw node, points in node space.
    virtual void drawPolygon(const Node* node, const std::vector<Vec2>& vertices, Color4F fill, float borderWidth,
                             Color4F borderColor) {}
    virtual void drawSegment(const Node* node, Vec2 from, Vec2 to, float radius, Color4F color) {}
    virtual void drawDot(const Node* node, Vec2 centre, float radius, Color4F color) {}
    // Renderers without progress support draw the quad as it is.
    virtual void drawProgress(const Node* node, const ProgressQuad& progress) { drawTexturedQuad(node, progress.quad); }
    // One particle system, drawn with its texture.
    virtual void drawParticles(const Node* node, const Texture* texture, BlendFunc blend) {}

    // Immediate line drawing from inside a node's draw, with the state below (kept across frames, as
    // the GL state it stands for).
    virtual void drawLine(const Node* node, Vec2 from, Vec2 to) {}
    void setDrawColor(Color4F c) { drawColor_ = c; }
    Color4F drawColor() const { return drawColor_; }
    void setLineWidth(float w) { lineWidth_ = w; }
    float lineWidth() const { return lineWidth_; }
    void setPointSize(float s) { pointSize_ = s; }
    float pointSize() const { return pointSize_; }

    // Reads and clears the graphics error flag; 0 is no error.
    virtual unsigned takeError() { return 0; }

    // An off-screen target, or nothing when none can be made.
    virtual std::unique_ptr<RenderTarget> createTarget(int width, int height) { return nullptr; }
    // While a target is bound, draws go to it in its own space: the frame's transform and clips are set
    // aside until it is unbound. Bindings nest.
    virtual void bindTarget(RenderTarget& target);
    virtual void unbindTarget();
    RenderTarget* boundTarget() const { return bound_.empty() ? nullptr : bound_.back().target; }

    // transform := transform · local (both inline: the visit pushes and pops one a node)
    void pushTransform(const AffineTransform& local) { transforms_.push_back(transforms_.back() * local); }
    void popTransform() {
        if (transforms_.size() <= 1) return transformStackUnderflow();
        transforms_.pop_back();
    }
    const AffineTransform& transform() const { return transforms_.back(); }

    // The pushed rectangle (world, design points) intersects with the clip in force; pop restores it.
    // A stencil clip is a stencil's bounding box standing in for its shape.
    void pushClip(const Rect& worldRect, bool fromStencil = false);
    void popClip();
    // Nothing while no clip is in force.
    std::optional<Rect> clip() const;
    // True when a stencil takes part in the clip in force.
    bool clipHasStencil() const { return !clips_.empty() && clips_.back().stencil; }
    // Changes with every push and pop of a clip, binding, unbinding and new frame: what is worked out from
    // the clip in force and the bound target holds while it stays the same.
    uint64_t clipChanges() const { return clipChanges_; }

private:
    [[gnu::cold]] static void transformStackUnderflow();

    struct Clip {
        Rect rect;
        bool stencil = false;
    };
    struct Binding {
        RenderTarget* target = nullptr;
        std::vector<AffineTransform> transforms;
        std::vector<Clip> clips;
    };

    std::vector<AffineTransform> transforms_{AffineTransform::identity()};
    std::vector<Clip> clips_;
    std::vector<Binding> bound_;
    uint64_t clipChanges_ = 0;
    Color4F drawColor_;
    float lineWidth_ = 1;
    float pointSize_ = 1;
};

// The clip rectangle of a clipping widget: its position converted to world by its parent and its
// content size, both multiplied by the node's own scale. The parents' scale is left out on purpose:
// windows shown scaled make their clipping widgets' sizes account for it.
Rect widgetClipRect(const Node& node);

}  // namespace eng
