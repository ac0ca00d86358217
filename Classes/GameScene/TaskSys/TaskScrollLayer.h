#pragma once
// What the task list and detail views share: both clip what they draw to their own rectangle and
// scroll their content vertically, by dragging and, after a quick flick, by a short run of fixed steps.
//
// Scrolling:
// - Touch-down: a touch is always claimed and never swallowed (the buttons on top still get it).
//   Scrolling is enabled when the view has content, the touch lies strictly inside the view's
//   on-screen rectangle and the content is higher than the view.
// - Drag: while enabled, each move rolls the content by the touch's vertical movement.
// - Flick: a touch let go at most kFlickMillis after it came down, with scrolling enabled, starts the
//   flick timer: every kTickSeconds a roll of kRollStep towards where the finger went, kRollCount
//   times. A view made with stopsFlickWhenRefused ends the flick at a tick that moves nothing.
// - A roll up (dy > 0) moves the content only while the bottom element's y + dy stays below the margin;
//   a roll down only while the top element's y + dy stays above its resting place (view height − its
//   height − the margin). A refused roll moves nothing at all.
//
// Timers end when the view leaves the scene.

#include <cstdint>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

class TaskScrollLayer : public eng::ColorLayer {
public:
    static constexpr int kRollCount = 50;
    static constexpr int kRollStep = 3;
    static constexpr int kMargin = 5;
    static constexpr float kTickSeconds = 0.013f;
    static constexpr int64_t kFlickMillis = 180;

    void visit(eng::Renderer& renderer) override;
    void onExit() override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    // The node's position plus the positions of all its ancestors (scales left out).
    static eng::Vec2 convertToScreenPoint(const eng::Node* node);
    // Strictly inside the view's on-screen rectangle.
    bool checkTouchIsValid(eng::Vec2 point) const;
    // Milliseconds of the engine clock; only differences are used.
    static int64_t currentTimeInMS();
    // Moves the content by dy when the ends allow it; false when refused.
    bool rollList(float dy);
    // One flick step.
    void rollTimer(float);

    bool isScrollEnabled() const { return m_bScrollEnabled; }
    bool isFlicking() const;
    int rollCount() const { return m_nRollCount; }

protected:
    explicit TaskScrollLayer(bool stopsFlickWhenRefused) : stopsFlickWhenRefused_(stopsFlickWhenRefused) {}
    // The colour layer of the size, registered at the priority without swallowing.
    bool initScrolling(eng::Color4B colour, eng::Size size, int priority);

    virtual bool hasContent() const = 0;
    virtual float contentHeight() const = 0;
    virtual eng::Node* topElement() const = 0;
    virtual eng::Node* bottomElement() const = 0;
    virtual void moveContent(float dy) = 0;
    // Whether drags and flick steps may move the content now.
    virtual bool rollsNow() const { return true; }

    // The parts of a touch-down.
    void noteTouchDown(eng::Vec2 point) { m_touchDownPoint = point; }
    void noteTouchDownTime() { m_nTouchDownTime = currentTimeInMS(); }
    void stopFlick();
    void enableScrollingFor(eng::Vec2 point);

    int m_nPriority = 0;
    int m_nRollCount = kRollCount;
    int m_nRollStep = kRollStep;
    int m_nMargin = kMargin;
    bool m_bScrollEnabled = false;
    int64_t m_nTouchDownTime = 0;
    int64_t m_nTouchUpTime = 0;
    eng::Vec2 m_touchDownPoint;
    eng::Vec2 m_touchUpPoint;

private:
    bool stopsFlickWhenRefused_;
};
