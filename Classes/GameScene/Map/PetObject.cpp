/*
 * Builds a pet in the constructor and sends it along the path given for its owner. PetMoveWithPath
 * does nothing for an empty path or one ending within kFollowDistance; otherwise it has the points
 * reworked and passes them to the inherited MoveWithServerPath.
 */
#include "GameScene/Map/PetObject.h"

#include "GameScene/Map/Player.h"
#include "engine/base/Log.h"

PetObject* PetObject::create(MapManagerLayer* layer, uint32_t petId, Player* owner) {
    return eng::autoreleased(new PetObject(layer, petId, owner));
}

PetObject::PetObject(MapManagerLayer* layer, uint32_t petId, Player* owner)
    : Unit(layer, static_cast<int32_t>(petId)), m_owner(owner) {
    if (static_cast<int32_t>(petId) <= 0) return;
    _Create(38);
    m_TypeId = PET_TYPEID;
    eng::log("WorldObject::_Init();");
    WorldObject::_Init();
    eng::log("Unit::initWithUnitType();");
    initWithUnitType();
    if (owner) {
        setPosition(owner->position() + eng::Vec2{20, 50});
        eng::log("setPosition(TempPoint);");
    }
    eng::log("PetObject::PetObject end");
}

PointPath PetObject::GetThePetPathWithPlayerPath(const PointPath& path) const {
    PointPath out;
    if (Player* owner = m_owner.get()) out.push_back(owner->position());
    out.insert(out.end(), path.begin(), path.end());
    // With the owner at (0,0) and a path of (100,0), (200,0), the pet walks (0,0), (100,0),
    // (150,0). A single point has no last stretch to halve and stays as it is.
    if (out.size() >= 2) {
        eng::Vec2 a = out[out.size() - 2], b = out.back();
        out.back() = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    }
    return out;
}

void PetObject::PetMoveWithPath(const PointPath& path) {
    if (path.empty() || map_point::wholeDistance(position(), path.back()) <= kFollowDistance) return;
    m_petPath = GetThePetPathWithPlayerPath(path);
    MoveWithServerPath(m_petPath, 0);
}
