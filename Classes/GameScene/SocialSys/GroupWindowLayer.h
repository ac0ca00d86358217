#pragma once
// The team invite popup: tabs for nearby players, nearby teams and friends, each showing a pane made
// from the data of that moment (tags 100, 200, 300), the chosen tab marked red. Choosing a tab
// replaces its pane and hides the others; the teams tab also asks for the nearby teams (0x0550), whose
// answer makes the team panel rebuild the popup on that tab. Its close button calls the close
// callback, then removes it.
//
// Modal at its priority while it and its parents are shown: it claims every touch, swallowing; its
// close and tab menu answers at priority - 2.

#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
}

class GroupWindowLayer : public eng::Layer {
public:
    enum Mode : int { kPlayers = 1, kTeams = 2 };
    enum Tab : int { kPlayersTab = 0, kTeamsTab = 1, kFriendsTab = 2 };
    static constexpr const char* kMarker = "ui/public/ui_btn_shortRed2.png";

    // Mode 1 opens the players tab, 2 the teams tab, others no pane.
    static GroupWindowLayer* create(int priority, int mode);

    void SetCloseCallBack(eng::Ref* target, eng::ObjectSel selector);
    void ShowPlayerCallBack(eng::Ref* sender);
    void ShowGroupCallBack(eng::Ref* sender);
    void ShowFriendsCallBack(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);

    eng::MenuItemSprite* tab(int which) const { return m_tabs[which]; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }
    // The tab the marker lies on, or -1.
    int markedTab() const { return m_nMarked; }
    eng::Node* pane(int tag) const { return getChildByTag(tag); }
    int priority() const { return m_nPriority; }

    bool touchBegan(eng::Touch* touch) override;

protected:
    explicit GroupWindowLayer(int priority) : m_nPriority(priority) {}
    bool initPopup(int mode);

private:
    void mark(int which);
    // Replaces the pane of the tag and hides the other two.
    void showPane(int tag);

    int m_nPriority = 0;
    eng::MenuItemSprite* m_tabs[3] = {};
    eng::MenuItemSprite* m_pClose = nullptr;
    eng::Node* m_pMarker = nullptr;
    int m_nMarked = -1;
    eng::Ref* m_pCloseTarget = nullptr;  // the opener, which outlives the popup
    eng::ObjectSel m_closeSelector = nullptr;
};
