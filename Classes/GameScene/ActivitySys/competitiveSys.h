#pragma once
// The arena window: the own arena state (rank, honour, win streak, challenges left and the challenge
// cool-down counted down on the server's clock), the opponents the server offers, the challenge with
// its confirmation and, once the server accepts it, the hand-over to the arena map. It hosts the
// ranking page, the honour shop page and the panel of the five win-streak awards.
//
// The challenge dialog lives on the window's parent and may outlive the window: it reaches the
// window through a weak handle, and so does the window's guide hook reach the dialog.

#include <array>
#include <cstdint>
#include <vector>

#include "Common/records/fight.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/UI/SystemWindows.h"
#include "Net/PendingRequest.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"

class challengeLayer;
class GridView;
class TianBangLayer;
namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class competitiveSys : public AwardLayer, public window_hooks::GuideStep {
public:
    static constexpr int kGridTag = 10001;
    static constexpr int kAwardPanelTag = 101;
    static constexpr int kAwardIconTag = 1001;  // + tier index
    static constexpr int kTiers = 5;
    static constexpr uint32_t kArenaMap = 500000;
    static constexpr const char* kCaptionFont = "Arail";

    static competitiveSys* create(eng::Size size, int priority);
    ~competitiveSys() override;
    bool touchBegan(eng::Touch* touch) override;
    void doGuideByID(int step) override;

    // The reached and claimed tiers of a win streak and a last claimed threshold.
    static int reachedTiers(int winStreak);
    static int claimedTiers(int threshold);
    // Minutes and seconds left until the cool-down end, on the server's clock now (seconds).
    struct CoolDown {
        int32_t minutes;
        int32_t seconds;
    };
    static CoolDown coolDownAt(uint64_t end, uint64_t serverNow);
    // The server's clock in seconds, from the clock-sync record and the client's clock.
    static uint64_t serverNow();

    void CloseSys(eng::Ref* sender);
    void ArenaTab(eng::Ref* sender);
    void RankingTab(eng::Ref* sender);
    void ShopTab(eng::Ref* sender);
    void ClearCoolTime(eng::Ref* sender);
    void ChallengePlayer(eng::Ref* sender);
    void ShowPlayerInfo(eng::Ref* sender);
    void ClaimAward(eng::Ref* sender);
    void ignore(eng::Ref* sender) {}

    // Seen by tests.
    eng::TextLabel* upperValue(int i) const { return m_upper[static_cast<size_t>(i)]; }
    eng::TextLabel* lowerValue(int i) const { return m_lower[static_cast<size_t>(i)]; }
    eng::MenuItemSprite* clearButton() const { return m_pClear; }
    eng::MenuItemSprite* claimButton() const { return m_pClaim; }
    eng::MenuItemSprite* tab(int i) const { return m_tabs[static_cast<size_t>(i)]; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }
    eng::Node* arenaPage() const { return m_pArenaPage; }
    TianBangLayer* rankingPage() const { return m_pRanking; }
    eng::Node* shopPage() const { return m_pShop; }
    eng::Sprite* tabMarker() const { return m_pMarker; }
    const std::vector<eng::MenuItemSprite*>& figures() const { return m_figures; }
    eng::MenuItemSprite* awardIcon(int i) const;
    bool glows(int i) const;
    int reached() const { return m_nReached; }
    int claimed() const { return m_nClaimed; }
    challengeLayer* openDialog() const;
    bool ticking() const { return m_bTicking; }

private:
    competitiveSys() = default;
    bool init(eng::Size size, int priority);
    void buildFrame();
    void buildTabs();
    void buildInfoPanel();
    void buildAwardPanel();
    void chooseTab(int index);
    void addOpponentCell(GridView* grid, size_t index);
    void showCoolDown();
    void tick(float dt);
    void updateTiers(int winStreak, int threshold);
    void startGlow(int tier);
    void stopGlow(int tier);
    void handOver();
    void sendChallenge(eng::Ref* value);
    void sendClear(eng::Ref* value);
    void tip(const char* text);

    void InitPlayerInfo(const eng::NotificationPayload& payload);
    void InitTopTenPlayerData(const eng::NotificationPayload& payload);
    void ChallengeHeromeetEnable(const eng::NotificationPayload& payload);
    void ClearCoolTimeResult(const eng::NotificationPayload& payload);
    void WinStreakResult(const eng::NotificationPayload& payload);
    void UpDatePlayerHonour(const eng::NotificationPayload& payload);
    void EnterCompitive(const eng::NotificationPayload& payload);
    void onTaskTalk(const eng::NotificationPayload& payload);

    int32_t m_nMinutes = 0;
    int32_t m_nSeconds = 0;
    PendingRequest m_claim;
    bool m_bTicking = false;
    int m_nReached = 0;
    int m_nClaimed = 0;
    heromeet_player_res_s m_chosen{};
    std::vector<heromeet_player_res_s> m_cellRows;  // each opponent cell's own copy of its row
    std::vector<eng::MenuItemSprite*> m_figures;    // descendants while the grid shows them
    eng::WeakHandle<challengeLayer> m_dialog;
    eng::Node* m_pArenaPage = nullptr;
    TianBangLayer* m_pRanking = nullptr;
    eng::Node* m_pShop = nullptr;
    eng::Sprite* m_pMarker = nullptr;
    eng::Sprite* m_pAwardPanel = nullptr;
    std::array<eng::MenuItemSprite*, 3> m_tabs{};
    std::array<eng::TextLabel*, 3> m_upper{};
    std::array<eng::TextLabel*, 5> m_lower{};
    eng::MenuItemSprite* m_pClear = nullptr;
    eng::MenuItemSprite* m_pClaim = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
};
