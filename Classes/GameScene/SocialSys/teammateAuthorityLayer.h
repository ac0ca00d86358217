#pragma once
// The older team window's action menu on a member row: dismiss, leave, make captain, kick and view
// info, of which the viewer's role and the chosen row show some (a leader on the own row 0 and 1, on
// another member 2, 3 and 4; a member on the own row 1, on another member 4). An entry sends its
// request and takes the menu's background away; view info sends nothing. It keeps a copy of the row.
//
// It registers at its priority without swallowing and claims every touch while shown; a touch outside
// its size removes it.

#include <array>

#include "Common/records/team.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
}

class teammateAuthorityLayer : public eng::Layer {
public:
    static constexpr int kEntries = 5;

    static teammateAuthorityLayer* create(eng::Size size, int priority, const group_list_member& row, int leaderFlag);
    ~teammateAuthorityLayer() override;

    void entryTapped(eng::Ref* sender);
    void onDismiss(const eng::NotificationPayload&) {}

    eng::MenuItemSprite* entry(int i) const { return m_entries[static_cast<size_t>(i)]; }
    eng::Node* background() const { return m_pBackground; }
    const group_list_member& row() const { return m_row; }

    bool touchBegan(eng::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

protected:
    teammateAuthorityLayer(int priority, const group_list_member& row) : m_nPriority(priority), m_row(row) {}
    bool initMenu(eng::Size size);

private:
    int m_nPriority = 0;
    group_list_member m_row{};
    std::array<eng::MenuItemSprite*, kEntries> m_entries{};
    std::array<eng::Node*, kEntries> m_labels{};
    eng::Node* m_pBackground = nullptr;
};
