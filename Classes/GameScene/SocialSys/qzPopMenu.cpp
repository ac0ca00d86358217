/*
 * Builds a column of buttons for one player and acts on that player's role id when one is pressed.
 * create stores the mode and the id before initWithSize, which picks the entries by mode and then
 * sizes the layer to fit them. Friend buttons share callBack, which dispatches on the tag, while
 * black-list buttons have a handler each. The handlers finish through close, which takes the menu
 * off its parent.
 */
#include "GameScene/SocialSys/qzPopMenu.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/qzSocialWnd.h"
#include "GameScene/UI/SystemWindows.h"
#include "Login/LoginWidgets.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr float kCaptionSize = 20;

struct Entry {
    const char* caption;
    int tag;
    eng::ObjectSel action;
};

}  // namespace

qzPopMenu* qzPopMenu::create(eng::Size size, uint32_t roleId, int, int mode) {
    auto* menu = new qzPopMenu;
    menu->m_nMode = mode;
    menu->setRoleID(roleId);
    if (!menu->initWithSize(size)) {
        menu->release();
        return nullptr;
    }
    return eng::autoreleased(menu);
}

bool qzPopMenu::initWithSize(eng::Size size) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Tags are unique only within a mode: 2 is chat for a friend but removal for a black-listed
    // player, which works because the second list has its own handlers instead of callBack.
    std::vector<Entry> entries;
    if (m_nMode == kFriend)
        entries = {{"查看", 1, eng::sel(&qzPopMenu::callBack)},
                   {"私聊", 2, eng::sel(&qzPopMenu::callBack)},
                   {"组队", 3, eng::sel(&qzPopMenu::callBack)},
                   {"拉黑", 4, eng::sel(&qzPopMenu::callBack)},
                   {"删除", 5, eng::sel(&qzPopMenu::callBack)}};
    else if (m_nMode == kBlack)
        entries = {{"查看", 1, eng::sel(&qzPopMenu::blackFriendSee)},
                   {"删除黑名单", 2, eng::sel(&qzPopMenu::blackFriendDelete)}};
    else
        return true;

    GxMenuEx* menu = GxMenuEx::create(kTouchPriority);
    menu->setPosition(0, 0);
    m_pMenu = menu;
    // From the bottom up: the lowest item is the last entry.
    float top = kLowestY;
    float itemHeight = 0;
    for (size_t i = entries.size(); i-- > 0;) {
        eng::MenuItemSprite* item = LoginWidgets::pressedButton(kItem, 0.9f, this, entries[i].action);
        if (!item) continue;
        const eng::Size s = item->contentSize();
        itemHeight = s.height;
        const size_t fromBottom = entries.size() - 1 - i;
        // Rows are placed by entry number, so a button that could not be made leaves its gap. With
        // items 40 high the five friend rows sit at y 48, 92, 136, 180 and 224; floor keeps them
        // on whole units.
        const float y = std::floor(kLowestY + static_cast<float>(fromBottom) * (s.height + kGap));
        item->setTag(entries[i].tag);
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(s.width / 2 + kMargin, y);
        LoginWidgets::caption(item, entries[i].caption, kFont, kCaptionSize, {255, 255, 255});
        menu->addChild(item, static_cast<int>(i));
        top = y;
    }
    // Only now is the height known: with the same items 40 high it is 224 + 40 + 4 = 268. The size
    // passed to create is replaced, and touchBegan tests against this new one.
    const eng::Size own{kWidth, top + itemHeight + kGap};
    setContentSize(own);
    menu->setContentSize(own);
    if (eng::NineSliceSprite* bg =
            eng::NineSliceSprite::create(kBackground, eng::Rect{0, 0, 181, 276}, eng::Rect{30, 35, 151, 216})) {
        bg->setContentSize(own);
        bg->setAnchorPoint({0.5f, 0.5f});
        bg->setPosition(own.width / 2, own.height / 2);
        addChild(bg, -1);
    }
    addChild(menu);
    return true;
}

eng::MenuItemSprite* qzPopMenu::item(int index) const {
    if (!m_pMenu) return nullptr;
    // Children go in from the top entry's z order 0 downwards; the menu keeps them by z.
    std::vector<eng::MenuItemSprite*> items;
    for (eng::Node* c : m_pMenu->children())
        if (auto* i = dynamic_cast<eng::MenuItemSprite*>(c)) items.push_back(i);
    // Sorting by height makes index 0 the top button whatever order the menu holds its children
    // in.
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->position().y > b->position().y; });
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
}

int qzPopMenu::itemCount() const { return m_pMenu ? static_cast<int>(m_pMenu->childrenCount()) : 0; }

void qzPopMenu::callBack(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    switch (item->tag()) {
        case 1: friendSee(); break;
        case 2: friendChat(); break;
        case 3: friendGroup(); break;
        case 4: friendBlack(); break;
        case 5: friendDelete(); break;
        default: break;
    }
}

void qzPopMenu::seePlayer() {
    eng::RefPtr<qzPopMenu> keep(this);
    // The view goes to the menu's parent, since the menu itself is about to go, and the parent has
    // to be read before close detaches the menu from it.
    if (eng::Node* parent = this->parent()) {
        if (eng::Node* view = SystemWindows::ViewOtherPlayerInfoSys.create({726, 470}, -142, 0, m_uRoleId)) {
            view->setIgnoreAnchorForPosition(false);
            view->setAnchorPoint({0, 0});
            view->setPosition(30, 2);
            parent->addChild(view, 15);
        }
    }
    close();
}

void qzPopMenu::friendSee() { seePlayer(); }

void qzPopMenu::friendChat() {
    eng::RefPtr<qzPopMenu> keep(this);
    std::string name;
    for (const auto& row : *GlobalDataMgr::sharedGlobalDataMgr()->getFriendList())
        if (row->player_id == m_uRoleId) {
            // The length is bounded by the array size, so a name that fills the array without a
            // terminator is still read correctly. If the id is not in the friend list, name stays
            // empty and the chat is posted all the same.
            name.assign(row->name, strnlen(row->name, sizeof row->name));
            break;
        }
    social_requests::postPrivateChat(m_uRoleId, name);
    close();
    if (qzSocialWnd* social = qzSocialWnd::m_sInstance) social->closeCallback(nullptr);
}

void qzPopMenu::friendGroup() { close(); }

void qzPopMenu::friendBlack() {
    eng::RefPtr<qzPopMenu> keep(this);
    social_requests::sendFriendOperate(0x0304, m_uRoleId);
    close();
}

void qzPopMenu::friendDelete() {
    eng::RefPtr<qzPopMenu> keep(this);
    social_requests::sendFriendOperate(0x0301, m_uRoleId);
    close();
}

void qzPopMenu::blackFriendSee(eng::Ref*) { seePlayer(); }

void qzPopMenu::blackFriendDelete(eng::Ref*) {
    eng::RefPtr<qzPopMenu> keep(this);
    social_requests::sendFriendOperate(0x0306, m_uRoleId);
    close();
}

void qzPopMenu::close() { removeFromParent(true); }

bool qzPopMenu::touchBegan(eng::Touch* touch) {
    if (!eng::isShownWithAncestors(*this)) return false;
    if (eng::containsWorldPoint(*this, touch->location())) return true;
    // A touch outside removes the menu during its own handler, so keep has to hold it until the
    // method returns. A hidden menu has already left above and is not closed.
    eng::RefPtr<qzPopMenu> keep(this);
    close();
    return false;
}
