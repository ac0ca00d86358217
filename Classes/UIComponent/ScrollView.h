#pragma once
// Shows one content node (in practice a GridView) through a clipped rectangle and lets the player drag
// it along one axis. A quick release glides on, content beyond its limits bounces back. A touch that
// moves less than kTapSlop reaches the buttons on the content as a tap; a longer drag is cancelled for
// them. The view makes its own size 0.86 × the size given, because windows are shown at scale 0.86
// while the clip ignores the parents' scale.
//
// The drag follows one finger: the touch that began inside the touch rectangle while no other did,
// known by its id. Other fingers neither move the content nor decide drag or tap for it. The content
// is held weakly and counts only while it is the view's child: once a window removes it (or empties
// the view), touches do nothing until setGridView gives the view content again. Scroll views inside
// scroll views are not supported (no window nests them): each would follow the same finger.

#include <cstdint>
#include <optional>

#include "engine/scene/Layer.h"

class ScrollView : public eng::ColorLayer {
public:
    static constexpr float kShownScale = 0.86f;
    static constexpr float kTapSlop = 15;
    // A vertical view's touch rectangle starts this far above its bottom edge.
    static constexpr float kVerticalTouchInset = 40;
    static constexpr uint32_t kGlideMaxMillis = 150;
    static constexpr float kGlideDistance = 450;
    static constexpr float kGlideFullSpeed = 1.2f;  // points per millisecond
    static constexpr float kGlideSeconds = 0.35f;
    static constexpr float kBounceSeconds = 0.3f;
    static constexpr float kEaseRate = 3;
    static constexpr float kRestGap = 20;

    // Nothing when the colour layer or the view cannot be initialised.
    static ScrollView* create(eng::Size size, int priority);
    bool initScrollView(eng::Size size, int priority);

    void setLockedVertical(bool on) { vertical_ = on; }
    void setLockedHorizontal(bool on) { horizontal_ = on; }
    bool isVertical() const { return vertical_; }
    bool isHorizontal() const { return horizontal_; }
    // The content, added as a child at z 10 with its top (or left) edge on the view's.
    void setGridView(eng::Node* node);
    // Nothing once the content is gone or no longer the view's child.
    eng::Node* gridView() const;
    void setGridViewPosition(eng::Vec2 p);
    // Also remembered, for windows that rebuild their list at the same place.
    eng::Vec2 getGridViewCurPosition();
    eng::Vec2 rememberedPosition() const { return remembered_; }
    // Where content shorter than the view rests: near the top (true) or at the bottom.
    void setScrollVerticalDirection(bool top) { topAlign_ = top; }
    // Whether a touch that begins outside the touch rectangle is claimed.
    void setIsTouchSwallow(bool on) { swallowOutside_ = on; }
    void resetGridPos();

    int touchPriorityOfView() const { return priority_; }
    bool isGliding() const { return gliding_; }
    bool isBouncing() const { return bouncing_; }
    // In the view's own coordinates.
    eng::Rect touchRect() const;
    // Where a bounce back would take the content; nothing when it is within its limits.
    std::optional<eng::Vec2> bounceTarget() const;
    void bounceBack();

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    // Leaves the content where the finger left it (no bounce back).
    void touchCancelled(eng::Touch* touch) override;
    void visit(eng::Renderer& renderer) override;

protected:
    ScrollView() = default;

private:
    // Whether the touch is the one the drag follows.
    bool follows(const eng::Touch* touch) const { return followed_ && touch && touch->id() == *followed_; }
    // A followed touch the dispatcher no longer holds for the view (the view was unregistered
    // meanwhile) is let go.
    void dropStaleFollowed();
    void glide(eng::Vec2 from, eng::Vec2 to, uint32_t millis);
    void moveContent(eng::Vec2 target, float seconds, eng::CallSel then);
    void bounceEnded();

    int priority_ = 0;
    bool vertical_ = false;
    bool horizontal_ = false;
    bool gliding_ = false;
    bool bouncing_ = false;
    bool topAlign_ = true;
    std::optional<int> followed_;  // id of the touch the drag follows
    bool swallowOutside_ = true;
    uint32_t beginMillis_ = 0;  // compared modulo 2^32
    eng::Vec2 remembered_;
    eng::Vec2 beginPoint_;
    eng::WeakHandle<eng::Node> content_;
};
