/*
 * Shows either the friends or the black list in one table, switched by m_nMode, and drives the
 * friend requests and replies. Data flows from the store's lists through buildRows, which copies
 * them into m_rows, and from there through tableCellAtIndex into recycled cells. Toggling reads
 * the store again without asking the server, while respose redraws when the reply for the visible
 * list arrives. Replies that report a change merely request the lists again, and the rows follow
 * once those answers come in.
 */
#include "GameScene/SocialSys/qzFriendLayer.h"

#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/social.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/qzPopMenu.h"
#include "GameScene/SocialSys/qzSearchFriendLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kBackground = "scene/friend_sys/friend_list_bg.png";
constexpr const char* kSeparator = "scene/friend_sys/friend_list_item_line.png";
constexpr const char* kFriendNotification = "gmm_cs_update_friend_list";
constexpr float kRowTextSize = 25;
constexpr float kButtonTextSize = 20;
constexpr int kResultZ = 10;
// The four text labels of a cell carry the tags 200 to 203, in column order, which is how fillRow
// finds them again.
constexpr int kLabelTagBase = 200;
constexpr float kPressedScale = 0.9f;
constexpr float kPressSeconds = 0.2f;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The array reference lets N follow each field's own size, so a field without a terminating zero
// is read no further than its end.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

qzFriendLayer* qzFriendLayer::create(eng::Size size, int) {
    auto* page = eng::autoreleased(new qzFriendLayer);
    page->initWithSize(size);
    return page;
}

qzFriendLayer::~qzFriendLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool qzFriendLayer::initWithSize(eng::Size size) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_size = size;
    if (eng::Sprite* bg = eng::Sprite::create(kBackground)) {
        bg->setPosition(size.width / 2 + 11, size.height / 2);
        addChild(bg);
    }
    m_pTable = qzTableView::create(this, kTableSize);
    m_pTable->m_pTableDelegate = this;
    m_pTable->m_bScaleOnTouch = true;
    m_pTable->setVerticalFillOrder(qzTableViewFillTopDown);
    m_pTable->setTouchPriority(kTouchPriority);
    m_pTable->setPosition(size.width / 2 - 305, 114);
    addChild(m_pTable);
    // m_rows is still empty here, so the table starts with no cells; rows appear with the first
    // buildRows.
    m_pTable->reloadData();

    GxMenuEx* menu = GxMenuEx::create(kTouchPriority);
    menu->setPosition(0, 0);
    auto button = [&](const char* picture, eng::Vec2 at, const char* key, int tag) {
        eng::Sprite* normal = eng::Sprite::create(picture);
        eng::Sprite* pressed = eng::Sprite::create(kRed);
        // The cast gives this return the same type as the one at the end; a lambda with a deduced
        // return type accepts no mix of nullptr and a pointer type.
        if (!normal || !pressed) return static_cast<eng::MenuItemSprite*>(nullptr);
        const eng::Size s = normal->contentSize();
        pressed->setScale(0.9f);
        pressed->setPosition(s.width / 2, s.height / 2);
        eng::MenuItemSprite* item =
            eng::MenuItemSprite::create(normal, pressed, nullptr, this, &qzFriendLayer::btnCallBack);
        item->setTag(tag);
        item->setPosition(at);
        // An empty text leaves the button without a label. The pointer is read at once, so it must
        // not be null.
        if (const char* text = social_requests::text(key); *text) {
            eng::TextLabel* label = eng::TextLabel::create(text, kFont, kButtonTextSize);
            label->setPosition(s.width / 2, s.height / 2);
            item->addChild(label, 1);
        }
        menu->addChild(item);
        return item;
    };
    // The starting pictures match the initial kFriends mode: red marks the chosen list, blue the
    // other, as in paintButtons.
    m_pFriendsButton = button(kRed, {140, 56}, "friend_wc_my_friend", kFriendsButton);
    m_pBlackButton = button(kBlue, {300, 56}, "friend_wc_black_friend", kBlackButton);
    m_pSearchButton = button(kRed, {610, 56}, "friend_wc_search_friend", kSearchButton);
    addChild(menu);

    // Both lists are fetched up front. The black list reply does not touch the table while friends
    // are shown, but it fills the store for a later toggle.
    requestFriendList();
    requestBlackFriendList();
    return true;
}

void qzFriendLayer::onEnter() {
    eng::ColorLayer::onEnter();
    eng::NotificationCenter::shared().addObserver(this, &qzFriendLayer::respose, kFriendNotification);
}

void qzFriendLayer::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, kFriendNotification);
    eng::ColorLayer::onExit();
}

eng::MenuItemSprite* qzFriendLayer::button(int which) const {
    switch (which) {
        case kFriendsButton: return m_pFriendsButton;
        case kBlackButton: return m_pBlackButton;
        case kSearchButton: return m_pSearchButton;
        default: return nullptr;
    }
}

void qzFriendLayer::requestFriendList() { social_requests::sendRoleOnly(0x0302); }

void qzFriendLayer::requestBlackFriendList() { social_requests::sendRoleOnly(0x0303); }

// --- rows ---

template <class List>
void qzFriendLayer::buildRows(const List& list) {
    // Serves both store lists, whose rows have the same field names. Keys run from 0 without gaps,
    // so a key equals the table index and the map's size is the cell count. The map must be
    // complete before reloadData, because the table's callbacks read it.
    m_rows.clear();
    int index = 0;
    for (const auto& row : list) {
        tagFriendData data;
        data.playerId = static_cast<int>(row->player_id);
        data.name = textOf(row->name);
        data.level = static_cast<int>(row->level);
        data.state = row->state;
        data.number = static_cast<int>(row->number);
        data.sect = textOf(row->sect);
        data.small1 = row->small1;
        data.small2 = row->small2;
        m_rows.emplace(index++, std::move(data));
    }
    ++m_nBuilds;
    m_pTable->reloadData();
}

void qzFriendLayer::updateData() {
    // While the black list is shown nothing happens; showFriends rebuilds from the store on the
    // way back.
    if (m_nMode == kFriends) buildRows(*store()->getFriendList());
}

void qzFriendLayer::fillRow(qzTableViewCell* cell, const tagFriendData& row) {
    const std::string texts[4] = {row.name, "lv." + std::to_string(row.level), std::to_string(row.number), row.sect};
    const eng::Color3B colour = row.state == 0 ? kOnline : kGrey;
    // All four texts and colours are overwritten, which matters because a recycled cell still
    // shows the row it held before.
    for (int i = 0; i < 4; ++i) {
        auto* label = dynamic_cast<eng::TextLabel*>(cell->getChildByTag(kLabelTagBase + i));
        if (!label) continue;
        label->setString(texts[i]);
        label->setColor(colour);
    }
}

qzTableViewCell* qzFriendLayer::tableCellAtIndex(qzTableView* table, unsigned idx) {
    // The separator and the labels are created once per cell; a dequeued cell already has them and
    // just gets new contents.
    qzTableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = qzTableViewCell::create();
        cell->setContentSize(kRowSize);
        if (eng::Sprite* line = eng::Sprite::create(kSeparator)) {
            line->setPosition(kRowSize.width / 2, 0);
            cell->addChild(line);
        }
        for (int i = 0; i < 4; ++i) {
            eng::TextLabel* label = eng::TextLabel::create("", kFont, kRowTextSize);
            label->setAnchorPoint({0.5f, 0.5f});
            // The anchor is the label's middle, so kColumns holds column centres, and texts of any
            // length stay centred on them.
            label->setPosition(kColumns[i], kRowSize.height / 2);
            label->setTag(kLabelTagBase + i);
            cell->addChild(label);
        }
    }
    auto it = m_rows.find(static_cast<int>(idx));
    if (it != m_rows.end()) fillRow(cell, it->second);
    return cell;
}

void qzFriendLayer::tableCellTouched(qzTableView*, qzTableViewCell* cell) {
    auto it = m_rows.find(static_cast<int>(cell->getIdx()));
    // An index without a row opens nothing and leaves m_nTouchedId as it was.
    if (it == m_rows.end()) return;
    m_nTouchedId = it->second.playerId;
    // The mode goes along with the player id, so the menu is told which of the two lists the row
    // came from.
    qzPopMenu* menu = qzPopMenu::create(m_size, static_cast<uint32_t>(m_nTouchedId), 0, m_nMode);
    if (!menu) return;
    // Makes the anchor count for the position, so the middle of the menu, not its lower left
    // corner, lands on the middle of the page.
    menu->setIgnoreAnchorForPosition(false);
    menu->setAnchorPoint({0.5f, 0.5f});
    menu->setPosition(m_size.width / 2, m_size.height / 2);
    addChild(menu, kResultZ);
}

void qzFriendLayer::tableCellHighlight(qzTableView*, qzTableViewCell* cell) {
    eng::Node* content = cell->getContentNode();
    // Ends a scaling still under way; otherwise a quick press and release would leave two actions
    // pulling the same node towards 0.9 and 1.0.
    content->stopAllActions();
    content->runAction(eng::ScaleTo::create(kPressSeconds, kPressedScale));
}

void qzFriendLayer::tableCellUnhighlight(qzTableView*, qzTableViewCell* cell) {
    eng::Node* content = cell->getContentNode();
    content->stopAllActions();
    content->runAction(eng::ScaleTo::create(kPressSeconds, 1.0f));
}

// --- buttons ---

void qzFriendLayer::paintButtons() {
    // A missing button is skipped, and a picture that cannot be created leaves the button's
    // present image in place.
    auto paint = [](eng::MenuItemSprite* item, const char* picture) {
        if (!item) return;
        if (eng::Sprite* s = eng::Sprite::create(picture)) item->setNormalImage(s);
    };
    paint(m_pFriendsButton, m_nMode == kFriends ? kRed : kBlue);
    paint(m_pBlackButton, m_nMode == kFriends ? kBlue : kRed);
}

void qzFriendLayer::showFriends() {
    // The mode is tested before it is changed, so rows are rebuilt just when the other list was
    // showing; pressing the button of the current list only repaints. showBlackList mirrors this.
    if (m_nMode == kBlackList) buildRows(*store()->getFriendList());
    m_nMode = kFriends;
    paintButtons();
}

void qzFriendLayer::showBlackList() {
    if (m_nMode == kFriends) buildRows(*store()->getFriendBlackList());
    m_nMode = kBlackList;
    paintButtons();
}

void qzFriendLayer::btnCallBack(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    switch (item->tag()) {
        case kFriendsButton: showFriends(); break;
        case kBlackButton: showBlackList(); break;
        case kSearchButton:
            // The query page is laid over the table at z 10 and is handed this page as its last
            // argument; the result page in openSearchResult gets null there.
            if (qzSearchFriendLayer* query = qzSearchFriendLayer::create(m_size, 0, qzSearchFriendLayer::kQuery, this))
                addChild(query, kResultZ);
            break;
        default: break;
    }
}

// --- replies ---

void qzFriendLayer::respose(const eng::NotificationPayload& payload) {
    // 0xF302 and 0xF303 redraw if their own list is showing and send nothing, so the requests made
    // by the other cases cannot go round in a circle. 0xF304 asks for both lists, 0xF306 for the
    // black list alone.
    switch (payload.intValue()) {
        case 0xF300:
        case 0xF301: requestFriendList(); break;
        case 0xF302:
            if (m_nMode == kFriends) buildRows(*store()->getFriendList());
            break;
        case 0xF303:
            if (m_nMode == kBlackList) buildRows(*store()->getFriendBlackList());
            break;
        case 0xF304:
            requestBlackFriendList();
            requestFriendList();
            break;
        case 0xF305: searchResult(); break;
        case 0xF306: requestBlackFriendList(); break;
        default: break;
    }
}

void qzFriendLayer::searchResult() { openSearchResult(this, m_size); }

void qzFriendLayer::openSearchResult(eng::Node* parent, eng::Size size) {
    const auto& found = *store()->getSearchFriendList();
    // No row at all ends silently, without a tip. Otherwise the first row alone decides: found
    // equal to 1 opens the result page, and another value shows the not-found tip.
    if (found.empty()) return;
    if (found.front()->found == 1) {
        if (qzSearchFriendLayer* result = qzSearchFriendLayer::create(size, 0, qzSearchFriendLayer::kResult, nullptr))
            parent->addChild(result, kResultZ);
        return;
    }
    social_requests::postTip(kNotFound);
}
