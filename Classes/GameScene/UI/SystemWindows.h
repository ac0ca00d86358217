#pragma once
// The windows the world opens through slots: one slot per window class, with the class's own create
// arguments. A slot nothing installed logs "no window installed: <class>" and returns nothing; with
// recording on (tests) it returns a node that keeps the class name and the arguments it was created
// with and serves every hook below. A system puts its real class in its slot inside installAll(), the
// one registration call, made at app start and by the world fixture after an engine reset; the reset
// returns every slot to its default with recording off.
//
// Openers call SystemWindows::<Class>.create(...) and treat nothing as "not opened". They reach a
// window's members only through the hook interfaces here, never through the window's own header:
// the real class derives from the hooks it serves.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Common/records/activity.h"
#include "Common/records/map.h"
#include "Common/records/task.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

// --- hooks ---

namespace window_hooks {

// The task tracker of the HUD.
class TaskTracker {
public:
    virtual ~TaskTracker() = default;
    // Only stores the value.
    virtual void setDefaultTouchPriority(int priority) = 0;
    // 1 the normal place, 2 the place used while the HUD's bottom row is expanded.
    virtual void updateTaskTipPosition(int place) = 0;
    virtual void stopAutoDoTask(int mode) = 0;
    virtual void addGuideArrowAction() = 0;
    virtual void autoDoTask(int taskId, int state, int kind, int mode) = 0;
    // The state given to the last automatic run.
    virtual int lastAutoState() const = 0;
    // The event window's do-task button.
    virtual void autoDoYZQKTask() = 0;
};

// The NPC dialog.
class NpcDialog {
public:
    virtual ~NpcDialog() = default;
    virtual void updateNpcTaskList(int npcId) = 0;
    // Copies what it needs.
    virtual void updateContent(const tagTASKITEMDATA& item) = 0;
    virtual void setTaskTypeMode(int kind) = 0;
};

// The NPC line box.
class LineBox {
public:
    virtual ~LineBox() = default;
    virtual void setDialogueKind(int kind) = 0;
    virtual int dialogueKind() const = 0;
    virtual void setPageIndex(int page) = 0;
    virtual int pageIndex() const = 0;
    // Asks the HUD to hide itself while the box is shown.
    virtual bool hidesHud() const = 0;
    virtual void updateContent(int page) = 0;
};

// A window with guide steps (workshop, compound window, goods grid, character, pet, skill, arena).
class GuideStep {
public:
    virtual ~GuideStep() = default;
    virtual void doGuideByID(int step) = 0;
};

// The equipment workshop.
class Workshop {
public:
    virtual ~Workshop() = default;
    virtual void showViewLayer(int tab) = 0;
};

// The pet window.
class Pet {
public:
    virtual ~Pet() = default;
    virtual void showPetComprehension() = 0;
};

// The social window's pages.
class SocialPages {
public:
    virtual ~SocialPages() = default;
    virtual void friendPage() = 0;
    virtual void emailPage() = 0;
    virtual void activePage() = 0;
};

// The operation guide overlay.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual void setOperation(int operation) = 0;
    virtual int operation() const = 0;
    virtual void updateContent() = 0;
};

}  // namespace window_hooks

// What a slot's stand-in returns while recording is on: it keeps its class and arguments and the
// hook calls it received as text, e.g. "updateTaskTipPosition(2)". A size argument becomes its
// content size.
class RecordedWindow : public eng::Node,
                       public window_hooks::TaskTracker,
                       public window_hooks::NpcDialog,
                       public window_hooks::LineBox,
                       public window_hooks::GuideStep,
                       public window_hooks::Workshop,
                       public window_hooks::Pet,
                       public window_hooks::SocialPages,
                       public window_hooks::Overlay {
public:
    static RecordedWindow* create(std::string windowClass, std::vector<std::string> arguments);
    const std::string& windowClass() const { return m_class; }
    // The create arguments as text, in order.
    const std::vector<std::string>& arguments() const { return m_arguments; }
    const std::vector<std::string>& calls() const { return m_calls; }
    bool called(const std::string& call) const;

    void setDefaultTouchPriority(int priority) override;
    int defaultTouchPriority() const { return m_touchPriority; }
    void updateTaskTipPosition(int place) override;
    void stopAutoDoTask(int mode) override;
    void addGuideArrowAction() override;
    void autoDoTask(int taskId, int state, int kind, int mode) override;
    int lastAutoState() const override { return m_autoState; }
    void autoDoYZQKTask() override;

    void updateNpcTaskList(int npcId) override;
    void updateContent(const tagTASKITEMDATA& item) override;
    const tagTASKITEMDATA& content() const { return m_content; }
    void setTaskTypeMode(int kind) override;

    void setDialogueKind(int kind) override;
    int dialogueKind() const override { return m_dialogueKind; }
    void setPageIndex(int page) override;
    int pageIndex() const override { return m_page; }
    bool hidesHud() const override { return m_hidesHud; }
    void setHidesHud(bool on) { m_hidesHud = on; }
    void updateContent(int page) override;

    void doGuideByID(int step) override;
    void showViewLayer(int tab) override;
    void showPetComprehension() override;
    void friendPage() override;
    void emailPage() override;
    void activePage() override;
    void setOperation(int operation) override;
    int operation() const override { return m_operation; }
    void updateContent() override;

private:
    RecordedWindow() = default;
    void note(std::string call) { m_calls.push_back(std::move(call)); }

    std::string m_class;
    std::vector<std::string> m_arguments;
    std::vector<std::string> m_calls;
    tagTASKITEMDATA m_content;
    int m_touchPriority = 0;
    int m_autoState = 0;
    int m_dialogueKind = 0;
    int m_page = -1;
    int m_operation = 1;
    bool m_hidesHud = false;
};

namespace system_windows_detail {

void addResetter(std::function<void()> reset);
// Every slot names itself here as it is made, with the question whether a real class is in it.
void addSlot(const char* windowClass, std::function<bool()> installed);
bool recording();
void setRecording(bool on);
eng::Node* standIn(const char* windowClass, std::vector<std::string> arguments, const eng::Size* size);
// What an installed class made; a window that could not be made is logged once here.
eng::Node* made(const char* windowClass, eng::Node* window);

std::string describe(eng::Size v);
std::string describe(eng::Vec2 v);
std::string describe(const eng::Node* v);
std::string describe(const game_copy_npc_s& v);
std::string describe(const award_res_s* v);
std::string describe(const map_player_r_subset* v);

template <class T>
std::string argumentText(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_convertible_v<const T&, std::string>)
        return std::string(value);
    else
        return describe(value);
}

template <class T>
const eng::Size* sizeOf(const T& value) {
    if constexpr (std::is_same_v<T, eng::Size>)
        return &value;
    else
        return nullptr;
}

}  // namespace system_windows_detail

template <class... Args>
class WindowSlot {
public:
    using Maker = std::function<eng::Node*(Args...)>;

    explicit WindowSlot(const char* windowClass) : m_class(windowClass) {
        system_windows_detail::addResetter([this] { m_maker = nullptr; });
        system_windows_detail::addSlot(windowClass, [this] { return installed(); });
    }
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    // The window, or nothing (none installed, or it could not be made).
    eng::Node* create(Args... args) const {
        if (m_maker) return system_windows_detail::made(m_class, m_maker(args...));
        const eng::Size* size = nullptr;
        ((size = size ? size : system_windows_detail::sizeOf(args)), ...);
        return system_windows_detail::standIn(m_class, {system_windows_detail::argumentText(args)...}, size);
    }
    // Puts the real class in the slot; an empty maker restores the stand-in.
    void install(Maker maker) { m_maker = std::move(maker); }
    bool installed() const { return static_cast<bool>(m_maker); }
    const char* windowClass() const { return m_class; }

private:
    const char* m_class;
    Maker m_maker;
};

// The task tracker also answers for the one that is alive.
class TrackerSlot : public WindowSlot<int> {
public:
    TrackerSlot();
    // The id of the task being done automatically.
    int m_nCurTaskID = 0;
    // The tracker that is alive, or nothing.
    window_hooks::TaskTracker* getInstance() const;
    // The real class replaces the accessor with its own.
    void installInstance(std::function<window_hooks::TaskTracker*()> accessor) { m_instance = std::move(accessor); }
    // A recorded tracker is the live one while it exists.
    void noteLive(RecordedWindow* tracker) { m_live = tracker; }

private:
    std::function<window_hooks::TaskTracker*()> m_instance;
    eng::WeakHandle<RecordedWindow> m_live;
};

// The NPC dialog and the task it shows when opened without an NPC.
class NpcDialogSlot : public WindowSlot<int> {
public:
    NpcDialogSlot();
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
    WindowSlot<int> channel_{"ChatView"};
    WindowSlot<int, uint32_t, std::string> private_{"ChatView"};
};

class SystemWindows {
public:
    // Tasks.
    static inline TrackerSlot qzCTaskTipView;
    static inline WindowSlot<int> qzCNpcTalkWnd{"qzCNpcTalkWnd"};
    static inline NpcDialogSlot qzCTaskContentWnd;
    static inline WindowSlot<> qzTaskWnd{"qzTaskWnd"};
    // Items and the character. The treasure-map window of a used treasure map: (priority, goods id).
    static inline WindowSlot<int, uint32_t> TreasureMapLayer{"TreasureMapLayer"};
    static inline WindowSlot<int> EquipViewController{"EquipViewController"};
    static inline WindowSlot<> CompoundViewController{"CompoundViewController"};
    static inline WindowSlot<eng::Size, int, int> goodsLayer{"goodsLayer"};
    static inline WindowSlot<eng::Size, int> TradeSys{"TradeSys"};
    static inline WindowSlot<eng::Size, int, int> ZhuanQianKunSys{"ZhuanQianKunSys"};
    static inline WindowSlot<eng::Size, int, eng::Node*> BagBgLayer{"BagBgLayer"};
    static inline WindowSlot<eng::Size, int> FigureL{"FigureL"};
    static inline WindowSlot<eng::Size, int> FigureSys{"FigureSys"};
    static inline WindowSlot<eng::Size, int> PetSys{"PetSys"};
    static inline WindowSlot<eng::Size, int> SkillSysWindowLayer{"SkillSysWindowLayer"};
    static inline WindowSlot<eng::Size, int, int, uint32_t> ViewOtherPlayerInfoSys{"ViewOtherPlayerInfoSys"};
    static inline WindowSlot<eng::Size, int, int, const map_player_r_subset*> ShowOtherPlayerInfoList{
        "ShowOtherPlayerInfoList"};
    // Social.
    static inline ChatViewSlot ChatView;
    static inline WindowSlot<> qzSocialWnd{"qzSocialWnd"};
    static inline WindowSlot<int> qzFriendWnd{"qzFriendWnd"};
    static inline WindowSlot<eng::Size, int, bool> LeagueSys{"LeagueSys"};
    static inline WindowSlot<> LeagueSkill{"LeagueSkill"};
    static inline WindowSlot<int, uint32_t, uint32_t, bool> GroupInfoLayer{"GroupInfoLayer"};
    // Activities.
    static inline WindowSlot<eng::Size, int> competitiveSys{"competitiveSys"};
    static inline WindowSlot<eng::Size, int> WorldBossSys{"WorldBossSys"};
    static inline WindowSlot<eng::Size, int> ActivitySys{"ActivitySys"};
    static inline WindowSlot<eng::Size, int> mustDoEveryDaySys{"mustDoEveryDaySys"};
    static inline WindowSlot<eng::Size, int> NoticeSys{"NoticeSys"};
    static inline WindowSlot<eng::Size, int, int> moneyTreeLayer{"moneyTreeLayer"};
    static inline WindowSlot<eng::Size, int, int> MigrationQianKunLayer{"MigrationQianKunLayer"};
    static inline WindowSlot<int> qzAnswerActivityWnd{"qzAnswerActivityWnd"};
    static inline WindowSlot<int> qzVipSysWnd{"qzVipSysWnd"};
    static inline WindowSlot<int> OfflinePracticeLayer{"OfflinePracticeLayer"};
    static inline WindowSlot<int> PayLayer{"PayLayer"};
    static inline WindowSlot<int> ShenShouInfoLayer{"ShenShouInfoLayer"};
    static inline WindowSlot<int> ActivateShenShouLayer{"ActivateShenShouLayer"};
    static inline WindowSlot<int> RankLayer{"RankLayer"};
    static inline WindowSlot<int, int> PayAwardLayer{"PayAwardLayer"};
    static inline WindowSlot<int> qzAchievementRecordWnd{"qzAchievementRecordWnd"};
    static inline WindowSlot<int, game_copy_npc_s> GameCopyLayer{"GameCopyLayer"};
    static inline WindowSlot<int, const award_res_s*, int> GameCopyGetLayer{"GameCopyGetLayer"};
    // The HUD's own parts that come with their own windows.
    static inline WindowSlot<eng::Size, int> BloodLayer{"BloodLayer"};
    static inline WindowSlot<> qzSmallMapControl{"qzSmallMapControl"};
    static inline WindowSlot<> qzMiniMapWnd{"qzMiniMapWnd"};
    static inline WindowSlot<int, int, int> qzGUseGoodWnd{"qzGUseGoodWnd"};
    static inline WindowSlot<int, eng::Vec2, int, int> qzGActiveFunWnd{"qzGActiveFunWnd"};
    static inline WindowSlot<int, int> qzNotEnoughGuideWnd{"qzNotEnoughGuideWnd"};
    // The same popup as a second confirmation of a text: (text, number).
    static inline WindowSlot<std::string, int> qzNotEnoughGuideText{"qzNotEnoughGuideWnd"};
    static inline WindowSlot<int> qzGOperateWnd{"qzGOperateWnd"};
    static inline WindowSlot<int> WindowLayer{"WindowLayer"};
    static inline WindowSlot<eng::Size, int> SetSys{"SetSys"};

    // Installs every real class built so far in its slot.
    static void installAll();
    // Every slot's class and whether a real class is in it, in the order the slots were made.
    static std::vector<std::pair<std::string, bool>> slots();
    // Stand-ins return a RecordedWindow while this is on; off after every engine reset. Switching
    // it empties the list of recorded creations.
    static void setRecording(bool on);
    static bool recording() { return system_windows_detail::recording(); }

    struct Creation {
        std::string windowClass;
        std::vector<std::string> arguments;
    };
    // What the stand-ins made while recording, in order.
    static const std::vector<Creation>& creations();
    static std::vector<Creation> creationsOf(const std::string& windowClass);
};
