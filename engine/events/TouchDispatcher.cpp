/*
 * Turns injected touch points into `Touch` objects and delivers them by phase: `collect` creates
 * or moves the touches, `dispatch` offers them one by one to the targeted handlers, and those left
 * unswallowed go to the standard handlers as one list. Deliveries may nest, since callbacks can
 * register, remove, cancel or inject. Each therefore walks a snapshot, `depth_` holds new handlers
 * in `pending_` until the outermost one ends, and the `removed` flag stops calls to handlers
 * erased from the live list. `forget` drops a touch and its claims after its end or cancel.
 */
#include "engine/events/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/scene/Director.h"

namespace eng {

TouchDispatcher& TouchDispatcher::shared() { return sharedInstance<TouchDispatcher>(); }

// --- registration ---

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    add(delegate, priority, true, swallows);
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    add(delegate, priority, false, false);
}

void TouchDispatcher::add(TouchDelegate* delegate, int priority, bool targeted, bool swallows) {
    if (!delegate) return;
    // A delegate destroyed while registered leaves its entry behind; a new object at its address must
    // not be taken for it.
    for (auto* list : {&handlers_, &pending_})
        std::erase_if(*list, [](const HandlerPtr& h) {
            if (!h->owner.expired()) return false;
            h->removed = true;
            return true;
        });
    // One lookup serves both modes and both lists, so a delegate still waiting in `pending_`
    // cannot be added twice either.
    if (find(delegate)) return;
    auto* owner = dynamic_cast<Ref*>(delegate);
    if (!owner || owner->isDestroying()) {
        log("touch dispatcher: a delegate must be a live reference-counted object");
        return;
    }
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->owner = WeakHandle<Ref>(owner);
    h->priority = priority;
    h->targeted = targeted;
    h->swallows = swallows;
    // A nested delivery takes its own snapshot of `handlers_`, so inserting now would let the
    // newcomer see an event that starts inside the current one.
    if (depth_ > 0)
        pending_.push_back(h);
    else
        insert(h);
}

void TouchDispatcher::insert(const HandlerPtr& h) {
    // Before every handler of the same priority: the one registered last is asked first.
    auto at = std::lower_bound(handlers_.begin(), handlers_.end(), h->priority,
                               [](const HandlerPtr& e, int p) { return e->priority < p; });
    // With priorities -1, 0, 0, 5, a new 0 lands at index 1, ahead of both older zeros.
    handlers_.insert(at, h);
}

TouchDispatcher::Handler* TouchDispatcher::find(const TouchDelegate* delegate) const {
    for (const auto* list : {&handlers_, &pending_})
        for (const HandlerPtr& h : *list)
            if (h->delegate == delegate && !h->removed && !h->owner.expired()) return h.get();
    return nullptr;
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    for (auto* list : {&handlers_, &pending_}) {
        std::erase_if(*list, [delegate](const HandlerPtr& h) {
            if (h->delegate != delegate) return false;
            // Snapshots share this entry, so the flag stops a delivery already under way from
            // calling the delegate.
            h->removed = true;
            h->claimed.clear();
            return true;
        });
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&handlers_, &pending_}) {
        for (const HandlerPtr& h : *list) {
            h->removed = true;
            h->claimed.clear();
        }
        list->clear();
    }
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const { return find(delegate) != nullptr; }

void TouchDispatcher::setSwallowsTouches(TouchDelegate* delegate, bool swallows) {
    if (Handler* h = find(delegate)) h->swallows = swallows;
}

void TouchDispatcher::claimTouch(TouchDelegate* delegate, Touch* touch) {
    Handler* h = find(delegate);
    if (h && touch && h->targeted) h->claimed.insert(touch->id());
}

bool TouchDispatcher::hasClaimed(const TouchDelegate* delegate, const Touch* touch) const {
    const Handler* h = find(delegate);
    return h && touch && h->claimed.contains(touch->id());
}

// --- input ---

Touch* TouchDispatcher::activeTouch(int id) const {
    auto it = touches_.find(id);
    return it == touches_.end() ? nullptr : it->second.get();
}

TouchList TouchDispatcher::collect(const std::vector<TouchPoint>& points, Phase phase) {
    TouchList list;
    for (const TouchPoint& p : points) {
        if (phase == Phase::Began) {
            if (touches_.contains(p.id)) {
                log("touch %d began again while down; cancelling the old one", p.id);
                injectCancel(p.id);
            }
            auto& slot = touches_[p.id];
            slot = RefPtr<Touch>::adopt(new Touch(p.id, p.location));
            list.push_back(slot.get());
            continue;
        }
        Touch* t = activeTouch(p.id);
        // An id that is not down, such as a move after a cancel, is dropped without a log.
        if (!t) continue;
        // An end moves the touch too: from (10, 10) to an end at (12, 10), touchEnded reads a
        // delta of (2, 0).
        t->moveTo(p.location);
        list.push_back(t);
    }
    return list;
}

void TouchDispatcher::injectBegin(const std::vector<TouchPoint>& points) {
    TouchList list = collect(points, Phase::Began);
    for (Touch* t : list) dropClaims(t->id());  // a fresh touch belongs to nobody yet
    dispatch(Phase::Began, list);
}

void TouchDispatcher::injectMove(const std::vector<TouchPoint>& points) {
    dispatch(Phase::Moved, collect(points, Phase::Moved));
}

void TouchDispatcher::injectEnd(const std::vector<TouchPoint>& points) {
    TouchList list = collect(points, Phase::Ended);
    // A handler may cancel or restart one of these ids, which releases the map's reference; these
    // references keep the pointers in `list` valid for the loop below.
    std::vector<RefPtr<Touch>> keep(list.begin(), list.end());
    dispatch(Phase::Ended, list);
    for (Touch* t : list) forget(t);
}

void TouchDispatcher::injectCancel(int id) {
    RefPtr<Touch> t(activeTouch(id));
    if (!t) return;
    dispatch(Phase::Cancelled, {t.get()});
    forget(t.get());
}

void TouchDispatcher::forget(Touch* touch) {
    // A handler may have begun a new touch of the same id meanwhile: that one keeps its claims.
    auto it = touches_.find(touch->id());
    if (it == touches_.end() || it->second.get() != touch) return;
    touches_.erase(it);
    dropClaims(touch->id());
}

void TouchDispatcher::dropClaims(int id) {
    for (auto* list : {&handlers_, &pending_})
        for (const HandlerPtr& h : *list) h->claimed.erase(id);
}

void TouchDispatcher::cancelTouch(Touch* touch) {
    if (!touch) return;
    RefPtr<Touch> keep(touch);
    ++depth_;
    std::vector<HandlerPtr> snapshot = handlers_;
    for (const HandlerPtr& h : snapshot) {
        // The swallow flag is not consulted here, so claimers behind a swallowing one are told as
        // well, unlike in `dispatchTargeted`. The touch stays in `touches_`, so later moves still
        // arrive and a handler can take it again with `claimTouch`.
        if (h->removed || !h->targeted || !h->claimed.contains(touch->id())) continue;
        RefPtr<Ref> owner(h->owner.get());
        if (!owner || owner->isDestroying()) continue;
        h->delegate->touchCancelled(touch);
        h->claimed.erase(touch->id());
    }
    endDispatch();
}

Vec2 TouchDispatcher::designPointFromPixels(Vec2 pixels) {
    const Director& d = Director::instance();
    float s = d.scale();
    // Scales and flips the y axis: with a scale of 2 and a frame height of 640, pixel (100, 40)
    // becomes (50, 300).
    return {pixels.x / s, (d.frameSize().height - pixels.y) / s};
}

// --- dispatch ---

void TouchDispatcher::dispatch(Phase phase, const TouchList& touches) {
    if (touches.empty()) return;
    std::vector<RefPtr<Touch>> keep(touches.begin(), touches.end());
    ++depth_;
    std::vector<HandlerPtr> snapshot = handlers_;
    TouchList unswallowed;
    for (Touch* t : touches)
        if (dispatchTargeted(phase, t, snapshot)) unswallowed.push_back(t);
    // With touches 1 and 2 begun together and 1 swallowed, the standard handlers get a list
    // holding just 2.
    if (!unswallowed.empty()) dispatchStandard(phase, unswallowed, snapshot);
    endDispatch();
}

bool TouchDispatcher::dispatchTargeted(Phase phase, Touch* touch, const std::vector<HandlerPtr>& snapshot) {
    const int id = touch->id();
    for (const HandlerPtr& h : snapshot) {
        if (h->removed || !h->targeted) continue;
        // After began, just the claimers are called. Others are passed over before the swallow
        // check, so their flag cannot withhold a touch they did not take.
        if (phase != Phase::Began && !h->claimed.contains(id)) continue;
        RefPtr<Ref> owner(h->owner.get());
        if (!owner || owner->isDestroying()) continue;
        TouchDelegate* d = h->delegate;
        switch (phase) {
            case Phase::Began:
                // This continue belongs to the loop, so a refusal also skips the swallow check and
                // the next handler is asked.
                if (!d->touchBegan(touch)) continue;
                // A popup that closes itself on the touch it takes still takes it.
                if (!h->removed) h->claimed.insert(id);
                break;
            case Phase::Moved:
                d->touchMoved(touch);
                break;
            case Phase::Ended:
                d->touchEnded(touch);
                // Erased after the callback, so `hasClaimed` still answers true inside it for a
                // registered delegate. Claimers behind a swallowing one are not reached; `forget`
                // clears their claims.
                h->claimed.erase(id);
                break;
            case Phase::Cancelled:
                d->touchCancelled(touch);
                h->claimed.erase(id);
                break;
        }
        if (h->swallows) return false;
    }
    return true;
}

void TouchDispatcher::dispatchStandard(Phase phase, const TouchList& touches, const std::vector<HandlerPtr>& snapshot) {
    for (const HandlerPtr& h : snapshot) {
        if (h->removed || h->targeted) continue;
        RefPtr<Ref> owner(h->owner.get());
        if (!owner || owner->isDestroying()) continue;
        switch (phase) {
            case Phase::Began: h->delegate->touchesBegan(touches); break;
            case Phase::Moved: h->delegate->touchesMoved(touches); break;
            case Phase::Ended: h->delegate->touchesEnded(touches); break;
            case Phase::Cancelled: h->delegate->touchesCancelled(touches); break;
        }
    }
}

void TouchDispatcher::endDispatch() {
    // An inner delivery stops here and leaves `pending_` to the outermost: a depth of 2 drops to 1
    // and nothing is inserted yet.
    if (--depth_ > 0) return;
    std::vector<HandlerPtr> added;
    added.swap(pending_);
    // Inserted in registration order, so of two newcomers with equal priority the later one ends
    // up first.
    for (const HandlerPtr& h : added)
        if (!h->removed) insert(h);
}

}  // namespace eng
