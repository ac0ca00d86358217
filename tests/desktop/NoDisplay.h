#pragma once
// The host's tests run without a display, whatever the developer's session has, so no window opens
// (the window's own test starts a display of its own).

#include <cstdlib>

namespace host_test {
namespace {
[[maybe_unused]] const bool kNoDisplay = (unsetenv("DISPLAY"), unsetenv("WAYLAND_DISPLAY"), true);
}  // namespace
}  // namespace host_test
