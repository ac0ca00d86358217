/*
 * Builds the frame of the bar and turns touches on its arrows into scrolling. The buttons live in
 * a viewport child, inset by the margin along the bar's axis, and adding a button is passed
 * straight to it. Setting an arrow stores its picture size, which arrowAt() later uses for hit
 * testing. A touch on an arrow starts the viewport's scrolling, and its end or cancellation stops
 * it.
 */
#include "UIComponent/ButtonList.h"

#include <functional>

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"

namespace {
// Both bounds count as inside.
bool within(float v, float low, float high) { return v >= low && v <= high; }
}  // namespace

ButtonList* ButtonList::instance(eng::Size size, float margin, int orientation, int priority) {
    auto* bar = new ButtonList();
    // initWithColor sets up the layer at the full bar size before init() adds children to it; if
    // either fails, the reference from new is released.
    if (!bar->initWithColor(eng::Color4B{0, 255, 255, 1}, size.width, size.height) ||
        !bar->init(size, orientation, margin, priority)) {
        bar->release();
        return nullptr;
    }
    return eng::autoreleased(bar);
}

ButtonList::~ButtonList() = default;

bool ButtonList::init(eng::Size size, int orientation, float margin, int priority) {
    orientation_ = orientation;
    priority_ = priority;
    lastArrow_ = ButtonListScrollController::kNext;
    // Sizes stay zero until an arrow picture loads, so a missing picture leaves no area to press.
    backSize_ = nextSize_ = eng::Size();

    // The same picture is centred on the left and right edges in both orientations; the bar works
    // without it.
    for (float x : {0.0f, size.width}) {
        if (eng::Sprite* end = eng::Sprite::create(kEndPicture)) {
            end->setPosition(x, size.height / 2);
            addChild(end, 1);
        }
    }

    const bool across = horizontal();
    // The margin comes off both ends of the scrolling axis and leaves room for the arrows: a 300
    // wide horizontal bar with margin 30 gets a 240 wide viewport starting at x = 30.
    const eng::Size inner = across ? eng::Size(size.width - 2 * margin, size.height)
                                   : eng::Size(size.width, size.height - 2 * margin);
    viewport_ = ButtonListScrollController::instance(inner, orientation, priority);
    if (!viewport_) return false;
    viewport_->setPosition(across ? eng::Vec2(margin, 0) : eng::Vec2(0, margin));
    addChild(viewport_, 2);

    setTouchEnabled(true);
    return true;
}

void ButtonList::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_, true);
}

// Back sits at the right end of a horizontal bar and at the bottom of a vertical one, centred on
// the other axis. arrowAt() relies on these places.
void ButtonList::setBackButton(const char* picture) {
    const eng::Size bar = contentSize();
    addArrow(picture, backSize_, [&](eng::Size a) {
        return horizontal() ? eng::Vec2(bar.width - a.width, (bar.height - a.height) / 2)
                            : eng::Vec2((bar.width - a.width) / 2, 0);
    });
}

// The opposite end from back: left when horizontal, top when vertical.
void ButtonList::setNextButton(const char* picture) {
    const eng::Size bar = contentSize();
    addArrow(picture, nextSize_, [&](eng::Size a) {
        return horizontal() ? eng::Vec2(0, (bar.height - a.height) / 2)
                            : eng::Vec2((bar.width - a.width) / 2, bar.height - a.height);
    });
}

// The position depends on the picture's size, known only after loading, so the caller passes a
// function. It is called before this returns, which is why the callers' lambdas may capture locals
// by reference.
void ButtonList::addArrow(const char* picture, eng::Size& size, const std::function<eng::Vec2(eng::Size)>& place) {
    eng::Sprite* arrow = eng::Sprite::create(picture ? picture : "");
    if (!arrow) {
        eng::log("bar arrow picture missing: %s", picture ? picture : "");
        return;
    }
    size = arrow->contentSize();
    arrow->setAnchorPoint({0, 0});
    arrow->setPosition(place(size));
    addChild(arrow, 1);
}

void ButtonList::addChildButton(const char* normal, const char* selected, eng::Ref* target, eng::ObjectSel selector) {
    if (viewport_) viewport_->addChildButton(normal, selected, target, selector);
}

void ButtonList::addChildButton(const char* normal, const char* selected, const char* progress, void* userData,
                                eng::Ref* target, eng::ObjectSel selector) {
    if (viewport_) viewport_->addChildButton(normal, selected, progress, userData, target, selector);
}

int ButtonList::arrowAt(eng::Vec2 location) const {
    // The touch relative to the bar's origin, obtained by subtracting the summed positions of the
    // bar and its ancestors.
    const eng::Vec2 d = location - convertToScreenPoint(this);
    const eng::Size bar = contentSize();
    if (horizontal()) {
        // A horizontal arrow answers over the bar's full height, not just its picture. In a 300
        // wide bar with a 40 wide back picture, x from 260 to 300 is back; where the two areas
        // overlap, back wins.
        if (within(d.x, bar.width - backSize_.width, bar.width) && within(d.y, 0, bar.height))
            return ButtonListScrollController::kBack;
        if (within(d.x, 0, nextSize_.width) && within(d.y, 0, bar.height)) return ButtonListScrollController::kNext;
        return -1;
    }
    // The vertical pictures are centred, but their hit rectangles start at the bar's left edge.
    if (within(d.x, 0, backSize_.width) && within(d.y, 0, backSize_.height)) return ButtonListScrollController::kBack;
    if (within(d.x, 0, nextSize_.width) && within(d.y, bar.height - nextSize_.height, bar.height))
        return ButtonListScrollController::kNext;
    return -1;
}

bool ButtonList::touchBegan(eng::Touch* touch) {
    const int arrow = arrowAt(touch->location());
    // A touch off the arrows is declined, so it starts no scrolling and leaves lastArrow_ as it
    // was.
    if (arrow < 0 || !viewport_) return false;
    lastArrow_ = arrow;
    viewport_->beginScrollView(arrow);
    return true;
}

void ButtonList::touchEnded(eng::Touch*) {
    // Harmless when scrolling has already stopped by itself at the end of the row.
    if (viewport_) viewport_->stopScrollView();
}

void ButtonList::touchCancelled(eng::Touch*) {
    if (viewport_) viewport_->stopScrollView();
}
