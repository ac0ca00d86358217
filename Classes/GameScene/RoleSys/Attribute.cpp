/*
 * Shows a set of figures from the player record and keeps them current through notifications.
 * initWithSize builds captions and empty value labels on three background pictures, then fills
 * them with the same draw methods that the notification handlers use later. The combat values pass
 * through m_values: readValues copies them from the record and drawValues prints the copy, so a
 * change needs both, in that order. HP and MP have no copy; drawBars takes them straight from the
 * record.
 */
#include "GameScene/RoleSys/Attribute.h"

#include <algorithm>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/PopupText.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kSignBackground = "ui/FigureSys/sign_bg.png";
constexpr const char* kBaseBackground = "ui/FigureSys/base_bg.png";
constexpr const char* kBarFrame = "ui/FigureSys/pro_bg.png";
constexpr const char* kRedBar = "ui/FigureSys/red_pro.png";
constexpr const char* kBlueBar = "ui/FigureSys/blue_pro.png";
constexpr eng::Color3B kCaptionColour{135, 211, 147};

// Index i here, in the raw array of readValues, in m_values and in m_valueLabels means the same
// value, so a change of order has to be made in all of them.
constexpr const char* kValueCaptions[Attribute::kValueCount] = {
    "暴  击:", "破  击:", "命  中:", "攻  击:", "免  爆:", "格  挡:", "闪  避:", "防  御:",
};

// The record is fetched anew for each draw, so the panel keeps no pointer to it between
// notifications.
player_subset* player() { return GlobalDataMgr::sharedGlobalDataMgr()->getPlayer(); }

// A value of the record as it is meant, signed; below 0 it shows 0.
int32_t clamped(uint32_t raw) { return std::max<int32_t>(0, static_cast<int32_t>(raw)); }

}  // namespace

Attribute* Attribute::create(eng::Size size, int priority, int mode) {
    return eng::initAndAutorelease(new Attribute, &Attribute::initWithSize, size, priority, mode);
}

// Takes the layer out of the notification centre, so that no later post is delivered to a
// destroyed panel.
Attribute::~Attribute() { eng::NotificationCenter::shared().removeAllObservers(this); }

const char* Attribute::schoolName(int school) {
    if (school == 1) return "华山派";
    if (school == 2) return "日月神教";
    return "花月坊";
}

float Attribute::barShare(uint32_t current, uint32_t maximum) {
    // Avoids a division by zero; an empty maximum gives an empty bar. Otherwise 30 of 120 gives
    // 0.25, and a current value above the maximum gives 1, so the bar can't outgrow its frame.
    if (maximum == 0) return 0;
    return std::clamp(static_cast<float>(current) / static_cast<float>(maximum), 0.0f, 1.0f);
}

bool Attribute::initWithSize(eng::Size size, int priority, int mode) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    m_nMode = mode;
    setTouchEnabled(true);
    setContentSize(size);
    const float x = size.width / 2 - 5;
    eng::Sprite* upper = kit::addSprite(this, kSignBackground, {0.5f, 0}, {x, 253});
    eng::Sprite* middle = kit::addSprite(this, kBaseBackground, {0.5f, 0.5f}, {x, size.height / 2 + 13});
    eng::Sprite* lower = kit::addSprite(this, kSignBackground, {0.5f, 0}, {x, 23});

    const player_subset* p = player();
    // If a background picture can't be made, its labels go on the layer itself at the same
    // coordinates. The middle and lower blocks do likewise.
    eng::Node* top = upper ? static_cast<eng::Node*>(upper) : this;
    kit::addLabel(top, "称  号:", 18, kCaptionColour, {0, 0.5f}, {12, 20});
    kit::addLabel(top, "帮  会:", 18, kCaptionColour, {0, 0.5f}, {12, 55});
    kit::addLabel(top, "门  派:", 18, kCaptionColour, {0, 0.5f}, {12, 90});
    kit::addLabel(top, "战斗力:", 18, kCaptionColour, {0, 0.5f}, {12, 125});
    m_pCombatPower = kit::addLabel(top, std::to_string(p->combat_power), 18, kit::kWhite, {0, 0.5f}, {85, 123});
    m_pGang = kit::addLabel(top, std::string(PopupText::field(p->gang_name, sizeof p->gang_name)), 18, kit::kWhite,
                            {0, 0.5f}, {85, 55});
    m_pSchool = kit::addLabel(top, schoolName(p->job), 18, kit::kWhite, {0, 0.5f}, {85, 88});
    // Leaving here keeps the bars and the HP, MP and value labels null, which is why the draw
    // methods and the accessors' callers have to allow for null.
    if (m_nMode != 0) return true;

    readValues();
    eng::Node* mid = middle ? static_cast<eng::Node*>(middle) : this;
    kit::addLabel(mid, "内  力:", 18, kCaptionColour, {0, 0.5f}, {12, 20});
    kit::addLabel(mid, "气  血:", 18, kCaptionColour, {0, 0.5f}, {12, 55});
    kit::addSprite(mid, kBarFrame, {0, 0.5f}, {85, 55});
    kit::addSprite(mid, kBarFrame, {0, 0.5f}, {85, 20});
    // The bar is anchored at its left edge, so the horizontal scale set in drawBars shortens it
    // from the right while its start stays at x 85.
    m_pHpBar = kit::addSprite(mid, kRedBar, {0, 0.5f}, {85, 55}, 1);
    m_pMpBar = kit::addSprite(mid, kBlueBar, {0, 0.5f}, {85, 20}, 1);
    m_pHp = kit::addLabel(mid, "", 18, kit::kWhite, {0.5f, 0.5f}, {177.5f, 55}, 10);
    m_pMp = kit::addLabel(mid, "", 18, kit::kWhite, {0.5f, 0.5f}, {177.5f, 20}, 10);

    eng::Node* bottom = lower ? static_cast<eng::Node*>(lower) : this;
    for (int i = 0; i < kValueCount; ++i) {
        // Values 0–3 fill the left column and 4–7 the right, each from the bottom up. Index 5
        // lands on the right at y = 20 + 35 × 1 = 55, with its caption at x 160 and its number at
        // x 235.
        const bool left = i < 4;
        const float y = 20.0f + 35.0f * (i % 4);
        kit::addLabel(bottom, kValueCaptions[i], 18, kCaptionColour, {0, 0.5f}, {left ? 12.0f : 160.0f, y});
        m_valueLabels[i] = kit::addLabel(bottom, "", 18, kit::kWhite, {0, 0.5f}, {left ? 85.0f : 235.0f, y});
    }
    drawBars();
    drawValues();
    // Observing starts last, when the labels are in place and hold their first values.
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &Attribute::FightInfo, "FightRes");
    centre.addObserver(this, &Attribute::UpDatePlayerData_0, "player_attr_change");
    return true;
}

void Attribute::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

bool Attribute::touchBegan(eng::Touch*) {
    eng::log("window window window");
    return true;
}

// Null for an index outside 0–7, and for every index when the mode isn't 0, since no value label
// is built then.
eng::TextLabel* Attribute::valueLabel(int index) const {
    if (index < 0 || index >= kValueCount) return nullptr;
    return m_valueLabels[static_cast<size_t>(index)];
}

void Attribute::readValues() {
    const player_subset* p = player();
    const uint32_t raw[kValueCount] = {p->crit, p->pierce, p->hit, p->attack, p->crit_resist, p->block, p->dodge,
                                       p->defence};
    // The unsigned field is read as signed first, so a raw 4294967295 counts as −1 and is kept as
    // 0 instead of a huge number.
    for (int i = 0; i < kValueCount; ++i) m_values[static_cast<size_t>(i)] = clamped(raw[i]);
}

void Attribute::drawBars() {
    const player_subset* p = player();
    // The text prints the record's numbers as they are, while the bar below is limited: 120/100
    // would read so beside a bar that is just full.
    if (m_pHp) m_pHp->setString(std::to_string(p->hp) + "/" + std::to_string(p->hp_max));
    if (m_pMp) m_pMp->setString(std::to_string(p->mp) + "/" + std::to_string(p->mp_max));
    if (m_pHpBar) m_pHpBar->setScaleX(barShare(p->hp, p->hp_max));
    if (m_pMpBar) m_pMpBar->setScaleX(barShare(p->mp, p->mp_max));
}

void Attribute::drawValues() {
    for (int i = 0; i < kValueCount; ++i)
        if (m_valueLabels[i]) m_valueLabels[i]->setString(std::to_string(m_values[static_cast<size_t>(i)]));
}

// Leaves m_values alone and redraws HP and MP only.
void Attribute::FightInfo(const eng::NotificationPayload&) { drawBars(); }

void Attribute::UpDatePlayerData_0(const eng::NotificationPayload&) {
    // Has to run before drawValues, which prints the copy in m_values and not the record.
    readValues();
    if (m_pCombatPower) m_pCombatPower->setString(std::to_string(player()->combat_power));
    drawBars();
    drawValues();
}
