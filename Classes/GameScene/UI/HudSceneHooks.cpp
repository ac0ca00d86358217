/*
 * Adds the gathering bar to a host layer and returns a reference-counted object that itself keeps
 * no pointer to the bar.
 */
#include "GameScene/UI/HudSceneHooks.h"

#include "GameScene/Map/CollectProgressLayer.h"
#include "engine/scene/Director.h"

eng::RefPtr<HudSceneHooks> HudSceneHooks::attach(eng::Layer* host, int priority) {
    eng::RefPtr<HudSceneHooks> hooks = eng::RefPtr<HudSceneHooks>::adopt(new HudSceneHooks);
    // A null host still yields a valid object, just without a bar.
    if (!host) return hooks;
    eng::Director& director = eng::Director::instance();
    // Lower numbers get touches first: for priority 0 the bar takes -1.
    if (CollectProgressLayer* bar = CollectProgressLayer::create(director.winSize(), priority - 1)) {
        bar->setAnchorPoint({0.5f, 0.5f});
        bar->setIgnoreAnchorForPosition(false);
        const eng::Vec2 origin = director.visibleOrigin();
        const eng::Size visible = director.visibleSize();
        bar->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        host->addChild(bar);
    }
    return hooks;
}
