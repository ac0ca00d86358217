/*
 * Builds an NPC unit from its table record and decides what a tap on it opens. The tap first
 * selects the ring, then tries the game-copy route for a fixed range of ids if the player's level
 * is high enough, and otherwise falls back to the record's title. The result goes out as a
 * notification, so the windows themselves are opened by whoever observes it.
 */
#include "GameScene/Map/NPCObject.h"

#include <algorithm>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/WorldAssets.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

using world_assets::kFirstDataRow;
using world_assets::rowCount;

// The map of the first map-monster row that lists the kind; 0 when none does.
uint32_t mapOfMonster(int kind) {
    // Rows are scanned from the top and the first match wins, so the table's order matters when a
    // kind is listed for several maps.
    csv_s* table = store()->getMapMonsterTable();
    for (int row = kFirstDataRow; row < rowCount(table); ++row)
        if (world_assets::cellIs(table, row, "moster_id", kind))
            return static_cast<uint32_t>(csv_int_f(table, row, "scene_id_monster", 0));
    return 0;
}

void post(const char* name, const eng::NotificationPayload& payload) {
    eng::NotificationCenter::shared().post(name, payload);
}

}  // namespace

NPCObject* NPCObject::create(MapManagerLayer* layer, int32_t npcId, eng::Vec2 point, const npc_sys_s& record) {
    return eng::autoreleased(new NPCObject(layer, npcId, point, record));
}

NPCObject::NPCObject(MapManagerLayer* layer, int32_t npcId, eng::Vec2 point, const npc_sys_s& record)
    : Unit(layer, npcId), m_record(record) {
    // The record's texts are fixed-size arrays that may be filled to the last byte; ending the
    // copies here keeps later string reads inside them.
    m_record.name[sizeof m_record.name - 1] = '\0';
    m_record.icon[sizeof m_record.icon - 1] = '\0';
    _Create(38);
    m_TypeId = NPC_TYPEID;
    initWithUnitType();
    setPosition(point);
    addTouchItem(kTouchPriority, {50, 80}, true, eng::sel(&NPCObject::TouchCallBack));
    m_playerRecord = store()->getPlayer();
}

void NPCObject::SetStatusFrame(int status) {
    m_status_ = status;
    Unit::SetStatusFrame(status);
}

int NPCObject::lowestEntryLevel() const {
    csv_s* table = store()->getGameCopyTable();
    int lowest = 0;
    // A separate flag is needed because 0 is also a possible level: entry levels 30, 20 and 25
    // give 30, then 20, then 20, without the initial 0 winning the minimum.
    bool found = false;
    for (int row = kFirstDataRow; row < rowCount(table); ++row) {
        if (!world_assets::cellIs(table, row, "instance_jy_npc", GetGuid())) continue;
        int level = csv_int_f(table, row, "instance_level", 0);
        lowest = found ? std::min(lowest, level) : level;
        found = true;
    }
    return lowest;
}

void NPCObject::TouchCallBack(eng::Ref*) {
    if (MapManagerLayer* map = getMapManagerLayer()) map->selectRing(ring());
    const int id = GetGuid();
    // Without a player record the level counts as 0, so the tap still works.
    const int level = m_playerRecord ? m_playerRecord->level : 0;
    bool done = false;
    if (id >= kFirstGameCopyNpc && id <= kLastGameCopyNpc && level >= lowestEntryLevel()) done = openGameCopy();
    // The guide NPC stays silent for players above level 9: at level 9 its title still decides, at
    // 10 the tap does no more than select the ring.
    if (!done && !(id == kGuideNpc && level > kGuideNpcLevel)) actByTitle();
    eng::log("NPCObject::TouchCallBack");
}

bool NPCObject::openGameCopy() {
    // The request is a local whose address goes into the notification, so an observer must read it
    // during the post and not keep the pointer.
    game_copy_npc_s request{static_cast<uint32_t>(GetGuid()), 0};
    auto* tasks = store()->getTaskItemListVec();
    if (!tasks->empty() && tasks->front()) {
        const tasklistres_s& task = *tasks->front();
        std::string key = std::to_string(task.task_id);
        csv_s* table = store()->getTaskTable();
        // The first task in the list decides: state 2 looks up the NPC that gives it, state 1 the
        // one it is handed in to, and other states match no NPC here. If this NPC is the one
        // found, the task dialogue replaces the copy window.
        const char* npcColumn = task.state == 2 ? "task_acceptnpc" : task.state == 1 ? "task_replynpc" : nullptr;
        if (npcColumn && csv_int_fid(table, key.c_str(), npcColumn, -1) == GetGuid()) {
            post("show_task_content_wnd", eng::NotificationPayload::ofObject(this));
            return true;
        }
        // For a running task of subtype 6 the window is told the target monster's map; in other
        // cases game_copy stays 0.
        if (task.state == 0 && csv_int_fid(table, key.c_str(), "task_subtype", 0) == 6)
            request.game_copy = mapOfMonster(csv_int_fid(table, key.c_str(), "task_condition_target_id", -1));
    }
    post("SHOW_GAMECOPY_WINDOW", eng::NotificationPayload::ofPointer(&request));
    return true;
}

void NPCObject::actByTitle() {
    const int title = m_record.title;
    // Titles 1, 2 and 4 don't lead to the task dialogue; among them the market NPC alone has a
    // reaction.
    if (title == 1 || title == 2 || title == 4) {
        if (GetGuid() == kMarketNpc) post("open_tupu_market", eng::NotificationPayload::ofObject(this));
        return;
    }
    post("show_task_content_wnd", eng::NotificationPayload::ofObject(this));
}
