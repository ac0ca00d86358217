#pragma once
// Small checks the touchable widgets share.

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace widget_support {

inline float distance(eng::Vec2 a, eng::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether every ancestor (parent, grandparent, ...) is visible; the node's own flag is not read.
inline bool ancestorsVisible(const eng::Node& node) {
    for (const eng::Node* n = node.parent(); n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace widget_support
