/*
 * Shows the meridian training and lets the player pay cultivation for the next step. Building the
 * tab subscribes to three notifications and then queries the state. m_bLastWasQuery tells
 * UpDateVesselSys whether to redraw all meridians or advance the one just trained, and
 * CultivateVessel saves the current meridian and cycle first, because the answer is judged against
 * them. In the state, acupoint is the meridian to train next and level is its cycle, so finished
 * work lies one step behind them.
 */
#include "GameScene/RoleSys/vesselSys.h"

#include <algorithm>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/FigureSys.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kFigure = "ui/VesselSys/left_bg.png";
constexpr const char* kGrayIcon = "ui/VesselSys/gray_icon.png";
constexpr const char* kRedIcon = "ui/VesselSys/red_icon.png";
constexpr const char* kBlueIcon = "ui/VesselSys/blue_icon.png";
constexpr const char* kProgress = "ui/VesselSys/progress_bg.png";
constexpr const char* kAttributeBox = "ui/VesselSys/award_attr_bg.png";
constexpr const char* kCultivationRow = "ui/VesselSys/cultivation_bg.png";
constexpr const char* kButton = "ui/VesselSys/cultivate_btn.png";
constexpr eng::Color3B kCyan{0, 255, 228};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kBlack{0, 0, 0};
constexpr int kTipZ = 100;
// Slots 0-9 of the record's attributes are the gains; slot 10 is the cost of the next step.
constexpr int kCostIndex = 10;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The gain boxes: place, caption and index into the record's gains.
struct Gain {
    eng::Vec2 at;
    const char* caption;
    int index;
};
// Each column climbs in steps of 26 while its indices fall, 4 to 0 on the left and 9 to 5 on the
// right, so the index, not the table position, picks the m_gains slot.
constexpr Gain kGains[] = {
    {{20, 15}, "命中: ", 4},  {{20, 41}, "内力: ", 3},  {{20, 67}, "血量: ", 2},  {{20, 93}, "防御: ", 1},
    {{20, 119}, "攻击: ", 0}, {{170, 15}, "格挡: ", 9}, {{170, 41}, "破击: ", 8}, {{170, 67}, "免暴: ", 7},
    {{170, 93}, "暴击: ", 6}, {{170, 119}, "闪避: ", 5},
};

// A caption with its value label right after it.
eng::TextLabel* captioned(eng::Node* parent, const char* caption, float size, eng::Vec2 at, eng::Vec2 anchor) {
    eng::TextLabel* name = kit::addLabel(parent, caption, size, kCyan, anchor, at);
    // The value starts where the caption ends, which needs a left anchor (x 0), as both callers
    // pass.
    const float x = at.x + (name ? name->contentSize().width : 0);
    return kit::addLabel(parent, "0", size, kit::kGold, anchor, {x, at.y});
}

}  // namespace

vesselSys* vesselSys::create(eng::Size size, int priority, eng::Node* owner) {
    return eng::initAndAutorelease(new vesselSys, &vesselSys::initWithSize, size, priority, owner);
}

vesselSys::~vesselSys() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool vesselSys::initWithSize(eng::Size size, int priority, eng::Node* owner) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    m_owner = owner;
    setContentSize(size);
    setTouchEnabled(true);
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &vesselSys::UpDateVesselSys, "vesselsys_data");
    centre.addObserver(this, &vesselSys::UpDatePlayerCultivation, "reward_cultivation");
    centre.addObserver(this, &vesselSys::CultivateVesselResult, "vessel_cultivate_result");

    eng::Sprite* root = eng::Sprite::create();
    root->setAnchorPoint({0, 0});
    addChild(root);
    eng::Sprite* figure = kit::addSprite(root, kFigure, {0, 0}, {40, 13}, 10);
    // Without the figure picture the icons hang on the bare root and 300 serves as the width.
    eng::Node* board = figure ? static_cast<eng::Node*>(figure) : root;
    const float w = figure ? figure->contentSize().width : 300;
    const eng::Vec2 places[kMeridians] = {{w / 2 - 5, 335}, {78, 285},  {50, 200},  {75, 115},
                                          {w / 2 - 5, 85},  {235, 130}, {240, 205}, {w / 2 - 5, 225}};
    // Slot i belongs to meridian i + 1. Both overlays start hidden, so an untrained meridian shows
    // the gray icon; the count at z 20 stays above the overlays at 15 and the animation at 10.
    for (int i = 0; i < kMeridians; ++i) {
        eng::Sprite* icon = kit::addSprite(board, kGrayIcon, {0.5f, 0.5f}, places[i], 1);
        m_icons[i] = icon;
        if (!icon) continue;
        const eng::Vec2 middle{icon->contentSize().width / 2, icon->contentSize().height / 2};
        m_red[i] = kit::addSprite(icon, kRedIcon, {0.5f, 0.5f}, middle, 15);
        m_blue[i] = kit::addSprite(icon, kBlueIcon, {0.5f, 0.5f}, middle, 15);
        if (m_red[i]) m_red[i]->setVisible(false);
        if (m_blue[i]) m_blue[i]->setVisible(false);
        m_counts[i] = kit::addLabel(icon, "1", 18, kit::kWhite, {0.5f, 0.5f}, middle, 20);
    }
    m_pRealm = kit::addLabel(board, kRealms[0], 18, kit::kWhite, {0.5f, 0.5f}, {230, 329}, 2);

    eng::Sprite* progress = kit::addSprite(this, kProgress, {0, 0}, {size.width / 2 - 2, 300}, 1);
    eng::Node* strip = progress ? static_cast<eng::Node*>(progress) : this;
    kit::addLabel(strip, "第", 20, kBlack, {0, 0.5f}, {20, 55});
    m_pCycle = kit::addLabel(strip, "0", 22, kRed, {0.5f, 0.5f}, {55, 55});
    kit::addLabel(strip, "周天", 20, kBlack, {0, 0.5f}, {70, 55});
    kit::addLabel(strip, "进度:", 15, kCyan, {0, 0.5f}, {20, 20});
    m_pLast = kit::addLabel(strip, kNames[0], 15, kit::kGold, {0, 0.5f}, {63, 20});

    eng::Sprite* box = kit::addSprite(this, kAttributeBox, {0, 0.5f}, {size.width / 2 - 2, size.height / 2 - 25}, 1);
    eng::Node* gains = box ? static_cast<eng::Node*>(box) : this;
    const float boxHeight = box ? box->contentSize().height : 160;
    kit::addLabel(gains, "已获得属性", 19, kit::kGreen, {0, 1}, {20, boxHeight - 10});
    for (const Gain& g : kGains) m_gains[static_cast<size_t>(g.index)] = captioned(gains, g.caption, 18, g.at, {0, 0});

    // The row at y 20 holds the cost and the one at 66 the cultivation; the test y < 50 picks both
    // caption and member.
    for (float y : {20.0f, 66.0f}) {
        eng::Sprite* row = kit::addSprite(this, kCultivationRow, {0, 0}, {size.width / 2 - 2, y}, 1);
        eng::Node* holder = row ? static_cast<eng::Node*>(row) : this;
        const float middle = row ? row->contentSize().height / 2 : y;
        eng::TextLabel* value =
            captioned(holder, y < 50 ? "需要修为: " : "现有修为: ", 17, {20, middle}, {0, 0.5f});
        (y < 50 ? m_pCost : m_pCultivation) = value;
    }

    if (eng::MenuItemSprite* button = pressable_item::create(kButton, this, &vesselSys::CultivateVessel)) {
        button->setAnchorPoint({1, 0});
        button->setPosition(size.width - 40, 5);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, button);
        menu->setPosition(0, 0);
        addChild(menu, 3);
    }
    // Sent last, once the observers and labels that take the answer exist.
    sendRequest(0);
    return true;
}

void vesselSys::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

bool vesselSys::touchBegan(eng::Touch*) {
    eng::log("window window window");
    return true;
}

eng::Sprite* vesselSys::icon(int m) const { return validMeridian(m) ? m_icons[m - 1] : nullptr; }
eng::Sprite* vesselSys::redOverlay(int m) const { return validMeridian(m) ? m_red[m - 1] : nullptr; }
eng::Sprite* vesselSys::blueOverlay(int m) const { return validMeridian(m) ? m_blue[m - 1] : nullptr; }
eng::TextLabel* vesselSys::countLabel(int m) const { return validMeridian(m) ? m_counts[m - 1] : nullptr; }
eng::TextLabel* vesselSys::gainLabel(int index) const {
    return index >= 0 && index < 10 ? m_gains[static_cast<size_t>(index)] : nullptr;
}
eng::Sprite* vesselSys::animation(int m) const {
    eng::Sprite* i = icon(m);
    return i ? dynamic_cast<eng::Sprite*>(i->getChildByTag(kAnimationTag)) : nullptr;
}

void vesselSys::sendRequest(uint16_t operation) {
    acupoint_up_req_s* req = store()->getAcupointUpReq();
    req->operation = operation;
    req->role_id = store()->getPlayer()->role_id;
    // Read when the answer arrives, so it has to describe the latest request sent.
    m_bLastWasQuery = operation == 0;
    kit::sendRequest(kRequest, req, kAcupointUpReqDesc);
}

void vesselSys::CultivateVessel(eng::Ref*) {
    SoundPlayer::sharedSoundPlayer()->playEffect(kPressSound);
    const acupoint_res_s* state = store()->getAcupointRes();
    // An answer equal to this pair counts as a failed step; after a success the pair names the
    // meridian and cycle just finished.
    m_nSavedAcupoint = state->acupoint;
    m_nSavedCycle = state->level;
    if (state->level == kComplete) return createTipsLayer("已修炼至最高境界，无需再修炼！", 3);
    if (m_cultivate.pending()) return;
    // Having exactly the cost is enough. The pending mark is set before sending, so further
    // presses stop at the check above until UpDateVesselSys ends it.
    if (store()->getPlayer()->cultivation >= state->attributes[kCostIndex]) {
        m_cultivate.begin(kRequest);
        sendRequest(1);
        return;
    }
    createTipsLayer("修炼失败：修为不足！", 3);
}

void vesselSys::doGuideByID(int step) {
    // Takes the same path as a button press, with the same checks.
    if (step == 1) CultivateVessel();
}

void vesselSys::UpDateVesselSys(const eng::NotificationPayload& payload) {
    const auto* record = static_cast<const acupoint_res_s*>(payload.pointer());
    if (!record) return;
    const acupoint_res_s state = *record;
    eng::log("jjie=%d,xuewei=%d,ztian=%d", state.realm, state.acupoint, state.level);
    // Nothing moved since the press, so the step failed; ending the pending mark here lets the
    // player try again.
    if (state.acupoint == m_nSavedAcupoint && state.level == m_nSavedCycle) {
        createTipsLayer("修炼失败！", 3);
        m_cultivate.end();
        return;
    }
    initVesselSys(state);
    const uint32_t cultivation = store()->getPlayer()->cultivation;
    if (!m_bLastWasQuery) {
        SoundPlayer::sharedSoundPlayer()->playEffect(kDoneSound);
        // Acupoint 2 after a cultivation means meridian 1 was just finished. From cycle 2 on, the
        // previous cycle's animations are cleared before drawOneTimes starts the new one.
        if (state.acupoint == 2 && state.level > 1)
            for (int m = 1; m <= kMeridians; ++m)
                if (eng::Sprite* i = icon(m)) kit::removeTagged(i, kAnimationTag);
        // Level 109 means 108 cycles are done. Otherwise the finished meridian takes the saved
        // cycle: going from meridian 3, cycle 5 to meridian 4 writes 5 on meridian 3.
        if (state.level == kComplete) {
            if (eng::TextLabel* last = countLabel(kMeridians)) last->setString("108");
        } else if (eng::TextLabel* saved = countLabel(m_nSavedAcupoint)) {
            saved->setString(std::to_string(m_nSavedCycle));
        }
        drawOneTimes(m_nSavedAcupoint, m_nSavedCycle);
        // Subtracts the cost of the step just paid, so m_nPreviousCost may take the next cost only
        // afterwards. The signed 64-bit type keeps 100 - 120 at -20, shown as 0, where uint32_t
        // would wrap.
        showCultivation(static_cast<int64_t>(cultivation) - m_nPreviousCost);
        m_nPreviousCost = state.attributes[kCostIndex];
        // Maps the meridian just finished to 10-17: acupoint 2 gives 10 for meridian 1, 8 gives 16
        // for meridian 7, and 1 gives 17 for meridian 8.
        const int value = state.acupoint == 1 ? 17 : validMeridian(state.acupoint) ? state.acupoint + 8 : 0;
        createTipsLayer("经脉成功修炼到", value);
    } else {
        m_nPreviousCost = state.attributes[kCostIndex];
        drawMoreTimes(state);
        showCultivation(cultivation);
    }
    refreshOwner();
    m_cultivate.end();
}

void vesselSys::initVesselSys(const acupoint_res_s& state) {
    if (m_pRealm) m_pRealm->setString(state.realm >= 1 && state.realm <= 3 ? kRealms[state.realm - 1] : "");
    // Cycle 0 (nothing trained yet) counts no cycle done, not -1.
    auto shown = [](int count) { return std::to_string(std::max(count, 0)); };
    // With meridian 1 next, the current cycle has not begun, so 1 at level 5 shows 4, while 3 at
    // level 5 shows 5.
    if (m_pCycle) m_pCycle->setString(shown(state.acupoint == 1 ? state.level - 1 : state.level));
    // A query sets all counts: at acupoint 3, level 5, meridians 1-2 show 5 and 3-8 show 4. After
    // a cultivation UpDateVesselSys changes a single label instead.
    if (m_bLastWasQuery)
        for (int m = 1; m <= kMeridians; ++m)
            if (eng::TextLabel* count = countLabel(m))
                count->setString(shown(m < state.acupoint ? state.level : state.level - 1));
    // Names the meridian before the next one: acupoint 4 reads index 2, the third name, and
    // acupoint 1 wraps to the eighth. The untrained and complete states are tested first, as they
    // would otherwise get a name too.
    if (m_pLast) {
        if (state.acupoint == 1 && state.level == 1)
            m_pLast->setString("暂未修炼");
        else if (state.level == kComplete)
            m_pLast->setString("修炼完成");
        else if (validMeridian(state.acupoint))
            m_pLast->setString(kNames[state.acupoint == 1 ? kMeridians - 1 : state.acupoint - 2]);
        else
            m_pLast->setString("");
    }
    for (int i = 0; i < 10; ++i)
        if (m_gains[i]) m_gains[i]->setString(std::to_string(state.attributes[i]));
    if (m_pCost) m_pCost->setString(std::to_string(state.attributes[kCostIndex]));
}

void vesselSys::drawMoreTimes(const acupoint_res_s& state) {
    const int n = std::min<int>(state.acupoint, kMeridians);
    const int cycle = state.level;
    // In the first cycle the meridians not yet reached keep their gray icon, so the overlays of n
    // and beyond are left alone.
    if (cycle == 1) {
        for (int m = 1; m < n; ++m) {
            showOverlay(m, true);
            playAnimation(m, "jmh_0");
        }
        return;
    }
    // Colours alternate by cycle, red with "jmh_0" for odd and blue with "jm_0" for even. At
    // acupoint 1 the last finished cycle is the one before, hence the swapped prefixes.
    const bool odd = cycle % 2 == 1;
    if (state.acupoint == 1) {
        for (int m = 1; m <= kMeridians; ++m) playAnimation(m, odd ? "jm_0" : "jmh_0");
    } else {
        for (int m = 1; m < n; ++m) playAnimation(m, odd ? "jmh_0" : "jm_0");
    }
    // Finished meridians take this cycle's colour, the rest keep the previous one: at cycle 3,
    // acupoint 4, meridians 1-3 are red and 4-8 blue.
    for (int m = 1; m <= kMeridians; ++m) showOverlay(m, (m < n) == odd);
}

void vesselSys::drawOneTimes(int meridian, int cycle) {
    if (!validMeridian(meridian)) return;
    const bool odd = cycle % 2 == 1;
    showOverlay(meridian, odd);
    playAnimation(meridian, odd ? "jmh_0" : "jm_0");
}

void vesselSys::showOverlay(int meridian, bool red) {
    if (eng::Sprite* r = redOverlay(meridian)) r->setVisible(red);
    if (eng::Sprite* b = blueOverlay(meridian)) b->setVisible(!red);
}

void vesselSys::playAnimation(int meridian, const char* prefix) {
    eng::Sprite* i = icon(meridian);
    if (!i) return;
    // Removing the old animation first keeps at most one under the tag; if the new one cannot be
    // made, the icon is left without any.
    kit::removeTagged(i, kAnimationTag);
    eng::Sprite* sprite = kit::frameLoopSprite(prefix, 1, 20, 0.1f);
    if (!sprite) return;
    sprite->setPosition(i->contentSize().width / 2, i->contentSize().height / 2 + 7);
    i->addChild(sprite, 10, kAnimationTag);
}

void vesselSys::showCultivation(int64_t value) {
    if (m_pCultivation) m_pCultivation->setString(std::to_string(std::max<int64_t>(0, value)));
}

void vesselSys::UpDatePlayerCultivation(const eng::NotificationPayload&) {
    showCultivation(store()->getPlayer()->cultivation);
}

void vesselSys::CultivateVesselResult(const eng::NotificationPayload& payload) {
    const auto* result = static_cast<const acupoint_up_res_s*>(payload.pointer());
    if (!result) return;
    // A nonzero result leaves the stored cultivation alone. Neither outcome ends the pending mark
    // here; that is left to UpDateVesselSys.
    if (result->result != 0) return createTipsLayer("修炼失败：修为不足！", 3);
    SoundPlayer::sharedSoundPlayer()->playEffect(kDoneSound);
    createTipsLayer("修炼成功，进度增加1！", 0);
    store()->getPlayer()->cultivation = result->cultivation;
    showCultivation(result->cultivation);
}

void vesselSys::createTipsLayer(const char* text, int value) { kit::showTip(parent(), m_nPriority, text, value, kTipZ); }

void vesselSys::refreshOwner() {
    // Does nothing when the owner is gone or is not a FigureSys.
    if (auto* figure = dynamic_cast<FigureSys*>(m_owner.get())) figure->updateCanOperateTip();
}
