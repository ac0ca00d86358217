#include "GameScene/UI/SystemWindows.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Reset.h"

namespace SystemWindows {

namespace {

struct State {
    bool recording = false;
    std::vector<Creation> creations;
    std::vector<std::function<void()>> resets;
};

State& state() {
    static State s;
    static const bool hooked = (eng::registerResetHook([] {
                                    State& st = state();
                                    for (auto& reset : st.resets) reset();
                                    st.recording = false;
                                    st.creations.clear();
                                }),
                                true);
    (void)hooked;
    return s;
}

std::string call(const char* name, std::initializer_list<int> args) {
    std::string out = name;
    out += '(';
    bool first = true;
    for (int a : args) {
        if (!first) out += ", ";
        out += std::to_string(a);
        first = false;
    }
    return out + ')';
}

}  // namespace

void setRecording(bool on) {
    state().recording = on;
    state().creations.clear();
}
bool isRecording() { return state().recording; }
const std::vector<Creation>& creations() { return state().creations; }

std::vector<Creation> creationsOf(const std::string& window) {
    std::vector<Creation> out;
    for (const Creation& c : state().creations)
        if (c.window == window) out.push_back(c);
    return out;
}

namespace detail {

std::string describe(int v) { return std::to_string(v); }
std::string describe(uint32_t v) { return std::to_string(v); }
std::string describe(bool v) { return v ? "true" : "false"; }
std::string describe(eng::Size v) {
    return std::to_string(static_cast<int>(v.width)) + "x" + std::to_string(static_cast<int>(v.height));
}
std::string describe(eng::Vec2 v) {
    return "(" + std::to_string(static_cast<int>(v.x)) + ", " + std::to_string(static_cast<int>(v.y)) + ")";
}
std::string describe(const std::string& v) { return v; }
std::string describe(const eng::Node* v) { return v ? "node" : "none"; }
std::string describe(const game_copy_npc_s& v) {
    return "npc " + std::to_string(v.npc_id) + " copy " + std::to_string(v.game_copy);
}
std::string describe(const award_res_s* v) { return v ? "award" : "none"; }
std::string describe(const map_player_r_subset* v) { return v ? "player " + std::to_string(v->role_id) : "none"; }

eng::Node* standIn(const char* window, std::vector<std::string> args, const eng::Size* size) {
    if (!state().recording) {
        eng::log("window not built yet: %s", window);
        return nullptr;
    }
    state().creations.push_back({window, args});
    RecordingWindow* node = RecordingWindow::create(window, std::move(args));
    if (node && size) node->setContentSize(*size);
    return node;
}

void addReset(std::function<void()> reset) { state().resets.push_back(std::move(reset)); }

}  // namespace detail

RecordingWindow* RecordingWindow::create(std::string window, std::vector<std::string> args) {
    auto* node = eng::initAndAutorelease(new RecordingWindow);
    if (!node) return nullptr;
    node->window_ = std::move(window);
    node->args_ = std::move(args);
    node->setContentSize({});
    if (node->window_ == qzCTaskTipView.window()) qzCTaskTipView.noteLive(node);
    return node;
}

bool RecordingWindow::called(const std::string& c) const {
    return std::find(calls_.begin(), calls_.end(), c) != calls_.end();
}

void RecordingWindow::setDefaultTouchPriority(int priority) {
    touchPriority_ = priority;
    note(call("setDefaultTouchPriority", {priority}));
}
void RecordingWindow::updateTaskTipPosition(int place) { note(call("updateTaskTipPosition", {place})); }
void RecordingWindow::stopAutoDoTask(int mode) { note(call("stopAutoDoTask", {mode})); }
void RecordingWindow::addGuideArrowAction() { note("addGuideArrowAction()"); }
void RecordingWindow::autoDoTask(int taskId, int state, int kind, int mode) {
    autoState_ = state;
    note(call("autoDoTask", {taskId, state, kind, mode}));
}
void RecordingWindow::updateNpcTaskList(int npcId) { note(call("updateNpcTaskList", {npcId})); }
void RecordingWindow::updateContent(const tagTASKITEMDATA& item) {
    content_ = item;
    note(call("updateContent", {item.nTaskID}));
}
void RecordingWindow::setTaskTypeMode(int kind) { note(call("setTaskTypeMode", {kind})); }
void RecordingWindow::setDialogueKind(int kind) {
    dialogueKind_ = kind;
    note(call("setDialogueKind", {kind}));
}
void RecordingWindow::setPageIndex(int page) {
    page_ = page;
    note(call("setPageIndex", {page}));
}
void RecordingWindow::updateContent(int page) { note(call("updateContent", {page})); }
void RecordingWindow::doGuideByID(int step) { note(call("doGuideByID", {step})); }
void RecordingWindow::showViewLayer(int tab) { note(call("showViewLayer", {tab})); }
void RecordingWindow::showPetComprehension() { note("showPetComprehension()"); }
void RecordingWindow::friendPage() { note("friendPage()"); }
void RecordingWindow::emailPage() { note("emailPage()"); }
void RecordingWindow::activePage() { note("activePage()"); }
void RecordingWindow::setOperation(int operation) { note(call("setOperation", {operation})); }
void RecordingWindow::updateContent() { note("updateContent()"); }

TaskTrackerHooks* TrackerSlot::getInstance() const {
    if (instance_) return instance_();
    return live_.get();
}

void TrackerSlot::reset() {
    m_nCurTaskID = 0;
    instance_ = nullptr;
    live_.reset();
}

void registerWindows() {
    // The windows built so far install themselves here.
}

}  // namespace SystemWindows
