/*
 * Shows the mailbox as a list beside a content panel and turns taps and buttons into mail
 * requests. updateAllList draws entries from the store and leaves each mail's id and read flag in
 * the entry's node; a tap copies those into the selection and has updateEmailContent rebuild the
 * panel. The buttons share optionCallback, which maps their tags to requestServer kinds. A mail
 * notification ends in responseEmailList, which drops the selection and redraws from the store, so
 * the store must already be up to date when the notification is posted.
 */
#include "GameScene/SocialSys/qzEmailWnd.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/social.h"
#include "Common/utf8fit.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/KxLabelTTF.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kLeftPanel = "ui/EmailSys/email_left_bk.png";
constexpr const char* kRightPanel = "ui/EmailSys/email_right_bk.png";
constexpr const char* kItemBg = "ui/EmailSys/email_list_item_bk.png";
constexpr const char* kItemSelected = "ui/EmailSys/email_list_item_selected.png";
constexpr const char* kSilverIcon = "scene/tasksys/silver.png";
constexpr const char* kGoldIcon = "scene/tasksys/gold.png";
constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kListFont = "宋体";
constexpr const char* kAwardSound = "music/effect/lingqujiangli.mp3";
constexpr float kButtonCaptionSize = 20;
constexpr float kContentSize = 20;
constexpr float kAmountSize = 15;
constexpr eng::Size kContentBox{320, 160};
constexpr eng::Size kAmountBox{60, 20};
constexpr float kAttachmentY = 154;
constexpr int kButtonsZ = 3;
constexpr int kTakeTag = 1;
constexpr int kTakeAllTag = 2;
constexpr int kDeleteAllTag = 3;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Centres on the node's present content size, so callers size the node first. The result is null
// when the picture cannot be created, and the caller's sprite pointer is then null too.
eng::Sprite* centred(const char* picture, eng::Node* on, float scale = 1) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return nullptr;
    const eng::Size size = on->contentSize();
    s->setPosition(size.width / 2, size.height / 2);
    s->setScale(scale);
    on->addChild(s);
    return s;
}

}  // namespace

qzEmailWnd* qzEmailWnd::create(eng::Size size) {
    auto* page = eng::autoreleased(new qzEmailWnd);
    page->initWithSize(size);
    return page;
}

// onExit already drops the list observer; this removes whatever is still registered, so the
// notification centre keeps no pointer to a destroyed page.
qzEmailWnd::~qzEmailWnd() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool qzEmailWnd::initWithSize(eng::Size size) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_size = size;
    if (eng::Sprite* left = eng::Sprite::create(kLeftPanel)) {
        left->setAnchorPoint({0, 0});
        left->setPosition(50, 27);
        addChild(left);
    }
    eng::Sprite* right = eng::Sprite::create(kRightPanel);
    // Without the panel picture a plain node takes its place, so the code that fills the panel
    // never has to test for null.
    m_pContentPanel = right ? static_cast<eng::Node*>(right) : eng::Node::create();
    m_pContentPanel->setAnchorPoint({1, 0});
    m_pContentPanel->setPosition(size.width - 33, 27);
    addChild(m_pContentPanel);
    // Taken once here and reused as the size of the box that updateEmailContent builds for each
    // mail.
    m_contentSize = m_pContentPanel->contentSize();

    GxMenuEx* menu = GxMenuEx::create(kTouchPriority);
    menu->setPosition(0, 0);
    m_pTakeAllButton = addButton(menu, "ui/public/ui_btn_blue2.png", {126, 67}, "全部领取", kFont);
    m_pDeleteAllButton = addButton(menu, "ui/public/ui_btn_red2.png", {256, 67}, "全部删除", "Arail");
    m_pTakeButton = addButton(menu, "ui/public/ui_btn_red2.png", {610, 65}, "领取附件", "Arail");
    // The tags are what optionCallback switches on. addButton may have returned null, hence the
    // tests.
    if (m_pTakeAllButton) m_pTakeAllButton->setTag(kTakeAllTag);
    if (m_pDeleteAllButton) m_pDeleteAllButton->setTag(kDeleteAllTag);
    if (m_pTakeButton) m_pTakeButton->setTag(kTakeTag);
    addChild(menu, kButtonsZ);

    m_pList = CTaskListUI::create(this, kListSize);
    m_pList->m_pListDelegate = this;
    m_pList->setTouchPriority(kTouchPriority);
    m_pList->setDirection(eng::ScrollView::Direction::Vertical);
    m_pList->setAnchorPoint({0, 0});
    m_pList->setPosition(54, 130);
    m_pList->reloadData();
    addChild(m_pList);

    // Comes last, after the list has been built and drawn once from the mails already in the
    // store.
    requestServer(kList);
    return true;
}

eng::MenuItemSprite* qzEmailWnd::addButton(eng::Node* menu, const char* picture, eng::Vec2 at, const char* caption,
                                           const char* font) {
    // Two sprites of the same picture are needed, since the menu item takes one node for each
    // state. If either is missing, nothing is added to the menu and the caller gets null.
    eng::Sprite* normal = eng::Sprite::create(picture);
    eng::Sprite* selected = eng::Sprite::create(picture);
    if (!normal || !selected) return nullptr;
    const eng::Size s = normal->contentSize();
    // The pressed look is the same picture at 95 percent, placed at the middle of the normal one
    // so that it shrinks towards the centre.
    selected->setScale(0.95f);
    selected->setPosition(s.width / 2, s.height / 2);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, nullptr, this, &qzEmailWnd::optionCallback);
    item->setPosition(at);
    eng::TextLabel* label = eng::TextLabel::create(caption, font, kButtonCaptionSize);
    label->setPosition(s.width / 2, s.height / 2);
    item->addChild(label, 1);
    menu->addChild(item);
    return item;
}

void qzEmailWnd::onEnter() {
    eng::ColorLayer::onEnter();
    eng::NotificationCenter::shared().addObserver(this, &qzEmailWnd::responseEmailList, "gmm_cs_update_email_list_data");
}

void qzEmailWnd::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, "gmm_cs_update_email_list_data");
    eng::ColorLayer::onExit();
}

// --- the list ---

CTaskListItemUI* qzEmailWnd::listItemAtIndex(CTaskListUI* list, unsigned idx) { return list->ItemAtIndex(idx); }

unsigned qzEmailWnd::numberOfListItem(CTaskListUI* list) { return list->getListItemCount(); }

void qzEmailWnd::updateAllList(CTaskListUI* list) {
    // The old entries go first because the loop below only appends; without this a redraw would
    // repeat the mails.
    list->removeAllTaskTipNode();
    int shown = 0;
    for (const auto& mail : *store()->getMailListVec()) {
        // The counter is compared before it is raised: the 50th mail sees 49 and is drawn, the
        // 51st sees 50 and ends the loop.
        if (shown++ >= kMaxMails) break;
        // A recycled item still has its former children, so they are removed before it is filled.
        // Its three sprite pointers referred to such children and are all assigned anew below,
        // before updateItemState is called.
        CTaskListItemUI* item = list->dequeueItem();
        if (item)
            item->removeAllChildren(true);
        else
            item = CTaskListItemUI::create();
        item->setContentSize(kItemSize);
        item->m_pNormalSprite = centred(kItemBg, item);
        item->m_pSelectedSprite = centred(kItemSelected, item);
        item->m_pHotSprite = centred(kItemSelected, item, 0.98f);
        item->updateItemState(eItemNormal);
        eng::TextLabel* title =
            eng::TextLabel::create(std::string(mail->title, strnlen(mail->title, sizeof mail->title)), kListFont, 15);
        title->setPosition(kItemSize.width / 2, kItemSize.height / 2);
        item->addChild(title, 1);
        if (eng::Sprite* envelope = eng::Sprite::create(mail->read == 1 ? kOpened : kClosed)) {
            envelope->setPosition(28, kItemSize.height / 2);
            item->addChild(envelope, 1);
        }
        auto node = std::make_unique<::Node>();
        node->m_pItem = item;
        node->m_uId = static_cast<unsigned short>(mail->mail_id);
        node->m_nValue = static_cast<int>(mail->mail_id);  // the whole id: the 16-bit one names another mail
        // The read flag as it was at drawing time; openedOf reads it from here, not from the
        // store.
        node->m_uExtra = mail->read;
        list->addTaskTipNode(std::move(node));
    }
}

// Gives 0 for no item or an item without a node, and callers treat 0 as no mail. The cast back to
// unsigned restores ids above the int range that updateAllList stored as negative numbers.
uint32_t qzEmailWnd::mailIdOf(const CTaskListItemUI* item) {
    return item && item->getNode() ? static_cast<uint32_t>(item->getNode()->m_nValue) : 0;
}

bool qzEmailWnd::openedOf(const CTaskListItemUI* item) {
    return item && item->getNode() && item->getNode()->m_uExtra == 1;
}

void qzEmailWnd::listItemTouched(eng::Touch*, CTaskListUI*, CTaskListItemUI* item) {
    const uint32_t id = mailIdOf(item);
    // The selection is set before the lookup, so a tap without a valid id also clears the former
    // selection. If the id is no longer in the store, the panel keeps its old content although the
    // selection has moved.
    m_uSelectedMail = id;
    m_bSelectedOpened = openedOf(item);
    if (id == 0) return;
    for (const auto& mail : *store()->getMailListVec()) {
        if (mail->mail_id != id) continue;
        // Works on a copy, so cutting the text for display leaves the store's mail whole. The
        // content array must hold at least 255 bytes, the size passed to utf8_copy: 254 bytes of
        // text and one more.
        mail_t shown = *mail;
        const size_t len = strnlen(mail->content, sizeof mail->content);
        std::memset(shown.content, 0, sizeof shown.content);
        utf8_copy(shown.content, kShownContentBytes + 1, mail->content, len);
        updateEmailContent(shown);
        return;
    }
}

// --- the content ---

void qzEmailWnd::updateEmailContent(const mail_t& mail) {
    // Rebuilds the panel from nothing for each mail. Everything hangs under one box, so clearing
    // the panel's children removes the former text and icons together.
    m_pContentPanel->removeAllChildren(true);
    eng::Node* box = eng::Node::create();
    box->setContentSize(m_contentSize);
    box->setAnchorPoint({0, 0});
    m_pContentPanel->addChild(box);

    const std::string content(mail.content, strnlen(mail.content, sizeof mail.content));
    // A mail without text gets the placeholder, created without a box; real text is given the 320
    // by 160 box, aligned to its top left.
    eng::TextLabel* text = content.empty()
                               ? eng::TextLabel::create(kEmptyContent, kFont, kContentSize)
                               : eng::TextLabel::create(content, kFont, kContentSize, kContentBox,
                                                        eng::TextAlignment::Left, eng::VerticalTextAlignment::Top);
    text->setAnchorPoint({0, 0});
    text->setPosition(18, 180);
    box->addChild(text);

    // Adds one icon with its amount, or nothing when the picture name is empty or the sprite
    // cannot be created. The anchor is the icon's top left corner, so icons of different heights
    // line up along their upper edge at y 154.
    auto attachment = [&](const std::string& picture, float x, const std::string& amount, bool stroked) {
        if (picture.empty()) return;
        eng::Sprite* icon = eng::Sprite::create(picture);
        if (!icon) return;
        icon->setAnchorPoint({0, 1});
        icon->setPosition(x, kAttachmentY);
        eng::Node* label = nullptr;
        if (stroked) {
            KxLabelTTF* k = KxLabelTTF::create(amount, kFont, kAmountSize, kAmountBox, eng::TextAlignment::Right);
            k->setStroke();
            label = k;
        } else {
            label = eng::TextLabel::create(amount, kFont, kAmountSize, kAmountBox, eng::TextAlignment::Right);
        }
        label->setPosition(25, 10);
        icon->addChild(label);
        box->addChild(icon);
    };
    // Each kind has a fixed slot, 62 apart: 20, 82, 144 and 206. A mail with gold but no silver
    // therefore shows its gold at 82 and leaves the first slot empty.
    if (mail.silver != 0) attachment(kSilverIcon, 20, std::to_string(mail.silver), true);
    if (mail.gold != 0) attachment(kGoldIcon, 82, std::to_string(mail.gold), true);
    // The id is compared as a signed number, so 0 and values with the top bit set both count as no
    // item: 0xFFFFFFFF becomes -1 and is skipped.
    if (static_cast<int32_t>(mail.item1_id) > 0)
        attachment(activity_kit::goodsIcon(static_cast<int>(mail.item1_id)), 144,
                   std::to_string(static_cast<int32_t>(mail.item1_count)), true);
    if (static_cast<int32_t>(mail.item2_id) > 0)
        attachment(activity_kit::goodsIcon(static_cast<int>(mail.item2_id)), 206,
                   std::to_string(static_cast<int32_t>(mail.item2_count)), false);
}

// --- buttons, requests and replies ---

void qzEmailWnd::optionCallback(eng::Ref* button) {
    auto* item = dynamic_cast<eng::Node*>(button);
    if (!item) return;
    SoundPlayer* sound = SoundPlayer::sharedSoundPlayer();
    sound->playEffect(SoundPlayer::kClickSound);
    switch (item->tag()) {
        case kTakeTag:
            sound->playEffect(kAwardSound);
            requestServer(kTakeSelected);
            break;
        case kTakeAllTag:
            sound->playEffect(kAwardSound);
            requestServer(kTakeAll);
            break;
        case kDeleteAllTag: requestServer(kDeleteAll); break;
        default: break;
    }
}

void qzEmailWnd::requestServer(int kind) {
    switch (kind) {
        case kList: social_requests::sendMail(0x0421, 0); break;
        case kTakeSelected:
            // Id 0 must not pass here, because 0x0422 with id 0 is the very message kTakeAll
            // sends. Mails drawn as opened are not asked for again.
            if (m_uSelectedMail == 0 || m_bSelectedOpened) return;
            social_requests::sendMail(0x0422, m_uSelectedMail);
            break;
        case kTakeAll: social_requests::sendMail(0x0422, 0); break;
        case kDeleteAll: social_requests::sendMail(0x0423, 0); break;
        default: break;
    }
}

void qzEmailWnd::responseEmailList(const eng::NotificationPayload& payload) {
    // Forgets the selection before the redraw, since it describes an entry that is about to be
    // replaced. The content panel is left as it is, so the last mail stays readable but must be
    // tapped again before its attachment can be taken.
    m_uSelectedMail = 0;
    m_bSelectedOpened = false;
    m_pList->reloadData();
    // Taking one mail and taking all send the same request number, so both end in this one tip.
    // Other notifications just redraw the list.
    if (payload.intValue() == 0xF422) social_requests::postTip("领取邮件物品成功！");
}
