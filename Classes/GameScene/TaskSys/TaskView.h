#pragma once
// The stand-alone task window: its nine sample tasks grouped by scene on the left, the chosen task's
// details on the right, the share, give-up and close buttons below and a close button on the top right
// corner. Modal at its priority P (it claims and swallows every touch there); its buttons use P − 1.
// Giving up opens a confirmation for the chosen task; sharing, the map button and confirming the give-up
// have no effect.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "GameScene/TaskSys/TaskAbandonView.h"
#include "GameScene/TaskSys/TaskDetailView.h"
#include "GameScene/TaskSys/TaskListView.h"
#include "GameScene/TaskSys/task_sys_s.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

class TaskView : public eng::ColorLayer {
public:
    static constexpr const char* kBackground = "images/ui/taskSys/task_big_bg.png";
    static constexpr const char* kCornerClose = "images/ui/view_close_btn.png";
    static constexpr const char* kMapButton = "images/ui/taskSys/show_map_btn.png";
    static constexpr const char* kShare = "images/ui/share_btn.png";
    static constexpr const char* kSharePressed = "images/ui/share_pressed_btn.png";
    static constexpr const char* kGiveUp = "images/ui/giveup_btn.png";
    static constexpr const char* kGiveUpPressed = "images/ui/giveup_pressed_btn.png";
    static constexpr const char* kClose = "images/ui/close_btn.png";
    static constexpr const char* kClosePressed = "images/ui/close_pressed_btn.png";
    static constexpr const char* kYes = "images/ui/yes_btn.png";
    static constexpr const char* kYesPressed = "images/ui/yes_pressed_btn.png";
    static constexpr const char* kNo = "images/ui/no_btn.png";
    static constexpr const char* kNoPressed = "images/ui/no_pressed_btn.png";
    static constexpr int kShownCount = 10;
    static constexpr int kCountLimit = 25;
    static constexpr eng::Size kListSize{210, 296};
    static constexpr eng::Vec2 kListAt{28, 61};
    static constexpr float kViewGap = 13;
    static constexpr float kBottomY = 20;
    static constexpr float kCountX = 90;
    static constexpr float kCountFromTop = 73;
    static constexpr float kMapButtonX = 350;
    static constexpr eng::Size kAbandonSize{340, 180};
    static constexpr int kSceneCount = 3;
    static constexpr int kTasksPerScene = 3;

    static TaskView* instance(eng::Size size, int priority);
    bool init(int priority);

    // The list's choice: shown in the detail view.
    void taskMenuCallback(task_sys_s* task);
    void closeButtonCallback(eng::Ref* sender);
    void giveUpButtonCallback(eng::Ref* sender);
    void abandonTaskMenuCallback(eng::Ref*) {}
    void sharedButtonCallback(eng::Ref*) {}
    void showMapMenuCallback(eng::Ref*) {}

    bool touchBegan(eng::Touch*) override { return true; }

    // Sample task `taskId` of scene `sceneId` (1 to 3 each), as the window lists it.
    static task_sys_s sampleTask(uint16_t sceneId, uint16_t taskId);

    // What the window shows.
    const std::vector<std::unique_ptr<task_sys_s>>& tasks() const { return m_tasks; }
    task_sys_s* selectedTask() const { return m_pSelected; }
    TaskListView* listView() const { return m_list.get(); }
    TaskDetailView* detailView() const { return m_detail.get(); }
    TaskAbandonView* abandonView() const { return m_abandon.get(); }
    eng::TextLabel* countLabel() const { return m_count.get(); }
    GxMenuEx* cornerCloseMenu() const { return m_cornerClose.get(); }
    GxMenuEx* mapMenu() const { return m_map.get(); }
    GxMenuEx* bottomMenu() const { return m_bottom.get(); }

    ~TaskView() override = default;

protected:
    TaskView() = default;

private:
    bool build(eng::Size size, int priority);
    // A one-button menu of the picture at P − 1, at z 1.
    GxMenuEx* addPictureMenu(const char* picture, eng::ObjectSel action, eng::Vec2 at, eng::Vec2 itemAnchor);
    void addBottomButtons();

    int m_nPriority = 0;
    task_sys_s* m_pSelected = nullptr;  // one of m_tasks
    std::vector<std::unique_ptr<task_sys_s>> m_tasks;
    eng::Size m_size;
    eng::WeakHandle<TaskListView> m_list;
    eng::WeakHandle<TaskDetailView> m_detail;
    eng::WeakHandle<TaskAbandonView> m_abandon;
    eng::WeakHandle<eng::TextLabel> m_count;
    eng::WeakHandle<GxMenuEx> m_cornerClose;
    eng::WeakHandle<GxMenuEx> m_map;
    eng::WeakHandle<GxMenuEx> m_bottom;
};
