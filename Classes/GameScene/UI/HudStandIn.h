#pragma once
// What the world scene holds above the map until the HUD is built: a transparent layer of the window
// size that keeps the touch priority it is given and takes no touches itself. It holds what the HUD
// will: the map-change layer (centred, z 50) and the joystick (on screen at the lower left corner);
// the world systems add their children to it too.

#include "GameScene/Map/RockerLayer.h"
#include "Login/ReplaceMapLayer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class HudStandIn : public eng::Layer {
public:
    static constexpr int kReplaceMapPriority = 50;
    static constexpr int kReplaceMapZ = 50;
    static constexpr int kRockerPriority = -3;

    static HudStandIn* create(eng::Size size, int touchPriority);
    int priority() const { return m_priority; }
    ReplaceMapLayer* replaceMapLayer() const { return m_replaceMap.get(); }
    RockerLayer* rocker() const { return m_rocker.get(); }

protected:
    HudStandIn() = default;
    bool initWithSize(eng::Size size, int touchPriority);

private:
    int m_priority = 0;
    eng::WeakHandle<ReplaceMapLayer> m_replaceMap;
    eng::WeakHandle<RockerLayer> m_rocker;
};
