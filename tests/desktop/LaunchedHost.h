#pragma once
// A launched host running an empty scene, as the game's start-up would leave it.

#include "desktop/Host.h"
#include "NoDisplay.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace host_test {

inline desktop::Host launchedHost(desktop::Options options) {
    desktop::Host h(std::move(options));
    h.launch();
    eng::Director::instance().runWithScene(eng::Scene::create());
    return h;
}

}  // namespace host_test
