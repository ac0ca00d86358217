#pragma once
// A progress timer shows part of a sprite: a bar that grows from its midpoint along the axes its change
// rate allows, or a radial sweep. Headless, its draw command carries the percentage, the visible part
// of a bar and the swept angle of a radial timer.

#include "engine/actions/Action.h"
#include "engine/sprites/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Nothing without a sprite. Radial, midpoint (0.5, 0.5), change rate (1, 1), 0 %.
    static ProgressTimer* create(Sprite* sprite);

    Sprite* sprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);
    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    bool isReverseDirection() const { return reverse_; }
    void setReverseDirection(bool on) { reverse_ = on; }
    // Components in [0, 1].
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m);
    Vec2 barChangeRate() const { return rate_; }
    void setBarChangeRate(Vec2 r);
    // In [0, 100].
    float percentage() const { return percentage_; }
    void setPercentage(float p);

    // What a bar shows, in node space.
    Rect visibleBarRect() const;
    // Clockwise from twelve o'clock; negative when reversed.
    float sweepDegrees() const;

    void draw(Renderer& renderer) override;

protected:
    ProgressTimer() = default;

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

// Moves a progress timer's percentage from where it is to `percent`.
class ProgressTo : public IntervalAction {
public:
    static ProgressTo* create(float seconds, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressTo(float seconds, float from, float to) : IntervalAction(seconds), from_(from), to_(to) {}
    float from_;
    float to_;
};

// Moves a progress timer's percentage from `from` to `to`.
class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float seconds, float from, float to);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ProgressFromTo(float seconds, float from, float to) : ProgressTo(seconds, from, to) {}
};

}  // namespace eng
