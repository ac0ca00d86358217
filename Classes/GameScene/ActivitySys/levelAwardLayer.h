#pragma once
// Tab 2 of the rewards window: the gift packs of levels 10 to 70 in a row with a progress line up
// to the player's level, the rewards of the chosen pack and the claim button. A pack is claimed by
// its level; the reply carries the new set of claimed packs, which the tab takes as its flags (the
// HUD's new-function popup claims packs with the same request).

#include <array>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

// The level of each pack.
inline constexpr std::array<int, 7> levelArray = {10, 20, 30, 40, 50, 60, 70};

class levelAwardLayer : public AwardLayer {
public:
    static constexpr int kPacks = 7;
    static constexpr int kFlags = 10;
    static constexpr int kPackMenuTagBase = 100;
    static constexpr int kFrameTag = 15;
    enum ClaimState { kClaimable = 1, kClaimed = 2, kNotClaimable = 3 };

    static levelAwardLayer* create(eng::Size size, int priority, eng::Texture* texture);

    void ShowGift(eng::Ref* sender);
    void GetLevelAwardReq(eng::Ref* sender);
    void GetLevelAwardResult(const eng::NotificationPayload& payload);

    // Seen by tests.
    int chosenPack() const { return m_nChosen; }
    int claimState() const { return m_nState; }
    bool claimed(int pack) const { return pack >= 0 && pack < kFlags && m_claimed[pack]; }
    eng::Node* rewards() const { return m_pRewards; }
    eng::Sprite* redBall(int pack) const { return pack >= 0 && pack < kPacks ? m_balls[pack] : nullptr; }
    eng::Sprite* progressLine() const { return m_pLine; }
    eng::TextLabel* levelLabel() const { return m_pLevelLabel; }
    // The icon of a pack, or nothing.
    eng::MenuItemSprite* packItem(int pack) const;

private:
    levelAwardLayer() = default;
    bool init(eng::Size size, int priority);
    void levelAwardList();
    void initGiftBtn(int pack, int unused = 0);
    void createLevelLabel(int level);
    void getAwardPropFromCSV(int pack);
    void initGetAwardBtn(int pack);

    int m_nChosen = 0;
    std::array<int, kFlags> m_claimed{};
    int m_nState = kNotClaimable;
    PendingRequest m_claim;
    std::array<float, kPacks> m_columnX{};
    std::array<eng::Sprite*, kPacks> m_balls{};
    eng::Node* m_pRewards = nullptr;          // a child
    eng::Sprite* m_pLine = nullptr;           // a child
    eng::TextLabel* m_pLevelLabel = nullptr;  // a child
};
