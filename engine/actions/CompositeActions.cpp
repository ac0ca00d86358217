/*
 * Runs groups of interval actions on one integer microsecond clock, so no fraction of time is lost
 * between parts. Both step, which adds a time slice, and update, which takes a fraction of the
 * duration, end in advanceTo, where each kind decides which parts get how much time. feed then
 * starts, steps and stops a single part. User code run by a part may stop the whole group, so
 * target() is tested again after feed before going on.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
std::vector<IntervalAction*> present(const std::vector<IntervalAction*>& actions) {
    std::vector<IntervalAction*> out;
    for (IntervalAction* a : actions)
        if (a) out.push_back(a);
    return out;
}

// The returned raw pointers hold no reference of their own; the constructor that receives them
// wraps each in a RefPtr.
template <class List>
std::vector<IntervalAction*> cloneAll(const List& parts) {
    std::vector<IntervalAction*> out;
    for (const auto& p : parts) out.push_back(p.action->clone());
    return out;
}

// Reversed elements, or nothing when one of them has no reverse.
template <class List>
bool reverseAll(const List& parts, std::vector<IntervalAction*>& out) {
    for (const auto& p : parts) {
        auto* r = dynamic_cast<IntervalAction*>(p.action->reverse());
        if (!r) return false;
        out.push_back(r);
    }
    return true;
}
}  // namespace

// --- CompositeAction ---

void CompositeAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Keeps the action but resets fed, started and finished, so the same composite can be run
    // again.
    for (auto& p : parts_) p = Part{p.action};
}

void CompositeAction::stop() {
    // Parts that finished were already stopped by feed, and parts not yet started have nothing to
    // undo.
    for (auto& p : parts_)
        if (p.started && !p.finished) p.action->stop();
    IntervalAction::stop();
}

void CompositeAction::step(int64_t dtMicros) {
    // A part's step may drop the last outside reference to this composite, so it holds itself
    // until advanceTo has returned.
    RefPtr<CompositeAction> keep(this);
    addElapsed(dtMicros);
    advanceTo(elapsedMicros());
}

void CompositeAction::update(float t) {
    RefPtr<CompositeAction> keep(this);
    // The product is taken in double because a float cannot hold long microsecond counts exactly.
    // With t = 0.5 and a duration of 3,000,000 the parts advance to 1,500,000.
    advanceTo(std::llround(static_cast<double>(t) * static_cast<double>(durationMicros())));
}

bool CompositeAction::feed(Part& part, int64_t upto) {
    if (part.finished) return true;
    if (!part.started) {
        part.started = true;
        part.fed = 0;
        part.action->startWithTarget(target());
    }
    // Time beyond the part's own duration is cut off here; the caller works out what is left for
    // the next part.
    upto = std::min(upto, part.action->durationMicros());
    // Equality counts, so a part of zero length still gets one step(0). A smaller upto is ignored,
    // which keeps a part from running backwards.
    if (upto >= part.fed) {
        int64_t delta = upto - part.fed;
        part.fed = upto;
        part.action->step(delta);
    }
    // A null target means the step stopped the composite, whose stop() has already stopped this
    // part; returning false keeps the caller from moving on.
    if (!target() || part.fed < part.action->durationMicros()) return false;
    // Set before the stop below, so that a composite stopped from inside it does not stop this
    // part a second time.
    part.finished = true;
    part.action->stop();
    return true;
}

// --- Sequence ---

Sequence* Sequence::create(const std::vector<IntervalAction*>& actions) {
    return autoreleased(new Sequence(present(actions)));
}

Sequence::Sequence(const std::vector<IntervalAction*>& actions) : CompositeAction(0) {
    int64_t total = 0;
    for (IntervalAction* a : actions) {
        // Each start is the sum of the durations before it: lengths of 1 s, 0 and 2 s give starts
        // 0, 1,000,000 and 1,000,000 and a total of 3,000,000.
        starts_.push_back(total);
        total += a->durationMicros();
        parts_.push_back({RefPtr<IntervalAction>(a)});
    }
    setDurationMicros(total);
}

Sequence* Sequence::clone() const { return cloneBase(create(cloneAll(parts_))); }

// Reverses each element and then their order; a single element without a reverse makes the whole
// result null.
Sequence* Sequence::reverse() const {
    std::vector<IntervalAction*> r;
    if (!reverseAll(parts_, r)) return nullptr;
    std::reverse(r.begin(), r.end());
    return create(r);
}

void Sequence::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    current_ = 0;
}

// With lengths 1 s, 0 and 2 s, a jump from 0 to 1,200,000 finishes the first element, fires the
// second with step(0) and gives the third 200,000, all in one call.
void Sequence::advanceTo(int64_t micros) {
    while (current_ < parts_.size() && target()) {
        // Reached when update is given a smaller t than before; without it feed would start the
        // element ahead of its time.
        if (micros < starts_[current_]) return;
        if (!feed(parts_[current_], micros - starts_[current_])) return;
        ++current_;
    }
}

// --- Spawn ---

Spawn* Spawn::create(const std::vector<IntervalAction*>& actions) {
    return autoreleased(new Spawn(present(actions)));
}

Spawn::Spawn(const std::vector<IntervalAction*>& actions) : CompositeAction(0) {
    int64_t longest = 0;
    for (IntervalAction* a : actions) {
        longest = std::max(longest, a->durationMicros());
        parts_.push_back({RefPtr<IntervalAction>(a)});
    }
    setDurationMicros(longest);
}

Spawn* Spawn::clone() const { return cloneBase(create(cloneAll(parts_))); }

Spawn* Spawn::reverse() const {
    std::vector<IntervalAction*> r;
    return reverseAll(parts_, r) ? create(r) : nullptr;
}

// All members get the same clock value. With lengths of 1 s and 3 s, at 2,000,000 the first is
// finished and feed passes over it, while the second is stepped up to 2,000,000.
void Spawn::advanceTo(int64_t micros) {
    for (auto& p : parts_) {
        if (!target()) return;
        feed(p, micros);
    }
}

// --- Repeat ---

Repeat* Repeat::create(IntervalAction* inner, unsigned times) {
    if (!inner) return nullptr;
    return autoreleased(new Repeat(inner, times));
}

Repeat::Repeat(IntervalAction* inner, unsigned times) : CompositeAction(0), times_(times) {
    parts_.push_back({RefPtr<IntervalAction>(inner)});
    setDurationMicros(inner->durationMicros() * static_cast<int64_t>(times));
}

Repeat* Repeat::clone() const { return cloneBase(create(inner()->clone(), times_)); }

Repeat* Repeat::reverse() const {
    auto* r = dynamic_cast<IntervalAction*>(inner()->reverse());
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    CompositeAction::startWithTarget(target);
    done_ = 0;
}

// With a round of 400,000 and three times, a jump to 1,000,000 completes two rounds and feeds the
// third 200,000. An inner action of zero length runs all its rounds in one call.
void Repeat::advanceTo(int64_t micros) {
    Part& part = parts_[0];
    int64_t round = part.action->durationMicros();
    while (done_ < times_ && target()) {
        if (!feed(part, micros - round * done_)) return;
        ++done_;
        // A fresh Part lets feed start the same inner action again; a finished one would count the
        // remaining rounds without running them.
        part = Part{part.action};
    }
}

}  // namespace eng
