#pragma once
// The drawing pass shared by the clipping widgets (scroll container, pager, clipping layer).

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace clip_visit {

// The node's transform, then its children in the order they were added (not sorted by z): the leading
// ones with negative z before the node's own draw, the rest after.
void drawInAddedOrder(eng::Node& node, eng::Renderer& renderer);

// The widget's rectangle (its position converted to world by its parent, and its size, both times its
// own scale) is intersected with the clip in force for the scope and the previous clip restored after,
// so a clipping widget drawn inside another leaves the outer clip intact.
class Scope {
public:
    Scope(eng::Renderer& renderer, const eng::Node& node) : renderer_(renderer) {
        renderer_.pushClip(eng::widgetClipRect(node));
    }
    ~Scope() { renderer_.popClip(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    eng::Renderer& renderer_;
};

}  // namespace clip_visit
