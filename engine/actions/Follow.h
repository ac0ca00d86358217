#pragma once
// Keeps a followed node in view by moving the target (a map container) each frame, clamped so that the
// bounds rectangle always covers the visible area. It never completes by itself.

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

class Follow : public Action {
public:
    // bounds: the followed world in the target's space (x, y, width, height). Nothing without a node.
    static Follow* create(Node* followed, const Rect& bounds);
    Follow* clone() const override;
    bool isDone() const override { return false; }
    void step(int64_t dtMicros) override;

    Node* followed() const { return followed_.get(); }
    const Rect& bounds() const { return bounds_; }
    // The position that puts `at` in the middle of a visible area of `visible`, clamped to the bounds.
    // The lower bound is applied last so that it wins on a world smaller than the screen.
    static Vec2 clampedPosition(Vec2 at, Size visible, const Rect& bounds);

private:
    Follow(Node* followed, const Rect& bounds) : followed_(followed), bounds_(bounds) {}

    RefPtr<Node> followed_;
    Rect bounds_;
};

}  // namespace eng
