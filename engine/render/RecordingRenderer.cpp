#include "engine/render/RecordingRenderer.h"

#include "engine/scene/Node.h"

namespace eng {

void RecordingRenderer::beginFrame() {
    Renderer::beginFrame();
    current_.clear();
}

void RecordingRenderer::endFrame() {
    last_.swap(current_);
    current_.clear();
    ++frames_;
}

DrawCommand RecordingRenderer::place(const Node* node, const Rect& rect) const {
    DrawCommand c;
    c.node = node;
    c.tag = node ? node->tag() : -1;
    const AffineTransform& t = transform();
    c.corners = {t.apply({rect.minX(), rect.minY()}), t.apply({rect.maxX(), rect.minY()}),
                 t.apply({rect.maxX(), rect.maxY()}), t.apply({rect.minX(), rect.maxY()})};
    c.worldRect = t.applyToRect(rect);
    c.clip = clip();
    return c;
}

void RecordingRenderer::drawTexturedQuad(const Node* node, const TexturedQuad& quad) {
    DrawCommand c = place(node, quad.rect);
    c.kind = DrawCommand::Kind::TexturedQuad;
    c.texture = quad.texture;
    c.textureRect = quad.textureRect;
    c.flipX = quad.flipX;
    c.flipY = quad.flipY;
    c.color = quad.color;
    c.opacity = quad.opacity;
    c.blend = quad.blend;
    current_.push_back(c);
}

void RecordingRenderer::drawSolidRect(const Node* node, const Rect& rect, Color3B color, uint8_t opacity) {
    DrawCommand c = place(node, rect);
    c.kind = DrawCommand::Kind::SolidRect;
    c.color = color;
    c.opacity = opacity;
    current_.push_back(c);
}

}  // namespace eng
