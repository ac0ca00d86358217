#pragma once
// The one way to make a shared service: a slot created on first use and emptied by resetEngine(), so
// that the next use builds a fresh one.
//
// Reset order: resetEngine() runs its hooks last-registered first, and a slot registers its hook on its
// first use. So a singleton whose teardown uses others makes them before itself: the director makes the
// scheduler and the action manager first, and its scenes leave while their timers and actions can still
// be removed. A slot is never destroyed at process exit, where static destruction order is not the
// reset order.

#include <memory>

#include "engine/base/Reset.h"

namespace eng {

// Default is the type made when the slot is empty (an implementation of an interface T).
template <class T, class Default = T>
std::unique_ptr<T>& sharedInstanceSlot() {
    static std::unique_ptr<T>& slot = *std::make_unique<std::unique_ptr<T>>().release();
    static const bool hooked = (registerResetHook([] { slot.reset(); }), true);
    (void)hooked;
    if (!slot) slot = std::make_unique<Default>();
    return slot;
}

template <class T, class Default = T>
T& sharedInstance() {
    return *sharedInstanceSlot<T, Default>();
}

}  // namespace eng
