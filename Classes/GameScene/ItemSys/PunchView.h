#pragma once
// The layout of a view for punching gem sockets: a paged grid of equipment, a paged grid of gems, a
// socket diagram and the cost. Nothing opens it and it sends nothing; its actions are empty.

#include <array>

#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

class PageView;
namespace eng {
class Sprite;
}

class PunchView : public eng::Layer {
public:
    static constexpr int kPriority = -131;
    static constexpr int kGridPriority = -130;
    static constexpr int kCells = 40;

    static PunchView* create(eng::Sprite* background);
    ~PunchView() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override { return true; }
    void punchPacketRcv(const eng::NotificationPayload&) {}
    void mountCallback(eng::Ref*) {}
    void cancelCallback(eng::Ref*) {}
    void equipPageSwitched(int page);
    void gemPageSwitched(int page);

    PageView* equipGrid() const { return m_grids[0]; }
    PageView* gemGrid() const { return m_grids[1]; }
    eng::Sprite* redDot(int grid) const { return m_dots[static_cast<size_t>(grid)]; }

private:
    PunchView() = default;
    bool initWithBackground(eng::Sprite* background);
    PageView* addGrid(eng::Node* panel, eng::Vec2 at);

    std::array<PageView*, 2> m_grids{};
    std::array<eng::Sprite*, 2> m_dots{};
    float m_fRightWidth = 0;
};
