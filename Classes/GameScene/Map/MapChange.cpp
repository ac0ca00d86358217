// Changing maps: the server's move (pending mode, the return point, leaving game copies and their
// teams), the rebuild on "REPLACE_MAP", the units kept aside meanwhile and the arena robot.

#include <cstdio>
#include <cstring>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/csv.h"
#include "Common/utf8fit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/WorldAssets.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/TextureCache.h"

namespace {

constexpr int kTilesDropped = 9;
constexpr uint8_t kRobotPkMode = 3;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

void post(const char* name) { eng::NotificationCenter::shared().post(name); }

void postInt(const char* name, intptr_t value) {
    eng::NotificationCenter::shared().post(name, eng::NotificationPayload::ofInt(value));
}

// N is deduced from the descriptor table, so the field count passed on cannot differ from the
// table's length. The send result is ignored.
template <class T, size_t N>
void send(uint16_t cmd, const T& record, const field_desc_s (&table)[N]) {
    ConnectionHandler::sharedConnectionHandler()->sendToServer(cmd, 1, &record, table, static_cast<int>(N));
}

}  // namespace

// --- the server's move ---

void MapManagerLayer::SeversReplaceMap(const eng::NotificationPayload& payload) {
    if (const auto* move = static_cast<const force_scene_move_res*>(payload.pointer())) SeversReplaceMap(*move);
}

// Prepares a move without rebuilding anything; ReplaceMap does that later. A move to the current
// map, or a code other than 1 and 2, ends the pending state instead by putting the kept units on
// the map.
void MapManagerLayer::SeversReplaceMap(const force_scene_move_res& move) {
    const int32_t to = static_cast<int32_t>(move.map_id);
    eng::log("pMapReplace->map_id == %d", to);
    if (to == m_mapId) {
        eng::log("SeversReplaceMap");
        InitReplaceObject();
        return;
    }
    eng::log("pMapReplace->error_code == %d", static_cast<int>(move.error_code));
    if (move.error_code != 1 && move.error_code != 2) {
        eng::log("SeversReplaceMap pMapReplace->error_code == %d", static_cast<int>(move.error_code));
        InitReplaceObject();
        return;
    }
    // Stays set until InitReplaceObject clears it.
    SetInsertType(true);
    const bool intoCopy = GetMapType(to) == kGameCopyType;
    if (GetMapType() == kGameCopyType) {
        // Going from one copy to another keeps the team and the return point, and sends no leave
        // request. Leaving a copy does not write the return point either, so after map A, copy B
        // and copy C it still names A.
        if (intoCopy) return;
        DismissGameCopyGroup();
        post("REMOVE_LEAVE_BTN");
        group_list_req_s leave{playerRecord()->role_id};
        send(kLeaveGameCopyCmd, leave, kGroupListReqDesc);
    } else {
        const player_subset* me = playerRecord();
        const Player* own = getPlayer();
        // The unit's live position is preferred; the record's coordinates serve while there is no
        // own unit.
        const eng::Vec2 at = own ? own->position() : eng::Vec2{static_cast<float>(me->x), static_cast<float>(me->y)};
        m_ReturnPoint = {map_point::toU16(at.x), map_point::toU16(at.y), static_cast<uint32_t>(m_mapId)};
        if (intoCopy) {
            postInt("ENTER_GAMOCOPY", to);
            post("close_copy_group_layer");
        }
    }
    // The value 1 means entering and 2 leaving. m_mapId still names the old map here, so a move
    // from the practice map to the divine beast map posts get_exp_map 2 and then
    // enter_shenshou_map 1.
    if (to == kPracticeMapId) {
        postInt("get_exp_map", 1);
    } else if (m_mapId == kPracticeMapId) {
        postInt("get_exp_map", 2);
    }
    if (to == kDivineBeastMapId) {
        postInt("enter_shenshou_map", 1);
    } else if (m_mapId == kDivineBeastMapId) {
        postInt("enter_shenshou_map", 2);
    }
}

// --- teams ---

void MapManagerLayer::leaveTeam(std::map<uint32_t, group_list_member>* team, bool gameCopyOnly) {
    // Sends the request that takes the own player out of a team. A list without the own row is
    // stale and gets cleared locally; otherwise the list is left as it is. With gameCopyOnly set,
    // a row whose game_copy is 0 sends nothing, and even a captain leaves rather than dismisses.
    if (team->empty()) return;
    const uint32_t me = playerRecord()->role_id;
    auto row = team->find(me);
    if (row == team->end()) {
        team->clear();
        return;
    }
    if (gameCopyOnly && row->second.game_copy == 0) return;
    group_pair_req_s request{me, row->second.team_id};
    const bool dismiss = !gameCopyOnly && row->second.captain == 1;
    send(dismiss ? kDismissTeamCmd : kLeaveTeamCmd, request, kGroupPairReqDesc);
}

void MapManagerLayer::DismissGameCopyGroup() { leaveTeam(store()->getGameCopyGroupListMemberMap(), true); }

void MapManagerLayer::DismissOtherGroup() { leaveTeam(store()->getGroupListMemberMap(), false); }

// --- the rebuild ---

void MapManagerLayer::ReplaceMap(const eng::NotificationPayload& payload) {
    if (const auto* request = static_cast<const replace_map_req_s*>(payload.pointer())) ReplaceMap(*request);
}

void MapManagerLayer::ReplaceMap(const replace_map_req_s& request) {
    eng::log("MapManagerLayer::ReplaceMap");
    const int32_t to = static_cast<int32_t>(request.map_id);
    // The map already shown is not torn down and built again.
    if (to == m_mapId) return;
    auto& textures = eng::TextureCache::shared();
    m_ownPet.reset();
    AddMonsterFramesWithMapId(to);
    textures.dumpCachedTextureInfo();
    // Walking and fighting on their own are told to stop while the old map's units still exist.
    post("TOUCH_AUTO_STOP");
    post("STOPAUTOFIGHT");
    ClearMapContent();
    // The record says where the player stands: windows that name or walk to "the current map" read it.
    player_subset* me = playerRecord();
    me->x = request.x;
    me->y = request.y;
    me->map_id = request.map_id;
    // Must follow ClearMapContent, because textures still held by the old nodes would not count as
    // unused. Running before InitScene, it also frees that memory before the new map loads.
    RemoveMapTexture();
    InitScene(request);
    textures.dumpCachedTextureInfo();
    // The kept units go onto the new map, so this waits until InitScene has built it.
    InitReplaceObject();
    post("CHANGE_MAP_NAME");
    post("LEAVE_NOW_MAP");
    // Also after InitScene, since InitRobot does nothing without a map layer.
    if (to == kArenaMapId) InitRobot(m_arenaRobot);
    textures.dumpCachedTextureInfo();
}

void MapManagerLayer::InitScene(const replace_map_req_s& request) {
    const int32_t to = static_cast<int32_t>(request.map_id);
    const eng::Vec2 at{static_cast<float>(request.x), static_cast<float>(request.y)};
    InitMap(to, at);
    initPlayer(to, at);
    const player_subset* me = playerRecord();
    if (Player* player = getPlayer()) {
        player->SetGuid(static_cast<int32_t>(me->role_id));
        // role_name may fill its array without a terminating zero, so the length is bounded by the
        // array's size.
        player->SetPlayerName(std::string_view(me->role_name, strnlen(me->role_name, sizeof me->role_name)));
    }
    post("INIT_PLAYER_COMPLATE");
}

void MapManagerLayer::RemoveMapTexture() {
    auto& textures = eng::TextureCache::shared();
    eng::log("MapManagerLayer::RemoveMapTexture removeUnusedTextures");
    textures.removeUnusedTextures();
    // Goes through the rows of the whole map table, not just the old map's. For a directory "abc"
    // it drops "scene/map/abc/abc_01.jpg" to "abc_09.jpg" and "scene/map/abc.jpg". Rows whose id
    // is missing, zero or not a number are skipped.
    for (int row = world_assets::kFirstDataRow; row < world_assets::rowCount(m_mapInfoTable); ++row) {
        const char* id = csv_data(m_mapInfoTable, row, 0);
        if (!id || std::strtol(id, nullptr, 10) == 0) continue;
        const std::string dir = ResourcePath::checked(csv_text_f(m_mapInfoTable, row, "map_resource", ""));
        if (dir.empty()) continue;
        char name[640];
        for (int i = 1; i <= kTilesDropped; ++i) {
            std::snprintf(name, sizeof name, "scene/map/%s/%s_%02d.jpg", dir.c_str(), dir.c_str(), i);
            textures.removeTextureForKey(name);
        }
        std::snprintf(name, sizeof name, "scene/map/%s.jpg", dir.c_str());
        textures.removeTextureForKey(name);
    }
}

// --- the units kept aside ---

void MapManagerLayer::InitReplaceObject() {
    SetInsertType(false);
    eng::log("InitReplaceObject mapMonsterSize == %d", static_cast<int>(m_TempMonsterMap.size()));
    // A unit already on the map is not added a second time.
    for (const auto& [id, record] : m_TempPlayerMap)
        if (!findUnit(id)) AddOtherPlayer(record);
    // Creating a monster drops its pending entry: walk a copy.
    const std::map<int32_t, map_monster_r> monsters = m_TempMonsterMap;
    for (const auto& [id, record] : monsters) {
        // Monsters that do not belong to the current map are passed over, and the clearing below
        // then discards their records.
        if (findUnit(id) || !MonsterInMapWithId(record.id)) continue;
        eng::log("PetObject* pPetObject entry %u", record.id);
        AddMonster(record);
    }
    ClearTempMapObject();
}

// Forgets the pending records; units already on the map are not touched.
void MapManagerLayer::ClearTempMapObject() {
    eng::log("ClearTempMapObject");
    m_TempPlayerMap.clear();
    m_TempMonsterMap.clear();
}

// --- the arena ---

void MapManagerLayer::InitServceRobotData(const eng::NotificationPayload& payload) {
    // Kept as a copy, because ReplaceMap creates the robot later, when the arena map stands and
    // the payload may be gone.
    if (const auto* robot = static_cast<const map_monster_r*>(payload.pointer())) m_arenaRobot = *robot;
}

void MapManagerLayer::RobotData(const eng::NotificationPayload& payload) {
    const auto* info = static_cast<const heromeet_info_s*>(payload.pointer());
    if (!info) return;
    m_arenaOpponent.sex = info->sex;
    m_arenaOpponent.job = info->job;
    m_arenaOpponent.unknown4 = info->unknown4;
    m_arenaOpponent.unknown8 = info->unknown8;
    m_arenaOpponent.unknown12 = info->unknown12;
    // The name may lack a terminating zero, so the length is bounded by the field, and one byte
    // less than the field is passed as the limit.
    const size_t length = strnlen(info->name, sizeof info->name);
    m_arenaOpponent.name.assign(info->name, utf8_fit(info->name, length, sizeof info->name - 1));
}

void MapManagerLayer::InitRobot(const map_monster_r& robot) {
    // No robot kept (its push has not come): no fight against a nameless unit at the corner.
    if (!m_pMapLayer || robot.id < kFirstRobotId) return;
    // Starts from zeros and joins two pushes: level, place and id come from the robot record, the
    // name from m_arenaOpponent.
    map_player_r_subset record{};
    record.pk_mode = kRobotPkMode;
    record.level = static_cast<uint8_t>(robot.level);
    record.orange_count = 0;
    record.x = static_cast<uint16_t>(robot.x);
    record.y = static_cast<uint16_t>(robot.y);
    record.role_id = robot.id;
    const std::string& name = m_arenaOpponent.name;
    utf8_copy(record.name, sizeof record.name, name.data(), name.size());
    // A robot already on the map is not created again, and the start of the fight is not announced
    // twice.
    if (findUnit(static_cast<int32_t>(robot.id))) return;
    Player* player = Player::create(this, robot.id, record);
    if (!player) return;
    // Placed before the post, so listeners receive a player that already stands on the map.
    placeOnMap(player, {static_cast<float>(record.x), static_cast<float>(record.y)});
    eng::NotificationCenter::shared().post("BEGAIN_COMPETITIVE", eng::NotificationPayload::ofObject(player));
}
