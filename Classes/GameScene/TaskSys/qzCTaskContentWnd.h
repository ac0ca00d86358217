#pragma once
// The NPC task dialog the HUD opens on "show_task_content_wnd": one window with two modes.
//  - Talk mode (updateNpcTaskList): the NPC's head, name and words over the list of the tasks it
//    offers, takes back or is the goal of. Once built, the list acts on one row as a tap would
//    (the tracker's current event task, else the last main row, else the last row): the dialog
//    closes and the NPC line box or a new dialog on the task page follows.
//  - The task page (updateContent): one task's goal, description, head and rewards with the accept
//    or finish button, which asks the tracker ("update_task_tip_wnd"); for daily tasks the quality
//    colour, the multiplied rewards and the refresh button (0x0612); for the practice NPC the time
//    left and the button to the practice map (0x0672 asked when the dialog opens at that NPC; the
//    reply shows only in the dialog that asked, while it still shows that NPC's words).
//
// Every opening makes a new dialog; closing removes it from its parent, and a closed dialog never
// comes back. Notifications are synchronous, so the dialog can be closed inside its own call chain
// (by its list's choice, by the tracker's "update_task_tip_wnd_r"): the calls that may close it hold
// a reference to it until they return. The yuanbao confirmation it opens lives on its parent and is
// closed with it.
//
// The selected task and the NPC opened last are class-wide (m_nNpcID, m_nTaskID, m_nTaskType, kept
// in the HUD's slot and reset with the engine). All touches (buttons, list, the background) are
// taken at -134 whatever priority create gets.
//
// Observes, while in the scene: "update_task_tip_wnd_r" and "wm_dialog_begin" (close),
// "gmm_cs_update_task_list" (the refresh reply 0xF612); from building to destruction:
// "get_online_time" (the practice time).

#include <string>

#include "Common/records/map.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/CTaskListUI.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class qzCTaskContentWnd : public eng::ColorLayer,
                          public CTaskListDelegate,
                          public CTaskListUIDataSource,
                          public window_hooks::NpcDialog {
public:
    using Payload = eng::NotificationPayload;

    static constexpr int kTouchPriority = -134;
    static constexpr int kConfirmPriority = -144;
    static constexpr int kConfirmZ = 20;
    static constexpr int kPracticeZ = 5;
    static constexpr int kPracticeNpcId = 16066;
    static constexpr int kPracticeLevel = 30;
    static constexpr int kPracticeMapId = 500001;
    static constexpr int kDailyNpcId = 16043;
    static constexpr int kDailyNpcRow = 45;
    static constexpr eng::Size kRowSize{298, 38};
    static constexpr eng::Size kListSize{298, 120};
    static constexpr eng::Size kConfirmSize{376, 274};
    static constexpr eng::Vec2 kListPlace{40, 10};
    static constexpr eng::Vec2 kPracticeButtonPlace{181, 170};
    static constexpr eng::Vec2 kTimeLinePlace{37, 249};
    static constexpr eng::Vec2 kDoubleLinePlace{37, 276};
    static constexpr const char* kBackground = "scene/tasksys/npc_talk_bk.png";
    static constexpr const char* kAcceptPicture = "scene/tasksys/task_accept.png";
    static constexpr const char* kFinishPicture = "scene/tasksys/task_finish.png";
    static constexpr const char* kClosePicture = "ui/public/ui_btn_close.png";
    static constexpr const char* kRefreshPicture = "scene/tasksys/rtask_flush_bk.png";
    static constexpr const char* kAwardCaption = "scene/tasksys/task_award_string.png";
    static constexpr const char* kPracticePicture = "scene/offline_practice/s_offline_btn.png";
    static constexpr const char* kRowNormal = "scene/tasksys/task_list_item_normal.png";
    static constexpr const char* kRowHot = "scene/tasksys/task_list_item_hot.png";
    static constexpr const char* kCompleteIcon = "scene/map/small_map/finished_task_icon.png";
    static constexpr const char* kAcceptableIcon = "scene/map/small_map/enable_accept_task_icon.png";

    static inline int& m_nNpcID = SystemWindows::qzCTaskContentWnd.m_nNpcID;
    static inline int& m_nTaskID = SystemWindows::qzCTaskContentWnd.m_nTaskID;
    static inline int& m_nTaskType = SystemWindows::qzCTaskContentWnd.m_nTaskType;

    static qzCTaskContentWnd* create(int priority);
    // Puts the dialog in the HUD's slot.
    static void install();

    ~qzCTaskContentWnd() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}
    void touchCancelled(eng::Touch* touch) override;

    int getDefaultTouchPriority() const { return m_nDefaultTouchPriority; }
    void setDefaultTouchPriority(int priority) { m_nDefaultTouchPriority = priority; }

    // --- the modes ---
    void updateNpcTaskList(int npcId) override;
    void setNpcTalkMode(bool talk);
    void updateContent(const tagTASKITEMDATA& item) override;
    // Kind 1 hides the refresh button; other kinds change nothing.
    void setTaskTypeMode(int kind) override;

    // --- the list ---
    eng::Size listItemSize(CTaskListUI*) override { return kRowSize; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI* list, unsigned) override;
    unsigned numberOfListItem(CTaskListUI* list) override;
    void updateAllList(CTaskListUI* list) override;
    void listItemTouched(eng::Touch*, CTaskListUI* list, CTaskListItemUI* item) override;

    // --- buttons ---
    void confirmCallback(eng::Ref* sender);
    void cancelCallback(eng::Ref* sender);
    void catchTask() {}
    void finishTask() {}

    // --- daily refresh ---
    void flushCallBack(eng::Ref* sender);
    void SendMsg(eng::Ref* sender);
    void resposeFlushTask(const Payload& p);
    void getRTask();

    // --- online practice ---
    void OnlinePracticeTimeRes(const Payload& p);
    void InitPracticeBtn(int seconds);
    void InitPracticeTime(int seconds);
    static int GetHour(int seconds);
    static int GetMinute(int seconds);
    void EnterPracticeCallBack(eng::Ref* sender);

    // --- state, for tests ---
    eng::Sprite* background() const { return m_pBackground; }
    eng::Sprite* headSprite() const { return m_pHeadSprite; }
    eng::TextLabel* nameLabel() const { return m_pNameLabel; }
    eng::TextLabel* talkLabel() const { return m_pTalkLabel; }
    eng::Node* contentLayer() const { return m_pContentLayer; }
    eng::TextLabel* goalLabel() const { return m_pGoalLabel; }
    eng::TextLabel* descLabel() const { return m_pDescLabel; }
    eng::Node* awardNode() const { return m_pAwardNode; }
    eng::MenuItemSprite* acceptItem() const { return m_pAcceptItem; }
    eng::MenuItemSprite* finishItem() const { return m_pFinishItem; }
    eng::MenuItemSprite* closeItem() const { return m_pCloseItem; }
    eng::MenuItemSprite* flushItem() const { return m_pFlushItem; }
    eng::TextLabel* flushLabel() const { return m_pFlushLabel; }
    CTaskListUI* taskList() const { return m_pTaskList.get(); }
    eng::Sprite* expIcon() const { return m_pExpIcon.get(); }
    eng::Sprite* silverIcon() const { return m_pSilverIcon.get(); }
    eng::Node* confirmDialog() const { return m_pConfirm.get(); }
    int taskState() const { return m_nTaskState; }
    int flushTokenCount() const { return m_nFlushTokenCount; }
    eng::Rect touchRect() const { return m_touchRect; }

private:
    qzCTaskContentWnd() = default;

    // Removed from the parent with clean-up; the confirmation it opened goes too.
    void close();
    void closeOn(const Payload&) { close(); }
    void buildButtons();
    void buildPage();
    void buildList();
    // One row of the list: kind 1 main, 3 daily, 4 event.
    void addRow(CTaskListUI* list, int id, int kind, int state, const std::string& name);
    // Rewards and daily lines of the page (part of updateContent).
    void fillRewards(const tagTASKITEMDATA& item);
    void fillDaily(const tagTASKITEMDATA& item);
    // Relabels the experience and silver icons by the quality's multipliers.
    void relabelDaily(int quality);
    void postTip(const std::string& text);
    void sendFlush();
    // Sends when the daily list is empty or its first entry has free refreshes (or `paid`), tips at
    // the highest quality; false when neither: the caller decides on.
    bool flushDecided(bool paid);

    int m_nDefaultTouchPriority = 0;
    eng::Size m_backgroundSize;
    eng::Rect m_touchRect;
    // Children (or descendants) for the dialog's life.
    eng::Sprite* m_pBackground = nullptr;
    eng::Sprite* m_pHeadSprite = nullptr;
    eng::TextLabel* m_pNameLabel = nullptr;
    eng::TextLabel* m_pTalkLabel = nullptr;
    eng::Node* m_pContentLayer = nullptr;
    eng::TextLabel* m_pGoalLabel = nullptr;
    eng::TextLabel* m_pDescLabel = nullptr;
    eng::Sprite* m_pAwardCaption = nullptr;
    eng::Node* m_pAwardNode = nullptr;
    eng::MenuItemSprite* m_pAcceptItem = nullptr;
    eng::MenuItemSprite* m_pFinishItem = nullptr;
    eng::MenuItemSprite* m_pCloseItem = nullptr;
    eng::MenuItemSprite* m_pFlushItem = nullptr;
    eng::TextLabel* m_pFlushLabel = nullptr;
    eng::RefPtr<CTaskListUI> m_pTaskList;
    // The page's amount icons as the last fill left them; a fill removes the old ones.
    eng::WeakHandle<eng::Sprite> m_pExpIcon;
    eng::WeakHandle<eng::Sprite> m_pSilverIcon;
    eng::WeakHandle<eng::Node> m_pConfirm;
    int m_nTaskState = 0;
    int m_nExpAward = 0;
    int m_nSilverAward = 0;
    int m_nFlushTokenCount = 0;
    auto_move_point_s m_movePoint{0, 0, 0};
    // The NPC whose words this dialog shows (the class-wide id follows the dialog opened last), whether
    // it is in talk mode and whether it asked for the practice time; the practice elements once built.
    int m_shownNpc = 0;
    bool m_bTalkMode = false;
    bool m_bAskedPracticeTime = false;
    eng::WeakHandle<eng::Node> m_pPracticeMenu;
    eng::WeakHandle<eng::TextLabel> m_pPracticeTimeLine;
};
