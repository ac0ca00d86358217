#pragma once
// The pet window's level-and-feeding page: the pet's idle loop, name and level, its experience bar,
// the ten attributes with a column of comprehension bonuses shown by the switch button, the feeding
// item with the count in the bag, and the feed and fast-feed buttons (0x0274). The server decides
// the outcome; its answer and the attribute push that follows a level-up redraw the page.
//
// A normal feed waits for its result before it sends again; a fast feed (VIP) sends on every tap.
// The page writes the experience of the store's attribute record after a result.

#include <array>
#include <cstdint>
#include <string>

#include "GameScene/RoleSys/PetCultivatePage.h"

namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class petAttributeLayer : public PetCultivatePage {
public:
    static constexpr int kIdleTag = 102;
    static constexpr int kIconTag = 101;
    static constexpr uint32_t kDefaultItem = 96101;

    static petAttributeLayer* create(eng::Size size, int priority, const std::string& texture, PetSys* window);

    // Step 1 presses the feed button.
    void doGuideByID(int step);
    void FeedPet(eng::Ref* = nullptr) { press(false); }
    void FastFeedPet(eng::Ref* = nullptr) { press(true); }
    void ShowSwitch(eng::Ref* sender = nullptr);

    bool bonusShown() const { return m_bBonusShown; }
    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::TextLabel* levelLabel() const { return m_pLevel; }
    eng::TextLabel* experienceLabel() const { return m_pExperience; }
    // By pet attribute order.
    eng::TextLabel* valueLabel(int index) const;
    eng::TextLabel* bonusLabel(int index) const;
    eng::MenuItemSprite* feedButton() const { return m_buttons.normal; }
    eng::MenuItemSprite* fastFeedButton() const { return m_buttons.fast; }
    eng::MenuItemSprite* switchButton() const { return m_pSwitch; }

protected:
    petAttributeLayer();
    bool initWithWindow(eng::Size size, int priority, const std::string& texture, PetSys* window);

private:
    void buildLayout(eng::Node* batch);
    void buildRows();
    void refreshAttributes(const eng::NotificationPayload& = {});
    void refreshBonus(const eng::NotificationPayload& = {});
    void FeedPetResult(const eng::NotificationPayload& payload);
    void refill();

    bool m_bBonusShown = false;
    bool m_bLevelUpPending = false;
    uint32_t m_uStoredExp = 0;
    uint32_t m_uStoredNeed = 0;
    std::array<uint32_t, 10> m_values{};
    std::array<uint32_t, 10> m_bonuses{};
    eng::Sprite* m_pTitle = nullptr;
    eng::Sprite* m_pBonusTitle = nullptr;
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pLevel = nullptr;
    eng::TextLabel* m_pExperience = nullptr;
    std::array<eng::TextLabel*, 10> m_valueLabels{};
    std::array<eng::TextLabel*, 10> m_bonusLabels{};
    Buttons m_buttons;
    eng::MenuItemSprite* m_pSwitch = nullptr;
};
