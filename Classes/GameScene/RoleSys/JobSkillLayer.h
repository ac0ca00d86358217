#pragma once
// The job-skill page of the skill window: up to seven icons of the player's job skills at places fixed
// by their index in the store's skill list, the details of the selected skill and one button that
// learns it (0x0221, the server decides) or upgrades it (0x0222, once the level and silver suffice).
//
// The page keeps the selected skill's id, never a record: the skill list is rebuilt in place by the
// list push, so each use looks the skill up again. The icons are fixed when the page is built.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Net/PendingRequest.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

struct skill_sys_s;
class SkillSysWindowLayer;
namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

class JobSkillLayer : public eng::Layer {
public:
    static constexpr int kPositionCount = 7;
    static constexpr uint32_t kLastSkill = 200006;
    static constexpr const char* kFlashSheet = "animation/skill/skill_upgrade.plist";

    static JobSkillLayer* create(eng::Size size, int priority, SkillSysWindowLayer* window);
    ~JobSkillLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }

    // 1 selects the third icon when there are three, 2 presses the button.
    void doGuideByID(int step);
    void ShowSkillInfoCall(eng::Ref* sender);
    void UpgradeSkillCall(eng::Ref* sender = nullptr);
    // Player level >= base level and silver >= the upgrade price.
    bool isReadyToLearn(const skill_sys_s& skill) const;
    // "skill_tmoney" x (skill level + 1).
    static uint64_t GetUpGradeSkillMoney(const skill_sys_s& skill);
    static eng::Vec2 iconPosition(int index);

    uint32_t selectedId() const { return m_uSelected; }
    const std::vector<eng::MenuItemSprite*>& icons() const { return m_icons; }
    eng::Node* details() const { return m_pDetails; }
    eng::MenuItemSprite* button() const { return m_pButton; }
    eng::TextLabel* caption() const { return m_pCaption; }
    eng::Sprite* selection() const { return m_pSelection; }

protected:
    JobSkillLayer() = default;
    bool initWithWindow(eng::Size size, int priority, SkillSysWindowLayer* window);

private:
    skill_sys_s* selected() const;
    void InitSkillIconWithVec();
    void UpdataSkillUpGradeBtn(const skill_sys_s& skill);
    void ShowSkillInfo(const skill_sys_s& skill);
    void redrawSelected(const eng::NotificationPayload& = {});
    void learnResult(const eng::NotificationPayload& payload);
    void upgradeResult(const eng::NotificationPayload& payload);
    void setWarningDialog(const std::string& text, int seconds);
    void clearWarning(float);
    void runUpgradeAni(eng::Vec2 point);
    void refreshBadge();

    int m_nPriority = 0;
    eng::WeakHandle<SkillSysWindowLayer> m_window;
    uint32_t m_uSelected = 0;
    uint64_t m_uPrice = 0;
    bool m_bWarningShown = false;
    PendingRequest m_request;  // the learn or the upgrade out
    std::vector<eng::MenuItemSprite*> m_icons;
    eng::Node* m_pDetails = nullptr;
    eng::Sprite* m_pSelection = nullptr;
    eng::MenuItemSprite* m_pButton = nullptr;
    eng::TextLabel* m_pCaption = nullptr;
};
