#pragma once
// Easing wrappers: the inner action's progress is f(t), with f(0) = 0 and f(1) = 1 exactly.

#include "engine/actions/Action.h"

namespace eng {

class ActionEase : public IntervalAction {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    IntervalAction* inner() const { return inner_.get(); }

protected:
    explicit ActionEase(IntervalAction* inner);
    virtual float ease(float t) const = 0;
    RefPtr<IntervalAction> inner_;
};

// t^(1/rate)
class EaseOut : public ActionEase {
public:
    static EaseOut* create(IntervalAction* inner, float rate);
    EaseOut* clone() const override;

protected:
    float ease(float t) const override;

private:
    EaseOut(IntervalAction* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

// 0 at t = 0, otherwise 2^(10(t − 1)), and 1 at t = 1.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(IntervalAction* inner);
    EaseExponentialIn* clone() const override;

protected:
    float ease(float t) const override;

private:
    explicit EaseExponentialIn(IntervalAction* inner) : ActionEase(inner) {}
};

}  // namespace eng
