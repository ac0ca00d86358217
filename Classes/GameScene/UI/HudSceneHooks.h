#pragma once
// What the HUD does for the world's scenes, kept apart from the HUD itself: the gathering bar, the
// opening scene on the first entry with its teleport hand-over onto the live player, the caption
// screen and the guide cut-scenes of the rewarded guide tasks. The hooks add their children to the
// host layer they are attached to and observe their notifications while they live.

#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"

class HudSceneHooks : public eng::Ref {
public:
    static constexpr const char* kFirstEntrySetting = "has_first_enter_game";
    static constexpr int kOpeningDue = 2;
    static constexpr int kOpeningSeen = 1;
    static constexpr int kOpeningZ = 100;
    static constexpr int kStoryZ = 205;
    static constexpr int kGuideSceneZ = 251;
    static constexpr float kTeleportRaise = 90;

    // The gathering bar at priority − 1, then the observers.
    static eng::RefPtr<HudSceneHooks> attach(eng::Layer* host, int priority);
    ~HudSceneHooks() override;

    void playOpenningAni(const eng::NotificationPayload&);
    void runTpAni(const eng::NotificationPayload&);
    void onAniFinished(eng::Node* sprite);
    void showStoryLayer(const eng::NotificationPayload& payload);
    void taskAwardFromServer(const eng::NotificationPayload& payload);
    void guideActiveFunction(int taskId);

private:
    explicit HudSceneHooks(eng::Layer* host) : m_host(host) {}
    // The end of the hand-over: the player shown, the scene told to close, the setting stored.
    void finishHandOver();

    eng::WeakHandle<eng::Layer> m_host;
};
