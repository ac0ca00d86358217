#pragma once
// What the world scene holds above the map until the HUD is built: a transparent layer of the window
// size that keeps the touch priority it is given. It takes no touches; the world systems add their
// children to it, and the scene hooks (gathering bar, opening, captions, guide scenes) are attached.
//
// The fight part, as the HUD will hold it: the fight layer (tag 98), the death dialog on
// "PLAYER_DEATH" (none on the arena map, at most one) and the skill bar hidden while the player is
// dead and shown again on "revivie_noty".

#include "GameScene/Map/DeathLayer.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class HudSceneHooks;

class HudStandIn : public eng::Layer {
public:
    static constexpr int kFightLayerTag = 98;
    static constexpr int kFightLayerPriority = -3;
    static constexpr int kDeathPriority = -140;
    static constexpr int kDeathZ = 35;
    static constexpr int kArenaMapId = 500000;

    static HudStandIn* create(eng::Size size, int touchPriority);
    int priority() const { return m_priority; }

    // --- fight ---
    void PlayerDeathWindow(const eng::NotificationPayload&);
    void Revive(const eng::NotificationPayload&);
    void DeathClosed(eng::Ref*);
    DeathLayer* deathLayer() const { return m_deathLayer.get(); }

protected:
    HudStandIn();
    ~HudStandIn() override;
    bool initWithSize(eng::Size size, int touchPriority);

private:
    void addFightPart();

    int m_priority = 0;
    eng::RefPtr<HudSceneHooks> m_sceneHooks;
    eng::WeakHandle<DeathLayer> m_deathLayer;
};
