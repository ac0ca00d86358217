/*
 * Builds the login gift tab and keeps it in step with the record that activeRecord() returns.
 * Setup draws the columns, then picks the gift to show from the counts login_days and
 * login_awards. A tap on a gift redraws the reward list, day label, ring and claim button for that
 * day, and a press on claim sends a request only while the day shown can be claimed. The reply
 * stores the new login_awards first, and the redraws after it work from that count. Days count
 * from 0 in the gift and table methods, but from 1 in the label and claim button methods.
 */
#include "GameScene/ActivitySys/signInAwardLayer.h"

#include <algorithm>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/SoundPlayer.h"
#include "Common/records/activity.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr float kBallY = 299;
constexpr float kGiftY = 234;
constexpr float kDayNameY = 194;
constexpr uint16_t kClaimRequest = 0x0666;
constexpr const char* kGreyGift = "ui/ActivitySys/load_gray_gift.png";
constexpr const char* kGift = "ui/ActivitySys/icon_load_gift.png";
constexpr const char* kRing = "ui/ActivitySys/frame_blue.png";
constexpr const char* kBlueButton = "ui/public/ui_btn_blue2.png";
constexpr const char* kGreyButton = "ui/public/ui_btn_gray2.png";
constexpr int kMaxSlots = 3;
constexpr int kVipSlot = 3;
constexpr int kFirstDataRow = static_cast<int>(kCsvFirstDataRow);

// Day 0 maps to the first data row and day 6 to the sixth row after it. A day outside 0–6 falls
// back to the first data row: setup passes -1 when both counts are 0, and a claim of the seventh
// gift passes 7.
int rowOfDay(int day) { return day >= 0 && day < signInAwardLayer::kDays ? day + kFirstDataRow : kFirstDataRow; }

}  // namespace

signInAwardLayer* signInAwardLayer::create(eng::Size size, int priority, eng::Texture*) {
    return eng::initAndAutorelease(new signInAwardLayer, &signInAwardLayer::init, size, priority);
}

bool signInAwardLayer::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    eng::NotificationCenter::shared().addObserver(this, &signInAwardLayer::SignInResult, "active_load_reward");
    createLabelAndBtn();
    return true;
}

void signInAwardLayer::createLabelAndBtn() {
    // An empty holder for the reward pictures, so that ShowGift and SignInResult can clear the
    // list with removeAllChildren and leave the rest of the tab alone.
    m_pRewards = eng::Sprite::create();
    m_pRewards->setAnchorPoint({0, 0.5f});
    m_pRewards->setPosition(3, 0);
    addChild(m_pRewards, 5);
    for (auto [picture, y] : {std::pair{"ui/ActivitySys/load_bg.png", 160.0f}, std::pair{"ui/ActivitySys/small_bg.png", 35.0f}}) {
        if (eng::Sprite* bg = eng::Sprite::create(picture)) {
            bg->setAnchorPoint({0, 0});
            bg->setPosition(56, y);
            addChild(bg);
        }
    }
    active_res_s* active = activeRecord();
    // The cap goes into the record itself, so the later comparison in initGetAwardBtn sees it too
    // and never offers a day 8.
    if (active->login_days > kDays) active->login_days = kDays;
    m_pLine = eng::Sprite::create("ui/ActivitySys/blue_line.png");
    if (m_pLine) {
        m_pLine->setAnchorPoint({0, 0.5f});
        m_pLine->setPosition(107, kBallY);
        // Seven balls have six gaps between them, so a run of 4 days gives (4 - 1) / 6 = 0.5 of
        // the line and 7 days the whole of it.
        m_pLine->setScaleX((static_cast<float>(active->login_days) - 1) / 6);
        addChild(m_pLine);
    }
    for (int d = 0; d < kDays; ++d) {
        m_columnX[d] = columnX(d);
        addBall(this, "ui/ActivitySys/grayball.png", {m_columnX[d], kBallY});
        // The blue ball covers the grey one at the same spot, so hiding it is enough to mark a day
        // not yet reached. With 3 login days the balls 0 to 2 are blue.
        m_balls[d] = addBall(this, "ui/ActivitySys/blueball.png", {m_columnX[d], kBallY});
        if (m_balls[d]) m_balls[d]->setVisible(d < active->login_days);
        addChild(label(std::to_string(d + 1) + "天礼包", 16, {0.5f, 1}, {m_columnX[d], kDayNameY}));
        initGiftBtn(d, false);
    }
    addChild(label("礼包", 15, {0, 0.5f}, {99, 130}));
    addChild(label("(VIP3级以上可领取额外奖励)", 15, {0, 0.5f}, {126, 130}, kYellow));
    // The next gift to take, counted from 1, or the last one taken when none is waiting. With 3
    // login days and 1 gift taken this is 2, and the table is then asked for day 1.
    const int shown = active->login_awards < active->login_days ? active->login_awards + 1 : active->login_awards;
    createLoadDaysLabel(shown);
    getAwardPropFromCSV(shown - 1);
    initGetAwardBtn(shown);
}

void signInAwardLayer::putRing(float x) {
    // The tag keeps the ring single: the old one goes before the new one is placed.
    removeChildByTag(kRingTag);
    if (eng::Sprite* ring = eng::Sprite::create(kRing)) {
        ring->setAnchorPoint({0.5f, 0.5f});
        ring->setPosition(x, kGiftY);
        addChild(ring, 5, kRingTag);
    }
}

void signInAwardLayer::initGiftBtn(int day, bool moveRing) {
    if (day < 0 || day >= kDays) return;
    // Each day has its own menu tag, 100 to 106, so a redraw after a claim replaces that day's
    // button instead of laying a second one over it.
    removeChildByTag(kGiftMenuTagBase + day);
    const active_res_s* active = activeRecord();
    const float gx = giftX(day);
    eng::MenuItemSprite* item = button(day < active->login_awards ? kGreyGift : kGift, 0.9f, this,
                                       eng::sel(&signInAwardLayer::ShowGift));
    if (!item) return;
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(gx, kGiftY);
    // ShowGift reads the day back from this tag.
    item->setTag(day);
    const bool allTaken = active->login_days == active->login_awards;
    // After a claim the ring steps to the next gift: with 5 login days and 2 taken, the call for
    // day 1 puts it on day 2. It stays put when every reached gift is taken. In setup, where
    // moveRing is false, only the call for the next gift, or for the last taken one, draws a ring.
    if (moveRing)
        putRing(allTaken ? gx : giftX(day + 1));
    else if (day == (allTaken ? active->login_awards - 1 : active->login_awards))
        putRing(gx);
    if (GxMenuEx* menu = GxMenuEx::menuWithItems(m_nPriority - 3, true, item, nullptr)) {
        menu->setPosition(0, 0);
        addChild(menu, 2, kGiftMenuTagBase + day);
    }
}

void signInAwardLayer::createLoadDaysLabel(int day) {
    removeChildByTag(kDayLabelTag);
    // Day 8 comes up after the seventh gift is taken and reads as 1, in line with the row that
    // rowOfDay falls back to.
    const int shown = day >= kDays + 1 ? 1 : day;
    addChild(label(std::to_string(shown) + "天", 18, {1, 0.5f}, {97, 130}, kGreen), 3, kDayLabelTag);
}

void signInAwardLayer::getAwardPropFromCSV(int day) {
    const csv_s* table = GlobalDataMgr::sharedGlobalDataMgr()->getActivitySysSigninAwardTable();
    const int row = rowOfDay(day);
    // Silver and yuanbao have only an amount column, so they get fixed ids and pass through the
    // same drawing as the goods.
    const std::vector<Reward> rewards = {
        {cellInt(table, row, "dlu_prop1"), cellInt(table, row, "dlu_number1")},
        {cellInt(table, row, "dlu_prop2"), cellInt(table, row, "dlu_number2")},
        {kSilverId, cellInt(table, row, "dlu_money")},
        {kYuanbaoId, cellInt(table, row, "dlu_yuanbao")},
        {cellInt(table, row, "dlu_prop3"), cellInt(table, row, "dlu_number3")},
    };
    drawGiftRewards(m_pRewards, rewards, kMaxSlots, m_nPriority - 3, this,
                    eng::sel(&signInAwardLayer::ShowPropDetailInfo), kVipSlot);
}

void signInAwardLayer::initGetAwardBtn(int day) {
    const active_res_s* active = activeRecord();
    // Gifts go strictly in order: with 3 login days and 1 gift taken, day 2 can be claimed, while
    // day 3 has been reached but must wait.
    const bool claimable = day <= active->login_days && day == active->login_awards + 1;
    m_nState = claimable ? kClaimable : kNotClaimable;
    claimButton(this, claimable ? kBlueButton : kGreyButton, "领取礼包", m_nPriority - 3, this,
                eng::sel(&signInAwardLayer::SignInEveryDay));
    if (claimable) addClaimGlow(this, kClaimAt, 1, 16);
}

void signInAwardLayer::ShowGift(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // The clamp keeps the day a valid index for m_columnX below.
    const int day = std::clamp(item->tag(), 0, kDays - 1);
    playEffect(SoundPlayer::kClickSound);
    m_pRewards->removeAllChildren(true);
    getAwardPropFromCSV(day);
    createLoadDaysLabel(day + 1);
    putRing(m_columnX[day]);
    initGetAwardBtn(day + 1);
}

void signInAwardLayer::SignInEveryDay(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    // The grey button still takes presses, so the state saved by initGetAwardBtn decides here.
    if (m_nState == kNotClaimable) {
        CreateTips("不可领取！", 1);
        return;
    }
    if (m_claim.begin(kClaimRequest)) sendRoleId(kClaimRequest);
}

void signInAwardLayer::SignInResult(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const overlap_reward_res_s*>(payload.pointer());
    if (!reply) return;
    if (reply->result != 0) {
        CreateTips("领取失败！", 3);
        return;
    }
    playEffect(kAwardSound);
    active_res_s* active = activeRecord();
    // This must come before the redraws, since initGetAwardBtn and initGiftBtn read the count from
    // the record and not from the reply.
    active->login_awards = reply->login_awards;
    const int taken = active->login_awards;
    initGetAwardBtn(taken + 1);
    removeChildByTag(kRingTag);
    // A count beyond the seven days redraws the last of them.
    initGiftBtn(std::clamp(taken - 1, 0, kDays - 1), true);
    createLoadDaysLabel(taken + 1);
    m_pRewards->removeAllChildren(true);
    getAwardPropFromCSV(taken);
    post("update_newicon_state", 0);
}
