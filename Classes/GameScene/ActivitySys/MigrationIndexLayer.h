#pragma once
// The dice board's event window, always a child of the board: mode 1 the weekly roll rewards with a
// claim per row (0x0644), mode 2 the player's coloured event records (0x0645), mode 3 the first task
// of the event-task list and any other mode that event task id, with its description, rewards and a
// button that sends the player to do it or hands it in (0x0608).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Net/PendingRequest.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"

class GridView;
namespace eng {
class Sprite;
class Touch;
}  // namespace eng

class MigrationIndexLayer : public eng::Layer {
public:
    static constexpr int kRewardMode = 1;
    static constexpr int kRecordMode = 2;
    static constexpr int kFirstTaskMode = 3;
    static constexpr int kClaimTag = 100011;
    static constexpr int kDefaultCondition = 50;

    // Nothing when building fails.
    static MigrationIndexLayer* create(eng::Size size, int priority, int mode);
    ~MigrationIndexLayer() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}
    void touchCancelled(eng::Touch*) override {}
    void registerWithTouchDispatcher() override;

    void InitRewardInfo(const eng::NotificationPayload& payload);
    void InitRecordInfo(const eng::NotificationPayload& payload);
    void ShowGiftInfo(eng::Ref* sender);
    void GetRewardReq(eng::Ref* sender, eng::ControlEvent event);
    void DoTask(eng::Ref* sender, eng::ControlEvent event);
    void FinishTask(eng::Ref* sender, eng::ControlEvent event);
    void CloseSys(eng::Ref* sender);
    void onTaskTalk(const eng::NotificationPayload&) { CloseSys(nullptr); }
    // The short tip on the window's parent; nothing calls it.
    void createTips(const char* text, int mode);

    // A record split at "#" into its shown pieces: a leading code 1–5 gives the colour of the rest.
    struct Segment {
        std::string text;
        eng::Color3B colour;
    };
    static std::vector<Segment> segments(std::string_view record);
    // The task page's rewards at a player level: experience as the whole part of the single-precision
    // base × level^1.042, silver as base + level × 30, both saturated to int.
    static int experienceOf(int base, int level);
    static int silverOf(int base, int level);

    // Seen by tests.
    int mode() const { return m_nMode; }
    eng::Node* background() const { return m_pBackground; }
    GridView* grid() const { return m_pGrid; }
    eng::ControlButton* taskButton() const { return m_pTaskButton; }
    // The reward row k (from 1), nothing outside the list.
    eng::Node* rewardRow(int k) const;

private:
    MigrationIndexLayer() = default;
    bool init(eng::Size size, int priority, int mode);
    void addFrame();
    void addRewardList();
    void addRecordList();
    void addTaskPage(int taskId);
    void addTaskRewards(int taskId);
    void addCloseButton(eng::Vec2 anchor);
    void addTaskButton(int taskId);

    eng::Size m_size;
    int m_nPriority = 0;
    int m_nMode = 0;
    PendingRequest m_claim;
    bool m_bClosed = false;
    eng::Node* m_pBackground = nullptr;
    eng::Node* m_pPanel = nullptr;
    GridView* m_pGrid = nullptr;
    eng::ControlButton* m_pTaskButton = nullptr;
};
