/*
 * Sends the code in the edit box and turns what happens next into a floating notice. The button
 * leads to GetGiftCallBack, which posts the request and starts the tick; from there either
 * GetGiftRes, called through the notification centre, or CountDown reaches showResult, the one
 * place that picks the text. Each notice is a child node that removes itself at the end of its own
 * action, so several can be on screen together and none is stored.
 */
#include "GameScene/SocialSys/GiftLayer.h"

#include "GameScene/SocialSys/SocialRequests.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kWordPicture = "ui/EmailSys/ui_email_gift_word.png";
constexpr const char* kInputBg = "ui/EmailSys/ui_email_input_bg.png";
constexpr const char* kButton = "ui/EmailSys/ui_email_get_gift.png";
constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr eng::Size kBoxSize{540, 57};
constexpr float kNoticeTextSize = 24;

}  // namespace

GiftLayer* GiftLayer::create(int priority) {
    auto* page = new GiftLayer(priority);
    if (!page->initGift()) {
        page->release();
        return nullptr;
    }
    return eng::autoreleased(page);
}

// initGift registered this object with the shared centre; without the removal an answer could be
// delivered to a destroyed page.
GiftLayer::~GiftLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool GiftLayer::initGift() {
    if (!init()) return false;
    m_screen = eng::Director::instance().winSize();
    setTouchPriority(m_nPriority);
    setTouchEnabled(true);
    if (eng::Sprite* word = eng::Sprite::create(kWordPicture)) {
        word->setPosition(375, 300);
        addChild(word);
    }
    if (eng::Sprite* input = eng::Sprite::create(kInputBg)) {
        input->setPosition(375, 250);
        addChild(input);
    }
    eng::Sprite* normal = eng::Sprite::create(kButton);
    eng::Sprite* selected = eng::Sprite::create(kButton);
    // Both images are needed for an item. If one is missing the page still opens, with m_pButton
    // left null and no button to send with.
    if (normal && selected) {
        const eng::Size s = normal->contentSize();
        selected->setScale(0.9f);
        // The pressed image sits at half the normal one's size, so its 0.9 scale shrinks it
        // towards the middle: a 120 by 50 button puts it at (60, 25).
        selected->setPosition(s.width / 2, s.height / 2);
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, selected, nullptr, this, &GiftLayer::GetGiftCallBack);
        item->setPosition(375, 134);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item, nullptr);
        menu->setPosition(0, 0);
        addChild(menu);
        m_pButton = item;
    }
    InitInput();
    eng::NotificationCenter::shared().addObserver(this, &GiftLayer::GetGiftRes, "get_gift_res");
    return true;
}

void GiftLayer::InitInput() {
    eng::NineSliceSprite* bg = eng::NineSliceSprite::create(kInputBg, eng::Rect{60, 100, 20, 20}, eng::Rect{});
    m_pEditBox = eng::EditBox::create(kBoxSize, bg);
    m_pEditBox->setTouchPriority(m_nPriority);
    m_pEditBox->setFontColor({255, 255, 255});
    m_pEditBox->setAnchorPoint({0.5f, 0.5f});
    m_pEditBox->setPosition(375, 250);
    m_pEditBox->setPlaceHolder("请输入激活码");
    m_pEditBox->setMaxLength(kMaxChars);
    m_pEditBox->setInputFlag(eng::EditBox::kInputFlagAllCapitals);
    m_pEditBox->setInputMode(eng::EditBox::kInputModeSingleLine);
    m_pEditBox->setDelegate(this);
    addChild(m_pEditBox);
}

void GiftLayer::GetGiftCallBack(eng::Ref*) {
    social_requests::sendGift(m_pEditBox ? m_pEditBox->getText() : std::string());
    m_nTimeOut = kTimeOut;
    if (!isScheduled(&GiftLayer::CountDown)) schedule(&GiftLayer::CountDown, 1.0f);
}

void GiftLayer::CountDown(float) {
    if (--m_nTimeOut >= 0) return;
    unschedule(&GiftLayer::CountDown);
    showResult(kTimeOutResult);
}

void GiftLayer::GetGiftRes(const eng::NotificationPayload& payload) {
    unschedule(&GiftLayer::CountDown);
    showResult(static_cast<int>(payload.intValue()));
}

void GiftLayer::showResult(int result) {
    // The time-out result, 5, has no case of its own and takes the default text, as does an answer
    // such as 2 or 4.
    switch (result) {
        case 0: NoticeLabel("激活成功"); break;
        case 1: NoticeLabel("正在激活"); break;
        case 3: NoticeLabel("已使用过同类型的激活码"); break;
        default: NoticeLabel("激活失败"); break;
    }
}

void GiftLayer::NoticeLabel(const std::string& text) {
    eng::log("tip: %s", text.c_str());
    eng::Sprite* bg = eng::Sprite::create(kNoticeBg);
    // A missing picture costs only the background: a plain node takes its place, since the label
    // and the action need a node to hang on.
    eng::Node* notice = bg ? static_cast<eng::Node*>(bg) : eng::Node::create();
    notice->setPosition(400, 200);
    addChild(notice, 1);
    eng::TextLabel* label = eng::TextLabel::create(text, kFont, kNoticeTextSize);
    const eng::Size s = notice->contentSize();
    label->setPosition(s.width / 2, s.height / 2);
    notice->addChild(label, 1);
    // The notice climbs from y 200 to 250 in 2.5 seconds; then CallFuncN hands that same node to
    // RemoveNode, which is why no pointer to it is kept.
    notice->runAction(eng::Sequence::create({
        eng::MoveBy::create(kNoticeSeconds, {0, kNoticeRise}),
        eng::CallFuncN::create(this, &GiftLayer::RemoveNode),
    }));
}

void GiftLayer::RemoveNode(eng::Node* node) {
    if (node) node->removeFromParent(true);
}

void GiftLayer::registerWithTouchDispatcher() {
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, m_nPriority, false);
}

bool GiftLayer::touchBegan(eng::Touch*) { return eng::isShownWithAncestors(*this); }

