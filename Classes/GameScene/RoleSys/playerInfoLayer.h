#pragma once
// The role page of another player's window: it asks for the player's role (0x0280) and equipment
// (0x0282) when built and shows the answers. The equipment answer hands over its records: the page
// moves them into its own list, which it keeps until the next answer or its end, and its icons point
// into that list.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/records/equip.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

class playerInfoLayer : public eng::Layer {
public:
    static constexpr int kCellCount = 10;
    static constexpr int kTipsTag = 10;
    static constexpr int kCombatCount = 8;

    static playerInfoLayer* create(eng::Size size, int priority, uint32_t roleId);
    ~playerInfoLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }

    void OtherPlayerData(const eng::NotificationPayload& payload);
    void GetPlayerEquip(const eng::NotificationPayload& payload);
    void ShowEquipTips(eng::Ref* sender);

    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::TextLabel* levelLabel() const { return m_pLevel; }
    eng::TextLabel* titleLabel() const { return m_pTitle; }
    eng::TextLabel* gangLabel() const { return m_pGang; }
    eng::TextLabel* schoolLabel() const { return m_pSchool; }
    eng::TextLabel* powerLabel() const { return m_pPower; }
    eng::TextLabel* hpLabel() const { return m_pHp; }
    eng::TextLabel* mpLabel() const { return m_pMp; }
    // Crit, armour break, hit, attack, crit resistance, block, dodge, defence.
    eng::TextLabel* combatLabel(int index) const;
    int combatValue(int index) const;
    eng::Sprite* hpBar() const { return m_pHpBar; }
    eng::Sprite* mpBar() const { return m_pMpBar; }
    eng::Sprite* cell(int index) const;
    eng::Sprite* portraitBackground() const { return m_pTuteng; }
    const std::vector<std::unique_ptr<player_equip_res_s>>& equipment() const { return m_equipment; }

protected:
    playerInfoLayer() = default;
    bool initWithRole(eng::Size size, int priority, uint32_t roleId);

private:
    void buildLayout();
    void addPortrait(uint16_t sex, uint16_t school);
    void placeEquipment();
    static void setBar(eng::Sprite* bar, uint32_t current, uint32_t max);

    int m_nPriority = 0;
    uint32_t m_uRoleId = 0;
    std::array<int, kCombatCount> m_values{};
    std::vector<std::unique_ptr<player_equip_res_s>> m_equipment;
    eng::Sprite* m_cells[kCellCount] = {};
    eng::Sprite* m_pTuteng = nullptr;
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pLevel = nullptr;
    eng::TextLabel* m_pTitle = nullptr;
    eng::TextLabel* m_pGang = nullptr;
    eng::TextLabel* m_pSchool = nullptr;
    eng::TextLabel* m_pPower = nullptr;
    eng::TextLabel* m_pHp = nullptr;
    eng::TextLabel* m_pMp = nullptr;
    std::array<eng::TextLabel*, kCombatCount> m_combat{};
    eng::Sprite* m_pHpBar = nullptr;
    eng::Sprite* m_pMpBar = nullptr;
};
