// Automatic fighting of the fight layer: the nearest-target search, the one-second skill loop, the
// task kill-monster fight, the game-copy walk and the arena robot.

#include <cstdlib>
#include <cstring>
#include <limits>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "GameScene/Map/ActorFightLogicLayer.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/SkillClass.h"
#include "GameScene/Map/WorldAssets.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Log.h"

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
player_subset* record() { return store()->getPlayer(); }
// The instance_type values of the game copies that have a walk; in every other copy walksCopy is
// false, so no path is read and SearchDestObject posts no walk orders.
constexpr int kWalkCopyTypes[2] = {12, 61};

bool walksCopy(int instanceType) { return instanceType == kWalkCopyTypes[0] || instanceType == kWalkCopyTypes[1]; }

// The table is keyed by the map id as text. The last argument is the fallback, and 0 is not a
// walking type, so a map without a row never counts as a walking copy.
int copyType(int32_t mapId) {
    std::string key = std::to_string(mapId);
    return csv_int_fid(store()->getGameCopyTable(), key.c_str(), "instance_type", 0);
}

// Whether the player is on a walk that ends within reach of the point (its A* path may end on the
// point's cell rather than the point).
bool walksTowards(const Player& player, eng::Vec2 point) {
    if (player.GetStateType() != kMotionRun) return false;
    // The last point of the path is where the walk ends; with an empty path the single move target
    // stands in for it.
    const eng::Vec2 end = player.path().empty() ? player.moveTarget() : player.path().back();
    return map_point::wholeDistance(end, point) < ActorFightLogicLayer::kPathStepReach;
}

}  // namespace

// --- start and stop ---

void ActorFightLogicLayer::StartAutoFight(const eng::NotificationPayload&) {
    // The button pair and the stop event come before the guard, so they also happen when the fight
    // is already on; only the timers are protected from a second start.
    showStartItem(false);
    eng::NotificationCenter::shared().post("TOUCH_AUTO_STOP");
    if (m_autoFight) return;
    // Set before the first search and skill round: SkillCallback starts the search timer for a
    // missing target only while this flag is on.
    m_autoFight = true;
    SearchDestObject();
    StartAutoFightSchedule(0);
    schedule(&ActorFightLogicLayer::StartAutoFightSchedule, kLoopInterval);
}

// Ends both ways of fighting, the plain one and the task one, as they share m_autoFight and the
// skill loop. GetDistanceSchedule is left alone, so a skill whose walk into range has begun is
// still tried on arrival.
void ActorFightLogicLayer::StopAutoFight(const eng::NotificationPayload&) {
    showStartItem(true);
    m_autoFight = false;
    unschedule(&ActorFightLogicLayer::StartAutoFightSchedule);
    unschedule(&ActorFightLogicLayer::SearchMonsterSchedule);
    unschedule(&ActorFightLogicLayer::SearchTaskMonsterSchedule);
}

// Keeps the list in falling order of cooldown, so the loops that take the first ready skill prefer
// the one with the longest cooldown. With cooldowns 8 and 3 in the list, a 5 goes between them,
// and a second 3 goes before the first. A dead handle also ends the scan.
void ActorFightLogicLayer::SortSkill(std::vector<eng::WeakHandle<SkillClass>>& list, SkillClass* skill) {
    const uint16_t cd = skill->getSkillStruct()->sk_cd;
    auto at = list.begin();
    while (at != list.end() && at->get() && at->get()->getSkillStruct()->sk_cd > cd) ++at;
    list.insert(at, skill);
}

// One round uses one skill at most. The jump goes first when the target stands within its distance
// band; otherwise the first skill that is off cooldown and affordable is used. The jump is tested
// inside the loop, so it needs at least one living skill in the list.
void ActorFightLogicLayer::StartAutoFightSchedule(float) {
    if (record()->hp == 0) {
        StopAutoFight();
        return;
    }
    const auto skills = m_autoList;
    for (const auto& handle : skills) {
        SkillClass* skill = handle.get();
        if (!skill) continue;
        SkillClass* jump = m_jumpSkill.get();
        if (jump && m_target.get() && jumpReadyAt(jump, distanceTo(m_target.get()))) {
            SkillCallback(jump);
            return;
        }
        // Mana is compared here although SkillIsEnabledWithSkill does so too: that check posts
        // MP_NOT_ENOUGH, whereas here a skill that costs too much is passed over and the next one
        // gets its turn.
        if (skill->GetCDIndex() && record()->mp >= skill->getSkillStruct()->mp_cost) {
            SkillCallback(skill);
            return;
        }
    }
}

// --- the target search ---

std::vector<eng::RefPtr<Unit>> ActorFightLogicLayer::unitsInIdOrder() const {
    // The list holds a strong reference to each unit, so the touch callbacks run during a search
    // cannot leave the loop with a destroyed unit or a changed map container.
    std::vector<eng::RefPtr<Unit>> units;
    if (MapManagerLayer* layer = map())
        for (const auto& [id, unit] : layer->unitMap()) units.emplace_back(unit);
    return units;
}

void ActorFightLogicLayer::touchUnit(Unit* unit) {
    if (auto* monster = dynamic_cast<MonsterObject*>(unit)) {
        monster->TouchCallBack(nullptr);
    } else if (auto* player = dynamic_cast<Player*>(unit)) {
        player->TouchCallBack(nullptr);
    }
}

void ActorFightLogicLayer::SearchMonsterSchedule(float) { SearchDestObject(); }

// Picks the nearest monster or attackable player, and failing a monster goes on with the game-copy
// walk. It is called once by StartAutoFight and then by the search timer, which it stops itself as
// soon as the target is a monster. A player as target does not stop the timer, so a monster can
// still take that place later.
void ActorFightLogicLayer::SearchDestObject() {
    if (dynamic_cast<MonsterObject*>(m_target.get())) {
        unschedule(&ActorFightLogicLayer::SearchMonsterSchedule);
        return;
    }
    Player* player = me();
    if (!player) return;
    int32_t best = kSearchStart;
    for (const auto& unit : unitsInIdOrder()) {
        const int32_t d = distanceTo(unit.get());
        // Both tests refuse equality: a unit exactly at the reach is out, and of two units equally
        // far away the first in the list stays the target.
        if (d >= kSearchReach || d >= best) continue;
        // The last five digits of the guid are the monster's kind: 700012345 gives 12345. The cast
        // to unsigned keeps the remainder from being negative.
        const bool monster = unit->typeId() == MONSTER_TYPEID &&
                             static_cast<uint32_t>(unit->GetGuid()) % 100000 != kDivineBeastKind;
        const bool prey = unit->typeId() == PLAYER_TYPEID && PlayerBeAttack(static_cast<Player*>(unit.get()));
        if (!monster && !prey) continue;
        // The target moves on with each nearer unit, so several units may be touched in one
        // search, and the last one touched is the nearest.
        m_target = unit.get();
        touchUnit(unit.get());
        best = d;
    }
    if (Unit* target = m_target.get(); dynamic_cast<MonsterObject*>(target)) {
        touchUnit(target);
        unschedule(&ActorFightLogicLayer::SearchMonsterSchedule);
        // Forgets the last walk order. The next search without a monster then sees a waypoint that
        // differs from it and posts the walk again.
        m_walkTarget = {0, 0};
        return;
    }
    if (mapType() != kGameCopyMapType || !walksCopy(copyType(mapId())) || m_gameCopyPath.empty()) return;
    // A waypoint counts as reached within kPathStepReach and is dropped, so the front of the path
    // is the one still to be walked to. After the last one the search timer has nothing left to do
    // and stops.
    if (map_point::wholeDistance(player->position(), m_gameCopyPath.front()) < kPathStepReach) {
        m_gameCopyPath.erase(m_gameCopyPath.begin());
        if (m_gameCopyPath.empty()) {
            unschedule(&ActorFightLogicLayer::SearchMonsterSchedule);
            return;
        }
        postWalkTarget(m_gameCopyPath.front());
    } else if (m_gameCopyPath.front() != m_walkTarget || !walksTowards(*player, m_gameCopyPath.front())) {
        // Also an order the map refused (the player was stunned, held or standing on it): asked again.
        postWalkTarget(m_gameCopyPath.front());
    }
}

void ActorFightLogicLayer::postWalkTarget(eng::Vec2 point) {
    m_walkTarget = point;
    // Observers get the address of this local copy, so it is valid only during the post; one that
    // needs the point later must copy it.
    eng::Vec2 payload = point;
    eng::NotificationCenter::shared().post("MOVETOPOINT", eng::NotificationPayload::ofPointer(&payload));
}

// Decides whether the search may pick a player. The player himself, a unit with GetGm() set and
// anyone on a no-PK map are refused. Elsewhere two players who both have pk_mode 1 spare each
// other, except on the arena map; one differing mode is enough to allow the attack.
bool ActorFightLogicLayer::PlayerBeAttack(const Player* player) const {
    if (!player || player == me() || player->GetGm()) return false;
    if (isNoPkMap()) return false;
    return !(record()->pk_mode == 1 && player->record().pk_mode == 1 && mapId() != kArenaMapId);
}

void ActorFightLogicLayer::MonsterDead(const eng::NotificationPayload& payload) {
    // The target is dropped only if it is the one that died or is already gone; the death of
    // another unit leaves the current fight as it is.
    if (!m_target.get() || payload.object() == static_cast<eng::Ref*>(m_target.get())) m_target.reset();
    // In the arena a death ends the robot's fight: both its timers stop before its handle is
    // cleared, and no new target is searched for.
    if (mapId() == kArenaMapId) {
        unschedule(&ActorFightLogicLayer::RobotSendPacket);
        unschedule(&ActorFightLogicLayer::RobotAutoFightSchedule);
        m_robot.reset();
        return;
    }
    if (m_autoFight) schedule(&ActorFightLogicLayer::SearchMonsterSchedule, kSearchInterval);
}

// --- the task kill-monster fight ---

void ActorFightLogicLayer::StartFightTask(const eng::NotificationPayload& payload) {
    showStartItem(false);
    // Only the search by kind starts here; the skill loop waits until SearchMonsterWithId has
    // found its monster. With the flag set, a StartAutoFight in the meantime returns early and
    // starts no second loop.
    m_autoFight = true;
    m_taskKind = static_cast<int32_t>(payload.intValue());
    eng::NotificationCenter::shared().post("TOUCH_AUTO_STOP");
    schedule(&ActorFightLogicLayer::SearchTaskMonsterSchedule, kSearchInterval);
}

void ActorFightLogicLayer::StopTaskAutoFight(const eng::NotificationPayload&) {
    // In a game copy the end of a task does not stop the fighting.
    if (mapType() == kGameCopyMapType) return;
    StopAutoFight();
}

void ActorFightLogicLayer::SearchTaskMonsterSchedule(float) { SearchMonsterWithId(m_taskKind); }

// Takes the first monster of the kind within reach, in list order and not by distance. Without a
// match the target stays empty and the timer tries again.
void ActorFightLogicLayer::SearchMonsterWithId(int32_t kind) {
    m_target.reset();
    for (const auto& unit : unitsInIdOrder()) {
        if (unit->typeId() != MONSTER_TYPEID || distanceTo(unit.get()) >= kSearchReach) continue;
        // Compared as 64-bit numbers, so a negative kind matches nothing instead of wrapping round
        // to a large unsigned one.
        if (static_cast<int64_t>(static_cast<uint32_t>(unit->GetGuid()) % 100000) != kind) continue;
        m_target = unit.get();
        touchUnit(unit.get());
        unschedule(&ActorFightLogicLayer::SearchTaskMonsterSchedule);
        StartAutoFightSchedule(0);
        schedule(&ActorFightLogicLayer::StartAutoFightSchedule, kLoopInterval);
        return;
    }
}

// --- the game-copy walk ---

void ActorFightLogicLayer::InitGameCopyPathWithMapId(int32_t mapId) {
    // Cleared before any return, so a map without a walk does not inherit the waypoints of the
    // last one.
    m_gameCopyPath.clear();
    if (mapId == kArenaMapId) return;
    MapManagerLayer* layer = map();
    if (!layer || layer->GetMapType(mapId) != kGameCopyMapType || !walksCopy(copyType(mapId))) return;
    std::string key = std::to_string(mapId);
    const char* path = csv_data_fid(store()->getGameCopyTable(), key.c_str(), "instance_path");
    if (path) InitGameCopyPath(path);
}

// Reads x and y in turn, each closed by '#'. The first character is skipped and other non-digits
// are ignored: "#120#80#300#95#" gives (120, 80) and (300, 95). A number without its closing '#'
// is not stored. A zero coordinate ends the reading, and the points read so far are kept.
void ActorFightLogicLayer::InitGameCopyPath(std::string_view text) {
    m_gameCopyPath.clear();
    text = text.substr(0, std::min(text.size(), kMaxPathText));
    if (text.size() <= 2) return;
    bool haveX = false;
    long x = 0;
    long number = 0;
    bool overflow = false;
    for (char c : text.substr(1)) {
        if (c != '#') {
            const int digit = c - '0';
            if (digit < 0 || digit > 9 || overflow) continue;
            // Tests before multiplying, so the value never exceeds the int32 range: after
            // 214748364 a 7 still fits, an 8 sets the overflow flag. The next '#' then ends the
            // reading.
            if (number > (std::numeric_limits<int32_t>::max() - digit) / 10) {
                overflow = true;
            } else {
                number = number * 10 + digit;
            }
            continue;
        }
        if (overflow) return;
        if (!haveX) {
            x = number;
            haveX = true;
        } else {
            if (x == 0 || number == 0) return;
            m_gameCopyPath.push_back({static_cast<float>(x), static_cast<float>(number)});
            haveX = false;
        }
        number = 0;
    }
}

void ActorFightLogicLayer::GameCopyStartAutoFight(const eng::NotificationPayload&) { GameCopyStartMoveAndFight(); }

// Starts a copy's fight, either on the monster already targeted or by walking to the first
// waypoint with the search timer running. With neither a monster nor a path it only stops the
// search and leaves auto fight as it was.
void ActorFightLogicLayer::GameCopyStartMoveAndFight() {
    if (dynamic_cast<MonsterObject*>(m_target.get())) {
        unschedule(&ActorFightLogicLayer::SearchMonsterSchedule);
    } else if (m_gameCopyPath.empty()) {
        unschedule(&ActorFightLogicLayer::SearchMonsterSchedule);
        return;
    } else {
        postWalkTarget(m_gameCopyPath.front());
        schedule(&ActorFightLogicLayer::SearchMonsterSchedule, kSearchInterval);
    }
    if (!m_autoFight) StartAutoFight();
}

// --- the arena robot ---

void ActorFightLogicLayer::InitRobotskillWithCSV() {
    // Job 1 takes part with its type 1 skills only, while job 2 keeps every type, as
    // InitRobotSkillClass has to find the jump among them. Rows without an id are skipped, and of
    // two rows with the same id the first one counts.
    m_robotTable1.clear();
    m_robotTable2.clear();
    csv_s* table = store()->getSkillSysTable();
    for (int row = world_assets::kFirstDataRow; row < world_assets::rowCount(table); ++row) {
        const char* idCell = csv_data(table, row, 0);
        if (!idCell) continue;
        skill_sys_s entry{};
        // The robot's skills all have level 1, so skillKey gives 1000000 plus the skill id.
        entry.level = 1;
        const int type = csv_int_f(table, row, "skill_type", 0);
        entry.job = static_cast<uint8_t>(csv_int_f(table, row, "skill_job", 0));
        entry.sk_cd = static_cast<uint16_t>(csv_int_f(table, row, "skill_CD", 0));
        entry.distance = static_cast<uint16_t>(csv_int_f(table, row, "skill_attact_distance", 0));
        entry.sk_id = static_cast<uint32_t>(std::strtoul(idCell, nullptr, 10));
        if (entry.job == 1 && type == 1) {
            entry.type = 1;
            m_robotTable1.emplace(entry.sk_id, entry);
        } else if (entry.job == 2) {
            entry.type = static_cast<uint8_t>(type);
            m_robotTable2.emplace(entry.sk_id, entry);
        }
    }
}

void ActorFightLogicLayer::Competitive(const eng::NotificationPayload& payload) {
    auto* robot = dynamic_cast<Player*>(payload.object());
    if (!robot) return;
    m_target = robot;
    robot->TouchCallBack(nullptr);
    unschedule(&ActorFightLogicLayer::RobotAutoFightSchedule);
    RobotAutoFight(robot);
}

void ActorFightLogicLayer::RobotAutoFight(Player* robot) {
    // Set before the first round, because the distance and the requests of that round are taken
    // from this handle.
    m_robot = robot;
    InitRobotSkillClass(role_bits::job(robot->record().role_id));
    RobotAutoFightSchedule(0);
    schedule(&ActorFightLogicLayer::RobotAutoFightSchedule, kLoopInterval);
}

void ActorFightLogicLayer::RemoveRobotAutoSkillVec() {
    // The holder node owns the robot's skills and the lists have only weak handles, so removing
    // the children is what frees them.
    if (eng::Node* holder = m_robotHolder.get()) holder->removeAllChildren();
    m_robotList.clear();
    m_robotJumpSkill.reset();
    m_robotSkill.reset();
}

void ActorFightLogicLayer::InitRobotSkillClass(int job) {
    RemoveRobotAutoSkillVec();
    eng::Node* holder = m_robotHolder.get();
    // Any other job leaves the robot without skills, and its rounds then do nothing.
    if (!holder || (job != 1 && job != 2)) return;
    for (const auto& [id, entry] : job == 1 ? m_robotTable1 : m_robotTable2) {
        SkillClass* skill = SkillClass::create();
        if (!skill) continue;
        skill->initSkillStruct(entry);
        holder->addChild(skill);
        if (job == 2 && entry.type == kJumpType) {
            m_robotJumpSkill = skill;
        } else {
            SortSkill(m_robotList, skill);
        }
    }
}

int32_t ActorFightLogicLayer::robotDistance() const { return distanceTo(m_robot.get()); }

// The robot's counterpart of StartAutoFightSchedule: jump first if the distance suits it, then the
// first skill off cooldown. It checks no mana.
void ActorFightLogicLayer::RobotAutoFightSchedule(float) {
    const auto skills = m_robotList;
    for (const auto& handle : skills) {
        SkillClass* skill = handle.get();
        if (!skill) continue;
        if (SkillClass* jump = m_robotJumpSkill.get(); jumpReadyAt(jump, robotDistance())) {
            RobotJumpCallBack(jump);
            return;
        }
        if (skill->GetCDIndex()) {
            RobotSkillCallBack(skill);
            return;
        }
    }
}

// The checks shared by both robot attacks. It returns the robot if it may act now and fills in the
// request. A missing robot or a dead player ends both timers, while a stun only skips this round.
// The stop status forbids just the jump.
Player* ActorFightLogicLayer::robotFor(SkillClass* skill) {
    // Remembered even if the attack is refused, as RobotSendPacket reads from it the range the
    // robot has to reach.
    m_robotSkill = skill;
    Player* robot = m_robot.get();
    if (!robot || record()->hp == 0) {
        unschedule(&ActorFightLogicLayer::RobotAutoFightSchedule);
        unschedule(&ActorFightLogicLayer::RobotSendPacket);
        return nullptr;
    }
    const skill_sys_s& entry = *skill->getSkillStruct();
    if (robot->GetStunStatus() || (robot->GetStopStatus() && entry.type == kJumpType)) return nullptr;
    m_robotReq = {robot->record().role_id, record()->role_id, skillKey(entry)};
    return robot;
}

void ActorFightLogicLayer::RobotSkillCallBack(SkillClass* skill) {
    Player* robot = robotFor(skill);
    if (!robot) return;
    const skill_sys_s& entry = *skill->getSkillStruct();
    const uint32_t robotId = robot->record().role_id;
    if (robotDistance() > static_cast<int32_t>(entry.distance)) {
        // Out of range, the timer takes over the approach; a robot with the stop status cannot
        // walk, so none is started.
        if (!robot->GetStopStatus()) schedule(&ActorFightLogicLayer::RobotSendPacket, kMonsterWatch);
        return;
    }
    // entry refers into the skill, which has to outlive the calls below until its cooldown is
    // started.
    eng::RefPtr<SkillClass> keep(skill);
    sendFight(m_robotReq);
    if (entry.sk_id == kSelfSkill) m_robotReq.attacker_id = robotId;
    sendFight(m_robotReq);
    if (MapManagerLayer* layer = map())
        layer->AttackCallBack(robot, entry, entry.sk_id == kSelfSkill ? static_cast<Unit*>(robot) : me());
    skill->StartCDNumSchedule(false);
}

void ActorFightLogicLayer::RobotJumpCallBack(SkillClass* skill) {
    Player* robot = robotFor(skill);
    if (!robot) return;
    const skill_sys_s& entry = *skill->getSkillStruct();
    if (robotDistance() > static_cast<int32_t>(entry.distance)) {
        if (!robot->GetStopStatus()) schedule(&ActorFightLogicLayer::RobotSendPacket, kPlayerWatch);
        return;
    }
    eng::RefPtr<SkillClass> keep(skill);
    if (MapManagerLayer* layer = map()) {
        layer->SkillSpecial(entry.sk_id, robot->GetGuid(), static_cast<int32_t>(record()->role_id));
        layer->AttackCallBack(robot, entry, me());
    }
    skill->StartCDNumSchedule(false);
}

void ActorFightLogicLayer::RobotSendPacket(float) {
    Player* robot = m_robot.get();
    if (!robot) {
        unschedule(&ActorFightLogicLayer::RobotSendPacket);
        return;
    }
    SkillClass* skill = m_robotSkill.get();
    // Without a remembered skill the range is 0, so the robot walks until the whole distance to
    // the player is 0.
    const int32_t range = skill ? skill->getSkillStruct()->distance : 0;
    const int32_t distance = robotDistance();
    if (SkillClass* jump = m_robotJumpSkill.get(); jumpReadyAt(jump, distance)) {
        unschedule(&ActorFightLogicLayer::RobotSendPacket);
        RobotSkillCallBack(jump);
        return;
    }
    if (distance > range) {
        Player* player = me();
        MapManagerLayer* layer = map();
        if (player && layer && !robot->GetStunStatus() && !robot->GetStopStatus())
            layer->ObjectMove(robot, player->position(), 0);
        return;
    }
    // Stopped before the new round, which may start this same timer again; stopping it afterwards
    // would cancel the new approach.
    unschedule(&ActorFightLogicLayer::RobotSendPacket);
    RobotAutoFightSchedule(0);
}

void ActorFightLogicLayer::ComptiveOver(const eng::NotificationPayload&) {
    // Besides the robot's timers this stops the player's own skill loop and approach, so neither
    // side strikes once the match is over.
    unschedule(&ActorFightLogicLayer::RobotSendPacket);
    unschedule(&ActorFightLogicLayer::RobotAutoFightSchedule);
    unschedule(&ActorFightLogicLayer::GetDistanceSchedule);
    unschedule(&ActorFightLogicLayer::StartAutoFightSchedule);
    if (Player* player = me()) player->stopAllActions();
}
