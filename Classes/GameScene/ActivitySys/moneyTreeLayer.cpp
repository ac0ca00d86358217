/*
 * Runs the money tree window: it shows the free and paid shakes left, sends a shake and plays the
 * result. The counts live in a shared record, which InitData copies into the labels and
 * ShakeMoneyTreeResult updates from each successful reply. A free shake goes straight to
 * sendShake, while a paid one first passes through a confirmation dialog that calls SendMsg. The
 * window can be dragged by touch, and the close button and a notification both close it through
 * CloseSys.
 */
#include "GameScene/ActivitySys/moneyTreeLayer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/activity.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/challengeLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kStateRequest = 0x0640;
constexpr uint16_t kShakeRequest = 0x0641;
// Added to a silver amount to form the tip's second argument, which keeps amounts apart from small
// values such as kErrorTip: 250 silver is passed as 10250.
constexpr int kSilverTipBase = 10000;
constexpr int kErrorTip = 3;
constexpr eng::Size kDialogSize{376, 274};
constexpr int kDialogZ = 15;

money_tree_info_res_s* state() { return GlobalDataMgr::sharedGlobalDataMgr()->getMoneyTreeInfoStruct(); }

}  // namespace

moneyTreeLayer* moneyTreeLayer::create(eng::Size size, int priority, int) {
    return eng::initAndAutorelease(new moneyTreeLayer, &moneyTreeLayer::init, size, priority);
}

bool moneyTreeLayer::init(eng::Size size, int priority) {
    if (!initAwardLayer(size, priority)) return false;
    // The labels are built first, so they are there to be filled when a notice arrives.
    initLayerInfo();
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &moneyTreeLayer::InitData, "money_tree_info");
    centre.addObserver(this, &moneyTreeLayer::ShakeMoneyTreeResult, "money_tree_res");
    centre.addObserver(this, &moneyTreeLayer::onCloseNotice, "show_task_talk_wnd");
    // Sent after the observers are registered, so the answer cannot arrive unheard. The labels
    // show 0 until it does.
    money_tree_req_s req{player()->role_id};
    send(kStateRequest, &req, kMoneyTreeReqDesc);
    return true;
}

void moneyTreeLayer::initLayerInfo() {
    eng::Sprite* bg = eng::Sprite::create("ui/ActivitySys/moneyTree_bg.png");
    // Without the background no label or button is built, and touchBegan turns touches down
    // because it finds no child with kBackgroundTag.
    if (!bg) return;
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(bg, 0, kBackgroundTag);
    const eng::Size b = bg->contentSize();
    m_pClose = button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&moneyTreeLayer::CloseSys));
    if (m_pClose) {
        m_pClose->setAnchorPoint({0.5f, 0.5f});
        m_pClose->setPosition(b.width - 5, b.height - 20);
    }
    bg->addChild(label("免费次数:", 16, {0, 0.5f}, {20, 130}));
    m_pFreeLabel = label("0", 16, {0, 0.5f}, {96, 130}, kYellow);
    bg->addChild(m_pFreeLabel);
    bg->addChild(label("元宝次数:", 16, {1, 0.5f}, {b.width - 55, 130}));
    m_pPaidLabel = label("0", 16, {0, 0.5f}, {b.width - 50, 130}, kGreen);
    bg->addChild(m_pPaidLabel);
    bg->addChild(label("消耗10元宝摇晃神树，可获得海量银币", 15, {0.5f, 0.5f}, {b.width / 2, 100}, kCaptionBlue));
    bg->addChild(label("人物等级越高，摇出的银币越多哦！", 15, {0.5f, 0.5f}, {b.width / 2, 80}, kCaptionBlue));
    m_pShake = button("ui/public/ui_btn_red2.png", 0.9f, this, eng::sel(&moneyTreeLayer::ShakeMoneyTree));
    if (m_pShake) {
        caption(m_pShake, "摇一摇", 21, 20);
        m_pShake->setAnchorPoint({0.5f, 0.5f});
        m_pShake->setPosition(b.width / 2, 40);
    }
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, m_pClose, m_pShake, nullptr)) {
        menu->setPosition(0, 0);
        bg->addChild(menu);
    }
}

// Reads the shared record and ignores the payload, which lets ShakeMoneyTreeResult call it with an
// empty one.
void moneyTreeLayer::InitData(const eng::NotificationPayload&) {
    const money_tree_info_res_s* s = state();
    if (m_pFreeLabel) m_pFreeLabel->setString(std::to_string(s->free_left));
    if (m_pPaidLabel) m_pPaidLabel->setString(std::to_string(s->yuanbao_left));
}

// Free and confirmed paid shakes both end here; the request carries only the role, not which kind
// it is.
void moneyTreeLayer::sendShake() {
    if (!m_shake.begin(kShakeRequest)) return;
    active_role_req_s req{player()->role_id};
    send(kShakeRequest, &req, kActiveRoleReqDesc);
}

void moneyTreeLayer::ShakeMoneyTree(eng::Ref*) {
    playEffect(SoundPlayer::kClickSound);
    // Free or paid is decided from the counts the answer brings.
    if (m_shake.pending()) return;
    const money_tree_info_res_s* s = state();
    // The dialog is only for a paid shake that can still happen: 0 free and 5 paid asks first.
    // With 0 and 0 the request goes out anyway, and the reply decides which tip appears.
    if (s->free_left != 0 || s->yuanbao_left == 0) {
        sendShake();
        return;
    }
    // The dialog is added to the parent and not to this layer, so it is placed in the parent's
    // coordinates and does not move when the window is dragged.
    eng::Node* host = parent();
    if (!host) return;
    confirm_cost_s cost{};
    std::strcpy(cost.text, "本次摇钱");
    cost.cost = kShakeCost;
    challengeLayer* dialog = challengeLayer::create(kDialogSize, m_nPriority - 10, &cost, challengeLayer::kCost);
    if (!dialog) return;
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setPosition(screenCentreIn(host));
    dialog->setComfirHandler(this, &moneyTreeLayer::SendMsg);
    host->addChild(dialog, kDialogZ);
}

void moneyTreeLayer::SendMsg(eng::Ref*) {
    // As a child of the parent, the dialog can outlast this window, so a confirmation may come
    // after closing and must not send anything.
    if (closed()) return;
    sendShake();
}

int moneyTreeLayer::silverTipValue(uint32_t silver) {
    // An amount above INT_MAX turns negative here and is then clamped to 0, so 4294967295 gives a
    // plain 10000. The upper limit of INT_MAX - 10000 keeps the sum from overflowing.
    const int32_t amount = static_cast<int32_t>(silver);
    return kSilverTipBase + std::clamp(amount, 0, INT_MAX - kSilverTipBase);
}

// Only result 0 changes the counts; the other codes show a tip and leave record and labels alone.
void moneyTreeLayer::ShakeMoneyTreeResult(const eng::NotificationPayload& payload) {
    const auto* reply = static_cast<const money_tree_res_s*>(payload.pointer());
    if (!reply) return;
    switch (reply->result) {
        case 0: {
            playEffect(kAwardSound);
            money_tree_info_res_s* s = state();
            s->free_left = reply->free_left;
            s->yuanbao_left = reply->yuanbao_left;
            // The record must hold the new counts by now, because InitData takes the label texts
            // from it.
            InitData({});
            playAnimation();
            CreateTips("本次获得", silverTipValue(reply->silver));
            break;
        }
        case 1:
            CreateTips("次数已用完！", kErrorTip);
            break;
        case 2:
            CreateTips("等级不够,摇钱树20级开放！", kErrorTip);
            break;
        case 3:
            CreateTips("玩家不存在！", kErrorTip);
            break;
        // Every code other than 0 to 3 is reported as too little yuanbao.
        default:
            CreateTips("元宝不足！", kErrorTip);
            break;
    }
}

void moneyTreeLayer::playAnimation() {
    // Removes an animation that is still playing, so quick shakes do not stack several trees.
    removeChildByTag(kAnimationTag);
    // The pattern pads the frame number to two digits, as in a_yqs_01.png. removeAnimation is
    // passed along as the callback that takes the sprite down.
    eng::Sprite* tree = frameSprite("%s%.2d.png", "a_yqs_", 1, 19, {m_size.width / 2, m_size.height / 2 - 10}, false,
                                    this, eng::sel(&moneyTreeLayer::removeAnimation));
    if (tree) addChild(tree, 10, kAnimationTag);
}

void moneyTreeLayer::removeAnimation(eng::Node* sprite) {
    if (sprite) sprite->removeFromParent(true);
}

// --- dragging ---

bool moneyTreeLayer::touchBegan(eng::Touch* touch) {
    if (!getChildByTag(kBackgroundTag)) return false;
    eng::Vec2 p = convertTouchToNodeSpace(touch->location());
    // A touch outside the window is still accepted by the return below, but it does not start a
    // drag, so touchMoved ignores it.
    if (eng::Rect(0, 0, m_size.width, m_size.height).containsPoint(p)) {
        m_bDragging = true;
        // Kept in screen coordinates, since node coordinates would shift as the window itself
        // moves.
        m_lastTouch = touch->location();
    }
    return true;
}

void moneyTreeLayer::touchMoved(eng::Touch* touch) {
    if (!m_bDragging) return;
    const eng::Vec2 at = touch->location();
    const eng::Size win = eng::Director::instance().winSize();
    // Near the screen's edge the window stops and m_lastTouch keeps its old value. If the finger
    // left at x = 100 and comes back at 160, the window moves by the full 60 at once and is under
    // the finger again.
    if (at.x < kEdge || at.x > win.width - kEdge || at.y < kEdge || at.y > win.height - kEdge) return;
    setPosition(position() + (at - m_lastTouch));
    m_lastTouch = at;
}

void moneyTreeLayer::touchEnded(eng::Touch*) { m_bDragging = false; }

// --- closing ---

void moneyTreeLayer::onCloseNotice(const eng::NotificationPayload&) { CloseSys(this); }

// The sender is ignored, so onCloseNotice can pass the layer itself in place of a button.
void moneyTreeLayer::CloseSys(eng::Ref*) { closeWindow(); }
