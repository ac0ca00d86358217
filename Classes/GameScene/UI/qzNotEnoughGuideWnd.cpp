/*
 * Builds a small popup over a background picture with a confirm and a cancel button, in two forms
 * that differ in their texts and in what confirming announces. Each create picks one init
 * overload; both run build first and addTexts second, because the labels hang on the background
 * and buttons that build stores. The lack form remembers its type for the later confirm, while the
 * text form keeps nothing beyond its labels. Whichever button closes the popup, the callback
 * detaches the window first and only then tells the rest of the game, if there is anything to
 * tell.
 */
#include "GameScene/UI/qzNotEnoughGuideWnd.h"

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/XMLParser.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

namespace kit = activity_kit;

constexpr const char* kTitle = "scene/tasksys/task_not_enough_guide_title.png";
constexpr const char* kConfirmPicture = "ui/public/ui_btn_red2.png";
constexpr const char* kCancelPicture = "ui/public/ui_btn_blue2.png";
constexpr const char* kCancelKey = "task_wc_not_enough_guide_cancel";
constexpr float kPressedScale = 0.9f;
constexpr float kTextSize = 20;
constexpr float kButtonInset = 90;
constexpr float kButtonY = 50;
constexpr float kTitleDrop = 40;
constexpr float kMessageY = 134;

struct Lack {
    const char* confirm;
    const char* message;
};

// By lack type 1 to 5.
constexpr Lack kLacks[] = {
    {"task_wc_not_enough_guide_get", "task_wc_not_enough_guide_lack_good"},
    {"task_wc_not_enough_guide_get", "task_wc_not_enough_guide_lack_silver"},
    {"task_wc_not_enough_guide_get", "task_wc_not_enough_guide_lack_enhance_book"},
    {"task_wc_not_enough_guide_get", "task_wc_not_enough_guide_lack_reputation"},
    {"task_wc_not_enough_guide_recharge", "task_wc_not_enough_guide_lack_reputation"},
};
// Types count from 1, so the number of rows is also the highest valid type. A new row widens the
// range checks in init and confirmCallback by itself.
constexpr int kLastType = static_cast<int>(std::size(kLacks));

const XMLParser* texts() { return GlobalDataMgr::sharedGlobalDataMgr()->getStrXML(); }

// The text of a key, or nothing when the key is missing.
const char* textOrNone(const char* key) {
    // The result points into the table's own string, so it must not be kept longer than that
    // string lives.
    const XMLParser* table = texts();
    const std::string* text = table ? table->getString(key) : nullptr;
    return text ? text->c_str() : nullptr;
}

// A missing button or text is skipped, which lets callers pass on failed lookups unchecked. The
// position is in the item's own coordinates: on a 120 × 40 button the label goes to (60, 20).
void centreOn(eng::Node* item, const char* text) {
    if (!item || !text) return;
    eng::Size s = item->contentSize();
    item->addChild(kit::label(text, kTextSize, {0.5f, 0.5f}, {s.width / 2, s.height / 2}));
}

}  // namespace

qzNotEnoughGuideWnd* qzNotEnoughGuideWnd::create(int type, int) {
    // init is overloaded, so the cast is needed to say which member function is meant.
    return eng::initAndAutorelease(new qzNotEnoughGuideWnd, static_cast<bool (qzNotEnoughGuideWnd::*)(int)>(
                                                                &qzNotEnoughGuideWnd::init),
                                   type);
}

qzNotEnoughGuideWnd* qzNotEnoughGuideWnd::create(const std::string& text, int number) {
    return eng::initAndAutorelease(new qzNotEnoughGuideWnd,
                                   static_cast<bool (qzNotEnoughGuideWnd::*)(const std::string&, int)>(
                                       &qzNotEnoughGuideWnd::init),
                                   text, number);
}

// Only the background is required; a missing title or button picture just leaves that part out, so
// m_confirm and m_cancel may stay null after success.
bool qzNotEnoughGuideWnd::build(eng::ObjectSel confirm) {
    if (!initWithColor({0, 0, 0, 0}, 0, 0)) return false;
    eng::Sprite* bg = eng::Sprite::create(kBackground);
    if (!bg) {
        eng::log("load m_pBK error");
        return false;
    }
    setTouchPriority(kPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    const eng::Size s = bg->contentSize();
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPosition(contentSize().width / 2, contentSize().height / 2);
    addChild(bg);
    m_bg = bg;
    if (eng::Sprite* title = eng::Sprite::create(kTitle)) {
        title->setAnchorPoint({0.5f, 0});
        // The title is anchored at its bottom edge, which lands 40 below the background's top: at
        // y 260 for a height of 300.
        title->setPosition(s.width / 2, s.height - kTitleDrop);
        bg->addChild(title);
    }
    m_confirm = kit::button(kConfirmPicture, kPressedScale, this, confirm);
    m_cancel = kit::button(kCancelPicture, kPressedScale, this, eng::sel(&qzNotEnoughGuideWnd::cancelCallback));
    GxMenuEx* menu = GxMenuEx::create(kPriority);
    if (m_confirm) {
        m_confirm->setPosition(s.width - kButtonInset, kButtonY);
        menu->addChild(m_confirm);
    }
    if (m_cancel) {
        m_cancel->setPosition(kButtonInset, kButtonY);
        menu->addChild(m_cancel);
    }
    // With its anchor and position at the lower-left corner, the menu shares the background's
    // coordinates, so the button positions worked out from s hold inside it.
    menu->setIgnoreAnchorForPosition(false);
    menu->setAnchorPoint({0, 0});
    menu->setContentSize(s);
    menu->setPosition(0, 0);
    bg->addChild(menu);
    // The cancel caption is the same in both forms and is set here; the confirm caption varies and
    // is left to addTexts.
    if (texts()) centreOn(m_cancel, textOrNone(kCancelKey));
    return true;
}

// Relies on m_bg, so it may run only after build has succeeded. Without the string table it adds
// nothing, whichever form calls it.
void qzNotEnoughGuideWnd::addTexts(const char* confirmText, const char* message) {
    if (!texts()) return;
    centreOn(m_confirm, confirmText);
    if (!message) return;
    eng::TextLabel* label =
        kit::label(message, kTextSize, {0.5f, 0.5f}, {m_bg->contentSize().width / 2, kMessageY}, kit::kYellow);
    m_bg->addChild(label);
}

bool qzNotEnoughGuideWnd::init(int type) {
    m_type = type;
    if (!build(eng::sel(&qzNotEnoughGuideWnd::confirmCallback))) return false;
    // Type 2 reads row 1, the silver text. A type outside 1 to 5 still gives a popup, but with no
    // message and no confirm caption.
    if (type >= 1 && type <= kLastType) {
        const Lack& lack = kLacks[type - 1];
        addTexts(textOrNone(lack.confirm), textOrNone(lack.message));
    }
    return true;
}

bool qzNotEnoughGuideWnd::init(const std::string& text, int) {
    if (!build(eng::sel(&qzNotEnoughGuideWnd::noticeConfirmCallback))) return false;
    addTexts("确定", text.c_str());
    return true;
}

void qzNotEnoughGuideWnd::confirmCallback(eng::Ref*) {
    // An unknown type leaves the popup open, so the cancel button is then the way out.
    if (m_type < 1 || m_type > kLastType) return;
    const int type = m_type;
    // Removal may drop the last other reference to the window; keep holds it alive until the
    // callback returns.
    eng::RefPtr<qzNotEnoughGuideWnd> keep(this);
    removeFromParent();
    MessageHandler::sharedMessageHandler()->handle("wm_guide_not_enough_guide_operate", type);
}

// Needs its own callback because m_type stays 0 in the text form, and confirmCallback would return
// at once.
void qzNotEnoughGuideWnd::noticeConfirmCallback(eng::Ref*) {
    eng::RefPtr<qzNotEnoughGuideWnd> keep(this);
    removeFromParent();
    eng::NotificationCenter::shared().post("ui_wnd_second_confirm_notice");
}

void qzNotEnoughGuideWnd::cancelCallback(eng::Ref*) {
    eng::RefPtr<qzNotEnoughGuideWnd> keep(this);
    removeFromParent();
}
