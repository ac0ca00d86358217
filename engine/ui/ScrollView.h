#pragma once
// A clipped view onto a container larger than itself, dragged by one finger. The container's position
// is the content offset, kept within [view size − container size × container scale, (0, 0)] unless
// bouncing lets it overshoot for a moment. The delegate hears of every offset change.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/WeakDelegate.h"
#include "engine/scene/Layer.h"

namespace eng {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) = 0;
};

class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };
    static constexpr int kDefaultTouchPriority = 0;
    // How far a finger travels before the touch counts as a drag.
    static constexpr float kMoveThreshold = 10;
    // Each frame of gliding keeps this share of the last frame's movement.
    static constexpr float kDeceleration = 0.95f;
    static constexpr float kStopSpeed = 0.5f;
    static constexpr float kBounceSeconds = 0.15f;

    // A null container gives the view its own, empty one.
    static ScrollView* create(Size viewSize, Node* container = nullptr);

    Size viewSize() const { return viewSize_; }
    void setViewSize(Size s) { viewSize_ = s; }
    Node* container() const { return container_; }
    // The container's size (the view's own size is viewSize()).
    void setContentSize(Size s) override;

    Vec2 contentOffset() const;
    // At once, without bounds; the delegate is told.
    void setContentOffset(Vec2 offset);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {}; }

    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool on) { bounceable_ = on; }

    // The delegate is not retained; a reference-counted delegate that is gone is not called.
    void setDelegate(ScrollViewDelegate* d) { delegate_.set(d); }
    ScrollViewDelegate* delegate() const { return delegate_.get(); }

    const std::vector<RefPtr<Touch>>& touches() const { return touches_; }
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    void setTouchMoved(bool moved) { touchMoved_ = moved; }
    // The view's rectangle in world space.
    Rect viewRect() const;

    // Subclasses that extend these call them; the moved flag is cleared at the end of touchEnded.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void visit(Renderer& renderer) override;
    void onExit() override;

protected:
    ScrollView() = default;
    bool initWithViewSize(Size viewSize, Node* container);

private:
    bool tracks(const Touch* touch) const;
    bool forget(Touch* touch);
    Vec2 alongAxes(Vec2 delta) const;
    Vec2 clamped(Vec2 offset) const;
    void move(Vec2 offset);
    void stopMotion();
    void glide(float dt);
    void notifyDelegate();
    void relocate();
    void reportBounce(float);

    static constexpr int kBounceActionTag = 0x5C801;

    Size viewSize_;
    Node* container_ = nullptr;  // a child
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    WeakDelegate<ScrollViewDelegate> delegate_;
    std::vector<RefPtr<Touch>> touches_;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 lastDelta_;
    Vec2 velocity_;
    Vec2 reported_;  // the offset last reported while bouncing back
};

}  // namespace eng
