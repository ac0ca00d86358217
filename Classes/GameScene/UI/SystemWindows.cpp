/*
 * Connects the window slots of SystemWindows to the classes that build the windows. installAll
 * gives the slots their makers; nothing is built until a maker is run. For a slot without a maker,
 * standIn logs the class name and, while recording is on, returns a RecordedWindow that writes
 * down the calls made on it as text. One shared State holds the recording flag, the list of slots,
 * the recorded creations and the reset functions, and a reset hook brings it back to its start.
 * slots, creations and creationsOf read that state.
 */
#include "GameScene/UI/SystemWindows.h"

#include <algorithm>
#include <initializer_list>

#include "GameScene/ActivitySys/ActivateShenShouLayer.h"
#include "GameScene/ActivitySys/ActivitySys.h"
#include "GameScene/ActivitySys/GameCopyGetLayer.h"
#include "GameScene/ActivitySys/GameCopyLayer.h"
#include "GameScene/ActivitySys/MigrationQianKunLayer.h"
#include "GameScene/ActivitySys/OfflinePracticeLayer.h"
#include "GameScene/ActivitySys/RankLayer.h"
#include "GameScene/ActivitySys/ShenShouInfoLayer.h"
#include "GameScene/ActivitySys/WorldBossSys.h"
#include "GameScene/ActivitySys/PayAwardLayer.h"
#include "GameScene/ActivitySys/PayLayer.h"
#include "GameScene/ActivitySys/competitiveSys.h"
#include "GameScene/ActivitySys/moneyTreeLayer.h"
#include "GameScene/ActivitySys/mustDoEveryDaySys.h"
#include "GameScene/ActivitySys/qzAchievementRecordWnd.h"
#include "GameScene/ActivitySys/qzAnswerActivityWnd.h"
#include "GameScene/ActivitySys/NoticeSys.h"
#include "GameScene/ActivitySys/qzVipSysWnd.h"
#include "GameScene/ItemSys/BagBgLayer.h"
#include "GameScene/ItemSys/CompoundViewController.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/ItemSys/TradeSys.h"
#include "GameScene/ItemSys/TreasureMapLayer.h"
#include "GameScene/ItemSys/ZhuanQianKunSys.h"
#include "GameScene/ItemSys/goodsLayer.h"
#include "GameScene/RoleSys/FigureL.h"
#include "GameScene/RoleSys/FigureSys.h"
#include "GameScene/RoleSys/PetSys.h"
#include "GameScene/RoleSys/ShowOtherPlayerInfoList.h"
#include "GameScene/RoleSys/SkillSysWindowLayer.h"
#include "GameScene/RoleSys/ViewOtherPlayerInfoSys.h"
#include "GameScene/SocialSys/ChatView.h"
#include "GameScene/SocialSys/GroupInfoLayer.h"
#include "GameScene/SocialSys/GroupUILayer.h"
#include "GameScene/SocialSys/LeagueSkill.h"
#include "GameScene/SocialSys/LeagueSys.h"
#include "GameScene/SocialSys/qzFriendWnd.h"
#include "GameScene/SocialSys/qzSocialWnd.h"
#include "GameScene/TaskSys/qzCNpcTalkWnd.h"
#include "GameScene/TaskSys/qzCTaskContentWnd.h"
#include "GameScene/TaskSys/qzCTaskTipView.h"
#include "GameScene/TaskSys/qzTaskWnd.h"
#include "GameScene/UI/BloodLayer.h"
#include "GameScene/UI/SetSys.h"
#include "GameScene/UI/WindowLayer.h"
#include "GameScene/UI/qzGActiveFunWnd.h"
#include "GameScene/UI/qzGOperateWnd.h"
#include "GameScene/UI/qzGUseGoodWnd.h"
#include "GameScene/UI/qzMiniMapWnd.h"
#include "GameScene/UI/qzNotEnoughGuideWnd.h"
#include "GameScene/UI/qzSmallMapControl.h"
#include "engine/base/Log.h"
#include "engine/base/Reset.h"

namespace system_windows_detail {

namespace {

// resetters and slots are filled by registration and survive a reset, while recording and
// creations are put back.
struct State {
    bool recording = false;
    std::vector<std::function<void()>> resetters;
    std::vector<std::pair<const char*, std::function<bool()>>> slots;
    std::vector<SystemWindows::Creation> creations;
};

// A local static is built on first use. Slot objects are static and may be constructed before the
// globals of this file, since the order between source files is not fixed, so their constructors
// can register here at any time.
State& state() {
    static State s;
    return s;
}

// The constant exists for its initialiser: the comma expression registers the hook at start-up and
// then yields true. The hook turns recording off and drops the creations before it runs the
// resetters. It leaves the two registration lists alone, because the static objects that filled
// them are constructed only once.
[[maybe_unused]] const bool kResetHooked = (eng::registerResetHook([] {
                                                State& s = state();
                                                s.recording = false;
                                                s.creations.clear();
                                                for (auto& reset : s.resetters) reset();
                                            }),
                                            true);

}  // namespace

// There is no way to take a resetter out again, so whatever it captures must live as long as the
// program can reset. A resetter must not add another one, because the hook is walking this vector
// while it runs.
void addResetter(std::function<void()> reset) { state().resetters.push_back(std::move(reset)); }

// Only the pointer to the name is kept, so it must stay valid for the whole run, as a string
// literal does. The callable is stored instead of a flag so that slots can ask for the state at
// that moment.
void addSlot(const char* windowClass, std::function<bool()> installed) {
    state().slots.emplace_back(windowClass, std::move(installed));
}

bool recording() { return state().recording; }

void setRecording(bool on) {
    state().recording = on;
    // The list is cleared when recording is switched off as well as on, so read the creations
    // before switching it off.
    state().creations.clear();
}

// Outside recording the caller gets null and must cope with it. While recording, the creation is
// listed before the window is made, so it counts even if that fails. The size is optional; null
// leaves the window's content size as it was made.
eng::Node* standIn(const char* windowClass, std::vector<std::string> arguments, const eng::Size* size) {
    eng::log("no window installed: %s", windowClass);
    if (!state().recording) return nullptr;
    // The arguments are copied here and moved into the window on the next line. Swapping the two
    // steps would record an empty list.
    state().creations.push_back({windowClass, arguments});
    RecordedWindow* window = RecordedWindow::create(windowClass, std::move(arguments));
    if (window && size) window->setContentSize(*size);
    return window;
}

// Passes the window through unchanged, null included, and only adds a log line when a maker
// returned nothing.
eng::Node* made(const char* windowClass, eng::Node* window) {
    if (!window) eng::log("window could not be made: %s", windowClass);
    return window;
}

// This is a reference to the live list: a later standIn adds to it, and setRecording or a reset
// empties it. Copy it to keep a result.
const std::vector<SystemWindows::Creation>& creations() { return state().creations; }

// The casts cut off the fraction, so a size of 480.5 by 320 becomes "480x320", and below a point
// (-3.7, 8) becomes "(-3, 8)".
std::string describe(eng::Size v) {
    return std::to_string(static_cast<int>(v.width)) + "x" + std::to_string(static_cast<int>(v.height));
}
std::string describe(eng::Vec2 v) {
    return "(" + std::to_string(static_cast<int>(v.x)) + ", " + std::to_string(static_cast<int>(v.y)) + ")";
}
// A pointer is reduced to whether it is set, since its address would differ from run to run and
// make recorded arguments impossible to compare.
std::string describe(const eng::Node* v) { return v ? "node" : "none"; }
std::string describe(const game_copy_npc_s& v) {
    return "npc " + std::to_string(v.npc_id) + " copy " + std::to_string(v.game_copy);
}
std::string describe(const award_res_s* v) { return v ? "award" : "none"; }
// The role id is read through the pointer at once, so the text stays valid after the record is
// gone. Role 7 gives "player 7".
std::string describe(const map_player_r_subset* v) { return v ? "player " + std::to_string(v->role_id) : "none"; }

}  // namespace system_windows_detail

namespace {

// Writes a call the way it looks in source, with a comma and a space between the numbers:
// autoDoTask with 5, 1, 2 and 0 gives "autoDoTask(5, 1, 2, 0)". called compares whole strings, so
// a change of this format breaks every text that is looked up.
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

RecordedWindow* RecordedWindow::create(std::string windowClass, std::vector<std::string> arguments) {
    auto* window = eng::initAndAutorelease(new RecordedWindow);
    if (!window) return nullptr;
    window->m_class = std::move(windowClass);
    window->m_arguments = std::move(arguments);
    // The class name must be stored before this test. A recorded task tracker is also reported to
    // its slot, as the rest of the game asks that slot for the tracker.
    if (window->m_class == SystemWindows::qzCTaskTipView.windowClass()) SystemWindows::qzCTaskTipView.noteLive(window);
    return window;
}

// The whole text has to match: "setPageIndex(2)" is found, while "setPageIndex" alone is not.
bool RecordedWindow::called(const std::string& c) const {
    return std::find(m_calls.begin(), m_calls.end(), c) != m_calls.end();
}

// Some methods also keep their argument in a field besides noting the call, so the last value can
// be read without parsing the text.
void RecordedWindow::setDefaultTouchPriority(int priority) {
    m_touchPriority = priority;
    note(call("setDefaultTouchPriority", {priority}));
}
void RecordedWindow::updateTaskTipPosition(int place) { note(call("updateTaskTipPosition", {place})); }
void RecordedWindow::stopAutoDoTask(int mode) { note(call("stopAutoDoTask", {mode})); }
// Methods without arguments write the empty brackets by hand, to match the form that call
// produces.
void RecordedWindow::addGuideArrowAction() { note("addGuideArrowAction()"); }
// Of the four arguments only the state is kept in a field; the others are found only in the noted
// text.
void RecordedWindow::autoDoTask(int taskId, int state, int kind, int mode) {
    m_autoState = state;
    note(call("autoDoTask", {taskId, state, kind, mode}));
}
void RecordedWindow::autoDoYZQKTask() { note("autoDoYZQKTask()"); }
void RecordedWindow::updateNpcTaskList(int npcId) { note(call("updateNpcTaskList", {npcId})); }
// The whole item is kept, but the note carries only its task id. The overload for a page writes
// the same form, so task 7 and page 7 both read "updateContent(7)"; the one without arguments
// writes "updateContent()".
void RecordedWindow::updateContent(const tagTASKITEMDATA& item) {
    m_content = item;
    note(call("updateContent", {item.nTaskID}));
}
void RecordedWindow::setTaskTypeMode(int kind) { note(call("setTaskTypeMode", {kind})); }
void RecordedWindow::setDialogueKind(int kind) {
    m_dialogueKind = kind;
    note(call("setDialogueKind", {kind}));
}
void RecordedWindow::setPageIndex(int page) {
    m_page = page;
    note(call("setPageIndex", {page}));
}
void RecordedWindow::updateContent(int page) { note(call("updateContent", {page})); }
void RecordedWindow::doGuideByID(int step) { note(call("doGuideByID", {step})); }
void RecordedWindow::showViewLayer(int tab) { note(call("showViewLayer", {tab})); }
void RecordedWindow::showPetComprehension() { note("showPetComprehension()"); }
void RecordedWindow::friendPage() { note("friendPage()"); }
void RecordedWindow::emailPage() { note("emailPage()"); }
void RecordedWindow::activePage() { note("activePage()"); }
void RecordedWindow::setOperation(int operation) {
    m_operation = operation;
    note(call("setOperation", {operation}));
}
void RecordedWindow::updateContent() { note("updateContent()"); }

// The resetter captures this, so the slot has to stay at its address for as long as resets can
// happen. After a reset both the instance function and the live window are gone, and getInstance
// returns null until one of them is set again.
TrackerSlot::TrackerSlot() : WindowSlot<int>("qzCTaskTipView") {
    system_windows_detail::addResetter([this] {
        m_nCurTaskID = 0;
        m_instance = nullptr;
        m_live.reset();
    });
}

window_hooks::TaskTracker* TrackerSlot::getInstance() const {
    // An installed instance function has the last word: even when it returns null, the live window
    // is not consulted.
    if (m_instance) return m_instance();
    return m_live.get();
}

// As with the tracker, the resetter holds this. It clears the three ids together so that no npc or
// task of the previous session is left over.
NpcDialogSlot::NpcDialogSlot() : WindowSlot<int>("qzCTaskContentWnd") {
    system_windows_detail::addResetter([this] { m_nNpcID = m_nTaskID = m_nTaskType = 0; });
}

// Inside this member function a bare name such as BagBgLayer means the static slot, which hides
// the window class of the same name. The leading :: is therefore needed to reach the class;
// without it the name would resolve to the slot object. The first four classes bring their own
// install function.
void SystemWindows::installAll() {
    ::qzCTaskTipView::install();
    ::qzCTaskContentWnd::install();
    ::qzCNpcTalkWnd::install();
    ::qzTaskWnd::install();
    // Each system installs its window here once its class is built.
    BagBgLayer.install([](eng::Size size, int priority, eng::Node* owner) -> eng::Node* {
        return ::BagBgLayer::create(size, priority, owner);
    });
    // The makers spell out eng::Node* as return type, because a lambda would otherwise deduce a
    // pointer to the concrete window class.
    EquipViewController.install([](int tab) -> eng::Node* { return ::EquipViewController::create(tab); });
    CompoundViewController.install([]() -> eng::Node* { return ::CompoundViewController::create(); });
    FigureL.install([](eng::Size size, int priority) -> eng::Node* { return ::FigureL::create(size, priority); });
    FigureSys.install([](eng::Size size, int priority) -> eng::Node* { return ::FigureSys::create(size, priority); });
    PetSys.install([](eng::Size size, int priority) -> eng::Node* { return ::PetSys::create(size, priority); });
    ViewOtherPlayerInfoSys.install([](eng::Size size, int priority, int tab, uint32_t roleId) -> eng::Node* {
        return ::ViewOtherPlayerInfoSys::create(size, priority, tab, roleId);
    });
    SkillSysWindowLayer.install(
        [](eng::Size size, int priority) -> eng::Node* { return ::SkillSysWindowLayer::create(size, priority); });
    // The record is passed on as a bare pointer, so the caller must keep it valid at least until
    // the maker returns.
    ShowOtherPlayerInfoList.install(
        [](eng::Size size, int priority, int mode, const map_player_r_subset* record) -> eng::Node* {
            return ::ShowOtherPlayerInfoList::create(size, priority, mode, record);
        });
    // ChatView has two slots because it is created in two ways: by channel alone, or by channel
    // with a player's id and name.
    ChatView.channel_.install([](int channel) -> eng::Node* { return ::ChatView::create(channel); });
    ChatView.private_.install([](int channel, uint32_t playerId, std::string name) -> eng::Node* {
        // The name is a by-value parameter, so this pointer is good only until the maker returns;
        // a window that needs the name longer has to copy it.
        return ::ChatView::create(channel, playerId, name.c_str());
    });
    qzFriendWnd.install([](int arg) -> eng::Node* { return ::qzFriendWnd::create(arg); });
    qzSocialWnd.install([]() -> eng::Node* { return ::qzSocialWnd::create(); });
    GroupInfoLayer.install([](int priority, uint32_t gameCopy, uint32_t team, bool leader) -> eng::Node* {
        return ::GroupInfoLayer::create(priority, gameCopy, team, leader);
    });
    ::qzCTaskTipView::setTeamPanelMaker([](int priority) -> eng::Node* { return ::GroupUILayer::create(priority); });
    LeagueSys.install([](eng::Size size, int priority, bool memberMode) -> eng::Node* {
        // The slot takes a bool, while the window's create gets a number: 1 for member mode, 0
        // otherwise.
        return ::LeagueSys::create(size, priority, memberMode ? 1 : 0);
    });
    LeagueSkill.install([]() -> eng::Node* { return ::LeagueSkill::create(); });
    ActivitySys.install([](eng::Size size, int priority) -> eng::Node* { return ::ActivitySys::create(size, priority); });
    WorldBossSys.install([](eng::Size size, int priority) -> eng::Node* { return ::WorldBossSys::create(size, priority); });
    mustDoEveryDaySys.install(
        [](eng::Size size, int priority) -> eng::Node* { return ::mustDoEveryDaySys::create(size, priority); });
    ShenShouInfoLayer.install([](int priority) -> eng::Node* { return ::ShenShouInfoLayer::create(priority); });
    ActivateShenShouLayer.install([](int priority) -> eng::Node* { return ::ActivateShenShouLayer::create(priority); });
    RankLayer.install([](int priority) -> eng::Node* { return ::RankLayer::create(priority); });
    moneyTreeLayer.install([](eng::Size size, int priority, int value) -> eng::Node* {
        return ::moneyTreeLayer::create(size, priority, value);
    });
    // Parameters called unused or ignored, here and below, are still handed on to create.
    qzAchievementRecordWnd.install([](int unused) -> eng::Node* { return ::qzAchievementRecordWnd::create(unused); });
    OfflinePracticeLayer.install([](int priority) -> eng::Node* { return ::OfflinePracticeLayer::create(priority); });
    competitiveSys.install([](eng::Size size, int priority) -> eng::Node* {
        return ::competitiveSys::create(size, priority);
    });
    // This record arrives by value, unlike the award record in the next maker, which is a pointer
    // the caller has to keep valid.
    GameCopyLayer.install([](int priority, game_copy_npc_s record) -> eng::Node* {
        return ::GameCopyLayer::create(priority, record);
    });
    GameCopyGetLayer.install([](int priority, const award_res_s* record, int mode) -> eng::Node* {
        return ::GameCopyGetLayer::create(priority, record, mode);
    });
    TradeSys.install([](eng::Size size, int priority) -> eng::Node* { return ::TradeSys::create(size, priority); });
    ZhuanQianKunSys.install([](eng::Size size, int priority, int value) -> eng::Node* {
        return ::ZhuanQianKunSys::create(size, priority, value);
    });
    TreasureMapLayer.install([](int priority, uint32_t goodsId) -> eng::Node* {
        return ::TreasureMapLayer::create(priority, goodsId);
    });
    goodsLayer.install([](eng::Size size, int priority, int kind) -> eng::Node* {
        return ::goodsLayer::create(size, priority, kind);
    });
    NoticeSys.install([](eng::Size size, int priority) -> eng::Node* { return ::NoticeSys::create(size, priority); });
    qzVipSysWnd.install([](int ignored) -> eng::Node* { return ::qzVipSysWnd::create(ignored); });
    MigrationQianKunLayer.install([](eng::Size size, int priority, int value) -> eng::Node* {
        return ::MigrationQianKunLayer::create(size, priority, value);
    });
    qzAnswerActivityWnd.install([](int ignored) -> eng::Node* { return ::qzAnswerActivityWnd::create(ignored); });
    PayLayer.install([](int priority) -> eng::Node* { return ::PayLayer::create(priority); });
    PayAwardLayer.install([](int priority, int state) -> eng::Node* { return ::PayAwardLayer::create(priority, state); });
    BloodLayer.install([](eng::Size size, int priority) -> eng::Node* { return ::BloodLayer::create(size, priority); });
    qzSmallMapControl.install([]() -> eng::Node* { return ::qzSmallMapControl::create(); });
    qzMiniMapWnd.install([]() -> eng::Node* { return ::qzMiniMapWnd::create(); });
    qzGUseGoodWnd.install([](int id, int kind, int number) -> eng::Node* {
        return ::qzGUseGoodWnd::create(id, kind, number);
    });
    qzGActiveFunWnd.install([](int id, eng::Vec2 point, int mode, int number) -> eng::Node* {
        return ::qzGActiveFunWnd::create(id, point, mode, number);
    });
    qzNotEnoughGuideWnd.install([](int type, int number) -> eng::Node* {
        return ::qzNotEnoughGuideWnd::create(type, number);
    });
    // A second slot for the class installed just above: one takes a type number, the other a ready
    // text, and the argument type selects the create overload.
    qzNotEnoughGuideText.install([](std::string text, int number) -> eng::Node* {
        return ::qzNotEnoughGuideWnd::create(text, number);
    });
    qzGOperateWnd.install([](int ignored) -> eng::Node* { return ::qzGOperateWnd::create(ignored); });
    WindowLayer.install([](int priority) -> eng::Node* { return ::WindowLayer::create(priority); });
    SetSys.install([](eng::Size size, int priority) -> eng::Node* { return ::SetSys::create(size, priority); });
}

// Lists the slots in the order they registered and asks each one now whether it is installed. The
// result is a snapshot, so a list taken before installAll does not change afterwards.
std::vector<std::pair<std::string, bool>> SystemWindows::slots() {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& [windowClass, installed] : system_windows_detail::state().slots)
        out.emplace_back(windowClass, installed());
    return out;
}

void SystemWindows::setRecording(bool on) { system_windows_detail::setRecording(on); }

const std::vector<SystemWindows::Creation>& SystemWindows::creations() { return system_windows_detail::creations(); }

std::vector<SystemWindows::Creation> SystemWindows::creationsOf(const std::string& windowClass) {
    std::vector<Creation> out;
    for (const Creation& c : creations())
        if (c.windowClass == windowClass) out.push_back(c);
    return out;
}
