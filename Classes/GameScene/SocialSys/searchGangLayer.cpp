/*
 * Runs four small gang dialogs from one class: init picks a builder by mode, and the builder
 * places a background, the input or question, and a menu with the close and action buttons. The
 * action handler sends the request; create and notice then stay open until an observed answer
 * arrives, while dissolve and quit close straight after sending. Closing goes through closeDialog,
 * which clears the child pointers, so anything needed from an input must be read before it. Tips
 * are also shown before it, because they go on the parent that closing detaches the dialog from.
 */
#include "GameScene/SocialSys/searchGangLayer.h"

#include "Common/GlobalDataMgr.h"
#include "Common/records/gang.h"
#include "GameScene/SocialSys/GangKit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/text/TextLabel.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItem.h"

using namespace gang_kit;

namespace {

constexpr const char* kCreateBg = "ui/LeagueSys/bg_create_gang.png";
constexpr const char* kConfirmBg = "ui/public/ui_bg_comfirmTips.png";
constexpr const char* kTitle = "ui/TeamGroupSys/title.png";
constexpr const char* kClose = "ui/public/ui_btn_close.png";
constexpr const char* kBlue = "ui/public/ui_btn_blue2.png";
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr float kTipRaise = 20;

}  // namespace

searchGangLayer* searchGangLayer::create(eng::Size size, int priority, int mode) {
    auto* d = new searchGangLayer;
    if (!d->init(size, priority, mode)) {
        // A failed init leaves the reference from new as the one to give back; on success the
        // autorelease pool takes it over.
        d->release();
        return nullptr;
    }
    return eng::autoreleased(d);
}

// Covers a dialog that is destroyed without closeDialog, for example together with its parent; the
// notification centre must not keep a pointer to it.
searchGangLayer::~searchGangLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool searchGangLayer::init(eng::Size size, int priority, int mode) {
    if (!Layer::init()) return false;
    m_size = size;
    // Stored before touches are enabled, because registerWithTouchDispatcher reads it.
    m_nPriority = priority;
    m_nMode = mode;
    setTouchEnabled(true);
    setContentSize(size);
    auto& centre = eng::NotificationCenter::shared();
    // Only the two modes that wait for an answer register an observer. An unknown mode still
    // succeeds, but gives a dialog without background or buttons that claims touches all the same.
    switch (mode) {
        case kCreate:
            centre.addObserver(this, &searchGangLayer::CreateLeagueRes, "create_gang_res");
            initLayerInfo();
            break;
        case kNotice:
            centre.addObserver(this, &searchGangLayer::PublishNoticeRes, "publish_gang_notice_res");
            initPublishNoticeLayer();
            break;
        case kDissolve: initDissolvedGangLayer(); break;
        case kQuit: initQuitGangLayer(); break;
        default: break;
    }
    return true;
}

void searchGangLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool searchGangLayer::touchBegan(eng::Touch*) {
    eng::log("window of searchGangLayer");
    return true;
}

void searchGangLayer::touchEnded(eng::Touch* touch) {
    // The field exists only in notice mode and is null again after closing, so both are checked
    // before the keyboard is opened.
    if (m_nMode != kNotice || !m_pNotice || !touch) return;
    const eng::Vec2 p = convertToNodeSpace(touch->location());
    eng::log("touchPoint.x=%f,touchPoint.y=%f", p.x, p.y);
    // The edges count as inside: x from 20 to 355 and y from 90 to 190. A touch ending at (200,
    // 150) opens the keyboard, one at (200, 200) does not.
    const eng::Rect& a = kNoticeArea;
    if (p.x >= a.origin.x && p.x <= a.origin.x + a.size.width && p.y >= a.origin.y &&
        p.y <= a.origin.y + a.size.height)
        m_pNotice->attachWithIME();
}

void searchGangLayer::createTips(const char* text) { showTip(this, text, m_nPriority, kTipRaise); }

// Creates the close button but does not attach it: the calling builder must add m_pClose to its
// menu. It must run first in a builder, since the rest of the layout uses m_pBackground and its
// size.
void searchGangLayer::addBackground(const char* name, eng::Vec2 closeShift) {
    m_pBackground = picture(name);
    m_pBackground->setAnchorPoint({0.5f, 0.5f});
    m_pBackground->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(m_pBackground);
    const eng::Size f = m_pBackground->contentSize();
    m_pClose = button(kClose, "", 0, 0, this, eng::sel(&searchGangLayer::CloseSys));
    if (m_pClose) {
        m_pClose->setAnchorPoint({1, 1});
        // The button's top right corner is the anchor, so the shift moves that corner: on a
        // 400x220 background {17, -18} puts it at (417, 202).
        m_pClose->setPosition(f.width + closeShift.x, f.height + closeShift.y);
    }
}

// --- create ---

void searchGangLayer::initLayerInfo() {
    addBackground(kCreateBg, {20, -15});
    const eng::Size f = m_pBackground->contentSize();
    m_pNameBox = eng::EditBox::create({280, 30}, eng::NineSliceSprite::create(kCreateBg, eng::Rect{100, 100, 20, 20}));
    if (m_pNameBox) {
        // The edit box has its own fixed priority, not the one given to the dialog; a caller
        // choosing m_nPriority has to keep the two in a working order.
        m_pNameBox->setTouchPriority(kEditBoxPriority);
        m_pNameBox->setTouchEnabled(true);
        m_pNameBox->setFontColor({255, 255, 255});
        m_pNameBox->setAnchorPoint({0, 0.5f});
        // Makes the position below refer to the anchor, the middle of the left edge, instead of
        // the lower left corner.
        m_pNameBox->setIgnoreAnchorForPosition(false);
        m_pNameBox->setPlaceHolder("请输入帮会名称(不超过5个字符)");
        // This is the length limit for names in this class; SearchLeagueReq passes on what the box
        // holds without counting again.
        m_pNameBox->setMaxLength(kNameChars);
        m_pNameBox->setInputFlag(eng::EditBox::kInputFlagAllCapitals);
        m_pNameBox->setInputMode(eng::EditBox::kInputModeSingleLine);
        m_pNameBox->setDelegate(this);
        m_pNameBox->setPosition(50, 131);
        m_pBackground->addChild(m_pNameBox, 0, kInputTag);
    }
    m_pAction = button(kBlue, "创  建", 22, 20, this, eng::sel(&searchGangLayer::SearchLeagueReq));
    if (m_pAction) m_pAction->setPosition(f.width / 2, 60);
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority)) {
        if (m_pClose) menu->addChild(m_pClose);
        if (m_pAction) menu->addChild(m_pAction);
        menu->setPosition(0, 0);
        addChild(menu);
    }
}

// Sends the name as typed, an empty one included, and leaves the dialog open for CreateLeagueRes
// to finish.
void searchGangLayer::SearchLeagueReq(eng::Ref*) {
    playEffect(kClickSound);
    const std::string name = m_pNameBox ? m_pNameBox->getText() : std::string();
    eng::log("pStr=%s", name.c_str());
    // Counts bytes, not characters: five Chinese characters of three UTF-8 bytes each are logged
    // as 15.
    eng::log("len=%d", static_cast<int>(name.size()));
    eng::log("g_name=%s", name.c_str());
    sendCreate(name);
}

// Handles the answer by its result: 0 stores the new gang and reopens the gang list, 1 (name
// taken) keeps the dialog open for another try, and the rest show a tip and close. A null payload
// counts as -1 and ends in the general failure tip.
void searchGangLayer::CreateLeagueRes(const eng::NotificationPayload& payload) {
    eng::RefPtr<searchGangLayer> keep(this);
    eng::log("create gang res");
    const auto* res = static_cast<const create_gang_res_s*>(payload.pointer());
    const int result = res ? res->result : -1;
    if (result == 0) {
        createTips("创建成功！");
        // res is not null here, since a missing answer was turned into -1. The id is stored before
        // the posts so that windows reacting to them already find it.
        player()->gang_id = res->gang_id;
        closeDialog();
        post("close_gang_list_window");
        post("open_gang_list_window", 1);
        return;
    }
    if (result == 1) {
        createTips("该帮会名已被占用，请重新命名！");
        return;
    }
    createTips(result == 2 ? "您已有帮会，请先退出帮会！" : "条件不足，创建失败!");
    closeDialog();
}

// --- notice ---

void searchGangLayer::initPublishNoticeLayer() {
    addBackground(kConfirmBg, {17, -18});
    const eng::Size f = m_pBackground->contentSize();
    m_pNotice = eng::TextField::create("请输入帮会名称(不超过50个字符)", kFont, 18, {320, 0});
    if (m_pNotice) {
        // Anchored at the top left, so the first line stays at y 180 and longer text grows
        // downward.
        m_pNotice->setAnchorPoint({0, 1});
        m_pNotice->setPosition(25, 180);
        m_pNotice->setColor({255, 255, 255});
        m_pNotice->setDelegate(this);
        m_pBackground->addChild(m_pNotice, 0, kInputTag);
    }
    m_pAction = button(kBlue, "发  布", 22, 20, this, eng::sel(&searchGangLayer::PublishNoticeReq));
    if (m_pAction) m_pAction->setPosition(f.width / 2, 50);
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority)) {
        if (m_pClose) menu->addChild(m_pClose);
        if (m_pAction) menu->addChild(m_pAction);
        menu->setPosition(0, 0);
        // The menu is a child of the background, so the button positions above are in background
        // coordinates.
        m_pBackground->addChild(menu);
    }
}

bool searchGangLayer::onTextFieldAttachWithIME(eng::TextField*) {
    eng::log("open");
    return false;
}

bool searchGangLayer::onTextFieldDetachWithIME(eng::TextField*) {
    eng::log("close");
    return false;
}

// Returning true refuses the insertion, false lets it through. The text is refused as a whole,
// never shortened: with 48 characters present two more fit, with 49 the same two would make 51 and
// are turned down with a tip.
bool searchGangLayer::onTextFieldInsertText(eng::TextField* sender, const char* text, int len) {
    if (!sender || !text || len <= 0) return false;
    const size_t count = sender->charCount();
    eng::log("pTextField->getCharCount()=%d", static_cast<int>(count));
    // The limit holds for the text as the insertion would leave it.
    const size_t added = eng::utf8CharCount(std::string_view(text, static_cast<size_t>(len)));
    if (count + added <= kNoticeChars) return false;
    createTips("不能超过50个汉字！");
    return true;
}

void searchGangLayer::PublishNoticeReq(eng::Ref*) {
    playEffect(kClickSound);
    const std::string text = m_pNotice ? m_pNotice->getString() : std::string();
    eng::log("pStr=%s", text.c_str());
    eng::log("pTextField->getCharCount()=%d", m_pNotice ? static_cast<int>(m_pNotice->charCount()) : 0);
    // Nothing is sent for an empty notice and the dialog stays open for typing.
    if (text.empty()) {
        createTips("请输入公告内容！");
        return;
    }
    sendNotice(text);
}

void searchGangLayer::PublishNoticeRes(const eng::NotificationPayload& payload) {
    eng::RefPtr<searchGangLayer> keep(this);
    if (resultOf(payload) == 0) {
        playEffect(kAwardSound);
        createTips("发布成功！");
        // The local gang record takes the text that the field holds when the answer arrives. It
        // must be read before closeDialog clears m_pNotice, and copied before the post that makes
        // others refresh.
        const std::string text = m_pNotice ? m_pNotice->getString() : std::string();
        copyText(gang()->notice, sizeof gang()->notice, text);
        post("update_gang_notice", 0);
    } else {
        createTips("发布失败！");
    }
    // Both outcomes close the dialog, so after a failure the text has to be entered again in a new
    // one.
    closeDialog();
}

// --- dissolve and leave ---

void searchGangLayer::initConfirmLayer(const char* question, const char* action, eng::ObjectSel handler) {
    // Shared by dissolve and quit, which differ only in question, button caption and handler.
    addBackground(kConfirmBg, {17, -18});
    const eng::Size f = m_pBackground->contentSize();
    eng::Node* title = picture(kTitle);
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(f.width / 2, f.height - 7);
    m_pBackground->addChild(title);
    eng::TextLabel* q = eng::TextLabel::create(question, kFont, 20, {320, 0});
    q->setAnchorPoint({0, 1});
    q->setPosition(25, 170);
    m_pBackground->addChild(q);
    m_pAction = button(kBlue, action, 22, 20, this, handler, kYellow);
    if (m_pAction) m_pAction->setPosition(f.width / 2, 50);
    if (GxMenuEx* menu = GxMenuEx::create(m_nPriority)) {
        if (m_pClose) menu->addChild(m_pClose);
        if (m_pAction) menu->addChild(m_pAction);
        menu->setPosition(0, 0);
        addChild(menu);
    }
}

void searchGangLayer::initDissolvedGangLayer() {
    initConfirmLayer("解散帮会后，获得的帮会属性加成将消失，重新进入帮会即可恢复。是否确定解散？", "解散帮会",
                     eng::sel(&searchGangLayer::DissolvedGangReq));
}

void searchGangLayer::initQuitGangLayer() {
    initConfirmLayer("退出帮会后，获得的帮会属性加成将重置为0，确定退出帮会吗？", "退出帮会",
                     eng::sel(&searchGangLayer::QuitGangReq));
}

void searchGangLayer::DissolvedGangReq(eng::Ref*) {
    // closeDialog removes the button whose handler is running and may release the dialog too; this
    // reference lasts until the return.
    eng::RefPtr<searchGangLayer> keep(this);
    playEffect(kClickSound);
    sendQuit(0x0315);
    closeDialog();
}

void searchGangLayer::QuitGangReq(eng::Ref*) {
    eng::RefPtr<searchGangLayer> keep(this);
    playEffect(kClickSound);
    sendQuit(0x0317);
    closeDialog();
}

// --- closing ---

void searchGangLayer::CloseSys(eng::Ref*) { closeDialog(); }

// Can be called from a button or from an observer, and a second call does nothing, so the sound
// and the removal happen once.
void searchGangLayer::closeDialog() {
    if (m_bClosed) return;
    eng::RefPtr<searchGangLayer> keep(this);
    m_bClosed = true;
    playEffect(kCloseSound);
    // From here on a late answer no longer reaches the dialog.
    eng::NotificationCenter::shared().removeAllObservers(this);
    // The keyboard is detached while the field still exists; removeAllChildren may destroy it. The
    // pointers are cleared first for the same reason, as they do not keep the children alive.
    if (m_pNotice) m_pNotice->detachWithIME();
    m_pBackground = nullptr;
    m_pNameBox = nullptr;
    m_pNotice = nullptr;
    m_pAction = m_pClose = nullptr;
    removeAllChildren(true);
    removeFromParent(true);
}
