#pragma once
// The friend list page: the player's friends, or after a toggle the black list, as a table of rows
// (name, level, number, sect text) copied from the store's list. A row tap opens the pop menu; the
// search button opens a query page over it; a search reply opens the result page or a tip.
//
// It follows every friend reply while it is in the scene (the social window keeps it there, hidden,
// as its friends tab; the friend window only while its tab is chosen).

#include <cstdint>
#include <map>
#include <string>

#include "UIComponent/qzTableView.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
}

class qzFriendLayer : public eng::ColorLayer, public qzTableViewDelegate, public qzTableViewDataSource {
public:
    static constexpr int kTouchPriority = -132;
    static constexpr eng::Size kRowSize{632, 40};
    static constexpr eng::Size kTableSize{632, 234};
    static constexpr float kColumns[4] = {84, 246, 402, 557};
    static constexpr eng::Color3B kOnline{255, 255, 255};
    static constexpr eng::Color3B kGrey{128, 128, 128};
    static constexpr const char* kRed = "ui/public/ui_btn_red2.png";
    static constexpr const char* kBlue = "ui/public/ui_btn_blue2.png";
    static constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
    static constexpr const char* kNotFound = "名称不存在，查找失败！";
    enum Mode : int { kFriends = 1, kBlackList = 2 };
    enum Button : int { kFriendsButton = 1, kBlackButton = 2, kSearchButton = 3 };

    // A copy of a friend or black-list row: a reply replacing the store's list leaves it whole.
    struct tagFriendData {
        int playerId = 0;
        std::string name;
        int level = 0;
        int state = 0;
        int number = 0;
        std::string sect;
        int small1 = 0;
        int small2 = 0;
    };

    static qzFriendLayer* create(eng::Size size, int);
    ~qzFriendLayer() override;

    void updateData();
    static void requestFriendList();
    static void requestBlackFriendList();
    void btnCallBack(eng::Ref* sender);
    void respose(const eng::NotificationPayload& payload);
    void searchResult();
    // What a search reply opens on a parent: the result page at z 10 (found), the not-found tip, or
    // nothing (no row). Shared with the friend window while this page is not its child.
    static void openSearchResult(eng::Node* parent, eng::Size size);

    eng::Size cellSizeForTable(qzTableView*) override { return kRowSize; }
    qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(qzTableView*) override { return static_cast<unsigned>(m_rows.size()); }
    void tableCellTouched(qzTableView* table, qzTableViewCell* cell) override;
    void tableCellHighlight(qzTableView* table, qzTableViewCell* cell) override;
    void tableCellUnhighlight(qzTableView* table, qzTableViewCell* cell) override;

    int mode() const { return m_nMode; }
    const std::map<int, tagFriendData>& rows() const { return m_rows; }
    qzTableView* table() const { return m_pTable; }
    eng::MenuItemSprite* button(int which) const;
    int lastTouchedId() const { return m_nTouchedId; }
    // How often the rows were built from a list.
    int buildCount() const { return m_nBuilds; }

    void onEnter() override;
    void onExit() override;

protected:
    qzFriendLayer() = default;
    bool initWithSize(eng::Size size);

private:
    template <class List>
    void buildRows(const List& list);
    void showFriends();
    void showBlackList();
    void paintButtons();
    static void fillRow(qzTableViewCell* cell, const tagFriendData& row);

    eng::Size m_size;
    int m_nMode = kFriends;
    std::map<int, tagFriendData> m_rows;
    qzTableView* m_pTable = nullptr;
    eng::MenuItemSprite* m_pFriendsButton = nullptr;
    eng::MenuItemSprite* m_pBlackButton = nullptr;
    eng::MenuItemSprite* m_pSearchButton = nullptr;
    int m_nTouchedId = 0;
    int m_nBuilds = 0;
};
