#pragma once
// Actions that act once, at their first step.

#include <string>

#include "engine/actions/Action.h"
#include "engine/base/Selector.h"

namespace eng {

class Show : public InstantAction {
public:
    static Show* create();
    Show* clone() const override;
    void update(float) override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float) override;
};

// Removes the target from its parent.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float) override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

// Calls (target, selector). The selector's target is held weakly and retained during the call; a
// target that is gone is not called.
class CallFunc : public InstantAction {
public:
    static CallFunc* create(Ref* target, CallSel selector);
    template <class T>
    static CallFunc* create(T* target, void (T::*f)()) { return create(target, sel(f)); }
    CallFunc* clone() const override;
    void update(float) override;

private:
    CallFunc(Ref* target, CallSel s) : callee_(target), selector_(s) {}
    WeakHandle<Ref> callee_;
    CallSel selector_;
};

// Calls (target, selector) with the node that runs the action.
class CallFuncN : public InstantAction {
public:
    static CallFuncN* create(Ref* target, NodeSel selector);
    template <class T>
    static CallFuncN* create(T* target, void (T::*f)(Node*)) { return create(target, sel(f)); }
    CallFuncN* clone() const override;
    void update(float) override;

private:
    CallFuncN(Ref* target, NodeSel s) : callee_(target), selector_(s) {}
    WeakHandle<Ref> callee_;
    NodeSel selector_;
};

// Calls (target, selector) with the node and a data pointer, or a text the action keeps a copy of
// (passed as a NUL-terminated char pointer).
class CallFuncND : public InstantAction {
public:
    static CallFuncND* create(Ref* target, NodeDataSel selector, void* data);
    static CallFuncND* createWithText(Ref* target, NodeDataSel selector, std::string text);
    template <class T>
    static CallFuncND* create(T* target, void (T::*f)(Node*, void*), void* data) {
        return create(target, sel(f), data);
    }
    template <class T>
    static CallFuncND* createWithText(T* target, void (T::*f)(Node*, void*), std::string text) {
        return createWithText(target, sel(f), std::move(text));
    }
    CallFuncND* clone() const override;
    void update(float) override;

private:
    CallFuncND(Ref* target, NodeDataSel s, void* data, std::string text, bool isText)
        : callee_(target), selector_(s), data_(data), text_(std::move(text)), isText_(isText) {}
    WeakHandle<Ref> callee_;
    NodeDataSel selector_;
    void* data_;
    std::string text_;
    bool isText_;
};

}  // namespace eng
