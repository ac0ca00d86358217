/*
 * Turns a server-style monster record into a map unit and reports its taps and its end through the
 * notification centre. The constructor copies the record's values, places the unit and gives it a
 * touch area; the divine beast takes a separate branch in both construction and tapping.
 */
#include "GameScene/Map/MonsterObject.h"

#include "GameScene/Map/MapManagerLayer.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"

MonsterObject* MonsterObject::create(MapManagerLayer* layer, uint32_t instanceId, eng::Vec2 point,
                                     const map_monster_r& record) {
    return eng::autoreleased(new MonsterObject(layer, instanceId, point, record));
}

MonsterObject::MonsterObject(MapManagerLayer* layer, uint32_t instanceId, eng::Vec2 point, const map_monster_r& record)
    : Unit(layer, static_cast<int32_t>(instanceId)),
      m_level(record.level),
      m_x(record.x),
      m_y(record.y),
      m_unknown16(record.unknown16),
      m_hpPercent(record.hp_percent),
      m_instanceId(instanceId) {
    _Create(38);
    m_TypeId = MONSTER_TYPEID;
    setPosition(static_cast<float>(map_point::toInt(point.x)), static_cast<float>(map_point::toInt(point.y)));
    initWithUnitType();
    // The test looks at the last five digits: an instance id of 329037 gives 29037 and counts as
    // the beast, with a larger touch area than the 50 by 80 of other monsters.
    const bool beast = isDivineBeast(instanceId);
    addTouchItem(kTouchPriority, beast ? eng::Size{80, 120} : eng::Size{50, 80}, false,
                 eng::sel(&MonsterObject::TouchCallBack));
    if (beast) {
        setOrientation(kFacingDown);
        stateToStand();
    }
}

MonsterObject::~MonsterObject() {
    // The address only: the monster is going, so observers compare it and never reach into it.
    eng::NotificationCenter::shared().post("RemoveMonster", eng::NotificationPayload::ofPointer(this));
}

void MonsterObject::TouchCallBack(eng::Ref*) {
    auto& center = eng::NotificationCenter::shared();
    if (isDivineBeast(m_instanceId)) {
        center.post("shen_shou", eng::NotificationPayload::ofInt(static_cast<intptr_t>(m_instanceId)));
        return;
    }
    // A unit without a map layer skips the ring but still posts its tap.
    if (MapManagerLayer* map = getMapManagerLayer()) map->selectRing(ring());
    center.post("destMonster", eng::NotificationPayload::ofObject(this));
    eng::log("MonsterObject::TouchCallBack");
}
