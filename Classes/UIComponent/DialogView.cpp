/*
 * Builds a two-button dialog on a colour layer and closes it once a button has run the caller's
 * callback. The factories go through make to initLayer, which stores the priority and adds the
 * background. Icon, message and buttons come afterwards, because they are placed from the layer's
 * content size and the menus read the stored priority. The confirm and cancel setters keep the
 * caller's target and callback in a handler and wire the button to the dialog itself, so a press
 * passes through runHandler before anything reaches the caller.
 */
#include "UIComponent/DialogView.h"

#include <optional>
#include <string>

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {
// Taken off the dialog's width to get the wrapping width of the message: a dialog 500 wide wraps
// its text at 390.
constexpr float kMessageMargin = 110;

// Gives the stretchable middle of a picture by cutting the same border off all four sides: 100 ×
// 60 with an inset of 20 gives {20, 20, 60, 20}. The inset must stay below half the shorter side,
// or the width or height drops to zero or less.
eng::Rect insetRect(eng::Size size, int inset) {
    const float i = static_cast<float>(inset);
    return {i, i, size.width - 2 * i, size.height - 2 * i};
}
}  // namespace

// The empty file name sends initLayer to its frame branch. The lambda runs inside make, before
// this call returns, so it may capture the arguments by reference.
DialogView* DialogView::instance(eng::Size size, eng::SpriteFrame* frame, int priority, int inset) {
    return make(new DialogView(), eng::Color4B{123, 123, 123, 1}, size,
                [&](DialogView* d) { return d->initLayer({}, frame, priority, inset); });
}

// With no frame to pass, a picture that cannot be measured makes the whole call return null.
DialogView* DialogView::instance(eng::Size size, std::string_view file, int priority, int inset) {
    return make(new DialogView(), eng::Color4B{0, 0, 0, 1}, size,
                [&](DialogView* d) { return d->initLayer(file, nullptr, priority, inset); });
}

DialogView::~DialogView() = default;

void DialogView::setPriority(int priority) {
    // One registration, on entering (at once while running); dropped on exit and in the destructor.
    priority_ = priority;
    // Priority and swallowing are set before touches are switched on, since a running layer
    // registers at once and has to do so with the new values.
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

// A file name takes precedence over the frame: if it is given but its picture cannot be measured,
// the frame is not tried and the result is false. The priority is stored even then.
bool DialogView::initLayer(std::string_view file, eng::SpriteFrame* frame, int priority, int inset) {
    setPriority(priority);
    eng::NineSliceSprite* background = nullptr;
    if (!file.empty()) {
        // The size is needed before the sprite exists, because both the full rectangle and the
        // inset one are given in the picture's own measure.
        std::optional<eng::PictureSize> picture = eng::TextureCache::shared().pictureSize(file);
        if (picture) {
            const eng::Size size(static_cast<float>(picture->width), static_cast<float>(picture->height));
            background = eng::NineSliceSprite::create(file, eng::Rect(0, 0, size.width, size.height),
                                                      insetRect(size, inset));
        }
    } else if (frame) {
        background = eng::NineSliceSprite::createWithSpriteFrame(frame, insetRect(frame->rect().size, inset));
    }
    if (!background) {
        // The view is copied into a string because %s needs a terminating zero, which a
        // string_view does not promise.
        eng::log("dialog background missing: %s", file.empty() ? "(no file)" : std::string(file).c_str());
        return false;
    }
    // Stretches the background from the picture's size to that of the layer; the border set by the
    // inset is what the nine-slice keeps unstretched.
    background->setPreferredSize(contentSize());
    addBackground(background);
    return true;
}

void DialogView::addBackground(eng::NineSliceSprite* background) {
    const eng::Size size = contentSize();
    background->setPosition(size.width / 2, size.height / 2);
    eng::log("%f %f", background->anchorPoint().x, background->anchorPoint().y);
    addChild(background, 0);
}

// The icon hangs from its top left corner, 20 in from the left and at four fifths of the height,
// so at 240 in a dialog 300 high. A picture 64 wide asked to be 32 gets a scale of 0.5; a side of
// zero length is left unscaled to avoid dividing by it.
void DialogView::setIcon(std::string_view file, eng::Size size) {
    eng::Sprite* icon = eng::Sprite::create(file);
    if (!icon) return;
    const eng::Size own = icon->contentSize();
    icon->setAnchorPoint({0, 1});
    icon->setPosition(20, contentSize().height * 4 / 5);
    if (own.width > 0) icon->setScaleX(size.width / own.width);
    if (own.height > 0) icon->setScaleY(size.height / own.height);
    addChild(icon, 0);
}

// The double cast drops the fraction of the font size, so 24.7 becomes 24. Placing is left to the
// virtual placeInformation, which runs after the anchor is set and before the label is added, so a
// subclass can change either.
void DialogView::setInformation(std::string_view text, std::string_view fontName, float fontSize,
                                eng::Color3B colour) {
    eng::TextLabel* label = eng::TextLabel::create(text, fontName, static_cast<float>(static_cast<int>(fontSize)),
                                                   eng::Size(contentSize().width - kMessageMargin, 0),
                                                   eng::TextAlignment::Center);
    if (!label) return;
    label->setColor(colour);
    label->setAnchorPoint({0.5f, 0.5f});
    placeInformation(label);
    addChild(label, 1);
}

// Right of the middle and above it: in a 500 × 300 dialog the label's centre lies at (300, 200).
void DialogView::placeInformation(eng::TextLabel* label) {
    const eng::Size size = contentSize();
    label->setPosition(size.width * 3 / 5, size.height * 2 / 3);
}

// Both kinds of confirm button share confirm_, so a later call replaces the callback for buttons
// added earlier too. The button's centre sits on the bottom edge, a quarter of the width in.
void DialogView::setConfirmButton(std::string_view normal, std::string_view selected, eng::Ref* target,
                                  eng::ObjectSel callback, eng::Size size) {
    confirm_ = {target, callback};
    addMenuButton(size, normal, selected, &DialogView::onConfirmMenuButtonPressed, {contentSize().width / 4, 0});
}

void DialogView::setCancelButton(std::string_view normal, std::string_view selected, eng::Ref* target,
                                 eng::ObjectSel callback, eng::Size size) {
    cancel_ = {target, callback};
    addMenuButton(size, normal, selected, &DialogView::onCancelMenuButtonPressed, {contentSize().width * 3 / 4, 0});
}

void DialogView::addMenuButton(eng::Size size, std::string_view normal, std::string_view selected,
                               void (DialogView::*pressed)(eng::Ref*), eng::Vec2 position) {
    if (GxMenuEx* menu = initMenu(size, normal, selected, this, eng::sel(pressed))) menu->setPosition(position);
}

// Wires the item straight to the given target. A button made by calling this directly therefore
// does not close the dialog, unless its target does so.
GxMenuEx* DialogView::initMenu(eng::Size size, std::string_view normal, std::string_view selected, eng::Ref* target,
                               eng::ObjectSel selector) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal, selected, {}, target, selector);
    if (!item) {
        eng::log("dialog button picture missing: %s", std::string(normal).c_str());
        return nullptr;
    }
    const eng::Size own = item->contentSize();
    // Scaling is skipped only when both sides are zero. A caller must give both sides or neither,
    // since {80, 0} would scale the height to 0.
    if (size.width != 0 || size.height != 0) {
        if (own.width > 0) item->setScaleX(size.width / own.width);
        if (own.height > 0) item->setScaleY(size.height / own.height);
    }
    // A lower number is more urgent: a dialog at -128 gets menus at -129, which are offered the
    // touch first.
    GxMenuEx* menu = GxMenuEx::create(priority_ - 1, item);
    menu->setContentSize(own);
    menu->setAnchorPoint({0.5f, 0.5f});
    addChild(menu, 1);
    return menu;
}

void DialogView::setConfirmButton(eng::Node* title, eng::NineSliceSprite* normal, eng::NineSliceSprite* highlighted,
                                  eng::Color3B titleColour, eng::Ref* target, eng::ObjectSel callback) {
    confirm_ = {target, callback};
    addControlButton(title, normal, highlighted, titleColour, &DialogView::onConfirmControlButtonPressed,
                     controlConfirmPosition());
}

void DialogView::setCancelButton(eng::Node* title, eng::NineSliceSprite* normal, eng::NineSliceSprite* highlighted,
                                 eng::Color3B titleColour, eng::Ref* target, eng::ObjectSel callback) {
    cancel_ = {target, callback};
    addControlButton(title, normal, highlighted, titleColour, &DialogView::onCancelControlButtonPressed,
                     controlCancelPosition());
}

void DialogView::addControlButton(eng::Node* title, eng::NineSliceSprite* normal, eng::NineSliceSprite* highlighted,
                                  eng::Color3B titleColour, void (DialogView::*pressed)(eng::Ref*, eng::ControlEvent),
                                  eng::Vec2 position) {
    // Converts a pointer to a DialogView member into the general handler type. The later call is
    // valid because the target passed with it is this dialog.
    auto handler = static_cast<eng::ControlHandler>(pressed);
    if (eng::ControlButton* button = initControlButton(title, normal, highlighted, titleColour, this, handler))
        button->setPosition(position);
}

eng::Vec2 DialogView::controlConfirmPosition() const { return {contentSize().width / 4, 0}; }

eng::Vec2 DialogView::controlCancelPosition() const { return {contentSize().width * 3 / 4, 0}; }

eng::ControlButton* DialogView::initControlButton(eng::Node* title, eng::NineSliceSprite* normal,
                                                  eng::NineSliceSprite* highlighted, eng::Color3B titleColour,
                                                  eng::Ref* target, eng::ControlHandler handler) {
    eng::ControlButton* button = eng::ControlButton::create(title, normal);
    if (!button) {
        eng::log("dialog control button without a background");
        return nullptr;
    }
    button->addTargetWithActionForControlEvents(target, handler, eng::ControlEvent::TouchUpInside);
    if (highlighted) button->setBackgroundSpriteForState(highlighted, eng::ControlState::Highlighted);
    button->setTitleColorForState(titleColour, eng::ControlState::Highlighted);
    // The subclass hook runs before addControlButton sets the position, so it can change the
    // button's size, but a position set there would be overwritten.
    shapeControlButton(button);
    addChild(button, 0);
    return button;
}

void DialogView::onConfirmMenuButtonPressed(eng::Ref*) { excuteConfirmHandler(); }

void DialogView::onConfirmControlButtonPressed(eng::Ref*, eng::ControlEvent) { excuteConfirmHandler(); }

void DialogView::onCancelMenuButtonPressed(eng::Ref*) { excuteCancelHandler(); }

void DialogView::onCancelControlButtonPressed(eng::Ref*, eng::ControlEvent) { excuteCancelHandler(); }

void DialogView::excuteConfirmHandler() { runHandler(confirm_); }

void DialogView::excuteCancelHandler() { runHandler(cancel_); }

// The extra reference keeps the dialog alive to the end, even if the callback removes it; the
// handler parameter is itself a member of the dialog and depends on this too. The target is also
// held strongly during its call. The callback runs before the removal, so it still finds the
// dialog attached.
void DialogView::runHandler(const Handler& handler) {
    eng::RefPtr<DialogView> keep(this);
    if (eng::RefPtr<eng::Ref> target = handler.target.get(); target && handler.callback)
        (target.get()->*handler.callback)(this);
    removeFromParent(true);
}

void DialogView::onExit() { eng::ColorLayer::onExit(); }
