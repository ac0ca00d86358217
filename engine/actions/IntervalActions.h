#pragma once
// Actions over a duration in seconds (rounded to whole microseconds).

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// Relative move; the start is taken when it starts.
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float seconds, Vec2 delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float seconds, Vec2 delta) : IntervalAction(seconds), delta_(delta) {}
    Vec2 start_;
    Vec2 delta_;
};

// Linear from the start position to the end point.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float seconds, Vec2 end);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    Vec2 endPosition() const { return end_; }

protected:
    MoveTo(float seconds, Vec2 end) : MoveBy(seconds, {}), end_(end) {}
    Vec2 end_;
};

// Parabolic arcs of the given height over a linear move, ending exactly on the end point.
class JumpTo : public IntervalAction {
public:
    static JumpTo* create(float seconds, Vec2 end, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpTo(float seconds, Vec2 end, float height, int jumps)
        : IntervalAction(seconds), end_(end), height_(height), jumps_(jumps) {}
    Vec2 start_;
    Vec2 end_;
    float height_;
    int jumps_;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float seconds, float sx, float sy) : IntervalAction(seconds), endX_(sx), endY_(sy) {}
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the start scale; its reverse scales by 1/s.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float seconds, float s) { return create(seconds, s, s); }
    static ScaleBy* create(float seconds, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float seconds, float sx, float sy) : ScaleTo(seconds, sx, sy), byX_(sx), byY_(sy) {}
    float byX_, byY_;
};

// Degrees, relative, positive clockwise.
class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float seconds, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float seconds, float degrees) : IntervalAction(seconds), degrees_(degrees) {}
    float start_ = 0;
    float degrees_;
};

// Opacity 0 → 255.
class FadeIn : public IntervalAction {
public:
    static FadeIn* create(float seconds);
    FadeIn* clone() const override;
    void update(float t) override;

private:
    explicit FadeIn(float seconds) : IntervalAction(seconds) {}
};

// Opacity from the current value → 0.
class FadeOut : public IntervalAction {
public:
    static FadeOut* create(float seconds);
    FadeOut* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit FadeOut(float seconds) : IntervalAction(seconds) {}
    uint8_t start_ = 255;
};

// Per channel start + δ × t in byte arithmetic (modulo 256), so a repeated tint keeps changing.
class TintBy : public IntervalAction {
public:
    static TintBy* create(float seconds, int dr, int dg, int db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintBy(float seconds, int dr, int dg, int db) : IntervalAction(seconds), dr_(dr), dg_(dg), db_(db) {}
    Color3B start_;
    int dr_, dg_, db_;
};

// Visible while (t mod 1/n) > 1/(2n); stopping restores the visibility it started with.
class Blink : public IntervalAction {
public:
    static Blink* create(float seconds, int blinks);
    Blink* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Blink(float seconds, int blinks) : IntervalAction(seconds), blinks_(blinks) {}
    int blinks_;
    bool wasVisible_ = true;
};

class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
    DelayTime* reverse() const override { return clone(); }

private:
    explicit DelayTime(float seconds) : IntervalAction(seconds) {}
};

}  // namespace eng
