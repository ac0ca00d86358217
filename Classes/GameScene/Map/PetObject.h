#pragma once
// A player's pet: its look from the pet face table, never in the registry and without a ring; it
// walks its owner's path, starting at the owner and stopping half way along the last stretch.

#include <cstdint>

#include "GameScene/Map/Player.h"
#include "GameScene/Map/Unit.h"


class PetObject : public Unit {
public:
    static constexpr float kFollowDistance = 99;

    static PetObject* create(MapManagerLayer* layer, uint32_t petId, Player* owner);
    ~PetObject() override = default;

    eng::Vec2 GetPlayerPosition() const { return position(); }
    void PetMoveWithPath(const PointPath& path);
    PointPath GetThePetPathWithPlayerPath(const PointPath& path) const;
    Player* owner() const { return m_owner.get(); }

protected:
    PetObject(MapManagerLayer* layer, uint32_t petId, Player* owner);

private:
    PointPath m_petPath;
    eng::WeakHandle<Player> m_owner;
};
