#pragma once
// The team panel on the task tracker's team tab: the other members of the player's team as rows
// (ascending role id, 59 apart, never the player), create and nearby-teams buttons without a team,
// leave and invite (the captain's only) within one, and a member's action popup (view, whisper, and
// for the captain kick and make captain). A dungeon team's invite posts the recruiting line to the
// world channel at most every 30 s instead of opening the invite popup.
//
// It draws only what the store's own-team map holds and redraws on every "group_list_menber". Rows
// and the action popup keep role ids and a copy of the member, never a pointer into the map. It is
// not modal: it claims, while it and its parents are shown, only touches inside its open action
// popup; a touch outside closes the popup and goes on.

#include <cstdint>
#include <optional>

#include "Common/records/team.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

#include "GameScene/SocialSys/GroupWindowLayer.h"

class GroupUILayer : public eng::ColorLayer {
public:
    static constexpr int kRowPitch = 59;
    static constexpr eng::Vec2 kRowsAt{7, 101};
    static constexpr eng::Vec2 kPopupAt{287, 65};
    static constexpr eng::Vec2 kInvitePopupAt{200, -150};
    static constexpr float kInvitePopupScale = 0.86f;
    static constexpr const char* kClickBg = "ui/TeamGroupSys/ui_group_click_bg.png";

    static GroupUILayer* create(int priority);
    ~GroupUILayer() override;

    // Buttons and rows from the own-team map.
    void InitBtn();
    void InitInviteBtn();
    bool IsCaptain() const;
    void ShowGroupMemberList();
    void ShowGroupMember(const group_list_member& member);
    // The action popup of the member with that role id (nothing when the map no longer holds it).
    void ClickWindow(uint32_t roleId);
    void CloseClickWindow();

    void CreateGroupReq(eng::Ref* sender);
    void ShowAroundGroupReq(eng::Ref* sender);
    void QuitGroupReq(eng::Ref* sender);
    void ShowAroundPlayerReq(eng::Ref* sender);
    void RowTapped(eng::Ref* sender);
    void ShowMemberInfo(eng::Ref* sender);
    void ShowChatWindow(eng::Ref* sender);
    void ClickMember(eng::Ref* sender);
    void ChangeCaptain(eng::Ref* sender);
    void CloseWindowCallBack(eng::Ref* sender);
    // Posts the recruiting line of the row's team and game copy, unless the map is a game copy.
    void GameCopyGroupInvite(const group_list_member& first);

    void CreateGroupRes(const eng::NotificationPayload& payload);
    void ShowAroundGroupRes(const eng::NotificationPayload& payload);

    eng::Node* buttonNode() const { return m_pButtons; }
    eng::Node* rowNode() const { return m_pRows; }
    int rowsShown() const { return m_nRowsShown; }
    eng::Node* actionPopup() const { return m_popup.get(); }
    // The member the open action popup acts on.
    const std::optional<group_list_member>& popupMember() const { return m_popupMember; }
    GroupWindowLayer* invitePopup() const { return m_invite.get(); }

    bool touchBegan(eng::Touch* touch) override;

protected:
    explicit GroupUILayer(int priority) : m_nPriority(priority) {}
    bool initPanel();

private:
    void openInvitePopup(int mode);
    void closeInvitePopup();
    eng::Node* popupButton(eng::Node* menu, const char* key, float y, eng::ObjectSel action);

    int m_nPriority = 0;
    int m_nRowsShown = 0;
    std::optional<uint64_t> m_lastRecruit;  // none until the first recruiting tap
    eng::Node* m_pButtons = nullptr;        // children
    eng::Node* m_pRows = nullptr;
    eng::WeakHandle<eng::Node> m_popup;
    std::optional<group_list_member> m_popupMember;
    eng::WeakHandle<GroupWindowLayer> m_invite;
};
