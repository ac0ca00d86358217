#pragma once
// The meridian tab of the character window: the eight meridians with their cycle counts, the realm,
// the cycle and the meridian opened last, the attributes gained, the cost of the next step, the
// player's cultivation and the cultivate button. It asks for the state (0x0250 {0}) when built and sends
// one cultivation (0x0250 {1}) per press while no answer is pending; the answer (0xF250) carries the
// whole new state, an unchanged one meaning the step failed.
//
// Touch: a handler at the panel's priority that claims every touch without swallowing it.

#include <array>
#include <cstdint>

#include "Common/records/player.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class vesselSys : public eng::Layer {
public:
    static constexpr int kMeridians = 8;
    static constexpr int kAnimationTag = 10;
    static constexpr int kComplete = 109;
    static constexpr uint16_t kRequest = 0x0250;
    static constexpr const char* kPressSound = "music/effect/jingmaishengji.mp3";
    static constexpr const char* kDoneSound = "music/effect/xuexi.mp3";
    static constexpr const char* kNames[kMeridians] = {"任脉", "阴跷", "阴维", "带脉", "阳跷", "阳维", "冲脉", "督脉"};
    static constexpr const char* kRealms[3] = {"气沉丹田", "炼精化气", "炼气化神"};

    static vesselSys* create(eng::Size size, int priority, eng::Node* owner);
    ~vesselSys() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    void CultivateVessel(eng::Ref* sender = nullptr);
    void UpDateVesselSys(const eng::NotificationPayload& payload);
    void UpDatePlayerCultivation(const eng::NotificationPayload& payload);
    void CultivateVesselResult(const eng::NotificationPayload& payload);
    void doGuideByID(int step);

    // Meridians are numbered 1-8.
    eng::Sprite* icon(int meridian) const;
    eng::Sprite* redOverlay(int meridian) const;
    eng::Sprite* blueOverlay(int meridian) const;
    eng::TextLabel* countLabel(int meridian) const;
    // The animation on a meridian's icon, nothing when none runs.
    eng::Sprite* animation(int meridian) const;
    eng::TextLabel* realmLabel() const { return m_pRealm; }
    eng::TextLabel* cycleLabel() const { return m_pCycle; }
    eng::TextLabel* lastMeridianLabel() const { return m_pLast; }
    eng::TextLabel* costLabel() const { return m_pCost; }
    eng::TextLabel* cultivationLabel() const { return m_pCultivation; }
    // The ten gains in the record's order: attack, defence, HP, MP, hit, dodge, crit, crit resistance,
    // armour break, block.
    eng::TextLabel* gainLabel(int index) const;
    bool isReady() const { return !m_cultivate.pending(); }

protected:
    vesselSys() = default;
    bool initWithSize(eng::Size size, int priority, eng::Node* owner);

private:
    bool validMeridian(int m) const { return m >= 1 && m <= kMeridians; }
    void initVesselSys(const acupoint_res_s& state);
    void drawMoreTimes(const acupoint_res_s& state);
    void drawOneTimes(int meridian, int cycle);
    void playAnimation(int meridian, const char* prefix);
    void showOverlay(int meridian, bool red);
    void showCultivation(int64_t value);
    void createTipsLayer(const char* text, int value);
    void refreshOwner();
    void sendRequest(uint16_t operation);

    int m_nPriority = 0;
    eng::WeakHandle<eng::Node> m_owner;
    std::array<eng::Sprite*, kMeridians> m_icons{};
    std::array<eng::Sprite*, kMeridians> m_red{};
    std::array<eng::Sprite*, kMeridians> m_blue{};
    std::array<eng::TextLabel*, kMeridians> m_counts{};
    std::array<eng::TextLabel*, 10> m_gains{};
    eng::TextLabel* m_pRealm = nullptr;
    eng::TextLabel* m_pCycle = nullptr;
    eng::TextLabel* m_pLast = nullptr;
    eng::TextLabel* m_pCost = nullptr;
    eng::TextLabel* m_pCultivation = nullptr;
    int m_nSavedAcupoint = 0;
    int m_nSavedCycle = 0;
    uint32_t m_nPreviousCost = 0;
    PendingRequest m_cultivate;
    bool m_bLastWasQuery = true;
};
