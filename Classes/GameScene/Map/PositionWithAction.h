#pragma once
// The timed straight move of one walking step: the engine's move-to that also keeps the unit's drawing
// order right while it crosses the isometric map (re-sorted at its first progress call and once after
// each crossing of a 15-pixel line along its main direction of travel) and draws the unit translucent
// on cells the walk grid marks for it.

#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Ref.h"

class WorldObject;

class PositionWithAction : public eng::MoveTo {
public:
    static constexpr float kSpeed = 130;
    static constexpr float kLine = 15;
    // Crossings kept per step at most (a step across a huge span re-sorts only this often).
    static constexpr size_t kMaxPassTimes = 4096;

    static PositionWithAction* create(float seconds, eng::Vec2 from, eng::Vec2 to, WorldObject* target);
    bool initWithDuration(float seconds, eng::Vec2 to);
    // Without target and pass times.
    PositionWithAction* clone() const override;
    void startWithTarget(eng::Node* target) override { MoveTo::startWithTarget(target); }
    void step(int64_t dtMicros) override { MoveTo::step(dtMicros); }
    void update(float t) override;

    void _initPassTime(eng::Vec2 from);
    // Seconds from the start at which the move crosses the lines still ahead.
    const std::vector<float>& passTimes() const { return m_passTimes; }
    eng::Vec2 endPoint() const { return m_endPoint; }

private:
    PositionWithAction(float seconds, eng::Vec2 to) : MoveTo(seconds, to), m_endPoint(to) {}

    eng::Vec2 m_endPoint;
    eng::WeakHandle<WorldObject> m_unit;
    std::vector<float> m_passTimes;
};
