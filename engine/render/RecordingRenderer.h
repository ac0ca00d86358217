#pragma once
// The headless renderer: keeps each frame's draw commands in order, with the clip in force.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

struct DrawCommand {
    enum class Kind { TexturedQuad, SolidRect, NineSlice, Polygon, Segment, Dot, Line, Particles, Progress };
    Kind kind = Kind::SolidRect;
    const Node* node = nullptr;  // identity only; the node may be gone after the frame
    int tag = -1;                // the node's tag when drawn
    const Texture* texture = nullptr;
    Rect textureRect;
    bool rotated = false;  // textured quads: see TexturedQuad::rotated
    bool flipX = false;
    bool flipY = false;
    std::array<Vec2, 4> corners{};  // world: bottom left, bottom right, top right, top left
    Rect worldRect;                 // axis-aligned bounds of the corners
    Color3B color;
    uint8_t opacity = 255;
    BlendFunc blend;
    std::optional<Rect> clip;
    bool clipHasStencil = false;
    // Nine-slice: the centre part of textureRect.
    Rect insets;
    // Shapes and lines: their points in world space (polygon vertices; segment and line ends; dot centre).
    std::vector<Vec2> points;
    Color4F fill;         // shape fill, segment, dot and line colour
    Color4F borderColor;
    float borderWidth = 0;
    float radius = 0;     // segment half width, dot radius
    float lineWidth = 0;  // line: the line width and point size in force
    float pointSize = 0;
    // Progress: the percentage shown and, for a radial timer, the swept angle.
    float percentage = 0;
    float sweepDegrees = 0;
};

// What a render texture made by the recorder holds: the commands drawn into it, in order.
class RecordedTarget : public RenderTarget {
public:
    RecordedTarget(int width, int height) : RenderTarget(width, height) {}
    std::vector<DrawCommand> commands;
};

class RecordingRenderer : public Renderer {
public:
    void beginFrame() override;
    void endFrame() override;
    void drawTexturedQuad(const Node* node, const TexturedQuad& quad) override;
    void drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) override;
    void drawNineSlice(const Node* node, const NineSliceQuad& quad) override;
    void drawPolygon(const Node* node, const std::vector<Vec2>& vertices, Color4F fill, float borderWidth,
                     Color4F borderColor) override;
    void drawSegment(const Node* node, Vec2 from, Vec2 to, float radius, Color4F color) override;
    void drawDot(const Node* node, Vec2 centre, float radius, Color4F color) override;
    void drawParticles(const Node* node, const Texture* texture, BlendFunc blend) override;
    void drawProgress(const Node* node, const ProgressQuad& progress) override;
    void drawLine(const Node* node, Vec2 from, Vec2 to) override;

    std::unique_ptr<RenderTarget> createTarget(int width, int height) override;
    // Makes the next createTarget fail, as a graphics driver short of memory would.
    void failNextTarget() { failNextTarget_ = true; }
    unsigned errorReads() const { return errorReads_; }
    unsigned takeError() override;

    // The commands of the last finished frame.
    const std::vector<DrawCommand>& lastFrame() const { return last_; }
    // The commands so far of the frame being drawn.
    const std::vector<DrawCommand>& currentFrame() const { return current_; }
    uint64_t framesDrawn() const { return frames_; }

private:
    DrawCommand place(const Node* node, const Rect& rect) const;
    DrawCommand placeQuad(const Node* node, const TexturedQuad& quad) const;
    DrawCommand placePoints(const Node* node, std::vector<Vec2> points) const;
    // Into the bound target, or the frame.
    void record(DrawCommand c);

    std::vector<DrawCommand> current_;
    std::vector<DrawCommand> last_;
    uint64_t frames_ = 0;
    bool failNextTarget_ = false;
    unsigned errorReads_ = 0;
};

}  // namespace eng
