/*
 * Keeps the transform and clip stacks that draws are placed by, and sets both aside while an
 * off-screen target is bound. A new frame or binding starts again from one identity transform, so
 * transform() has an entry to return.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

void Renderer::beginFrame() {
    transforms_.assign(1, AffineTransform::identity());
    clips_.clear();
    bound_.clear();
    ++clipChanges_;
}

void Renderer::bindTarget(RenderTarget& target) {
    bound_.push_back({&target, std::move(transforms_), std::move(clips_)});
    transforms_.assign(1, AffineTransform::identity());
    clips_.clear();
    ++clipChanges_;
}

void Renderer::unbindTarget() {
    if (bound_.empty()) {
        logAssert(false, "no render target bound");
        return;
    }
    transforms_ = std::move(bound_.back().transforms);
    clips_ = std::move(bound_.back().clips);
    bound_.pop_back();
    ++clipChanges_;
}

void Renderer::transformStackUnderflow() { logAssert(false, "transform stack underflow"); }

void Renderer::pushClip(const Rect& worldRect, bool fromStencil) {
    ++clipChanges_;
    if (clips_.empty()) {
        clips_.push_back({worldRect, fromStencil});
        return;
    }
    // The stored rectangle is already the intersection, so popping needs no recalculation. Spans 0
    // to 100 and 50 to 150 leave 50 to 100, and a stencil further down still marks the clip.
    clips_.push_back({clips_.back().rect.intersection(worldRect), fromStencil || clips_.back().stencil});
}

void Renderer::popClip() {
    if (clips_.empty()) {
        logAssert(false, "clip stack underflow");
        return;
    }
    clips_.pop_back();
    ++clipChanges_;
}

std::optional<Rect> Renderer::clip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back().rect;
}

Rect widgetClipRect(const Node& node) {
    // With a world origin of (110,20), a scale of 2 and a size of 30 by 10, the result is at
    // (220,40), 60 by 20.
    Vec2 origin = node.parent() ? node.parent()->convertToWorldSpace(node.position()) : node.position();
    Size size = node.contentSize();
    return Rect(origin.x * node.scaleX(), origin.y * node.scaleY(), size.width * node.scaleX(),
                size.height * node.scaleY());
}

}  // namespace eng
