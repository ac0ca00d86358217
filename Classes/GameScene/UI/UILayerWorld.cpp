// The world's own layers on the HUD: fight layer, joystick, gathering bar, map-change layer, death
// dialog and the scripted scenes.

#include "GameScene/UI/UILayer.h"

#include "GameScene/Map/ActorFightLogicLayer.h"
#include "GameScene/Map/CollectProgressLayer.h"
#include "GameScene/Map/DeathLayer.h"
#include "GameScene/Map/OpenningAni.h"
#include "GameScene/Map/PlotAni.h"
#include "GameScene/Map/PoisonTrapAni.h"
#include "GameScene/Map/RockerLayer.h"
#include "GameScene/Map/TransparentLayer.h"
#include "GameScene/Map/qzSceneStoryLayer.h"
#include "Login/ReplaceMapLayer.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kReplaceMapPriority = 50;
constexpr int kReplaceMapZ = 50;
constexpr int kDeathPriority = -140;

}  // namespace

// The gathering bar, centred on the visible area one priority above the HUD; the map-change layer
// centred over the window.
void UILayer::buildWorldLayers() {
    eng::Director& director = eng::Director::instance();
    if (CollectProgressLayer* bar = CollectProgressLayer::create(director.winSize(), m_priority - 1)) {
        bar->setAnchorPoint({0.5f, 0.5f});
        bar->setIgnoreAnchorForPosition(false);
        const eng::Vec2 origin = director.visibleOrigin();
        const eng::Size visible = director.visibleSize();
        bar->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        addChild(bar);
    }
    if (ReplaceMapLayer* change = ReplaceMapLayer::create(kReplaceMapPriority)) {
        change->setIgnoreAnchorForPosition(false);
        change->setAnchorPoint({0.5f, 0.5f});
        change->setPosition(m_winSize.width / 2, m_winSize.height / 2);
        addChild(change, kReplaceMapZ);
    }
}

// The fight layer of the visible size at the lower left, its anchor ignored for its position.
void UILayer::addFightLayer() {
    const eng::Size visible = eng::Director::instance().visibleSize();
    ActorFightLogicLayer* fight = ActorFightLogicLayer::create(visible, m_priority - 1);
    if (!fight) return;
    fight->setIgnoreAnchorForPosition(true);
    fight->setAnchorPoint({1, 0});
    fight->setPosition(0, 5);
    addChild(fight, 0, kFightLayerTag);
    m_fightLayer = fight;
}

eng::Node* UILayer::makeJoystick() { return RockerLayer::create(m_winSize, m_priority - 1); }

eng::Node* UILayer::makeOpening() { return OpenningAni::create(); }

eng::Node* UILayer::makeDeathDialog() {
    DeathLayer* dialog = DeathLayer::create(kDeathPriority);
    if (dialog) dialog->SetCallBack(this, &UILayer::deathClosed);
    return dialog;
}

void UILayer::deathClosed(eng::Ref*) { m_death.reset(); }

eng::Node* UILayer::makeStoryLayer(int story) {
    qzSceneStoryLayer* layer = qzSceneStoryLayer::create(m_hudSize, 0);
    if (!layer) return nullptr;
    layer->setSceneId(story);
    layer->doScene();
    return layer;
}

eng::Node* UILayer::makeGuideScene(int taskId) {
    if (taskId == 17005) return PlotAni::create();
    if (taskId == 17012) return PoisonTrapAni::create();
    return nullptr;
}

// The light-body scene that follows is what takes the shield away again.
eng::Node* UILayer::makeTouchShield() { return TransparentLayer::create(); }
