#pragma once
// The compound window: a full-screen modal layer with two tabs (gem, enhance stone), each showing one
// material panel built afresh from the bag every time its tab is chosen, the 24 animated lines that
// join the slots while all four are filled and the burst after a successful compound.
//
// Touch: the window claims and swallows every touch at -132; its tab menus (-632), close menu (-500)
// and the panel's menus are asked first.

#include <array>

#include "GameScene/UI/SystemWindows.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class CompoundPanel;
namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class CompoundViewController : public eng::Layer, public window_hooks::GuideStep {
public:
    enum Kind { kNone = -1, kGem = 0, kPetSavvy = 1, kPetSkill = 2, kPetFood = 3, kEnhanceStone = 4, kKnightOrder = 5 };
    static constexpr int kLineCount = 24;
    static constexpr int kPriority = -132;
    static constexpr int kTabPriority = -632;
    static constexpr int kClosePriority = -500;

    static CompoundViewController* create();
    ~CompoundViewController() override;
    bool init() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }

    // 3 the gem tab as a tap chooses it; 4-7 the gem panel's step 1, 8 its step 2; 9 closes.
    void doGuideByID(int step) override;
    void switchTabs(eng::Ref* sender);
    void closeCallback(eng::Ref* sender = nullptr);
    void runLineAnimation(const eng::NotificationPayload& payload);
    void runCompoundSuccessAni(const eng::NotificationPayload& payload = {});
    void onAnimationFinish(eng::Node* sprite);
    void showGemView();
    void showEnhanceStoneView();
    void showKnightOrderView();
    void showPetFoodView();
    void showPetSavvyView();
    void showPetSkillView();

    int currentKind() const { return m_nKind; }
    CompoundPanel* panel() const { return m_pPanel; }
    eng::MenuItemSprite* tab(int index) const { return m_tabs[static_cast<size_t>(index)]; }
    eng::Sprite* background() const { return m_pBackground; }
    eng::Sprite* line(int index) const { return m_lines[static_cast<size_t>(index)]; }
    eng::Vec2 linePoint(int index) const { return m_points[static_cast<size_t>(index)]; }
    eng::Sprite* burst() const { return m_pBurst; }

private:
    CompoundViewController();
    void initcontrollerView();
    bool initTabs();
    void removePrevView();
    void updateTabImage();
    void showPanel(int kind, CompoundPanel* panel, int tab);
    void createLines();

    eng::Size m_visible;
    std::array<std::string, 2> m_titles;
    std::array<eng::MenuItemSprite*, 2> m_tabs{};
    eng::Sprite* m_pBackground = nullptr;
    CompoundPanel* m_pPanel = nullptr;
    int m_nKind = kNone;
    std::array<eng::Sprite*, kLineCount> m_lines{};
    std::array<eng::Vec2, kLineCount> m_points{};
    bool m_bLinesMade = false;
    eng::Sprite* m_pBurst = nullptr;
};
