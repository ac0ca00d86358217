#pragma once
// A small box in which an NPC offers a task: a background, one line of speech, and the take and cancel
// buttons. Taking asks for the NPC task dialog ("show_task_content_wnd") and closes the box; cancelling
// asks for the NPC line box to go ("hid_task_talk_wnd") and leaves the box open. Building the box copies
// the first task of the task table into the store's single task item record.
//
// The box swallows every touch that begins inside its rectangle, at the priority it was made with; its
// buttons sit in an engine menu at the standard menu priority.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class TextLabel;
}

class qzCNpcTaskWnd : public eng::ColorLayer {
public:
    static constexpr const char* kBackground = "scene/tasksys/npc_talk_bk.png";
    static constexpr const char* kButton = "common/btn.png";
    static constexpr const char* kButtonPressed = "common/btn_pressed.png";
    static constexpr const char* kFont = "宋体";
    static constexpr const char* kTakeCaption = "接取任务";
    static constexpr const char* kCancelCaption = "取消";
    static constexpr const char* kLine = "  少侠，进来山贼经常骚扰村民，赵铺头请你去无量山杀死那里的猴子为民除害";
    static constexpr const char* kTakeNotification = "show_task_content_wnd";
    static constexpr const char* kCancelNotification = "hid_task_talk_wnd";
    static constexpr float kButtonInset = 30;
    static constexpr float kButtonY = 2;
    static constexpr float kCaptionSize = 18;
    static constexpr float kLineSize = 15;
    static constexpr eng::Size kLineBox{200, 100};
    static constexpr int kLineTag = 100;

    static qzCNpcTaskWnd* create(int priority);
    bool init() override;
    void updateContent(int) {}

    void confirmCallback(eng::Ref* sender);
    void cancelCallback(eng::Ref* sender);

    bool touchBegan(eng::Touch* touch) override;

    int touchPriorityOfBox() const { return m_nPriority; }
    eng::TextLabel* textLabel() const { return m_pTextLabel; }

protected:
    explicit qzCNpcTaskWnd(int priority) : m_nPriority(priority) {}

private:
    void addButton(eng::Node* menu, const char* caption, eng::Vec2 anchor, float x, eng::ObjectSel action);
    // The first data row of the task table into the store's task item record.
    static void copyFirstTask();

    int m_nPriority = 0;
    eng::Size m_size;
    eng::TextLabel* m_pTextLabel = nullptr;  // a child
};
