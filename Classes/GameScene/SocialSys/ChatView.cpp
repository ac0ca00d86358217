/*
 * Runs the chat window: it lists the kept messages of one listen channel, sends typed text on a
 * send channel and opens a popup for a clicked sender name. The messages live in the GlobalDataMgr
 * history; rows are built from it, and m_historySeen marks how far it has been read, so a
 * notification adds only newer rows. chooseListenChannel sets both channels and rebuilds the list,
 * while selecteChannelCallback changes the send channel alone. The frame, tabs, input bar and list
 * are built in that order because each hangs on nodes made before it.
 */
#include "GameScene/SocialSys/ChatView.h"

#include <algorithm>
#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "Common/records/social.h"
#include "Common/utf8fit.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/UI/UILayer.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextCut.h"
#include "engine/text/TextLabel.h"
#include "engine/text/Utf8.h"
#include "engine/ui/MenuItem.h"

namespace {

using social_requests::picture;
using social_requests::text;

constexpr float kTabSize = 18;
constexpr float kRowTextSize = 15;
constexpr float kPopupNameSize = 23;
constexpr float kTabRise = 20;
constexpr float kTabGap = 20;
constexpr eng::Vec2 kInputBarAt{54, 33};
constexpr eng::Vec2 kFieldAt{130, 30};
constexpr float kFieldHeight = 26;
constexpr eng::Vec2 kInsertAt{504, 33};
constexpr eng::Vec2 kSendAt{604, 33};
constexpr eng::Vec2 kListAt{13, 56};
constexpr float kChannelListScaleX = 1.2f;
constexpr float kChannelListFirst = 10;
constexpr float kChannelListStep = 25;
constexpr float kPopupNameDrop = 15;
constexpr float kPopupFirstDrop = 60;
constexpr int kPopupZ = 100;
constexpr int kChannelListZ = 90;
constexpr const char* kChannelNotification = "changeOfChannelUILayer";

// Listen tabs, left to right.
constexpr std::array<int, 4> kTabChannels = {ChatView::kWorld, ChatView::kGang, ChatView::kTeam, ChatView::kPrivate};
// Send choices of the channel list, top to bottom.
constexpr std::array<int, 5> kSendChoices = {ChatView::kWorld, ChatView::kLocal, ChatView::kTeam, ChatView::kGang,
                                             ChatView::kPrivate};
// The position of a key is also the tag of its popup button.
constexpr std::array<const char*, 5> kPopupKeys = {"checkPlayerInfo", "privateChannel", "addFriend", "inviteToGang",
                                                   "inviteToTeam"};
// Must stay the position of "privateChannel" in kPopupKeys, since it decides which button gets the
// whisper callback.
constexpr int kPopupPrivateIndex = 1;

const char* nameKey(int channel) {
    switch (channel) {
        case ChatView::kBroadcast: return "broadcastChannel";
        case ChatView::kSystem: return "systemChannel";
        case ChatView::kWorld: return "worldChannel";
        case ChatView::kGang: return "gangChannel";
        case ChatView::kPrivate: return "privateChannel";
        case ChatView::kTeam: return "teamChannel";
        case ChatView::kLocal: return "localChannel";
        default: return "";
    }
}

const char* iconOf(int channel) {
    switch (channel) {
        case ChatView::kBroadcast:
        case ChatView::kSystem:
        case ChatView::kWorld:
        case ChatView::kLocal: return "scene/chatsys/s_chatsys_world.png";
        case ChatView::kGang: return "scene/chatsys/s_chatsys_gang.png";
        case ChatView::kPrivate: return "scene/chatsys/s_chatsys_private.png";
        case ChatView::kTeam: return "scene/chatsys/s_chatsys_team.png";
        default: return nullptr;
    }
}

// Gives -1 for a channel that has no listen tab, such as kLocal, which can only be chosen for
// sending.
int tabIndexOf(int channel) {
    auto it = std::find(kTabChannels.begin(), kTabChannels.end(), channel);
    return it == kTabChannels.end() ? -1 : static_cast<int>(it - kTabChannels.begin());
}

void playClick() { SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound); }

// Adds an empty menu at the parent's origin, so items are placed in the parent's coordinates. The
// parent holds the menu; the result is only for adding items.
GxMenuEx* menuAt(int priority, eng::Node* parent, int z = 0) {
    GxMenuEx* menu = GxMenuEx::create(priority);
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

}  // namespace

// --- creation ---

ChatView* ChatView::create(int channel, uint32_t targetId, const char* targetName) {
    auto* view = new ChatView;
    if (!view->initChatView(channel, targetId, targetName)) {
        // The new object has not been autoreleased yet, so a failed init has to give up its
        // reference here.
        view->release();
        return nullptr;
    }
    return eng::autoreleased(view);
}

ChatView* ChatView::create(int channel) { return create(channel, 0, nullptr); }

ChatView* ChatView::create() { return create(kWorld); }

// Ends the registration made in initChatView, so that no notification reaches a destroyed view.
ChatView::~ChatView() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool ChatView::initChatView(int channel, uint32_t targetId, const char* targetName) {
    if (!init()) return false;
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    m_screen = eng::Director::instance().winSize();
    setContentSize(m_screen);
    // Filled before buildTabs, which takes the tab captions from this array.
    for (size_t i = 0; i < kTabChannels.size(); ++i) m_channelNames[i] = text(nameKey(kTabChannels[i]));
    m_filterWords = *store->getKeywordString();
    // The target must be known before the tabs are built, as the private tab then carries its
    // name. A name of fewer than two bytes is ignored.
    if (channel == kPrivate) {
        m_uPrivateId = targetId;
        if (targetName && std::strlen(targetName) > 1) setPrivateTargetName(targetName);
    }
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    buildFrame();
    buildTabs();
    buildInputBar();
    initMessageScrollView();
    initSwitchChannelView();
    hideChannelList();
    eng::NotificationCenter::shared().addObserver(this, &ChatView::updateMsgScrollView, "chatMessageRcv");
    // kWorld is announced first whatever channel was asked for; chooseListenChannel then announces
    // the requested one.
    MessageHandler::sharedMessageHandler()->handle(kChannelNotification, kWorld);
    // A channel without a tab is not chosen, so the list just built and the send channel stay as
    // they are.
    if (tabIndexOf(channel) >= 0) chooseListenChannel(channel, false);
    return true;
}

void ChatView::buildFrame() {
    m_pWindowBg = picture(kWindowBg);
    m_pWindowBg->setAnchorPoint({0.5f, 0.5f});
    m_pWindowBg->setPosition(m_screen.width / 2, m_screen.height / 2);
    addChild(m_pWindowBg);
    const eng::Size bg = m_pWindowBg->contentSize();

    m_pMessageBg = picture(kMessageBg);
    m_pMessageBg->setAnchorPoint({0.5f, 0.5f});
    m_pMessageBg->setPosition(bg.width / 2 + 5, bg.height / 2 - 3);
    m_pWindowBg->addChild(m_pMessageBg);

    GxMenuEx* menu = menuAt(kMenuPriority, m_pWindowBg, 2);
    m_pCloseButton = LoginWidgets::pressedButton(kCloseButton, 0.8f, this, &ChatView::closeChatView);
    if (m_pCloseButton) {
        m_pCloseButton->setAnchorPoint({1, 1});
        m_pCloseButton->setPosition(bg.width, bg.height);
        menu->addChild(m_pCloseButton);
    }
    auto button = [&](eng::Vec2 at, const char* key, eng::ObjectSel action) {
        eng::MenuItemSprite* item = LoginWidgets::pressedButton(kButton, 0.9f, this, action);
        // Returns the null item and not a bare nullptr, because both returns of the lambda must
        // have the same type.
        if (!item) return item;
        item->setPosition(at);
        LoginWidgets::caption(item, text(key), kFont, kTabSize, {255, 255, 255});
        menu->addChild(item);
        return item;
    };
    button(kInsertAt, "insert", eng::sel(&ChatView::insertBtnClickedCallback));
    m_pSendButton = button(kSendAt, "send", eng::sel(&ChatView::sendBtnClickedCallback));
}

void ChatView::buildTabs() {
    GxMenuEx* menu = menuAt(kMenuPriority, m_pWindowBg, 2);
    const eng::Vec2 msgAt = m_pMessageBg->position();
    const eng::Size msg = m_pMessageBg->contentSize();
    // The message picture is anchored at its centre, so half its width to the left is its left
    // edge, where the first tab starts.
    float x = msgAt.x - msg.width / 2;
    const float y = msgAt.y + msg.height / 2 + kTabRise;
    for (size_t i = 0; i < kTabChannels.size(); ++i) {
        eng::MenuItemSprite* tab = LoginWidgets::pressedButton(kTabNormal, 0.7f, this, &ChatView::switchListenChannel);
        if (!tab) continue;
        tab->setTag(kTabChannels[i]);
        tab->setAnchorPoint({0, 0});
        tab->setPosition(x, y);
        // A tab 60 wide puts the next one 80 further right. A tab that could not be made is
        // skipped above and leaves no gap.
        x += tab->contentSize().width + kTabGap;
        std::string name = m_channelNames[i];
        if (kTabChannels[i] == kPrivate && m_szPrivateName[0]) name = m_szPrivateName;
        m_tabLabels[i] = LoginWidgets::caption(tab, name, kFont, kTabSize, {255, 255, 255});
        m_tabs[i] = tab;
        menu->addChild(tab);
    }
}

void ChatView::buildInputBar() {
    m_pInputBg = picture(kInputBg);
    m_pInputBg->setAnchorPoint({0, 0});
    m_pInputBg->setPosition(kInputBarAt);
    m_pWindowBg->addChild(m_pInputBg, 1);
    const eng::Size bar = m_pInputBg->contentSize();

    GxMenuEx* menu = menuAt(kMenuPriority, m_pInputBg, 2);
    m_pSendChannelButton = LoginWidgets::pressedButton(kSendChannelBg, 0.9f, this, &ChatView::switchSendChannel);
    if (m_pSendChannelButton) {
        m_pSendChannelButton->setAnchorPoint({0, 0.5f});
        m_pSendChannelButton->setPosition(5, bar.height / 2);
        m_pSendChannelLabel = LoginWidgets::caption(m_pSendChannelButton, "", kFont, kTabSize, {255, 255, 255});
        menu->addChild(m_pSendChannelButton);
    }
    // Fills the caption created empty above, and does nothing when the button and its label are
    // missing.
    initCurSendChannelName();

    // The field takes the width that remains right of its own x: a bar 600 wide leaves 600 - 130 =
    // 470. The lower limit keeps a narrow bar from giving a negative width.
    m_pTextField = eng::TextField::create(text("clickedToInput"), kFont, kTabSize,
                                          {std::max(0.0f, bar.width - kFieldAt.x), kFieldHeight},
                                          eng::TextAlignment::Left, eng::VerticalTextAlignment::Center);
    m_pTextField->setAnchorPoint({0, 1});
    m_pTextField->setPosition(kFieldAt);
    m_pTextField->setDelegate(this);
    m_pInputBg->addChild(m_pTextField, 1);
}

// --- the message list ---

void ChatView::initMessageScrollView() {
    const auto& history = *GlobalDataMgr::sharedGlobalDataMgr()->getMessageChat();
    // Everything held now is covered by the rows built below, so showNewRecords must start after
    // it or rows would appear twice.
    m_historySeen = history.size();
    const auto count = std::count_if(history.begin(), history.end(),
                                     [&](const auto& m) { return static_cast<int>(m->channel) == m_nListenChannel; });
    // Only the newest kMaxRows records of the channel get a row. If the limit were 10, 13 matching
    // records would skip the first 3; with fewer than the limit nothing is skipped.
    long skip = std::max<long>(0, static_cast<long>(count) - kMaxRows);

    m_pGrid = GridView::create();
    m_pGrid->setColumnNum(1);
    m_pGrid->setGridCellSize(kCellSize);
    m_pGrid->setMargin({-10, 0, -20, 0, 3, 3});
    for (const auto& m : history) {
        if (static_cast<int>(m->channel) != m_nListenChannel) continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        m_pGrid->addGridCell(initChatLabel(m.get()));
    }

    m_pScrollView = ScrollView::create(kListSize, kListPriority);
    m_pScrollView->setIsTouchSwallow(false);
    m_pScrollView->setLockedVertical(true);
    m_pScrollView->setPosition(kListAt);
    m_pScrollView->setGridView(m_pGrid);
    m_pInputBg->addChild(m_pScrollView);
    // Needs the filled grid already set in the scroll view, since the position comes from both
    // sizes.
    scrollToNewest();
}

// Places the grid so that its lower edge is at 0 when it is taller than the view, and its upper
// edge at the view's top when it is shorter. With the anchor at y 0 and a view 250 high, a grid of
// 400 gets y 0 and a grid of 100 gets y 150. The anchor terms give the same edges for other
// anchors.
void ChatView::scrollToNewest() {
    if (!m_pScrollView || !m_pGrid) return;
    const eng::Size c = m_pGrid->contentSize();
    const eng::Vec2 a = m_pGrid->anchorPoint();
    const float view = m_pScrollView->contentSize().height;
    m_pScrollView->setGridViewPosition({a.x * c.width, std::max(view, c.height) - (1 - a.y) * c.height});
}

void ChatView::updateMsgScrollView(const eng::NotificationPayload&) {
    if (!m_pScrollView) {
        initMessageScrollView();  // the records are in the history, so the list already shows them
        return;
    }
    showNewRecords();
}

// One packet can bring several rows but is posted once: every record kept since the last look shows.
void ChatView::showNewRecords() {
    const auto& history = *GlobalDataMgr::sharedGlobalDataMgr()->getMessageChat();
    // The count is an index into the history: 17 seen of 20 gives records 17, 18 and 19. If the
    // history has become shorter than the count, the smaller value keeps the index in range and
    // nothing is taken as new.
    const size_t from = std::min(m_historySeen, history.size());
    m_historySeen = history.size();
    bool added = false;
    for (size_t i = from; i < history.size(); ++i) {
        const int channel = static_cast<int>(history[i]->channel);
        // Broadcast and system records never get a row here, and those of other channels are
        // counted as seen; they are read again from the history when their tab is chosen.
        if (channel == kBroadcast || channel == kSystem || channel != m_nListenChannel) continue;
        appendRow(history[i].get());
        added = true;
    }
    // A message for another channel leaves the reader's scroll position alone.
    if (added) scrollToNewest();
}

void ChatView::appendRow(const message_chat* record) {
    m_pGrid->addGridCell(initChatLabel(record));
    if (m_pGrid->getGridCellAmout() <= kMaxRows) return;
    // The row is added first and then the first occupied cell is removed, one for each added row,
    // which brings the number back to the limit. Empty slots are passed over.
    for (int i = 0; i < kMaxRows; ++i)
        if (m_pGrid->getGridCellAtIndex(i)) {
            m_pGrid->removeObjectAtIndex(i);
            return;
        }
}

void ChatView::getPlayerNameFromMessage(std::string_view text, std::string* name, std::string* message) {
    // Only the first colon separates: "Li:at 8:30" gives the name "Li" and the message "at 8:30".
    // Without a colon the name is empty and the whole text is the message.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        name->clear();
        *message = std::string(text);
        return;
    }
    *name = std::string(text.substr(0, colon));
    *message = std::string(text.substr(colon + 1));
}

eng::Node* ChatView::initChatLabel(const message_chat* record) {
    eng::Node* row = eng::Node::create();
    row->setContentSize(kCellSize);
    row->setAnchorPoint({0, 0});
    std::string name, message;
    // The length is bounded by the array, so a text that fills it without a closing zero is not
    // read past its end.
    getPlayerNameFromMessage({record->text, strnlen(record->text, sizeof record->text)}, &name, &message);

    GxMenuEx* menu = menuAt(kListPriority, row);
    float x = 10;
    eng::Node* iconPicture = picture(iconOf(static_cast<int>(record->channel)));
    if (eng::MenuItemSprite* icon = eng::MenuItemSprite::create(iconPicture, nullptr)) {
        icon->setAnchorPoint({0, 0});
        icon->setPosition(x, 0);
        menu->addChild(icon);
        x += icon->contentSize().width;
    }
    x += 10;
    eng::TextLabel* nameLabel = eng::TextLabel::create("[" + name + "]", kFont, kRowTextSize);
    nameLabel->setColor(kNameColour);
    eng::MenuItemLabel* nameItem = eng::MenuItemLabel::create(nameLabel, this, &ChatView::playerNameClickedCallback);
    // The name item keeps the bare address of the record, which the popup reads after a click. The
    // record must therefore outlive the row; the history holds it through a pointer, so growth
    // does not move it.
    nameItem->setUserData(const_cast<message_chat*>(record));
    nameItem->setAnchorPoint({0, 0});
    nameItem->setPosition(x, 1);
    menu->addChild(nameItem);
    x += nameItem->contentSize().width;

    // Style marks need at least two '#' characters; a message with a single one is shown as typed.
    if (UILayer::strCharacterCount(message.c_str(), '#') > 1) {
        addStyledPieces(row, message, x);
    } else {
        eng::TextLabel* plain = eng::TextLabel::create(message, kFont, kRowTextSize);
        plain->setAnchorPoint({0, 0});
        plain->setPosition(x, 1);
        row->addChild(plain);
    }
    return row;
}

// The pieces are the HUD's chat-line pieces, so an offer looks and answers as it does there.
void ChatView::addStyledPieces(eng::Node* row, const std::string& message, float x) {
    std::string_view rest = message;
    // Cuts the text at each '#'. "#1abc#2de" gives an empty piece, which is skipped, then "1abc"
    // and "2de". The last search finds no mark, so substr takes the rest and the loop ends after
    // that piece.
    for (;;) {
        const size_t hash = rest.find('#');
        const std::string piece(rest.substr(0, hash));
        eng::TextLabel* label = piece.empty() ? nullptr : UILayer::initSysMsgLable(piece, nullptr, -1);
        if (label) {
            label->setFontSize(kRowTextSize);
            label->setAnchorPoint({0, 0});
            // Measured after the font size is set, because x moves on by the width actually drawn.
            const float width = label->contentSize().width;
            // A piece that begins with '0' becomes a clickable item in a menu of its own; the
            // others are plain labels.
            if (piece[0] == '0') {
                eng::MenuItemLabel* item = eng::MenuItemLabel::create(label, this, &ChatView::callUILayerInviteToTeamFunc);
                item->setAnchorPoint({0, 0});
                item->setPosition(x, 1);
                menuAt(kJoinTeamPriority, row)->addChild(item);
            } else {
                label->setPosition(x, 1);
                row->addChild(label);
            }
            x += width;
        }
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
    }
}

void ChatView::callUILayerInviteToTeamFunc(eng::Ref* sender) {
    // The clicked item itself travels as the object of the notification, so an observer can tell
    // which piece was pressed.
    eng::NotificationCenter::shared().post("callUILayerInviteToTeamFunc", eng::NotificationPayload::ofObject(sender));
}

// --- listen and send channels ---

std::string ChatView::channelName(int channel) const {
    // The private channel goes by its target's name once one is known, and by its general name
    // before that.
    if (channel == kPrivate && m_szPrivateName[0]) return m_szPrivateName;
    return text(nameKey(channel));
}

void ChatView::initCurSendChannelName() {
    if (m_pSendChannelLabel) m_pSendChannelLabel->setString(channelName(m_nSendChannel));
}

void ChatView::switchListenChannel(eng::Ref* sender) {
    auto* tab = dynamic_cast<eng::Node*>(sender);
    // buildTabs stored the channel number as the tag of the tab.
    if (tab) chooseListenChannel(tab->tag(), true);
}

// Makes the channel current for listening and sending, then discards the old list and builds a new
// one from the history. It needs the grid and scroll view of an earlier initMessageScrollView,
// because it uses both without a check.
void ChatView::chooseListenChannel(int channel, bool withSound) {
    if (withSound) playClick();
    updateChannelBg(channel);
    // Has to be set before the list is rebuilt, which picks its records by this value.
    m_nListenChannel = channel;
    m_nSendChannel = channel;
    initCurSendChannelName();
    m_pGrid->removeAllGridCell();
    m_pScrollView->removeFromParent(true);
    // Both pointers are cleared so that nothing uses the discarded views; initMessageScrollView
    // sets them again.
    m_pScrollView = nullptr;
    m_pGrid = nullptr;
    initMessageScrollView();
    MessageHandler::sharedMessageHandler()->handle(kChannelNotification, m_nListenChannel);
}

void ChatView::updateChannelBg(int chosen) {
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (!m_tabs[i]) continue;
        const bool isChosen = kTabChannels[i] == chosen;
        // If the picture cannot be loaded, the tab keeps the image it has.
        if (eng::Sprite* bg = eng::Sprite::create(isChosen ? kTabChosen : kTabNormal)) m_tabs[i]->setNormalImage(bg);
        if (m_tabLabels[i]) m_tabLabels[i]->setString(m_channelNames[i]);
    }
}

void ChatView::switchSendChannel(eng::Ref*) {
    if (m_bChannelListShown)
        hideChannelList();
    else
        showChannelList();
}

void ChatView::initSwitchChannelView() {
    // Built once and then only shown or hidden. Without the send channel button there is no place
    // to hang the list, so nothing is built and showChannelList finds it null.
    if (m_bChannelListBuilt || !m_pSendChannelButton) return;
    m_bChannelListBuilt = true;
    eng::Node* bg = picture(kChannelListBg);
    const eng::Size bgSize = bg->contentSize();
    m_pChannelList = eng::Node::create();
    // The node takes the widened size while only the picture is stretched, so the labels keep
    // their shape: a picture 100 wide gives a list 120 wide.
    m_pChannelList->setContentSize({bgSize.width * kChannelListScaleX, bgSize.height});
    m_pChannelList->setAnchorPoint({0.5f, 0});
    const eng::Vec2 at = m_pSendChannelButton->position();
    const eng::Size button = m_pSendChannelButton->contentSize();
    // The button is anchored at the middle of its left side, so this point is the centre of its
    // top edge. The list is anchored at its bottom centre and opens upwards from there.
    m_pChannelList->setPosition(at.x + button.width / 2, at.y + button.height / 2);
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setScaleX(kChannelListScaleX);
    bg->setPosition(m_pChannelList->contentSize().width / 2, bgSize.height / 2);
    m_pChannelList->addChild(bg);

    GxMenuEx* menu = menuAt(kChannelListPriority, m_pChannelList, 1);
    for (size_t i = 0; i < kSendChoices.size(); ++i) {
        // The labels are kept so that the private entry can be renamed when another target is
        // picked.
        m_channelLabels[i] = eng::TextLabel::create(channelName(kSendChoices[i]), kFont, kTabSize);
        eng::MenuItemLabel* item =
            eng::MenuItemLabel::create(m_channelLabels[i], this, &ChatView::selecteChannelCallback);
        item->setTag(kSendChoices[i]);
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(m_pChannelList->contentSize().width / 2,
                          bgSize.height - kChannelListFirst - kChannelListStep * static_cast<float>(i));
        menu->addChild(item);
        m_channelItems[i] = item;
    }
    m_pInputBg->addChild(m_pChannelList, kChannelListZ);
}

void ChatView::showChannelList() {
    initSwitchChannelView();
    if (!m_pChannelList) return;
    m_pChannelList->setVisible(true);
    m_bChannelListShown = true;
}

void ChatView::hideChannelList() {
    if (m_pChannelList) m_pChannelList->setVisible(false);
    m_bChannelListShown = false;
}

void ChatView::selecteChannelCallback(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // The tag holds the channel. Only the send channel changes; the list goes on showing the
    // listen channel.
    m_nSendChannel = item->tag();
    initCurSendChannelName();
    hideChannelList();
}

// --- typing and sending ---

bool ChatView::onTextFieldInsertText(eng::TextField* sender, const char* typed, int len) {
    // False leaves the input to the field itself, true means it has been dealt with here. A lone
    // line break is left to the field even when the text is full.
    if (len == 1 && typed[0] == '\n') return false;
    const size_t held = sender->charCount();
    if (held >= kMaxChars) return true;
    const std::string_view piece(typed, static_cast<size_t>(len));
    // The limit counts characters, not bytes. If it were 40, with 38 held and 5 pasted, the first
    // 2 would be appended here and the rest dropped; a piece that fits goes to the field as usual.
    if (held + eng::utf8CharCount(piece) <= kMaxChars) return false;
    sender->setString(sender->getString() + std::string(eng::utf8PrefixChars(piece, kMaxChars - held)));
    return true;
}

bool ChatView::isReadyToSendMessage() const {
    return m_pTextField && !m_pTextField->getString().empty() && m_pTextField->charCount() > 0;
}

void ChatView::sendBtnClickedCallback(eng::Ref*) {
    if (!isReadyToSendMessage()) return;
    // Goes out before the blacklist is looked at, so the request is sent even when the message is
    // not.
    social_requests::sendRoleOnly(0x0303);
    // A private target on the blacklist ends the send before the field is cleared, so the typed
    // text stays.
    for (const auto& row : *GlobalDataMgr::sharedGlobalDataMgr()->getFriendBlackList())
        if (row->player_id == m_uPrivateId) return;
    sendChatMessageToSvr(m_pTextField->getString());
    m_pTextField->setString("");
}

// Fills a zeroed record with channel, sender, target and "name:text", the form that
// getPlayerNameFromMessage splits again. The target stays 0 except for private and gang messages.
// A gang message from a player without a gang returns false and sends nothing.
bool ChatView::sendChatMessageToSvr(const std::string& typed) {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    const player_subset* me = store->getPlayer();
    message_chat message{};
    message.channel = static_cast<uint32_t>(m_nSendChannel);
    message.sender_id = me->role_id;
    if (m_nSendChannel == kPrivate) {
        message.target_id = m_uPrivateId;
    } else if (m_nSendChannel == kGang) {
        if (me->gang_id == 0) return false;
        message.target_id = me->gang_id;
    }
    std::string name(me->role_name, strnlen(me->role_name, sizeof me->role_name));
    if (name.empty()) name = "***";
    name += ':';
    // The typed part is cut so that the whole text keeps its terminating zero; the name never is.
    const size_t room = sizeof message.text - 1 > name.size() ? sizeof message.text - 1 - name.size() : 0;
    // Were the text array 100 bytes long, the name "Li:" would leave 100 - 1 - 3 = 96 bytes for
    // the typed part. A name that fills the array leaves a room of 0, where the plain subtraction
    // would wrap.
    const std::string whole = name + std::string(eng::utf8PrefixBytes(typed, room));
    utf8_copy(message.text, sizeof message.text, whole.data(), whole.size());
    social_requests::sendChat(message);

    if (m_nSendChannel == kPrivate) {
        // The player's own private message is added to the history here, so it can be listed
        // without waiting for a notification. showNewRecords gives it a row only while the private
        // channel is being listened to.
        store->getMessageChat()->push_back(std::make_unique<message_chat>(message));
        showNewRecords();
        scrollToNewest();
    }
    return true;
}

// --- whisper by name ---

void ChatView::setPrivateTargetName(std::string_view name) {
    utf8_copy(m_szPrivateName, sizeof m_szPrivateName, name.data(), name.size());
}

void ChatView::playerNameClickedCallback(eng::Ref* sender) {
    // While a popup is open, a click on any name only closes it, so there is never a second popup
    // over the first.
    if (m_bNamePopupShown) {
        closeNamePopup();
        return;
    }
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item && item->userData()) initPlayerNameClickedView(static_cast<const message_chat*>(item->userData()));
}

void ChatView::initPlayerNameClickedView(const message_chat* record) {
    m_pNamePopup = picture(kPopupBg);
    m_pNamePopup->setAnchorPoint({0.5f, 0.5f});
    m_pNamePopup->setPosition(m_screen.width / 2, m_screen.height / 2);
    // A child of the view itself and not of the window picture, hence the position in screen
    // coordinates.
    addChild(m_pNamePopup, kPopupZ);
    m_bNamePopupShown = true;
    const eng::Size bg = m_pNamePopup->contentSize();

    std::string name, message;
    getPlayerNameFromMessage({record->text, strnlen(record->text, sizeof record->text)}, &name, &message);
    eng::TextLabel* nameLabel = eng::TextLabel::create(name, kFont, kPopupNameSize);
    nameLabel->setAnchorPoint({0.5f, 1});
    nameLabel->setPosition(bg.width / 2, bg.height - kPopupNameDrop);
    m_pNamePopup->addChild(nameLabel);

    GxMenuEx* menu = menuAt(kPopupPriority, m_pNamePopup, 1);
    float y = bg.height - kPopupFirstDrop;
    for (size_t i = 0; i < kPopupKeys.size(); ++i) {
        // The whisper button has its own callback. The other four share one and differ by their
        // tag, the index in kPopupKeys; every button carries the record as user data.
        const eng::ObjectSel action = i == kPopupPrivateIndex ? eng::sel(&ChatView::privateObjectSelectedCallback)
                                                              : eng::sel(&ChatView::popupButtonCallback);
        eng::MenuItemSprite* button = LoginWidgets::pressedButton(kPopupButton, 0.9f, this, action);
        if (!button) continue;
        button->setUserData(const_cast<message_chat*>(record));
        button->setTag(static_cast<int>(i));
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(bg.width / 2, y);
        LoginWidgets::caption(button, text(kPopupKeys[i]), kFont, kTabSize, {255, 255, 255});
        menu->addChild(button);
        // Each button starts one button height below the last; one that could not be made takes no
        // room.
        y -= button->contentSize().height;
    }
}

void ChatView::closeNamePopup() {
    if (m_pNamePopup) m_pNamePopup->removeFromParent(true);
    // The pointer is cleared with the flag, as touchBegan and the next click test them.
    m_pNamePopup = nullptr;
    m_bNamePopupShown = false;
}

// Makes the sender of the clicked message the private target and switches both channels to
// private.
void ChatView::privateObjectSelectedCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button || !button->userData()) return;
    // Closing the popup removes the button that is sending this call, so it is held until the
    // method ends.
    eng::RefPtr<eng::Ref> keep(sender);
    const auto* record = static_cast<const message_chat*>(button->userData());
    m_uPrivateId = record->sender_id;
    std::string name, message;
    // The name is copied out of the record before the popup and the old rows are removed.
    getPlayerNameFromMessage({record->text, strnlen(record->text, sizeof record->text)}, &name, &message);
    closeNamePopup();
    chooseListenChannel(kPrivate, false);
    setPrivateTargetName(name);
    // chooseListenChannel has already written the send caption, but with the target name held
    // before, so it is written again after the new name is stored.
    initCurSendChannelName();
    // Index 4 is the place of kPrivate in kSendChoices. The label is null if the channel list was
    // never built.
    if (m_channelLabels[4]) m_channelLabels[4]->setString(channelName(kPrivate));
}

// --- touches and closing ---

bool ChatView::touchBegan(eng::Touch* touch) {
    // A touch that reaches the view closes the open channel list wherever it lands, but the popup
    // only when it lands outside it.
    if (m_bChannelListShown) hideChannelList();
    if (m_bNamePopupShown && m_pNamePopup && !eng::containsWorldPoint(*m_pNamePopup, touch->location()))
        closeNamePopup();
    // Each touch is accepted, which together with swallowing keeps it from whatever lies below the
    // window.
    return true;
}

void ChatView::touchEnded(eng::Touch* touch) {
    // The whole input bar, not just the text field, starts typing when a touch ends on it.
    if (m_pInputBg && m_pTextField && eng::containsWorldPoint(*m_pInputBg, touch->location()))
        m_pTextField->attachWithIME();
}

void ChatView::closeChatView(eng::Ref*) {
    // Removal can drop the last reference to the view, so it holds itself until both calls are
    // done.
    eng::RefPtr<ChatView> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
