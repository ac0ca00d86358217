/*
 * Plays a scripted scene in which stretches of dialogue alternate with timed action chains. The
 * constructor loads the sheets, and init builds map, snow and cast before showing the first lines.
 * After that touchEnded drives it: when a stretch has run out, its last line number picks the next
 * chain, and that chain sets the following stretch, so the order is 2, 4, 5, 8. Chains are put
 * together from small steps that name units by id. The player's job, read once at construction,
 * chooses the effects of the player's strikes.
 */
#include "GameScene/Map/OpenningAni.h"

#include <algorithm>

#include "Common/GlobalDataMgr.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/TextureCache.h"

namespace {

// Id 0 stands for the player wherever a unit id is expected, including the first number of jump
// texts such as "0,350,480,90,0.5f".
constexpr int kPlayerSlot = 0;
constexpr int kUnitZ = 2;
constexpr int kAuraZ = 2;
constexpr int kYellowAura = 1;
constexpr int kRedAura = 2;

// The fifteen small foes, then where the four attackers start.
constexpr eng::Vec2 kPoints[19] = {
    {200, 110}, {240, 190}, {280, 150}, {320, 120}, {360, 170}, {400, 160}, {440, 140},  {480, 180},  {520, 170},
    {560, 190}, {100, 390}, {140, 310}, {180, 350}, {220, 300}, {260, 240}, {1070, 680}, {1190, 660}, {1160, 620},
    {1190, 550},
};

// One row per named unit. The ids are repeated in the chains' step texts, so a changed id has to
// be changed there as well.
struct CastMember {
    int id;
    int facing;  // set-up facing: 1 l, 2 r
    eng::Vec2 at;
    // Flips the body picture in addition to the facing given at set-up.
    bool mirrored;
    // Hidden units are placed but invisible until showMonsters reveals them by id.
    bool hidden;
    int aura;
};
constexpr CastMember kCastMembers[] = {
    {16002, 2, {1630, 720}, false, false, kYellowAura}, {16020, 1, {1710, 760}, false, false, kYellowAura},
    {16010, 1, {1760, 700}, false, false, kYellowAura}, {16021, 1, {1830, 750}, false, false, kYellowAura},
    {16071, 1, {1830, 650}, false, false, kYellowAura}, {21017, 2, {1070, 680}, false, true, kRedAura},
    {26038, 2, {1190, 660}, false, true, kRedAura},     {21022, 2, {1160, 620}, false, true, kRedAura},
    {25026, 1, {1190, 550}, true, true, kRedAura},
};

// Tests the file name and not the folders: "animation/cutScene/NPCnan8.plist" matches,
// "animation/cutScene/tm002.plist" doesn't. A name without a slash is tested from its start.
bool isNpcSheet(const std::string& sheet) {
    size_t slash = sheet.rfind('/');
    return sheet.compare(slash == std::string::npos ? 0 : slash + 1, 3, "NPC") == 0;
}

}  // namespace

// The sheets are loaded here, ahead of init, because the cast and the effects take their frames
// from them. The player record must exist by now, since its job is read without a check.
OpenningAni::OpenningAni() {
    setVisibleSize(eng::Director::instance().visibleSize());
    m_job = GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->job;
    loadSheets({"animation/cutScene/buff_ani_red.plist", "animation/cutScene/buff_ani_yellow.plist",
                "animation/cutScene/skill_tp.plist", "animation/cutScene/skill_cyclone.plist",
                "animation/cutScene/skill_ball.plist", "animation/cutScene/skill_meteor_1.plist",
                "animation/cutScene/skill_meteor_2.plist", "animation/cutScene/skill_claw.plist",
                "animation/cutScene/skill_buff.plist", "animation/cutScene/NPCtxh009.plist",
                "animation/cutScene/NPCshitai_73_1.plist", "animation/cutScene/tm002.plist",
                "animation/cutScene/NPCbeicou_55_1.plist", "animation/cutScene/tm003.plist",
                "animation/cutScene/txh001.plist", "animation/cutScene/tm005.plist", "animation/cutScene/txh005.plist",
                "animation/cutScene/NPCryszhangmen_32_1.plist", "animation/cutScene/NPCnan8.plist",
                "animation/monsteraction/xiashi_33_1.plist"});
    // These effects belong to the strikes of job 2, so other jobs are spared the memory.
    if (m_job == 2)
        loadSheets({"animation/cutScene/skill_tgds_self.plist", "animation/cutScene/skill_tgds_target_1.plist",
                    "animation/cutScene/skill_tgds_target_2.plist", "animation/cutScene/skill_tgds_target_3.plist",
                    "animation/cutScene/skill_tgds_target_4.plist", "animation/cutScene/skill_tgds_target_5.plist",
                    "animation/cutScene/skill_tgds_target_6.plist"});
    loadDialogLines("openningAniDlg", kDialogLineCount);
    // m_points must have room for all 19 entries, as the copy takes its length from the source.
    std::copy(std::begin(kPoints), std::end(kPoints), m_points.begin());
}

// The default handed to getInt is kDue itself, so a setting that was never written counts as due.
bool OpenningAni::isDue() { return eng::Settings::shared().getInt(kFirstEntrySetting, kDue) == kDue; }

OpenningAni* OpenningAni::create() { return eng::initAndAutorelease(new OpenningAni); }

OpenningAni::~OpenningAni() {
    // The centre holds this object as an observer since init; leaving it registered would let a
    // later notice reach a destroyed scene.
    eng::NotificationCenter::shared().removeAllObservers(this);
    unloadSheets(isNpcSheet);
}

bool OpenningAni::init() {
    if (!CutScene::init()) return false;
    eng::log("in openningAni init()");
    eng::NotificationCenter::shared().addObserver(this, &OpenningAni::closeOnNotice, "notify_close_openning_ani");
    enableSceneTouch();
    // A map that can't be built fails the whole scene, before any unit, snow or dialogue is made.
    if (!buildMapFromInfo(kMapId, {-1080, -470}, true)) return false;
    addSkipButton(&OpenningAni::onSkip);
    buildSnow();
    buildCast();
    initDialogBg();
    setCurLine(0);
    setLastLine(2);
    runChain({showLineStep()});
    return true;
}

void OpenningAni::buildSnow() {
    // Snow is decoration: without the preset the scene goes on and m_snow stays empty.
    eng::ParticleSystem* snow = eng::ParticleSystem::createWithPreset("snow");
    if (!snow) return;
    snow->setLife(3);
    snow->setLifeVar(1);
    snow->setGravity({0, -10});
    snow->setSpeed(130);
    snow->setSpeedVar(30);
    // The colour is fetched, changed and written back so that the preset's alpha survives.
    eng::Color4F start = snow->startColor();
    start.r = start.g = start.b = 0.9f;
    snow->setStartColor(start);
    eng::Color4F variance = snow->startColorVar();
    variance.b = 0.1f;
    snow->setStartColorVar(variance);
    // Emitting the full count once per lifetime keeps the particle pool in steady use: 300
    // particles living 3 seconds would give 100 a second. Life has to be set before this line.
    snow->setEmissionRate(static_cast<float>(snow->totalParticles()) / snow->life());
    if (eng::Texture* texture = eng::TextureCache::shared().addImage(kSnowTexture)) snow->setTexture(texture);
    addChild(snow, 0);
    m_snow = eng::RefPtr<eng::ParticleSystem>(snow);
}

// Places the player, the named cast and the small foes. A unit that can't be built is skipped, so
// later steps have to cope with ids that find nothing.
void OpenningAni::buildCast() {
    placeUnit(initPlayer(3), {400, 1000}, kUnitZ);
    for (const CastMember& m : kCastMembers) {
        eng::Node* unit = initNpc(m.id, 1, m.facing);
        if (!unit) continue;
        if (m.mirrored) bodyOf(unit)->setFlipX(true);
        if (eng::Node* aura = runBuffAni(m.aura)) unit->addChild(aura, kAuraZ);
        placeUnit(unit, m.at, kUnitZ, !m.hidden);
    }
    for (int i = 0; i < kSmallFoes; ++i) {
        eng::Node* foe = initNpc(kSmallFoeId, 2, 2);
        if (!foe) continue;
        foe->setAnchorPoint({0.5f, 0.5f});
        eng::Sprite* body = bodyOf(foe);
        body->setScale(1);
        body->setAnchorPoint({0.5f, 0.3f});
        // Mirrors foes 0, 3, 6 and so on, so that the crowd doesn't look uniform.
        if (i % 3 == 0) body->setFlipX(true);
        placeUnit(foe, m_points[i], kUnitZ);
        // A foe keeps the index of its point, which is what lets hideMonsters clear the crowd by
        // position. A foe that wasn't built leaves an empty slot.
        m_foes[i] = eng::RefPtr<eng::Node>(foe);
    }
}

// Gives null both for an index out of range and for a foe that wasn't built.
eng::Node* OpenningAni::smallFoe(int index) const {
    return index >= 0 && index < kSmallFoes ? m_foes[index].get() : nullptr;
}

// --- taps and the parts that follow the stretches ---

void OpenningAni::touchEnded(eng::Touch*) {
    if (isEnding()) return;
    // While the stretch still has lines to go, the tap ends here; the callback lets a line bring
    // its picture card with it.
    if (!advanceStretch([this](int line) { runCartoonCardAni(line); })) return;
    // The last line's number serves as the scene's state. Each chain except the closing one must
    // therefore have set a new stretch before its line is shown, or the next tap would start the
    // same chain again.
    switch (lastLine()) {
        case 2: moveCamareToTpPos(); break;
        case 4: moveCamareToMiddlePos(); break;
        case 5: monstersFightBack(); break;
        case 8: skipAni(); break;
        default: break;
    }
}

void OpenningAni::skipAni() {
    endScene(makeStep([](CutScene& scene) {
        scene.setVisible(false);
        eng::NotificationCenter::shared().post("notify_player_run_tp_ani");
    }));
}

// The unit is looked up when the step runs, not when the chain is built. An id that finds nothing
// passes null on, so each effect used here has to accept null.
eng::IntervalAction* OpenningAni::onUnit(void (OpenningAni::*effect)(eng::Node*), int unitId) {
    return makeStep([effect, unitId](CutScene& s) {
        auto& scene = static_cast<OpenningAni&>(s);
        (scene.*effect)(scene.findNpcSpriteById(unitId));
    });
}

void OpenningAni::moveCamareToTpPos() {
    setCurLine(3);
    setLastLine(4);
    // The 13 shakes take 13 × 0.16 = 2.08 seconds and so last about as long as the 2-second map
    // move beside them.
    runChain({callStep(&OpenningAni::flipNpc, 16002),
              together({mapTo(-900, -470, 2), callStep(&OpenningAni::shakeCamare, 13)}),
              callStep(&OpenningAni::showMonsters), showLineStep()});
}

void OpenningAni::moveCamareToMiddlePos() {
    auto shake = [this](int n) { return callStep(&OpenningAni::shakeCamare, n); };
    // The effect starts 0.29 seconds into the attack rather than with it, so that it meets the
    // blow. The same delay is used for the player's strikes.
    auto strike = [&](eng::IntervalAction* afterwards) {
        return inOrder({attackStep("16010,5"), delay(0.29f), afterwards});
    };
    runChain({
        mapTo(-1080, -470, 2),
        delay(0.5f),
        jumpStep("16010,1560,720,60,0.5f"),
        delay(0.2f),
        jumpStep("25026,1310,720,60,0.5f"),
        delay(0.6f),
        together({shake(6),
                  inOrder({onUnit(&OpenningAni::runSkillCycloneAni, 25026), delay(0.1f),
                           onUnit(&OpenningAni::runSkillCycloneAni, 25026), delay(0.1f),
                           onUnit(&OpenningAni::runSkillCycloneAni, 25026)}),
                  attackStep("25026,5"), onUnit(&OpenningAni::runSkillBallAni, 16010)}),
        delay(2),
        together({strike(together({onUnit(&OpenningAni::runSkillJmxcSfAniLeft, 16010),
                                   onUnit(&OpenningAni::runSkillLysxSfAni, 16010)})),
                  shake(6), onUnit(&OpenningAni::runSkillLysxGwAni, 25026)}),
        delay(0.4f),
        onUnit(&OpenningAni::runSkillLysxGwAni, 25026),
        delay(1),
        together({strike(onUnit(&OpenningAni::runSkillJmxcSfAniLeft, 16010)), shake(6),
                  onUnit(&OpenningAni::runSkillJmxcGwAni, 25026)}),
        delay(1),
        together({strike(onUnit(&OpenningAni::runSkillJmxcSfAniLeft, 16010)), shake(6),
                  onUnit(&OpenningAni::runSkillJqlyGwAni, 25026)}),
        delay(0.7f),
        callStep(&OpenningAni::runRetreatAction, std::string("25026,1170,760")),
        showLineStep(),
        delay(1),
    });
}

void OpenningAni::monstersFightBack() {
    // The other three attackers join in and drive 16010 back. The step calling moveCamareToPlayer
    // launches that method's own chain; the 2.5 seconds after it reach past that chain's first
    // 2-second map move before the debuff is put on 16010 and the group is moved to its new
    // places.
    runChain({
        delay(0.3f),
        jumpStep("21022,1350,690,60,0.5f"),
        runStep("21017,1130,680,2"),
        delay(0.5f),
        jumpStep("26038,1340,740,60,0.5f"),
        delay(0.5f),
        jumpStep("21017,1290,730,60,0.5f"),
        delay(0.2f),
        callStep(&OpenningAni::shakeCamare, 7),
        together({callStep(&OpenningAni::runSkillMeteorAni), attackStep("21022,2")}),
        delay(0.2f),
        together({onUnit(&OpenningAni::runSkillCycloneAni, 21017), attackStep("26038,2")}),
        delay(0.2f),
        together({callStep(&OpenningAni::runSkillClawAni), attackStep("21017,2")}),
        delay(1),
        callStep(&OpenningAni::runRetreatAction, std::string("16010,1740,680")),
        delay(1.5f),
        callStep(&OpenningAni::moveCamareToPlayer),
        delay(2.5f),
        onUnit(&OpenningAni::runSkillDebuffAni, 16010),
        callStep(&OpenningAni::resetNpcPos),
    });
}

// --- chain 4 and the job's steps ---

eng::IntervalAction* OpenningAni::jobSelf() {
    if (m_job == 1) return onUnit(&OpenningAni::runSkillJmxcSfAniFront, kPlayerSlot);
    if (m_job == 2) return onUnit(&OpenningAni::runSkillTgdsOnSelfFront, kPlayerSlot);
    // A job without effects gets an empty wait instead of null, so callers can put the result into
    // a chain unchecked. The other job helpers do the same.
    return delay(0);
}

// Takes two points because the jobs' effects are anchored differently. For "180,500" job 1 centres
// its ground effect at y 400 and, 0.3 seconds later, its main effect at 500; for "180,300" job 2
// stands its effect with the lower edge at y 200.
eng::IntervalAction* OpenningAni::jobTarget(const char* job1Point, const char* job2Point) {
    if (m_job == 1)
        return inOrder({callStep(&OpenningAni::runSkillJpbhMapAni, std::string(job1Point)), delay(0.3f),
                        callStep(&OpenningAni::runSkillJpbhAni, std::string(job1Point))});
    if (m_job == 2) return inOrder({callStep(&OpenningAni::runSkillTgdsOnTarget, std::string(job2Point)), delay(0.3f)});
    return delay(0);
}

eng::IntervalAction* OpenningAni::jobLeft() {
    if (m_job == 1) return onUnit(&OpenningAni::runSkillJmxcSfAniLeft, kPlayerSlot);
    if (m_job == 2) return onUnit(&OpenningAni::runSkillTgdsOnSelfLeft, kPlayerSlot);
    return delay(0);
}

eng::IntervalAction* OpenningAni::jobG1(int unitId) {
    if (m_job == 1) return onUnit(&OpenningAni::runSkillJmxcGwAni, unitId);
    if (m_job == 2) return onUnit(&OpenningAni::runSkillDxfbGwAni, unitId);
    return delay(0);
}

eng::IntervalAction* OpenningAni::jobG2(int unitId) {
    if (m_job == 1) return onUnit(&OpenningAni::runSkillJqlyGwAni, unitId);
    if (m_job == 2) return onUnit(&OpenningAni::runSkillBlcrGwAni, unitId);
    return delay(0);
}

eng::IntervalAction* OpenningAni::playerStrike() {
    return inOrder({callStep(&CutScene::runPlayerAttackAni, 3), delay(0.29f), jobSelf()});
}

// With a second action, both start together, so a hit effect on the foe begins with the swing;
// null leaves the strike alone.
eng::IntervalAction* OpenningAni::playerLeftStrike(eng::IntervalAction* withIt) {
    eng::IntervalAction* strike = inOrder({callStep(&CutScene::runPlayerAttackAni, 1), delay(0.29f), jobLeft()});
    return withIt ? together({strike, withIt}) : strike;
}

void OpenningAni::moveCamareToPlayer() {
    // monsterReteat reads these offsets later in this chain, so they are set first. Attacker 25026
    // has no entry and keeps its place.
    m_retreatOffsets = {{21017, {-160, 0}}, {26038, {-160, -10}}, {21022, {-160, -10}}};
    // A single closing line, 8, whose tap ends the scene.
    setCurLine(8);
    setLastLine(8);
    auto shake = [this](int n) { return callStep(&OpenningAni::shakeCamare, n); };
    auto hide = [this](int from) { return callStep(&OpenningAni::hideMonsters, from); };
    auto card = [this](int n) { return callStep(&OpenningAni::showCard, n); };
    auto playerRun = [this](const char* arg) { return callStep(&CutScene::runPlayerRunAni, std::string(arg)); };
    // The same effect pair as job 1's, but tied to a fixed point and independent of the job,
    // because 16010 deals these blows.
    auto jpbh = [this] {
        return inOrder({callStep(&OpenningAni::runSkillJpbhMapAni, std::string("1320,900")), delay(0.3f),
                        callStep(&OpenningAni::runSkillJpbhAni, std::string("1320,900"))});
    };
    // Follows the player through the small foes to the main group. The strikes go with the foes'
    // indexes: the blow around x 180 clears 10 and up, which stand at x 100 to 260, the one at 450
    // clears 5 to 9, and the one at 330 the rest. Then come the strikes on the three attackers,
    // their retreat and their vanishing. Jumps and map moves share their 0.5 seconds so that the
    // view keeps up with the player.
    runChain({
        mapTo(0, 0, 2),
        mapTo(0, -760, 2),
        playerStrike(),
        delay(0.8f),
        playerStrike(),
        shake(6),
        delay(0.5f),
        card(5),
        delay(2.3f),
        together({playerRun("430,750,3"), mapTo(0, -500, 1.5f)}),
        together({jumpStep("0,350,480,90,0.5f"), mapTo(0, -250, 0.5f)}),
        delay(0.1f),
        inOrder({together({playerStrike(), shake(6)}), delay(0.6f), jobTarget("180,500", "180,300")}),
        hide(10),
        delay(1),
        together({playerRun("350,300,3"), mapTo(-100, -20, 1)}),
        inOrder({together({playerStrike(), shake(6)}), delay(0.6f), jobTarget("450,370", "450,170")}),
        hide(5),
        delay(0.3f),
        inOrder({together({playerStrike(), shake(6)}), delay(0.6f), jobTarget("330,380", "330,180")}),
        delay(0.3f),
        hide(0),
        delay(1),
        together({playerRun("660,250,2"), mapTo(-300, -20, 1)}),
        delay(1),
        together({jumpStep("0,920,630,90,0.5f"), mapTo(-650, -440, 0.5f)}),
        delay(0.1f),
        together({jumpStep("0,1600,720,90,0.5f"), mapTo(-1080, -470, 0.5f)}),
        delay(0.1f),
        callStep(&CutScene::runPlayerWaitAni, 2),
        card(5),
        delay(1.8f),
        card(6),
        delay(1),
        together({playerLeftStrike(nullptr), jobG1(21022), shake(6)}),
        playerLeftStrike(jobG1(26038)),
        delay(0.6f),
        playerLeftStrike(jobG1(21017)),
        delay(1),
        together({playerLeftStrike(nullptr), jobG2(21022), shake(6)}),
        playerLeftStrike(jobG2(26038)),
        delay(0.6f),
        playerLeftStrike(jobG2(21017)),
        delay(1),
        callStep(&OpenningAni::switchDebuffSkillVisibility, 0),
        jumpStep("16010,1550,680,70,0.5f"),
        delay(0.3f),
        callStep(&OpenningAni::switchDebuffSkillVisibility, 1),
        delay(0.3f),
        inOrder({together({attackStep("16010,5"), shake(6)}), delay(0.6f), jpbh()}),
        callStep(&OpenningAni::monsterReteat, 21017),
        delay(1),
        inOrder({jpbh(), shake(6), attackStep("16010,5"), shake(6)}),
        callStep(&OpenningAni::monsterReteat, 26038),
        delay(0.1f),
        callStep(&OpenningAni::monsterReteat, 21022),
        delay(1),
        card(7),
        delay(1),
        callStep(&OpenningAni::runMonstersReteatAni, 21022),
        delay(0.3f),
        callStep(&OpenningAni::runMonstersReteatAni, 26038),
        delay(0.3f),
        callStep(&OpenningAni::runMonstersReteatAni, 21017),
        delay(0.3f),
        callStep(&OpenningAni::runMonstersReteatAni, 25026),
        delay(1),
        showLineStep(),
    });
}

// --- scene operations ---

void OpenningAni::flipNpc(int unitId) {
    // This turn is meant for one unit; other ids are ignored.
    if (unitId != 16002) return;
    if (eng::Sprite* body = bodyOf(findNpcSpriteById(unitId))) body->setFlipX(true);
}

void OpenningAni::shakeCamare(int times) {
    eng::Node* map = mapPicture();
    if (!map || times < 0) return;
    // Up 3 and down 3 cancel out, so the map ends where it was and a shake can run beside a map
    // move. One round takes 0.16 seconds, six take 0.96.
    auto* once = inOrder({mapBy(0, 3, 0.08f), mapBy(0, -3, 0.08f)});
    // Zero means shaking without end; a negative count has already been turned away.
    if (times == 0)
        map->runAction(eng::RepeatForever::create(once));
    else
        map->runAction(eng::Repeat::create(once, static_cast<unsigned>(times)));
}

void OpenningAni::showMonsters() {
    struct Reveal {
        int id;
        eng::Vec2 at;
        float after;
    };
    // The delays make the attackers arrive one by one. With 11 frames of 0.1 seconds, 25026
    // appears after 1.1 seconds and 21017 last, after 0.9 + 1.1 = 2.0. The method just starts
    // these effects, so the chain's next step doesn't wait for them.
    static constexpr Reveal kReveals[] = {
        {21017, {870, 590}, 0.9f}, {26038, {1000, 570}, 0.6f}, {21022, {950, 530}, 0.3f}, {25026, {990, 485}, 0}};
    eng::Node* map = mapPicture();
    std::vector<eng::SpriteFrame*> frames = gatherFrames("skill_tp_", 11);
    // An empty list must be caught here, since front() is used below.
    if (!map || frames.empty()) return;
    for (const Reveal& r : kReveals) {
        eng::Sprite* effect = eng::Sprite::createWithSpriteFrame(frames.front());
        effect->setAnchorPoint({0, 0});
        effect->setPosition(r.at);
        // Kept invisible until its delay is over; otherwise the first frame would stand on the map
        // from the start.
        effect->setVisible(false);
        map->addChild(effect, 3);
        // The unit is shown once the effect has played through, and the last step hands the effect
        // sprite to onTpAniFinished.
        effect->runAction(inOrder({delay(r.after), eng::Show::create(),
                                   eng::Animate::create(eng::Animation::create(frames, 0.1f)),
                                   callStep(&CutScene::showSpriteById, r.id),
                                   eng::CallFuncN::create(static_cast<CutScene*>(this), &CutScene::onTpAniFinished)}));
    }
}

void OpenningAni::runRetreatAction(const std::string& unitXY) {
    // The stretch is set before the text is parsed, so the dialogue can go on even if the text is
    // faulty or the unit is missing.
    setCurLine(5);
    setLastLine(5);
    float f[3];
    // "25026,1170,760" is read as unit, x and y: the unit slides to (1170, 760) in 0.4 seconds.
    if (!parseArgs(unitXY, f, 3)) return;
    if (eng::Node* unit = findNpcSpriteById(static_cast<int>(f[0]))) unit->runAction(eng::MoveTo::create(0.4f, {f[1], f[2]}));
}

void OpenningAni::monsterReteat(int unitId) {
    auto offset = m_retreatOffsets.find(unitId);
    eng::Node* unit = findNpcSpriteById(unitId);
    if (offset == m_retreatOffsets.end() || !unit) return;
    // The move is relative, so calling it twice for a unit pushes it back twice as far.
    unit->runAction(eng::MoveBy::create(0.5f, offset->second));
}

void OpenningAni::runMonstersReteatAni(int unitId) {
    eng::Node* unit = findNpcSpriteById(unitId);
    if (!unit) return;
    // Hiding doesn't change the position, which is read next to put the vanishing effect where the
    // unit stood.
    unit->setVisible(false);
    const eng::Vec2 at = unit->position();
    playEffectOnce("skill_tp_", 20, {0, 0}, mapPicture(), {at.x - 120, at.y - 80}, 3);
}

void OpenningAni::hideMonsters(int from) {
    // Hides from the given index to the end and treats a negative start as 0. Foes hidden by an
    // earlier call are simply hidden again.
    for (int i = std::max(0, from); i < kSmallFoes; ++i)
        if (eng::Node* foe = m_foes[i].get()) foe->setVisible(false);
}

void OpenningAni::resetNpcPos() {
    // The entry for 16010 equals the target of its retreat in monstersFightBack, so that unit
    // doesn't jump when the others are moved.
    static constexpr std::pair<int, eng::Vec2> kPlaces[] = {
        {16010, {1740, 680}}, {16002, {1830, 690}}, {16020, {1740, 760}}, {16021, {1780, 740}}, {16071, {1770, 630}}};
    for (const auto& [id, at] : kPlaces)
        if (eng::Node* unit = findNpcSpriteById(id)) unit->setPosition(at);
}

void OpenningAni::switchDebuffSkillVisibility(int on) {
    eng::Node* unit = findNpcSpriteById(16010);
    // Acts on the first child that carries the tag; a value other than 1 hides it.
    if (eng::Node* first = unit ? unit->getChildByTag(kShadowTag) : nullptr) first->setVisible(on == 1);
}

// --- cards ---

void OpenningAni::slideCard(const char* picture, int tag, bool fromLeft, float stay, bool removeAfter) {
    eng::Sprite* card = eng::Sprite::create(picture);
    if (!card) return;
    const float w = card->contentSize().width;
    const float y = winSize_.height / 2;
    // The card is anchored at its left edge. A card 300 wide on a screen 960 wide enters from the
    // right by moving from x 960 to 660; from the left it goes from -300 to 0.
    const eng::Vec2 out = fromLeft ? eng::Vec2(-w, y) : eng::Vec2(winSize_.width, y);
    const eng::Vec2 in = fromLeft ? eng::Vec2(0, y) : eng::Vec2(winSize_.width - w, y);
    card->setAnchorPoint({0, 0.5f});
    card->setPosition(out);
    addChild(card, kCardZ, tag);
    std::vector<eng::IntervalAction*> steps = {eng::MoveTo::create(0.5f, in), delay(stay), eng::MoveTo::create(0.5f, out)};
    // Without removal the card stays a child of the scene, parked beyond the edge.
    if (removeAfter) steps.push_back(eng::RemoveSelf::create());
    card->runAction(eng::Sequence::create(steps));
}

void OpenningAni::runCartoonCardAni(int line) {
    struct Card {
        int line;
        const char* picture;
        bool fromLeft;
    };
    static constexpr Card kCards[] = {{2, "scene/cutScene/s_openning_cardhaha.png", true},
                                      {4, "scene/cutScene/s_openning_cardkanzhao.png", false},
                                      {5, "scene/cutScene/s_openning_cardlaozei.png", true}};
    for (size_t i = 0; i < std::size(kCards); ++i) {
        // Each card is shown once, even if its line is reported again. The index ties the picture,
        // its flag in m_cardShown and its tag together, so the flag array must be as long as this
        // table.
        if (kCards[i].line != line || m_cardShown[i]) continue;
        m_cardShown[i] = true;
        slideCard(kCards[i].picture, kFirstCardTag + static_cast<int>(i), kCards[i].fromLeft, 0.5f, true);
    }
}

void OpenningAni::showCard(int card) {
    // These cards take 0.5 + 1 + 0.5 = 2 seconds in all; the waits after them in the chain are
    // chosen against that length.
    switch (card) {
        case 5: slideCard("scene/cutScene/s_openning_cardshifu.png", eng::Node::kInvalidTag, false, 1, false); break;
        case 6: slideCard("scene/cutScene/s_openning_cardhundan.png", eng::Node::kInvalidTag, false, 1, false); break;
        case 7: slideCard("scene/cutScene/s_openning_cardkewu.png", eng::Node::kInvalidTag, true, 1, false); break;
        default: break;
    }
}

// --- skill effects ---

void OpenningAni::unitEffect(eng::Node* unit, const char* prefix, int max, eng::Vec2 anchor, eng::Vec2 playerAnchor,
                             int z, bool mirrored, eng::Node* parent) {
    if (!unit) return;
    // The player's picture needs its own anchor, so the same effect is aligned differently on the
    // player and on other units.
    const bool onPlayer = unit == findNpcSpriteById(kPlayerSlot);
    // The effect sits at the parent's origin and moves with it; a given parent replaces the unit
    // as the place of attachment, not in the choice of anchor.
    eng::Sprite* effect = playEffectOnce(prefix, max, onPlayer ? playerAnchor : anchor, parent ? parent : unit, {0, 0}, z);
    if (effect && mirrored) effect->setFlipX(true);
}

void OpenningAni::mapEffect(const std::string& xy, const char* prefix, int max, eng::Vec2 anchor, float raise, int z) {
    float f[2];
    if (!parseArgs(xy, f, 2)) return;
    // The raise is subtracted: "180,300" with 100 is drawn at (180, 200). Being a child of the
    // map, the effect scrolls with it.
    playEffectOnce(prefix, max, anchor, mapPicture(), {f[0], f[1] - raise}, z);
}

void OpenningAni::runSkillTgdsOnSelfFront(eng::Node* unit) {
    unitEffect(unit, "a_fengbao_zj_t_", 9, {0.5f, 0.2f}, {0.59f, 0.35f}, 10, false);
}
void OpenningAni::runSkillTgdsOnSelfLeft(eng::Node* unit) {
    unitEffect(unit, "a_fengbao_zj_r_", 9, {0.5f, 0.2f}, {0.59f, 0.35f}, 10, true);
}
void OpenningAni::runSkillTgdsOnTarget(const std::string& xy) { mapEffect(xy, "a_tgds_gw_old_", 20, {0.5f, 0}, 100, 1); }
void OpenningAni::runSkillJmxcSfAniFront(eng::Node* unit) {
    unitEffect(unit, "a_huashangongyong_zj_t_", 9, {0.5f, 0.2f}, {0.59f, 0.15f}, 10, false);
}
void OpenningAni::runSkillJmxcSfAniLeft(eng::Node* unit) {
    // The z of -1 draws this one behind the unit's other parts, unlike the front version with its
    // 10.
    unitEffect(unit, "a_huashangongyong_zj_r_", 9, {0.5f, 0.2f}, {0.5f, 0.4f}, -1, true);
}
void OpenningAni::runSkillJpbhAni(const std::string& xy) { mapEffect(xy, "a_jianpobahuan_gw_", 14, {0.5f, 0.5f}, 0, 3); }
void OpenningAni::runSkillJpbhMapAni(const std::string& xy) {
    mapEffect(xy, "a_jianpobahuan_gw_map_", 20, {0.5f, 0.5f}, 100, 1);
}
void OpenningAni::runSkillLysxSfAni(eng::Node* unit) {
    eng::Node* shadow = unit ? unit->getChildByTag(kShadowTag) : nullptr;
    // The effect hangs on the unit's child with this tag, so without that child nothing is played.
    if (!shadow) return;
    unitEffect(unit, "a_liangyisixiang_shifa_zj_d_", 8, {0.37f, 0.15f}, {0.4f, 0.2f}, 10, false, shadow);
}
void OpenningAni::runSkillLysxGwAni(eng::Node* unit) {
    unitEffect(unit, "a_liangyisixiang_gw_", 9, {0.5f, 0.2f}, {0.5f, 0.2f}, 10, false);
}
void OpenningAni::runSkillDxfbGwAni(eng::Node* unit) {
    unitEffect(unit, "a_fengbao_gw_", 150, {0.5f, 0.2f}, {0.5f, 0.2f}, 100, false);
}
void OpenningAni::runSkillJmxcGwAni(eng::Node* unit) {
    unitEffect(unit, "a_jianmangxingchen_gw_", 15, {0.5f, 0.2f}, {0.5f, 0.2f}, 100, false);
}
void OpenningAni::runSkillBlcrGwAni(eng::Node* unit) {
    // Attached to the map at the unit's present spot, so it neither follows the unit nor
    // disappears when the unit is hidden.
    if (unit) playEffectOnce("a_bailianchiren_gw_", 15, {0.5f, 0.2f}, mapPicture(), unit->position(), 100);
}
void OpenningAni::runSkillJqlyGwAni(eng::Node* unit) {
    if (unit) playEffectOnce("a_zuji_gw_", 15, {0.5f, 0.2f}, mapPicture(), unit->position(), 100);
}
void OpenningAni::runSkillBallAni(eng::Node* unit) {
    // Attached to the body, so the offset counts from the body picture and not from the unit's
    // origin.
    if (eng::Sprite* body = bodyOf(unit)) playEffectOnce("skill_ball_", 14, {0, 0}, body, {-80, -100}, 10);
}

void OpenningAni::runSkillCycloneAni(eng::Node* unit) {
    if (!unit) return;
    std::vector<eng::SpriteFrame*> frames = gatherFrames("skill_cyclone_", 13);
    if (frames.empty()) return;
    eng::Sprite* effect = eng::Sprite::createWithSpriteFrame(frames.front());
    effect->setAnchorPoint({0, 0});
    effect->setPosition(-60, -100);
    unit->addChild(effect);
    // Two actions run on the sprite side by side. This one lasts 1.5 seconds with all 13 frames
    // and then removes the sprite; the drift below needs at most 0.3 seconds and so finishes
    // first.
    effect->runAction(inOrder({eng::Animate::create(eng::Animation::create(frames, 0.1f)), delay(0.2f),
                               eng::RemoveSelf::create()}));
    std::vector<eng::IntervalAction*> moves = {eng::MoveTo::create(0.2f, {40, -100})};
    // On 25026 the cyclone swings back from x 40 to 10 after reaching the unit.
    if (unit == findNpcSpriteById(25026)) moves.push_back(eng::MoveTo::create(0.1f, {10, -100}));
    effect->runAction(eng::Sequence::create(moves));
}

// A child of the scene and not of the map, so it keeps its place on the screen while the map
// shakes; the meteor does the same.
void OpenningAni::runSkillClawAni() { playEffectOnce("skill_claw_", 15, {0, 0}, this, {200, -40}, 0); }
void OpenningAni::runSkillMeteorAni() { playEffectOnce("skill_meteor_", 16, {0, 0}, this, {225, 40}, 100); }

void OpenningAni::runSkillDebuffAni(eng::Node* unit) {
    if (!unit) return;
    std::vector<eng::SpriteFrame*> frames = gatherFrames("skill_buff_", 16);
    if (frames.empty()) return;
    eng::Sprite* effect = eng::Sprite::createWithSpriteFrame(frames.front());
    effect->setAnchorPoint({0.5f, 0.2f});
    effect->setPosition(0, 0);
    // Shares the tag that switchDebuffSkillVisibility and runSkillLysxSfAni look up, so changing
    // it affects those searches.
    unit->addChild(effect, 10, kShadowTag);
    // Loops without a removing step, so the effect stays on the unit for as long as the unit keeps
    // its children.
    effect->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.1f))));
}
