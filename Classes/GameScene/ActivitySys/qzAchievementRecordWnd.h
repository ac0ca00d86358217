#pragma once
// The server-opening awards: the award categories in a left list, each with the number of awards
// that can be claimed now, and the chosen category's awards on the right with their rewards and a
// claim button that follows the server's state. The window reads the award table and the data
// store's states and redraws on every award-state reply while it is in the scene.

#include <array>
#include <map>
#include <string>

#include "Net/PendingRequest.h"
#include "UIComponent/qzTableView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class qzAchievementRecordWnd : public eng::ColorLayer, public qzTableViewDataSource, public qzTableViewDelegate {
public:
    static constexpr int kCategories = 9;
    static constexpr int kRowBackgroundTag = 1055;
    static constexpr int kNameTag = 1001;
    static constexpr int kCountTag = 1002;
    static constexpr int kMenuTag = 1002;
    static constexpr int kButtonTag = 1003;
    static constexpr int kStateTag = 1023;
    // Reward icons 1008, 1010, 1012 and their counts 1009, 1011, 1013.
    static constexpr int kRewardTagBase = 1008;

    struct tagCategoryData {
        int category = 0;
        std::string name;
        int count = 0;
    };
    struct tagAwardResponseData {
        int id = 0;
        int category = 0;
        std::array<int, 3> itemIds{};
        std::array<int, 3> counts{};
        int state = 2;
        std::string description;
    };

    static qzAchievementRecordWnd* create(int unused);
    ~qzAchievementRecordWnd() override;

    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;
    void onEnter() override;
    void onExit() override;

    eng::Size cellSizeForTable(qzTableView* table) override;
    qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(qzTableView* table) override;
    void tableCellTouched(qzTableView* table, qzTableViewCell* cell) override;
    void tableCellHighlight(qzTableView* table, qzTableViewCell* cell) override;
    void tableCellUnhighlight(qzTableView* table, qzTableViewCell* cell) override;

    void responseFromServer(const eng::NotificationPayload& payload);
    void btnCallBack(eng::Ref* sender);
    void closeCallBack(eng::Ref* sender);
    void reqestServerData() {}

    // Seen by tests.
    const std::map<int, tagCategoryData>& categories() const { return m_categories; }
    // The awards of a category number (1 to 9), or an empty map.
    const std::map<int, tagAwardResponseData>& awardsOf(int category) const;
    int chosenCategory() const { return m_nChosen; }
    int highlightedRow() const { return m_nHighlighted; }
    qzTableView* categoryList() const { return m_pCategoryList; }
    qzTableView* awardList() const { return m_pAwardList; }

private:
    qzAchievementRecordWnd() = default;
    bool init(int unused);
    void initData();
    void applyStates(int command);
    void fillCategoryRow(qzTableViewCell* cell, unsigned idx);
    void fillAwardRow(qzTableViewCell* cell, unsigned idx);
    const tagCategoryData* categoryAt(unsigned idx) const;
    const tagAwardResponseData* awardAt(unsigned idx) const;
    void setRowBackground(qzTableViewCell* cell, bool selected);

    std::map<int, tagCategoryData> m_categories;
    std::array<std::map<int, tagAwardResponseData>, kCategories + 1> m_awards;
    qzTableView* m_pCategoryList = nullptr;  // on the background
    qzTableView* m_pAwardList = nullptr;     // on the background
    std::map<int, PendingRequest> m_claims;  // by award id
    int m_nChosen = 1;
    int m_nHighlighted = -1;
    int m_nPrevious = -1;
    eng::Size m_bgSize;
};
