#pragma once
// What the world scene holds above the map until the HUD is built: a transparent layer of the window
// size that keeps the touch priority it is given. It takes no touches; the world systems add their
// children to it, and the scene hooks (gathering bar, opening, captions, guide scenes) are attached.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class HudSceneHooks;

class HudStandIn : public eng::Layer {
public:
    static HudStandIn* create(eng::Size size, int touchPriority);
    int priority() const { return m_priority; }

protected:
    HudStandIn();
    ~HudStandIn() override;
    bool initWithSize(eng::Size size, int touchPriority);

private:
    int m_priority = 0;
    eng::RefPtr<HudSceneHooks> m_sceneHooks;
};
