/*
 * Draws the store's black list as rows with a remove button, and sends the requests that fetch and
 * shorten that list. initWithSize builds the list widget over whatever the store holds and then
 * asks the server for fresh data; updateData redraws from the store, and updateAllList is where
 * records become rows. A pressed button carries its role id through operateCallBack into
 * m_uRemovedId, which removeBlackList sends. Nothing here edits the store or drops a row itself,
 * and no reply observer is registered, so a redraw after a reply has to come through updateData.
 */
#include "GameScene/SocialSys/qzBlackListLayer.h"

#include <cstring>
#include <memory>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr float kRowTextSize = 25;
constexpr float kButtonTextSize = 15;

// Adds the picture at the middle of the node's current content size, so the size must be set
// first. Gives null, with nothing added, when the picture cannot be created.
eng::Sprite* centred(const char* picture, eng::Node* on) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return nullptr;
    s->setPosition(on->contentSize().width / 2, on->contentSize().height / 2);
    on->addChild(s);
    return s;
}

}  // namespace

qzBlackListLayer* qzBlackListLayer::create(eng::Size size, int) {
    auto* page = eng::autoreleased(new qzBlackListLayer);
    page->initWithSize(size);
    return page;
}

bool qzBlackListLayer::initWithSize(eng::Size size) {
    if (!initWithColor({0, 0, 0, 0}, size.width, size.height)) return false;
    m_pList = CTaskListUI::create(this, kListSize);
    m_pList->m_pListDelegate = this;
    m_pList->setDirection(eng::ScrollView::Direction::Vertical);
    m_pList->setAnchorPoint({0, 0});
    // Centres the fixed 640-wide list: a page 800 wide puts its left edge at (800 - 640) / 2 = 80.
    m_pList->setPosition((size.width - kListSize.width) / 2, 80);
    m_pList->reloadData();
    addChild(m_pList);
    requestBlackList();
    return true;
}

void qzBlackListLayer::updateData() { m_pList->reloadData(); }

void qzBlackListLayer::requestBlackList() { social_requests::sendRoleOnly(0x0303); }

void qzBlackListLayer::removeBlackList() { social_requests::sendFriendOperate(0x0306, m_uRemovedId); }

void qzBlackListLayer::updateAllList(CTaskListUI* list) {
    list->removeAllTaskTipNode();
    for (const auto& row : *GlobalDataMgr::sharedGlobalDataMgr()->getFriendBlackList()) {
        CTaskListItemUI* item = CTaskListItemUI::create();
        item->setContentSize(kItemSize);
        item->m_pNormalSprite = centred(kItemBg, item);
        item->m_pSelectedSprite = centred(kItemBg, item);
        item->m_pHotSprite = centred(kItemBg, item);
        item->updateItemState(eItemNormal);
        const eng::Color3B colour = row->state == 1 ? kOnline : kGrey;
        const float mid = kItemSize.height / 2;
        // strnlen stops at the field's size, so a name that fills the whole array without a
        // terminating zero is still read within bounds.
        eng::TextLabel* name =
            eng::TextLabel::create(std::string(row->name, strnlen(row->name, sizeof row->name)), kFont, kRowTextSize);
        name->setAnchorPoint({0, 0.5f});
        name->setPosition(15, mid);
        name->setColor(colour);
        item->addChild(name, 1);
        eng::TextLabel* level = eng::TextLabel::create(std::to_string(row->level), kFont, kRowTextSize);
        level->setAnchorPoint({0, 0.5f});
        level->setPosition(115, mid);
        level->setColor(colour);
        item->addChild(level, 1);

        if (eng::MenuItemImage* button =
                eng::MenuItemImage::create(kButton, kButtonPressed, this, &qzBlackListLayer::operateCallBack)) {
            button->setAnchorPoint({0, 0.5f});
            button->setPosition(kItemSize.width - 100, mid);
            button->setUserInt(static_cast<intptr_t>(row->player_id));  // the whole role id
            eng::TextLabel* caption = eng::TextLabel::create("移除黑名单", kFont, kButtonTextSize);
            caption->setColor({0, 0, 0});
            caption->setPosition(button->contentSize().width / 2, button->contentSize().height / 2);
            button->addChild(caption, 1);
            eng::Menu* menu = eng::Menu::create();
            menu->setPosition(0, 0);
            menu->addChild(button);
            item->addChild(menu, 2);
        }
        auto node = std::make_unique<::Node>();
        node->m_pItem = item;
        // The cast keeps the low 16 bits, so role 70000 becomes 4464 here; m_nValue holds the id
        // in full.
        node->m_uId = static_cast<unsigned short>(row->player_id);
        node->m_nValue = static_cast<int>(row->player_id);
        list->addTaskTipNode(std::move(node));
    }
}

void qzBlackListLayer::operateCallBack(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) return;
    // Reads back the id updateAllList stored on the button. It must be set before removeBlackList,
    // which takes its target from this member.
    m_uRemovedId = static_cast<uint32_t>(button->userInt());
    removeBlackList();
}
