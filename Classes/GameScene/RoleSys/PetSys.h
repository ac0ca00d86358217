#pragma once
// The pet window: one frame with two tabs over two pages built once and only shown or hidden, the
// level-and-feeding page and the comprehension-and-raising page, each tab with a red badge while its
// item is in the bag. The window sends nothing itself; the pages do.
//
// Touch: the window claims and swallows every touch at its priority, so nothing below it reacts
// while it is open; the tab menus (priority - 5), the close menu (- 10) and the pages' menus (- 3)
// are served first. The pages' own handlers never claim.

#include <array>

#include "GameScene/UI/SystemWindows.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class petAttributeLayer;
class petGrowthLayer;
namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class PetSys : public eng::Layer, public window_hooks::GuideStep, public window_hooks::Pet {
public:
    static constexpr int kTabCount = 2;
    static constexpr int kTipZ = 100;

    static PetSys* create(eng::Size size, int priority);
    ~PetSys() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }

    // The tab callback: the sender's tag is the tab.
    void ShowPetLayer(eng::Ref* sender);
    void ClosePetSys(eng::Ref* sender = nullptr);
    // What a tap on the second tab does.
    void showPetComprehension() override;
    // Any step presses the feed button.
    void doGuideByID(int step) override;
    // The badges: tab 0 while pet food can be fed, tab 1 while a raising item is there.
    void updateCanOperateTip();

    int priority() const { return m_nPriority; }
    int markedTab() const { return m_nMarkedTab; }
    bool closed() const { return m_bClosed; }
    eng::MenuItemSprite* tab(int index) const;
    eng::Sprite* badge(int index) const;
    eng::Sprite* highlight() const { return m_pHighlight; }
    petAttributeLayer* feedingPage() const { return m_pFeeding; }
    petGrowthLayer* raisingPage() const { return m_pRaising; }

protected:
    PetSys() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    void addCloseButton();
    void addTabs();
    void addPages();
    void moveHighlight(int tab);
    void closeOnPost(const eng::NotificationPayload&) { ClosePetSys(); }

    int m_nPriority = 0;
    int m_nMarkedTab = 0;
    bool m_bClosed = false;
    std::array<eng::MenuItemSprite*, kTabCount> m_tabs{};
    std::array<eng::Sprite*, kTabCount> m_badges{};
    eng::Sprite* m_pHighlight = nullptr;
    petAttributeLayer* m_pFeeding = nullptr;  // children
    petGrowthLayer* m_pRaising = nullptr;
};
