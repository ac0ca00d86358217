#pragma once
// What the HUD holds for the world's gathering, kept apart from the HUD itself: the gathering bar,
// centred on the visible area one priority above the HUD.

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class HudSceneHooks : public eng::Ref {
public:
    static eng::RefPtr<HudSceneHooks> attach(eng::Layer* host, int priority);

private:
    HudSceneHooks() = default;
};
