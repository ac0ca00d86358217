/*
 * Turns touches into movement of one container node and draws it clipped to the view. A drag
 * shifts the container directly, its release hands the last step to a per-frame glide, and when
 * that slows down relocate() brings the offset back within bounds, at once or by a timed action. A
 * new touch or leaving the scene cuts any of this short through stopMotion(). The container's
 * position is the only record of the offset.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/IntervalActions.h"
#include "engine/render/Renderer.h"

namespace eng {

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    return initAndAutorelease(new ScrollView, &ScrollView::initWithViewSize, viewSize, container);
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    viewSize_ = viewSize;
    if (!container) container = Node::create();
    // With the anchor at (0, 0), the position is the offset itself and scaling leaves that corner
    // in place, which the bounds in minContainerOffset() rely on.
    container->setIgnoreAnchorForPosition(false);
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);
    container_ = container;
    addChild(container);
    // The qualified call sets only the view's own size; the override would write the same size
    // back to the container.
    Node::setContentSize(container->contentSize());
    setTouchPriority(kDefaultTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (container_) container_->setContentSize(s);
}

Vec2 ScrollView::contentOffset() const { return container_->position(); }

void ScrollView::setContentOffset(Vec2 offset) { move(offset); }

// A view 100 wide over a container 300 wide gives -200 at scale 1 and -500 at scale 2.
Vec2 ScrollView::minContainerOffset() const {
    Size c = container_->contentSize();
    return {viewSize_.width - c.width * container_->scaleX(), viewSize_.height - c.height * container_->scaleY()};
}

Rect ScrollView::viewRect() const {
    return nodeToWorldTransform().applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

Vec2 ScrollView::alongAxes(Vec2 delta) const {
    switch (direction_) {
    case Direction::Horizontal: return {delta.x, 0};
    case Direction::Vertical: return {0, delta.y};
    case Direction::Both: break;
    }
    return delta;
}

// With a view of 100 and a container of 60, lo is 40 and hi is 0: max lifts the offset to at least
// 40, then min brings it to 0. The order of the two calls decides this.
Vec2 ScrollView::clamped(Vec2 offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // A container smaller than the view rests at its top-left: the upper bound wins.
    return {std::min(std::max(offset.x, lo.x), hi.x), std::min(std::max(offset.y, lo.y), hi.y)};
}

void ScrollView::move(Vec2 offset) {
    container_->setPosition(offset);
    notifyDelegate();
}

void ScrollView::notifyDelegate() {
    // The callback may drop the last outside reference to the view or to the delegate, so both are
    // held until it returns.
    RefPtr<ScrollView> keep(this);
    ScrollViewDelegate* d = delegate();
    if (!d) return;
    RefPtr<Ref> hold = delegate_.hold();
    d->scrollViewDidScroll(this);
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!isShownWithAncestors(*this) || touches_.size() >= 2) return false;
    if (!viewRect().containsPoint(touch->location())) return false;
    if (tracks(touch)) return false;
    touches_.emplace_back(touch);
    if (touches_.size() == 1) {
        stopMotion();
        touchMoved_ = false;
        dragging_ = true;
        lastDelta_ = {};
    } else {
        // A second finger ends the drag, and lifting one of the two doesn't resume it; only a
        // first touch on an empty list sets the flag again.
        dragging_ = false;
    }
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!tracks(touch) || touches_.size() != 1 || !dragging_) return;
    if (!touchMoved_) {
        Vec2 d = touch->location() - touch->startLocation();
        // Measured from the start point, so slow travel adds up: 6 across and 8 down is exactly 10
        // and starts the drag.
        if (std::hypot(d.x, d.y) < kMoveThreshold) return;
        touchMoved_ = true;
    }
    Vec2 delta = alongAxes(touch->location() - touch->previousLocation());
    Vec2 offset = contentOffset() + delta;
    if (!bounceable_) offset = clamped(offset);
    // Taken after clamping, so a drag pushed against a wall leaves no speed for the glide.
    lastDelta_ = offset - contentOffset();
    move(offset);
}

bool ScrollView::tracks(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(), [touch](const RefPtr<Touch>& t) { return t.get() == touch; });
}

bool ScrollView::forget(Touch* touch) {
    return std::erase_if(touches_, [touch](const RefPtr<Touch>& t) { return t.get() == touch; }) > 0;
}

void ScrollView::touchEnded(Touch* touch) {
    RefPtr<Touch> keepTouch(touch);
    // Read before forget() shrinks the list.
    bool single = touches_.size() == 1;
    if (!forget(touch)) return;
    if (single && touchMoved_ && dragging_) {
        velocity_ = lastDelta_;
        schedule(&ScrollView::glide);
    } else if (touches_.empty()) {
        relocate();
    }
    if (touches_.empty()) dragging_ = false;
    touchMoved_ = false;
}

void ScrollView::touchCancelled(Touch* touch) {
    RefPtr<Touch> keepTouch(touch);
    if (!forget(touch)) return;
    if (touches_.empty()) {
        dragging_ = false;
        relocate();
    }
    touchMoved_ = false;
}

void ScrollView::stopMotion() {
    unschedule(&ScrollView::glide);
    unschedule(&ScrollView::reportBounce);
    container_->stopActionByTag(kBounceActionTag);
}

// Velocity is in units per frame and the time step is ignored. Starting at 10 with nothing in the
// way, it falls below 0.5 after 59 frames.
void ScrollView::glide(float) {
    Vec2 offset = contentOffset() + velocity_;
    if (!bounceable_) {
        Vec2 c = clamped(offset);
        // Against a wall the movement on that axis ends.
        if (c.x != offset.x) velocity_.x = 0;
        if (c.y != offset.y) velocity_.y = 0;
        offset = c;
    }
    move(offset);
    velocity_ = velocity_ * kDeceleration;
    if (std::fabs(velocity_.x) < kStopSpeed && std::fabs(velocity_.y) < kStopSpeed) {
        unschedule(&ScrollView::glide);
        relocate();
    }
}

void ScrollView::relocate() {
    Vec2 target = clamped(contentOffset());
    if (target == contentOffset()) return;
    if (!bounceable_) {
        move(target);
        return;
    }
    // The container moves by an action; a per-frame timer (run after the actions) reports each step.
    Action* back = MoveTo::create(kBounceSeconds, target);
    back->setTag(kBounceActionTag);
    container_->runAction(back);
    // Starting from the current offset keeps a frame without movement from being reported.
    reported_ = contentOffset();
    schedule(&ScrollView::reportBounce);
}

void ScrollView::reportBounce(float) {
    Vec2 now = contentOffset();
    // The last step is still reported below, in the same call that removes the timer.
    bool done = !container_->getActionByTag(kBounceActionTag);
    if (done) unschedule(&ScrollView::reportBounce);
    if (now == reported_) return;
    reported_ = now;
    notifyDelegate();
}

void ScrollView::visit(Renderer& renderer) {
    // Returning before pushClip keeps pushes and pops paired.
    if (!isVisible()) return;
    // The transform up to here is the parent's; the view's rectangle follows from its own on top.
    AffineTransform world = renderer.transform() * nodeToParentTransform();
    renderer.pushClip(world.applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Layer::visit(renderer);
    renderer.popClip();
}

void ScrollView::onExit() {
    // The dispatcher drops the touches with the registration; no end will come for them.
    stopMotion();
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
    Layer::onExit();
}

}  // namespace eng
