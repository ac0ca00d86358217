#pragma once
// What the world scene holds above the map until the HUD is built: a transparent layer of the window
// size that keeps the touch priority it is given. It takes no touches and has no children of its
// own; the world systems add theirs to it.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class HudStandIn : public eng::Layer {
public:
    static HudStandIn* create(eng::Size size, int touchPriority);
    int priority() const { return m_priority; }

protected:
    HudStandIn() = default;
    bool initWithSize(eng::Size size, int touchPriority);

private:
    int m_priority = 0;
};
