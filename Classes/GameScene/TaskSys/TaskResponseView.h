#pragma once
// The box in which an NPC offers a task (accept mode) or takes it back (submit mode): the NPC's picture,
// the NPC's words, the money reward, the reward pictures at kRewardScale and two buttons. The first
// button runs the caller's action and leaves the view to the caller; the second closes the view.
// Modal at its priority P (claims and swallows every touch there); its buttons use P − 1.
//
// The view shows a task record of its own, whatever task it is given.

#include <string>
#include <string_view>
#include <vector>

#include "GameScene/TaskSys/task_sys_s.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

class TaskResponseView : public eng::ColorLayer {
public:
    enum Mode { kAcceptMode = 0, kSubmitMode = 1 };

    static constexpr const char* kBackground = "images/ui/taskSys/pop_bg25.png";
    static constexpr const char* kAccept = "images/ui/accepted_btn.png";
    static constexpr const char* kAcceptPressed = "images/ui/Accepted_pressed_btn.png";
    static constexpr const char* kGiveUp = "images/ui/giveup_btn.png";
    static constexpr const char* kGiveUpPressed = "images/ui/giveup_pressed_btn.png";
    static constexpr const char* kFinish = "images/ui/finish_btn.png";
    static constexpr const char* kFinishPressed = "images/ui/finish_pressed_btn.png";
    static constexpr const char* kClose = "images/ui/close_btn.png";
    static constexpr const char* kClosePressed = "images/ui/close_pressed_btn.png";
    static constexpr float kTextSize = 14;
    static constexpr float kCornerTextSize = 18;
    static constexpr float kRewardScale = 0.8f;
    static constexpr float kPictureY = 15;
    static constexpr float kButtonsY = 15;
    static constexpr float kButtonGap = 30;
    static constexpr float kGap = 5;
    static constexpr float kTalkFromTop = 15;
    static constexpr float kMoneyInset = 15;  // the money text's box ends this far from the right edge

    static TaskResponseView* createAccessView(eng::Size size, const task_sys_s* task, eng::Ref* target,
                                              eng::ObjectSel selector, std::string_view picture, int priority);
    static TaskResponseView* createSubmitView(eng::Size size, const task_sys_s* task, eng::Ref* target,
                                              eng::ObjectSel selector, std::string_view picture, int priority);
    bool init(eng::Size size, const task_sys_s* task, eng::Ref* target, eng::ObjectSel selector,
              std::string_view picture, int priority, int mode);

    static std::vector<std::string> split(std::string_view text, std::string_view delimiter) {
        return task_sys::split(text, delimiter);
    }
    void taskAbandonMenuCallback(eng::Ref* sender);
    void taskCloseMenuCallback(eng::Ref* sender);
    void taskFinishedMenuCallback(eng::Ref* sender);
    void rewardMenuCallback(eng::Ref*) {}

    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}

    // What the view shows.
    const task_sys_s& task() const { return m_task; }
    eng::TextLabel* talkLabel() const { return m_talk.get(); }
    eng::TextLabel* moneyLabel() const { return m_money.get(); }
    const std::vector<eng::RefPtr<GxMenuEx>>& rewardMenus() const { return m_rewards; }
    GxMenuEx* buttonMenu() const { return m_buttons.get(); }

protected:
    TaskResponseView() = default;

private:
    static TaskResponseView* create(eng::Size size, const task_sys_s* task, eng::Ref* target, eng::ObjectSel selector,
                                    std::string_view picture, int priority, int mode);
    bool build(eng::Size size, const task_sys_s* task, eng::Ref* target, eng::ObjectSel selector,
               std::string_view picture, int priority, int mode);
    void addRewards();
    void addButtons(eng::Ref* target, eng::ObjectSel selector, int mode);
    void close();

    int m_nPriority = 0;
    task_sys_s m_task{};
    eng::WeakHandle<eng::TextLabel> m_talk;
    eng::WeakHandle<eng::TextLabel> m_money;
    std::vector<eng::RefPtr<GxMenuEx>> m_rewards;
    eng::WeakHandle<GxMenuEx> m_buttons;
};
