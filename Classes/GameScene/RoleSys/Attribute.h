#pragma once
// The right half of the character window's property tab: school, gang and combat power, HP and MP with
// their bars, and eight combat values, all read from the player record. It redraws on the attribute
// push ("player_attr_change": everything that changes) and on fight results ("FightRes": HP and MP).
// With a mode other than 0 only the upper block is built and nothing is observed.
//
// Touch: a handler at the panel's priority that claims every touch without swallowing it.

#include <array>
#include <cstdint>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

class Attribute : public eng::Layer {
public:
    static constexpr int kValueCount = 8;

    static Attribute* create(eng::Size size, int priority, int mode);
    ~Attribute() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    void FightInfo(const eng::NotificationPayload& payload);
    void UpDatePlayerData_0(const eng::NotificationPayload& payload);

    // The school's name: 1 and 2 the two schools, any other value the third.
    static const char* schoolName(int school);
    // current / maximum within 0 and 1; 0 for a maximum of 0.
    static float barShare(uint32_t current, uint32_t maximum);

    // In the order crit, armour break, hit, attack, crit resistance, block, dodge, defence.
    const std::array<int32_t, kValueCount>& values() const { return m_values; }
    eng::TextLabel* valueLabel(int index) const;
    eng::TextLabel* combatPowerLabel() const { return m_pCombatPower; }
    eng::TextLabel* hpLabel() const { return m_pHp; }
    eng::TextLabel* mpLabel() const { return m_pMp; }
    eng::TextLabel* schoolLabel() const { return m_pSchool; }
    eng::TextLabel* gangLabel() const { return m_pGang; }
    eng::Sprite* hpBar() const { return m_pHpBar; }
    eng::Sprite* mpBar() const { return m_pMpBar; }

protected:
    Attribute() = default;
    bool initWithSize(eng::Size size, int priority, int mode);

private:
    void readValues();
    void drawBars();
    void drawValues();

    int m_nPriority = 0;
    int m_nMode = 0;
    std::array<int32_t, kValueCount> m_values{};
    std::array<eng::TextLabel*, kValueCount> m_valueLabels{};
    eng::TextLabel* m_pCombatPower = nullptr;
    eng::TextLabel* m_pGang = nullptr;
    eng::TextLabel* m_pSchool = nullptr;
    eng::TextLabel* m_pHp = nullptr;
    eng::TextLabel* m_pMp = nullptr;
    eng::Sprite* m_pHpBar = nullptr;
    eng::Sprite* m_pMpBar = nullptr;
};
