#pragma once
// A monster on the map: its model and name from the monster table by kind (instance id mod 100000),
// its blood bar, and its tap (the selection ring and "destMonster"; the divine beast posts
// "shen_shou" instead).

#include <cstdint>

#include "Common/records/map.h"
#include "GameScene/Map/Unit.h"

class MonsterObject : public Unit {
public:
    static constexpr int kTouchPriority = -2;
    static constexpr int kDivineBeastKind = 29037;

    static MonsterObject* create(MapManagerLayer* layer, uint32_t instanceId, eng::Vec2 point,
                                 const map_monster_r& record);
    ~MonsterObject() override;

    void TouchCallBack(eng::Ref*);
    eng::Vec2 GetPlayerPosition() const { return position(); }
    void LoadFromDB(const void*) {}
    static bool isDivineBeast(uint32_t instanceId) { return instanceId % 100000 == kDivineBeastKind; }

    uint16_t level() const { return m_level; }
    uint32_t hpPercent() const { return m_hpPercent; }
    void setHpPercent(uint32_t p) { m_hpPercent = p; }
    uint32_t instanceId() const { return m_instanceId; }

protected:
    MonsterObject(MapManagerLayer* layer, uint32_t instanceId, eng::Vec2 point, const map_monster_r& record);

private:
    uint16_t m_level = 0;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
    uint32_t m_unknown16 = 0;
    uint32_t m_hpPercent = 0;
    uint32_t m_instanceId = 0;
};
