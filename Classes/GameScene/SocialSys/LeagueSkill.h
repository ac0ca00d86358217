#pragma once
// The gang martial-arts window: 64 stages (rows 300001 … 300064 of its own table) in eight pages of
// eight, each page a badge with a ring of stage markers (done, reachable with the gang's level, out
// of reach). It shows the current stage's trigram, name, bonuses and upgrade cost, the contribution
// and the highest stage the gang's level allows, and upgrades with 0x0324; each 0xF324 redraws it.
//
// The window owns its table (read through the resource-path check); without the file its labels stay
// as built and it stays usable. Table cells that are not numbers count as missing. It claims and
// swallows every touch at -132.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct csv_s;
namespace eng {
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class LeagueSkill : public eng::Layer {
public:
    static constexpr int kTouchPriority = -132;
    static constexpr int kFirstStage = 300001;
    static constexpr int kLastStage = 300064;
    static constexpr int kNoStage = 300000;
    static constexpr int kPages = 8;
    static constexpr int kBonusTag = 100;
    static constexpr const char* kTable = "csv/league_skill.csv";

    static LeagueSkill* create();
    ~LeagueSkill() override;

    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;
    void onExit() override;

    void initData();
    int calculateReachLvl();
    void updateSkill(eng::Ref* sender);
    void LeftCallBack(eng::Ref* sender);
    void rightCallBack(eng::Ref* sender);
    void updateCallBack(eng::Ref* sender);
    void requestServerData();
    void goCallBack(eng::Ref* sender);
    void closeCallBack(eng::Ref* sender);
    void responseFromServer(const eng::NotificationPayload& payload);

    // "乾" … "兑" for a stage number L ≥ 1 (trigram (L − 1) mod 8); nothing below 1.
    static const char* trigramOfStage(long long stage);

    // Seen by tests.
    int page() const { return m_nPage; }
    int currentStage() const { return m_nCurrent; }
    int reachStage() const { return m_nReach; }
    eng::TextLabel* mainTrigramLabel() const { return m_pMain; }
    eng::TextLabel* stageNameLabel() const { return m_pName; }
    eng::TextLabel* costLabel() const { return m_pCost; }
    eng::TextLabel* contributionLabel() const { return m_pContribution; }
    eng::TextLabel* reachLabel() const { return m_pReach; }
    eng::TextLabel* bonusLabel(int k) const;
    eng::Node* badgeHolder() const { return m_pBadges; }
    eng::MenuItemSprite* leftArrow() const { return m_pLeft; }
    eng::MenuItemSprite* rightArrow() const { return m_pRightArrow; }
    eng::MenuItemSprite* upgradeButton() const { return m_pUpgrade; }
    eng::MenuItemSprite* donateButton() const { return m_pGo; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }
    bool hasTable() const { return m_table != nullptr; }

private:
    struct TableFree {
        void operator()(csv_s* csv) const;
    };
    struct TextFree {
        void operator()(char* text) const;
    };

    LeagueSkill() = default;
    bool init() override;
    void loadTable();
    void buildPanels();
    void buildButtons();
    // A cell of a stage's row; nothing when the row or the cell is missing.
    const char* cell(int stage, const char* column) const;
    // A numeric cell; nothing when missing or not a number.
    std::optional<long long> number(int stage, const char* column) const;
    void setCost(int stage);
    void showCurrentRow();
    void takeRecords();

    eng::Size m_size;
    std::unique_ptr<char, TextFree> m_text;
    std::unique_ptr<csv_s, TableFree> m_table;
    int m_nPage = 0;
    int m_nCurrent = kFirstStage;
    int m_nReach = kFirstStage;
    uint32_t m_uContribution = 0;
    int m_nGangLevel = 0;
    std::string m_reachText;
    eng::Node* m_pFrame = nullptr;
    eng::Node* m_pRightPanel = nullptr;
    eng::Node* m_pBadges = nullptr;
    eng::TextLabel* m_pMain = nullptr;
    eng::TextLabel* m_pName = nullptr;
    eng::TextLabel* m_pCost = nullptr;
    eng::TextLabel* m_pContribution = nullptr;
    eng::TextLabel* m_pReach = nullptr;
    eng::MenuItemSprite* m_pLeft = nullptr;
    eng::MenuItemSprite* m_pRightArrow = nullptr;
    eng::MenuItemSprite* m_pUpgrade = nullptr;
    eng::MenuItemSprite* m_pGo = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
};
