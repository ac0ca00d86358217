#pragma once
// The task log the HUD's task button opens: two tabs, the accepted tasks (accepted and complete) and
// the acceptable ones, each an expandable list grouped by scene name, with the detail pane of the
// tapped task, the finish mark of a complete one and the find-path button, which has the tracker do
// the chosen task ("update_task_tip_wnd", operation 4). It reads the task display cache when a tab
// is chosen and observes nothing. A touch outside it closes it (without a sound) and goes on to what
// lies under it; all its controls take touches at -132.

#include "Common/records/task.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/CTaskListUI.h"
#include "engine/scene/Layer.h"

class qzCTaskDetialView;
namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class qzTaskWnd : public eng::Layer, public CTaskListUIDataSource, public CTaskListDelegate {
public:
    static constexpr int kTouchPriority = -132;
    static constexpr int kTabAccepted = 1;
    static constexpr int kTabAcceptable = 2;
    static constexpr eng::Size kRowSize{236, 46};
    static constexpr eng::Size kListSize{234, 343};
    static constexpr eng::Size kPaneSize{368, 339};
    static constexpr const char* kBackground = "ui/public/ui_public_window_bg.png";
    static constexpr const char* kDivider = "ui/public/ui_bg_divider.png";
    static constexpr const char* kLeftPanel = "scene/tasksys/task_wnd_left_bk.png";
    static constexpr const char* kRightPanel = "scene/tasksys/task_wnd_right_bk.png";
    static constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
    static constexpr const char* kFindPathButton = "ui/public/ui_btn_blue.png";
    static constexpr const char* kTabNormal = "ui/public/ui_label_btn_n.png";
    static constexpr const char* kTabSelected = "ui/public/ui_label_btn_t.png";
    static constexpr const char* kFinishMark = "scene/tasksys/task_finish_task_bk.png";
    static constexpr const char* kRowSelected = "scene/tasksys/ui_list_item_selected.png";
    static constexpr const char* kExpandArrow = "scene/tasksys/ui_tasksys_expand.png";
    static constexpr const char* kContractArrow = "scene/tasksys/ui_tasksys_contract.png";
    static constexpr const char* kCloseSound = "music/effect/BE002.wav";

    static qzTaskWnd* create();
    // Puts the window in the HUD's slot.
    static void install();
    ~qzTaskWnd() override = default;
    bool init() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    int getDefaultTouchPriority() const { return m_nDefaultTouchPriority; }
    void setDefaultTouchPriority(int priority) { m_nDefaultTouchPriority = priority; }

    eng::Size listItemSize(CTaskListUI*) override { return kRowSize; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI* list, unsigned) override;
    unsigned numberOfListItem(CTaskListUI* list) override;
    void updateAllList(CTaskListUI* list) override;
    void listItemTouched(eng::Touch*, CTaskListUI* list, CTaskListItemUI* item) override;

    void optionCallback(eng::Ref* sender);
    void closeCallback(eng::Ref* sender);
    void findPathCallback(eng::Ref* sender);
    void shareCallback(eng::Ref*) {}
    void abandonCallback(eng::Ref*) {}

    // --- state, for tests ---
    eng::MenuItemSprite* acceptedTab() const { return m_pAcceptedTab; }
    eng::MenuItemSprite* acceptableTab() const { return m_pAcceptableTab; }
    eng::MenuItemSprite* findPathItem() const { return m_pFindPathItem; }
    eng::Sprite* background() const { return m_pBackground; }
    eng::Sprite* leftPanel() const { return m_pLeftPanel; }
    eng::Sprite* finishMark() const { return m_pFinishMark; }
    qzCTaskDetialView* detailPane() const { return m_pDetail; }
    CTaskListUI* acceptedList() const { return m_pAcceptedList.get(); }
    CTaskListUI* acceptableList() const { return m_pAcceptableList.get(); }
    int currentTab() const { return m_nCurTab; }
    int selectedTaskId() const { return m_nSelectedTaskID; }

private:
    qzTaskWnd() = default;

    CTaskListUI* makeList();
    // A row of the list and its tree node for a record.
    std::unique_ptr<::Node> makeRow(const tagTASKITEMDATA& record);
    // The record the detail pane shows for a tapped task; false when it shows nothing new.
    bool detailsOf(int id, int kind, tagTASKITEMDATA* out) const;
    void showTab(int tab);

    int m_nDefaultTouchPriority = 0;
    eng::MenuItemSprite* m_pAcceptedTab = nullptr;  // descendants for the window's life
    eng::MenuItemSprite* m_pAcceptableTab = nullptr;
    eng::MenuItemSprite* m_pFindPathItem = nullptr;
    eng::Sprite* m_pBackground = nullptr;
    eng::Sprite* m_pLeftPanel = nullptr;
    eng::Size m_backgroundSize;
    int m_nCurTab = kTabAccepted;
    qzCTaskDetialView* m_pDetail = nullptr;  // a descendant
    eng::RefPtr<CTaskListUI> m_pAcceptedList;
    eng::RefPtr<CTaskListUI> m_pAcceptableList;
    int m_nSelectedTaskID = 0;
    task_tip_req_s m_findPathReq{0, 0, 0, 0};
    eng::Sprite* m_pFinishMark = nullptr;  // a descendant when the picture loads
};
