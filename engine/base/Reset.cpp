#include "engine/base/Reset.h"

#include <vector>

namespace eng {
namespace {
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> h;
    return h;
}
}  // namespace

void registerResetHook(std::function<void()> hook) { hooks().push_back(std::move(hook)); }

void resetEngine() {
    // A hook may create a singleton that registers its own hook meanwhile: run a snapshot.
    std::vector<std::function<void()>> h = hooks();
    for (auto it = h.rbegin(); it != h.rend(); ++it) (*it)();
}

}  // namespace eng
