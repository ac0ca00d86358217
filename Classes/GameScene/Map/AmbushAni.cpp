/*
 * Plays a scripted ambush scene as a series of action chains on a map picture, with a touch moving
 * it from one stretch to the next. The constructor loads sheets and dialog lines, and init builds
 * map, cast and dialog before running the opening chain. When a touch ends, advanceStretch decides
 * whether the scene may go on, and the last line number then picks the next stretch: 0, 1 and 2
 * lead to the arrival, the attack and the counter-attack. Steps find their units by id, so ids in
 * the argument strings must match the cast.
 */
#include "GameScene/Map/AmbushAni.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {

constexpr int kCastZ = 3;

// Only the x of an anchor is tested for being negative, so {0.55, -0.1} still counts as set.
struct Member {
    int id;
    int scaleMode;
    int facing;  // set-up facing: 2 r, 3 t, 4 d
    eng::Vec2 at;
    bool hidden;
    eng::Vec2 shadowAnchor;  // (−1, −1): left as built
    eng::Vec2 bodyAnchor;    // (−1, −1): left as built
};
// The positions of the four hidden rows are repeated in the teleport steps of hlAttacks, so a
// change here has to be made there too.
constexpr Member kMembers[] = {
    {16002, 1, 2, {1450, 1180}, false, {-1, -1}, {0.5f, 0.3f}},
    {26061, 1, 4, {1660, 900}, false, {-1, -1}, {0.5f, 0.3f}},
    {22001, 2, 3, {1930, 1380}, true, {0.5f, 0.3f}, {-1, -1}},
    {23031, 2, 3, {1970, 1330}, true, {0.55f, -0.1f}, {-1, -1}},
    {26038, 2, 3, {2030, 1350}, true, {0.55f, -0.1f}, {-1, -1}},
    {25026, 2, 3, {2090, 1340}, true, {0.55f, -0.1f}, {-1, -1}},
};

}  // namespace

AmbushAni::AmbushAni() {
    setVisibleSize(eng::Director::instance().visibleSize());
    loadSheets({"animation/monsteraction/txh008.plist", "animation/cutScene/NPCtxh009.plist",
                "animation/cutScene/buff_xuanyun.plist", "animation/monsteraction/txh010.plist",
                "animation/monsteraction/txh006.plist", "animation/monsteraction/txh005.plist",
                "animation/monsteraction/tm002.plist", "animation/cutScene/skill_claw.plist",
                "animation/cutScene/skill_tp.plist", "animation/cutScene/skill_meteor_1.plist",
                "animation/cutScene/skill_meteor_2.plist", "animation/cutScene/skill_cyclone.plist"});
    loadDialogLines("AmbushAniDlg", 6);
}

AmbushAni* AmbushAni::create() { return eng::initAndAutorelease(new AmbushAni); }

// The sheets are released first, so that frames nothing else uses can then be dropped from the
// shared cache.
AmbushAni::~AmbushAni() {
    unloadSheets();
    eng::SpriteFrameCache::shared().removeUnusedSpriteFrames();
}

// The map comes before the cast because the units are placed in map coordinates. Both line numbers
// start at 0, which makes the first accepted touch run hlAppears.
bool AmbushAni::init() {
    if (!CutScene::init()) return false;
    enableSceneTouch();
    buildMapFromInfo(kMapId, {-1080, -1000}, false);
    addSkipButton(&AmbushAni::onSkip);
    buildCast();
    initDialogBg();
    setCurLine(0);
    setLastLine(0);
    runChain({delay(1.5f), showLineStep()});
    return true;
}

void AmbushAni::buildCast() {
    placeUnit(initPlayer(3), {1500, 1250}, kCastZ);
    if (eng::Node* guard = initNpc(kGuardId, 1, 3)) {
        if (eng::Node* shadow = guard->getChildByTag(kShadowTag)) shadow->setAnchorPoint({0.55f, -0.1f});
        placeUnit(guard, {1705, 1688}, kCastZ);
        m_guard = eng::RefPtr<eng::Node>(guard);
    }
    for (const Member& m : kMembers) {
        eng::Node* unit = initNpc(m.id, m.scaleMode, m.facing);
        if (!unit) continue;
        if (m.bodyAnchor.x >= 0) bodyOf(unit)->setAnchorPoint(m.bodyAnchor);
        if (m.shadowAnchor.x >= 0)
            if (eng::Node* shadow = unit->getChildByTag(kShadowTag)) shadow->setAnchorPoint(m.shadowAnchor);
        // Unit 25026 gets z order 2, one below the others, so it is drawn behind them where they
        // overlap.
        placeUnit(unit, m.at, m.id == 25026 ? 2 : kCastZ, !m.hidden);
        if (m.id == 16002) runXuanYunBuff(unit);
    }
}

// The ending check comes first, so advanceStretch is not even asked once the scene is ending. A
// line number outside 0 to 2 starts nothing.
void AmbushAni::touchEnded(eng::Touch*) {
    if (isEnding() || !advanceStretch()) return;
    switch (lastLine()) {
        case 0: hlAppears(); break;
        case 1: hlAttacks(); break;
        case 2: playerFightBack(); break;
        default: break;
    }
}

// The line numbers are set before the chain runs, so the next accepted touch goes on to hlAttacks
// instead of repeating this stretch.
void AmbushAni::hlAppears() {
    setCurLine(1);
    setLastLine(1);
    runChain({jumpStep("26061,1500,1150,90,0.8f"), delay(0.3f),
              callStep(&AmbushAni::runMryDirectionChangeFunc, std::string("16002,3")), delay(0.3f), showLineStep()});
}

void AmbushAni::hlAttacks() {
    setCurLine(2);
    setLastLine(2);
    auto turn = [this](const char* arg) { return callStep(&AmbushAni::runMryDirectionChangeFunc, std::string(arg)); };
    auto claw = [this](const char* xy) { return callStep(&AmbushAni::runClawAni, std::string(xy)); };
    // The first claw strikes 1450,1180, where unit 16002 was placed. That unit then jumps to
    // 2030,1250 while the map shifts over the same half second, and the later meteor and claw are
    // aimed at this new point, so the three strings must change together. The hidden units appear
    // 0.1 s apart before the joint attack. The stun is removed only after the death step.
    runChain({together({attackStep("26061,4"), claw("1450,1180")}),
              delay(0.3f),
              together({mapBy(-380, -120, 0.5f), turn("16002,2"), jumpStep("16002,2030,1250,90,0.5f")}),
              delay(0.1f),
              turn("16002,4"),
              waitStep("26061,2"),
              jumpStep("26061,1990,1440,90,0.5f"),
              delay(0.6f),
              waitStep("26061,3"),
              teleportStep("26038,2030,1350"),
              delay(0.1f),
              teleportStep("23031,1970,1330"),
              delay(0.1f),
              teleportStep("25026,2090,1340"),
              delay(0.1f),
              teleportStep("22001,1930,1380"),
              delay(1.3f),
              together({attackStep("26061,3"), attackStep("26038,3"), attackStep("22001,3"), attackStep("23031,3"),
                        attackStep("25026,3")}),
              callStep(&AmbushAni::runMeteorAni, std::string("2030,1250")),
              delay(0.5f),
              callStep(&AmbushAni::runCycloneAni, 16002),
              claw("2030,1250"),
              delay(0.5f),
              deathStep("16002,2"),
              callStep(&AmbushAni::removeStun),
              delay(0.3f),
              showLineStep()});
}

// These jumps name unit 0, whereas the earlier ones use ids from the cast table. No dialog step
// closes the chain, and the line numbers stay at 2.
void AmbushAni::playerFightBack() {
    runChain({callStep(&CutScene::runPlayerWaitAni, 2), delay(0.1f), jumpStep("0,1760,1390,90,0.5f"), delay(0.7f),
              jumpStep("0,2080,1250,90,0.5f")});
}

// The animation repeats without end, so the sprite stays until removeStun takes it off by its tag.
// The empty check must precede front(), which needs at least one frame. An anchor y of -0.2 lifts
// the picture's lower edge a fifth of its height above the unit's origin.
void AmbushAni::runXuanYunBuff(eng::Node* unit) {
    if (!unit) return;
    std::vector<eng::SpriteFrame*> frames = gatherFrames("a_xuanyun_", "%d.png", 0, 9);
    if (frames.empty()) return;
    eng::Sprite* stun = eng::Sprite::createWithSpriteFrame(frames.front());
    stun->setAnchorPoint({0.5f, -0.2f});
    unit->addChild(stun, 2, kStunTag);
    stun->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.1f))));
}

void AmbushAni::removeStun() {
    if (eng::Node* unit = findNpcSpriteById(16002)) unit->removeChildByTag(kStunTag);
}

// The text holds map coordinates: "1450,1180" gives f[0] = 1450 and f[1] = 1180. If two numbers
// can't be read, no effect is played. The z order 4 is one above kCastZ.
void AmbushAni::runClawAni(const std::string& xy) {
    float f[2];
    if (parseArgs(xy, f, 2)) playEffectOnce("skill_claw_", 15, {0.5f, 0.5f}, mapPicture(), {f[0], f[1]}, 4);
}

void AmbushAni::runMeteorAni(const std::string& xy) {
    float f[2];
    if (parseArgs(xy, f, 2)) playEffectOnce("skill_meteor_", 16, {0.5f, 0.4f}, mapPicture(), {f[0], f[1]}, 100);
}

void AmbushAni::runCycloneAni(int unitId) {
    eng::Node* unit = findNpcSpriteById(unitId);
    if (!unit) return;
    std::vector<eng::SpriteFrame*> frames = gatherFrames("skill_cyclone_", 13);
    if (frames.empty()) return;
    eng::Sprite* effect = eng::Sprite::createWithSpriteFrame(frames.front());
    effect->setAnchorPoint({0.5f, 0.3f});
    unit->addChild(effect, 10);
    effect->runAction(inOrder({eng::Animate::create(eng::Animation::create(frames, 0.1f)), delay(0.2f),
                               eng::RemoveSelf::create()}));
}

// The anchor change always applies to unit 16002, whatever id the text names, so callers pass that
// id. For "16002,3" the direction is 3 and the anchor y becomes 0.1, which draws the body higher;
// 1, 2 and 4 restore the 0.3 from the cast table, and other values leave it alone.
void AmbushAni::runMryDirectionChangeFunc(const std::string& unitDirection) {
    runNpcWaitAni(unitDirection);
    float f[2];
    if (!parseArgs(unitDirection, f, 2)) return;
    const int direction = static_cast<int>(f[1]);
    eng::Sprite* body = bodyOf(findNpcSpriteById(16002));
    if (!body) return;
    if (direction == 3) body->setAnchorPoint({0.5f, 0.1f});
    else if (direction == 1 || direction == 2 || direction == 4) body->setAnchorPoint({0.5f, 0.3f});
}
