/*
 * Turns draw calls into DrawCommand records instead of pixels. The draw methods let a place helper
 * convert the geometry to world space and copy the tag and clip, add the fields of their own kind
 * and pass the result to record(). Transform and clip are read from the base Renderer during the
 * call, so they must be pushed before drawing. Frame commands gather in current_ until endFrame()
 * publishes them, while those drawn into a target stay with it.
 */
#include "engine/render/RecordingRenderer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

void RecordingRenderer::beginFrame() {
    Renderer::beginFrame();
    current_.clear();
}

void RecordingRenderer::endFrame() {
    // After the swap current_ holds the frame published before, which the clear drops. A frame
    // without draws therefore leaves lastFrame() empty.
    last_.swap(current_);
    current_.clear();
    ++frames_;
}

DrawCommand RecordingRenderer::place(const Node* node, const Rect& rect) const {
    DrawCommand c;
    c.node = node;
    c.tag = node ? node->tag() : -1;
    const AffineTransform& t = transform();
    // Each corner is transformed by itself, so a rotated rectangle keeps its shape here while
    // worldRect has only its bounds.
    c.corners = {t.apply({rect.minX(), rect.minY()}), t.apply({rect.maxX(), rect.minY()}),
                 t.apply({rect.maxX(), rect.maxY()}), t.apply({rect.minX(), rect.maxY()})};
    c.worldRect = t.applyToRect(rect);
    c.clip = clip();
    c.clipHasStencil = clipHasStencil();
    return c;
}

DrawCommand RecordingRenderer::placePoints(const Node* node, std::vector<Vec2> points) const {
    const AffineTransform& t = transform();
    for (Vec2& p : points) p = t.apply(p);
    Rect bounds;
    // Without points there is no minimum to dereference, so the bounds stay as constructed. World
    // points (3,1) and (1,4) give a rectangle at (1,1), 2 wide and 3 high; a single point gives
    // one of zero size.
    if (!points.empty()) {
        auto [x0, x1] = std::minmax_element(points.begin(), points.end(),
                                            [](Vec2 a, Vec2 b) { return a.x < b.x; });
        auto [y0, y1] = std::minmax_element(points.begin(), points.end(),
                                            [](Vec2 a, Vec2 b) { return a.y < b.y; });
        bounds = Rect(x0->x, y0->y, x1->x - x0->x, y1->y - y0->y);
    }
    // Corners and bounds from the points themselves, so the command needs no second transform.
    DrawCommand c;
    c.node = node;
    c.tag = node ? node->tag() : -1;
    c.worldRect = bounds;
    c.corners = {Vec2(bounds.minX(), bounds.minY()), Vec2(bounds.maxX(), bounds.minY()),
                 Vec2(bounds.maxX(), bounds.maxY()), Vec2(bounds.minX(), bounds.maxY())};
    c.points = std::move(points);
    c.clip = clip();
    c.clipHasStencil = clipHasStencil();
    return c;
}

void RecordingRenderer::record(DrawCommand c) {
    RenderTarget* target = boundTarget();
    if (!target) {
        current_.push_back(std::move(c));
        return;
    }
    // Only a RecordedTarget has a list to append to. A command for any other target is dropped,
    // not put into the frame, where it would appear as drawn on screen.
    if (auto* recorded = dynamic_cast<RecordedTarget*>(target)) {
        recorded->commands.push_back(std::move(c));
        return;
    }
    log("draw into a render target of another renderer dropped");
}

std::unique_ptr<RenderTarget> RecordingRenderer::createTarget(int width, int height) {
    // The flag is used up before the size is checked, so one failNextTarget() affects one call,
    // even a call with a zero size.
    if (failNextTarget_) {
        failNextTarget_ = false;
        return nullptr;
    }
    if (width <= 0 || height <= 0) return nullptr;
    return std::make_unique<RecordedTarget>(width, height);
}

unsigned RecordingRenderer::takeError() {
    ++errorReads_;
    return 0;
}

namespace {
// The fields every textured kind shares.
template <class Quad>
void takeTexturing(DrawCommand& c, const Quad& quad, const Rect& textureRect) {
    c.texture = quad.texture;
    c.textureRect = textureRect;
    c.color = quad.color;
    c.opacity = quad.opacity;
    c.blend = quad.blend;
}
}  // namespace

DrawCommand RecordingRenderer::placeQuad(const Node* node, const TexturedQuad& quad) const {
    DrawCommand c = place(node, quad.rect);
    c.kind = DrawCommand::Kind::TexturedQuad;
    takeTexturing(c, quad, quad.textureRect);
    c.rotated = quad.rotated;
    c.flipX = quad.flipX;
    c.flipY = quad.flipY;
    return c;
}

void RecordingRenderer::drawTexturedQuad(const Node* node, const TexturedQuad& quad) { record(placeQuad(node, quad)); }

void RecordingRenderer::drawProgress(const Node* node, const ProgressQuad& progress) {
    DrawCommand c = placeQuad(node, progress.quad);
    c.kind = DrawCommand::Kind::Progress;
    c.percentage = progress.percentage;
    // A bar records a sweep of 0 whatever the progress carries; its quad is already cut to the
    // visible part.
    c.sweepDegrees = progress.radial ? progress.sweepDegrees : 0;
    record(std::move(c));
}

void RecordingRenderer::drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) {
    DrawCommand c = place(node, rect);
    c.kind = DrawCommand::Kind::SolidRect;
    c.color = color;
    c.opacity = opacity;
    record(std::move(c));
}

void RecordingRenderer::drawNineSlice(const Node* node, const NineSliceQuad& quad) {
    DrawCommand c = place(node, quad.rect);
    c.kind = DrawCommand::Kind::NineSlice;
    takeTexturing(c, quad, quad.sourceRect);
    c.insets = quad.insets;
    record(std::move(c));
}

void RecordingRenderer::drawPolygon(const Node* node, const std::vector<Vec2>& vertices, Color4F fill,
                                    float borderWidth, Color4F borderColor) {
    DrawCommand c = placePoints(node, vertices);
    c.kind = DrawCommand::Kind::Polygon;
    c.fill = fill;
    c.borderWidth = borderWidth;
    c.borderColor = borderColor;
    record(std::move(c));
}

void RecordingRenderer::drawSegment(const Node* node, Vec2 from, Vec2 to, float radius, Color4F color) {
    // Only the two ends go through the transform; the radius is recorded as given. Under a scale
    // of 2, ends (0,0) and (10,0) become (0,0) and (20,0), but a radius of 3 stays 3.
    DrawCommand c = placePoints(node, {from, to});
    c.kind = DrawCommand::Kind::Segment;
    c.radius = radius;
    c.fill = color;
    record(std::move(c));
}

void RecordingRenderer::drawDot(const Node* node, Vec2 centre, float radius, Color4F color) {
    DrawCommand c = placePoints(node, {centre});
    c.kind = DrawCommand::Kind::Dot;
    c.radius = radius;
    c.fill = color;
    record(std::move(c));
}

void RecordingRenderer::drawParticles(const Node* node, const Texture* texture, BlendFunc blend) {
    // The single point is the node's origin in world space; the particles' own positions are not
    // recorded.
    DrawCommand c = placePoints(node, {Vec2()});
    c.kind = DrawCommand::Kind::Particles;
    c.texture = texture;
    c.blend = blend;
    record(std::move(c));
}

void RecordingRenderer::drawLine(const Node* node, Vec2 from, Vec2 to) {
    DrawCommand c = placePoints(node, {from, to});
    c.kind = DrawCommand::Kind::Line;
    // The line state is copied now, so later setter calls do not alter commands already recorded.
    c.fill = drawColor();
    c.lineWidth = lineWidth();
    c.pointSize = pointSize();
    record(std::move(c));
}

}  // namespace eng
