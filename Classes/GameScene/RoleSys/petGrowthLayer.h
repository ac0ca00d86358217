#pragma once
// The pet window's comprehension-and-raising page: the comprehension level and its experience bar,
// the ten bonuses, the fixed list of five comprehension tiers, the raising item with the count in the
// bag, and the raise and fast-raise buttons (0x0275). Built like the feeding page, whose bar, tips and
// item tips it shares.
//
// From its first refresh on, every comprehension push runs the bar through full and refills it to the
// experience of the last raise result.

#include <array>
#include <cstdint>
#include <string>

#include "GameScene/RoleSys/PetCultivatePage.h"

namespace eng {
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class petGrowthLayer : public PetCultivatePage {
public:
    static constexpr int kIconTag = 103;
    static constexpr int kTierCount = 5;

    static petGrowthLayer* create(eng::Size size, int priority, const std::string& texture, PetSys* window);

    void RaisePet(eng::Ref* = nullptr) { press(false); }
    void FastRaisePet(eng::Ref* = nullptr) { press(true); }

    bool refillsOnRefresh() const { return m_bRefill; }
    eng::TextLabel* levelLabel() const { return m_pLevel; }
    eng::TextLabel* experienceLabel() const { return m_pExperience; }
    eng::TextLabel* valueLabel(int index) const;
    eng::Node* tierGrid() const { return m_pTierGrid; }
    eng::MenuItemSprite* raiseButton() const { return m_buttons.normal; }
    eng::MenuItemSprite* fastRaiseButton() const { return m_buttons.fast; }

protected:
    petGrowthLayer();
    bool initWithWindow(eng::Size size, int priority, const std::string& texture, PetSys* window);

private:
    void buildLayout(eng::Node* batch);
    void buildCells(eng::Node* batch);
    void buildTiers();
    void refresh(const eng::NotificationPayload& = {});
    void RaisePetResult(const eng::NotificationPayload& payload);
    void refill();

    bool m_bRefill = false;
    uint32_t m_uLastResultExp = 0;
    std::array<uint32_t, 10> m_values{};
    eng::TextLabel* m_pLevel = nullptr;
    eng::TextLabel* m_pExperience = nullptr;
    std::array<eng::TextLabel*, 10> m_valueLabels{};
    eng::Node* m_pTierGrid = nullptr;
    Buttons m_buttons;
};
