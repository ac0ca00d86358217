/*
 * Builds a cut-scene from a table of five units and plays it as two action chains. init() prepares
 * map, skip button, cast and letterbox, then starts the chain that teleports the units in and
 * finally shows a dialogue line. Touches advance the dialogue; after its last line the second
 * chain sends the units off and calls skipAni(), the same exit the skip button takes. The teleport
 * strings repeat the ids and positions of the table, so the two have to be changed together.
 */
#include "GameScene/Map/PlotAni.h"

#include "engine/scene/Director.h"

namespace {

struct Attacker {
    int id;
    int scaleMode;
    int facing;  // set-up facing: 1 l, 2 r
    eng::Vec2 at;
    bool mirrored;
    bool redAura;
    int z;
    eng::Vec2 shadowAnchor;  // (−1, −1): left as built
};
constexpr Attacker kAttackers[] = {
    {25026, 1, 1, {1810, 790}, true, true, 2, {-1, -1}},   {26038, 1, 2, {1850, 820}, false, true, 2, {-1, -1}},
    {26061, 1, 2, {1900, 760}, true, false, 0, {-1, -1}},  {22001, 2, 2, {1940, 800}, true, false, 0, {0.5f, 0.25f}},
    {23031, 2, 2, {1970, 730}, true, false, 0, {0.5f, -0.1f}},
};

}  // namespace

PlotAni::PlotAni() {
    setVisibleSize(eng::Director::instance().visibleSize());
    loadSheets({"animation/cutScene/skill_tp.plist", "animation/monsteraction/txh006.plist",
                "animation/monsteraction/txh008.plist", "animation/monsteraction/txh010.plist",
                "animation/cutScene/txh005.plist", "animation/cutScene/buff_ani_red.plist",
                "animation/cutScene/buff_ani_yellow.plist", "animation/cutScene/tm002.plist"});
    loadDialogLines("PlotAniDlg", 5);
}

PlotAni* PlotAni::create() { return eng::initAndAutorelease(new PlotAni); }

PlotAni::~PlotAni() { unloadSheets(); }

bool PlotAni::init() {
    if (!CutScene::init()) return false;
    enableSceneTouch();
    buildMapFromInfo(kMapId, {-1370, -650}, false);
    addSkipButton(&PlotAni::onSkip);
    buildCast();
    buildLetterbox(false);
    runMonstersTpAni();
    return true;
}

void PlotAni::buildCast() {
    for (const Attacker& a : kAttackers) {
        eng::Node* unit = initNpc(a.id, a.scaleMode, a.facing);
        // A unit that cannot be built is left out and the rest of the cast still appears.
        if (!unit) continue;
        eng::Sprite* body = bodyOf(unit);
        if (a.scaleMode == 2) body->setScale(1);
        if (a.mirrored) body->setFlipX(true);
        // Only x marks "left as built": 23031 has an anchor of (0.5, -0.1), where the negative y
        // is a real value.
        if (a.shadowAnchor.x >= 0)
            if (eng::Node* shadow = unit->getChildByTag(kShadowTag)) shadow->setAnchorPoint(a.shadowAnchor);
        if (a.redAura)
            if (eng::Node* aura = runBuffAni(2)) unit->addChild(aura, 2);
        placeUnit(unit, a.at, a.z, false);
    }
}

void PlotAni::touchEnded(eng::Touch*) {
    // The ending is tested first, so a touch during it cannot advance the dialogue or start the
    // leaving chain.
    if (isEnding() || !advanceStretch()) return;
    if (lastLine() == 4) runMonsterHideAni();
}

void PlotAni::runMonstersTpAni() {
    setCurLine(0);
    // Lines are counted from 0, so 4 is the last of the five; touchEnded() compares with the same
    // 4 and must change with it.
    setLastLine(4);
    runChain({delay(1.3f), teleportStep("26038,1850,820"), delay(0.3f), teleportStep("23031,1970,730"), delay(0.3f),
              teleportStep("25026,1810,790"), delay(0.3f), teleportStep("22001,1940,800"), delay(0.3f),
              teleportStep("26061,1900,760"), delay(1), showLineStep()});
}

void PlotAni::runMonsterHideAni() {
    runChain({inOrder({runStep("26061,1900,660,3"), delay(0.8f), runStep("26061,1650,660,2")}),
              jumpStep("26038,2000,1100,90,1.3f"), delay(0.1f), jumpStep("25026,2200,1100,90,1.3f"), delay(0.3f),
              waitStep("22001,4"), delay(0.1f), jumpStep("22001,2050,1100,90,1.3f"), delay(0.1f), waitStep("23031,4"),
              delay(0.1f), jumpStep("23031,2100,1100,90,1.3f"), delay(2), callStep(&PlotAni::skipAni)});
}
