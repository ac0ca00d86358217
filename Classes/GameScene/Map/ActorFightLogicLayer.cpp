/*
 * Turns a tapped skill button or an auto-fight tick into an attack on the current target, and runs
 * the skill bar these buttons sit on. SkillCallback is the centre: it checks the skill and the
 * target, then either strikes through UseSkill or walks closer and lets GetDistanceSchedule call
 * it again once in range. The target, the last used button, the shared cooldown and the map and
 * player handles are common state, also used by the automatic fight and the arena robot.
 * Notifications set the target, rebuild the bar and renew the handles when the map changes.
 */
#include "GameScene/Map/ActorFightLogicLayer.h"

#include <algorithm>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/XMLParser.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/SkillClass.h"
#include "Net/CTimeSync.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
player_subset* record() { return store()->getPlayer(); }
// The answer of distanceTo without a unit or a player. It counts as out of range for every skill
// whose distance is below 1000.
constexpr int32_t kNoDistance = 1000;
// How far inside the skill's range a one-point approach should end, so that a small inaccuracy
// does not leave the player just outside it.
constexpr float kRangeMargin = 5;

// A sprite of the picture tinted as a pressed button, or nothing.
eng::Sprite* tinted(std::string_view picture) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    if (sprite) sprite->setColor(ActorFightLogicLayer::kPressedTint);
    return sprite;
}

}  // namespace

ActorFightLogicLayer* ActorFightLogicLayer::create(eng::Size size, int touchPriority) {
    auto* layer = new ActorFightLogicLayer;
    if (!layer->initWithColor({35, 123, 44, 0}, size.width, size.height)) {
        // Nobody else holds the layer yet, so this release destroys it; on success autorelease
        // hands it over to the caller's parent node.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    layer->init(size, touchPriority);
    return layer;
}

ActorFightLogicLayer::ActorFightLogicLayer() {
    // The map or its player may not exist yet, in which case the handles stay empty until
    // InitPlayerComplate reads them again.
    m_map = MapManagerLayer::GetMapManager();
    if (MapManagerLayer* layer = m_map.get()) m_player = layer->getPlayer();
    const float w = eng::Director::instance().visibleSize().width;
    // Two layouts of the same slots, the second for a shown joystick. The slots are anchored at
    // their lower right corner, so x is the right edge: at a width of 960 the first slot is at
    // (885, 0) or (960, 75). The last one is in the corner in both.
    const eng::Vec2 a[kSlotCount] = {{w - 75, 0}, {w, 75}, {w - 150, 0}, {w - 225, 0}, {w - 300, 0}, {w, 0}};
    const eng::Vec2 b[kSlotCount] = {{w, 75}, {w, 150}, {w - 65, 75}, {w - 75, 0}, {w - 150, 0}, {w, 0}};
    std::copy(a, a + kSlotCount, m_positionsA);
    std::copy(b, b + kSlotCount, m_positionsB);
}

ActorFightLogicLayer::~ActorFightLogicLayer() {
    m_autoList.clear();
    RemoveRobotAutoSkillVec();
    // Without this the notification centre would go on calling a destroyed layer.
    eng::NotificationCenter::shared().removeAllObservers(this);
}

bool ActorFightLogicLayer::init(eng::Size size, int touchPriority) {
    setContentSize(size);
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    // A touch is passed on to the layers below, so this layer can notice every touch that reaches
    // it without taking it away from the map.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    m_winSize = eng::Director::instance().winSize();
    // Parent of the robot's skills, which have no place on the bar; without it InitRobotSkillClass
    // creates none.
    if (eng::Node* holder = eng::Node::create()) {
        addChild(holder);
        m_robotHolder = holder;
    }
    InitSkillBtn();
    InitRobotskillWithCSV();
    addObservers();
    return true;
}

void ActorFightLogicLayer::addObservers() {
    auto& c = eng::NotificationCenter::shared();
    // Players and monsters come through the same handler, which tells them apart by type id.
    c.addObserver(this, &ActorFightLogicLayer::ClickMonsterCall, "destPlayer");
    c.addObserver(this, &ActorFightLogicLayer::ClickMonsterCall, "destMonster");
    c.addObserver(this, &ActorFightLogicLayer::StartAutoFight, "STARTAUTOFIGHT");
    c.addObserver(this, &ActorFightLogicLayer::StopAutoFight, "STOPAUTOFIGHT");
    c.addObserver(this, &ActorFightLogicLayer::MonsterDead, "DESTDEAD");
    c.addObserver(this, &ActorFightLogicLayer::initShortcutIcon, "skillShortcurListInit");
    c.addObserver(this, &ActorFightLogicLayer::updateSkillShortcut, "skillShortcutSelected");
    c.addObserver(this, &ActorFightLogicLayer::StartFightTask, "wm_task_auto_kill_monster_begin");
    c.addObserver(this, &ActorFightLogicLayer::StopTaskAutoFight, "wm_task_auto_kill_monster_end");
    c.addObserver(this, &ActorFightLogicLayer::InitPlayerComplate, "INIT_PLAYER_COMPLATE");
    c.addObserver(this, &ActorFightLogicLayer::MonsterRemove, "RemoveMonster");
    c.addObserver(this, &ActorFightLogicLayer::ShowSkillBtn, "SHOW_SKILL_BTN");
    c.addObserver(this, &ActorFightLogicLayer::HideSkillBtn, "HIDE_SKILL_BTN");
    c.addObserver(this, &ActorFightLogicLayer::Competitive, "BEGAIN_COMPETITIVE");
    c.addObserver(this, &ActorFightLogicLayer::ReplaceMap, "LEAVE_NOW_MAP");
    c.addObserver(this, &ActorFightLogicLayer::PlayerDeath, "PLAYER_DEATH");
    c.addObserver(this, &ActorFightLogicLayer::resetSkillIconPosition, "RESET_UILAYER_SKILL_POSITION");
    c.addObserver(this, &ActorFightLogicLayer::ComptiveOver, "compitive_over");
    c.addObserver(this, &ActorFightLogicLayer::openNewSkill, "openNewSkill");
    c.addObserver(this, &ActorFightLogicLayer::GameCopyStartAutoFight, "start_game_copy_fight");
}

bool ActorFightLogicLayer::touchBegan(eng::Touch*) {
    if (Player* player = me(); player && player->GetStateType() == kMotionSit)
        eng::NotificationCenter::shared().post("get_exp_map", eng::NotificationPayload::ofInt(3));
    // Any touch that reaches the layer ends the automatic fight, wherever it lands.
    StopAutoFight();
    return true;
}

// --- where the fight happens ---

MapManagerLayer* ActorFightLogicLayer::map() const { return m_map.get(); }

int32_t ActorFightLogicLayer::mapId() const {
    MapManagerLayer* layer = map();
    // 0 stands for no map, so callers can compare ids and types without a null check of their own.
    return layer ? layer->GetMapId() : 0;
}

int ActorFightLogicLayer::mapType() const {
    MapManagerLayer* layer = map();
    return layer ? layer->GetMapType() : 0;
}

bool ActorFightLogicLayer::isNoPkMap() const {
    const int32_t id = mapId();
    const int type = mapType();
    // Game copies are closed to fights between players, with the arena as the one exception; two
    // further maps are closed by their id, whatever their type.
    return type == kPeaceMapType || (type == kGameCopyMapType && id != kArenaMapId) || id == kPracticeMapId ||
           id == kVillageMapId;
}

// Measured from the player in whole units, also for the robot, whose distance to the player is the
// same in both directions.
int32_t ActorFightLogicLayer::distanceTo(const Unit* unit) const {
    const Player* player = me();
    if (!unit || !player) return kNoDistance;
    return map_point::wholeDistance(player->position(), unit->position());
}

// Packs level and skill id into one number: level 3 of skill 1205 gives 3001205. The id has to
// stay below 1000000 to remain separable. The level has 8 bits, so the product fits into 32.
uint32_t ActorFightLogicLayer::skillKey(const skill_sys_s& skill) {
    return static_cast<uint32_t>(skill.level) * 1000000u + skill.sk_id;
}

// --- the skill bar ---

eng::Vec2 ActorFightLogicLayer::slotPosition(int k, bool joystickShown) const {
    // k counts from 1, the arrays from 0; any other k gives the zero point.
    if (k < 1 || k > kSlotCount) return {};
    return joystickShown ? m_positionsB[k - 1] : m_positionsA[k - 1];
}

void ActorFightLogicLayer::InitSkillBtn() {
    eng::Node* bar = eng::Node::create();
    // Without the bar the slot handles stay empty, and everything that uses them checks for that.
    if (!bar) return;
    bar->setAnchorPoint({0, 0});
    bar->setPosition(0, 0);
    addChild(bar);
    m_skillBar = bar;
    for (int i = 0; i < kSlotCount; ++i) {
        eng::Sprite* slot = eng::Sprite::create(kSlotPicture);
        if (!slot) continue;  // a missing picture leaves the slot out
        slot->setAnchorPoint({1, 0});
        slot->setPosition(m_positionsA[i]);
        bar->addChild(slot);
        m_slots[i] = slot;
    }
    initShortcutIcon();
}

// What a skill needs for a slot, the learnt flag and a level among it. A skill whose tlevel equals
// the player's level already qualifies.
bool ActorFightLogicLayer::meetsBarRules(const skill_sys_s& entry) const {
    return entry.level != 0 && entry.sk_id != 0 && entry.type != kBarOnlyType && entry.tlevel <= record()->level &&
           entry.learnt != 0;
}

SkillClass* ActorFightLogicLayer::makeSkillButton(const skill_sys_s& entry) {
    // The icon is a fixed array that may be filled to its last byte, so the length is bounded by
    // its size instead of relying on a terminator.
    const std::string_view name(entry.icon, strnlen(entry.icon, sizeof entry.icon));
    // A refused name gives no button, and its slot stays empty.
    if (!ResourcePath::check(name)) return nullptr;
    const std::string icon = "icon/" + std::string(name);
    SkillClass* button = SkillClass::create(icon, icon, icon, this, &ActorFightLogicLayer::AttCallBack);
    if (!button) return nullptr;
    if (eng::Sprite* pressed = tinted(icon)) button->setSelectedSprite(pressed);
    button->setAnchorPoint({0, 0});
    button->setPosition(0, 0);
    button->initSkillStruct(entry);
    button->setTag(kSkillTag);
    return button;
}

// Rebuilds the whole bar from the player's skill list, along with the list and the jump used by
// auto fight. Both have weak handles to the old buttons, which clearSlots removes, so they are
// emptied first and filled again on the way.
void ActorFightLogicLayer::initShortcutIcon(const eng::NotificationPayload&) {
    clearSlots();
    m_autoList.clear();
    m_jumpSkill.reset();
    const int job = role_bits::job(record()->role_id);
    int k = 0;
    for (const skill_sys_s& entry : *store()->getPlayerSkillBaseVec()) {
        if (!meetsBarRules(entry)) continue;
        // Counts each skill that meets the rules, even if its button then cannot be made: the slot
        // is left empty and the later skills keep their places.
        if (++k > kSlotCount) break;  // a seventh skill gets no slot
        eng::Sprite* slot = m_slots[k - 1].get();
        SkillClass* button = slot ? makeSkillButton(entry) : nullptr;
        if (!button) continue;
        GxMenuEx* menu = GxMenuEx::create(kSkillMenuPriority, button);
        if (!menu) continue;
        // Menu and button carry the same tag on their two levels; slotButton finds the button
        // through them.
        menu->setTag(kSkillTag);
        menu->setPosition(0, 0);
        slot->addChild(menu);
        // Only type 1 skills of jobs 1 and 2 are used automatically. The jump of job 2 is kept
        // apart, as it depends on the distance to the target and not on its place in the list.
        if ((job == 1 || job == 2) && entry.type == 1) SortSkill(m_autoList, button);
        if (job == 2 && entry.type == kJumpType) m_jumpSkill = button;
    }
    buildAutoFightPair();
}

eng::MenuItem* ActorFightLogicLayer::makePairItem(const char* picture, eng::ObjectSel callback) {
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* pressed = tinted(picture);
    // Both pictures are needed; without either there is no item, and showStartItem copes with the
    // missing one.
    if (!normal || !pressed) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, this, callback);
    if (!item) return nullptr;
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);
    return item;
}

void ActorFightLogicLayer::buildAutoFightPair() {
    eng::Sprite* slot = m_slots[kSlotCount - 1].get();
    if (!slot) return;
    eng::MenuItem* cancel = makePairItem(kCancelPicture, eng::sel(&ActorFightLogicLayer::CancelAutoFightCallBack));
    eng::MenuItem* start = makePairItem(kStartPicture, eng::sel(&ActorFightLogicLayer::StartAttCallBack));
    eng::Menu* menu = eng::Menu::create();
    if (!menu) return;
    menu->setPosition(0, 0);
    if (cancel) {
        // Both items share one place, so one of them has to be hidden from the start.
        cancel->setVisible(false);
        menu->addChild(cancel);
    }
    if (start) menu->addChild(start, 0, kSkillTag);
    slot->addChild(menu);
    m_cancelItem = cancel;
    m_startItem = start;
}

void ActorFightLogicLayer::clearSlots() {
    // Takes the skill buttons and the auto-fight pair with it, as both are children of the slots.
    for (auto& slot : m_slots)
        if (eng::Sprite* s = slot.get()) s->removeAllChildren();
    m_startItem.reset();
    m_cancelItem.reset();
}

SkillClass* ActorFightLogicLayer::slotButton(int k) const {
    eng::Sprite* s = slot(k);
    eng::Node* menu = s ? s->getChildByTag(kSkillTag) : nullptr;
    // The cast gives null for a tagged child that is no skill button, just as for an empty slot.
    return menu ? dynamic_cast<SkillClass*>(menu->getChildByTag(kSkillTag)) : nullptr;
}

void ActorFightLogicLayer::updateSkillShortcut(const eng::NotificationPayload&) { initShortcutIcon(); }

void ActorFightLogicLayer::openNewSkill(const eng::NotificationPayload&) { updateSkillShortcut(); }

void ActorFightLogicLayer::resetSkillIconPosition(const eng::NotificationPayload& payload) {
    const intptr_t which = payload.intValue();
    for (int i = 0; i < kSlotCount; ++i) {
        eng::Sprite* s = m_slots[i].get();
        if (!s) continue;
        // Ends a move still under way, which would otherwise pull the slot towards the other
        // layout at the same time. With a value other than 0 or 1 the slot stops where it is.
        s->stopAllActions();
        if (which == 1) s->runAction(eng::MoveTo::create(kSlotMoveSeconds, m_positionsA[i]));
        if (which == 0) s->runAction(eng::MoveTo::create(kSlotMoveSeconds, m_positionsB[i]));
    }
}

void ActorFightLogicLayer::ShowSkillBtn(const eng::NotificationPayload&) {
    if (eng::Node* bar = m_skillBar.get()) bar->setVisible(true);
}

void ActorFightLogicLayer::HideSkillBtn(const eng::NotificationPayload&) {
    if (eng::Node* bar = m_skillBar.get()) bar->setVisible(false);
}

// Shows one of the two items and hides the other: true offers the start, false the cancel.
void ActorFightLogicLayer::showStartItem(bool start) {
    if (eng::MenuItem* item = m_startItem.get()) item->setVisible(start);
    if (eng::MenuItem* item = m_cancelItem.get()) item->setVisible(!start);
}

// --- using skills ---

void ActorFightLogicLayer::AttCallBack(eng::Ref* sender) {
    auto* button = dynamic_cast<SkillClass*>(sender);
    if (!button) return;
    // Remembered before the stun check, so even a refused tap becomes the skill that
    // GetDistanceSchedule measures its range by.
    m_clickSkill = button;
    if (Player* player = me(); player && player->GetStunStatus()) return;
    if (button->getSkillStruct()->type == kJumpType) {
        JumpCallBack(button);
    } else {
        SkillCallback(button);
    }
}

// The tapped jump. Unlike SkillCallback it asks for neither a target nor a range and passes on the
// target even if there is none. A sitting player or one with the stop status does not jump.
void ActorFightLogicLayer::JumpCallBack(SkillClass* button) {
    Player* player = me();
    if (!player || player->GetStateType() == kMotionSit || player->GetStopStatus()) return;
    m_clickSkill = button;
    if (!button->GetCDIndex() || !m_publicReady) return;
    const skill_sys_s& skill = *button->getSkillStruct();
    if (record()->mp < skill.mp_cost) {
        auto& center = eng::NotificationCenter::shared();
        center.post("UPDATA_MP");
        center.post("MP_NOT_ENOUGH");
        return;
    }
    // skill refers into the button, so the button must survive the callback.
    eng::RefPtr<SkillClass> keep(button);
    if (MapManagerLayer* layer = map()) layer->AttackCallBack(skill, m_target.get());
    button->StartCDNumSchedule(true);
    // An approach under way has lost its purpose after the jump, so its timer must not trigger the
    // earlier skill.
    unschedule(&ActorFightLogicLayer::GetDistanceSchedule);
    unschedule(&ActorFightLogicLayer::StartAutoFightSchedule);
}

// The silent reasons come first and mana last, so MP_NOT_ENOUGH is posted only when mana is the
// one thing missing. Calling it is therefore not free of effects.
bool ActorFightLogicLayer::SkillIsEnabledWithSkill(SkillClass* button) {
    const Player* player = me();
    const skill_sys_s& skill = *button->getSkillStruct();
    if (player && player->GetStunStatus()) return false;
    if (player && player->GetStopStatus() && skill.type == kJumpType) return false;
    if (!button->GetCDIndex() || !m_publicReady) return false;
    if (record()->mp < skill.mp_cost) {
        auto& center = eng::NotificationCenter::shared();
        center.post("UPDATA_MP");
        center.post("MP_NOT_ENOUGH");
        return false;
    }
    return true;
}

// Comes from a tap, an auto-fight round or the end of an approach. The skill is either used now,
// or the player walks and this method is called again in range, so every check is made anew at
// that moment.
void ActorFightLogicLayer::SkillCallback(SkillClass* button) {
    if (!button) return;
    eng::RefPtr<SkillClass> keep(button);
    m_clickSkill = button;
    if (!SkillIsEnabledWithSkill(button)) return;
    const skill_sys_s& skill = *button->getSkillStruct();
    Unit* target = m_target.get();
    Player* player = me();
    const uint32_t ownId = record()->role_id;
    if (!target) {
        // Without a target only the self skill works, on the player himself. During auto fight any
        // other skill starts the search instead.
        if (skill.sk_id == kSelfSkill) {
            UseSkill(button, player, ownId);
        } else if (m_autoFight) {
            schedule(&ActorFightLogicLayer::SearchMonsterSchedule, kSearchInterval);
        }
        return;
    }
    // m_target is only a weak handle, so the unit is held here until the strike is done.
    eng::RefPtr<Unit> keepTarget(target);
    uint32_t targetId = 0;
    float watch = kMonsterWatch;
    if (auto* monster = dynamic_cast<MonsterObject*>(target)) {
        targetId = monster->instanceId();
    } else if (auto* other = dynamic_cast<Player*>(target)) {
        if (isNoPkMap()) {
            NoticeWithIndex(1);
            return;
        }
        if (!player) return;
        // The same rule as in PlayerBeAttack, needed again because a target can also be chosen by
        // a tap, which does not ask it.
        if (record()->pk_mode == 1 && other->record().pk_mode == 1 && mapId() != kArenaMapId) return;
        targetId = other->record().role_id;
        // The approach to a player is checked at an interval of its own, apart from the one for
        // monsters.
        watch = kPlayerWatch;
    } else {
        return;
    }
    battle_damage_q* request = store()->getFightReq();
    *request = {ownId, targetId, skillKey(skill)};
    // A target exactly at the skill's distance is in range. Beyond it the player walks, unless the
    // stop status holds him in place.
    if (distanceTo(target) > static_cast<int32_t>(skill.distance)) {
        if (!player || player->GetStopStatus()) return;
        walkIntoRange(target, skill.distance, watch);
        return;
    }
    if (skill.sk_id == kSelfSkill) {
        UseSkill(button, player, ownId);
    } else {
        UseSkill(button, target, targetId);
    }
}

// Carries out the strike in a fixed order: request, position report if needed, fight packet,
// cooldowns, then the map's AttackCallBack. Range and mana are not checked here, so callers have
// to do it first.
void ActorFightLogicLayer::UseSkill(SkillClass* button, Unit* unit, uint32_t targetId) {
    Player* player = me();
    const skill_sys_s& skill = *button->getSkillStruct();
    SkillClass* clicked = m_clickSkill.get();
    // The level comes from the button last used, and from the skill itself if that button is gone.
    const uint8_t level = clicked ? clicked->getSkillStruct()->level : skill.level;
    *store()->getFightReq() = {record()->role_id, targetId, static_cast<uint32_t>(level) * 1000000u + skill.sk_id};
    if (player) {
        // The position goes out before the fight packet if the player has moved more than
        // kReportDistance since the last strike, and for the self skill regardless. The comparison
        // point is renewed at every strike, reported or not.
        if (map_point::wholeDistance(player->position(), m_lastFightPosition) > kReportDistance ||
            skill.sk_id == kSelfSkill)
            SendStopPacket();
        m_lastFightPosition = player->position();
    }
    SendFightPacket();
    const uint64_t now = CTimeSync::getSystemTime();
    // The time of use is written to the button's struct and to the map's entry for the same skill
    // id, so that both agree.
    button->getSkillStruct()->sk_use_time = now;
    if (MapManagerLayer* layer = map())
        if (skill_sys_s* entry = layer->GetUseSkillWithId(skill.sk_id)) entry->sk_use_time = now;
    // The cooldown shared by all skills: until publicCallbackCD sets the flag again,
    // SkillIsEnabledWithSkill refuses every button.
    m_publicReady = false;
    scheduleOnce(&ActorFightLogicLayer::publicCallbackCD, kPublicCoolDown);
    if (MapManagerLayer* layer = map()) layer->AttackCallBack(skill, unit);
    button->StartCDNumSchedule(true);
    // Forgets the walk order that the fight interrupted, so SearchDestObject posts the next
    // waypoint again.
    m_walkTarget = {0, 0};
}

void ActorFightLogicLayer::sendFight(const battle_damage_q& request) {
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kFightCmd, 1, &request, kBattleDamageQDesc,
                                                               field_count(kBattleDamageQDesc));
}

void ActorFightLogicLayer::SendFightPacket() { sendFight(*store()->getFightReq()); }

void ActorFightLogicLayer::SendStopPacket() {
    Player* player = me();
    // A position outside the map is not reported.
    if (!player || !player->PointInMap(player->position())) return;
    position_sync_req_s report{record()->role_id, map_point::toU32(player->position().x),
                               map_point::toU32(player->position().y)};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kPositionCmd, 1, &report, kPositionSyncReqDesc,
                                                               field_count(kPositionSyncReqDesc));
}

void ActorFightLogicLayer::publicCallbackCD(float) { m_publicReady = true; }

// --- walking into range ---

eng::Vec2 ActorFightLogicLayer::GetDisPoint(eng::Vec2 target, float distance) const {
    const Player* player = me();
    if (!player) return target;
    const eng::Vec2 from = player->position();
    if (map_point::distance(from, target) < distance) return from;
    return target + WorldObject::GetDisWithPoint(from - target, distance - kRangeMargin);
}

// Shortens a path so that it ends at the first point from which the skill reaches. With distances
// to the target of 300, 200, 90, 40 and 0 and a range of 100, the last two points go and the walk
// ends at 90. A path of one point is replaced by GetDisPoint, and an empty one is returned as it
// is.
PointPath ActorFightLogicLayer::OptimalFightPath(PointPath path, float distance, eng::Vec2 target) const {
    if (path.size() == 1) {
        path[0] = GetDisPoint(target, distance);
        return path;
    }
    size_t dropped = 0;
    const auto inRange = [&](eng::Vec2 p) { return map_point::wholeDistance(p, target) <= distance; };
    // Two points in range are needed to drop the last, so one always remains within reach.
    // Dropping also ends once at least as many points are gone as are left: of ten points in range
    // five stay.
    while (path.size() >= 2 && dropped < path.size() && inRange(path.back()) && inRange(path[path.size() - 2])) {
        path.pop_back();
        ++dropped;
    }
    return path;
}

void ActorFightLogicLayer::walkIntoRange(const Unit* target, float distance, float watch) {
    MapManagerLayer* layer = map();
    Player* player = me();
    if (!layer || !player) return;
    // Planned for where the target stands now. The timer measures the distance afresh on each tick
    // but does not change the path.
    m_fightPath = OptimalFightPath(layer->FightMoveCallBack(target->position()), distance, target->position());
    player->MovePath(m_fightPath);
    schedule(&ActorFightLogicLayer::GetDistanceSchedule, watch);
}

bool ActorFightLogicLayer::jumpReadyAt(const SkillClass* jump, int32_t distance) const {
    // Both ends of the band count. A target nearer than kJumpMin is left to the ordinary skills.
    return jump && jump->GetCDIndex() && distance >= kJumpMin && distance <= kJumpMax;
}

// Watches an approach and strikes once the target is in range. During auto fight the jump may cut
// the walk short as soon as its distance band is reached.
void ActorFightLogicLayer::GetDistanceSchedule(float) {
    SkillClass* jump = m_jumpSkill.get();
    Unit* target = m_target.get();
    if (m_autoFight && jump && target && SkillIsEnabledWithSkill(jump) && jumpReadyAt(jump, distanceTo(target))) {
        // The timer is stopped before the skill is called, as SkillCallback may start it again for
        // a new approach; the other order would cancel that one.
        unschedule(&ActorFightLogicLayer::GetDistanceSchedule);
        SkillCallback(jump);
        return;
    }
    SkillClass* clicked = m_clickSkill.get();
    // Without a target the distance is kNoDistance, so the timer keeps waiting instead of
    // striking.
    if (!clicked || distanceTo(target) > static_cast<int32_t>(clicked->getSkillStruct()->distance)) return;
    unschedule(&ActorFightLogicLayer::GetDistanceSchedule);
    SkillCallback(clicked);
}

// --- the notice and the auto-fight pair ---

void ActorFightLogicLayer::NoticeLabel(const std::string& text) {
    // A notice still on screen is removed and no new one is shown, so notices never pile up; the
    // call after that shows one again.
    if (eng::Node* old = getChildByTag(kNoticeTag)) {
        old->removeFromParent();
        return;
    }
    m_noticeText = text;
    eng::Sprite* picture = eng::Sprite::create(kNoticePicture);
    if (!picture) return;
    picture->setPosition(m_winSize.width / 2, m_winSize.height / 2);
    addChild(picture, kNoticeZ, kNoticeTag);
    if (eng::TextLabel* label = eng::TextLabel::create(m_noticeText, kFont, 20)) {
        const eng::Size s = picture->contentSize();
        label->setPosition(s.width / 2, s.height / 2);
        picture->addChild(label);
    }
    // The notice rises by 100 over its 2 seconds and then removes itself, which also frees the tag
    // for the next one.
    picture->runAction(eng::Sequence::create({eng::MoveBy::create(2, {0, 100}), eng::RemoveSelf::create()}));
}

void ActorFightLogicLayer::NoticeWithIndex(int index) {
    if (index != 1) return;
    const char* text = XMLParser::textOf(store()->getStrXML(), "cannot_pk");
    // A missing text gives an empty notice instead of a null string.
    NoticeLabel(text ? text : "");
}

void ActorFightLogicLayer::StartAttCallBack(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    if (m_autoFight) return;
    const int32_t id = mapId();
    // Two maps refuse a start by button, with a notice. StartAutoFight itself does not check this,
    // so starts by notification are not held back here.
    if (id == kNoAutoFightMapId || id == kPracticeMapId) {
        NoticeWithIndex(1);
        return;
    }
    StartAutoFight();
}

void ActorFightLogicLayer::CancelAutoFightCallBack(eng::Ref*) {
    StopAutoFight();
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
}

// --- observers ---

void ActorFightLogicLayer::ClickMonsterCall(const eng::NotificationPayload& payload) {
    auto* unit = dynamic_cast<Unit*>(payload.object());
    // A unit of any other type leaves the current target as it was.
    if (unit && (unit->typeId() == PLAYER_TYPEID || unit->typeId() == MONSTER_TYPEID)) m_target = unit;
}

void ActorFightLogicLayer::InitPlayerComplate(const eng::NotificationPayload&) {
    m_map = MapManagerLayer::GetMapManager();
    MapManagerLayer* layer = m_map.get();
    m_player = layer ? layer->getPlayer() : nullptr;
}

void ActorFightLogicLayer::MonsterRemove(const eng::NotificationPayload& payload) {
    // The monster is being destroyed: its address is compared, never followed.
    auto* monster = dynamic_cast<MonsterObject*>(m_target.get());
    if (!m_target.get() || (monster && payload.pointer() == static_cast<void*>(monster))) m_target.reset();
}

void ActorFightLogicLayer::PlayerDeath(const eng::NotificationPayload&) {
    // A dead player neither jumps nor strikes when the target comes into range.
    unschedule(&ActorFightLogicLayer::GetDistanceSchedule);
}

// The order matters: the target and the robot of the old map are dropped, then the handles of map
// and player are renewed, as the position, the map id and the path below are read through them.
// The walk can start only once the path is there.
void ActorFightLogicLayer::ReplaceMap(const eng::NotificationPayload&) {
    m_robot.reset();
    m_target.reset();
    showStartItem(true);
    InitPlayerComplate();
    // Otherwise the first strike would compare its position with coordinates from the old map.
    if (Player* player = me()) m_lastFightPosition = player->position();
    InitGameCopyPathWithMapId(mapId());
    GameCopyStartMoveAndFight();
}
