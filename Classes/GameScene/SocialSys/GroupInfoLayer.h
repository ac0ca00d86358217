#pragma once
// The window of a dungeon (game-copy) team: three member slots (the captain in the first, the others
// in ascending role id), a heading line and the buttons of the viewer. The captain enters the game
// copy, posts the recruiting line (at most every 30 s, counted by this window), expels members and
// dissolves the team from the own picture; a member leaves. The HUD re-creates it on every game-copy
// member list, so it never refreshes in place; "close_copy_group_layer" closes it.
//
// Slots, expel buttons and the member popup keep role ids and copies of the member rows, never
// pointers into the map. Modal at its priority while it and its parents are shown: it claims every
// touch; one outside an open member popup closes the popup.

#include <array>
#include <cstdint>
#include <optional>

#include "Common/records/team.h"
#include "GameScene/UI/SystemWindows.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
}

class GroupInfoLayer : public eng::ColorLayer {
public:
    static constexpr eng::Size kSize{800, 480};
    static constexpr eng::Vec2 kSlotAt[3] = {{0, 0}, {178, 0}, {356, 0}};
    static constexpr eng::Vec2 kCentre{400, 240};
    static constexpr const char* kRoleFallback = "scene/gamecopysys/s_gc_hsnan_role.png";
    enum Button : int { kEnter, kClose, kInvite, kExpel1, kExpel2, kLeave };

    static GroupInfoLayer* create(int priority, unsigned int gameCopyId, unsigned int teamId, bool isLeader);
    ~GroupInfoLayer() override;

    // The role picture of a role id's job and sex bits.
    static std::string rolePictureOf(uint32_t roleId);
    // "map_portalx" or "map_portaly" of a map: 0 unless the cell is a number from 0 to 65535.
    static uint16_t portalOf(uint32_t mapId, const char* column);

    void InitGroupMemberWithVec();
    void InitGroupMember(const group_list_member& member);
    void ShowMenberInfo(eng::Ref* sender);
    void CloseMenberInfo(eng::Ref* sender);
    void DissolveGroup(eng::Ref* sender);
    void ExpelledMemberCallBack(eng::Ref* sender);
    void LeaveGroupCallBack(eng::Ref* sender);
    void InvitedPlayersCallBack(eng::Ref* sender);
    void EnterGameCopy(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);
    void closeOnNotice(const eng::NotificationPayload& payload);

    eng::MenuItemSprite* button(int which) const { return m_buttons[static_cast<size_t>(which)]; }
    eng::Node* slot(int index) const { return m_slots[static_cast<size_t>(index)]; }
    // The role id a slot shows, 0 for an empty one.
    uint32_t slotMember(int index) const { return m_slotMembers[static_cast<size_t>(index)]; }
    eng::Node* memberPopup() const { return m_pPopup; }
    int membersDrawn() const { return m_nDrawn; }
    eng::Node* heading() const { return m_pHeading; }

    bool touchBegan(eng::Touch* touch) override;

protected:
    GroupInfoLayer(int priority, uint32_t gameCopyId, uint32_t teamId, bool leader)
        : m_nPriority(priority), m_uGameCopy(gameCopyId), m_uTeam(teamId), m_bLeader(leader) {}
    bool initWindow();

private:
    eng::MenuItemSprite* addButton(eng::Node* menu, const char* picture, const char* key, eng::Vec2 at,
                                   eng::ObjectSel action);
    void buildHeading();
    void closePopup();

    int m_nPriority = 0;
    uint32_t m_uGameCopy = 0;
    uint32_t m_uTeam = 0;
    bool m_bLeader = false;
    std::optional<uint64_t> m_lastRecruit;  // none until the first recruiting tap
    int m_nDrawn = 0;
    std::array<eng::Node*, 3> m_slots{};           // children
    std::array<uint32_t, 3> m_slotMembers{};
    std::array<eng::MenuItemSprite*, 6> m_buttons{};  // in the button menu
    eng::Node* m_pBackground = nullptr;
    eng::Node* m_pHeading = nullptr;
    eng::Node* m_pPopup = nullptr;  // a child while open
};
