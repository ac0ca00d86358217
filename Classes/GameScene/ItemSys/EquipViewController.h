#pragma once
// The equipment workshop: a frame with four tabs (enhance, refine, mount, forge) over one tab view at
// a time, built afresh from the store each time its tab is chosen; the gem compound view has no tab
// and is reached by number. Sends the version query 0x0015 when it is made.
//
// Tab numbers: 1 enhance, 2 gem compound, 3 mount, 4 refine, 5 forge (create takes 1-4).
//
// Touch: the window claims and swallows every touch at -132, registered before its children enter, so
// its tab menu (-134), close menu (-132) and the views' own handlers are asked first.

#include <array>
#include <cstdint>

#include "GameScene/UI/SystemWindows.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class EquipViewController : public eng::Layer, public window_hooks::GuideStep, public window_hooks::Workshop {
public:
    enum View { kEnhance = 1, kCompound = 2, kMount = 3, kRefine = 4, kForge = 5 };
    // The tab buttons, in their order on screen.
    enum Tab { kEnhanceTab = 0, kRefineTab = 1, kMountTab = 2, kForgeTab = 3, kTabCount = 4 };
    static constexpr uint16_t kVersionRequest = 0x0015;
    static constexpr int kPriority = -132;
    static constexpr int kTabPriority = -134;

    static EquipViewController* create(int firstTab);
    ~EquipViewController() override;

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    // 1-5 as above; other numbers do nothing.
    void showViewLayer(int tab) override;
    void doGuideByID(int step) override;
    // Hides each badge whose condition no longer holds; nothing shows one again.
    void setCanOperateTip();
    void closeGemView(eng::Ref* sender = nullptr);
    void switchLabel(eng::Ref* sender);
    void showEnhanceView(eng::Ref* sender = nullptr);
    void showRefineView(eng::Ref* sender = nullptr);
    void showMountView(eng::Ref* sender = nullptr);
    void showForgeView(eng::Ref* sender = nullptr);
    void showCompoundView(eng::Ref* sender = nullptr);

    // The view shown (a View number, 0 before the first) and its node.
    int shownView() const { return m_nShown; }
    eng::Node* currentView() const { return m_pView; }
    eng::Sprite* background() const { return m_pBackground; }
    eng::MenuItemSprite* tab(int index) const { return m_tabs[static_cast<size_t>(index)]; }
    // The enhance, refine and mount tabs have one; nothing for the forge tab.
    eng::Sprite* badge(int tabIndex) const { return m_badges[static_cast<size_t>(tabIndex)]; }
    // The tab whose face is highlighted, or -1.
    int highlightedTab() const { return m_nHighlighted; }

private:
    EquipViewController() = default;
    bool initWithTab(int firstTab);
    void build();
    void addTabs();
    void show(int view, eng::Node* made);
    void removeView();
    void redrawTabs(int highlighted);
    void closeOnPost(const eng::NotificationPayload&) { closeGemView(); }

    int m_nFirstTab = 1;
    bool m_bBuilt = false;
    bool m_bClosing = false;
    int m_nShown = 0;
    int m_nHighlighted = -1;
    eng::Size m_size;
    eng::Sprite* m_pBackground = nullptr;
    eng::Node* m_pView = nullptr;
    std::array<eng::MenuItemSprite*, kTabCount> m_tabs{};
    std::array<eng::Sprite*, kTabCount> m_badges{};
};
