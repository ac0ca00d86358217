/*
 * Bends the progress of a wrapped action: update receives t, maps it through ease and hands the
 * result to the inner action's update. The inner action shares the wrapper's target and duration
 * and is started and stopped with it.
 */
#include "engine/actions/Ease.h"

#include <cmath>

namespace eng {

ActionEase::ActionEase(IntervalAction* inner) : IntervalAction(0), inner_(inner) {
    setDurationMicros(inner->durationMicros());
}

void ActionEase::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // Must come before the base stop, while target() still tells whether the inner action is
    // running.
    if (target()) inner_->stop();
    IntervalAction::stop();
}

void ActionEase::update(float t) {
    if (t <= 0) t = 0;
    if (t >= 1) t = 1;
    // The ends bypass the curve, since 2^(10(t − 1)) gives about 0.001 at t = 0, not 0.
    inner_->update(t == 0 || t == 1 ? t : ease(t));
}

EaseOut* EaseOut::create(IntervalAction* inner, float rate) {
    // Written as a negation so that NaN is refused too.
    if (!inner || !(rate > 0)) return nullptr;
    return autoreleased(new EaseOut(inner, rate));
}
EaseOut* EaseOut::clone() const { return cloneBase(create(inner_->clone(), rate_)); }
// With rate 2, t = 0.25 already gives 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / rate_); }

EaseExponentialIn* EaseExponentialIn::create(IntervalAction* inner) {
    if (!inner) return nullptr;
    return autoreleased(new EaseExponentialIn(inner));
}
EaseExponentialIn* EaseExponentialIn::clone() const { return cloneBase(create(inner_->clone())); }
float EaseExponentialIn::ease(float t) const { return std::pow(2.0f, 10 * (t - 1)); }

}  // namespace eng
