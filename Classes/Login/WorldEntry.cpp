#include "Login/WorldEntry.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Reset.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace {

// Covers the screen, takes every touch at its priority and lets the world in on its first tick.
class LoadingCover : public eng::Layer {
public:
    static LoadingCover* create(eng::Size size, int touchPriority) {
        auto* cover = eng::initAndAutorelease(new LoadingCover);
        if (!cover) return nullptr;
        cover->setContentSize(size);
        cover->setTouchPriority(touchPriority);
        cover->setSwallowsTouches(true);
        cover->setTouchEnabled(true);
        cover->scheduleOnce(&LoadingCover::done, 0);
        return cover;
    }
    bool touchBegan(eng::Touch*) override { return true; }

private:
    void done(float) { eng::NotificationCenter::shared().post("BEGIN_GAME"); }
};

WorldEntry::LoadingMaker& loadingMaker() {
    static WorldEntry::LoadingMaker maker;
    return maker;
}

WorldEntry::SceneMaker& sceneMaker() {
    static WorldEntry::SceneMaker maker;
    return maker;
}

// An engine reset puts the stand-ins back.
[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] {
                                                loadingMaker() = nullptr;
                                                sceneMaker() = nullptr;
                                            }),
                                            true);

}  // namespace

eng::Node* WorldEntry::loadingScreen(eng::Size size, int touchPriority, int mode) {
    eng::log("scene: loading (mode %d)", mode);
    if (loadingMaker()) return loadingMaker()(size, touchPriority, mode);
    return LoadingCover::create(size, touchPriority);
}

eng::Scene* WorldEntry::worldScene() {
    eng::log("scene: world");
    if (sceneMaker()) return sceneMaker()();
    return eng::Scene::create();
}

void WorldEntry::setLoadingMaker(LoadingMaker maker) { loadingMaker() = std::move(maker); }

void WorldEntry::setSceneMaker(SceneMaker maker) { sceneMaker() = std::move(maker); }
