/*
 * Drives an object's body sprite and its walk through chained actions. Body animations run on the
 * sprite, while movement runs on the object itself, so changing motion often means stopping both.
 * getCCAnimateFromDirection records the motion and the mirrored flag, which the play helpers then
 * read, so the animation must be made before it is played. MovePath and MoveWithServerPath fill
 * m_path, and MoveWithPath and MoveTo then call each other through the end of each step until
 * callback1 makes the object stand. Parts sit behind weak handles and are looked up again at each
 * use.
 */
#include "GameScene/Map/WorldObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/csv.h"
#include "Common/utf8fit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/PetObject.h"
#include "GameScene/Map/PositionWithAction.h"
#include "GameScene/Map/Unit.h"
#include "GameScene/Map/WorldAssets.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Follow.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {

// Indexed by TypeMotion, so the order must follow that enum. The jump at index 4 shares 'r' with
// the run.
constexpr char kMotionLetters[] = "wradrs";
constexpr float kJumpPoseHold = 5;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

std::string format(const char* pattern, const std::string& name) {
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern, name.c_str());
    return buf;
}

// Plays an animation once on the body, then `then`; without a body the same time passes on the object.
void playOnce(WorldObject* object, eng::Animation* animation, eng::IntervalAction* then) {
    // The closing action runs on both branches, so an attack still returns to standing and a death
    // still removes the object when there is nothing to draw. A null animation counts as 0
    // seconds.
    eng::Sprite* body = object->getSprite();
    if (body && animation && !animation->frames().empty()) {
        body->setFlipX(object->GetRightAction());
        body->runAction(eng::Sequence::create({eng::Animate::create(animation), then}));
        return;
    }
    float seconds = animation ? animation->duration() : 0;
    object->runAction(eng::Sequence::create({eng::DelayTime::create(seconds), then}));
}

}  // namespace

WorldObject::WorldObject(MapManagerLayer* layer, int32_t id) : m_map(layer), m_guid(id) {}

WorldObject::~WorldObject() = default;

void WorldObject::onExit() {
    stopFootstep();
    Node::onExit();
}

MapManagerLayer* WorldObject::getMapManagerLayer() const { return m_map.get(); }

void WorldObject::setMapManagerLayer(MapManagerLayer* layer) { m_map = layer; }

eng::Node* WorldObject::mapContainer() const {
    MapManagerLayer* map = m_map.get();
    return map ? map->mapLayer() : nullptr;
}

// --- model ---

void WorldObject::_Init() { initWithWorldObjectType(kMotionWait, kFacingUp); }

// For a player the model name is not looked up here, so m_model must be set before this call or
// buildModel adds nothing. If no batch could be made, both handles stay empty and a later call
// tries again.
void WorldObject::initWithWorldObjectType(TypeMotion motion, TypeOrientation orientation) {
    if (m_batch || m_sprite) return;
    if (m_TypeId != PLAYER_TYPEID) m_model = modelFromTables();
    buildModel();
    runAnimateAction_RepeatForever(getCCAnimateFromDirection(motion, orientation));
}

std::string WorldObject::modelFromTables() const {
    // Monsters and NPCs are looked up by the last five decimal digits of the id taken as unsigned:
    // 1200345 gives key "345". Pets use the whole id instead.
    std::string key = std::to_string(static_cast<uint32_t>(m_guid) % 100000);
    switch (m_TypeId) {
        case MONSTER_TYPEID:
            return ResourcePath::checked(csv_text_fid(store()->getMonsterBaseTable(), key.c_str(), "monster_wait", ""));
        case NPC_TYPEID: {
            const char* cell = csv_data_id(store()->getNpcTable(), key.c_str(), 6);
            // A null cell has to become an empty text here, because a std::string cannot be built
            // from a null pointer.
            return cell ? cell : "";
        }
        case PET_TYPEID: {
            std::string id = std::to_string(m_guid);
            return ResourcePath::checked(csv_text_fid(store()->getPetFaceTable(), id.c_str(), "waiguan_picture", ""));
        }
        default:
            return {};
    }
}

eng::Sprite* WorldObject::addFramedSprite(eng::Node* parent, const std::string& frame, eng::Vec2 anchor, int z,
                                          int tag) {
    if (!parent) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(0, 0);
    parent->addChild(sprite, z, tag);
    return sprite;
}

// Chooses texture, shadow and layering by kind, then hangs each part under one batch node. A part
// whose sprite cannot be created leaves its handle empty without stopping the others. The local z
// values order parts within the batch: the shadow lies below the body for each kind, and the bar
// lies just above its background.
void WorldObject::buildModel() {
    struct Look {
        const char* texture;
        int bodyZ;
        const char* shadow;
        int shadowZ;
        bool bar;
        int barBgZ;
        int barZ;
    };
    Look look{};
    switch (m_TypeId) {
        case MONSTER_TYPEID: look = {"animation/monsteraction/%s.pvr.ccz", 2, "%s_y_y.png", 1, true, 3, 4}; break;
        case PLAYER_TYPEID: look = {"animation/actor_animate/%s.pvr.ccz", 1, "%s_y_y.png", -1, true, 0, 1}; break;
        case NPC_TYPEID: look = {"animation/NPCAnimate.pvr.ccz", 1, "NPCAnimate_y_y.png", -1, false, 0, 0}; break;
        case PET_TYPEID:
            eng::log("else if(m_TypeId == PET_TYPEID)");
            look = {"animation/pet_animate/%s.pvr.ccz", 2, "%s_y_y.png", 1, false, 0, 0};
            break;
        default: return;
    }
    // A kind whose texture is named by its model has none without one.
    bool sharedTexture = m_TypeId == NPC_TYPEID;
    if (m_model.empty() && !sharedTexture) return;
    // The loading screen loads one pet's sheet only; any other pet's sheet is loaded when the first
    // such pet is built, so that every appearance of the pet table can be drawn.
    if (m_TypeId == PET_TYPEID && !eng::SpriteFrameCache::shared().spriteFrameByName(frameName('w', 't', 1)))
        eng::SpriteFrameCache::shared().addSpriteFramesWithFile("animation/pet_animate/" + m_model + ".plist");
    // The NPC patterns have no %s. The model name is still passed, and snprintf ignores the
    // surplus argument.
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(format(look.texture, m_model), kBatchCapacity);
    if (!batch) return;
    addChild(batch, 1, kBatchTag);
    m_batch = batch;
    m_sprite = addFramedSprite(batch, frameName('w', 't', 1), {0.5f, 0.5f}, look.bodyZ, kBodyTag);
    m_shadow = addFramedSprite(batch, format(look.shadow, m_model), {0.5f, 0.5f}, look.shadowZ, kShadowTag);
    if (!look.bar) return;
    m_barBg = addFramedSprite(batch, m_model + "_bg.png", {0.5f, 0.5f}, look.barBgZ, eng::Node::kInvalidTag);
    if (eng::Sprite* bar = addFramedSprite(batch, m_model + "_bar.png", {0, 0.5f}, look.barZ, eng::Node::kInvalidTag)) {
        // The bar is anchored at its left edge, so it moves left by half its width to be centred:
        // a width of 60 puts it at -30, spanning -30 to 30. The left anchor also keeps that edge
        // in place if the bar is scaled in width.
        bar->setPosition(-bar->contentSize().width / 2, 0);
        m_bar = bar;
    }
}

std::string WorldObject::frameName(char motion, char facing, int number) const {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%c_%c_%02d.png", motion, facing, number);
    return m_model + suffix;
}

char WorldObject::facingLetter(int facing) {
    switch (facing) {
        case kFacingUp: return 'd';
        case kFacingDown: return 't';
        default: return 'r';
    }
}

// Besides building the animation, this changes m_motion and m_mirrored, so calling it without
// playing the result still alters what MoveTo and GetRightAction see. A pair out of range returns
// null before either is touched.
eng::Animation* WorldObject::getCCAnimateFromDirection(TypeMotion motion, TypeOrientation orientation) {
    if (motion < kMotionWait || motion > kMotionSit || orientation < kFacingUp || orientation > kFacingRight)
        return nullptr;
    m_motion = motion;
    m_mirrored = orientation == kFacingLeft;
    const char letter = kMotionLetters[motion];
    const char facing = facingLetter(orientation);
    if (motion == kMotionJump)
        return eng::Animation::createWithFrameNames({frameName(letter, facing, 1)}, kJumpPoseHold,
                                                    eng::Animation::Missing::Skip);
    std::vector<std::string> names;
    // Asks for up to m_frameCount frames whatever the model has; the policy chosen below decides
    // what happens at a name without a frame.
    for (int i = 1; i <= m_frameCount; ++i) names.push_back(frameName(letter, facing, i));
    float delay = motion == kMotionWait     ? m_waitDelay
                  : motion == kMotionRun    ? m_runDelay
                  : motion == kMotionAttack ? m_attackDelay
                  : motion == kMotionDead   ? m_deadDelay
                                            : m_sitDelay;
    auto missing = motion == kMotionSit ? eng::Animation::Missing::StopAtFirst : eng::Animation::Missing::Skip;
    return eng::Animation::createWithFrameNames(names, delay, missing);
}

// The old loop is stopped first so two animations never drive the body together. With an empty
// animation the body stays stopped, already flipped for the new facing. The first frame is set at
// once, so the old pose does not linger until the action's first update.
void WorldObject::runAnimateAction_RepeatForever(eng::Animation* animation) {
    eng::Sprite* body = m_sprite.get();
    if (!body || !animation) return;
    body->stopAllActions();
    body->setFlipX(m_mirrored);
    if (animation->frames().empty()) return;
    body->setDisplayFrame(animation->frames().front().get());
    body->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}

void WorldObject::currentAnimateActionStop() {
    if (eng::Sprite* body = m_sprite.get()) body->stopAllActions();
}

// --- motions ---

void WorldObject::stopFootstep() {
    if (!m_own || m_footstep <= 0) return;
    SoundPlayer::sharedSoundPlayer()->stopEffect(m_footstep);
    m_footstep = 0;
}

void WorldObject::stateToRun() { runAnimateAction_RepeatForever(getCCAnimateFromDirection(kMotionRun, m_orientation)); }

void WorldObject::stateToStand() { stateToStand(m_orientation); }

// Shows a facing without storing it: after stateToStand(3) the body looks left, but the next
// stateToRun uses the old m_orientation again.
void WorldObject::stateToStand(int facing) {
    if (m_own) {
        SoundPlayer::sharedSoundPlayer()->stopAllEffects();
        // stopAllEffects has ended the footstep loop too, so its id is cleared. Otherwise MovePath
        // would take the loop as still playing and start none.
        m_footstep = 0;
    }
    currentAnimateActionStop();
    auto shown = facing == kFacingDown || facing == kFacingLeft || facing == kFacingRight
                     ? static_cast<TypeOrientation>(facing)
                     : kFacingUp;
    runAnimateAction_RepeatForever(getCCAnimateFromDirection(kMotionWait, shown));
}

void WorldObject::RandStandOrientation() {
    // The remainder plus 1 selects a facing from 1 to 4, and stateToStand turns a value outside 2
    // to 4 into facing up. NPCs are not random and face down.
    int facing = m_TypeId == NPC_TYPEID ? kFacingDown : eng::Random::next() % 4 + 1;
    stateToStand(facing);
}

void WorldObject::stateToAttack() {
    stopFootstep();
    runAnimateAction_RepeatForever(getCCAnimateFromDirection(kMotionAttack, m_orientation));
}

// The practice effect survives the stops below because its loop runs on its own child node, not on
// the body or on this object.
void WorldObject::stateToSitDown() {
    stopFootstep();
    PraciteSpecial();
    currentAnimateActionStop();
    stopAllActions();
    runAnimateAction_RepeatForever(getCCAnimateFromDirection(kMotionSit, m_orientation));
}

void WorldObject::WaitAction() {
    stopAllActions();
    stateToStand();
}

// Only a Unit on a living map is re-sorted; other objects just go back to standing.
void WorldObject::callback1() {
    MapManagerLayer* map = m_map.get();
    if (auto* unit = dynamic_cast<Unit*>(this); unit && map) map->ZOrderLink(unit);
    stateToStand();
}

// The object's own actions are stopped as well, which cuts off a walk in progress. The turn comes
// before the animation is made, since the frames depend on m_orientation. EndAttackActionCall
// follows once the animation has played.
void WorldObject::AttackAction(eng::Vec2 point) {
    stopFootstep();
    currentAnimateActionStop();
    stopAllActions();
    getDirection(point);
    playOnce(this, getCCAnimateFromDirection(kMotionAttack, m_orientation),
             eng::CallFunc::create(this, &WorldObject::EndAttackActionCall));
}

void WorldObject::DeadAction() {
    currentAnimateActionStop();
    stopAllActions();
    playOnce(this, getCCAnimateFromDirection(kMotionDead, m_orientation),
             eng::CallFunc::create(this, &WorldObject::removeSelf));
}

void WorldObject::DeadAction(eng::Vec2 point) {
    currentAnimateActionStop();
    stopAllActions();
    eng::Animation* dead = getCCAnimateFromDirection(kMotionDead, m_orientation);
    playOnce(this, dead,
             eng::Sequence::create({eng::DelayTime::create(0.5f), eng::CallFunc::create(this, &WorldObject::removeSelf)}));
    runAction(eng::MoveBy::create(0.1f, GetDisWithPoint(position() - point, 80)));
}

void WorldObject::removeSelf() { ReCallback(this); }

// The effect is a child with its own actions, so stopping the object's actions does not cut it
// short. It takes 1.5 s when all 15 frames exist, then removes itself.
void WorldObject::LevelUpAnimation() {
    eng::Animation* animation =
        world_assets::numberedFrames("%s%.2d.png", "a_shengji_", 1, 15, 0.1f, eng::Animation::Missing::StopAtFirst);
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect) return;
    effect->setAnchorPoint({0.5f, 0});
    effect->setPosition(0, -60);
    addChild(effect, 5);
    effect->runAction(eng::Sequence::create({eng::Animate::create(animation), eng::RemoveSelf::create()}));
}

void WorldObject::PraciteSpecial() {
    eng::Animation* animation =
        world_assets::numberedFrames("%s_%d.png", "a_xiulian_03", 0, 9, 0.2f, eng::Animation::Missing::Skip);
    if (!animation || animation->frames().empty()) return;
    // The effect loops without end, so an earlier one under the same tag is taken off first;
    // repeated calls would otherwise stack effects.
    if (getChildByTag(kPracticeTag)) removeChildByTag(kPracticeTag);
    eng::Sprite* effect = eng::Sprite::create();
    if (!effect) return;
    effect->setPosition(0, 30);
    addChild(effect, 10, kPracticeTag);
    effect->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}

// stateToStand and MoveTo leave the practice effect on the object, so ending it needs this call.
// Calling it without an effect does nothing.
void WorldObject::StopPraciteSpecial() {
    if (eng::Node* effect = getChildByTag(kPracticeTag)) {
        effect->stopAllActions();
        removeChild(effect);
    }
}

// --- facing ---

float WorldObject::GetAngle(float x, float y) { return std::atan2(y, x); }

// Takes radians in the range of atan2. The limits lie slightly inside the diagonals, which settles
// ties: an offset of (30, 30) gives about 0.7854 and faces up, (30, -30) faces down, and both left
// diagonals face left. A zero offset has angle 0 and faces right.
TypeOrientation WorldObject::facingForAngle(float a) {
    if (a >= 0.785f && a <= 2.355f) return kFacingUp;
    if (a >= -2.355f && a < -0.785f) return kFacingDown;
    if (a >= -0.785f && a < 0.785f) return kFacingRight;
    return kFacingLeft;
}

TypeOrientation WorldObject::getDirection(eng::Vec2 point) {
    eng::Vec2 d = point - position();
    m_orientation = facingForAngle(GetAngle(d.x, d.y));
    return m_orientation;
}

// --- movement ---

void WorldObject::MovePath(const PointPath& path) {
    // An id above 0 means the loop is already playing, so a new path given during a walk does not
    // start a second one.
    if (m_own && m_footstep <= 0) m_footstep = SoundPlayer::sharedSoundPlayer()->playEffect(kFootstepSound, true);
    if (m_motion == kMotionJump) return;
    m_path = path;
    SimplifyThePath(m_path);
    MapManagerLayer* map = m_map.get();
    // Without a map the path is still reported. The queue takes the path as given, not the
    // simplified m_path, so the report keeps the points that lie on straight stretches.
    if (!map || map->GetMapId() != kArenaMapId) {
        m_reportQueue.push_back(path);
        if (!m_reportTimer) {
            schedule(&WorldObject::SendPathToServerSchedule, 1.0f);
            SendPathToServerSchedule(0);
        }
    }
    // A walk started here owes no time, so what is left from an earlier server path must not
    // shorten its steps.
    m_timeDebt = 0;
    if (PetObject* pet = m_pet.get()) pet->PetMoveWithPath(m_path);
    MoveWithPath();
}

// The path is neither simplified nor reported. The sum is formed in double before it is narrowed
// to float, and MoveTo then works the debt off step by step. A pet starts without debt.
void WorldObject::MoveWithServerPath(const PointPath& path, uint32_t startTime) {
    m_path = path;
    uint64_t offset = store()->getTimeSync()->offset;
    m_timeDebt = m_TypeId == PET_TYPEID ? 0 : static_cast<float>(static_cast<double>(offset) + startTime);
    if (PetObject* pet = m_pet.get()) pet->PetMoveWithPath(m_path);
    MoveWithPath();
}

// Runs once per step and once more at the end: a path of three points gives three steps, and the
// fourth call finds it empty and stands. The point is copied and removed before MoveTo, so the
// step's closing call continues with the rest.
void WorldObject::MoveWithPath() {
    if (m_path.empty()) {
        callback1();
        return;
    }
    eng::log("WorldObject::pPathVec.size() == %d", static_cast<int>(m_path.size()));
    eng::Vec2 next = m_path.front();
    m_path.erase(m_path.begin());
    MoveTo(next);
}

void WorldObject::MoveTo(eng::Vec2 point) {
    // A coordinate of zero or less and a target within 5 pixels are both refused.
    if (point.x <= 0 || point.y <= 0 || map_point::wholeDistance(position(), point) <= 5) {
        // A refused step ends the walk as an empty path does.
        m_path.clear();
        callback1();
        return;
    }
    TypeOrientation before = m_orientation;
    getDirection(point);
    bool turned = before != m_orientation;
    // The movement of the step before always stops, so two steps never run at once.
    stopAllActions();
    m_moveTarget = point;
    // While the object already runs in the same facing, the animation is left alone; restarting it
    // at each step would throw the run back to its first frame.
    if (m_motion == kMotionWait || m_motion == kMotionAttack || turned) {
        currentAnimateActionStop();
        stateToRun();
    }
    float t = GetMoveTime(position(), point);
    // The debt is in milliseconds and the step time in seconds. A step of 260 pixels takes 2 s:
    // with a debt of 500 it runs 1.5 s and the debt is paid. With a debt of 3000 it runs 0 s and
    // 1000 ms pass to the next step.
    float d = m_timeDebt / 1000;
    float duration = t - d > 0 ? t - d : 0;
    m_timeDebt = t - d < 0 ? (d - t) * 1000 : 0;
    runAction(eng::Sequence::create({PositionWithAction::create(duration, position(), point, this),
                                     eng::CallFunc::create(this, &WorldObject::MoveWithPath)}));
    // Only the own player moves the view. The previous follow is stopped first, so just one acts
    // on the map container at a time.
    if (!m_own) return;
    MapManagerLayer* map = m_map.get();
    if (!map || !map->mapLayer()) return;
    eng::Size size = map->mapSize();
    map->mapLayer()->stopAllActions();
    map->mapLayer()->runAction(eng::Follow::create(this, eng::Rect(0, 0, size.width, size.height)));
}

// Turns and plays the run animation without changing the position or the path.
void WorldObject::MoveToStatic(eng::Vec2 point) {
    getDirection(point);
    stateToRun();
}

// Neither turns the object nor changes its animation, and does not stop actions already running.
// On arrival it carries on with whatever m_path holds, or stands if that is empty.
void WorldObject::MoveToWithTime(float seconds, eng::Vec2 point) {
    runAction(eng::Sequence::create(
        {eng::MoveTo::create(seconds, point), eng::CallFunc::create(this, &WorldObject::MoveWithPath)}));
}

// --- path report ---

std::vector<uint8_t> WorldObject::encodePath(const PointPath& path) {
    std::vector<uint8_t> bytes;
    for (eng::Vec2 p : path) {
        if (bytes.size() / 2 >= static_cast<size_t>(kMaxReportPairs)) break;
        int32_t row = map_point::toInt(static_cast<double>(p.y) / 30.0);
        int32_t column = map_point::toInt(static_cast<double>(p.x) / 30.0);
        if (row < 1 || row > 255 || column < 1 || column > 255) break;
        bytes.push_back(static_cast<uint8_t>(row));
        bytes.push_back(static_cast<uint8_t>(column));
    }
    return bytes;
}

void WorldObject::SendPathToServer(const PointPath& path) {
    if (path.empty()) return;
    move_path_s record{};
    record.role_id = static_cast<uint32_t>(m_guid);
    // A clock value too large for 32 bits is held at the maximum instead of wrapping round to a
    // small time.
    record.begin_time = static_cast<uint32_t>(std::min<uint64_t>(store()->getTimeSync()->offset, UINT32_MAX));
    const char* name = store()->getPlayer()->role_name;
    // strnlen limits the read to the size of role_name, so a name that fills the field without a
    // terminator is not read past its end.
    utf8_copy(record.name, sizeof record.name, name, strnlen(name, sizeof store()->getPlayer()->role_name));
    for (eng::Vec2 p : path) eng::log("send to server point ( x = %f, y = %f", p.x, p.y);
    std::vector<uint8_t> bytes = encodePath(path);
    std::memcpy(record.path, bytes.data(), bytes.size());
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) eng::log("(%d,%d)", bytes[i], bytes[i + 1]);
    eng::log("send to server 505");
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kPathReportCmd, 1, &record, kMovePathDesc,
                                                               field_count(kMovePathDesc));
}

// MovePath calls this directly for the first report, and the timer calls it afterwards. For paths
// given at 0, 0.3 and 0.6 s, the first goes out at once, the third at about 1 s, and the second is
// dropped. The next tick finds the queue empty and ends the timer, so a later path is again sent
// at once.
void WorldObject::SendPathToServerSchedule(float) {
    if (m_reportQueue.empty()) {
        unschedule(&WorldObject::SendPathToServerSchedule);
        m_reportTimer = false;
        return;
    }
    m_reportTimer = true;
    PointPath newest = std::move(m_reportQueue.back());
    m_reportQueue.clear();
    SendPathToServer(newest);
}

// --- simplification ---

bool WorldObject::Is_Three_Point_In_A_Line(float x1, float y1, float x2, float y2, float x3, float y3) {
    // The cross product of the two segments is zero when they are parallel. Comparing it as a
    // whole number keeps tiny rounding errors from counting as a bend.
    double cross = (static_cast<double>(x1) - x2) * (static_cast<double>(y3) - y2) -
                   (static_cast<double>(x2) - x3) * (static_cast<double>(y2) - y1);
    return map_point::toI64(cross) == 0;
}

// Drops points that lie on the line between their neighbours, starting from the current position.
// From (0, 0), the path (30, 0), (60, 0), (60, 30) loses its first point and keeps the other two.
// After an erase the index stays, because the next point has moved into its place. The last point
// is never dropped, so the destination stays.
void WorldObject::SimplifyThePath(PointPath& path) const {
    eng::Vec2 prev = position();
    size_t i = 0;
    while (i + 1 < path.size()) {
        const eng::Vec2 p = path[i], next = path[i + 1];
        if (Is_Three_Point_In_A_Line(prev.x, prev.y, p.x, p.y, next.x, next.y)) {
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            prev = p;
            ++i;
        }
    }
}

// --- misc ---

void WorldObject::SetPet(PetObject* pet) { m_pet = pet; }

PetObject* WorldObject::getPet() const { return m_pet.get(); }

// Takes the pet off the map as well as forgetting it; SetPet alone changes only the link.
void WorldObject::RemovePet() {
    if (PetObject* pet = m_pet.get()) ReCallback(pet);
    m_pet.reset();
}

// For (30, 40) and a length of 80, the vector's own length is 50 and the factor 1.6, which gives
// (48, 64).
eng::Vec2 WorldObject::GetDisWithPoint(eng::Vec2 vector, float length) {
    double len = std::sqrt(static_cast<double>(vector.x) * vector.x + static_cast<double>(vector.y) * vector.y);
    // Written as a negated comparison so that NaN is caught along with zero; the division below
    // needs a finite length above 0.
    if (!(len > 0) || !std::isfinite(len)) return {};
    double k = length / len;
    return {static_cast<float>(vector.x * k), static_cast<float>(vector.y * k)};
}

void WorldObject::ReCallback(eng::Node* node) {
    if (!node) return;
    // The parent may hold the last reference, and the node may be this very object, as in
    // removeSelf. This reference keeps it alive until both removals are done.
    eng::RefPtr<eng::Node> keep(node);
    node->removeAllChildren();
    node->removeFromParent();
}

// --- value array ---

void WorldObject::_InitValues() { std::fill(m_values.begin(), m_values.end(), 0u); }

// Sets the size and clears the content, whereas _InitValues zeroes the words and keeps the size.
// Until this has run the array is empty and both setters return false.
void WorldObject::_Create(uint16_t valueCount) {
    m_valuesCount = valueCount;
    m_values.assign(valueCount, 0);
}

bool WorldObject::SetUInt32Value(uint16_t index, uint32_t value) {
    if (index >= m_values.size()) return false;
    m_values[index] = value;
    return true;
}

bool WorldObject::SetUInt64Value(uint16_t index, uint64_t value) {
    if (static_cast<size_t>(index) + 1 >= m_values.size()) return false;
    // The low word goes first: 0x0000000200000001 stores 1 at index and 2 at index + 1.
    m_values[index] = static_cast<uint32_t>(value);
    m_values[index + 1] = static_cast<uint32_t>(value >> 32);
    return true;
}

// An index outside the array reads as 0, which a caller cannot tell from a stored 0.
uint32_t WorldObject::GetUInt32Value(uint16_t index) const { return index < m_values.size() ? m_values[index] : 0; }
