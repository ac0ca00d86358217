/*
 * Draws a node and its children from a retained copy of the child list, so a visit may change the
 * list or release the node.
 */
#include "UIComponent/ClipVisit.h"

#include <vector>

namespace clip_visit {

void drawInAddedOrder(eng::Node& node, eng::Renderer& renderer) {
    eng::RefPtr<eng::Node> keep(&node);
    renderer.pushTransform(node.nodeToParentTransform());
    const std::vector<eng::Node*>& children = node.children();
    std::vector<eng::RefPtr<eng::Node>> kids(children.begin(), children.end());
    std::size_t i = 0;
    // Stops at the first non-negative z: with -1, 0, -2 only the first child precedes the node.
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) kids[i]->visit(renderer);
    node.draw(renderer);
    for (; i < kids.size(); ++i) kids[i]->visit(renderer);
    renderer.popTransform();
}

}  // namespace clip_visit
