// Walking the own player: taps, joystick and window orders, fight moves, the straight-line tests and
// the A* path through the walk grid.

#include <cmath>
#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/Player.h"
#include "GameScene/Map/WorldAssets.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"

namespace {

// Compared with the distance cut to a whole number: 49.9 counts as 49 and does nothing, 50 walks.
constexpr int kTapMinDistance = 49;   // a tap this close does nothing
constexpr int kWalkMinDistance = 19;  // nor does a target this close after the blocked-cell replacement
constexpr int kOrderNearDistance = 50;
constexpr int kAstarMinDistance = 29;
constexpr float kSampleStep = 10;
// Straight lines are sampled over the map only; this bounds a line between far-away points.
constexpr int kMaxSamples = 1 << 16;

}  // namespace

// A missing, stopped or stunned player cannot walk. Taps and fight moves ask this first.
bool MapManagerLayer::ownPlayerCanWalk() const {
    Player* player = getPlayer();
    return player && !player->GetStopStatus() && !player->GetStunStatus();
}

// Steps along the axis that changes more, so neighbouring samples are never much further apart
// than the step. From (0,0) to (100,50) the slope is 0.5 and the samples are (10,5), (20,10) up to
// (100,50). The start is never tested, and the end only when a step lands on it. Equal points
// count as vertical and give no sample.
template <class Test>
void MapManagerLayer::walkLine(eng::Vec2 a, eng::Vec2 b, bool truncateStep, Test test) {
    const bool vertical = a.x == b.x;
    const double slope = vertical ? 0 : (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
    const bool alongX = !vertical && slope > -1 && slope < 1;
    const double s0 = alongX ? a.x : a.y, s1 = alongX ? b.x : b.y;
    const double o1 = alongX ? b.y : b.x, o0 = alongX ? a.y : a.x;
    const double step = s1 >= s0 ? kSampleStep : -kSampleStep;
    constexpr double kEps = 1e-6;
    double s = s0;
    // At 10 pixels a step the limit reaches 655360 pixels along the stepping axis.
    for (int n = 0; n < kMaxSamples; ++n) {
        s += step;
        // Cutting the stepping coordinate drops a fractional start at once: from 12.7 the samples
        // are 22, 32, 42.
        if (truncateStep) s = std::trunc(s);
        // The division is reached only with a slope of at least 1 in size; horizontal lines step
        // along x and vertical ones keep a.x.
        double o = vertical ? a.x : alongX ? a.y + slope * (s - a.x) : a.x + (s - a.y) / slope;
        // The small tolerance keeps a last sample that rounding pushes just beyond the end.
        bool past = step > 0 ? s > s1 + kEps : s < s1 - kEps;
        bool otherPast = o1 >= o0 ? o > o1 + kEps : o < o1 - kEps;
        if (past || otherPast) return;
        eng::Vec2 sample = alongX ? eng::Vec2{static_cast<float>(s), static_cast<float>(o)}
                                  : eng::Vec2{static_cast<float>(o), static_cast<float>(s)};
        if (!test(sample)) return;
    }
}

// True at the first sample the walk grid refuses. A line whose longer axis spans less than one
// step has no samples and counts as free.
bool MapManagerLayer::DetermineTwoPointObstacle(eng::Vec2 a, eng::Vec2 b) {
    bool blocked = false;
    walkLine(a, b, true, [&](eng::Vec2 p) {
        blocked = !GetPointValueInMap(p);
        return !blocked;
    });
    return blocked;
}

// Gives the last free sample before the first refused one: from (0,0) to (100,0) with x = 40
// refused, the result is (30,0). If the very first sample is refused, a comes back, which callers
// see as a distance of 0.
eng::Vec2 MapManagerLayer::GetEnableMidPoint(eng::Vec2 a, eng::Vec2 b) {
    if (map_point::distance(a, b) < kSampleStep) return b;
    eng::Vec2 last = a;
    bool blocked = false;
    walkLine(a, b, false, [&](eng::Vec2 p) {
        blocked = !GetPointValueInMap(p);
        if (!blocked) last = p;
        return !blocked;
    });
    return blocked ? last : b;
}

PointPath MapManagerLayer::OptimalPath(std::vector<coordinte_s> cells) {
    PointPath points;
    if (cells.size() <= 1) return points;
    // The start lies at the back and is dropped, since the unit already stands there. Reading on
    // from the back turns target, middle, start into the points middle, target.
    cells.pop_back();
    const map_info_s info = gridInfo();
    while (!cells.empty()) {
        coordinte_s p = AstarArr::screen_from_45(info, cells.back());
        cells.pop_back();
        points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    return points;
}

void MapManagerLayer::GetAstarPathWithDestpoint(eng::Vec2 a, eng::Vec2 b) {
    // Cleared before any early return, so a refused or failed search leaves an empty path and not
    // the previous one.
    m_pathCells.clear();
    m_pathPoints.clear();
    const int32_t dis = map_point::wholeDistance(a, b);
    eng::log("dis  ====== %d", dis);
    AstarArr* grid = walkGrid();
    if (dis <= kAstarMinDistance || !grid || !m_searcher) return;
    const map_info_s info = gridInfo();
    const coordinte_s from = cellOf(a), to = cellOf(b);
    m_searcher->reset();
    // No search is run towards a blocked target.
    if (GetPointValueInMap(b)) m_searcher->findpath(from.x, from.y, to.x, to.y, *grid);
    // This is the searcher's own list, emptied here while its cells are copied in walking order. A
    // list holding only the start is no path and is cleared too.
    auto& queue = m_searcher->path();
    if (queue.size() > 1) {
        queue.pop_back();  // the start
        while (!queue.empty()) {
            const coordinte_s cell{queue.back().row, queue.back().column};
            queue.pop_back();
            const coordinte_s p = AstarArr::screen_from_45(info, cell);
            m_pathCells.push_back(cell);
            m_pathPoints.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
        }
    } else {
        queue.clear();
    }
    eng::log("pAstarArr->getMapValue(destAstarArr.x,destAstarArr.y) == %d", grid->getMapValue(to.x, to.y));
}

void MapManagerLayer::TouchCallBack(eng::Vec2 target) {
    Player* player = getPlayer();
    if (!ownPlayerCanWalk()) return;
    const eng::Vec2 from = player->position();
    if (map_point::wholeDistance(from, target) <= kTapMinDistance) return;
    if (target.x < 0 || target.y < 0 || target.x > m_mapSize.width || target.y > m_mapSize.height) return;
    // A tap on a blocked cell becomes the furthest free sample towards it. That may lie right
    // beside the player, hence the second, smaller distance test.
    if (!GetPointValueInMap(target)) target = GetEnableMidPoint(from, target);
    if (map_point::wholeDistance(from, target) <= kWalkMinDistance) return;
    if (DetermineTwoPointObstacle(from, target)) {
        GetAstarPathWithDestpoint(from, target);
    } else {
        m_pathCells.clear();
        // A free line needs no search; the single point is the whole path.
        m_pathPoints = {target};
    }
    player->MovePath(m_pathPoints);
}

void MapManagerLayer::TaskNpcCallBack(const auto_move_point_s& order) {
    Player* player = getPlayer();
    if (!player) return;
    const eng::Vec2 target{order.x, order.y};
    if (order.map_id == static_cast<uint32_t>(m_mapId)) {
        const eng::Vec2 from = player->position();
        // Orders closer than 50 go straight to the point without a line test, and do not post
        // "TOUCH_AUTO_START".
        const bool near = map_point::wholeDistance(from, target) < kOrderNearDistance;
        if (!near && DetermineTwoPointObstacle(from, target)) {
            GetAstarPathWithDestpoint(from, target);
            // The search ends on the centre of the point's cell, up to 30 px off: a window that
            // waits for the player on its point (a collect bar) would wait for ever.
            if (!m_pathPoints.empty() && m_pathPoints.back() != target) m_pathPoints.push_back(target);
        } else {
            m_pathCells.clear();
            m_pathPoints = {target};
        }
        player->MovePath(m_pathPoints);
        if (!near) eng::NotificationCenter::shared().post("TOUCH_AUTO_START");
        return;
    }
    // The destination is on another map, so the point is packed into 16 bits per axis: 120.7
    // becomes 120, -3 becomes 0 and 70000 becomes 65535.
    replace_map_req_s request{map_point::toU16(order.x), map_point::toU16(order.y), playerRecord()->role_id,
                              order.map_id};
    // Game-copy maps send no request, except the divine beast map. The payload points at a local
    // variable, so an observer must not keep it after the post.
    if (GetMapType() != kGameCopyType || m_mapId == kDivineBeastMapId)
        eng::NotificationCenter::shared().post("replace_map_req", eng::NotificationPayload::ofPointer(&request));
}

// Returns the path to the caller and does not start the walk itself. Without a player, or when the
// walking conditions fail, the path is just the target. A search that finds nothing gives an empty
// path.
PointPath MapManagerLayer::FightMoveCallBack(eng::Vec2 target) {
    Player* player = getPlayer();
    if (!player) return {target};
    const eng::Vec2 from = player->position();
    // A coordinate of 0 or less means staying in place; the distance is then 0 and the path is the
    // player's own point.
    if (target.x <= 0 || target.y <= 0) target = from;
    if (ownPlayerCanWalk() && map_point::wholeDistance(from, target) > kTapMinDistance && containsPoint(target)) {
        if (!GetPointValueInMap(target)) target = GetEnableMidPoint(from, target);
        if (DetermineTwoPointObstacle(from, target)) {
            GetAstarPathWithDestpoint(from, target);
            return m_pathPoints;
        }
    }
    m_pathCells.clear();
    m_pathPoints = {target};
    return m_pathPoints;
}

void MapManagerLayer::TouchAction(eng::Vec2 point) {
    if (!m_pMapLayer) return;
    eng::Sprite* marker = eng::Sprite::create();
    if (!marker) return;
    marker->setPosition(point);
    m_pMapLayer->addChild(marker, kTapMarkerZ);
    // The handle is weak and names the newest marker only; each marker removes itself once its
    // frames have played.
    m_tapMarker = marker;
    eng::Animation* frames =
        world_assets::numberedFrames("%s_%02d.png", "a_djtx", 1, 20, 0.05f, eng::Animation::Missing::StopAtFirst);
    marker->runAction(eng::Sequence::create({eng::Animate::create(frames), eng::RemoveSelf::create()}));
}

// The time argument is ignored, and a null unit is only logged.
void MapManagerLayer::ObjectMove(Unit* unit, eng::Vec2 point, float) {
    eng::log(" MapManagerLayer::ObjectMove entry ");
    eng::log("moveto =========================================== (%f, %f)", point.x, point.y);
    if (unit) unit->MoveTo(point);
    eng::log(" MapManagerLayer::ObjectMove end ");
}
