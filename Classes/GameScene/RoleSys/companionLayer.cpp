/*
 * Lays out a fixed page once, in initWithSize: a background, a scrolling column of cell buttons on
 * the left panel and the attribute pad on the right.
 */
#include "GameScene/RoleSys/companionLayer.h"

#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/FriendPets.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

companionLayer* companionLayer::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new companionLayer, &companionLayer::initWithSize, size, priority);
}

bool companionLayer::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    setContentSize(size);
    m_nPriority = priority;
    setTouchEnabled(true);
    item_window_kit::addSprite(this, "ui/ui_bg_fTuteng.png", {0.5f, 0.5f}, {size.width / 2 - 10, size.height / 2});
    eng::Node* panel = item_window_kit::addSprite(this, "ui/ui_bg_friend.png", {0, 0}, {10, 50});
    GridView* grid = growth_kit::grid(1, {171, 71}, GridCellMargin{6, 0, 0, 0, 10, 10});
    // A missing grid ends the loop before a cell is made; a cell that fails to load is left out
    // and the rest move up.
    for (int i = 0; grid && i < kCellCount; ++i) {
        eng::MenuItemImage* cell = eng::MenuItemImage::create("ui/ui_btn_petCell_n.png", "ui/ui_btn_petCell_t.png", this,
                                                              &companionLayer::ShowCompanionInfo);
        if (!cell) continue;
        cell->setAnchorPoint({0, 0});
        // The page claims and swallows touches at m_nPriority, so the button's menu gets a
        // priority of its own, 10 lower.
        GxMenuEx* menu = GxMenuEx::create(m_nPriority - 10, cell);
        menu->setPosition(0, 0);
        // The slot carries the button's size, giving the grid a node with the right dimensions
        // around the menu.
        eng::Node* slot = eng::Node::create();
        slot->setContentSize(cell->contentSize());
        slot->addChild(menu);
        grid->addGridCell(slot);
    }
    growth_kit::addVerticalScroll(panel ? panel : this, grid, {183, 270}, -329, {0, 2}, 100);
    // The x follows the page width: a width of 700 gives 670. The returned labels are not kept, so
    // nothing here can fill in values later.
    friend_pets::addPad(this, "ui/ui_bg_friend.png", {1, 0}, {size.width - 30, 50});
    return true;
}

void companionLayer::registerWithTouchDispatcher() {
    // Swallowing, together with touchBegan returning true, keeps touches from handlers that come
    // after this page.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}
