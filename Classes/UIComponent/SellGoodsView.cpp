/*
 * Builds a small panel in two steps: instance creates the layer and hands it to the autorelease
 * pool, then build sets up touches, the close button and the text box. The caller has to add the
 * returned view to a parent to keep it, and the close button takes it out again.
 */
#include "UIComponent/SellGoodsView.h"

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItem.h"

SellGoodsView* SellGoodsView::instance(int priority) {
    auto* view = new SellGoodsView();
    if (!view->initWithColor(eng::Color4B{0, 24, 56, 128}, kWidth, kHeight)) {
        view->release();
        return nullptr;
    }
    eng::autoreleased(view);
    view->build(priority);
    return view;
}

SellGoodsView::~SellGoodsView() = default;  // the layer's destruction drops the touch handler

void SellGoodsView::build(int priority) {
    // One registration: the layer registers on entering (at once when already running).
    setTouchPriority(priority);
    setSwallowsTouches(false);
    setTouchEnabled(true);

    const eng::Size size = contentSize();
    eng::MenuItemImage* close =
        eng::MenuItemImage::create("asdf", "asdfas", this, &SellGoodsView::closeButtonCallback);
    if (close) {
        // The panel's top right corner, (260, 400), because the menu itself sits at (0, 0).
        close->setPosition(size.width, size.height);
        GxMenuEx* menu = GxMenuEx::create(kMenuPriority, close);
        menu->setPosition(0, 0);
        addChild(menu, 1);
    } else {
        eng::log("close button picture missing: %s", "asdf");
    }
    initTextInput();
}

void SellGoodsView::initTextInput() {
    const eng::Size size = contentSize();
    nameBox_ = eng::EditBox::create({120, 30});
    if (!nameBox_) return;
    // Centred near the top, at (130, 365).
    nameBox_->setPosition(size.width / 2, size.height - 35);
    nameBox_->setMaxLength(kNameMaxChars);
    nameBox_->setPlaceHolder("输入摊位名字，其不能超过10个汉字");
    nameBox_->setInputFlag(eng::EditBox::kInputFlagSensitive);
    addChild(nameBox_, 1);
}

// Removal drops the parent's reference, so a plain pointer kept to the view may dangle afterwards.
void SellGoodsView::closeButtonCallback(eng::Ref*) { removeFromParent(true); }
