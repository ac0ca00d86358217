#pragma once
// The character window: one frame with four tabs (property, bag, talents, meridians) over five panels
// built once and only shown or hidden, the talent and meridian tabs gated by the player's level, and a
// red badge on the bag, talent and meridian tabs while something can be done there.
//
// Touch: the window claims and swallows every touch at its priority. It registers before its children
// enter, so every handler of its own at that priority (tab and close menus, the panels and their
// menus) is asked first and nothing below the window reacts. The panels claim without swallowing.

#include <array>

#include "GameScene/UI/SystemWindows.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class Attribute;
class BagBgLayer;
class FigureL;
class TalentSys;
class vesselSys;
namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class FigureSys : public eng::Layer, public window_hooks::GuideStep {
public:
    enum Tab { kProperty = 0, kBag = 1, kTalent = 2, kMeridian = 3, kTabCount = 4 };
    static constexpr int kTalentTag = 12;
    static constexpr int kMeridianTag = 11;
    static constexpr int kTipZ = 10000;

    static FigureSys* create(eng::Size size, int priority);
    ~FigureSys() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    void ShowPropertyLayer(eng::Ref* sender);
    void ShowBagLayer(eng::Ref* sender);
    void showTalentLayer(eng::Ref* sender);
    void ShowVesselLayer(eng::Ref* sender);
    void ShowIndexLayer(const eng::NotificationPayload& payload);
    bool isFunctionOpen(int tag);
    void updateCanOperateTip();
    // 1 the meridian tab (through its gate), 2 one cultivation of the meridian panel, 3 close.
    void doGuideByID(int step) override;
    void CloseFigureSys(eng::Ref* sender = nullptr);
    void ShowUniformTips(const char* text, int value);

    int markedTab() const { return m_nMarkedTab; }
    eng::MenuItemSprite* tab(int index) const;
    eng::Sprite* badge(int tab) const;
    eng::Sprite* divider() const { return m_pDivider; }
    FigureL* equipmentPanel() const { return m_pFigureL; }
    Attribute* attributePanel() const { return m_pAttribute; }
    BagBgLayer* bagPanel() const { return m_pBag; }
    vesselSys* meridianPanel() const { return m_pVessel; }
    TalentSys* talentPanel() const { return m_pTalent; }

protected:
    FigureSys() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    void addTabs();
    void addPanels();
    void moveMarker(int tab);
    void showPanels(int tab);
    void switchTab(int tab);
    void closeOnPost(const eng::NotificationPayload&) { CloseFigureSys(); }

    int m_nPriority = 0;
    int m_nMarkedTab = kProperty;
    eng::Size m_size;
    std::array<eng::MenuItemSprite*, kTabCount> m_tabs{};
    std::array<eng::Sprite*, kTabCount> m_badges{};
    eng::Sprite* m_pMarker = nullptr;
    eng::Sprite* m_pDivider = nullptr;
    FigureL* m_pFigureL = nullptr;  // children while set
    Attribute* m_pAttribute = nullptr;
    BagBgLayer* m_pBag = nullptr;
    vesselSys* m_pVessel = nullptr;
    TalentSys* m_pTalent = nullptr;
};
