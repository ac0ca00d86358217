#pragma once
// The weekly dice-board event: the route's board of 32 cells on one of five paths with a small figure
// of the own character, the die that is rolled on the client, the walk of the figure and the report of
// the roll (0x0643); the server's answer (0xF643, "mig_qiankun_info_res") gives the board level,
// route, position, rolls left, task lock and what the landing opened. The event window
// (MigrationIndexLayer) opens on top of it for rewards, records and the event task.
//
// The server's numbers are checked before they reach the path table: a cell is clamped to 1–32, a
// walk from 32 or beyond takes no step, a board level outside 1–5 updates the labels but draws and
// moves nothing, and a route tone outside 1–5 names the first route. While no board is drawn a roll
// still plays the die and reports its value, without a walk.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"

namespace eng {
class Sprite;
class TextLabel;
class Touch;
}  // namespace eng

class MigrationQianKunLayer : public eng::Layer {
public:
    static constexpr int kCells = 32;
    static constexpr int kLevels = 5;
    static constexpr int kBoardTag = 10023;
    static constexpr int kBoardZ = 1;
    static constexpr int kFigureTag = 10011;
    static constexpr int kFigureZ = 5;
    static constexpr int kDieValueTag = 10034;
    static constexpr int kDieValueZ = 100;
    static constexpr int kFigureActionTag = 100010;
    static constexpr int kEventWindowZ = 100;
    static constexpr float kStepSeconds = 0.5f;
    static constexpr float kDieFallSeconds = 0.5f;
    static constexpr float kDieFrameSeconds = 0.1f;
    static constexpr float kFigureFrameSeconds = 0.2f;
    static constexpr float kCellScale = 20.0f / 31.0f;
    static constexpr eng::Size kTaskWindow{265, 331};
    static constexpr eng::Size kListWindow{478, 480};

    // Nothing when building fails. The integer is kept and not used.
    static MigrationQianKunLayer* create(eng::Size size, int priority, int value);
    ~MigrationQianKunLayer() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}
    void touchCancelled(eng::Touch*) override {}
    void registerWithTouchDispatcher() override;

    void UpDateDigQianKunInfo(const eng::NotificationPayload& payload);
    void ShowAccumulateRewards(eng::Ref* sender, eng::ControlEvent event);
    void ShowDiceRecords(eng::Ref* sender, eng::ControlEvent event);
    void ShakeDice(eng::Ref* sender, eng::ControlEvent event);
    void CloseSys(eng::Ref* sender);
    void onClose(const eng::NotificationPayload&) { CloseSys(nullptr); }
    // The short tip on the window's parent.
    void createTips(const char* text, int mode);
    // The walk's second form: only the moves of the die's steps from the cell `from` and the report,
    // on the figure found by its tags; the facing and the current position stay. Nothing calls it.
    void moveFigureByTags(int from, int die);

    // The point of a cell (clamped to 1–32) on a board level; nothing for a level outside 1–5.
    static std::optional<eng::Vec2> cellPoint(int64_t level, int64_t cell);
    // The facing of a step: 4 when x grows, 3 when it shrinks, else 1 when y grows or stays, 2 below.
    static int facing(eng::Vec2 from, eng::Vec2 to);
    // The route name of a tone; a tone outside 1–5 gives the first.
    static const char* routeName(int tone);
    // The frame prefix of the figure; nothing for a sex or school outside 1–2.
    static const char* figurePrefix(int sex, int school, bool walking, int facing);
    // A die value 1–6 drawn uniformly from eng::Random.
    static int rollDie();

    // Seen by tests.
    eng::Node* background() const { return m_pBackground; }
    eng::ControlButton* dieButton() const { return m_pDieButton; }
    eng::ControlButton* rewardsButton() const { return m_pRewardsButton; }
    eng::ControlButton* recordsButton() const { return m_pRecordsButton; }
    eng::TextLabel* valueLabel(int row) const { return row >= 0 && row < 4 ? m_pValues[row] : nullptr; }
    eng::Node* board() const;
    eng::Sprite* figure() const;
    int64_t position() const { return m_nPosition; }
    int routeId() const { return m_nRouteId; }
    int boardLevel() const { return m_nBoardLevel; }

private:
    enum class FigureMode { Create, StopAll, Switch };

    MigrationQianKunLayer() = default;
    bool init(eng::Size size, int priority, int value);
    void addWidgets();
    void addInfoPanel();
    // Opens the event window on this window's centre.
    void openEventWindow(int priority, int mode);
    bool hasEventTask() const;
    void drawBoard(int position, int routeId);
    // The facing from the cell min(position, 31) to the next one.
    int standingFacing() const;
    void animateFigure(int facing, bool walking, FigureMode mode);
    void onDieFallen(eng::Node* die);
    void onDieSpun(eng::Node* die);
    void walk(int64_t from, int die);
    void onStep();
    void onWalkEnd();
    void onReport() { sendRoll(m_nDie); }
    void sendRoll(int die);

    eng::Size m_size;
    int m_nPriority = 0;
    int m_nValue = 0;
    eng::Node* m_pBackground = nullptr;
    eng::ControlButton* m_pRewardsButton = nullptr;
    eng::ControlButton* m_pRecordsButton = nullptr;
    eng::ControlButton* m_pDieButton = nullptr;
    std::array<eng::TextLabel*, 4> m_pValues{};
    int m_nRouteId = 0;
    int64_t m_nPosition = 0;  // may pass 32 after a walk
    int m_nDie = 0;
    int m_nBoardLevel = 0;
    std::array<int, 6> m_steps{1, 1, 1, 1, 1, 1};
    int m_nStepCounter = 0;
    uint32_t m_nRollsLeft = 0;
    int m_nTaskLock = 0;
};
