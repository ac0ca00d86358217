#pragma once
// An NPC of the current map, built from the NPC table: its model, yellow name lines, task-status
// mark, and its tap, which opens the game-copy window, the task dialogue or the market by its rules.

#include <cstdint>

#include "Common/records/map.h"
#include "GameScene/Map/Unit.h"

struct player_subset;

class NPCObject : public Unit {
public:
    static constexpr int kTouchPriority = -3;
    static constexpr int kFirstGameCopyNpc = 16027;
    static constexpr int kLastGameCopyNpc = 16031;
    static constexpr int kGuideNpc = 16026;
    static constexpr int kGuideNpcLevel = 9;
    static constexpr int kMarketNpc = 16068;

    static NPCObject* create(MapManagerLayer* layer, int32_t npcId, eng::Vec2 point, const npc_sys_s& record);
    ~NPCObject() override = default;

    void TouchCallBack(eng::Ref*);
    void SetStatusFrame(int status) override;
    int status() const { return m_status_; }
    const npc_sys_s& record() const { return m_record; }
    // The smallest entry level of the game copies this NPC hosts; 0 when it hosts none.
    int lowestEntryLevel() const;

protected:
    NPCObject(MapManagerLayer* layer, int32_t npcId, eng::Vec2 point, const npc_sys_s& record);

private:
    // The game-copy NPC's answer: false when the player's level is below the copies' (then it acts by
    // its title).
    bool openGameCopy();
    void actByTitle();

    npc_sys_s m_record{};
    player_subset* m_playerRecord = nullptr;
    int m_status_ = 0;
};
