// The units the server announces: other players with their pets, monsters, and units leaving.

#include "Common/GlobalDataMgr.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/PetObject.h"
#include "GameScene/Map/Player.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"

// Puts a unit that has just been created into the map container, the one route by which
// AddOtherPlayer and AddMonster show theirs. The container is not tested here, so callers must do
// that first. ZOrderLink comes last because the unit must already be a child when its depth is
// set.
void MapManagerLayer::placeOnMap(Unit* unit, eng::Vec2 at) {
    unit->setMapManagerLayer(this);
    unit->setPosition(at);
    m_pMapLayer->addChild(unit);
    ZOrderLink(unit);
}

Player* MapManagerLayer::AddOtherPlayer(const map_player_r_subset& record) {
    if (!m_pMapLayer) return nullptr;
    Player* player = Player::create(this, record.role_id, record);
    if (!player) return nullptr;
    const eng::Vec2 at{static_cast<float>(record.x), static_cast<float>(record.y)};
    placeOnMap(player, at);
    eng::log("PetObject* pPetObject entry");
    // An id outside 80001..80100 means there is no pet to build, and the player is returned alone.
    if (!isPetId(record.pet_id)) return player;
    if (PetObject* pet = PetObject::create(this, record.pet_id, player)) {
        player->SetPet(pet);
        placeOnMap(pet, at);
    }
    return player;
}

MonsterObject* MapManagerLayer::AddMonster(const map_monster_r& record) {
    if (!m_pMapLayer) return nullptr;
    const eng::Vec2 at{static_cast<float>(record.x), static_cast<float>(record.y)};
    MonsterObject* monster = MonsterObject::create(this, record.id, at, record);
    if (!monster) return nullptr;
    placeOnMap(monster, at);
    // Erased only after the monster stands on the map, so a failed creation leaves the pending
    // record in place.
    m_TempMonsterMap.erase(static_cast<int32_t>(record.id));
    return monster;
}

void MapManagerLayer::RemoveUnit(int32_t id) {
    Unit* found = findUnit(id);
    if (!found) return;
    if (static_cast<uint32_t>(id) == playerRecord()->role_id) {
        eng::log("remove myself ");
        return;
    }
    // The scene graph owns units, so this reference keeps the unit alive through the observers and
    // until the last call below.
    eng::RefPtr<Unit> unit(found);
    eng::NotificationCenter::shared().post("DESTDEAD", eng::NotificationPayload::ofObject(unit.get()));
    forgetSelectedRing(unit->ring());
    if (PetObject* pet = unit->getPet()) {
        eng::RefPtr<PetObject> keepPet(pet);
        pet->stopAllActions();
        pet->removeAllChildren();
        pet->removeFromParent();
    }
    unit->stopAllActions();
    // The entry goes only if it still names this unit; a newer unit registered under the id stays.
    forgetUnit(id, unit.get());
    unit->removeAllChildren();
    unit->removeFromParent();
}

void MapManagerLayer::ObjectMoveWithPath(Unit* unit, const PointPath& path, uint32_t startTime) {
    if (unit) unit->MoveWithServerPath(path, startTime);
}
