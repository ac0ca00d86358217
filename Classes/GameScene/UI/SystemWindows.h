#pragma once
// Slots for the system windows the world scene opens before their own classes exist here.
//
// Each slot is named after its window class and creates with that class's arguments. The caller holds
// a plain node and reaches the window's members only through the small hook interfaces below, never
// through the window's own header. A slot's default is a stand-in that logs
// "window not built yet: <class>" and returns nothing; with recording on (tests) it returns a
// recording node that implements every hook and keeps its arguments and the hook calls it received.
//
// A window's own class derives from the hooks it serves and is installed in its slot by
// registerWindows(), the one registration call, made at app start and by test fixtures after an
// engine reset (the reset returns every slot to its stand-in with recording off).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Common/records/activity.h"
#include "Common/records/map.h"
#include "Common/records/task.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace SystemWindows {

// --- hooks ---

// The task tracker of the HUD.
class TaskTrackerHooks {
public:
    virtual ~TaskTrackerHooks() = default;
    // Only stores the value.
    virtual void setDefaultTouchPriority(int priority) = 0;
    // 1 the normal place, 2 the place used while the HUD's bottom row is expanded.
    virtual void updateTaskTipPosition(int place) = 0;
    virtual void stopAutoDoTask(int mode) = 0;
    virtual void addGuideArrowAction() = 0;
    virtual void autoDoTask(int taskId, int state, int kind, int mode) = 0;
    // The state given to the last automatic run.
    virtual int lastAutoState() const = 0;
};

// The NPC dialog.
class NpcDialogHooks {
public:
    virtual ~NpcDialogHooks() = default;
    virtual void updateNpcTaskList(int npcId) = 0;
    // Copies what it needs.
    virtual void updateContent(const tagTASKITEMDATA& item) = 0;
    virtual void setTaskTypeMode(int kind) = 0;
};

// The NPC line box.
class LineBoxHooks {
public:
    virtual ~LineBoxHooks() = default;
    virtual void setDialogueKind(int kind) = 0;
    virtual int dialogueKind() const = 0;
    virtual void setPageIndex(int page) = 0;
    virtual int pageIndex() const = 0;
    // Asks the HUD to hide itself while the box is shown.
    virtual bool hidesHud() const = 0;
    virtual void updateContent(int page) = 0;
};

// A window with guide steps (workshop, compound window, goods grid, character, pet, skill, arena).
class GuideStepHooks {
public:
    virtual ~GuideStepHooks() = default;
    virtual void doGuideByID(int step) = 0;
};

// The equipment workshop.
class WorkshopHooks {
public:
    virtual ~WorkshopHooks() = default;
    virtual void showViewLayer(int tab) = 0;
};

// The pet window.
class PetHooks {
public:
    virtual ~PetHooks() = default;
    virtual void showPetComprehension() = 0;
};

// The social window's pages.
class SocialPageHooks {
public:
    virtual ~SocialPageHooks() = default;
    virtual void friendPage() = 0;
    virtual void emailPage() = 0;
    virtual void activePage() = 0;
};

// The operation guide overlay.
class OverlayHooks {
public:
    virtual ~OverlayHooks() = default;
    virtual void setOperation(int operation) = 0;
    virtual void updateContent() = 0;
};

// --- recording ---

struct Creation {
    std::string window;
    std::vector<std::string> args;
};

// Switches the stand-ins between logging only (the default) and making recording nodes.
void setRecording(bool on);
bool isRecording();
// Every creation a stand-in recorded since recording was switched on, in order.
const std::vector<Creation>& creations();
// The recorded creations of one window class.
std::vector<Creation> creationsOf(const std::string& window);

// The node a recording stand-in makes: a layer of the size it was given (when one was) that serves
// every hook and keeps the calls as text, e.g. "updateTaskTipPosition(2)".
class RecordingWindow : public eng::Layer,
                        public TaskTrackerHooks,
                        public NpcDialogHooks,
                        public LineBoxHooks,
                        public GuideStepHooks,
                        public WorkshopHooks,
                        public PetHooks,
                        public SocialPageHooks,
                        public OverlayHooks {
public:
    static RecordingWindow* create(std::string window, std::vector<std::string> args);

    const std::string& window() const { return window_; }
    const std::vector<std::string>& args() const { return args_; }
    const std::vector<std::string>& calls() const { return calls_; }
    bool called(const std::string& call) const;

    void setDefaultTouchPriority(int priority) override;
    int defaultTouchPriority() const { return touchPriority_; }
    void updateTaskTipPosition(int place) override;
    void stopAutoDoTask(int mode) override;
    void addGuideArrowAction() override;
    void autoDoTask(int taskId, int state, int kind, int mode) override;
    int lastAutoState() const override { return autoState_; }

    void updateNpcTaskList(int npcId) override;
    void updateContent(const tagTASKITEMDATA& item) override;
    const tagTASKITEMDATA& content() const { return content_; }
    void setTaskTypeMode(int kind) override;

    void setDialogueKind(int kind) override;
    int dialogueKind() const override { return dialogueKind_; }
    void setPageIndex(int page) override;
    int pageIndex() const override { return page_; }
    bool hidesHud() const override { return hidesHud_; }
    void setHidesHud(bool on) { hidesHud_ = on; }
    void updateContent(int page) override;

    void doGuideByID(int step) override;
    void showViewLayer(int tab) override;
    void showPetComprehension() override;
    void friendPage() override;
    void emailPage() override;
    void activePage() override;
    void setOperation(int operation) override;
    void updateContent() override;

protected:
    RecordingWindow() = default;

private:
    void note(std::string call) { calls_.push_back(std::move(call)); }

    std::string window_;
    std::vector<std::string> args_;
    std::vector<std::string> calls_;
    tagTASKITEMDATA content_;
    int touchPriority_ = 0;
    int autoState_ = 0;
    int dialogueKind_ = 0;
    int page_ = -1;
    bool hidesHud_ = false;
};

// --- slots ---

namespace detail {
std::string describe(int v);
std::string describe(uint32_t v);
std::string describe(bool v);
std::string describe(eng::Size v);
std::string describe(eng::Vec2 v);
std::string describe(const std::string& v);
std::string describe(const eng::Node* v);
std::string describe(const game_copy_npc_s& v);
std::string describe(const award_res_s* v);
std::string describe(const map_player_r_subset* v);
// The stand-in: the line, and a recording node when recording is on.
eng::Node* standIn(const char* window, std::vector<std::string> args, const eng::Size* size);
// Every slot registers its reset here, so an engine reset returns them all to their stand-ins.
void addReset(std::function<void()> reset);

template <class T>
const eng::Size* sizeOf(const T&) {
    return nullptr;
}
inline const eng::Size* sizeOf(const eng::Size& s) { return &s; }
}  // namespace detail

template <class... A>
class Slot {
public:
    using Maker = std::function<eng::Node*(A...)>;

    explicit Slot(const char* window) : window_(window) {
        detail::addReset([this] { maker_ = nullptr; });
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    // The window, handed to the engine's reference counting, or nothing.
    eng::Node* create(A... args) const {
        if (maker_) return maker_(args...);
        const eng::Size* size = nullptr;
        ((size = size ? size : detail::sizeOf(args)), ...);
        return detail::standIn(window_, {detail::describe(args)...}, size);
    }
    void install(Maker maker) { maker_ = std::move(maker); }
    bool isInstalled() const { return static_cast<bool>(maker_); }
    const char* window() const { return window_; }

private:
    const char* window_;
    Maker maker_;
};

// The task tracker also answers for the one that is alive.
class TrackerSlot : public Slot<int> {
public:
    TrackerSlot() : Slot<int>("qzCTaskTipView") {
        detail::addReset([this] { reset(); });
    }
    // The id of the task being done automatically.
    int m_nCurTaskID = 0;
    // The tracker that is alive, or nothing.
    TaskTrackerHooks* getInstance() const;
    // The real class replaces the accessor with its own.
    void installInstance(std::function<TaskTrackerHooks*()> accessor) { instance_ = std::move(accessor); }
    // A recording tracker becomes the live one while it exists.
    void noteLive(RecordingWindow* tracker) { live_ = tracker; }

private:
    void reset();
    std::function<TaskTrackerHooks*()> instance_;
    eng::WeakHandle<RecordingWindow> live_;
};

// The NPC dialog and the task it shows when opened without an NPC.
class NpcDialogSlot : public Slot<int> {
public:
    NpcDialogSlot() : Slot<int>("qzCTaskContentWnd") {
        detail::addReset([this] { m_nNpcID = m_nTaskID = m_nTaskType = 0; });
    }
    int m_nNpcID = 0;
    int m_nTaskID = 0;
    int m_nTaskType = 0;
};

// The chat window: a channel, or a private chat with one player.
class ChatViewSlot {
public:
    eng::Node* create(int channel) const { return channel_.create(channel); }
    eng::Node* create(int channel, uint32_t playerId, const std::string& name) const {
        return private_.create(channel, playerId, name);
    }
    Slot<int> channel_{"ChatView"};
    Slot<int, uint32_t, std::string> private_{"ChatView"};
};

// Tasks.
inline TrackerSlot qzCTaskTipView;
inline Slot<int> qzCNpcTalkWnd{"qzCNpcTalkWnd"};
inline NpcDialogSlot qzCTaskContentWnd;
inline Slot<> qzTaskWnd{"qzTaskWnd"};
// Items and the character.
inline Slot<int, int> TreasureMapLayer{"TreasureMapLayer"};
inline Slot<int> EquipViewController{"EquipViewController"};
inline Slot<> CompoundViewController{"CompoundViewController"};
inline Slot<eng::Size, int, int> goodsLayer{"goodsLayer"};
inline Slot<eng::Size, int> TradeSys{"TradeSys"};
inline Slot<eng::Size, int, int> ZhuanQianKunSys{"ZhuanQianKunSys"};
inline Slot<eng::Size, int, eng::Node*> BagBgLayer{"BagBgLayer"};
inline Slot<eng::Size, int> FigureL{"FigureL"};
inline Slot<eng::Size, int> FigureSys{"FigureSys"};
inline Slot<eng::Size, int> PetSys{"PetSys"};
inline Slot<eng::Size, int> SkillSysWindowLayer{"SkillSysWindowLayer"};
inline Slot<eng::Size, int, int, uint32_t> ViewOtherPlayerInfoSys{"ViewOtherPlayerInfoSys"};
inline Slot<eng::Size, int, int, const map_player_r_subset*> ShowOtherPlayerInfoList{"ShowOtherPlayerInfoList"};
// Social.
inline ChatViewSlot ChatView;
inline Slot<> qzSocialWnd{"qzSocialWnd"};
inline Slot<int> qzFriendWnd{"qzFriendWnd"};
inline Slot<eng::Size, int, bool> LeagueSys{"LeagueSys"};
inline Slot<> LeagueSkill{"LeagueSkill"};
inline Slot<int, uint32_t, uint32_t, bool> GroupInfoLayer{"GroupInfoLayer"};
// Activities.
inline Slot<eng::Size, int> competitiveSys{"competitiveSys"};
inline Slot<eng::Size, int> WorldBossSys{"WorldBossSys"};
inline Slot<eng::Size, int> ActivitySys{"ActivitySys"};
inline Slot<eng::Size, int> mustDoEveryDaySys{"mustDoEveryDaySys"};
inline Slot<eng::Size, int> NoticeSys{"NoticeSys"};
inline Slot<eng::Size, int, int> moneyTreeLayer{"moneyTreeLayer"};
inline Slot<eng::Size, int, int> MigrationQianKunLayer{"MigrationQianKunLayer"};
inline Slot<int> qzAnswerActivityWnd{"qzAnswerActivityWnd"};
inline Slot<int> qzVipSysWnd{"qzVipSysWnd"};
inline Slot<int> OfflinePracticeLayer{"OfflinePracticeLayer"};
inline Slot<int> PayLayer{"PayLayer"};
inline Slot<int> ShenShouInfoLayer{"ShenShouInfoLayer"};
inline Slot<int> ActivateShenShouLayer{"ActivateShenShouLayer"};
inline Slot<int> RankLayer{"RankLayer"};
inline Slot<int, int> PayAwardLayer{"PayAwardLayer"};
inline Slot<int> qzAchievementRecordWnd{"qzAchievementRecordWnd"};
inline Slot<int, game_copy_npc_s> GameCopyLayer{"GameCopyLayer"};
inline Slot<int, const award_res_s*, int> GameCopyGetLayer{"GameCopyGetLayer"};
// The HUD's own parts that come with their own windows.
inline Slot<eng::Size, int> BloodLayer{"BloodLayer"};
inline Slot<> qzSmallMapControl{"qzSmallMapControl"};
inline Slot<> qzMiniMapWnd{"qzMiniMapWnd"};
inline Slot<int, int, int> qzGUseGoodWnd{"qzGUseGoodWnd"};
inline Slot<int, eng::Vec2, int, int> qzGActiveFunWnd{"qzGActiveFunWnd"};
inline Slot<int, int> qzNotEnoughGuideWnd{"qzNotEnoughGuideWnd"};
inline Slot<int> qzGOperateWnd{"qzGOperateWnd"};
inline Slot<int> WindowLayer{"WindowLayer"};
inline Slot<eng::Size, int> SetSys{"SetSys"};

// Installs the windows built so far in their slots.
void registerWindows();

}  // namespace SystemWindows
