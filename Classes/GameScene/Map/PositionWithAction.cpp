/*
 * Works out in advance when a straight move crosses the sorting lines, then uses those times up as
 * the move progresses. create() fills the list through _initPassTime(); update() compares the
 * elapsed seconds with its front entry, and a crossing clears the unit's order flag so that the
 * following update() sorts again. The unit is held weakly: if it is gone, only the plain move
 * continues.
 */
#include "GameScene/Map/PositionWithAction.h"

#include <cmath>

#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Unit.h"
#include "engine/base/Log.h"

PositionWithAction* PositionWithAction::create(float seconds, eng::Vec2 from, eng::Vec2 to, WorldObject* target) {
    auto* action = new PositionWithAction(seconds, to);
    action->m_unit = target;
    action->autorelease();
    action->_initPassTime(from);
    return action;
}

bool PositionWithAction::initWithDuration(float seconds, eng::Vec2 to) {
    setDurationMicros(eng::Scheduler::toMicros(seconds));
    end_ = to;
    m_endPoint = to;
    return true;
}

PositionWithAction* PositionWithAction::clone() const {
    return cloneBase(eng::autoreleased(new PositionWithAction(duration(), m_endPoint)));
}

// Times assume kSpeed whatever duration create() was given, so they fit the move only when its
// seconds equal distance / 130.
void PositionWithAction::_initPassTime(eng::Vec2 from) {
    m_passTimes.clear();
    const double x0 = from.x, y0 = from.y, x1 = m_endPoint.x, y1 = m_endPoint.y;
    const double slope = x1 != x0 ? (y1 - y0) / (x1 - x0) : 0;
    // The flatter axis is stepped: (0,0) to (100,50) has slope 0.5 and goes along x. Slopes of 1
    // or steeper, and vertical moves, go along y, which also keeps the division by slope away from
    // 0.
    const bool alongX = x1 != x0 && slope > -1 && slope < 1;
    // The stepping coordinate runs from s0 to s1; the other follows the line through the start.
    const double s0 = alongX ? x0 : y0;
    const double s1 = alongX ? x1 : y1;
    const bool up = s1 >= s0;
    auto other = [&](double s) {
        if (alongX) return y0 + slope * (s - x0);
        return x1 != x0 ? x0 + (s - y0) / slope : x0;
    };
    auto beyond = [&](double s, double o) {
        const double oEnd = alongX ? y1 : x1;
        const double oStart = alongX ? y0 : x0;
        // A sample on the end point itself still counts as a crossing.
        constexpr double kEps = 1e-6;
        bool past = up ? s > s1 + kEps : s < s1 - kEps;
        bool otherPast = oEnd >= oStart ? o > oEnd + kEps : o < oEnd - kEps;
        return past || otherPast;
    };
    double p = s0, prevOther = other(s0);
    while (m_passTimes.size() < kMaxPassTimes) {
        // Upward from 20, 21 / 15 truncates to 1 and gives 30. Downward from 40, 39 / 15 truncates
        // to 2 and gives 30; without the -1, a point on 30 would find 30 again.
        double next = up ? std::trunc((p + 1) / kLine) * kLine + kLine : std::trunc((p - 1) / kLine) * kLine;
        double o = other(next);
        // NaN compares false in beyond(), so it needs the separate finite test to stop the loop.
        if (beyond(next, o) || !std::isfinite(next) || !std::isfinite(o)) break;
        double ds = next - p, dother = o - prevOther;
        m_passTimes.push_back(static_cast<float>(std::sqrt(ds * ds + dother * dother) / kSpeed));
        p = next;
        prevOther = o;
    }
    float sum = 0;
    // Segment times become times from the start: x 0 to 40 crosses 15 and 30, about 0.115 s each,
    // giving 0.115 and 0.231.
    for (float& t : m_passTimes) t = sum += t;
}

void PositionWithAction::update(float t) {
    if (auto* unit = dynamic_cast<Unit*>(m_unit.get())) {
        if (!unit->GetZOrder()) {
            unit->SetGMZOrder();
            unit->SetZOrder(true);
        }
        if (eng::Sprite* body = unit->getSprite()) {
            MapManagerLayer* map = unit->getMapManagerLayer();
            bool translucent = map && map->GetPointValueInMapOpacity(unit->position());
            body->setOpacity(translucent ? 130 : 255);
        }
        // One entry at most is used per call; if a long frame passes two lines, the second waits
        // for the next call.
        if (!m_passTimes.empty() && static_cast<double>(t) * duration() > m_passTimes.front()) {
            unit->SetZOrder(false);
            eng::log("PositionWithAction zorder %d", unit->GetZOrderPosition());
            m_passTimes.erase(m_passTimes.begin());
        }
    }
    MoveTo::update(t);
}
