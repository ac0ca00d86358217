/*
 * Shows the offline time and the experience waiting, and lets the player claim it at one of
 * several rates. The first option sends its claim at once; the others pass through a confirmation
 * dialog that carries the option's tag and hands it back. Both paths end in sendClaim, where
 * m_claim decides whether a request may go out. The answer arrives as the "get_offline_exp"
 * notification, which raises a short floating message and redraws the figures from the store's
 * record.
 */
#include "GameScene/ActivitySys/OfflinePracticeLayer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/activity.h"
#include "Common/records/task.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/challengeLayer.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextCut.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

using namespace activity_kit;

namespace {

constexpr uint16_t kClaimRequest = 0x0671;
constexpr eng::Size kWindowSize{800, 480};
constexpr eng::Vec2 kCentre{400, 240};
// Indexed by option, which is a button's tag less kOptionTagBase. The value travels in the claim
// request as its rate, so the order here must match the order of the buttons and their captions.
constexpr uint32_t kRates[OfflinePracticeLayer::kOptions] = {60, 100, 150, 300, 500, 800};
constexpr const char* kMessagePicture = "ui/public/ui_bg_warningBg.png";
constexpr float kMessageRise = 100;
constexpr float kMessageSeconds = 3;
constexpr int kConfirmZ = 10;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
offline_practice_res_s* record() { return store()->getOfflinePractice(); }

// Shows hours and minutes only; seconds left over do not appear.
std::string duration(uint32_t seconds) {
    return std::to_string(OfflinePracticeLayer::GetHour(seconds)) + text("offline_hour_word") +
           std::to_string(OfflinePracticeLayer::GetMinute(seconds)) + text("offline_minute_word");
}

}  // namespace

OfflinePracticeLayer* OfflinePracticeLayer::create(int priority) {
    auto* layer = new OfflinePracticeLayer;
    if (!layer->Layer::init() || !layer->Init(priority)) {
        // Nothing else holds the layer yet, so release gives up the reference from new and
        // destroys it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The observer is registered with this object's address, so it has to be withdrawn before the
// object is gone.
OfflinePracticeLayer::~OfflinePracticeLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

// Tag kOptionTagBase + 3 gives 300. Option 0 and a tag outside the range both give the first rate,
// 60.
uint32_t OfflinePracticeLayer::rateOfTag(int tag) {
    const int option = tag - kOptionTagBase;
    return option >= 1 && option < kOptions ? kRates[option] : kRates[0];
}

bool OfflinePracticeLayer::Init(int priority) {
    m_nPriority = priority;
    setTouchEnabled(true);
    setContentSize(kWindowSize);
    // The figures get a node of their own so that GetExpRes can clear them all without touching
    // the background, the buttons or a running message. It must exist before GetPracticeData and
    // before the observer is added, since both rely on it.
    m_pFigures = eng::Node::create();
    m_pFigures->setPosition(0, 0);
    addChild(m_pFigures, 5);
    if (eng::Sprite* bg = eng::Sprite::create("scene/offline_practice/s_offline_bg.png")) {
        bg->setPosition(kCentre);
        addChild(bg);
    }
    if (eng::MenuItemSprite* close =
            button("ui/public/ui_btn_close.png", 0.9f, this, eng::sel(&OfflinePracticeLayer::CloseLayer))) {
        close->setPosition(640, 430);
        if (GxMenuEx* menu = GxMenuEx::create(priority, close, nullptr)) {
            menu->setPosition(0, 0);
            addChild(menu);
        }
    }
    InitGetExpBtn();
    GetPracticeData(nullptr);
    eng::NotificationCenter::shared().addObserver(this, &OfflinePracticeLayer::GetExpRes, "get_offline_exp");
    return true;
}

void OfflinePracticeLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void OfflinePracticeLayer::InitGetExpBtn() {
    GxMenuEx* menu = GxMenuEx::create(m_nPriority);
    if (!menu) return;
    for (int i = 0; i < kOptions; ++i) {
        eng::MenuItemSprite* item = button("ui/public/ui_btn_red2.png", 0.9f, this, eng::sel(&OfflinePracticeLayer::GetExpReq));
        if (!item) continue;
        // Three options to a row, 143 apart, with rows 68 apart going down. Option 4 is column 1
        // of row 1 and lands at 405, 90.
        item->setPosition(262 + 143 * static_cast<float>(i % 3), 158 - 68 * static_cast<float>(i / 3));
        item->setTag(kOptionTagBase + i);
        const char* caption = text("get_offline" + std::to_string(i));
        // The normal and the selected image each need a caption of their own, as a node has one
        // parent. The selected one is drawn at 0.95 of the size.
        for (auto [image, scale] : {std::pair{item->normalImage(), 1.0f}, std::pair{item->selectedImage(), 0.95f}}) {
            eng::TextLabel* l = eng::TextLabel::create(caption, kFont, 18, {82, 0}, eng::TextAlignment::Left);
            eng::Size s = image->contentSize();
            l->setPosition(s.width / 2, s.height / 2);
            l->setScale(scale);
            image->addChild(l);
        }
        menu->addChild(item, i);
    }
    menu->setAnchorPoint({0, 0});
    menu->setIgnoreAnchorForPosition(false);
    menu->setPosition(0, 0);
    addChild(menu, 1, kOptionMenuTag);
}

// Only adds labels and removes none, so the figures node must be empty beforehand or the new text
// would lie over the old. The sender is not used.
void OfflinePracticeLayer::GetPracticeData(eng::Ref*) {
    const offline_practice_res_s* r = record();
    auto line = [this](std::string_view shown, eng::Vec2 at, eng::Color3B colour) {
        m_pFigures->addChild(label(shown, 20, {0, 0}, at, colour), 5);
    };
    line(text("left_time_word"), {206, 260}, kCaptionBlue);
    line(duration(r->remaining_seconds), {336, 260}, kWhite);
    line(text("offline_time_word"), {206, 235}, kCaptionBlue);
    line(duration(r->offline_seconds), {336, 235}, kWhite);
    line(text("offline_exp_word"), {206, 210}, kCaptionBlue);
    line("+" + std::to_string(r->exp_waiting), {298, 210}, kWhite);
}

void OfflinePracticeLayer::sendClaim(uint32_t rate) {
    // When the claim cannot begin, the request is dropped without a message. This check covers
    // both the free claim and a confirmed one.
    if (!m_claim.begin(kClaimRequest)) return;
    get_offline_exp_req_s req{player()->role_id, rate};
    send(kClaimRequest, &req, kGetOfflineExpReqDesc);
}

void OfflinePracticeLayer::GetExpReq(eng::Ref* sender) {
    playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->tag();
    // The first option needs no dialog and does not look at the waiting experience here; with
    // nothing to claim it is the answer that says so.
    if (tag == kOptionTagBase) {
        sendClaim(kRates[0]);
        return;
    }
    if (record()->exp_waiting == 0) {
        NoExpCanGetNoty();
        return;
    }
    // One claim at a time, free or paid: its answer decides what is left to claim.
    if (!m_claim.pending()) Affirm(tag);
}

void OfflinePracticeLayer::Affirm(int tag) {
    const int option = tag - kOptionTagBase;
    confirm_cost_s cost{};
    std::strcpy(cost.text, "领取离线经验");
    // The price comes from the practice table at row 3 + option, so option 2 reads row 5. Moving
    // rows in that table changes the prices shown.
    cost.cost = csv_int_f(store()->getOfflinePracticeTable(), 3 + option, "practice_yuanbao", 0);
    // The tag goes along with the dialog and comes back in AffirmCallBack, so the choice need not
    // be stored in the layer.
    challengeLayer* dialog = challengeLayer::createWithTag(kWindowSize, m_nPriority - 2, &cost, tag);
    if (!dialog) return;
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setPosition(kCentre);
    dialog->setComfirHandler(this, &OfflinePracticeLayer::AffirmCallBack);
    addChild(dialog, kConfirmZ);
}

void OfflinePracticeLayer::AffirmCallBack(eng::Ref* tag) {
    // The argument is the option's tag packed into a pointer, not an object. It must not be
    // dereferenced or cast to a node.
    const int value = static_cast<int>(reinterpret_cast<intptr_t>(tag));
    // The experience may have been claimed while the dialog was open.
    if (record()->exp_waiting == 0) {
        NoExpCanGetNoty();
        return;
    }
    sendClaim(rateOfTag(value));
}

// The answer supplies the message, while the figures are read again from the store's record. They
// are redrawn whatever the result; the award sound plays for result 0 only.
void OfflinePracticeLayer::GetExpRes(const eng::NotificationPayload& payload) {
    const auto* answer = static_cast<const get_offline_study_experience_res*>(payload.pointer());
    if (!answer) return;
    if (answer->result == 0) playEffect(kAwardSound);
    GetExpAction(NoticeWitnInfo(*answer));
    m_pFigures->removeAllChildren(true);
    GetPracticeData(nullptr);
}

// Turns a result into text and keeps it in m_message. Result 0 with 500 experience gives "+500",
// and result 3 with detail 2 takes the text "not_enough_notice2". An unknown result, or result 3
// with a detail outside 1–3, returns the message of the previous answer unchanged.
std::string OfflinePracticeLayer::NoticeWitnInfo(const get_offline_study_experience_res& answer) {
    std::string shown;
    switch (answer.result) {
        case 0:
            shown = "+" + std::to_string(answer.exp);
            break;
        case 2:
            shown = text("no_exp");
            break;
        case 3:
            if (answer.detail >= 1 && answer.detail <= 3)
                shown = text("not_enough_notice" + std::to_string(answer.detail));
            else
                return m_message;
            break;
        case 4:
            shown = text("gold_not_enough");
            break;
        default:
            return m_message;
    }
    // Cut to at most kMessageBytes - 1 bytes without splitting a character.
    m_message = std::string(eng::utf8PrefixBytes(shown, kMessageBytes - 1));
    return m_message;
}

void OfflinePracticeLayer::GetExpAction(const std::string& shown) {
    // One message at a time: the previous one is found by its tag and removed, even while still
    // rising, so quick repeats do not pile up.
    if (eng::Node* old = getChildByTag(kMessageTag)) RemoveNode(old);
    eng::Sprite* bg = eng::Sprite::create(kMessagePicture);
    if (!bg) return;
    bg->setPosition(kCentre);
    eng::Size s = bg->contentSize();
    bg->addChild(label(shown, 24, {0.5f, 0.5f}, {s.width / 2, s.height / 2}));
    addChild(bg, kMessageTag, kMessageTag);
    // The message rises from 240 to 340 in three seconds, then the last action passes the sprite
    // itself to RemoveNode.
    bg->runAction(eng::Sequence::create({eng::MoveBy::create(kMessageSeconds, {0, kMessageRise}),
                                         eng::CallFuncN::create(this, &OfflinePracticeLayer::RemoveNode)}));
}

void OfflinePracticeLayer::RemoveNode(eng::Node* node) {
    if (!node) return;
    node->removeAllChildren(true);
    node->removeFromParent(true);
}

// Raised locally without asking the server, and it leaves m_message as it was.
void OfflinePracticeLayer::NoExpCanGetNoty() { GetExpAction(text("no_exp")); }

void OfflinePracticeLayer::VipNotEnoughNoty() { GetExpAction(text("vip_not_enough")); }

void OfflinePracticeLayer::GoldNotEnoughNoty() { GetExpAction(text("gold_not_enough")); }

void OfflinePracticeLayer::CloseLayer(eng::Ref*) {
    // Holds the layer through its own removal, since the parent's reference may be the last one.
    eng::RefPtr<OfflinePracticeLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
