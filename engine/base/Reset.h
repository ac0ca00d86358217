#pragma once
// One engine reset tears down and rebuilds every engine singleton, so each test starts clean.

#include <functional>

namespace eng {

// Registers a hook run by resetEngine(); hooks run in reverse order of registration.
void registerResetHook(std::function<void()> hook);
void resetEngine();

}  // namespace eng
