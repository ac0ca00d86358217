#pragma once
// The left-hand view of the task window: the window's tasks grouped by scene, one header per scene (in
// ascending scene id) that folds its block of rows in and out, and one row per task. Choosing a row
// highlights it and tells the window. Scrolls and clips as TaskScrollLayer says.
//
// Priorities: the view claims at P without swallowing; the header menus at P − 1 are asked before it
// and the row menus at P + 1 after it, so both still get their touch.
//
// Folding a scene moves the headers and blocks after it, then starts the bounce-back timer: every
// kTickSeconds it pulls the content down by the roll step until the bottom element is at or below the
// margin (content higher than the view) or the first header is at or below its resting place (content
// lower than the view). While it bounces, drags and flick steps move nothing; a new touch stops the
// flick but not the bounce-back.

#include <map>
#include <string_view>
#include <vector>

#include "GameScene/TaskSys/TaskScrollLayer.h"
#include "GameScene/TaskSys/TaskSysWidgets.h"
#include "GameScene/TaskSys/task_sys_s.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Ref.h"

#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

class TaskView;

class TaskListView : public TaskScrollLayer {
public:
    static constexpr const char* kFoldedIcon = "images/ui/tree_add.png";
    static constexpr const char* kOpenIcon = "images/ui/tree_minus.png";
    static constexpr const char* kSelectionBar = "images/ui/taskSys/redbar_bg.png";
    static constexpr const char* kDailyMark = "日常";
    static constexpr const char* kCompletedSuffix = " (已完成)";
    static constexpr float kHeaderFontSize = 20;
    static constexpr float kRowFontSize = 15;
    static constexpr eng::Color3B kHeaderColour{68, 21, 1};
    static constexpr int kFoldedIconTag = 0;
    static constexpr int kOpenIconTag = 1;
    static constexpr float kRowX = 25;

    static TaskListView* instance(eng::Size size, const std::vector<task_sys_s*>& tasks, TaskView* owner, int priority,
                                  std::string_view background);
    bool init(eng::Size size, const std::vector<task_sys_s*>& tasks, TaskView* owner, int priority,
              std::string_view background);
    // A scene's block of rows.
    eng::ColorLayer* createTypeTaskLayer(const std::vector<task_sys_s*>& tasks);

    // Action of a row.
    void taskMenuCallback(eng::Ref* sender);
    // Action of a scene header: folds its block in or out.
    void sceneMenuCallback(eng::Ref* sender);
    // Lays out the headers from index `first` on below y, then starts the bounce-back.
    void adjustBranchPos(int first, float y);
    // One bounce-back step.
    void resetRollTimer(float);
    float getListHeight() const;
    void resetPosition(eng::Vec2 offset);
    void resetEffectImagePos(eng::Node*) {}

    bool touchBegan(eng::Touch* touch) override;
    void onExit() override;

    // What the list shows.
    std::size_t sceneCount() const { return m_headers.size(); }
    // The header menu of the scene at an index, in ascending scene id.
    GxMenuEx* header(std::size_t i) const { return i < m_headers.size() ? m_headers[i].get() : nullptr; }
    eng::ColorLayer* block(int sceneId) const;
    bool isCollapsed(std::size_t i) const { return i < m_headerData.size() && m_headerData[i].collapsed; }
    eng::MenuItemFont* chosenRow() const { return m_chosenRow.get(); }
    eng::Sprite* selectionBar() const { return m_bar.get(); }
    bool isBouncing() const { return m_bBouncing; }
    bool isBounceTimerRunning() const;

protected:
    TaskListView() : TaskScrollLayer(false) {}

    bool hasContent() const override { return !m_headers.empty(); }
    float contentHeight() const override { return getListHeight(); }
    eng::Node* topElement() const override;
    eng::Node* bottomElement() const override;
    void moveContent(float dy) override { resetPosition({0, dy}); }
    bool rollsNow() const override { return !m_bBouncing; }

private:
    struct SceneHeader {
        int sceneId = 0;
        int index = 0;
        bool collapsed = false;
    };
    struct Row {
        task_sys_s* task = nullptr;
    };

    // Adds a scene's header and block below y; returns the block's y.
    float addScene(const std::vector<task_sys_s*>& tasks, float y);
    void paintRow(eng::MenuItemFont* item, const task_sys_s& task, eng::Color3B colour) const;
    void placeBlock(const SceneHeader& header, const GxMenuEx& menu) const;
    void stopBounce();

    eng::WeakHandle<TaskView> m_owner;
    eng::WeakHandle<eng::Sprite> m_bar;
    eng::WeakHandle<eng::MenuItemFont> m_chosenRow;
    bool m_bBouncing = false;
    std::vector<eng::RefPtr<GxMenuEx>> m_headers;
    task_sys_widgets::OwnedUserData<SceneHeader> m_headerData;  // one per header, in the same order
    task_sys_widgets::OwnedUserData<Row> m_rowData;
    std::map<int, std::vector<task_sys_s*>> m_sceneTasks;
    std::map<int, eng::RefPtr<eng::ColorLayer>> m_sceneBlocks;
};
