/*
 * Animates node properties over time. startWithTarget records the node's current value where the
 * action needs one, and update computes the new value from that start and t instead of adding to
 * the current one, so rounding does not build up from frame to frame. For this reason
 * startWithTarget has to run before update. Clones are built from the creation parameters alone
 * and take their own start values when they are started.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

// --- MoveBy / MoveTo ---

MoveBy* MoveBy::create(float seconds, Vec2 delta) { return autoreleased(new MoveBy(seconds, delta)); }
MoveBy* MoveBy::clone() const { return cloneBase(create(duration(), delta_)); }
MoveBy* MoveBy::reverse() const { return create(duration(), delta_ * -1); }

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

// From t = 1 on the full delta is applied, so a larger t cannot overshoot.
void MoveBy::update(float t) {
    if (Node* n = target()) n->setPosition(t >= 1 ? start_ + delta_ : start_ + delta_ * t);
}

MoveTo* MoveTo::create(float seconds, Vec2 end) { return autoreleased(new MoveTo(seconds, end)); }
MoveTo* MoveTo::clone() const { return cloneBase(create(duration(), end_)); }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The constructor passes an empty delta; the real one is known only now, after the base has
    // set start_. From (10, 0) to (110, 50) it is (100, 50).
    delta_ = end_ - start_;
}

// --- JumpTo ---

JumpTo* JumpTo::create(float seconds, Vec2 end, float height, int jumps) {
    return autoreleased(new JumpTo(seconds, end, height, jumps));
}
JumpTo* JumpTo::clone() const { return cloneBase(create(duration(), end_, height_, jumps_)); }

void JumpTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void JumpTo::update(float t) {
    Node* n = target();
    if (!n) return;
    if (t >= 1) {
        n->setPosition(end_);
        return;
    }
    // The fraction within the current jump. With 2 jumps, t = 0.25 gives 0.5 and a lift of the
    // full height, as 4 × 0.5 × 0.5 = 1; t = 0.5 gives 0 and the node is back on the line.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    float lift = height_ * 4 * frac * (1 - frac);
    Vec2 p = start_ + (end_ - start_) * t;
    n->setPosition(p.x, p.y + lift);
}

// --- ScaleTo / ScaleBy ---

ScaleTo* ScaleTo::create(float seconds, float sx, float sy) { return autoreleased(new ScaleTo(seconds, sx, sy)); }
ScaleTo* ScaleTo::clone() const { return cloneBase(create(duration(), endX_, endY_)); }

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    Node* n = target();
    if (!n) return;
    // Sets the end values directly, so rounding in the interpolation cannot leave the scale
    // slightly off.
    if (t >= 1) {
        n->setScaleX(endX_);
        n->setScaleY(endY_);
        return;
    }
    n->setScaleX(startX_ + (endX_ - startX_) * t);
    n->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float seconds, float sx, float sy) { return autoreleased(new ScaleBy(seconds, sx, sy)); }
ScaleBy* ScaleBy::clone() const { return cloneBase(create(duration(), byX_, byY_)); }
// Scaling by 2 reverses to scaling by 0.5.
ScaleBy* ScaleBy::reverse() const { return create(duration(), 1 / byX_, 1 / byY_); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the end value with one relative to the scale found now: 1.5 by a factor of 2 ends
    // at 3. The factor stays in byX_, so a restart or a clone does not use the old end value.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// --- RotateBy ---

RotateBy* RotateBy::create(float seconds, float degrees) { return autoreleased(new RotateBy(seconds, degrees)); }
RotateBy* RotateBy::clone() const { return cloneBase(create(duration(), degrees_)); }
RotateBy* RotateBy::reverse() const { return create(duration(), -degrees_); }

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

// The angle is neither wrapped nor capped: from 30 with 90 degrees, t = 0.5 gives 75.
void RotateBy::update(float t) {
    if (Node* n = target()) n->setRotation(start_ + degrees_ * t);
}

// --- fades ---

FadeIn* FadeIn::create(float seconds) { return autoreleased(new FadeIn(seconds)); }
FadeIn* FadeIn::clone() const { return cloneBase(create(duration())); }

// Ignores the node's current opacity. Capping t at 1 keeps the result within a byte; t = 0.5 gives
// 127.5, rounded to 128.
void FadeIn::update(float t) {
    if (Node* n = target()) n->setOpacity(static_cast<uint8_t>(std::lround(255 * std::fmin(t, 1.0f))));
}

FadeOut* FadeOut::create(float seconds) { return autoreleased(new FadeOut(seconds)); }
FadeOut* FadeOut::clone() const { return cloneBase(create(duration())); }

void FadeOut::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->opacity();
}

// Scales the recorded opacity down: from 200, t = 0.25 gives 150.
void FadeOut::update(float t) {
    if (Node* n = target()) n->setOpacity(static_cast<uint8_t>(std::lround(start_ * (1 - std::fmin(t, 1.0f)))));
}

// --- TintBy ---

TintBy* TintBy::create(float seconds, int dr, int dg, int db) { return autoreleased(new TintBy(seconds, dr, dg, db)); }
TintBy* TintBy::clone() const { return cloneBase(create(duration(), dr_, dg_, db_)); }
TintBy* TintBy::reverse() const { return create(duration(), -dr_, -dg_, -db_); }

void TintBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->color();
}

void TintBy::update(float t) {
    Node* n = target();
    if (!n) return;
    // The mask wraps in both directions: 250 + 20 = 270 becomes 14, and the reverse, 14 − 20 = −6,
    // becomes 250 again.
    auto channel = [t](uint8_t start, int delta) {
        return static_cast<uint8_t>(static_cast<int>(std::lround(start + delta * t)) & 0xFF);
    };
    n->setColor({channel(start_.r, dr_), channel(start_.g, dg_), channel(start_.b, db_)});
}

// --- Blink ---

Blink* Blink::create(float seconds, int blinks) { return autoreleased(new Blink(seconds, blinks > 0 ? blinks : 1)); }
Blink* Blink::clone() const { return cloneBase(create(duration(), blinks_)); }

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::stop() {
    // Comes before the base stop because it needs target(). The last update may have left the node
    // hidden: with 2 blinks, t = 1 has a remainder of 0.
    if (Node* n = target()) n->setVisible(wasVisible_);
    IntervalAction::stop();
}

void Blink::update(float t) {
    Node* n = target();
    if (!n) return;
    // Each blink is hidden first, then visible: with 2 blinks the slice is 0.5, so the node is
    // hidden up to t = 0.25 and visible from there to just before 0.5. create raises counts below
    // 1 to 1, which keeps this division valid.
    float slice = 1.0f / static_cast<float>(blinks_);
    n->setVisible(std::fmod(t, slice) > slice / 2);
}

// --- DelayTime ---

DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(seconds)); }
// The class has no update of its own; its whole effect is the time its duration takes up, for
// instance between two elements of a sequence.
DelayTime* DelayTime::clone() const { return cloneBase(create(duration())); }

}  // namespace eng
