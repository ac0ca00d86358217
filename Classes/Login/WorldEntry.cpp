/*
 * Picks, at each call, between a maker set by a caller and the built-in screen, so a newly set
 * maker counts from the next call on.
 */
#include "Login/WorldEntry.h"

#include <utility>

#include "GameScene/MyScene.h"
#include "GameScene/UI/LoadingProgressLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"

namespace {

// A function-local static is built on first use, so the makers can be reached during static
// initialisation whatever the order of the source files.
WorldEntry::LoadingMaker& loadingMaker() {
    static WorldEntry::LoadingMaker maker;
    return maker;
}

WorldEntry::SceneMaker& sceneMaker() {
    static WorldEntry::SceneMaker maker;
    return maker;
}

// An engine reset puts the defaults back.
[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] {
                                                // An empty std::function tests false, which sends
                                                // loadingScreen and worldScene back to their
                                                // defaults.
                                                loadingMaker() = nullptr;
                                                sceneMaker() = nullptr;
                                            }),
                                            true);

}  // namespace

eng::Node* WorldEntry::loadingScreen(eng::Size size, int touchPriority, int mode) {
    eng::log("scene: loading (mode %d)", mode);
    if (loadingMaker()) return loadingMaker()(size, touchPriority, mode);
    return LoadingProgressLayer::create(size, touchPriority, mode);
}

eng::Scene* WorldEntry::worldScene() {
    eng::log("scene: world");
    if (sceneMaker()) return sceneMaker()();
    return MyScene::scene();
}

void WorldEntry::setLoadingMaker(LoadingMaker maker) { loadingMaker() = std::move(maker); }

void WorldEntry::setSceneMaker(SceneMaker maker) { sceneMaker() = std::move(maker); }
