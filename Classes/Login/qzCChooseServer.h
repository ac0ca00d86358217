#pragma once
// The server list: the server used last and every shown server with its load state and the
// player's role there. It takes the login screen's place under the login background and gives
// it back on "返回"; "进入" goes to the loading screen or to role creation.

#include <cstdint>
#include <string>
#include <vector>

#include "UIComponent/CTaskListUI.h"
#include "UIComponent/qzTableView.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

struct serverres_s;

class qzCChooseServer : public eng::Layer,
                        public CTaskListUIDataSource,
                        public CTaskListDelegate,
                        public qzTableViewDataSource,
                        public qzTableViewDelegate {
public:
    static constexpr int kNameTag = 100;
    static constexpr int kNoChoice = 10;

    static qzCChooseServer* create();
    // The login background with a new server list on it.
    static eng::Scene* scene();
    ~qzCChooseServer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Icons and role pictures by the server's record.
    static const char* stateIcon(unsigned state);
    static bool canEnter(unsigned state);
    static const char* rolePicture(unsigned sex, unsigned job);
    // The shown server with the latest login (the first of equals); nothing when none is shown.
    static const serverres_s* recentServer();

    void ReplaceMapScene(const eng::NotificationPayload& payload);
    void requestChooseRole();
    void resposeChooseRole(const eng::NotificationPayload& payload);
    void beforeEnterGame();
    void requestServerList();
    void responseServerList(const eng::NotificationPayload& payload);

    void callBack(eng::Ref* sender);
    void backCallBack(eng::Ref* sender);

    // --- expandable list ---
    eng::Size listItemSize(CTaskListUI* list) override;
    CTaskListItemUI* listItemAtIndex(CTaskListUI* list, unsigned idx) override;
    unsigned numberOfListItem(CTaskListUI* list) override;
    void updateAllList(CTaskListUI* list) override;
    void listItemTouched(eng::Touch* touch, CTaskListUI* list, CTaskListItemUI* item) override;

    // --- recent table ---
    eng::Size cellSizeForTable(qzTableView* table) override;
    qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(qzTableView* table) override;
    void tableCellTouched(qzTableView*, qzTableViewCell*) override {}

    bool isChosen() const { return m_bChosen; }
    unsigned chosenState() const { return m_nChosenState; }
    CTaskListUI* serverRows() const { return m_pServerRows; }
    qzTableView* recentTable() const { return m_pRecentTable; }
    eng::MenuItem* backButton() const { return m_pBackBtn; }
    eng::MenuItem* enterButton() const { return m_pEnterBtn; }

protected:
    qzCChooseServer() = default;

private:
    // What a row or the recent cell shows, copied from the list so a new list push cannot pull
    // it away; server ids and has-role words keep their full width.
    struct Entry {
        uint32_t serverId = 0;
        uint32_t hasRole = 0;
        unsigned state = 0;
        std::string name;
    };
    static Entry entryOf(const serverres_s& server);
    CTaskListItemUI* makeRow(const Entry& entry, const serverres_s& server);
    void chooseRow(CTaskListItemUI* item);

    std::vector<Entry> m_vRecent;  // exactly the server used last, or nothing
    std::vector<Entry> m_vRows;    // one per shown server, in list order
    int m_nRecentRow = -1;         // the recent server's row
    CTaskListUI* m_pServerRows = nullptr;        // children of the background
    qzTableView* m_pRecentTable = nullptr;
    eng::MenuItem* m_pBackBtn = nullptr;
    eng::MenuItem* m_pEnterBtn = nullptr;
    bool m_bChosen = false;
    unsigned m_nChosenState = kNoChoice;
};
