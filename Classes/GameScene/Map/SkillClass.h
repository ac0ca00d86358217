#pragma once
// One skill of the fight: a menu item carrying its skill entry that counts the cool-down down in whole
// seconds and, when asked to, shows the seconds left over its picture with a radial sweep and plays the
// skill's sound. Picture-less items (the arena robot's) only count.
//
// The item keeps its own copy of the entry: the skill list push rebuilds the store's list, so an
// address into it would not outlive the next push.

#include <cstdint>
#include <string_view>

#include "Common/records/skill.h"
#include "engine/base/Selector.h"
#include "engine/ui/MenuItem.h"

namespace eng {
class CharMapLabel;
class Node;
class ProgressTimer;
}  // namespace eng

class SkillClass : public eng::MenuItemSprite {
public:
    static constexpr const char* kSweepPicture = "ui/ui_CD.png";
    static constexpr const char* kNumberFont = "font/tuffy_bold_italic-charmap.png";
    static constexpr const char* kSoundFolder = "music/effect/";
    static constexpr int kNumberCellWidth = 48;
    static constexpr int kNumberCellHeight = 64;
    static constexpr unsigned char kNumberFirstChar = 32;
    static constexpr float kNumberScale = 0.4f;
    static constexpr float kNumberRaise = 5;
    static constexpr float kStepSeconds = 1.0f;
    // How long the sweep runs for a skill without a cool-down.
    static constexpr float kBareSweepSeconds = 0.8f;
    // A longer count is taken as a broken entry and ends at once.
    static constexpr int kMaxCountSeconds = 100;
    static constexpr int kSweepZ = 1;
    static constexpr int kNumberZ = 2;

    // Without pictures, target or callback; nothing when that fails.
    static SkillClass* create();
    // Picture file names (an empty name gives no picture); nothing when a named picture is missing.
    static SkillClass* create(std::string_view normal, std::string_view selected, std::string_view disabled = {},
                              eng::Ref* target = nullptr, eng::ObjectSel callback = nullptr);
    static SkillClass* create(std::string_view normal, std::string_view selected, eng::Ref* target,
                              eng::ObjectSel callback) {
        return create(normal, selected, {}, target, callback);
    }
    template <class T>
    static SkillClass* create(std::string_view normal, std::string_view selected, T* target, void (T::*f)(eng::Ref*)) {
        return create(normal, selected, {}, target, eng::sel(f));
    }
    template <class T>
    static SkillClass* create(std::string_view normal, std::string_view selected, std::string_view disabled,
                              T* target, void (T::*f)(eng::Ref*)) {
        return create(normal, selected, disabled, target, eng::sel(f));
    }

    bool init() override;

    void setNormalSprite(eng::Node* sprite) { setNormalImage(sprite); }
    void setSelectedSprite(eng::Node* sprite) { setSelectedImage(sprite); }
    void setDisabledSprite(eng::Node* sprite) { setDisabledImage(sprite); }

    // Copies the entry and arms the count with its cool-down.
    void initSkillStruct(const skill_sys_s& entry);
    // The attached entry (all zero until one is attached).
    skill_sys_s* getSkillStruct() { return &skillStruct; }
    const skill_sys_s* getSkillStruct() const { return &skillStruct; }

    void SetCDIndex(bool ready) { m_bReady = ready; }
    bool GetCDIndex() const { return m_bReady; }
    // Starts the cool-down; a use while a count runs starts nothing.
    void StartCDNumSchedule(bool showNumber);
    void CDNumScheduleCallBack(float dt);
    void RePictureCD(eng::Node* sweep);
    void playSkillEffect(eng::Ref* ignored = nullptr);
    void initPictureCD() {}

    bool showsNumber() const { return m_bShowNumber; }
    int cdTime() const { return m_CDTime; }
    // Created on the first shown count.
    eng::CharMapLabel* numberLabel() const { return m_pNumberLabel; }

protected:
    SkillClass() = default;

private:
    void showCount();
    float sweepSeconds() const;

    skill_sys_s skillStruct{};
    bool m_bShowNumber = false;
    bool m_bReady = true;
    int32_t m_CDTime = 0;
    eng::CharMapLabel* m_pNumberLabel = nullptr;  // a child while set
};
