#pragma once
// Sequence, spawn and repeat. Time is carried exactly: a sequence hands the leftover of one element to
// the next, so an instant action fires in the frame in which the action before it completes.

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class CompositeAction : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(int64_t dtMicros) override;
    // For an easing wrapper: moves to t × duration (never backwards).
    void update(float t) override;

protected:
    using IntervalAction::IntervalAction;
    struct Part {
        RefPtr<IntervalAction> action;
        int64_t fed = 0;
        bool started = false;
        bool finished = false;
    };
    // Starts the part when needed, steps it up to `upto` µs of its own time and stops it once its
    // duration is reached; returns true when it finished. Callers check target() afterwards: a part's
    // step may stop the whole composite.
    bool feed(Part& part, int64_t upto);
    virtual void advanceTo(int64_t micros) = 0;
    std::vector<Part> parts_;
};

// Runs its elements one after the other.
class Sequence : public CompositeAction {
public:
    static Sequence* create(std::initializer_list<IntervalAction*> actions) {
        return create(std::vector<IntervalAction*>(actions));
    }
    // Null elements are skipped.
    static Sequence* create(const std::vector<IntervalAction*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;

private:
    explicit Sequence(const std::vector<IntervalAction*>& actions);
    void advanceTo(int64_t micros) override;
    void startWithTarget(Node* target) override;
    std::vector<int64_t> starts_;
    std::size_t current_ = 0;
};

// Runs its members together; its duration is the longest member's.
class Spawn : public CompositeAction {
public:
    static Spawn* create(std::initializer_list<IntervalAction*> actions) {
        return create(std::vector<IntervalAction*>(actions));
    }
    static Spawn* create(const std::vector<IntervalAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    explicit Spawn(const std::vector<IntervalAction*>& actions);
    void advanceTo(int64_t micros) override;
};

// Runs its inner action n times; repeat(0) completes at once without running it.
class Repeat : public CompositeAction {
public:
    static Repeat* create(IntervalAction* inner, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    Repeat(IntervalAction* inner, unsigned times);
    void advanceTo(int64_t micros) override;
    void startWithTarget(Node* target) override;
    IntervalAction* inner() const { return parts_[0].action.get(); }
    unsigned times_;
    unsigned done_ = 0;
};

}  // namespace eng
