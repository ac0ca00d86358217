/*
 * Keeps an action's time in whole microseconds and turns it into progress for update. Starting
 * resets the clock, steps add the frame's time, and an interval action is done once that reaches
 * its duration. RepeatForever drives its inner action directly, restarting it whenever it is done.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/time/Scheduler.h"

namespace eng {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

IntervalAction::IntervalAction(float seconds) : duration_(Scheduler::toMicros(seconds)) {}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    started_ = true;
}

float IntervalAction::progress() const {
    // A zero duration counts as complete, which also avoids dividing by zero.
    if (duration_ <= 0 || elapsed_ >= duration_) return 1.0f;
    return static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_));
}

void IntervalAction::step(int64_t dtMicros) {
    // Elapsed time is not clamped, because RepeatForever needs the overshoot.
    elapsed_ += dtMicros;
    update(progress());
}

void InstantAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    fired_ = false;
}

void InstantAction::step(int64_t dtMicros) {
    addElapsed(dtMicros);
    if (fired_) return;
    fired_ = true;
    update(1.0f);
}

RepeatForever* RepeatForever::create(IntervalAction* inner) {
    if (!inner) return nullptr;
    return autoreleased(new RepeatForever(inner));
}

RepeatForever* RepeatForever::clone() const {
    return cloneBase(create(inner_->clone()));
}

Action* RepeatForever::reverse() const {
    auto* inner = dynamic_cast<IntervalAction*>(inner_->reverse());
    return inner ? create(inner) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(int64_t dtMicros) {
    // The inner step may stop this action and drop its last reference.
    RefPtr<RepeatForever> keep(this);
    inner_->step(dtMicros);
    // Leftover time runs into the next round; a zero-duration action runs once per frame.
    while (target() && inner_->isDone()) {
        // With a duration of 100000 and 250000 elapsed, leftover is 150000; the next round takes
        // that and leaves 50000 for a third.
        int64_t leftover = inner_->elapsedMicros() - inner_->durationMicros();
        Node* t = target();
        inner_->stop();
        inner_->startWithTarget(t);
        // A restarted zero-duration action is done at once, so without the break the loop could go
        // on forever.
        if (inner_->durationMicros() == 0 || leftover == 0) break;
        inner_->step(leftover);
    }
}

}  // namespace eng
