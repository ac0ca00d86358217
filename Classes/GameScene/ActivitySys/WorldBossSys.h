#pragma once
// The world boss window: the three bosses on a pager, the description and drops of the boss chosen,
// and the challenge, a map change to the boss's own map. The server decides whether the boss can be
// fought and answers with "severs_replace_map"; the window shows its refusals or goes away.
//
// The boss chosen at first follows the local clock (before 12:31 the first, until 16:30 the second,
// then the third) and is computed once. The pager always opens on the first page; description, drops
// and challenge target follow the pager only after its first switch.

#include <array>
#include <cstdint>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "engine/events/NotificationCenter.h"

class PageView;
class ScrollView;

class WorldBossSys : public AwardLayer {
public:
    static constexpr int kBossCount = 3;
    static constexpr uint32_t kFirstBossMap = 535101;
    static constexpr int kFirstBossMonster = 29001;
    static constexpr int kDescriptionTag = 10;
    static constexpr int kDropsTag = 100001;

    static WorldBossSys* create(eng::Size size, int priority);
    bool touchBegan(eng::Touch* touch) override { return true; }

    // The boss (1-3) of a local time of day.
    static int bossOfTime(int hour, int minute);

    void PageHandler(int page);
    void ChallengeBossReq(eng::Ref* sender);
    void ChallengeBossRes(const eng::NotificationPayload& payload);
    void ShowPropInfo(eng::Ref* sender);
    void CloseWorldBossSys(eng::Ref* sender);

    // Seen by tests.
    int currentBoss() const { return m_nCurBoss; }
    const char* bossName(int boss) const { return m_names[index(boss)].data(); }
    const char* bossDescription(int boss) const { return m_descriptions[index(boss)].data(); }
    const char* bossDrops(int boss) const { return m_drops[index(boss)].data(); }
    int bossLevel(int boss) const { return m_levels[index(boss)]; }
    PageView* pageView() const { return m_pPageView; }
    eng::MenuItemSprite* challengeButton() const { return m_pChallenge; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }
    eng::Sprite* pageDot() const { return m_pDot; }
    eng::Sprite* bossPanel() const { return m_pBossPanel; }
    eng::Sprite* upperPanel() const { return m_pUpperPanel; }
    eng::Sprite* lowerPanel() const { return m_pLowerPanel; }
    eng::TextLabel* nameLabel(int page) const { return m_nameLabels[page]; }
    eng::TextLabel* levelLabel(int page) const { return m_levelLabels[page]; }

private:
    WorldBossSys() = default;
    bool init(eng::Size size, int priority);
    static int index(int boss) { return boss >= 1 && boss <= kBossCount ? boss - 1 : 0; }
    void readGameCopyCSV();
    void readMonsterBaseCSV();
    void initBossSys();
    void createBossPageView();
    void createDescribeBossLabel(int boss);
    void getPropFromCSV(int boss);
    void onTaskTalk(const eng::NotificationPayload& payload);

    int m_nCurBoss = 1;
    std::array<std::array<char, 32>, kBossCount> m_names{};
    std::array<std::array<char, 200>, kBossCount> m_descriptions{};
    std::array<std::array<char, 128>, kBossCount> m_drops{};
    std::array<int, kBossCount> m_levels{};

    PageView* m_pPageView = nullptr;
    eng::MenuItemSprite* m_pChallenge = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
    eng::Sprite* m_pDot = nullptr;
    eng::Sprite* m_pBossPanel = nullptr;
    eng::Sprite* m_pUpperPanel = nullptr;
    eng::Sprite* m_pLowerPanel = nullptr;
    std::array<eng::TextLabel*, kBossCount> m_nameLabels{};
    std::array<eng::TextLabel*, kBossCount> m_levelLabels{};
};
