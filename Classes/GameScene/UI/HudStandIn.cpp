/*
 * Hosts the fight layer and the scene hooks, and turns death and revival notifications into a
 * dialog and skill bar messages. Creation runs through initWithSize(), which registers the
 * observers last, in addFightPart(). The death dialog is tracked by a weak handle that decides
 * whether another one may be opened.
 */
#include "GameScene/UI/HudStandIn.h"

#include "Common/TextureManager.h"
#include "GameScene/Map/ActorFightLogicLayer.h"
#include "GameScene/Map/DeathLayer.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/UI/HudSceneHooks.h"
#include "engine/scene/Director.h"

HudStandIn::HudStandIn() = default;
// The observers were registered with this object as target, so they must go before it does.
HudStandIn::~HudStandIn() { eng::NotificationCenter::shared().removeAllObservers(this); }

HudStandIn* HudStandIn::create(eng::Size size, int touchPriority) {
    return eng::initAndAutorelease(new HudStandIn, &HudStandIn::initWithSize, size, touchPriority);
}

bool HudStandIn::initWithSize(eng::Size size, int touchPriority) {
    if (!Layer::init()) return false;
    setContentSize(size);
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    m_sceneHooks = HudSceneHooks::attach(this, touchPriority);
    addFightPart();
    return true;
}

// --- fight ---

void HudStandIn::addFightPart() {
    const eng::Size visible = eng::Director::instance().visibleSize();
    if (ActorFightLogicLayer* fight = ActorFightLogicLayer::create(visible, kFightLayerPriority)) {
        fight->setIgnoreAnchorForPosition(true);
        fight->setAnchorPoint({1, 0});
        fight->setPosition(0, 5);
        addChild(fight, 0, kFightLayerTag);
    }
    auto& center = eng::NotificationCenter::shared();
    center.addObserver(this, &HudStandIn::PlayerDeathWindow, "PLAYER_DEATH");
    center.addObserver(this, &HudStandIn::Revive, "revivie_noty");
}

void HudStandIn::PlayerDeathWindow(const eng::NotificationPayload&) {
    TextureManager::sharedTextureManager()->RemoveTexture();
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    // The texture cleanup above has already run, but leaving here also skips the message below, so
    // on the arena map the skill bar is not hidden from here.
    if (map && map->GetMapId() == kArenaMapId) return;
    // A repeated death notification while the dialog is open adds no second one.
    if (!m_deathLayer.get()) {
        if (DeathLayer* dialog = DeathLayer::create(kDeathPriority)) {
            const eng::Size visible = eng::Director::instance().visibleSize();
            dialog->setIgnoreAnchorForPosition(false);
            dialog->setAnchorPoint({0.5f, 0.5f});
            dialog->setPosition(visible.width / 2, visible.height / 2);
            dialog->SetCallBack(this, &HudStandIn::DeathClosed);
            addChild(dialog, kDeathZ);
            m_deathLayer = dialog;
        }
    }
    // Sent whether the dialog is new, already open or could not be made.
    eng::NotificationCenter::shared().post("HIDE_SKILL_BTN");
}

// Clearing the handle lets the next death open a new dialog; the dialog is not removed here.
void HudStandIn::DeathClosed(eng::Ref*) { m_deathLayer.reset(); }

void HudStandIn::Revive(const eng::NotificationPayload&) { eng::NotificationCenter::shared().post("SHOW_SKILL_BTN"); }
