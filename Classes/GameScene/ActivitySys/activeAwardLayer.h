#pragma once
// Tab 3 of the rewards window: the day's liveness points out of 125, the four award tiers (20, 50,
// 70 and 100 points) with their rewards and claim buttons, and a scrolling list of the fourteen
// activities that earn liveness, each with its progress and a go-to button that walks to the
// activity's NPC or asks the HUD (or the rewards window) for its window. It redraws on every
// liveness record; a granted claim redraws the four tiers from the answer's points and claimed
// liveness (the request names no tier, so the tier granted need not be the one pressed).

#include <array>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

class GridView;

// The totals of the activity rows (the first fourteen slots are used) and the tier thresholds.
inline constexpr std::array<int, 20> allTaskNum = {20, 3, 2, 10, 1, 1, 1, 1, 1, 1, 1, 1, 5, 5};
inline constexpr std::array<int, 4> getCondition = {20, 50, 70, 100};

class activeAwardLayer : public AwardLayer {
public:
    static constexpr int kRows = 14;
    static constexpr int kTiers = 4;
    static constexpr int kScrollTag = 100001;
    static constexpr int kProgressTag = 101;
    static constexpr int kButtonTag = 102;
    static constexpr int kDoneTagBase = 100;
    static constexpr int kTierTagBase = 10;
    static constexpr int kFullPoints = 125;

    static activeAwardLayer* create(eng::Size size, int priority, eng::Texture* texture);

    // Claims a touch only when it begins outside the activity list.
    bool touchBegan(eng::Touch* touch) override;

    void DoUnfinishTask(eng::Ref* sender);
    void GetAward(eng::Ref* sender);
    void InitActivePointsLayer(const eng::NotificationPayload& payload);
    void GetAwardResult(const eng::NotificationPayload& payload);
    // A progress label of a row at its column; not called by the tab.
    void createFinishedNumLabel(int row);

    // Seen by tests.
    eng::Node* rowCell(int row) const { return row >= 0 && row < kRows ? m_cells[row] : nullptr; }
    int progress(int row) const { return row >= 0 && row < kRows ? m_progress[row] : 0; }
    eng::Sprite* progressBar() const { return m_pBar; }
    eng::TextLabel* pointsLabel() const { return m_pPointsLabel; }
    eng::TextLabel* progressLabel() const { return m_pProgressLabel; }
    eng::Sprite* awardPanel() const { return m_pPanel; }

private:
    activeAwardLayer() = default;
    bool init(eng::Size size, int priority);
    void createLabelAndBg();
    void unfinishTaskList();
    void createActiveProLabel(int points, int full);
    void createActiveNumLabel(int points);
    void activeAwardList();
    void getPropIDFromCSV(int tier, float y);
    // Whether the reward was drawn (an item without icon takes no slot).
    bool getPropIconFromCSV(int itemId, int count, int slot, float y);
    void initArray(const uint16_t* record);
    void createGetAwardBtn(int points, int claimed, int tier);
    void createDoTaskBtn(int row);
    void walkToDailyWork(int entry);

    std::array<int, kRows> m_progress{};
    int m_nRowCount = 0;
    PendingRequest m_claim;
    std::array<eng::Node*, kRows> m_cells{};  // in the grid
    GridView* m_pGrid = nullptr;
    eng::Layer* m_pScroll = nullptr;             // a child
    eng::Sprite* m_pPanel = nullptr;             // a child
    eng::TextLabel* m_pPointsLabel = nullptr;    // a child
    eng::TextLabel* m_pProgressLabel = nullptr;  // a child
    eng::Sprite* m_pBar = nullptr;               // a child
};
