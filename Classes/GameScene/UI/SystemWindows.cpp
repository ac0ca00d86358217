#include "GameScene/UI/SystemWindows.h"

#include "engine/base/Log.h"
#include "engine/base/Reset.h"

namespace system_windows_detail {

namespace {

struct State {
    bool recording = false;
    std::vector<std::function<void()>> resetters;
};

State& state() {
    static State s;
    return s;
}

[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] {
                                                State& s = state();
                                                s.recording = false;
                                                for (auto& reset : s.resetters) reset();
                                            }),
                                            true);

}  // namespace

void addResetter(std::function<void()> reset) { state().resetters.push_back(std::move(reset)); }

bool recording() { return state().recording; }

void setRecording(bool on) { state().recording = on; }

eng::Node* standIn(const char* windowClass, std::vector<std::string> arguments) {
    eng::log("window not built yet: %s", windowClass);
    if (!state().recording) return nullptr;
    return RecordedWindow::create(windowClass, std::move(arguments));
}

}  // namespace system_windows_detail

RecordedWindow* RecordedWindow::create(std::string windowClass, std::vector<std::string> arguments) {
    auto* window = eng::initAndAutorelease(new RecordedWindow);
    if (!window) return nullptr;
    window->m_class = std::move(windowClass);
    window->m_arguments = std::move(arguments);
    return window;
}

WindowSlot<int, uint32_t> SystemWindows::TreasureMapLayer{"TreasureMapLayer"};

void SystemWindows::installAll() {
    // Each system installs its window here once its class is built, e.g.
    // TreasureMapLayer.install([](int priority, uint32_t goodsId) { return ...::create(priority, goodsId); });
}

void SystemWindows::setRecording(bool on) { system_windows_detail::setRecording(on); }
