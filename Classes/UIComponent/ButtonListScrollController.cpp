/*
 * Lays buttons out in a row or column and moves them together, clipped to the view. Movement comes
 * from three sources: a held arrow (beginScrollView), a dragging finger, and a quick flick that
 * goes on for a counted number of ticks. All of them set a direction and end in
 * scrollByDirection(), which refuses a step past the first or last button. Each button is a menu
 * of its own, held both as a child and in menus_, whose order is the order on screen.
 */
#include "UIComponent/ButtonListScrollController.h"

#include <cmath>

#include "UIComponent/ClipVisit.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/time/Clock.h"
#include "engine/ui/MenuItem.h"

ButtonListScrollController* ButtonListScrollController::instance(eng::Size size, int orientation, int priority) {
    auto* view = new ButtonListScrollController();
    if (!view->initWithColor(eng::Color4B{0, 255, 255, 0}, size.width, size.height)) {
        view->release();
        return nullptr;
    }
    eng::autoreleased(view);
    // The result is ignored because this init() has no failing path.
    view->init(size, orientation, priority);
    return view;
}

ButtonListScrollController::~ButtonListScrollController() {
    // The parent is checked because a menu may already have been detached; menus_ keeps each one
    // alive until the loop is done.
    for (const eng::RefPtr<GxMenuEx>& menu : menus_)
        if (menu->parent() == this) removeChild(menu.get(), true);
    menus_.clear();
}

bool ButtonListScrollController::init(eng::Size size, int orientation, int priority) {
    width_ = size.width;
    height_ = size.height;
    orientation_ = orientation;
    priority_ = priority;
    step_ = kStep;
    remainingTicks_ = 0;
    flicking_ = 0;
    overflow_ = forwardX_ = forwardY_ = false;
    touchValid_ = true;
    menus_.clear();
    setTouchEnabled(true);
    return true;
}

void ButtonListScrollController::registerWithTouchDispatcher() {
    // One step below the bar's own priority value, while the button menus get one step above it.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_ - 1, false);
}

GxMenuEx* ButtonListScrollController::addButton(const char* normal, const char* selected, eng::Ref* target,
                                                eng::ObjectSel selector) {
    eng::MenuItemImage* item = eng::MenuItemImage::create(normal ? normal : "", selected ? selected : "", {}, target,
                                                          selector);
    if (!item) {
        eng::log("bar button picture missing: %s", normal ? normal : "");
        return nullptr;
    }
    const eng::Size size = item->contentSize();
    // The latest button's size serves the whole row, both for placing and for the scroll limits,
    // so the buttons are expected to share one size.
    buttonWidth_ = size.width;
    buttonHeight_ = size.height;
    item->setAnchorPoint({0, 0});
    item->setPosition(0, 0);

    GxMenuEx* menu = GxMenuEx::menuWithItem(priority_ + 1, item, true);
    // The count before adding is the new button's slot, starting at 0.
    const float n = static_cast<float>(menus_.size());
    if (horizontal()) {
        menu->setPosition(n * buttonWidth_, (height_ - buttonHeight_) / 2);
        // Scrolling is enabled once the row is longer than the view: with 80 wide buttons in a 240
        // wide view, three fill it exactly and do not scroll, while the fourth makes 320 and does.
        overflow_ = (n + 1) * buttonWidth_ > width_;
    } else {
        // Columns grow downwards from the top: in a 240 high view with 80 high buttons the first
        // stands at y = 160, the second at 80, the third at 0.
        menu->setPosition((width_ - buttonWidth_) / 2, height_ - (n + 1) * buttonHeight_);
        overflow_ = (n + 1) * buttonHeight_ > height_;
    }
    addChild(menu, 1);
    menus_.emplace_back(menu);
    return menu;
}

void ButtonListScrollController::addChildButton(const char* normal, const char* selected, eng::Ref* target,
                                                eng::ObjectSel selector) {
    addButton(normal, selected, target, selector);
}

void ButtonListScrollController::addChildButton(const char* normal, const char* selected, const char* progress,
                                                void* userData, eng::Ref* target, eng::ObjectSel selector) {
    GxMenuEx* menu = addButton(normal, selected, target, selector);
    if (!menu) return;
    // Set before the progress picture is loaded, so the button keeps its user data even if that
    // picture is missing.
    menu->setUserData(userData);
    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::create(progress ? progress : ""));
    if (!timer) {
        eng::log("bar progress picture missing: %s", progress ? progress : "");
        return;
    }
    timer->setReverseDirection(true);
    timer->setAnchorPoint({0, 0});
    timer->setPosition(0, 0);
    // The timer goes on the menu's first child rather than on the menu, and is tagged so that it
    // can be found again.
    menu->children().front()->addChild(timer, 2, kProgressTag);
}

void ButtonListScrollController::startTimer() {
    // Unscheduling first restarts the interval and leaves a single timer, whether or not one was
    // running.
    unschedule(&ButtonListScrollController::scrollTimer);
    schedule(&ButtonListScrollController::scrollTimer, kTimerInterval);
}

void ButtonListScrollController::beginScrollView(int direction) {
    stopScrollView();
    direction_ = direction;
    // Zero means no tick limit: a held arrow scrolls until it is released or the end is reached.
    flicking_ = 0;
    // The buttons move towards the pressed arrow: back at the right end (horizontal), next at the top.
    if (horizontal())
        forwardX_ = direction == kBack;
    else
        forwardY_ = direction == kNext;
    startTimer();
}

void ButtonListScrollController::stopScrollView() { unschedule(&ButtonListScrollController::scrollTimer); }

void ButtonListScrollController::scroll(eng::Vec2 delta) {
    // Buttons that all fit stay where they were laid out.
    if (!overflow_) return;
    for (const eng::RefPtr<GxMenuEx>& menu : menus_) menu->setPosition(menu->position() + delta);
}

// Tests the button that would leave its edge first. In a 240 wide view with four 80 wide buttons,
// the first may go no further right than x = 0 and the last no further left than 160, so the first
// ranges from -80 to 0. A step that would overshoot is dropped whole, not shortened, and the timer
// stops.
void ButtonListScrollController::scrollByDirection(eng::Vec2 delta) {
    if (menus_.empty()) return;
    const eng::Vec2 first = menus_.front()->position();
    const eng::Vec2 last = menus_.back()->position();
    bool allowed;
    if (horizontal())
        allowed = forwardX_ ? first.x + delta.x <= 0 : last.x + delta.x >= width_ - buttonWidth_;
    else
        allowed = forwardY_ ? last.y + delta.y <= 0 : first.y + delta.y >= height_ - buttonHeight_;
    if (allowed)
        scroll(delta);
    else
        stopScrollView();
}

void ButtonListScrollController::scrollTimer(float) {
    scrollByDirection(onAxis(forward() ? step_ : -step_));
    // The countdown applies to flicks alone; for a held arrow flicking_ is 0 and the counter is
    // not touched.
    if (flicking_ && --remainingTicks_ <= 0) stopScrollView();
}

bool ButtonListScrollController::isValidTouch(eng::Vec2 point) const {
    // Points exactly on the border count as outside.
    const eng::Vec2 origin = convertToScreenPoint(this);
    return point.x > origin.x && point.x < origin.x + width_ && point.y > origin.y && point.y < origin.y + height_;
}

eng::Vec2 ButtonListScrollController::convertToScreenPoint(const eng::Node* node) {
    eng::Vec2 p;
    for (; node; node = node->parent()) p = p + node->position();
    return p;
}

int32_t ButtonListScrollController::currentTimeInMS() {
    const eng::TimeOfDay now = eng::Clock::timeOfDay();
    // Keeps the low 32 bits of the milliseconds, so a single reading means little and only
    // differences are useful. A start of 0xFFFFFF00 and an end of 0x64 subtract, unsigned, to 356
    // ms.
    return static_cast<int32_t>(static_cast<uint32_t>(now.seconds * 1000 + now.microseconds / 1000));
}

bool ButtonListScrollController::touchBegan(eng::Touch* touch) {
    touchStart_ = touch->location();
    touchStartTime_ = currentTimeInMS();
    // The touch is accepted even outside the view; touchValid_ then makes the move and end
    // handlers ignore it. Where the touch began decides, not where it goes.
    touchValid_ = isValidTouch(touchStart_);
    return true;
}

void ButtonListScrollController::touchMoved(eng::Touch* touch) {
    if (!touchValid_) return;
    // The distance since the previous move event, not since the start, so the buttons follow the
    // finger.
    const float step = along(touch->location() - touch->previousLocation());
    forward() = step > 0;
    scrollByDirection(onAxis(step));
}

void ButtonListScrollController::touchEnded(eng::Touch* touch) {
    touchEndTime_ = currentTimeInMS();
    // Unsigned so that a clock reading that wrapped between the two still gives the right span.
    const uint32_t lasted = static_cast<uint32_t>(touchEndTime_) - static_cast<uint32_t>(touchStartTime_);
    // A slower touch was a drag, and touchMoved() has already applied it.
    if (!touchValid_ || lasted > static_cast<uint32_t>(kFlickMaxMs)) return;
    touchEnd_ = touch->location();
    flicking_ = 1;
    step_ = kStep;
    const float displacement = along(touchEnd_ - touchStart_);
    // One tick for each whole pixel of the flick, whichever its direction: both 37.8 and -37.8
    // give 37 ticks of kStep.
    remainingTicks_ = static_cast<int>(std::fabs(std::trunc(displacement)));
    // A flick without displacement along the axis keeps the direction set before it.
    if (displacement != 0) forward() = displacement > 0;
    startTimer();
}

void ButtonListScrollController::visit(eng::Renderer& renderer) {
    if (!isVisible()) return;
    // The clip lasts until the end of this function, so it covers the drawing of the layer and its
    // buttons.
    clip_visit::Scope clip(renderer, *this);
    eng::ColorLayer::visit(renderer);
}
