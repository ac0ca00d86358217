#pragma once
// The slot behind an engine singleton: created on first use, emptied by resetEngine() so that
// the next use builds a fresh one.

#include <memory>

#include "engine/base/Reset.h"

namespace eng {

// Default is the type made when the slot is empty (an implementation of an interface T).
template <class T, class Default = T>
std::unique_ptr<T>& sharedInstanceSlot() {
    static std::unique_ptr<T> slot;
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
