#pragma once
// Tab 0 of the rewards window: the seven consecutive-login day gifts in a row with a progress line
// up to the run of login days, the rewards of the chosen day and the claim button. Gifts are taken
// in day order; the request names no day and the reply gives the new count of gifts taken, which
// the tab writes into the shared award record. A login run above 7 is lowered to 7 in the record.

#include <array>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

class signInAwardLayer : public AwardLayer {
public:
    static constexpr int kDays = 7;
    static constexpr int kGiftMenuTagBase = 100;
    static constexpr int kRingTag = 4;
    static constexpr int kDayLabelTag = 1;
    enum ClaimState { kClaimable = 1, kNotClaimable = 3 };

    static signInAwardLayer* create(eng::Size size, int priority, eng::Texture* texture);

    void ShowGift(eng::Ref* sender);
    void SignInEveryDay(eng::Ref* sender);
    void SignInResult(const eng::NotificationPayload& payload);

    // Seen by tests.
    int claimState() const { return m_nState; }
    eng::Node* rewards() const { return m_pRewards; }
    eng::Sprite* blueBall(int day) const { return day >= 0 && day < kDays ? m_balls[day] : nullptr; }
    eng::Sprite* progressLine() const { return m_pLine; }
    float columnPosition(int day) const { return day >= 0 && day < kDays ? m_columnX[day] : 0; }

private:
    signInAwardLayer() = default;
    bool init(eng::Size size, int priority);
    void createLabelAndBtn();
    void initGiftBtn(int day, bool moveRing);
    void createLoadDaysLabel(int day);
    void getAwardPropFromCSV(int day);
    void initGetAwardBtn(int day);
    void putRing(float x);

    std::array<float, kDays> m_columnX{};
    std::array<eng::Sprite*, kDays> m_balls{};
    int m_nState = kNotClaimable;
    PendingRequest m_claim;
    eng::Node* m_pRewards = nullptr;    // a child
    eng::Sprite* m_pLine = nullptr;     // a child
};
