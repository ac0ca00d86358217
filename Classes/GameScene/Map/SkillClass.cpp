/*
 * Runs the cool-down of one skill item, with m_bReady telling whether a new use may start.
 * initSkillStruct() loads the count, StartCDNumSchedule() takes the first step at once and
 * schedules the others, and CDNumScheduleCallBack() makes the item ready again and reloads the
 * count for the next use. Sweep and sound go along with a shown count but do not influence it.
 * Until an entry is attached the cool-down is 0 and no count starts.
 */
#include "GameScene/Map/SkillClass.h"

#include <cstring>
#include <string>

#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

SkillClass* SkillClass::create() { return eng::initAndAutorelease(new SkillClass); }

SkillClass* SkillClass::create(std::string_view normal, std::string_view selected, std::string_view disabled,
                               eng::Ref* target, eng::ObjectSel callback) {
    eng::Sprite* images[3] = {};
    const std::string_view files[3] = {normal, selected, disabled};
    for (int i = 0; i < 3; ++i) {
        if (files[i].empty()) continue;
        images[i] = eng::Sprite::create(files[i]);
        // A missing picture gives up before any item exists, so callers never get one that is
        // partly dressed.
        if (!images[i]) return nullptr;
    }
    SkillClass* item = create();
    if (!item) return nullptr;
    item->setTarget(target, callback);
    item->setNormalImage(images[0]);
    item->setSelectedImage(images[1]);
    item->setDisabledImage(images[2]);
    return item;
}

bool SkillClass::init() {
    if (!MenuItemSprite::init()) return false;
    m_bShowNumber = false;
    m_bReady = true;
    m_CDTime = 0;
    return true;
}

void SkillClass::initSkillStruct(const skill_sys_s& entry) {
    skillStruct = entry;
    // Attaching an entry during a count makes that count go on from the new cool-down, as the
    // timer and m_bReady stay as they are.
    m_CDTime = skillStruct.sk_cd;
}

void SkillClass::StartCDNumSchedule(bool showNumber) {
    // Set before the ready test, so a use refused during a count still switches whether that count
    // shows its number.
    m_bShowNumber = showNumber;
    if (!m_bReady) return;
    // With a cool-down of 0 the item stays ready, yet a shown use still gets its short sweep and
    // sound.
    if (m_CDTime != 0) {
        m_bReady = false;
        CDNumScheduleCallBack(0);
        // A count cut short by its first step is over already: no timer for it.
        if (!m_bReady) schedule(&SkillClass::CDNumScheduleCallBack, kStepSeconds);
    }
    if (!m_bShowNumber) return;
    if (eng::Sprite* picture = eng::Sprite::create(kSweepPicture)) {
        eng::ProgressTimer* sweep = eng::ProgressTimer::create(picture);
        sweep->setType(eng::ProgressTimer::Type::Radial);
        sweep->setReverseDirection(true);
        sweep->setAnchorPoint({0, 0});
        sweep->setPosition(0, 0);
        addChild(sweep, kSweepZ);
        sweep->runAction(eng::Sequence::create({eng::ProgressFromTo::create(sweepSeconds(), 100, 0),
                                                eng::CallFuncN::create(this, &SkillClass::RePictureCD)}));
    }
    playSkillEffect();
}

float SkillClass::sweepSeconds() const {
    return skillStruct.sk_cd == 0 ? kBareSweepSeconds : static_cast<float>(skillStruct.sk_cd);
}

void SkillClass::CDNumScheduleCallBack(float) {
    // A cool-down of 3 shows 3 at once, then 2, 1 and 0 a second apart; the call showing 0 drops
    // the count to -1 and ends it, three seconds after the start. A value of 150 becomes 0 and
    // ends within its first call.
    if (m_CDTime > kMaxCountSeconds || m_CDTime < 0) m_CDTime = 0;
    if (m_bShowNumber) showCount();
    --m_CDTime;
    if (m_CDTime >= 0) return;
    m_bReady = true;
    unschedule(&SkillClass::CDNumScheduleCallBack);
    if (m_bShowNumber && m_pNumberLabel) m_pNumberLabel->setVisible(false);
    m_CDTime = skillStruct.sk_cd;
}

// The label is created once and then reused; between counts it is only hidden. It is centred on
// the normal picture, or on the item's own size when there is none.
void SkillClass::showCount() {
    if (!m_pNumberLabel) {
        m_pNumberLabel =
            eng::CharMapLabel::create("", kNumberFont, kNumberCellWidth, kNumberCellHeight, kNumberFirstChar);
        if (!m_pNumberLabel) return;
        const eng::Node* picture = normalImage();
        const eng::Size s = picture ? picture->contentSize() : contentSize();
        m_pNumberLabel->setAnchorPoint({0.5f, 0.5f});
        m_pNumberLabel->setPosition(s.width / 2, s.height / 2 + kNumberRaise);
        m_pNumberLabel->setScale(kNumberScale);
        addChild(m_pNumberLabel, kNumberZ);
    }
    m_pNumberLabel->setVisible(true);
    m_pNumberLabel->setString(std::to_string(m_CDTime));
}

// Called by the sweep's own sequence once it has run out; each shown start adds a new sweep, so
// the old one has to go.
void SkillClass::RePictureCD(eng::Node* sweep) {
    if (sweep) sweep->removeFromParent(true);
}

void SkillClass::playSkillEffect(eng::Ref*) {
    // The name may fill its array without a closing zero, so its length is bounded by the array
    // size.
    const std::string_view sound(skillStruct.music, strnlen(skillStruct.music, sizeof skillStruct.music));
    if (!ResourcePath::check(sound)) return;
    std::string path(kSoundFolder);
    path.append(sound);
    SoundPlayer::sharedSoundPlayer()->playEffect(path.c_str());
}
