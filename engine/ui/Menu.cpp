/*
 * Tracks one touch over the menu's items as a two-state machine. touchBegan() moves from Waiting
 * to Tracking, track() shifts the selection as the point moves, and an end, a cancel or leaving
 * the scene goes back to Waiting. Only touchEnded() activates an item.
 */
#include "engine/ui/Menu.h"

#include "engine/scene/Director.h"

namespace eng {

Menu::Menu() {
    // Not part of the set-up, so a second initWithItems keeps a priority set in between.
    setTouchPriority(kDefaultPriority);
    setSwallowsTouches(true);
}

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu;
    if (!menu->initWithItems(items)) {
        menu->release();
        return nullptr;
    }
    return autoreleased(menu);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::instance().winSize();
    setPosition(win.width / 2, win.height / 2);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setCascadesColor(true);
    setCascadesOpacity(true);
    enabled_ = true;
    int z = 0;
    for (MenuItem* item : items) {
        if (!item) break;
        addChild(item, z++);
    }
    return true;
}

MenuItem* Menu::itemAt(Vec2 world) const {
    std::vector<Node*> order = sortedChildren();
    // Walks the draw order backwards, so the topmost item is tried first; a hidden or disabled one
    // lets the point through to those below.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Vec2 p = item->convertToNodeSpace(world);
        Size s = item->hitSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (state_ != State::Waiting || !enabled_) return false;
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible()) return false;
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    selected_ = item;
    state_ = State::Tracking;
    item->selected();
    return true;
}

void Menu::track(Vec2 world) {
    MenuItem* item = itemAt(world);
    // The item may be null: off all items nothing is selected but tracking goes on, so the touch
    // can come back onto an item.
    if (item == selected_) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

void Menu::touchMoved(Touch* touch) {
    if (state_ == State::Tracking) track(touch->location());
}

void Menu::touchEnded(Touch* touch) {
    if (state_ != State::Tracking) return;
    // The end point may differ from the last move, so the selection is brought up to date first.
    track(touch->location());
    RefPtr<Menu> keep(this);
    RefPtr<MenuItem> item(selected_);
    selected_ = nullptr;
    // Reset before the item is activated: if its handler takes the menu out of the scene, onExit()
    // finds nothing left to stop.
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::stopTracking() {
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    state_ = State::Waiting;
}

void Menu::touchCancelled(Touch*) {
    if (state_ == State::Tracking) stopTracking();
}

void Menu::onExit() {
    if (state_ == State::Tracking) stopTracking();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The pointer does not own the item, so it must not outlast the child. The state stays as it
    // is, and a running touch can select another item.
    if (child && child == selected_) selected_ = nullptr;
    Layer::removeChild(child, cleanup);
}

}  // namespace eng
