// Fight results on the map: attack animations, skill effects, floating damage and heal numbers with
// their hit marks, blood bars, control states, deaths, the critical hit's screen shake and the own
// player's MP cost and death; and the own attack and jump moves the fight layer asks for.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/fight.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/PetObject.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/WorldAssets.h"
#include "Net/CTimeSync.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {

constexpr const char* kNumberTexture = "object_other.pvr.ccz";
constexpr unsigned kNumberCapacity = 29;
// One above the map effects at 2048, so numbers draw over them.
constexpr int kNumberZ = 2049;
constexpr int kMapEffectZ = 2048;
constexpr int kGroundEffectZ = 0;
constexpr int kUnitEffectZ = 5;
constexpr float kDamageRaise = 30;
constexpr float kHealRaise = 50;
constexpr float kMarkX = -39;
constexpr float kDigitStep = 15;
constexpr uint32_t kDigitModulus = 100000;
constexpr float kFloatLength = 80;
constexpr eng::Vec2 kOwnFloat{0, 75};
constexpr float kKnockBack = 80;
constexpr uint32_t kSelfSkill = 200003;
constexpr int kJumpSkillType = 3;
constexpr int kJumpReach = 271;  // a target nearer than this is jumped at
constexpr float kJumpShort = 30;
constexpr uint16_t kFightCmd = 0x0701;
constexpr int kCritical = 2;
constexpr uint32_t kControlResult = 9;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The last decimal digit of the result picks the mark: 2 and 12 both give "knocking.png", while 0
// and 5 to 9 give none.
const char* markFrame(uint32_t result) {
    switch (result % 10) {
        case 1: return "dodge.png";
        case 2: return "knocking.png";
        case 3: return "wreck.png";
        case 4: return "parry.png";
        default: return nullptr;
    }
}

// A cell of the skill's row, "" or 0 when missing.
std::string skillText(uint32_t skillId, const char* column) {
    std::string key = std::to_string(skillId);
    return csv_text_fid(store()->getSkillSysTable(), key.c_str(), column, "");
}
int skillNumber(uint32_t skillId, const char* column) {
    std::string key = std::to_string(skillId);
    return csv_int_fid(store()->getSkillSysTable(), key.c_str(), column, 0);
}

eng::Sprite* glyph(eng::Node* node, const char* frame, float x) {
    // A missing frame drops this one glyph; the others keep their places.
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(x, 0);
    node->addChild(sprite);
    return sprite;
}

bool frameExists(const std::string& name) { return eng::SpriteFrameCache::shared().spriteFrameByName(name) != nullptr; }

// Frames 01..20 of a prefix, stopping at the first missing, at the table's milliseconds per frame.
eng::Animation* effectFrames(const std::string& prefix, int msPerFrame) {
    // The table's milliseconds become seconds, so 100 gives 0.1 s per frame.
    return world_assets::numberedFrames("%s_%02d.png", prefix.c_str(), 1, 20, static_cast<float>(msPerFrame) / 1000,
                                        eng::Animation::Missing::StopAtFirst);
}

// Waits the start delay, plays once and goes.
void playEffect(eng::Sprite* effect, eng::Animation* frames, int delayMs) {
    // Callers pass a sprite created without a picture, so nothing shows during the wait. A
    // negative delay counts as none.
    effect->runAction(eng::Sequence::create({eng::DelayTime::create(static_cast<float>(std::max(delayMs, 0)) / 1000),
                                             eng::Animate::create(frames), eng::RemoveSelf::create()}));
}

}  // namespace

// --- fight results ---

void MapManagerLayer::MonsterAttack(const eng::NotificationPayload& payload) {
    if (const auto* res = static_cast<const fight_res_s*>(payload.pointer())) MonsterAttack(*res);
}

// Handles results from any attacker, in spite of the name: those of the own player go to ownHit,
// the rest to otherHit.
void MapManagerLayer::MonsterAttack(const fight_res_s& res) {
    eng::log(" MapManagerLayer::MonsterAttack entry ");
    eng::log("fightRes->attacker_id ===== %ud", res.attacker_id);
    if (res.attacker_id == playerRecord()->role_id) {
        ownHit(res);
    } else {
        otherHit(res);
    }
    eng::log(" MapManagerLayer::MonsterAttack end ");
}

// True the first time a serial is seen, so work due once per use is not repeated for further
// results that share it. Three results with serial 7 give true, false, false. Serial 0 is not
// stored, so it counts as new each time.
bool MapManagerLayer::takeSerial(uint32_t serial) {
    if (m_fightSerials.count(serial)) return false;
    if (serial != 0) m_fightSerials.insert(serial);
    return true;
}

void MapManagerLayer::ownHit(const fight_res_s& res) {
    Unit* target = findUnit(static_cast<int32_t>(res.target_id));
    if (!target) return;
    // unitKilled makes the manager forget the unit, yet it is used until the end of this method;
    // this reference keeps it alive.
    eng::RefPtr<Unit> keep(target);
    Player* me = getPlayer();
    if (res.hit_kind == kCritical) {
        ShakeScreen();
        // A critical own hit also floats its damage as a green number over the own player.
        if (me) ShowAddBloodAction(res.damage, {0, 0}, me);
    }
    // MP is charged once per serial, however many targets the skill hit. A cost above the MP left
    // gives 0: with 30 MP and a cost of 50 the record ends at 0.
    if (takeSerial(res.serial)) {
        player_subset* record = playerRecord();
        if (const skill_sys_s* skill = GetUseSkillWithId(res.skill))
            record->mp = record->mp > skill->mp_cost ? record->mp - skill->mp_cost : 0;
        eng::NotificationCenter::shared().post("UPDATA_MP");
    }
    // A result above 9 adds a control state to whatever its last digit marks: 12 controls the
    // target and shows the mark for 2.
    if (res.hit_kind > kControlResult) target->ControlSkill(res.skill);
    const float delay = GetDamageDelayTimeWithId(res.skill);
    // The own player never dies by its own skill: a self skill only shows its number.
    if (res.hp_percent != 0 || target == me) {
        target->SetBlood(static_cast<float>(res.hp_percent));
        ShowDamageNum(res.damage, {0, 0}, target, res.hit_kind, delay);
        return;
    }
    target->SetBlood(0);
    unitKilled(target);
    ShowDamageNum(res.damage, {0, 0}, target, res.hit_kind, delay);
    // Sent before the death action starts, with the unit still held by keep.
    eng::NotificationCenter::shared().post("DESTDEAD", eng::NotificationPayload::ofObject(target));
    if (target->typeId() == MONSTER_TYPEID) {
        // A monster's death action gets the own player's position, or the monster's own if there
        // is no player. Other units die without a point and lose their pet.
        target->DeadAction(me ? me->position() : target->position());
        return;
    }
    target->DeadAction();
    if (PetObject* pet = target->getPet()) pet->stopAllActions();
    target->RemovePet();
}

// Takes a dying unit out of play before its death action: its menu stops reacting, its ring
// disappears, and neither the ring nor the unit stays registered.
void MapManagerLayer::unitKilled(Unit* unit) {
    if (eng::Menu* menu = unit->touchMenu()) menu->setEnabled(false);
    if (eng::Sprite* ring = unit->ring()) ring->setVisible(false);
    forgetSelectedRing(unit->ring());
    forgetUnit(unit->GetGuid(), unit);
}

void MapManagerLayer::otherHit(const fight_res_s& res) {
    Unit* attacker = findUnit(static_cast<int32_t>(res.attacker_id));
    const auto targetId = static_cast<int32_t>(res.target_id);
    // A monster still waiting for the map change has died, so its record is dropped and
    // InitReplaceObject will not bring it in. This comes before the attacker check because the
    // attacker need not be on the map.
    if (res.hp_percent == 0 && m_TempMonsterMap.erase(targetId)) return;
    if (!attacker) {
        eng::log("canot found the attacker object (monster or player #####################################");
        return;
    }
    eng::RefPtr<Unit> keepAttacker(attacker);
    // For a jump target_id holds a packed landing point, not a unit's id, so it must be handled
    // before target_id is compared with any id.
    if (res.skill != 0 && skillNumber(res.skill, "skill_type") == kJumpSkillType) {
        if (attacker->typeId() == PLAYER_TYPEID)
            static_cast<Player*>(attacker)->JumpAction(GetEnableMidPoint(attacker->position(), unpackPoint(res.target_id)));
        return;
    }
    if (res.target_id == playerRecord()->role_id) {
        hitOnOwnPlayer(res, attacker);
        return;
    }
    // The skill's effects are drawn for the first result of a serial; further targets still get
    // their blood bar and death below. The self skill draws its target effect on the attacker.
    if (takeSerial(res.serial))
        SkillSpecial(res.skill, attacker->GetGuid(), res.skill == kSelfSkill ? attacker->GetGuid() : targetId);
    Unit* target = findUnit(targetId);
    if (!target) {
        eng::log("canot found the target object (monster or player #####################################");
        return;
    }
    eng::RefPtr<Unit> keepTarget(target);
    attacker->AttackAction(target->position());
    target->SetBlood(static_cast<float>(res.hp_percent));
    // A monster also keeps the percentage itself, apart from the blood bar.
    if (auto* monster = dynamic_cast<MonsterObject*>(target)) {
        monster->setHpPercent(res.hp_percent);
        eng::log("monster hp_percent == %u", res.hp_percent);
    }
    if (res.hp_percent != 0) return;
    // The unit leaves the manager's books before its death action; keepTarget holds it for the two
    // lines that follow.
    forgetUnit(targetId, target);
    target->DeadAction();
    if (target->typeId() == PLAYER_TYPEID) target->RemovePet();
}

void MapManagerLayer::hitOnOwnPlayer(const fight_res_s& res, Unit* attacker) {
    Player* me = getPlayer();
    if (me) me->ControlSkill(res.skill);
    if (attacker->typeId() == PLAYER_TYPEID) {
        eng::NotificationCenter::shared().post("BeAttack");
    } else if (attacker->typeId() == MONSTER_TYPEID) {
        // The last five digits of a monster's id are its row in the base table: 1200345 reads row
        // 345. The cast to unsigned keeps the remainder from turning negative.
        std::string key = std::to_string(static_cast<uint32_t>(attacker->GetGuid()) % 100000);
        std::string sound = ResourcePath::checked(csv_text_fid(m_monsterBaseTable, key.c_str(), "monster_yinxiao", ""));
        if (!sound.empty()) SoundPlayer::sharedSoundPlayer()->playEffect(("music/effect/" + sound).c_str());
    }
    // On the arena map the attacker's attack action is not started from here.
    if (me && m_mapId != WorldObject::kArenaMapId) attacker->AttackAction(me->position());
    if (me) ShowDamageNum(res.damage, {0, 0}, me, res.hit_kind, 0);
    eng::log("fightRes->hp_percent  =========================================================================== %u",
             res.hp_percent);
    if (me) {
        me->SetBlood(static_cast<float>(res.hp_percent));
        // The record's field has eight bits, so a larger value is held at 255 instead of wrapping
        // round.
        me->record().hp_percent = static_cast<uint8_t>(std::min<uint32_t>(res.hp_percent, UINT8_MAX));
    }
    // Either sign is enough for death: a result of 0 percent, or a record whose hp is already 0.
    if (res.hp_percent != 0 && playerRecord()->hp != 0) return;
    // Walking and automatic fighting stop before PLAYER_DEATH is announced, so its listeners find
    // the player at rest.
    StopMove({});
    auto& center = eng::NotificationCenter::shared();
    center.post("STOPAUTOFIGHT");
    center.post("PLAYER_DEATH");
}

// --- numbers ---

eng::Vec2 MapManagerLayer::floatOffset(const Unit* unit) const {
    // A number over the own player rises straight up by 75. Over any other unit it drifts along
    // the line from the own player to that unit, away from the player.
    const Player* me = getPlayer();
    if (!me || unit == me) return kOwnFloat;
    return WorldObject::GetDisWithPoint(unit->position() - me->position(), kFloatLength);
}

// The node hangs on the map layer, not on the unit, so it outlives a unit that is removed. It
// starts hidden, and DamageMoveAction both shows and removes it, so a caller that gets a node must
// run that action.
eng::Node* MapManagerLayer::numberNode(Unit* unit, float raise) {
    if (!unit || !m_pMapLayer) return nullptr;
    eng::SpriteBatchNode* node = eng::SpriteBatchNode::create(kNumberTexture, kNumberCapacity);
    if (!node) return nullptr;
    node->setPosition(unit->position() + eng::Vec2{0, raise});
    m_pMapLayer->addChild(node, kNumberZ);
    node->setVisible(false);
    return node;
}

void MapManagerLayer::addDigits(eng::Node* node, const char* pattern, uint32_t value, float x0) {
    // At most five digits are shown: 123456 appears as 23456, and 100007 as 7.
    const std::string digits = std::to_string(value % kDigitModulus);
    // Counting from 1 leaves x0 to the sign: the digits of 345 stand at x0 + 15, x0 + 30 and x0 +
    // 45.
    for (size_t k = 1; k <= digits.size(); ++k) {
        char frame[32];
        std::snprintf(frame, sizeof frame, pattern, digits[k - 1] - '0');
        glyph(node, frame, x0 + kDigitStep * static_cast<float>(k));
    }
}

void MapManagerLayer::ShowDamageNum(uint32_t damage, eng::Vec2 point, Unit* unit, uint32_t result, float delay) {
    // Nothing to float: no node is left behind hidden.
    if (!markFrame(result) && damage < 1) return;
    eng::Node* node = numberNode(unit, kDamageRaise);
    if (!node) return;
    const eng::Vec2 offset = floatOffset(unit);
    if (const char* mark = markFrame(result)) {
        // The mark sits 39 to the left of the minus sign, which keeps it clear of the digits that
        // run to the right.
        glyph(node, mark, point.x + kMarkX);
        DamageMoveAction(node, offset, delay);
    }
    if (damage < 1) return;
    eng::log("damage  =======================  %u", damage);
    glyph(node, "red_cut.png", point.x);
    addDigits(node, "red_%d.png", damage, point.x);
    DamageMoveAction(node, offset, delay);
}

// Starts higher than a damage number, 50 against 30 above the unit, and rises straight up at once,
// whichever unit it belongs to.
void MapManagerLayer::ShowAddBloodAction(uint32_t amount, eng::Vec2 point, Unit* unit) {
    eng::log("damage  =======================  %u", amount);
    if (amount < 1) return;
    eng::Node* node = numberNode(unit, kHealRaise);
    if (!node) return;
    glyph(node, "green_plus.png", point.x);
    addDigits(node, "green_%d.png", amount, point.x);
    DamageMoveAction(node, kOwnFloat, 0);
}

void MapManagerLayer::DamageMoveAction(eng::Node* node, eng::Vec2 offset, float delay) {
    if (!node) return;
    // The node stays hidden for the delay, slides for 0.1 s, rests for 0.5 s and removes itself,
    // so it is visible for about 0.6 s.
    node->runAction(eng::Sequence::create({eng::DelayTime::create(std::max(delay, 0.0f)), eng::Show::create(),
                                           eng::MoveBy::create(0.1f, offset), eng::DelayTime::create(0.5f),
                                           eng::RemoveSelf::create()}));
}

// Gives the seconds left until the skill's blow lands, so the number appears with it. With time_d
// 600 and 200 ms gone since use, the result is 0.4. An unknown skill, or one whose delay has
// passed, gives 0.
float MapManagerLayer::GetDamageDelayTimeWithId(uint32_t skillId) const {
    if (static_cast<int32_t>(skillId) <= 0) return 0;
    const skill_sys_s* skill = GetUseSkillWithId(skillId);
    if (!skill) return 0;
    // Through the signed cast a use time later than the clock comes out negative, which the check
    // below turns into no delay.
    const double since = static_cast<double>(static_cast<int64_t>(CTimeSync::getSystemTime() - skill->sk_use_time));
    eng::log("m_TempTime == %f", since);
    const double delay = skill->time_d;
    if (since < 0 || since > delay) return 0;
    return static_cast<float>((delay - since) / 1000);
}

// --- effects ---

void MapManagerLayer::SkillSpecial(uint32_t skillId, int32_t attackerId, int32_t targetId) {
    if (skillId == 0) return;
    if (Unit* attacker = findUnit(attackerId)) RunAttSpecialAction(skillId, attacker);
    if (Unit* target = findUnit(targetId)) {
        RunSpecialAnimate(skillId, target);
        RunDownSpecialAnimate(skillId, target);
    }
}

void MapManagerLayer::RunAttSpecialAction(uint32_t skillId, Unit* attacker) {
    const int facing = attacker->getOrientation();
    // There are three sets of frames for four directions; facing left uses the "_r" set, mirrored
    // by setFlipX below.
    const char* suffix = facing == kFacingUp ? "_d" : facing == kFacingDown ? "_t" : "_r";
    eng::Animation* frames = effectFrames(skillText(skillId, "skill_effect_b") + suffix,
                                          skillNumber(skillId, "skill_effect_z2"));
    if (!frames || frames->frames().empty()) return;
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect) return;
    effect->setAnchorPoint({0.5f, 0});
    effect->setPosition(10, -static_cast<float>(skillNumber(skillId, "skill_effect_t2")));
    effect->setFlipX(facing == kFacingLeft);
    // When the attacker faces up, the effect goes behind its body; otherwise it is drawn in front.
    attacker->addChild(effect, facing == kFacingUp ? -1 : kUnitEffectZ);
    playEffect(effect, frames, skillNumber(skillId, "skill_yctime2"));
}

void MapManagerLayer::RunSpecialAnimate(uint32_t skillId, Unit* target) {
    const std::string prefix = skillText(skillId, "skill_effect_a");
    // Skills without target art are common enough to ask for the first frame before anything is
    // created.
    if (!frameExists(prefix + "_01.png")) return;
    eng::Animation* frames = effectFrames(prefix, skillNumber(skillId, "skill_effect_z1"));
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect || !frames) return;
    effect->setAnchorPoint({0.5f, 0});
    const auto t = static_cast<float>(skillNumber(skillId, "skill_effect_t1"));
    // With range 0 the effect is a child of the target and moves with it. Otherwise it is fixed on
    // the map where the target stood, 50 lower still, and stays there if the target walks off.
    if (skillNumber(skillId, "skill_range") == 0) {
        effect->setPosition(0, -t);
        target->addChild(effect, kUnitEffectZ);
    } else {
        if (!m_pMapLayer) return;
        effect->setPosition(target->position() - eng::Vec2{0, t + 50});
        m_pMapLayer->addChild(effect, kMapEffectZ);
    }
    playEffect(effect, frames, skillNumber(skillId, "skill_yctime1"));
}

void MapManagerLayer::RunDownSpecialAnimate(uint32_t skillId, Unit* target) {
    // The ground part of the same effect has its own "_map" frames and its own offset, speed and
    // delay columns. It lies on the map layer at z 0, far below the other effects, and does not
    // follow the target.
    const std::string prefix = skillText(skillId, "skill_effect_a") + "_map";
    if (!frameExists(prefix + "_01.png") || !m_pMapLayer) return;
    eng::Animation* frames = effectFrames(prefix, skillNumber(skillId, "skill_effect_z3"));
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect || !frames) return;
    effect->setAnchorPoint({0.5f, 0});
    effect->setPosition(target->position() - eng::Vec2{0, static_cast<float>(skillNumber(skillId, "skill_effect_t3"))});
    m_pMapLayer->addChild(effect, kGroundEffectZ);
    playEffect(effect, frames, skillNumber(skillId, "skill_yctime3"));
}

void MapManagerLayer::ShakeScreen() {
    eng::Sprite* tiles = m_tiles.get();
    if (!tiles) return;
    // The steps add up to nothing (-10 + 12 - 8 + 10 - 4 = 0), so the tiles end where they began.
    // A change to one step needs a matching change in another, or the map drifts with each
    // critical hit.
    tiles->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.7f), eng::MoveBy::create(0.01f, {0, -10}), eng::DelayTime::create(0.02f),
         eng::MoveBy::create(0.01f, {0, 12}), eng::MoveBy::create(0.01f, {0, -8}), eng::MoveBy::create(0.01f, {0, 10}),
         eng::MoveBy::create(0.04f, {0, -4})}));
}

void MapManagerLayer::RunSpecialDizzinessAnimate(uint32_t skillId, Unit* unit) {
    const int type = skillNumber(skillId, "skill_type");
    // Skill types other than 11 and 12 show no dizziness.
    if (!unit || (type != 11 && type != 12)) return;
    eng::Animation* frames = world_assets::numberedFrames("%s_%02d.png", "a_xuanyun", 1, 20, 0.1f,
                                                          eng::Animation::Missing::StopAtFirst);
    if (!frames || frames->frames().empty()) return;
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect) return;
    effect->setAnchorPoint({0.5f, 0});
    // Placed at head height and added to the unit, so it moves along. At 0.1 s a frame and at most
    // 20 frames it lasts up to 2 s.
    effect->setPosition(0, static_cast<float>(unit->headHeight()));
    unit->addChild(effect, kUnitEffectZ);
    effect->runAction(eng::Sequence::create({eng::Animate::create(frames), eng::RemoveSelf::create()}));
}

void MapManagerLayer::RemoveMonsterObjectAction(eng::Node* node) {
    if (!node) return;
    // CallFuncN hands the node running the action to the callback, so one callback serves any
    // number of nodes.
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::CallFuncN::create(this, &MapManagerLayer::RemoveMonsterObjectCallBack)}));
}

void MapManagerLayer::RemoveMonsterObjectCallBack(eng::Node* node) {
    if (node) node->removeFromParent();
}

// --- attack moves ---

eng::Vec2 MapManagerLayer::GetJumpDestPoint(const Unit* unit, float distance) {
    const eng::Vec2 p = unit->position();
    switch (unit->getOrientation()) {
        case kFacingRight: return {p.x + distance, p.y};
        case kFacingLeft: return {p.x - distance, p.y};
        case kFacingUp: return {p.x, p.y + distance};
        // Takes facing down and any other value.
        default: return {p.x, p.y - distance};
    }
}

uint32_t MapManagerLayer::packPoint(eng::Vec2 p) {
    // x fills the upper 16 bits and y the lower: (300, 200) becomes 300 × 65536 + 200 = 19661000.
    // unpackPoint reverses this, without the fractions.
    return static_cast<uint32_t>(map_point::toU16(p.x)) * 65536u + map_point::toU16(p.y);
}

eng::Vec2 MapManagerLayer::unpackPoint(uint32_t packed) {
    return {static_cast<float>(packed >> 16), static_cast<float>(packed & 0xFFFFu)};
}

void MapManagerLayer::AttackCallBack(const skill_sys_s& skill, Unit* target) { AttackCallBack(getPlayer(), skill, target); }

// Shows the attack locally. A jump skill goes to jumpMove, which also sends the request; the
// others play the attack action and the effects. Without a target there is no attack action and
// the target id is 0.
void MapManagerLayer::AttackCallBack(Unit* attacker, const skill_sys_s& skill, Unit* target) {
    if (!attacker) return;
    if (skill.type == kJumpSkillType) {
        jumpMove(attacker, skill, target);
        return;
    }
    if (target) attacker->AttackAction(target->position());
    SkillSpecial(skill.sk_id, attacker->GetGuid(), target ? target->GetGuid() : 0);
}

void MapManagerLayer::jumpMove(Unit* attacker, const skill_sys_s& skill, Unit* target) {
    // A unit that is not a Player cannot jump, and nothing is sent for it.
    auto* jumper = dynamic_cast<Player*>(attacker);
    if (!jumper) return;
    const eng::Vec2 from = attacker->position();
    // Job 1 jumps straight ahead by the skill's distance, as does anyone without a target or with
    // one 271 or more away. At 270 the jump goes to the target instead.
    const bool ahead = role_bits::job(jumper->record().role_id) == 1 || !target ||
                       map_point::wholeDistance(from, target->position()) >= kJumpReach;
    eng::Vec2 landing;
    if (ahead) {
        landing = GetEnableMidPoint(from, GetJumpDestPoint(attacker, skill.distance));
    } else {
        const eng::Vec2 at = target->position();
        landing = GetEnableMidPoint(from, at);
        // When the way to the target is clear the landing would be the target's own spot, so it is
        // pulled back 30 towards the jumper: from (100, 0) at a target on (300, 0) it becomes
        // (270, 0).
        if (landing == at) landing = at + WorldObject::GetDisWithPoint(from - at, kJumpShort);
    }
    // The jump starts at once, without waiting for the server's answer.
    jumper->JumpAction(landing);
    battle_damage_q request{};
    // The robot's jump goes out under the robot's id, as its other skills do.
    request.attacker_id = jumper->GetGm() ? playerRecord()->role_id : jumper->record().role_id;
    // Carries the landing point in place of a unit's id, in the form otherHit unpacks for other
    // players' jumps.
    request.target_id = packPoint(landing);
    // Level and skill share one number: level 3 of skill 200003 gives 3200003. This holds while
    // skill ids stay below 1000000.
    request.skill_key = static_cast<uint32_t>(skill.level) * 1000000u + skill.sk_id;
    eng::log("jump_x === %u", request.target_id >> 16);
    eng::log("jump_y === %u", request.target_id & 0xFFFFu);
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kFightCmd, 1, &request, kBattleDamageQDesc,
                                                               field_count(kBattleDamageQDesc));
}
