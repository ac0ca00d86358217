/*
 * Shows a message box that takes itself off the screen when its countdown ends. A factory makes
 * the colour layer, then initLayer stores the priority, registers for touches and adds the
 * background. The caller adds the text and starts the countdown with setCountDownTime; without
 * that call nothing here removes the box. Text and icon are placed from the content size, so they
 * come after the layer is made.
 */
#include "UIComponent/DialogWarning.h"

#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PopupText.h"
#include "engine/base/Log.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {
// The message wraps at the box's width less this, so a box 400 wide gives lines of up to 290.
constexpr float kTextMargin = 110;
// One tick a second, which is what lets m_nRemaining count whole seconds.
constexpr float kCountDownInterval = 1.0f;
}  // namespace

// A layer that fails to initialise is released here. Otherwise the caller gets an autoreleased
// dialog and must add it to a parent or retain it to keep it.
DialogWarning* DialogWarning::make(eng::Color4B colour, eng::Size size) {
    auto* dialog = new DialogWarning;
    if (!dialog->initWithColor(colour, size.width, size.height)) {
        dialog->release();
        return nullptr;
    }
    return eng::autoreleased(dialog);
}

// The layer's colour has an alpha of 0, so only the picture shows. The result of initLayer is not
// passed on: null means the layer itself failed, and a missing picture shows up in the log.
DialogWarning* DialogWarning::instance(std::string_view file, int priority) {
    DialogWarning* dialog = make(eng::Color4B{0, 0, 0, 0}, eng::Size());
    if (dialog) dialog->initLayer(file, priority);
    return dialog;
}

DialogWarning* DialogWarning::instance(eng::Size size, eng::SpriteFrame* frame, int priority, float inset) {
    DialogWarning* dialog = make(eng::Color4B{123, 123, 123, 1}, size);
    if (dialog) dialog->initLayer({}, frame, priority, inset);
    return dialog;
}

DialogWarning* DialogWarning::instance(eng::Size size, std::string_view file, int priority, float inset) {
    DialogWarning* dialog = make(eng::Color4B{0, 0, 0, 1}, size);
    if (dialog) dialog->initLayer(file, nullptr, priority, inset);
    return dialog;
}

// The priority is stored first because registerWithTouchDispatcher reads it.
void DialogWarning::enableTouches(int priority) {
    m_nPriority = priority;
    setTouchEnabled(true);
    // At once as well as on entering: the dispatcher keeps a delegate's first registration only.
    registerWithTouchDispatcher();
}

void DialogWarning::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void DialogWarning::addBackground(eng::NineSliceSprite* background) {
    eng::Size size = contentSize();
    background->setPosition(size.width / 2, size.height / 2);
    addChild(background, 0);
}

// Takes no insets and sets no preferred size, so the picture stays at its own size in the middle
// of the layer.
bool DialogWarning::initLayer(std::string_view file, int priority) {
    enableTouches(priority);
    auto picture = eng::TextureCache::shared().pictureSize(file);
    eng::NineSliceSprite* background =
        picture ? eng::NineSliceSprite::create(file, eng::Rect(0, 0, static_cast<float>(picture->width),
                                                               static_cast<float>(picture->height)))
                : nullptr;
    if (!background) {
        // The length is passed along with the pointer because a string_view need not end in a
        // zero.
        eng::log("warning dialog: no picture %.*s", static_cast<int>(file.size()), file.data());
        return false;
    }
    addBackground(background);
    return true;
}

// The frame is used only when the file name is empty; a named picture that cannot be measured is
// not replaced by it.
bool DialogWarning::initLayer(std::string_view file, eng::SpriteFrame* frame, int priority, float inset) {
    enableTouches(priority);
    eng::NineSliceSprite* background = nullptr;
    // The same border is cut from each side: a 90 × 60 picture with an inset of 10 gives {10, 10,
    // 70, 40}.
    auto insets = [inset](eng::Size s) { return eng::Rect(inset, inset, s.width - 2 * inset, s.height - 2 * inset); };
    if (!file.empty()) {
        if (auto picture = eng::TextureCache::shared().pictureSize(file)) {
            eng::Size s(static_cast<float>(picture->width), static_cast<float>(picture->height));
            background = eng::NineSliceSprite::create(file, eng::Rect(0, 0, s.width, s.height), insets(s));
        }
    } else if (frame) {
        background = eng::NineSliceSprite::createWithSpriteFrame(frame, insets(frame->rect().size));
    }
    if (!background) {
        eng::log("warning dialog: no picture or frame");
        return false;
    }
    background->setPreferredSize(contentSize());
    addBackground(background);
    return true;
}

// With 3 the ticks leave 2, 1 and then 0, and the box goes on the third. Zero or a negative number
// does not close it at once but on the first tick.
void DialogWarning::setCountDownTime(int seconds) {
    m_nRemaining = seconds;
    schedule(&DialogWarning::countDownStart, kCountDownInterval);
}

void DialogWarning::countDownStart(float dt) {
    if (--m_nRemaining > 0) return;
    // Leaving the parent can drop the last reference while this method is still running, so one is
    // held until it returns.
    eng::RefPtr<DialogWarning> keep(this);
    removeFromParent(true);
}

void DialogWarning::setInformation(std::string_view text, std::string_view font, int size, eng::Color3B colour) {
    eng::Size box = contentSize();
    // The text goes through PopupText first, and the same result is both logged and drawn.
    const std::string shown = PopupText::shown(text);
    eng::log("warning: %s", shown.c_str());
    eng::TextLabel* label = eng::TextLabel::create(shown, font, static_cast<float>(size),
                                                   eng::Size(box.width - kTextMargin, 0), eng::TextAlignment::Center);
    label->setColor(colour);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(box.width / 2, box.height / 2);
    addChild(label, 1);
}

void DialogWarning::setIcon(std::string_view file, eng::Size size) {
    eng::Sprite* icon = eng::Sprite::create(file);
    if (!icon) {
        eng::log("warning dialog: no icon %.*s", static_cast<int>(file.size()), file.data());
        return;
    }
    eng::Size own = icon->contentSize();
    icon->setAnchorPoint({0, 1});
    icon->setPosition(20, contentSize().height * 4 / 5);
    // Both sides must be above zero before either is scaled, which avoids a division by zero. The
    // scale is the wanted size over the picture's own, so 64 shown as 32 gives 0.5.
    if (own.width > 0 && own.height > 0) {
        icon->setScaleX(size.width / own.width);
        icon->setScaleY(size.height / own.height);
    }
    addChild(icon, 0);
}

// The caller's target is called directly, so pressing such a button does not close the box by
// itself. The menu is returned unplaced, or null if the picture is missing.
GxMenuEx* DialogWarning::initMenu(eng::Size size, std::string_view normal, std::string_view selected,
                                  eng::Ref* target, eng::ObjectSel selector) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, selected, {}, target, selector);
    if (!item) {
        eng::log("warning dialog: no button picture %.*s", static_cast<int>(normal.size()), normal.data());
        return nullptr;
    }
    eng::Size own = item->contentSize();
    if (size != eng::Size() && own.width > 0 && own.height > 0) {
        item->setScaleX(size.width / own.width);
        item->setScaleY(size.height / own.height);
    }
    // One below the box's own priority, so the menu is asked about a touch before the box is.
    GxMenuEx* menu = GxMenuEx::create(m_nPriority - 1, item);
    menu->setContentSize(item->contentSize());
    menu->setAnchorPoint({0.5f, 0.5f});
    addChild(menu, 1);
    return menu;
}

// Adds the button but leaves its position to the caller. Only the highlighted background is
// optional; null comes back if the button cannot be made.
eng::ControlButton* DialogWarning::initControlButton(eng::Node* title, eng::NineSliceSprite* normal,
                                                     eng::NineSliceSprite* highlighted, eng::Color3B titleColour,
                                                     eng::Ref* target, eng::ControlHandler handler) {
    eng::ControlButton* button = eng::ControlButton::create(title, normal);
    if (!button) return nullptr;
    if (highlighted) button->setBackgroundSpriteForState(highlighted, eng::ControlState::Highlighted);
    button->setTitleColorForState(titleColour, eng::ControlState::Highlighted);
    button->addTargetWithActionForControlEvents(target, handler, eng::ControlEvent::TouchUpInside);
    addChild(button, 0);
    return button;
}
