#pragma once
// Actions change a node over time. An interval action's progress is the un-paused time it has run
// divided by its duration, in whole microseconds; it completes in the frame in which elapsed ≥ duration.
//
// Subclasses override clone (an autoreleased copy), startWithTarget, step, update(t in [0, 1]) and stop,
// calling the base versions.

#include <cstdint>

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh copy that has not started, with one autoreleased reference.
    virtual Action* clone() const = 0;
    // The reverse action (autoreleased), or nothing where there is none.
    virtual Action* reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const = 0;
    // Called once per frame with the frame's un-paused time.
    virtual void step(int64_t dtMicros) = 0;
    // Progress in [0, 1].
    virtual void update(float t) {}

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Set while the action manager runs this instance on a target.
    bool isScheduled() const { return scheduled_; }

protected:
    Action() = default;
    // What every clone keeps (the tag).
    template <class T>
    T* cloneBase(T* copy) const {
        copy->setTag(tag_);
        return copy;
    }

private:
    friend class ActionManager;
    Node* target_ = nullptr;  // valid between start and stop; the action manager keeps it alive meanwhile
    int tag_ = kInvalidTag;
    bool scheduled_ = false;
    uint64_t started_ = 0;  // the action manager's update count when it was started
};

// An action with a finite duration (an instant action has duration 0).
class IntervalAction : public Action {
public:
    int64_t durationMicros() const { return duration_; }
    float duration() const { return static_cast<float>(duration_ / 1e6); }
    int64_t elapsedMicros() const { return elapsed_; }

    void startWithTarget(Node* target) override;
    bool isDone() const override { return started_ && elapsed_ >= duration_; }
    void step(int64_t dtMicros) override;
    IntervalAction* clone() const override = 0;

protected:
    explicit IntervalAction(float seconds);
    // For composites that drive time themselves.
    void addElapsed(int64_t dtMicros) { elapsed_ += dtMicros; }
    void setDurationMicros(int64_t d) { duration_ = d; }
    float progress() const;

private:
    int64_t duration_ = 0;
    int64_t elapsed_ = 0;
    bool started_ = false;
};

// Acts once, at its first step.
class InstantAction : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void step(int64_t dtMicros) override;

protected:
    InstantAction() : IntervalAction(0) {}

private:
    bool fired_ = false;
};

// Repeats an interval action until stopped. A zero-duration inner action runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(IntervalAction* inner);
    RepeatForever* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(int64_t dtMicros) override;
    IntervalAction* inner() const { return inner_.get(); }

private:
    explicit RepeatForever(IntervalAction* inner) : inner_(inner) {}
    RefPtr<IntervalAction> inner_;
};

}  // namespace eng
