#pragma once
// The right-hand view of the task window: one task's summary, goal with progress, description, money
// and a grid of reward pictures, two to a row, top to bottom. Scrolls and clips as TaskScrollLayer
// says; a flick ends at the first step that moves nothing.

#include <string>
#include <string_view>
#include <vector>

#include "GameScene/TaskSys/TaskScrollLayer.h"
#include "GameScene/TaskSys/task_sys_s.h"
#include "engine/base/Ref.h"

class TaskDetailView : public TaskScrollLayer {
public:
    static constexpr float kTextSize = 13;
    static constexpr float kLineGap = 15;
    static constexpr float kCornerTextSize = 18;
    static constexpr float kCornerInset = 5;
    static constexpr float kColumnGap = 20;
    static constexpr float kRowGap = 10;
    static constexpr float kFirstRewardHeight = 20;

    static TaskDetailView* instance(eng::Size size, int priority, std::string_view background);
    bool init(eng::Size size, int priority, std::string_view background);

    // Replaces everything shown with the task (nothing for none).
    void setTaskInfo(task_sys_s* task);
    void initialContent(task_sys_s* task);
    eng::ColorLayer* createRewardLayer(task_sys_s* task);
    static std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
        return task_sys::split(text, delimiter);
    }
    void rewardMenuCallback(eng::Ref*) {}
    void resetPos(eng::Vec2 offset);

    bool touchBegan(eng::Touch* touch) override;

    // What the view shows, top to bottom: the four texts and the reward block.
    const std::vector<eng::RefPtr<eng::Node>>& items() const { return m_items; }

protected:
    TaskDetailView() : TaskScrollLayer(true) {}

    bool hasContent() const override { return !m_items.empty(); }
    float contentHeight() const override;
    eng::Node* topElement() const override { return m_items.empty() ? nullptr : m_items.front().get(); }
    eng::Node* bottomElement() const override { return m_items.empty() ? nullptr : m_items.back().get(); }
    void moveContent(float dy) override { resetPos({0, dy}); }

private:
    // Adds an item below the previous one's bottom, a line gap between them.
    void addItem(eng::Node* item, float x, float& bottom);

    std::vector<eng::RefPtr<eng::Node>> m_items;
};
