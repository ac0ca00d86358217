#pragma once
// The gang window, in one of two modes fixed at creation.
//
// List mode: the gangs (0x0319), each row with an apply or cancel button (0x0312 / 0x0327; one request
// at a time until its answer), the way to the own gang's window and the create dialog. Rows are
// appended per answer and numbered on; the window keeps its own copies of the rows it shows.
// Member mode: a frame whose three tabs host the hall, member and applicant pages, built on the first
// own-gang answer (0x0311 is asked for at once); leaving or dissolving the gang closes it.
//
// The window sets no anchor, position or scale of its own: the HUD's opener places it. It claims and
// swallows every touch at its priority. Closing inside an observer keeps it alive until the observer
// returns.

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/records/gang.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class GridView;
class ScrollView;
class leagueHallLayer;
class leagueMemberLayer;
class leagueApplyLayer;
namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class LeagueSys : public eng::Layer {
public:
    static constexpr eng::Size kPageSize{655, 377};
    static constexpr eng::Size kCreateDialogSize{376, 242};
    static constexpr int kMinLevel = 30;

    static LeagueSys* create(eng::Size size, int priority, int memberMode);
    ~LeagueSys() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;

    // Buttons.
    void CloseSys(eng::Ref* sender);
    void SearchLeagueByName(eng::Ref* sender);
    void ShowCreateGangLayer(eng::Ref* sender);
    void ApplyForReq(eng::Ref* sender);
    void ShowLeagueLayer(eng::Ref* sender);
    // Observers.
    void UpdateGangList(const eng::NotificationPayload& payload);
    void JoinGangRes(const eng::NotificationPayload& payload);
    void CancelApplyToGangRes(const eng::NotificationPayload& payload);
    void GettedGangInfoStruct(const eng::NotificationPayload& payload);
    void QuitGangRes(const eng::NotificationPayload& payload);
    void DissolveGangRes(const eng::NotificationPayload& payload);
    void CloseGangSys(const eng::NotificationPayload& payload);
    void onClose(const eng::NotificationPayload& payload);

    // Seen by tests.
    bool memberMode() const { return m_nMode != 0; }
    eng::Node* background() const { return m_pBackground; }
    GridView* grid() const { return m_pGrid; }
    ScrollView* scrollView() const { return m_pScroll; }
    size_t rowCount() const { return m_rows.size(); }
    const show_gang_list_res_s& row(size_t i) const { return *m_rows.at(i).record; }
    eng::MenuItemSprite* rowButton(size_t i) const { return m_rows.at(i).button.get(); }
    eng::MenuItemSprite* ownGangButton() const { return m_pOwnGang; }
    eng::MenuItemSprite* createButton() const { return m_pCreate; }
    eng::MenuItemSprite* closeButton() const { return m_pClose; }
    eng::MenuItemSprite* tabItem(int i) const { return i >= 0 && i < 3 ? m_tabs[i] : nullptr; }
    eng::Node* tabHighlight() const { return m_pHighlight; }
    bool pagesBuilt() const { return m_bPagesBuilt; }
    bool maySend() const { return m_bMaySend; }
    leagueHallLayer* hallPage() const { return m_pHall; }
    leagueMemberLayer* memberPage() const { return m_pMember; }
    leagueApplyLayer* applyPage() const { return m_pApply; }

private:
    struct Row {
        std::unique_ptr<show_gang_list_res_s> record;
        eng::WeakHandle<eng::MenuItemSprite> button;
    };

    LeagueSys() = default;
    bool init(eng::Size size, int priority, int memberMode);
    void initLayerInfo();
    void createGangList();
    void initLayerInfo_2();
    void createTitleLabel();
    void addRow(const show_gang_list_res_s& record);
    // Once: the sound, the observers gone, the children and the window taken away.
    void closeWindow(const char* sound = "music/effect/close.mp3");
    void createTips(const char* text);
    // The pending row's button re-texted, or nothing when there is none.
    void retextPending(const char* text, eng::Color3B colour, int tag);
    void showPage(int index);
    void gangLeft(const eng::NotificationPayload& payload, const char* done, const char* failed);

    eng::Size m_size;
    int m_nPriority = 0;
    int m_nMode = 0;
    bool m_bClosed = false;
    eng::Node* m_pBackground = nullptr;
    GridView* m_pGrid = nullptr;
    ScrollView* m_pScroll = nullptr;
    eng::MenuItemSprite* m_pOwnGang = nullptr;
    eng::MenuItemSprite* m_pCreate = nullptr;
    eng::MenuItemSprite* m_pClose = nullptr;
    std::vector<Row> m_rows;
    int m_nPendingRow = -1;
    bool m_bMaySend = true;
    bool m_bPagesBuilt = false;
    eng::MenuItemSprite* m_tabs[3] = {};
    eng::Node* m_pHighlight = nullptr;
    leagueHallLayer* m_pHall = nullptr;
    leagueMemberLayer* m_pMember = nullptr;
    leagueApplyLayer* m_pApply = nullptr;
};
