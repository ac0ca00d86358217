#pragma once
// A pane of the team invite popup: a scrolling one-column list of member cells, each with one action
// item carrying its target id. The invite panes also show the invitation results ("group_invited")
// as texts that drift up 100 over 3 s and go. A pane registers at its priority without swallowing and
// claims every touch while it and its parents are shown; its list scrolls at priority - 1.

#include <cstdint>
#include <string>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class GridView;

class TeamListPane : public eng::Layer {
public:
    static constexpr eng::Size kCellSize{320, 62};
    static constexpr eng::Size kListSize{320, 312};
    static constexpr eng::Vec2 kListAt{78, 40};
    static constexpr eng::Vec2 kResultAt{200, 240};

    ~TeamListPane() override;

    // The text of an invitation result code; empty for codes other than 0-5.
    static std::string inviteResultText(uint32_t code);
    void inviteResult(const eng::NotificationPayload& payload);

    // The invite panes' buttons: 0x0551 {own, own, the item's id}.
    void InvitePlayer(eng::Ref* sender);

    GridView* grid() const { return m_pGrid; }
    int priority() const { return m_nPriority; }

    bool touchBegan(eng::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

protected:
    TeamListPane(int priority, bool invites) : m_nPriority(priority), m_bInvites(invites) {}
    bool initPane();
    // Adds the cells of the pane's entries to the grid.
    virtual void fillCells() = 0;
    // A cell: the member background and pieces, and the action item (picture) carrying the id.
    // The name label's width goes to nameWidth when asked.
    eng::Node* addCell(uint32_t roleId, int level, int figure, const std::string& name, bool bar,
                       const char* actionPicture, uint32_t targetId, eng::ObjectSel action, float* nameWidth = nullptr);

private:
    int m_nPriority = 0;
    bool m_bInvites = false;
    GridView* m_pGrid = nullptr;
};
