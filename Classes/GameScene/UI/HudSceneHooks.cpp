#include "GameScene/UI/HudSceneHooks.h"

#include <cstdio>
#include <vector>

#include "GameScene/Map/CollectProgressLayer.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/OpenningAni.h"
#include "GameScene/Map/PlotAni.h"
#include "GameScene/Map/PoisonTrapAni.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/qzSceneStoryLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {
constexpr int kNoticeBoardTag = 6846;
}  // namespace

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
    auto& c = eng::NotificationCenter::shared();
    HudSceneHooks* h = hooks.get();
    c.addObserver(h, &HudSceneHooks::playOpenningAni, "PlayerInfo");
    c.addObserver(h, &HudSceneHooks::runTpAni, "notify_player_run_tp_ani");
    c.addObserver(h, &HudSceneHooks::showStoryLayer, "wm_show_game_story_layer");
    c.addObserver(h, &HudSceneHooks::taskAwardFromServer, "wm_task_award_notice");
    return hooks;
}

HudSceneHooks::~HudSceneHooks() { eng::NotificationCenter::shared().removeAllObservers(this); }

void HudSceneHooks::playOpenningAni(const eng::NotificationPayload&) {
    eng::Layer* host = m_host.get();
    if (!host || !OpenningAni::isDue()) return;
    if (OpenningAni* opening = OpenningAni::create()) host->addChild(opening, kOpeningZ);
}

void HudSceneHooks::runTpAni(const eng::NotificationPayload&) {
    eng::log("run tp ani");
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    Player* player = map ? map->getPlayer() : nullptr;
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= 11; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "skill_tp_%02d.png", i);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(name);
        if (!frame) continue;
        eng::log("run tp ani addobject");
        frames.push_back(frame);
    }
    eng::Sprite* sprite = frames.empty() ? nullptr : eng::Sprite::createWithSpriteFrame(frames.front());
    // Without the effect (or a player to show it on) the hand-over completes at once.
    if (!sprite || !player || !player->parent()) {
        finishHandOver();
        return;
    }
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(player->position().x, player->position().y + kTeleportRaise);
    player->setVisible(false);
    player->parent()->addChild(sprite);
    sprite->runAction(eng::Sequence::create({eng::Animate::create(eng::Animation::create(frames, 0.1f)),
                                             eng::CallFuncN::create(this, &HudSceneHooks::onAniFinished)}));
}

void HudSceneHooks::onAniFinished(eng::Node* sprite) {
    if (sprite) sprite->removeFromParent(true);
    finishHandOver();
}

void HudSceneHooks::finishHandOver() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    if (Player* player = map ? map->getPlayer() : nullptr) player->setVisible(true);
    eng::NotificationCenter::shared().post("notify_close_openning_ani", eng::NotificationPayload::ofInt(0));
    eng::Settings::shared().setInt(OpenningAni::kFirstEntrySetting, OpenningAni::kSeen);
    if (eng::Layer* host = m_host.get())
        if (eng::Node* board = host->getChildByTag(kNoticeBoardTag)) board->setVisible(true);
}

void HudSceneHooks::showStoryLayer(const eng::NotificationPayload& payload) {
    eng::Layer* host = m_host.get();
    const intptr_t scene = payload.intValue();
    if (!host || scene < 1 || scene > 5) return;
    qzSceneStoryLayer* story = qzSceneStoryLayer::create(host->contentSize(), 0);
    if (!story) return;
    host->addChild(story, kStoryZ);
    story->setSceneId(static_cast<int>(scene));
    story->doScene();
}

void HudSceneHooks::taskAwardFromServer(const eng::NotificationPayload& payload) {
    const intptr_t taskId = payload.intValue();
    if (taskId <= 17000) return;
    guideActiveFunction(static_cast<int>(taskId));
}

void HudSceneHooks::guideActiveFunction(int taskId) {
    eng::Layer* host = m_host.get();
    if (!host) return;
    // 17007's touch shield waits for the HUD's light-body scene, which takes it away again.
    eng::Layer* scene = nullptr;
    if (taskId == 17005) scene = PlotAni::create();
    if (taskId == 17012) scene = PoisonTrapAni::create();
    if (scene) host->addChild(scene, kGuideSceneZ);
}
