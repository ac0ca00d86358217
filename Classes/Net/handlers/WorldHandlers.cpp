/*
 * Applies map replies to the current MapManagerLayer: each handler decodes one record onto the
 * stack, looks up the unit by its id and adds, moves, removes or changes it. Once a packet is
 * decoded its length is returned even when there is no layer or unit, so the buffer moves on.
 * While GetInsertType() is set, new players and monsters wait in the layer's temporary maps
 * instead of being added, and a move also updates a waiting monster.
 */
#include "Net/handlers/WorldHandlers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Common/records/map.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "Net/handlers/HandlerSupport.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

// Upper limit of the random offset added to each coordinate of a move; the offset itself runs from
// 0 to 29.
constexpr uint32_t kSpread = 30;
constexpr int kPathCell = 30;

MapManagerLayer* map() { return MapManagerLayer::GetMapManager(); }

// The layer's maps use signed keys. Ids beyond the signed range turn negative, 4294967295 into -1,
// so inserts and lookups must all go through this conversion to meet.
int32_t key(uint32_t id) { return static_cast<int32_t>(id); }

// A coordinate plus an offset held at the top of the range rather than wrapped.
uint32_t plusHeld(uint32_t v, uint32_t offset) {
    // The sum is formed in 64 bits so that it cannot wrap: 4294967290 plus 29 is held at
    // 4294967295 instead of becoming 23.
    uint64_t sum = static_cast<uint64_t>(v) + offset;
    return static_cast<uint32_t>(std::min<uint64_t>(sum, std::numeric_limits<uint32_t>::max()));
}

eng::Vec2 pointOf(uint32_t x, uint32_t y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The path bytes as (row, column) pairs up to the first zero within the field: the corners of the
// 30-pixel squares. An incomplete last pair is left out.
PointPath serverPath(const move_path_s& rec) {
    PointPath points;
    float y = 0;
    // The size test comes first, so a path that fills the whole field without a zero still ends at
    // the field's edge.
    for (size_t i = 0; i < sizeof rec.path && rec.path[i] != 0; ++i) {
        // The cast to an unsigned byte keeps values above 127 positive where char is signed: byte
        // 200 gives 6000.
        const int value = static_cast<uint8_t>(rec.path[i]) * kPathCell;
        // Even positions set the row and odd ones complete a point. Bytes 2, 5, 3, 6 give y 60 and
        // x 150, then y 90 and x 180, so the points are (150, 60) and (180, 90).
        if (i % 2 == 0) {
            y = static_cast<float>(value);
        } else {
            points.push_back({static_cast<float>(value), y});
        }
    }
    return points;
}

bool isRobot(uint32_t id) { return id >= MapManagerLayer::kFirstRobotId; }

}  // namespace

int handerplayer_remove(buf_s* buf) {
    unit_remove_res_s rec{};
    int len = depacket(buf, kUnitRemoveResDesc, field_count(kUnitRemoveResDesc), &rec);
    if (len < 0) return -1;
    if (MapManagerLayer* layer = map()) layer->RemoveUnit(key(rec.id));
    return len;
}

int newhandlerplayer_information(buf_s* buf) {
    map_player_r_subset rec{};
    int len = depacket(buf, kMapPlayerRSubsetDesc, field_count(kMapPlayerRSubsetDesc), &rec);
    if (len < 0) return -1;
    eng::log("size :%d", 4);
    eng::log("map_player_r[0].role_id == %lu", static_cast<unsigned long>(rec.role_id));
    MapManagerLayer* layer = map();
    // A player already on the map is not added twice. The limit is tested with "greater than", so
    // a map holding exactly the maximum still takes one more.
    if (!layer || layer->findUnit(key(rec.role_id)) || layer->unitMap().size() > MapManagerLayer::kMaxUnitsForPlayers)
        return len;
    if (layer->GetInsertType()) {
        // Assignment lets a later record of the same player replace the waiting one, unlike
        // waiting monsters, where the first record stays.
        layer->tempPlayerMap()[key(rec.role_id)] = rec;
        return len;
    }
    layer->AddOtherPlayer(rec);
    return len;
}

int newhanderplayer_move_infomation_(buf_s* buf) {
    unit_move_res_s rec{};
    int len = depacket(buf, kUnitMoveResDesc, field_count(kUnitMoveResDesc), &rec);
    if (len < 0) return -1;
    eng::log("read_move_pack[0].role_id:%d", key(rec.id));
    eng::log("read_move_pack[0].x:%d", static_cast<int>(rec.x));
    eng::log("read_move_pack[0].y:%d", static_cast<int>(rec.y));
    MapManagerLayer* layer = map();
    if (!layer) return len;
    // These copies take the random offset when the unit is on the map, and the same values then go
    // to a waiting monster. Without a unit the waiting monster gets the server's exact point.
    uint32_t x = rec.x, y = rec.y;
    if (Unit* unit = layer->findUnit(key(rec.id))) {
        // The cast to unsigned comes before the remainder, so the offset cannot be negative.
        const uint32_t rx = static_cast<uint32_t>(eng::Random::next()) % kSpread;
        eng::log("m_Rand_x == %d", static_cast<int>(rx));
        const uint32_t ry = static_cast<uint32_t>(eng::Random::next()) % kSpread;
        eng::log("m_Rand_y == %d", static_cast<int>(ry));
        eng::log("monster_move_point: (%u, %u)", x, y);
        x = plusHeld(x, rx);
        y = plusHeld(y, ry);
        eng::log("monster_move_point_rand: (%u, %u)", x, y);
        layer->ObjectMove(unit, pointOf(x, y), 0);
    }
    auto& pending = layer->tempMonsterMap();
    if (auto it = pending.find(key(rec.id)); it != pending.end()) {
        it->second.x = x;
        it->second.y = y;
    }
    return len;
}

int handerplayer_move_path(buf_s* buf) {
    move_path_s rec{};
    int len = depacket(buf, kMovePathDesc, field_count(kMovePathDesc), &rec);
    if (len < 0) return -1;
    eng::log("read_move_pack[0].role_id:%d", key(rec.role_id));
    MapManagerLayer* layer = map();
    if (!layer) return len;
    // A path for a unit that is not on the map is dropped; nothing is kept for later.
    if (Unit* unit = layer->findUnit(key(rec.role_id))) layer->ObjectMoveWithPath(unit, serverPath(rec), rec.begin_time);
    return len;
}

int newheadlerInitMonster(buf_s* buf) {
    map_monster_r rec{};
    int len = depacket(buf, kMapMonsterRDesc, field_count(kMapMonsterRDesc), &rec);
    if (len < 0) return -1;
    eng::log("entry newheadlerInitMonster()");
    eng::log("res monsterId == %d", key(rec.id));
    MapManagerLayer* layer = map();
    if (!layer || layer->findUnit(key(rec.id))) return len;
    // Tested before the insert state, so robots are posted even while other monsters have to wait.
    // The posted record lives only during the post.
    if (isRobot(rec.id)) {
        handlers::postRecord("COMPETIVE_FIGHT", &rec);
        return len;
    }
    if (layer->GetInsertType()) {
        eng::log("ReplaceMapTempMonsterId == %d", key(rec.id));
        // A repeated id leaves the waiting record as it is; its position changes through the move
        // handler instead.
        layer->tempMonsterMap().emplace(key(rec.id), rec);
        return len;
    }
    // This check applies only to monsters added at once; a record put in the waiting map returns
    // before reaching it.
    if (!layer->MonsterInMapWithId(rec.id)) {
        eng::log("monster is not belong to this map  %d", key(rec.id));
        return len;
    }
    eng::log("IniteMapMonsterId == %d", key(rec.id));
    layer->AddMonster(rec);
    return len;
}

int handlerPkTypeRes(buf_s* buf) {
    pk_type_s rec{};
    int len = depacket(buf, kPkTypeDesc, field_count(kPkTypeDesc), &rec);
    if (len < 0) return -1;
    MapManagerLayer* layer = map();
    // A missing layer and an unknown id both end up as a null unit, so one test covers them.
    Unit* unit = layer ? layer->findUnit(key(rec.id)) : nullptr;
    if (!unit) return len;
    switch (rec.mode) {
        case 1:
        case 2:
        case 3:
            // Modes 1 to 3 are stored only on a Player; for another kind of unit the cast gives
            // null and nothing changes. Modes 4 and 5 work on any unit.
            if (auto* player = dynamic_cast<Player*>(unit)) player->record().pk_mode = rec.mode;
            break;
        case 4: unit->stateToSitDown(); break;
        case 5: unit->stateToStand(); break;
        default: break;
    }
    return len;
}

int testhanderplayer_move_infomation_(buf_s* buf) {
    unit_move_time_res_s rec{};
    int len = depacket(buf, kUnitMoveTimeResDesc, field_count(kUnitMoveTimeResDesc), &rec);
    if (len < 0) return -1;
    MapManagerLayer* layer = map();
    if (!layer) return len;
    // Unlike the other move handler, this one goes to the exact point without a random offset and
    // does not update waiting monsters.
    if (Unit* unit = layer->findUnit(key(rec.id))) layer->ObjectMove(unit, pointOf(rec.x, rec.y), 0);
    return len;
}
