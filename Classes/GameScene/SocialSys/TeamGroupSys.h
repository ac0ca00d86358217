#pragma once
// The older stand-alone team window, which nothing in the game opens: the own team's members as rows
// (a copy of the own-team map, ascending role id, taken at build and on every "group_list_menber"),
// a create button without members, two tabs that only change their looks (the teams tab asks for the
// nearby teams), short result tips and the member action menu. A dismiss clears its copy of the rows,
// never the store's map. It closes on its close button and on "show_task_talk_wnd".
//
// Modal while shown: it claims every touch at its priority, swallowing.

#include <vector>

#include "Common/records/team.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
}
class teammateAuthorityLayer;

class TeamGroupSys : public eng::Layer {
public:
    static constexpr float kRowPitch = 86;
    static constexpr eng::Size kAreaSize{280, 300};
    static constexpr eng::Size kMenuSize{95, 176};
    static constexpr eng::Color3B kRankColour{233, 191, 49};
    static constexpr eng::Color3B kLevelColour{135, 211, 147};

    static TeamGroupSys* create(eng::Size size, int priority);
    ~TeamGroupSys() override;

    void GetGroupListMember(const eng::NotificationPayload& payload);
    void DismissGroup(const eng::NotificationPayload& payload);
    void ChangeGroup(const eng::NotificationPayload& payload);
    void GroupDismiss_1(const eng::NotificationPayload& payload);
    void GroupApply(const eng::NotificationPayload& payload);
    void closeOnTalk(const eng::NotificationPayload& payload);
    void ignore(const eng::NotificationPayload&) {}

    void CreateTeam(eng::Ref* sender);
    void ShowTeamGroupLayer(eng::Ref* sender);
    void TeammateAuthority(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);
    // A tip on the warning picture at the screen centre that fades away.
    void CreateTips(const std::string& text);

    const std::vector<group_list_member>& rows() const { return m_rows; }
    eng::Node* memberArea() const { return m_pArea; }
    eng::MenuItemSprite* createButton() const { return m_pCreate; }
    eng::MenuItemSprite* tab(int tag) const { return m_tabs[tag]; }
    teammateAuthorityLayer* actionMenu() const;
    eng::Node* lastTip() const { return m_pTip; }
    int leaderFlag() const { return m_nLeader; }

    bool touchBegan(eng::Touch* touch) override;

protected:
    TeamGroupSys(eng::Size size, int priority) : m_size(size), m_nPriority(priority) {}
    bool initWindow();

private:
    void takeRows();
    void drawRows();
    void showCreateButton();
    void emptyTeam();

    eng::Size m_size;
    int m_nPriority = 0;
    int m_nLeader = 0;
    std::vector<group_list_member> m_rows;
    eng::Node* m_pBackground = nullptr;
    eng::Node* m_pArea = nullptr;
    eng::MenuItemSprite* m_pCreate = nullptr;  // in the member area while shown
    eng::MenuItemSprite* m_tabs[2] = {};
    eng::WeakHandle<eng::Node> m_menu;
    eng::Node* m_pTip = nullptr;
};
