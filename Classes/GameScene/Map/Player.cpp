/*
 * Builds a player's figure and name from its server record, reports its movement to the server,
 * and runs the light-body jump and the equipment aura. A jump goes through JumpAction, which
 * starts the flight, a JumpLanding action beside it and the afterimage timer. It ends either in
 * JumpCallBack, when the flight completes, or in LandJump, when something stops the actions early,
 * and both share endJump for the cleanup. The m_jumping flag keeps the two endings from both
 * taking effect. The jump batch and the ghost copy hang in the map container, so the player has to
 * remove them itself.
 */
#include "GameScene/Map/Player.h"

#include <cstdio>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/records/fight.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/PositionWithAction.h"
#include "GameScene/Map/WorldAssets.h"
#include "Net/ConnectionHandler.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Follow.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Returns null for a sex or job outside the table, and each caller supplies its own fallback: the
// constructor uses "hsnan_36_2" for m_playerModel, while bodyModel returns "hsnan_36_1".
const char* tableModel(int sex, int job) {
    if (sex == 1) return job == 1 ? "hsnan_36_2" : job == 2 ? "rysnan_30_2" : job == 3 ? "hyfnan_25_1" : nullptr;
    if (sex == 2) return job == 1 ? "hsnv_37_2" : job == 2 ? "rysnv_31_2" : job == 3 ? "hyfnv_26_1" : nullptr;
    return nullptr;
}

// Removes a node the player put into the map container, unless the container is being torn down.
void removeFromContainer(eng::Node* node) {
    if (!node || !node->parent() || node->parent()->isDestroying()) return;
    node->removeFromParent();
}

constexpr int kJumpLandingTag = 0x4A4C;

// Runs beside a jump's flight and never ends by itself. Stopped before the flight's end (a stun's
// wait, an automatic stop, death, the next jump) it lands the player, whose flight then never
// reaches its own end.
class JumpLanding : public eng::Action {
public:
    // The tag lets JumpCallBack find this action and stop it once the flight has completed, since
    // isDone never reports an end.
    static JumpLanding* create() {
        JumpLanding* landing = eng::autoreleased(new JumpLanding);
        landing->setTag(kJumpLandingTag);
        return landing;
    }
    JumpLanding* clone() const override { return cloneBase(create()); }
    bool isDone() const override { return false; }
    void step(int64_t dtMicros) override { elapsed_ += dtMicros; }
    void stop() override {
        // The target is read before the base class's stop runs, so finding the player does not
        // depend on what that call leaves in place.
        eng::Node* target = this->target();
        Action::stop();
        auto* player = dynamic_cast<Player*>(target);
        if (player && !player->isDestroying()) player->LandJump(static_cast<float>(elapsed_) / 1e6f);
    }

private:
    JumpLanding() = default;
    int64_t elapsed_ = 0;
};

}  // namespace

std::string Player::bodyModel(int sex, int job) {
    const char* model = tableModel(sex, job);
    return model ? model : "hsnan_36_1";
}

Player* Player::create(MapManagerLayer* layer, uint32_t roleId, const map_player_r_subset& record) {
    return eng::autoreleased(new Player(layer, roleId, record));
}

Player::Player(MapManagerLayer* layer, uint32_t roleId, const map_player_r_subset& record)
    : Unit(layer, static_cast<int32_t>(roleId)), m_record(record) {
    m_playerRecord = store()->getPlayer();
    // Starting from the record's position means that nothing is reported until the player has
    // moved more than kReportDistance away from where the server placed it.
    m_lastReported = {static_cast<float>(record.x), static_cast<float>(record.y)};
    int sex = role_bits::sex(record.role_id);
    int job = role_bits::job(record.role_id);
    // Other players on the arena map take the arena opponent's look.
    if (layer && layer->GetMapId() == kArenaMapId && record.role_id != m_playerRecord->role_id) {
        sex = layer->arenaOpponent().sex;
        job = layer->arenaOpponent().job;
    }
    const char* model = tableModel(sex, job);
    m_playerModel = model ? model : "hsnan_36_2";
    m_model = bodyModel(sex, job);
    // The batch is a child of the map container and not of the player, so afterimages stay where
    // they were dropped while the player flies on.
    if (eng::Node* container = mapContainer()) {
        char texture[128];
        std::snprintf(texture, sizeof texture, "animation/actor_animate/%s.pvr.ccz", m_playerModel.c_str());
        if (eng::SpriteBatchNode* jump = eng::SpriteBatchNode::create(texture, kBatchCapacity)) {
            container->addChild(jump);
            m_jumpBatch = jump;
        }
    }
    m_mapIdAtCreation = layer ? layer->GetMapId() : 0;
    _Create(41);
    m_TypeId = PLAYER_TYPEID;
    // The look is kept apart from the record because on the arena map it may be the opponent's;
    // auraPrefix reads these two fields.
    m_lookSex = sex;
    m_lookJob = job;
    initWithUnitType();
    // strnlen bounds the read, so a name that fills its whole array without a terminating zero is
    // still taken correctly.
    SetPlayerName(std::string_view(record.name, strnlen(record.name, sizeof record.name)));
    setPosition(static_cast<float>(record.x), static_cast<float>(record.y));
    addTouchItem(kTouchPriority, {50, 80}, true, eng::sel(&Player::TouchCallBack));
    eng::log("player::player end");
    // Comes last because the aura needs m_lookSex, m_lookJob and m_playerModel, and is attached to
    // the unit's batch node; without that node OrangeSpecial returns at once.
    OrangeSpecial(record.orange_count);
}

Player::~Player() {
    RemoveCCNotificationCenter();
    removeFromContainer(m_ghost.get());
    removeFromContainer(m_jumpBatch.get());
}

// --- the own player's observers ---

void Player::InitCCNotificationCenter() {
    // A second call must not register the observers again, or one notice could run its handler
    // twice.
    if (m_observing) return;
    m_observing = true;
    schedule(&Player::SendPositionToServer, kReportInterval);
    auto& center = eng::NotificationCenter::shared();
    center.addObserver(this, &Player::StartAutoMoveAction, "TOUCH_AUTO_START");
    center.addObserver(this, &Player::StopAutoMoveAction, "wm_task_auto_stop");
    center.addObserver(this, &Player::StopAutoMoveAction, "TOUCH_AUTO_STOP");
    center.addObserver(this, &Player::VesselCallBack, "vesselsys_data");
}

void Player::RemoveCCNotificationCenter() {
    m_observing = false;
    auto& center = eng::NotificationCenter::shared();
    // These names must match the ones registered in InitCCNotificationCenter. The destructor comes
    // through here for every player, including those that never observed anything.
    for (const char* name : {"TOUCH_AUTO_START", "wm_task_auto_stop", "TOUCH_AUTO_STOP", "vesselsys_data"})
        center.removeObserver(this, name);
}

void Player::StartAutoMoveAction(const eng::NotificationPayload&) {
    if (eng::Node* old = getChildByTag(kAutoMoveTag)) removeChild(old);
    eng::Sprite* mark = eng::Sprite::create(kAutoMovePicture);
    if (!mark) return;
    mark->setAnchorPoint({0.5f, 0.5f});
    mark->setPosition(0, kAutoMoveMarkY);
    addChild(mark, -1, kAutoMoveTag);
}

void Player::StopAutoMoveAction(const eng::NotificationPayload&) {
    if (eng::Node* mark = getChildByTag(kAutoMoveTag)) {
        mark->stopAllActions();
        removeChild(mark);
    }
}

// The payload is ignored: the notice only says that the stored values may have changed, and
// SetBlood reads them afresh.
void Player::VesselCallBack(const eng::NotificationPayload&) { SetBlood(); }

void Player::TouchCallBack(eng::Ref*) {
    if (GetGm()) return;
    if (MapManagerLayer* map = getMapManagerLayer()) map->selectRing(ring());
    eng::NotificationCenter::shared().post("destPlayer", eng::NotificationPayload::ofObject(this));
}

void Player::SetBlood() {
    const player_subset* p = store()->getPlayer();
    // A maximum of zero shows a full bar and avoids the division. Otherwise the bar gets a
    // percentage, so 30 of 120 gives 25.
    if (p->hp_max == 0) {
        SetBlood(100.0f);
        return;
    }
    SetBlood(static_cast<float>(static_cast<double>(p->hp) * 100.0 / static_cast<double>(p->hp_max)));
}

bool Player::PointInMap(eng::Vec2 p) const {
    MapManagerLayer* map = getMapManagerLayer();
    if (!map) return false;
    eng::Size size = map->mapSize();
    // The edges count as outside: a point with x equal to 0 or to the map's width is rejected.
    return p.x > 0 && p.x < size.width && p.y > 0 && p.y < size.height;
}

void Player::SendPositionToServer(float) {
    MapManagerLayer* map = getMapManagerLayer();
    if (!map) return;
    eng::Vec2 p = position();
    eng::Size size = map->mapSize();
    int32_t width = map_point::toInt(size.width), height = map_point::toInt(size.height);
    bool inside = p.x > 0 && p.x < static_cast<float>(width) && p.y > 0 && p.y < static_cast<float>(height);
    // Distance is measured from the last reported point, not from the previous tick, so slow
    // movement adds up until it passes kReportDistance. The check for being inside also keeps
    // negative coordinates away from the unsigned conversion below.
    if (!inside || map_point::wholeDistance(m_lastReported, p) <= kReportDistance) return;
    position_sync_req_s report{};
    report.role_id = store()->getPlayer()->role_id;
    report.x = map_point::toU32(p.x);
    report.y = map_point::toU32(p.y);
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kPositionReportCmd, 1, &report, kPositionSyncReqDesc,
                                                               field_count(kPositionSyncReqDesc));
    m_lastReported = p;
}

// --- light-body jump ---

void Player::jumpStart(eng::Vec2 point) {
    if (eng::SpriteBatchNode* jump = m_jumpBatch.get(); jump && jump->parent())
        jump->parent()->reorderChild(jump, map_point::depthAt(position().y));
    currentAnimateActionStop();
    stopAllActions();
    getDirection(point);
    runAnimateAction_RepeatForever(getCCAnimateFromDirection(kMotionJump, getOrientation()));
}

void Player::JumpAction(eng::Vec2 point, bool ghost) {
    if (!ghost && GetGm()) {
        SoundPlayer::sharedSoundPlayer()->stopAllEffects();
        m_footstep = 0;
    }
    m_jumpTarget = point;
    float distance = map_point::distance(position(), point);
    if (distance <= 0) return;
    jumpStart(point);
    // Read after jumpStart, because stopping an unfinished jump there runs LandJump, which moves
    // the player. For the same reason m_jumping is set only now; LandJump would have cleared it.
    m_jumpStart = position();
    m_jumping = true;
    m_ghostJump = ghost;
    // A distance of 350 takes 0.5 seconds as a ghost jump and 0.35 seconds otherwise.
    float duration = distance / (ghost ? 700.0f : 1000.0f);
    m_jumpDuration = duration > 0 ? duration : 0.1f;
    eng::IntervalAction* flight = ghost ? static_cast<eng::IntervalAction*>(
                                              eng::JumpTo::create(m_jumpDuration, point, kGhostJumpHeight, 1))
                                        : PositionWithAction::create(m_jumpDuration, position(), point, this);
    // The callback belongs to the sequence, so it runs only when the flight completes. A stopped
    // sequence never reaches it, and JumpLanding covers that case.
    runAction(eng::Sequence::create({flight, eng::CallFunc::create(this, &Player::JumpCallBack)}));
    runAction(JumpLanding::create());
    // The player rises in an arc, so its own shadow is hidden and a copy of the shadow's frame
    // slides straight to the target in the same time. endJump removes the copy and shows the real
    // shadow again.
    if (ghost) {
        eng::Sprite* shadow = getShadow();
        if (shadow) shadow->setVisible(false);
        removeFromContainer(m_ghost.get());
        m_ghost.reset();
        eng::Node* container = mapContainer();
        eng::SpriteFrame* frame = shadow ? shadow->displayFrame() : nullptr;
        if (eng::Sprite* copy = frame && container ? eng::Sprite::createWithSpriteFrame(frame) : nullptr) {
            copy->setPosition(position());
            container->addChild(copy);
            copy->runAction(eng::MoveTo::create(m_jumpDuration, point));
            m_ghost = copy;
        }
    }
    // Afterimages follow the jump while it lasts.
    m_afterimageTimer = m_jumpDuration;
    JumpGhost(ghost);
    if (!GetGm()) return;
    MapManagerLayer* map = getMapManagerLayer();
    if (!map || !map->mapLayer()) return;
    eng::Size size = map->mapSize();
    // The earlier follow action has to go first, or two of them would move the map layer at once.
    map->mapLayer()->stopAllActions();
    map->mapLayer()->runAction(eng::Follow::create(this, eng::Rect(0, 0, size.width, size.height)));
}

void Player::JumpGhost(bool ghost) { schedule(&Player::JumpPathSchedule, ghost ? 0.05f : 0.016f); }

eng::SpriteFrame* Player::GetJumpSpriteFromDirection(int facing) const {
    char name[128];
    std::snprintf(name, sizeof name, "%s_r_%c_%02d.png", m_playerModel.c_str(), facingLetter(facing), 1);
    return eng::SpriteFrameCache::shared().spriteFrameByName(name);
}

void Player::JumpPathSchedule(float) {
    m_afterimageTimer -= 0.016f;
    eng::SpriteBatchNode* jump = m_jumpBatch.get();
    eng::SpriteFrame* frame = GetJumpSpriteFromDirection(getOrientation());
    // The timer running out, a missing frame or a missing batch each end the schedule, not just
    // this tick. endJump ends it as well when the jump finishes first.
    if (m_afterimageTimer <= 0 || !frame || !jump) {
        if (m_afterimageTimer <= 0) m_afterimageTimer = 0;
        CloseSchedule();
        return;
    }
    eng::Sprite* image = eng::Sprite::createWithSpriteFrame(frame);
    if (!image) return;
    eng::Sprite* body = getSprite();
    float height = image->contentSize().height;
    // The anchor is a fraction of the picture's height: an offset of 30 in a picture 120 high
    // gives 0.25. A picture without height is anchored at its middle.
    image->setAnchorPoint({0.5f, height > 0 ? static_cast<float>(GetYinYingY()) / height : 0.5f});
    image->setPosition(position());
    if (body) {
        image->setScale(body->scale());
        image->setFlipX(body->isFlipX());
    }
    // Starts invisible so that the fade-in has something to do. After 0.6 seconds the image
    // removes itself, which keeps the batch from filling up.
    image->setOpacity(0);
    jump->addChild(image);
    image->runAction(eng::Sequence::create(
        {eng::FadeIn::create(0.1f), eng::FadeOut::create(0.5f), eng::RemoveSelf::create()}));
}

void Player::JumpCallBack() {
    // Must be cleared before the tagged action is stopped: stopping it calls LandJump, which
    // returns at once only because the flag is already false.
    m_jumping = false;
    stopActionByTag(kJumpLandingTag);
    endJump();
    callback1();
}

void Player::endJump() {
    removeFromContainer(m_ghost.get());
    m_ghost.reset();
    if (eng::Sprite* shadow = getShadow()) shadow->setVisible(true);
    CloseSchedule();
}

void Player::LandJump(float seconds) {
    if (!m_jumping) return;
    m_jumping = false;
    // A jump from (0,0) to (1000,0) lasting 1 second and stopped after 0.25 seconds lands at
    // (250,0). Elapsed time at or beyond the duration counts as 1, so the player never lands past
    // the target.
    const float done = m_jumpDuration > 0 && seconds < m_jumpDuration ? seconds / m_jumpDuration : 1;
    setPosition(m_jumpStart + (m_jumpTarget - m_jumpStart) * done);
    endJump();
    // Whoever stopped the jump shows its own motion (standing, dead); one that shows none leaves
    // the player standing from the next frame on, free to walk again.
    if (isRunning()) scheduleOnce(&Player::standAfterJump, 0);
}

void Player::standAfterJump(float) {
    // Both conditions are checked again because by this frame a new jump may have begun or another
    // motion may have been shown, and neither should be replaced by standing.
    if (!m_jumping && GetStateType() == kMotionJump) stateToStand();
}

// Only stops new afterimages from appearing; those already in the batch fade out by themselves.
// RemoveJump clears them at once.
void Player::CloseSchedule() { unschedule(&Player::JumpPathSchedule); }

void Player::RemoveJump() {
    if (eng::SpriteBatchNode* jump = m_jumpBatch.get()) jump->removeAllChildren();
}

// --- orange-equipment aura ---

std::string Player::auraPrefix() const {
    // An empty result means no aura. Job 3 gets none, although tableModel has figures for it.
    int sex = m_lookSex, job = m_lookJob;
    if ((sex == 1 || sex == 2) && (job == 1 || job == 2)) return m_playerModel;
    return {};
}

void Player::OrangeSpecial(int count) {
    const std::string prefix = auraPrefix();
    eng::SpriteBatchNode* batch = getBatchNode();
    if (prefix.empty() || !batch) return;
    struct Level {
        bool shown;
        eng::Vec2 at;
        int z;
    };
    // The levels add up: a count of 3 to 5 shows the first, 6 to 8 the first two, and 9 or 10 all
    // three. The first has a negative z and the others positive ones, which sets their order
    // within the batch.
    const Level levels[3] = {{count > 2, {0, 0}, -1}, {count > 5, {0, 40}, 2}, {count == 9 || count == 10, {0, 40}, 3}};
    for (int i = 0; i < 3; ++i) {
        if (!levels[i].shown) continue;
        char first[128];
        std::snprintf(first, sizeof first, "%s_%02d_0.png", prefix.c_str(), i + 1);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName(first);
        if (!frame) continue;
        // Each level has its own tag, so a repeated call replaces its aura and does not stack a
        // second one. The old one goes only once a frame for the new one has been found.
        if (eng::Node* old = batch->getChildByTag(kAuraTags[i])) batch->removeChild(old);
        eng::Sprite* aura = eng::Sprite::createWithSpriteFrame(frame);
        if (!aura) continue;
        aura->setPosition(levels[i].at);
        batch->addChild(aura, levels[i].z, kAuraTags[i]);
        RunSpecialAction(aura, i + 1, prefix);
    }
}

void Player::RunSpecialAction(eng::Sprite* node, int level, const std::string& prefix) {
    if (!node) return;
    char stem[128];
    std::snprintf(stem, sizeof stem, "%s_%02d", prefix.c_str(), level);
    // Numbering starts at 0 and loading stops at the first missing picture, so a model may have
    // fewer frames than the range allows. With no frames at all the aura stays a still picture.
    eng::Animation* frames =
        world_assets::numberedFrames("%s_%d.png", stem, 0, 19, 0.1f, eng::Animation::Missing::StopAtFirst);
    if (frames && !frames->frames().empty()) node->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
}

void Player::WordAction() {
    world_assets::numberedFrames("%s_%02d.png", "a_zdxl", 1, 20, 0.1f, eng::Animation::Missing::StopAtFirst);
}
