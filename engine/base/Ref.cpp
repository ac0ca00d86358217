/*
 * Implements the final release, weak state and the stack of autorelease pools. Autoreleased
 * objects wait in the innermost pool, whose drain gives each queued reference back and may thereby
 * delete the object.
 */
#include "engine/base/Ref.h"

#include "engine/base/Log.h"
#include "engine/base/Reset.h"

namespace eng {

Ref::~Ref() {
    // Covers objects deleted without passing through releaseLast.
    if (weak_) weak_->object = nullptr;
}

void Ref::retainDead() { logAssert(false, "retain of an object in destruction"); }

void Ref::releaseLast() {
    if (refs_ == 0 || destroying_) {
        logAssert(false, "release of a dead object");
        return;
    }
    if (--refs_ == 0) {
        destroying_ = true;
        // Cleared before the delete, so weak handles already read empty while derived destructors
        // run.
        if (weak_) weak_->object = nullptr;
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

std::shared_ptr<Ref::WeakState> Ref::weakState() {
    if (!weak_) {
        weak_ = std::make_shared<WeakState>();
        // A handle first requested during destruction starts out empty.
        weak_->object = destroying_ ? nullptr : this;
    }
    return weak_;
}

namespace {
std::vector<std::unique_ptr<AutoreleasePool>>& pools() {
    static std::vector<std::unique_ptr<AutoreleasePool>> stack;
    if (stack.empty()) {
        stack.push_back(std::make_unique<AutoreleasePool>());
        // A reset ends the frame that is in progress.
        static bool hooked = (registerResetHook([] { AutoreleasePool::current().drain(); }), true);
        (void)hooked;
    }
    return stack;
}
}  // namespace

AutoreleasePool& AutoreleasePool::current() { return *pools().back(); }

void AutoreleasePool::push() { pools().push_back(std::make_unique<AutoreleasePool>()); }

void AutoreleasePool::pop() {
    auto& stack = pools();
    // The outermost pool is drained but never removed, so current() has a pool to return.
    if (stack.size() <= 1) {
        stack.back()->drain();
        return;
    }
    // Taken off the stack first, so objects autoreleased during the drain go to the pool below.
    std::unique_ptr<AutoreleasePool> top = std::move(stack.back());
    stack.pop_back();
    top->drain();
}

void AutoreleasePool::drain() {
    // Releases may autorelease more objects into this pool; keep going until it is empty.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        // The swap lets releases append to objects_ without disturbing the loop over the batch.
        batch.swap(objects_);
        for (Ref* obj : batch) obj->release();
    }
}

}  // namespace eng
