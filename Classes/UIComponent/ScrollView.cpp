/*
 * Moves one content node along an axis under a finger. touchBegan chooses the finger and notes
 * where and when it started, touchMoved shifts the content by each delta, and touchEnded tells a
 * tap from a slow drag, which may bounce, and a quick one, which glides. Both movements run
 * through moveContent, and a glide ends in bounceBack, which acts only if bounceTarget finds the
 * content out of place. Lock the axis before calling setGridView, because the starting height
 * depends on it.
 */
#include "UIComponent/ScrollView.h"

#include "Common/MessageHandler.h"
#include "UIComponent/ClipVisit.h"
#include "UIComponent/WidgetSupport.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/time/Clock.h"

namespace {
constexpr int kContentZ = 10;
}

ScrollView* ScrollView::create(eng::Size size, int priority) {
    auto* view = new ScrollView;
    if (!view->initWithColor(eng::Color4B{255, 123, 12, 0}, size.width, size.height)) {
        view->release();
        return nullptr;
    }
    return eng::initAndAutorelease(view, &ScrollView::initScrollView, size, priority);
}

bool ScrollView::initScrollView(eng::Size size, int priority) {
    // Stored before touches are enabled, since registerWithTouchDispatcher reads it.
    priority_ = priority;
    setTouchEnabled(true);
    // A given size of 500 × 1000 becomes 430 × 860, and bounceTarget measures its limits against
    // this reduced size.
    setContentSize({size.width * kShownScale, size.height * kShownScale});
    return true;
}

void ScrollView::setGridView(eng::Node* node) {
    if (!node) return;
    content_ = eng::WeakHandle<eng::Node>(node);
    node->setIgnoreAnchorForPosition(false);
    const eng::Size c = node->contentSize();
    const eng::Vec2 a = node->anchorPoint();
    const eng::Size v = contentSize();
    // For a vertical view 430 high and content 1000 high with anchor y 0.5, y is 430 - 500 = -70,
    // which puts the content's top edge at -70 + 500 = 430, the view's own top.
    float y = horizontal_ ? static_cast<float>(0.86 * v.height - (1.0 - a.y) * c.height)
                          : v.height - (1 - a.y) * c.height;
    node->setPosition(a.x * c.width, y);
    addChild(node, kContentZ);
}

eng::Node* ScrollView::gridView() const {
    eng::Node* node = content_.get();
    // A live handle is not enough: the node can be kept alive elsewhere or hang under another
    // parent after its removal.
    return node && node->parent() == this ? node : nullptr;
}

void ScrollView::setGridViewPosition(eng::Vec2 p) {
    if (eng::Node* content = gridView()) content->setPosition(p);
}

eng::Vec2 ScrollView::getGridViewCurPosition() {
    // Without content the last position read here is returned, so a window must call this before
    // it takes the old list out.
    if (eng::Node* content = gridView()) remembered_ = content->position();
    return remembered_;
}

// Realigns only the axis the player cannot drag; the place along the scrolling axis is kept.
void ScrollView::resetGridPos() {
    eng::Node* content = gridView();
    if (!content) return;
    const eng::Size c = content->contentSize();
    const eng::Vec2 a = content->anchorPoint();
    eng::Vec2 p = content->position();
    if (horizontal_)
        p.y = contentSize().height - (1 - a.y) * c.height;
    else if (vertical_)
        p.x = a.x * c.width;
    else
        return;
    content->setPosition(p);
}

eng::Rect ScrollView::touchRect() const {
    const eng::Size v = contentSize();
    // Dividing by the scale undoes the shrinking of the width in initScrollView: 430 becomes 500
    // again.
    return eng::Rect(0, vertical_ ? kVerticalTouchInset : 0, v.width / kShownScale, v.height);
}

std::optional<eng::Vec2> ScrollView::bounceTarget() const {
    eng::Node* content = gridView();
    if (!content) return std::nullopt;
    const eng::Size c = content->contentSize();
    const eng::Vec2 a = content->anchorPoint();
    const eng::Vec2 p = content->position();
    const eng::Size v = contentSize();
    if (vertical_) {
        // A view 430 high and content 1000 high with anchor y 0 give top -570 and bottom 0. Then y
        // -600 goes to -570, y 30 goes to 20, and a y from -570 to 0 stays.
        const float top = v.height - (1 - a.y) * c.height;  // y of the content's top edge on the view's
        const float bottom = a.y * c.height;                 // y of its bottom edge on the view's
        if (c.height < v.height) {
            if (p.y == top) return std::nullopt;
            return eng::Vec2(p.x, topAlign_ ? top - kRestGap : c.height);
        }
        if (p.y > bottom) return eng::Vec2(p.x, bottom + kRestGap);
        if (p.y < top) return eng::Vec2(p.x, top);
        return std::nullopt;
    }
    if (horizontal_) {
        const float left = a.x * c.width;
        const float right = v.width - (1 - a.x) * c.width;
        if (c.width < v.width) {
            if (p.x == left) return std::nullopt;
            return eng::Vec2(left, p.y);
        }
        // For content wider than the view, left is the larger limit: widths 430 and 1000 with
        // anchor x 0 give left 0 and right -570, so x -600 returns to -570.
        if (p.x > left) return eng::Vec2(left, p.y);
        if (p.x < right) return eng::Vec2(right, p.y);
    }
    return std::nullopt;
}

void ScrollView::moveContent(eng::Vec2 target, float seconds, eng::CallSel then) {
    eng::Node* content = gridView();
    if (!content) return;
    // The callback is the last step of the same sequence, so stopping the content's actions also
    // drops the callback.
    content->runAction(eng::Sequence::create({
        eng::EaseOut::create(eng::MoveTo::create(seconds, target), kEaseRate),
        eng::CallFunc::create(this, then),
    }));
}

void ScrollView::bounceBack() {
    std::optional<eng::Vec2> target = bounceTarget();
    if (!target) return;
    bouncing_ = true;
    gliding_ = false;
    // A glide still running would compete with the bounce for the content's position. The content
    // exists here, because bounceTarget gives no target without it.
    gridView()->stopAllActions();
    moveContent(*target, kBounceSeconds, eng::sel(&ScrollView::bounceEnded));
}

void ScrollView::bounceEnded() {
    gliding_ = false;
    bouncing_ = false;
}

void ScrollView::registerWithTouchDispatcher() {
    setSwallowsTouches(true);
    eng::TouchDispatcher::shared().addTargetedDelegate(this, priority_, true);
}

// Without this, a view unregistered during a drag would keep the old id, and touchBegan would go
// on refusing new touches.
void ScrollView::dropStaleFollowed() {
    if (!followed_) return;
    eng::TouchDispatcher& dispatcher = eng::TouchDispatcher::shared();
    if (!dispatcher.hasClaimed(this, dispatcher.activeTouch(*followed_))) followed_.reset();
}

bool ScrollView::touchBegan(eng::Touch* touch) {
    if (!widget_support::ancestorsVisible(*this)) return false;
    if (!touchRect().containsPoint(convertTouchToNodeSpace(touch->location()))) return swallowOutside_;
    eng::Node* content = gridView();
    if (!content) return false;
    dropStaleFollowed();
    // A second finger inside is left to the buttons; the drag keeps following the first.
    if (followed_) return false;
    followed_ = touch->id();
    // The buttons on the content get the same touch.
    setSwallowsTouches(false);
    beginPoint_ = touch->location();
    beginMillis_ = eng::Clock::nowMillis32();
    // A touch catches a gliding list where it is.
    if (gliding_ && !bounceTarget() && !bouncing_) content->stopAllActions();
    return true;
}

void ScrollView::touchMoved(eng::Touch* touch) {
    eng::Node* content = gridView();
    if (!follows(touch) || !content) return;
    const eng::Vec2 d = touch->delta();
    if (horizontal_) {
        content->setPosition(content->position() + eng::Vec2(d.x, 0));
        MessageHandler::sharedMessageHandler()->handle("scroll_move_horizontal", 0);
    } else if (vertical_) {
        content->setPosition(content->position() + eng::Vec2(0, d.y));
        MessageHandler::sharedMessageHandler()->handle("scroll_move_vertical", 0);
    }
}

void ScrollView::touchEnded(eng::Touch* touch) {
    // Touches claimed only because they began outside measured nothing: they end as they began.
    if (!follows(touch)) return;
    // Cleared ahead of the exits below, so that a tap or vanished content also leaves the view
    // ready for the next finger.
    followed_.reset();
    if (!gridView()) return;
    const eng::Vec2 end = touch->location();
    if (widget_support::distance(beginPoint_, end) < kTapSlop) return;
    // Cancelling the touch can run handlers that let go of this view, which is still used
    // afterwards.
    eng::RefPtr<ScrollView> keep(this);
    // Unsigned subtraction survives the clock's wrap: a start of 4294967290 and an end of 4 give
    // 10 ms.
    const uint32_t dt = eng::Clock::nowMillis32() - beginMillis_;
    if (dt > kGlideMaxMillis)
        bounceBack();
    else
        glide(beginPoint_, end, dt);
    // A drag presses no button: cancel the touch for everyone who claimed it, then take it back and
    // swallow its end.
    eng::TouchDispatcher& dispatcher = eng::TouchDispatcher::shared();
    dispatcher.cancelTouch(touch);
    setSwallowsTouches(true);
    dispatcher.claimTouch(this, touch);
}

void ScrollView::touchCancelled(eng::Touch* touch) {
    if (follows(touch)) followed_.reset();
}

void ScrollView::glide(eng::Vec2 from, eng::Vec2 to, uint32_t millis) {
    if (!horizontal_ && !vertical_) return;
    const float d = widget_support::distance(from, to);
    // A release in the same millisecond counts as the fastest flick.
    const float speed = millis == 0 ? kGlideFullSpeed : d / static_cast<float>(millis);
    // 60 points in 100 ms is a speed of 0.6, which gives 450 × 0.6 / 1.2 = 225 points; from 1.2
    // upwards the glide is 450.
    const float distance = speed >= kGlideFullSpeed ? kGlideDistance : kGlideDistance * speed / kGlideFullSpeed;
    gliding_ = true;
    eng::Vec2 target = gridView()->position();
    if (horizontal_)
        target.x += to.x > from.x ? distance : -distance;
    else
        target.y += to.y > from.y ? distance : -distance;
    // The target is not limited to the content's range; bounceBack corrects an overshoot once the
    // glide has ended.
    moveContent(target, kGlideSeconds, eng::sel(&ScrollView::bounceBack));
}

void ScrollView::visit(eng::Renderer& renderer) {
    if (!isVisible()) return;
    // Must stay a named local: a temporary would be destroyed before the children are drawn.
    clip_visit::Scope clip(renderer, *this);
    clip_visit::drawInAddedOrder(*this, renderer);
}
