/*
 * Recomputes the target's position from scratch at each step, so the elapsed time plays no part
 * and no error builds up.
 */
#include "engine/actions/Follow.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace eng {

Follow* Follow::create(Node* followed, const Rect& bounds) {
    if (!followed) return nullptr;
    return autoreleased(new Follow(followed, bounds));
}

Follow* Follow::clone() const { return cloneBase(create(followed_.get(), bounds_)); }

// With a visible width of 480 and bounds from 0 to 1000, a node at x = 700 gives −460; at 900,
// −660 is raised to −520.
Vec2 Follow::clampedPosition(Vec2 at, Size visible, const Rect& bounds) {
    float x = std::max(std::min(visible.width / 2 - at.x, -bounds.minX()), visible.width - bounds.maxX());
    float y = std::max(std::min(visible.height / 2 - at.y, -bounds.minY()), visible.height - bounds.maxY());
    return {x, y};
}

void Follow::step(int64_t) {
    Node* t = target();
    if (!t) return;
    t->setPosition(clampedPosition(followed_->position(), Director::instance().visibleSize(), bounds_));
}

}  // namespace eng
