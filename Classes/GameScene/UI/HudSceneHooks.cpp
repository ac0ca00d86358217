#include "GameScene/UI/HudSceneHooks.h"

#include "GameScene/Map/CollectProgressLayer.h"
#include "engine/scene/Director.h"

eng::RefPtr<HudSceneHooks> HudSceneHooks::attach(eng::Layer* host, int priority) {
    eng::RefPtr<HudSceneHooks> hooks = eng::RefPtr<HudSceneHooks>::adopt(new HudSceneHooks(host));
    if (!host) return hooks;
    eng::Director& director = eng::Director::instance();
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

HudSceneHooks::~HudSceneHooks() { eng::NotificationCenter::shared().removeAllObservers(this); }

void HudSceneHooks::playOpenningAni(const eng::NotificationPayload&) {}
void HudSceneHooks::runTpAni(const eng::NotificationPayload&) {}
void HudSceneHooks::onAniFinished(eng::Node*) {}
void HudSceneHooks::finishHandOver() {}
void HudSceneHooks::showStoryLayer(const eng::NotificationPayload&) {}
void HudSceneHooks::taskAwardFromServer(const eng::NotificationPayload&) {}
void HudSceneHooks::guideActiveFunction(int) {}
