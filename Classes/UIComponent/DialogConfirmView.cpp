/*
 * Creates confirm dialogs and sets the measures of their message and two buttons. Each instance()
 * form hands make() a new object, a colour, a size and a callback that runs initLayer(); the forms
 * with an inset call a four-argument version, the last one the three-argument version below.
 * Positions come from contentSize(), so they hold only for the size at the time of the call.
 */
#include "UIComponent/DialogConfirmView.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/text/TextLabel.h"

namespace {
constexpr eng::Size kMessageBox{340, 160};
constexpr eng::Size kControlButtonSize{91, 41};
constexpr float kControlButtonOffset = 30;
}  // namespace

DialogConfirmView* DialogConfirmView::instance(eng::Size size, eng::SpriteFrame* frame, int priority, int inset) {
    return make(new DialogConfirmView(), eng::Color4B{123, 123, 123, 1}, size,
                [&](DialogConfirmView* d) { return d->initLayer({}, frame, priority, inset); });
}

DialogConfirmView* DialogConfirmView::instance(eng::Size size, std::string_view file, int priority, int inset) {
    return make(new DialogConfirmView(), eng::Color4B{0, 0, 0, 1}, size,
                [&](DialogConfirmView* d) { return d->initLayer(file, nullptr, priority, inset); });
}

DialogConfirmView* DialogConfirmView::instance(std::string_view file, int priority) {
    // A zero size is the window's; opacity 0 is the colour layer's plain form.
    return make(new DialogConfirmView(), eng::Color4B{0, 0, 0, 0}, eng::Size(0, 0),
                [&](DialogConfirmView* d) { return d->initLayer(file, nullptr, priority); });
}

DialogConfirmView::~DialogConfirmView() = default;

// The frame is ignored, so the background must come from the file. An empty name or a failed load
// is logged and returns false with no background added, though the priority is already set.
bool DialogConfirmView::initLayer(std::string_view file, eng::SpriteFrame*, int priority) {
    setPriority(priority);
    eng::NineSliceSprite* background = file.empty() ? nullptr : eng::NineSliceSprite::create(file);
    if (!background) {
        eng::log("dialog background missing: %s", file.empty() ? "(no file)" : std::string(file).c_str());
        return false;
    }
    addBackground(background);
    return true;
}

// The text box is 340 by 160 whatever the dialog's size; only its position follows the dialog.
void DialogConfirmView::placeInformation(eng::TextLabel* label) {
    label->setDimensions(kMessageBox);
    label->setPosition(contentSize().width / 2, contentSize().height / 2);
}

// In a dialog 480 wide this gives x 360 + 30 = 390, and the cancel button gets 120 - 30 = 90, both
// at y 30.
eng::Vec2 DialogConfirmView::controlConfirmPosition() const {
    return {contentSize().width * 3 / 4 + kControlButtonOffset, kControlButtonOffset};
}

eng::Vec2 DialogConfirmView::controlCancelPosition() const {
    return {contentSize().width / 4 - kControlButtonOffset, kControlButtonOffset};
}

void DialogConfirmView::shapeControlButton(eng::ControlButton* button) { button->setPreferredSize(kControlButtonSize); }
