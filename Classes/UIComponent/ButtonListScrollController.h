#pragma once
// The clipped viewport of a button bar. Its buttons follow a drag, keep moving after a quick flick
// (5 points per 0.015 s, one tick per point of the flick), and move while an arrow of the bar is held;
// they never move past the first or the last button. It sees every touch first (one step more urgent
// than the bar) and never takes one from the others.

#include <cstdint>
#include <vector>

#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

class GxMenuEx;

class ButtonListScrollController : public eng::ColorLayer {
public:
    static constexpr float kStep = 5.0f;
    static constexpr float kTimerInterval = 0.015f;
    static constexpr int32_t kFlickMaxMs = 149;
    static constexpr int kProgressTag = 5;
    enum Direction { kBack = 0, kNext = 1 };

    static ButtonListScrollController* instance(eng::Size size, int orientation, int priority);
    ~ButtonListScrollController() override;

    using eng::ColorLayer::init;
    bool init(eng::Size size, int orientation, int priority);

    void addChildButton(const char* normal, const char* selected, eng::Ref* target, eng::ObjectSel selector);
    // The button also carries a radial progress timer of the progress picture; its menu the user data.
    void addChildButton(const char* normal, const char* selected, const char* progress, void* userData,
                        eng::Ref* target, eng::ObjectSel selector);

    void beginScrollView(int direction);
    void stopScrollView();
    void scroll(eng::Vec2 delta);
    void scrollByDirection(eng::Vec2 delta);
    void scrollTimer(float dt);
    bool isValidTouch(eng::Vec2 point) const;
    // The node's position plus its ancestors' (scale, rotation and anchor are left out).
    static eng::Vec2 convertToScreenPoint(const eng::Node* node);
    static int32_t currentTimeInMS();

    // Clipped to the viewport.
    void visit(eng::Renderer& renderer) override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    const std::vector<eng::RefPtr<GxMenuEx>>& buttonMenus() const { return menus_; }
    bool isOverflowing() const { return overflow_; }
    bool isScrolling() const { return isScheduled(&ButtonListScrollController::scrollTimer); }
    bool isFlicking() const { return flicking_ != 0; }

private:
    ButtonListScrollController() = default;
    GxMenuEx* addButton(const char* normal, const char* selected, eng::Ref* target, eng::ObjectSel selector);
    bool horizontal() const { return orientation_ == 0; }
    float along(eng::Vec2 v) const { return horizontal() ? v.x : v.y; }
    eng::Vec2 onAxis(float d) const { return horizontal() ? eng::Vec2(d, 0) : eng::Vec2(0, d); }
    bool& forward() { return horizontal() ? forwardX_ : forwardY_; }
    void startTimer();

    float width_ = 0;
    float height_ = 0;
    float buttonWidth_ = 0;
    float buttonHeight_ = 0;
    float step_ = kStep;
    bool overflow_ = false;
    int orientation_ = 0;
    int priority_ = 0;
    int direction_ = kNext;
    int remainingTicks_ = 0;
    bool forwardX_ = false;
    bool forwardY_ = false;
    bool touchValid_ = true;
    int flicking_ = 0;
    int32_t touchStartTime_ = 0;
    int32_t touchEndTime_ = 0;
    eng::Vec2 touchStart_;
    eng::Vec2 touchEnd_;
    std::vector<eng::RefPtr<GxMenuEx>> menus_;
};
