#pragma once
// Touch input in design points (origin bottom left, y up), delivered between frames.
//
// Targeted handlers get one touch at a time, smaller priority first and, at an equal priority, the one
// registered last first. A handler that claims a touch (began returns true) gets its moves, end and
// cancel; a claimer that swallows (the flag is read after each call) withholds the touch from the
// handlers after it. Standard handlers then get, all at once, the touches no targeted handler swallowed.
//
// Claims live for one touch: at a touch's began every claim on its id is dropped before the delivery,
// and at its end or cancel the id leaves every handler's claims, whoever swallowed it on the way.
//
// Handlers added during a dispatch take part from the next touch event; a removed handler is never
// called again. The dispatcher keeps no reference to a delegate between callbacks: each call retains it,
// and a delegate that is gone or in destruction is skipped.

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Touch : public Ref {
public:
    int id() const { return id_; }
    Vec2 location() const { return location_; }
    // Where the touch was at the event before this one.
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    Vec2 delta() const { return location_ - previous_; }

private:
    friend class TouchDispatcher;
    Touch(int id, Vec2 p) : id_(id), location_(p), previous_(p), start_(p) {}
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

using TouchList = std::vector<Touch*>;

// Implemented by reference-counted objects (layers, widgets); registering anything else is refused.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // One touch at a time.
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
    // All at once.
    virtual void touchesBegan(const TouchList&) {}
    virtual void touchesMoved(const TouchList&) {}
    virtual void touchesEnded(const TouchList&) {}
    virtual void touchesCancelled(const TouchList&) {}
};

struct TouchPoint {
    int id = 0;
    Vec2 location;
};

class TouchDispatcher {
public:
    static TouchDispatcher& shared();

    // A delegate already registered (in either mode) keeps its first registration.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    // Effective at once, also during a dispatch: the delegate's claimed touches are dropped, no cancel.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;
    // Read after every call to the delegate.
    void setSwallowsTouches(TouchDelegate* delegate, bool swallows);
    std::size_t handlerCount() const { return handlers_.size(); }

    // Puts the touch into a targeted delegate's claimed set (the scroll container takes a touch back
    // after cancelling it for everyone).
    void claimTouch(TouchDelegate* delegate, Touch* touch);
    bool hasClaimed(const TouchDelegate* delegate, const Touch* touch) const;
    // Cancels the touch for every claimer, in order; callable from inside a handler.
    void cancelTouch(Touch* touch);

    // Injected input (tests and the host). Several fingers may move at once.
    void injectBegin(int id, Vec2 p) { injectBegin({{id, p}}); }
    void injectMove(int id, Vec2 p) { injectMove({{id, p}}); }
    void injectEnd(int id, Vec2 p) { injectEnd({{id, p}}); }
    void injectCancel(int id);
    void injectBegin(const std::vector<TouchPoint>& points);
    void injectMove(const std::vector<TouchPoint>& points);
    void injectEnd(const std::vector<TouchPoint>& points);
    // A tap: begin and end at one point.
    void injectTap(int id, Vec2 p) {
        injectBegin(id, p);
        injectEnd(id, p);
    }
    // The touches currently down (an ending touch until its delivery is over).
    std::size_t activeTouchCount() const { return touches_.size(); }
    Touch* activeTouch(int id) const;

    // Device pixels (origin top left) to design points, with the director's scale.
    static Vec2 designPointFromPixels(Vec2 pixels);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate = nullptr;
        WeakHandle<Ref> owner;
        int priority = 0;
        bool targeted = true;
        bool swallows = false;
        bool removed = false;
        std::set<int> claimed;
    };
    using HandlerPtr = std::shared_ptr<Handler>;

    void add(TouchDelegate* delegate, int priority, bool targeted, bool swallows);
    void insert(const HandlerPtr& h);
    Handler* find(const TouchDelegate* delegate) const;
    void dispatch(Phase phase, const TouchList& touches);
    // Returns false when the touch was swallowed.
    bool dispatchTargeted(Phase phase, Touch* touch, const std::vector<HandlerPtr>& snapshot);
    void dispatchStandard(Phase phase, const TouchList& touches, const std::vector<HandlerPtr>& snapshot);
    void endDispatch();
    TouchList collect(const std::vector<TouchPoint>& points, Phase phase);
    void forget(Touch* touch);
    void dropClaims(int id);

    std::vector<HandlerPtr> handlers_;  // dispatch order
    std::vector<HandlerPtr> pending_;   // added during a dispatch
    std::unordered_map<int, RefPtr<Touch>> touches_;
    int depth_ = 0;
};

}  // namespace eng
