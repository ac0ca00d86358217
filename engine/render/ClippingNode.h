#pragma once
// A node whose children show only inside its stencil. Without pixels the stencil's world bounding box
// stands for its shape: it is pushed as a clip (intersected with the clip in force) around the node.

#include "engine/scene/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    // Without a stencil nothing is clipped.
    static ClippingNode* create(Node* stencil = nullptr);

    Node* stencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    // Pixels of the stencil below this alpha do not count; 1 keeps only opaque ones.
    float alphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    // Inverted: children show outside the stencil. A rectangle cannot express that, so an inverted
    // node draws its children unclipped.
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    void visit(Renderer& renderer) override;
    // The stencil takes part in the life cycle so that its own actions run.
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    ClippingNode() = default;
    Rect stencilWorldBounds(const Renderer& renderer) const;

    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace eng
