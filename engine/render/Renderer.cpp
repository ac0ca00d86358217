#include "engine/render/Renderer.h"

#include "engine/base/Log.h"

namespace eng {

void Renderer::beginFrame() {
    transforms_.assign(1, AffineTransform::identity());
    clips_.clear();
}

void Renderer::pushTransform(const AffineTransform& local) { transforms_.push_back(transforms_.back() * local); }

void Renderer::popTransform() {
    if (transforms_.size() <= 1) {
        logAssert(false, "transform stack underflow");
        return;
    }
    transforms_.pop_back();
}

void Renderer::pushClip(const Rect& worldRect) {
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
}

void Renderer::popClip() {
    if (clips_.empty()) {
        logAssert(false, "clip stack underflow");
        return;
    }
    clips_.pop_back();
}

std::optional<Rect> Renderer::clip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

}  // namespace eng
