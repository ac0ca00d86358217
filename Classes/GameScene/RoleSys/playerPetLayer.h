#pragma once
// The pet page of another player's window: it asks for the player's pet (0x0286) and its
// comprehension (0x0287) when built and shows the appearance's name and idle loop, the level, the ten
// attributes and the bonuses. The answers are copied while they are posted.

#include <array>
#include <cstdint>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class TextLabel;
}  // namespace eng

class playerPetLayer : public eng::Layer {
public:
    static constexpr int kIdleTag = 102;

    static playerPetLayer* create(eng::Size size, int priority, uint32_t roleId);
    ~playerPetLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }
    void touchEnded(eng::Touch*) override;

    void InitPetInfo(const eng::NotificationPayload& payload);
    void InitPetPercInfo(const eng::NotificationPayload& payload);

    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::TextLabel* levelLabel() const { return m_pLevel; }
    // By pet attribute order.
    eng::TextLabel* valueLabel(int index) const;
    eng::TextLabel* bonusLabel(int index) const;

protected:
    playerPetLayer() = default;
    bool initWithRole(eng::Size size, int priority, uint32_t roleId);

private:
    int m_nPriority = 0;
    uint32_t m_uRoleId = 0;
    std::array<uint32_t, 10> m_values{};
    std::array<uint32_t, 10> m_bonuses{};
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pLevel = nullptr;
    std::array<eng::TextLabel*, 10> m_valueLabels{};
    std::array<eng::TextLabel*, 10> m_bonusLabels{};
};
