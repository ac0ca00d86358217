#include "UIComponent/GxMenuEx.h"

#include "engine/events/TouchDispatcher.h"

GxMenuEx* GxMenuEx::create(int priority, eng::MenuItem* item) {
    return make(priority, true, {item});
}

GxMenuEx* GxMenuEx::create(int priority) { return make(priority, true, {}); }

GxMenuEx* GxMenuEx::menuWithItem(int priority, eng::MenuItem* item, bool swallow) {
    return make(priority, swallow, {item});
}

GxMenuEx* GxMenuEx::make(int priority, bool swallow, const std::vector<eng::MenuItem*>& items) {
    auto* menu = new GxMenuEx(priority);
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->swallow_ = swallow;
    return eng::autoreleased(menu);
}

bool GxMenuEx::initWithArray(const std::vector<eng::MenuItem*>& items) {
    // The engine menu's set-up: one touch at a time, touch on, enabled, screen-sized at the screen
    // centre ignoring the anchor, colour and opacity cascading.
    if (!Menu::init()) return false;
    setEnabled(true);
    int z = 0;
    for (eng::MenuItem* item : items) {
        if (!item) break;
        addChild(item, z++);
    }
    return true;
}

void GxMenuEx::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_, swallow_);
}
