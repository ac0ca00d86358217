#pragma once
// Where the login screens hand over to the world: the loading screen they lay over themselves and
// the world scene that replaces them on "BEGIN_GAME". Both come from makers whose defaults are the
// real ones (the loading screen and the world scene root); tests put their own in place, and an
// engine reset restores the defaults.

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

class WorldEntry {
public:
    // Loading modes: 1 entering with a known role, 2 after creating one.
    using LoadingMaker = std::function<eng::Node*(eng::Size size, int touchPriority, int mode)>;
    using SceneMaker = std::function<eng::Scene*()>;

    // The loading screen, not yet placed; nothing when it cannot be built.
    static eng::Node* loadingScreen(eng::Size size, int touchPriority, int mode);
    static eng::Scene* worldScene();

    // An empty maker restores the default.
    static void setLoadingMaker(LoadingMaker maker);
    static void setSceneMaker(SceneMaker maker);
};
