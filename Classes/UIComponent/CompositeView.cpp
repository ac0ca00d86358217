/*
 * Assembles a tinted panel from child nodes. The priority stored by instance() is read both when
 * the panel registers for touches and when a button's menu is made. A background or button whose
 * picture cannot be made is logged and left out, and the panel stays as it was.
 */
#include "UIComponent/CompositeView.h"

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

CompositeView* CompositeView::instance(eng::Size size, int priority, eng::Color4B colour) {
    auto* view = new CompositeView();
    // On failure the reference from new is given back here; on success it goes to the autorelease
    // pool, so a caller must add or retain the view to keep it.
    if (!view->initWithColor(colour, size.width, size.height)) {
        view->release();
        return nullptr;
    }
    view->priority_ = priority;
    return eng::autoreleased(view);
}

CompositeView::~CompositeView() = default;

void CompositeView::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_, true);
}

void CompositeView::setBackground(const char* picture) {
    eng::Sprite* background = eng::Sprite::create(picture ? picture : "");
    if (!background) {
        eng::log("composite view background missing: %s", picture ? picture : "");
        return;
    }
    const eng::Size size = contentSize();
    const eng::Size own = background->contentSize();
    // Each axis is scaled alone: a 100 by 50 picture on a 300 by 200 panel gets 3 and 4. A zero
    // side is skipped to avoid dividing by zero.
    if (own.width > 0) background->setScaleX(size.width / own.width);
    if (own.height > 0) background->setScaleY(size.height / own.height);
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background, 0);
}

void CompositeView::setImageButton(const char* picture, const char* pressedPicture, eng::Vec2 position, int z,
                                   eng::Ref* target, eng::ObjectSel callback) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(picture ? picture : "", pressedPicture ? pressedPicture : "",
                                                          {}, target, callback);
    if (!item) {
        eng::log("composite view button picture missing: %s", picture ? picture : "");
        return;
    }
    // With this anchor and the menu at the origin, the position is the button's lower left corner
    // in panel coordinates.
    item->setAnchorPoint({0, 0});
    item->setPosition(position);
    GxMenuEx* menu = GxMenuEx::create(priority_ - 1, item);
    menu->setPosition(0, 0);
    addChild(menu, z);
}

void CompositeView::addChildView(eng::Node* node, eng::Vec2 position, int z) {
    if (!node) return;
    node->setPosition(position);
    addChild(node, z);
}
