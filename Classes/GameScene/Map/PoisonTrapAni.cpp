/*
 * Plays a scripted scene in which one unit walks between four spots, attacks twice at each and has
 * a poison animation shown there, before a single dialogue line. init() builds the map and the
 * unit and then calls aniStart(), which queues the whole performance as one chain. The chain calls
 * back into runSkillPoisonTrapAni() for each poison picture, and the touch that finishes the
 * dialogue ends the scene.
 */
#include "GameScene/Map/PoisonTrapAni.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"

PoisonTrapAni::PoisonTrapAni() {
    setVisibleSize(eng::Director::instance().visibleSize());
    loadSheets({"animation/monsteraction/txh008.plist", "animation/cutScene/skill_poisonTrap.plist"});
    loadDialogLines("PoisonTrapAniDlg", 1);
}

PoisonTrapAni* PoisonTrapAni::create() { return eng::initAndAutorelease(new PoisonTrapAni); }

PoisonTrapAni::~PoisonTrapAni() { unloadSheets(); }

bool PoisonTrapAni::init() {
    if (!CutScene::init()) return false;
    enableSceneTouch();
    buildMapFromInfo(kMapId, {0, 0}, false);
    addSkipButton(&PoisonTrapAni::onSkip);
    initDialogBg();
    placeUnit(initNpc(26061, 1, 2), {1530, 660}, 0);
    if (eng::Node* map = mapPicture()) map->setPosition(-1390, -540);
    aniStart();
    return true;
}

void PoisonTrapAni::touchEnded(eng::Touch*) {
    if (isEnding() || !advanceStretch()) return;
    skipAni();
}

void PoisonTrapAni::aniStart() {
    setCurLine(0);
    // First and last line are both 0, a stretch of one line, so touchEnded() can end the scene
    // without checking which line was reached.
    setLastLine(0);
    auto poison = [this](const char* xy) { return callStep(&PoisonTrapAni::runSkillPoisonTrapAni, std::string(xy)); };
    // Each poison position repeats where the unit stands: first its place from init(), 1530,660,
    // then the target of the run before it, as 1800,580. Moving a stop means changing both
    // strings.
    runChain({delay(1.5f),
              together({attackStep("26061,2"), poison("1530,660")}),
              delay(0.7f),
              attackStep("26061,2"),
              delay(0.7f),
              runStep("26061,1800,580,2"),
              delay(2.2f),
              together({attackStep("26061,2"), poison("1800,580")}),
              delay(0.7f),
              attackStep("26061,2"),
              delay(0.7f),
              runStep("26061,1950,750,4"),
              delay(1.8f),
              together({attackStep("26061,4"), poison("1950,750")}),
              delay(0.7f),
              attackStep("26061,4"),
              delay(0.7f),
              runStep("26061,1730,860,1"),
              delay(2),
              together({attackStep("26061,1"), poison("1730,860")}),
              delay(0.7f),
              attackStep("26061,1"),
              delay(0.7f),
              waitStep("26061,1"),
              delay(0.2f),
              showLineStep()});
}

void PoisonTrapAni::runSkillPoisonTrapAni(const std::string& xy) {
    float f[2];
    eng::Node* map = mapPicture();
    // Without a map picture or two readable numbers nothing is drawn, and the rest of the chain is
    // unaffected.
    if (!map || !parseArgs(xy, f, 2)) return;
    std::vector<eng::SpriteFrame*> frames = gatherFrames("a_duyan_", "%02d.png", 30, 100);
    if (frames.empty()) return;
    eng::Sprite* poison = eng::Sprite::createWithSpriteFrame(frames.front());
    poison->setAnchorPoint({0.6f, 0.4f});
    poison->setPosition(f[0], f[1]);
    // As a child of the map picture the sprite takes its position in map coordinates, not screen
    // ones.
    map->addChild(poison);
    // Frames change every 0.1 s; when they have run out, the sprite itself is handed to
    // onSkillFinished(). The cast gives the target the same class as the member pointer.
    poison->runAction(eng::Sequence::create({eng::Animate::create(eng::Animation::create(frames, 0.1f)),
                                             eng::CallFuncN::create(static_cast<CutScene*>(this), &CutScene::onSkillFinished)}));
}
