#pragma once
// The give-up confirmation of the task window: the question 放弃"<task name>" and two buttons of
// kButtonSize side by side, kButtonGap apart, centred at the bottom. Modal at its priority (it claims and
// swallows every touch there); each button sits in its own menu one step before it.

#include <string_view>

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Ref.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"
#include "engine/text/TextLabel.h"

class TaskAbandonView : public eng::ColorLayer {
public:
    static constexpr eng::Size kButtonSize{80, 28};
    static constexpr float kButtonGap = 25;
    static constexpr float kButtonY = 10;
    static constexpr float kQuestionSize = 17;
    static constexpr float kQuestionRise = 20;

    static TaskAbandonView* instance(eng::Size size, int priority, std::string_view name, std::string_view background);
    bool init(eng::Size size, int priority, std::string_view name, std::string_view background);

    // The confirming button: the caller's selector on the caller's target.
    void setOkButton(std::string_view normal, std::string_view selected, eng::Ref* target, eng::ObjectSel selector);
    // The cancelling button: closes the confirmation.
    void setCancelButton(std::string_view normal, std::string_view selected);
    void cancelButtonCallback(eng::Ref* sender);

    bool touchBegan(eng::Touch*) override { return true; }

    eng::TextLabel* question() const { return m_question.get(); }
    GxMenuEx* okMenu() const { return m_ok.get(); }
    GxMenuEx* cancelMenu() const { return m_cancel.get(); }

protected:
    TaskAbandonView() = default;

private:
    bool build(eng::Size size, int priority, std::string_view name, std::string_view background);
    GxMenuEx* addButton(std::string_view normal, std::string_view selected, eng::Ref* target, eng::ObjectSel selector,
                        float x);

    int m_nPriority = 0;
    eng::Size m_buttonSize;
    eng::WeakHandle<eng::TextLabel> m_question;
    eng::WeakHandle<GxMenuEx> m_ok;
    eng::WeakHandle<GxMenuEx> m_cancel;
};
