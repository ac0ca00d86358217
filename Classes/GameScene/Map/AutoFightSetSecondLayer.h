#pragma once
// The settings window's sub-panel: four more automatic-fighting options, each a box that ticks on and
// off, edited in the store's auto-fight record. It takes every touch that reaches its priority.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class GxMenuEx;
namespace eng {
class MenuItem;
}

class AutoFightSetSecondLayer : public eng::ColorLayer {
public:
    static constexpr const char* kBackground = "scene/fightsys/s_fight_bg_set.png";
    static constexpr const char* kFont = "Arial";
    static constexpr float kFontSize = 20;
    static constexpr int kOptionCount = 4;
    static constexpr float kOptionX = 20;
    static constexpr float kTextX = 60;
    static constexpr float kOptionY[kOptionCount] = {170, 120, 70, 20};

    static AutoFightSetSecondLayer* create(eng::Size size, int priority);
    bool init(eng::Size size, int priority);

    void ChooseThisFunc(eng::Ref* sender);
    void CloseLayer(eng::Ref* sender);

    bool touchBegan(eng::Touch*) override { return true; }

    GxMenuEx* buttonMenu() const { return m_pMenu; }
    eng::MenuItem* option(int k) const { return k >= 1 && k <= kOptionCount ? m_pOptions[k - 1] : nullptr; }
    eng::MenuItem* closeButton() const { return m_pClose; }

protected:
    AutoFightSetSecondLayer() = default;

private:
    GxMenuEx* m_pMenu = nullptr;  // descendants while the panel lives
    eng::MenuItem* m_pOptions[kOptionCount] = {};
    eng::MenuItem* m_pClose = nullptr;
};
