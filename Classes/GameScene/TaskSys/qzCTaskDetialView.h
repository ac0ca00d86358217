#pragma once
// The detail pane of the task log: a vertical scroll view stacking, bottom up, the reward icons in
// rows of three (silver, experience, goods), "任务奖励：", the description and "任务描述：", the goal
// and "任务目标：". A hidden caption still takes its height, and the reward block keeps 90 pixels
// without icons; the content is shown from its top.

#include "engine/ui/ScrollView.h"

struct tagTASKITEMDATA;
namespace eng {
class TextLabel;
}

class qzCTaskDetialView : public eng::ScrollView {
public:
    static constexpr float kWidth = 330;
    static constexpr float kIconStep = 70;

    // The pane even when the scroll view cannot be made (then it shows nothing).
    static qzCTaskDetialView* create(eng::Size viewSize, eng::Node* container = nullptr);
    bool initWithViewSize(eng::Size viewSize, eng::Node* container);
    ~qzCTaskDetialView() override = default;

    void initLayout();
    // Shows one task; nothing for no record.
    void updateContents(const tagTASKITEMDATA* item);
    // Hides the captions, empties the texts and removes the icons; the layout stays.
    void clearContents();
    void updateContentPosition();

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    eng::TextLabel* goalTitle() const { return m_pGoalTitle; }
    eng::TextLabel* descTitle() const { return m_pDescTitle; }
    eng::TextLabel* awardTitle() const { return m_pAwardTitle; }
    eng::TextLabel* goalText() const { return m_pGoalText; }
    eng::TextLabel* descText() const { return m_pDescText; }
    eng::Node* goalBox() const { return m_pGoalBox; }
    eng::Node* descBox() const { return m_pDescBox; }
    eng::Node* awardBox() const { return m_pAwardBox; }

protected:
    qzCTaskDetialView() = default;

private:
    eng::TextLabel* m_pGoalTitle = nullptr;  // descendants once laid out
    eng::TextLabel* m_pDescTitle = nullptr;
    eng::TextLabel* m_pAwardTitle = nullptr;
    eng::TextLabel* m_pGoalText = nullptr;
    eng::TextLabel* m_pDescText = nullptr;
    eng::Node* m_pGoalBox = nullptr;
    eng::Node* m_pDescBox = nullptr;
    eng::Node* m_pAwardBox = nullptr;
};
