/*
 * Draws a node and its children with the renderer's clip narrowed to the world rectangle of a
 * stencil node. The stencil is held apart from the children: visit uses it only for its bounds,
 * and enter, exit and cleanup are forwarded to it by hand.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/DrawNode.h"
#include "engine/render/Renderer.h"

namespace eng {

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* n = initAndAutorelease(new ClippingNode);
    if (n) n->setStencil(stencil);
    return n;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    // While this node runs, the old stencil must exit and the new one enter here, as onEnter and
    // onExit reach only the stencil held at that moment.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

Rect ClippingNode::stencilWorldBounds(const Renderer& renderer) const {
    const auto* shape = dynamic_cast<const DrawNode*>(stencil_.get());
    Size size = stencil_->contentSize();
    Rect local = shape ? shape->drawnBounds() : Rect(0, 0, size.width, size.height);
    // The stencil is drawn in this node's space, as a child would be.
    AffineTransform world = renderer.transform() * nodeToParentTransform() * stencil_->nodeToParentTransform();
    return world.applyToRect(local);
}

void ClippingNode::visit(Renderer& renderer) {
    if (!isVisible()) return;
    if (!stencil_ || inverted_) {
        Node::visit(renderer);
        return;
    }
    // The bounds are taken before Node::visit, so stencilWorldBounds multiplies in this node's own
    // transform itself.
    renderer.pushClip(stencilWorldBounds(renderer), true);
    Node::visit(renderer);
    renderer.popClip();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace eng
