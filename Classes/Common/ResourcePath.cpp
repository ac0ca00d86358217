#include "Common/ResourcePath.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "Common/CharsetConverter.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"

namespace ResourcePath {
namespace {

constexpr size_t kMaxLoggedBytes = 160;
constexpr size_t kMaxRemembered = 256;

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool hasParentComponent(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The refused name as a printable, bounded text: control bytes become \xNN.
std::string printable(std::string_view name) {
    std::string out;
    for (unsigned char c : CharsetConverter::utf8Prefix(name, kMaxLoggedBytes)) {
        if (isControl(c)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (name.size() > kMaxLoggedBytes) out += "...";
    return out;
}

// The download worker checks the names it saves under while the game thread checks its own.
struct LoggedNames {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;
};

LoggedNames& loggedNames() {
    static LoggedNames logged;
    return logged;
}

// Registered at start-up, before any worker thread can be the first to refuse a name.
[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] {
                               LoggedNames& logged = loggedNames();
                               std::lock_guard<std::mutex> lock(logged.mutex);
                               logged.names.clear();
                           }),
                           true);

// True the first time a name is refused.
bool remember(std::string_view name) {
    LoggedNames& logged = loggedNames();
    std::lock_guard<std::mutex> lock(logged.mutex);
    if (logged.names.find(name) != logged.names.end()) return false;
    // A flood of distinct names must not grow memory without bound; later ones log every time.
    if (logged.names.size() < kMaxRemembered) logged.names.emplace(name);
    return true;
}

void logRefused(std::string_view name) {
    if (remember(name)) eng::log("refused resource name: %s", printable(name).c_str());
}

}  // namespace

bool isSafe(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name) {
        if (c == '\\' || isControl(c)) return false;
    }
    return !hasParentComponent(name);
}

bool check(std::string_view name) {
    if (isSafe(name)) return true;
    if (name.empty()) return false;  // an empty cell means "no file"; nothing to report
    logRefused(name);
    return false;
}

std::string checked(std::string_view name) { return check(name) ? std::string(name) : std::string(); }

}  // namespace ResourcePath
