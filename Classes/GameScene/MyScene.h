#pragma once
// The root layer of the world scene: the map layer at z 0 and, above it, the HUD at z 1 (touch
// priority −2). The HUD comes from a maker (the real HUD by default); an engine reset puts the
// default back.

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"

class MyScene : public eng::Layer {
public:
    static constexpr int kHudPriority = -2;
    static constexpr int kMapZ = 0;
    static constexpr int kHudZ = 1;
    static constexpr int kLayerZ = 1;

    using HudMaker = std::function<eng::Layer*(eng::Size size, int touchPriority)>;
    // An empty maker restores the default.
    static void setHudMaker(HudMaker maker);

    // A new scene with a new root layer at z 1 (a root that could not be built is logged and left out).
    static eng::Scene* scene();
    static MyScene* create();
    bool initLayer();
    void InitResource(float) {}

    // A loading bar over the world that nothing starts: shows the first percent × 7 pixels of the
    // bar; at 100 it clears itself after 0.5 s.
    void StartLoadingProgress(int percent);
    void FinishLoadingProgress();
    bool isLoadingShown() const { return m_loading; }
    eng::Node* loadingHolder() const { return m_loadingHolder.get(); }

protected:
    MyScene() = default;

private:
    void clearLoading(float);

    bool m_loading = false;
    eng::WeakHandle<eng::Node> m_loadingHolder;
    eng::WeakHandle<eng::Sprite> m_loadingBar;
};
