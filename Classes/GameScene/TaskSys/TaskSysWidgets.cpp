/*
 * Builds the labels, backgrounds, buttons and menus of the task windows with one placement rule:
 * labels and buttons are anchored at their lower left corner, so positions count from there.
 * Buttons are made first and then handed to menuSizedTo or menuOf, which accept the null that a
 * failed button returns.
 */
#include "GameScene/TaskSys/TaskSysWidgets.h"

namespace task_sys_widgets {

eng::TextLabel* label(std::string_view text, float size, eng::Color3B colour, eng::Size dimensions) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size, dimensions, eng::TextAlignment::Left);
    l->setAnchorPoint({0, 0});
    l->setColor(colour);
    return l;
}

namespace {

eng::Sprite* stretched(std::string_view picture, eng::Size size) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return nullptr;
    eng::Size own = s->contentSize();
    // The scale is the wanted size over the picture's own: a picture 200 wide shown at 300 gets
    // 1.5. An axis of size 0 is left unscaled to avoid dividing by zero.
    if (own.width > 0) s->setScaleX(size.width / own.width);
    if (own.height > 0) s->setScaleY(size.height / own.height);
    return s;
}

}  // namespace

void addBackground(eng::Node* parent, std::string_view picture, eng::Size size, bool centred) {
    if (picture.empty()) return;
    eng::Sprite* bg = stretched(picture, size);
    if (!bg) return;
    if (centred) {
        // The centre comes from the size passed in, not from the parent, so the two must agree for
        // the picture to sit in the parent's middle.
        bg->setPosition(size.width / 2, size.height / 2);
    } else {
        bg->setAnchorPoint({0, 0});
        bg->setPosition(0, 0);
    }
    parent->addChild(bg, 0);
}

eng::MenuItemImage* button(std::string_view normal, std::string_view selected, eng::Ref* target,
                           eng::ObjectSel action) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, selected, {}, target, action);
    if (!item) return nullptr;
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);
    return item;
}

eng::MenuItemFont* fontButton(std::string_view text, float size, eng::Color3B colour, eng::Ref* target,
                              eng::ObjectSel action) {
    eng::MenuItemFont* item = eng::MenuItemFont::create(text, target, action);
    if (!item) return nullptr;
    item->setFontName(kFont);
    item->setFontSize(size);
    setTextColour(item, colour);
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);
    return item;
}

void setTextColour(eng::MenuItemFont* item, eng::Color3B colour) {
    if (item && item->label()) item->label()->setColor(colour);
}

GxMenuEx* menuSizedTo(int priority, eng::MenuItem* item) {
    if (!item) return nullptr;
    GxMenuEx* menu = GxMenuEx::menuWithItem(priority, item, true);
    // A button made here sits at (0, 0) in its menu, so with this size the menu's box matches the
    // button and can be used to lay it out.
    if (menu) menu->setContentSize(item->contentSize());
    return menu;
}

GxMenuEx* menuOf(int priority, std::initializer_list<eng::MenuItem*> items) {
    GxMenuEx* menu = GxMenuEx::create(priority);
    if (!menu) return nullptr;
    int z = 0;
    // Only existing items advance z: a list of a, null, b puts a at 0 and b at 1. If every item is
    // null, the result is an empty menu, not null.
    for (eng::MenuItem* item : items)
        if (item) menu->addChild(item, z++);
    return menu;
}

}  // namespace task_sys_widgets
