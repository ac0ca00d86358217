#pragma once
// Components of the world that nothing in the running flows creates: kept as built parts with a
// defined behaviour.
//
// MonsterFightLogic: a process-wide object without data. ActorClass: an image menu item that keeps
// the own player record (not owned). PlayerMonsterNPC: a sprite with its own tap menu and shadow,
// keeping an NPC, the own player and another player's record (none owned).

#include <string_view>

#include "engine/base/Selector.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

struct npc_sys_s;
struct player_subset;
struct map_player_r_subset;

class MonsterFightLogic {
public:
    static MonsterFightLogic* sharedMonsterFightLogic();
    static void purgeMonsterFightLogic();
    static bool exists();
    bool init() { return true; }
};

class ActorClass : public eng::MenuItemImage {
public:
    static ActorClass* create(std::string_view normal, std::string_view selected, eng::Ref* target = nullptr,
                              eng::ObjectSel selector = nullptr);
    player_subset* player() const { return m_player; }

protected:
    ActorClass();

private:
    player_subset* m_player = nullptr;
};

class PlayerMonsterNPC : public eng::Sprite {
public:
    static constexpr const char* kShadow = "animation/yinying.png";
    static constexpr int kMenuPriority = -1;

    // The sprite from the sprite frame of that name, else the picture file; nothing when neither is
    // there. Then its menu of `image`.
    static PlayerMonsterNPC* create(std::string_view frameOrFile, std::string_view image, eng::Ref* target,
                                    eng::ObjectSel callback);
    void initMenu(std::string_view image, eng::Ref* target, eng::ObjectSel callback);

    void initNpcStruct(npc_sys_s* npc) { m_npc = npc; }
    void initPlayerStruct(player_subset* player) { m_player = player; }
    void initOtherPlayerStruct(map_player_r_subset* other) { m_other = other; }
    npc_sys_s* npc() const { return m_npc; }
    player_subset* player() const { return m_player; }
    map_player_r_subset* otherPlayer() const { return m_other; }
    eng::MenuItem* item() const { return m_item; }

protected:
    PlayerMonsterNPC() = default;
    bool initWithFrameOrFile(std::string_view frameOrFile);

private:
    npc_sys_s* m_npc = nullptr;
    player_subset* m_player = nullptr;
    map_player_r_subset* m_other = nullptr;
    eng::MenuItem* m_item = nullptr;  // a child of its menu
};
