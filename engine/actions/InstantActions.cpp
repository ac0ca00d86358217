/*
 * Performs one-off effects through update, whose progress argument is ignored. Show, Hide and
 * RemoveSelf act on the target and do nothing without one. The callback kinds keep a weak handle
 * to their callee, turn it into a strong reference for the length of the call, and skip the call
 * when the callee is gone.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() { return autoreleased(new Show); }
Show* Show::clone() const { return cloneBase(create()); }
void Show::update(float) {
    if (Node* n = target()) n->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide); }
Hide* Hide::clone() const { return cloneBase(create()); }
void Hide::update(float) {
    if (Node* n = target()) n->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
RemoveSelf* RemoveSelf::clone() const { return cloneBase(create(cleanup_)); }
// The removal may stop this action, so nothing here reads a member after the call.
void RemoveSelf::update(float) {
    if (Node* n = target()) n->removeFromParent(cleanup_);
}

namespace {
// Keeps the callee and the acting node alive through a call that may remove either.
struct CallGuard {
    CallGuard(const WeakHandle<Ref>& callee, Node* node) : callee(callee.get()), node(node) {}
    RefPtr<Ref> callee;
    RefPtr<Node> node;
};
}  // namespace

// A missing callee or selector yields null here, so update never has to test the selector.
CallFunc* CallFunc::create(Ref* target, CallSel selector) {
    if (!target || !selector) return nullptr;
    return autoreleased(new CallFunc(target, selector));
}
// Goes round create, which would return null if the callee has died since; the clone is then still
// a valid action that calls nothing.
CallFunc* CallFunc::clone() const { return cloneBase(autoreleased(new CallFunc(callee_.get(), selector_))); }
void CallFunc::update(float) {
    CallGuard g(callee_, target());
    if (g.callee) (g.callee.get()->*selector_)();
}

CallFuncN* CallFuncN::create(Ref* target, NodeSel selector) {
    if (!target || !selector) return nullptr;
    return autoreleased(new CallFuncN(target, selector));
}
CallFuncN* CallFuncN::clone() const { return cloneBase(autoreleased(new CallFuncN(callee_.get(), selector_))); }
// Both references are taken before the call, so the callee may remove the node, or itself, and the
// pointers stay valid until it returns.
void CallFuncN::update(float) {
    CallGuard g(callee_, target());
    if (g.callee) (g.callee.get()->*selector_)(g.node.get());
}

CallFuncND* CallFuncND::create(Ref* target, NodeDataSel selector, void* data) {
    if (!target || !selector) return nullptr;
    return autoreleased(new CallFuncND(target, selector, data, {}, false));
}
CallFuncND* CallFuncND::createWithText(Ref* target, NodeDataSel selector, std::string text) {
    if (!target || !selector) return nullptr;
    return autoreleased(new CallFuncND(target, selector, nullptr, std::move(text), true));
}
// The clone gets its own copy of the text, but a plain data pointer is shared with the original.
CallFuncND* CallFuncND::clone() const {
    return cloneBase(autoreleased(new CallFuncND(callee_.get(), selector_, data_, text_, isText_)));
}
void CallFuncND::update(float) {
    RefPtr<CallFuncND> keep(this);  // the text must outlive a call that stops this action
    CallGuard g(callee_, target());
    // The text pointer leads into this action's own buffer, so a callee that needs the text after
    // the call has to copy it.
    void* data = isText_ ? static_cast<void*>(text_.data()) : data_;
    if (g.callee) (g.callee.get()->*selector_)(g.node.get(), data);
}

}  // namespace eng
