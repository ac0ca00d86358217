#pragma once
// The task tracker at the left edge of the world HUD: a 189 x 181 panel with a task tab and a group
// tab that slides out to a 40-pixel strip. It carries the task protocol (list 0x0601, accept 0x0602,
// hand in 0x0608 and their replies), lists the main, daily and event tasks and keeps one display
// record per tracked task in the store's cache, sets the task markers over the NPCs' heads, and does
// the current task by itself: it walks the player to the task's NPC, monster area or gathering point
// and, in its per-frame arrival check, hands over to the NPC dialog, gathering or fighting.
//
// One tracker lives per world scene (getInstance, null before the HUD made it and after it went).
// The id of the task being done automatically is class-wide (m_nCurTaskID, kept in the HUD's slot
// and reset with the engine).
//
// Observes, while in the scene: "update_task_tip_wnd" (task_tip_req_s), "gmm_cs_update_task_list"
// (the reply code), "wm_task_confirm_refused" (the code of a refused accept or hand-in),
// "CHANGE_MAP_NAME", "player_level_up".

#include <functional>

#include "Common/records/map.h"
#include "GameScene/TaskSys/TaskTables.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/CTaskListUI.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

struct tasklistres_s;
class Unit;

class qzCTaskTipView : public eng::ColorLayer,
                       public CTaskListUIDataSource,
                       public CTaskListDelegate,
                       public window_hooks::TaskTracker {
public:
    using Payload = eng::NotificationPayload;
    using TeamPanelMaker = std::function<eng::Node*(int priority)>;

    static constexpr int kTouchPriority = -128;
    static constexpr int kListPriority = -130;
    static constexpr int kTagGuideArrow = 1200;
    static constexpr int kTagCurrentTaskMark = 2222;
    static constexpr int kMarkerLevelCap = 30;  // list items carry the marker up to this level
    static constexpr float kItemHeight = 48;
    static constexpr eng::Size kPanelSize{189, 181};
    static constexpr const char* kItemSheet = "scene/tasksys/task_item_selected.plist";
    static constexpr const char* kArrowSheet = "scene/tasksys/task_guide_arrow_action.plist";

    enum AutoDoMode : int { kModeSelect = 1, kModeGoto = 2 };
    enum TipOp : int { kOpFinish = 1, kOpAccept = 2, kOpSelect = 3, kOpGoto = 4 };
    enum NpcMark : int { kMarkHandIn = 1, kMarkProgress = 2, kMarkOffer = 3, kMarkNone = 10 };

    static qzCTaskTipView* create(int priority);
    static qzCTaskTipView* getInstance();
    // Puts the tracker in the HUD's slot, with its live-tracker accessor.
    static void install();
    // The team panel of the group tab; nothing until the team system installs its maker.
    static void setTeamPanelMaker(TeamPanelMaker maker);
    static inline int& m_nCurTaskID = SystemWindows::qzCTaskTipView.m_nCurTaskID;

    ~qzCTaskTipView() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return false; }

    // --- the hook the HUD calls ---
    int getDefaultTouchPriority() const { return m_nDefaultTouchPriority; }
    void setDefaultTouchPriority(int priority) override { m_nDefaultTouchPriority = priority; }
    void updateTaskTipPosition(int mode) override;
    void stopAutoDoTask(int) override;
    void addGuideArrowAction() override;
    // Chooses the destination of a task and walks there (or opens a guide, a game copy, a tip).
    void autoDoTask(int taskId, int state, int kind, int mode) override;
    int lastAutoState() const override { return m_nAutoTaskState; }
    // The event window's do-task button: the first event task, walked to as a tap would.
    void autoDoYZQKTask() override;

    // --- the panel ---
    void popTaskTipAnimation();
    void pushTaskTipAnimaiton();
    void btnCallback(eng::Ref* sender);
    void taskCallBack(eng::Ref* sender);
    void goupCallBack(eng::Ref* sender);
    void actionTaskGuideArrow(eng::Node* node);
    void removeGuideArrowAction();
    void actionCurrentTask(CTaskListItemUI* item);
    void showTaskList(eng::Ref*);
    void hidTaskList(eng::Ref*);

    // --- the protocol ---
    void requestTaskList();
    void requestAcceptTask(int taskId, int kind);
    void requestFinishTask(int taskId, int kind);
    void updataTaskTip(const Payload& p);
    void responseTaskList(const Payload& p);
    // A refused accept or hand-in: a tip, nothing else.
    void responseRefused(const Payload& p);
    void updateTaskList(const Payload&);
    void updateTaskEnableAccept(const Payload&);

    // --- the list ---
    eng::Size listItemSize(CTaskListUI*) override { return {m_PanelSize.width, kItemHeight}; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI* list, unsigned) override;
    unsigned numberOfListItem(CTaskListUI* list) override;
    void updateAllList(CTaskListUI* list) override;
    void listItemTouched(eng::Touch*, CTaskListUI* list, CTaskListItemUI* item) override;
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

    // --- doing tasks ---
    void tick(float);
    void initYZQKTaskLogic();
    // (npc, 2, 3) hides that NPC's marker; any other pair updates every marker on the map.
    void updateNpcTaskState(int npcId, int a, int b);

    // --- state, for the HUD's windows and tests ---
    CTaskListUI* taskList() const { return m_pTaskList.get(); }
    eng::MenuItemToggle* panelToggle() const { return m_pPanelToggle.get(); }
    eng::MenuItemSprite* taskTab() const { return m_pTaskTabItem.get(); }
    eng::MenuItemSprite* teamTab() const { return m_pTeamTabItem.get(); }
    eng::Node* teamPanel() const { return m_pTeamPanel.get(); }
    int panelMode() const { return m_nPanelMode; }
    int currentTab() const { return m_nCurTab; }
    bool autoDoHeld() const { return m_bAutoDoHeld; }
    bool firstTaskList() const { return m_bFirstTaskList; }
    int levelLockState() const { return m_nLevelLockState; }
    int autoTaskState() const { return m_nAutoTaskState; }
    const auto_move_point_s& autoMovePoint() const { return m_AutoMovePoint; }
    bool arrivalCheckRunning() const { return isScheduled(&qzCTaskTipView::tick); }

private:
    qzCTaskTipView() = default;

    struct NpcStatusNotice {
        int npcId = 0;
        int state = 0;
    };

    // Main and daily records of the build; the event records come with their items.
    void buildMainEntry(tasklistres_s& entry, bool first);
    void initRTaskList(CTaskListUI* list);
    void initListItem(CTaskListUI* list);
    // shownList: the list the entry comes from; kind: the entry's own kind, kept in the item's node.
    void addItem(CTaskListUI* list, int id, int shownList, int kind, int state, const tagTASKITEMDATA& shown);
    void noticeNpc(int npcId, int state);
    void handInGuide(int taskId);
    void clearCurrentTask();

    // Automatic doing by kind, the taps by kind, and the two forms of the move request.
    void autoDoMain(int taskId, int state, int mode);
    void autoDoOther(int taskId, int state, int kind);
    void tapMain(int taskId, int state);
    void tapOther(int taskId, int state, int kind);
    void recordTask(int taskId, int state);
    // An accepted daily or event task, walked to always (a gathering task starts its objects first).
    void walkToGoal(int taskId, int subtype, int target);
    // Walks unless the player stands inside the square the arrival check will test.
    void walkUnlessThere(const task_tables::Destination& d, bool check);
    // Walks always (taps and the event window).
    void walkTo(const task_tables::Destination& d);
    void aimAt(const task_tables::Destination& d);
    void startArrivalCheck();
    void stopArrivalCheck();
    void postLevelTip(int lowLevel);
    void postGameCopyWindow(int npcId, uint32_t copyMap);

    int m_nDefaultTouchPriority = 0;
    eng::Size m_PanelSize = kPanelSize;
    int m_nPanelMode = 0;
    eng::RefPtr<CTaskListUI> m_pTaskList;
    eng::WeakHandle<eng::MenuItemSprite> m_pTeamTabItem;
    eng::WeakHandle<eng::MenuItemSprite> m_pTaskTabItem;
    eng::WeakHandle<eng::MenuItemToggle> m_pPanelToggle;
    eng::WeakHandle<eng::Node> m_pTeamPanel;
    int m_nCurTab = -1;
    bool m_bAutoDoHeld = true;
    bool m_bFirstTaskList = true;
    // The state label of the last main item; a rebuild destroys it, so it is held weakly.
    eng::WeakHandle<eng::TextLabel> m_pLevelLockLabel;
    int m_nLevelLockState = -1;

    bool m_bListBuilding = false;
    int m_nNextTaskID = 0;
    int m_nDoneNoticeMainID = 0;
    int m_nDoneNoticeID = 0;
    NpcStatusNotice m_NpcStatusNotice;

    int m_nAutoTaskState = 0;
    auto_move_point_s m_AutoMovePoint{0, 0, 0};  // map 0 never arrives
};
