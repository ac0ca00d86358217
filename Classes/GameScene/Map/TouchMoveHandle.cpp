/*
 * Scrolls the map layer to follow a target and walks the player in step with it. ReSetData must
 * come first, as it supplies the weak handles and the sizes from which the grid is laid out.
 * MapMoveWithArrPath takes the first point of the path stored by handle and splits the straight
 * way to it at the grid borders. MapMoveBetweenPointCallback then plays one leg at a time,
 * scheduling itself until none is left.
 */
#include "GameScene/Map/TouchMoveHandle.h"

#include <algorithm>
#include <cmath>

#include "GameScene/Map/TwoPointLine.h"
#include "GameScene/Map/WorldObject.h"
#include "engine/actions/Actions.h"
#include "engine/base/Reset.h"
#include "engine/scene/Director.h"

namespace {
TouchMoveHandle* s_instance = nullptr;
}  // namespace

TouchMoveHandle* TouchMoveHandle::sharedBagGlobalDataLogic() {
    // Registered after the centre's hook, the purge runs while the centre lives.
    static const bool hooked = (eng::NotificationCenter::shared(), eng::registerResetHook([] { purge(); }), true);
    (void)hooked;
    if (!s_instance) {
        s_instance = new TouchMoveHandle();
        eng::NotificationCenter::shared().addObserver(s_instance, &TouchMoveHandle::playerIdle, "playerIdle");
    }
    return s_instance;
}

void TouchMoveHandle::purge() {
    if (!s_instance) return;
    TouchMoveHandle* instance = s_instance;
    // The pointer is cleared before the release, so code run by the destructor finds no
    // half-destroyed instance here.
    s_instance = nullptr;
    instance->release();
}

TouchMoveHandle::~TouchMoveHandle() { destroy(); }

void TouchMoveHandle::destroy() { eng::NotificationCenter::shared().removeObserver(this, "playerIdle"); }

void TouchMoveHandle::ReSetData(WorldObject* player, eng::Sprite* mapSprite, eng::Node* layer) {
    m_player = player;
    m_mapSprite = mapSprite;
    m_layer = layer;
    m_winSize = eng::Director::instance().winSize();
    m_mapSize = mapSprite ? mapSprite->contentSize() : eng::Size{};
    // Both sizes must be set by now, because the rectangles derive from them; a later change of
    // either needs another ReSetData.
    layOut();
}

void TouchMoveHandle::RemoveData() {
    m_player.reset();
    m_mapSprite.reset();
    m_layer.reset();
    m_walkPath.clear();
    m_mapPath.clear();
}

void TouchMoveHandle::layOut() {
    const float W = m_winSize.width, H = m_winSize.height;
    // Four edges bound three columns: a window 800 wide over a map 2000 wide gives 0, 400, 1600
    // and 2000.
    const float xs[4] = {0, W / 2, m_mapSize.width - W / 2, m_mapSize.width};
    const float ys[4] = {0, H / 2, m_mapSize.height - H / 2, m_mapSize.height};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m_rects[static_cast<size_t>(row * 3 + column)] =
                eng::Rect(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
}

int TouchMoveHandle::rectangleOf(eng::Vec2 p) const {
    for (int i = 0; i < 9; ++i) {
        const eng::Rect& r = m_rects[static_cast<size_t>(i)];
        // Lower edges belong to a rectangle and upper edges do not: with a column edge at 400, x =
        // 400 falls in the second column.
        if (p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY()) return i + 1;
    }
    return 0;
}

// --- moves ---

void TouchMoveHandle::ChooseMoveWithPoint(eng::Vec2 from, eng::Vec2 to) {
    eng::Node* layer = m_layer.get();
    if (!layer) return;
    m_moveFrom = from;
    m_moveTo = to;
    switch (rectangleOf(to)) {
        case 1:
        case 3:
        case 7:
        case 9:
            layer->stopAllActions();
            MapMoveTo(layer->position());
            break;
        // A target at x = 1000 in a window 800 wide needs the layer at 400 - 1000 = -600, which
        // shows it at 400.
        case 5: MapMoveTo({m_winSize.width / 2 - to.x, m_winSize.height / 2 - to.y}); break;
        case 2:
        case 8: MapMoveToOnTop(from, to); break;
        case 4:
        case 6: MapMoveToOnSide(from, to); break;
        default: break;
    }
}

void TouchMoveHandle::MapMoveToOnTop(eng::Vec2 from, eng::Vec2 to) {
    if (eng::Node* layer = m_layer.get()) MapMoveTo({layer->position().x + (from.x - to.x), layer->position().y});
}

void TouchMoveHandle::MapMoveToOnSide(eng::Vec2 from, eng::Vec2 to) {
    if (eng::Node* layer = m_layer.get()) MapMoveTo({layer->position().x, layer->position().y + (from.y - to.y)});
}

eng::Vec2 TouchMoveHandle::clampedLayerPosition(eng::Vec2 p) const {
    const float lowX = m_winSize.width - m_mapSize.width, lowY = m_winSize.height - m_mapSize.height;
    // The layer may lie between window size minus map size and 0: with 800 and 2000, -1500 becomes
    // -1200 and 100 becomes 0. The min is applied last, so a map smaller than the window, whose
    // lower bound is positive, rests at 0.
    return {std::min(0.0f, std::max(lowX, p.x)), std::min(0.0f, std::max(lowY, p.y))};
}

void TouchMoveHandle::MapMoveTo(eng::Vec2 position) {
    eng::Node* layer = m_layer.get();
    if (!layer) return;
    const eng::Vec2 to = clampedLayerPosition(position);
    // The time is taken to the clamped target, so a move cut short at the map's edge keeps its
    // speed: 260 pixels take 2 seconds.
    layer->runAction(eng::Sequence::create({eng::MoveTo::create(GetMoveTime(layer->position(), to), to),
                                            eng::CallFunc::create(this, &TouchMoveHandle::RoleMoveCallback)}));
}

void TouchMoveHandle::handle(const PointPath& path, eng::Vec2) {
    m_mapPath = path;
    if (WorldObject* player = m_player.get(); player && !path.empty()) player->MovePath(path);
}

PointPath TouchMoveHandle::GetPointOfIntersection(eng::Vec2 a, eng::Vec2 b) const {
    PointPath out;
    const TwoPointLine line(a, b);
    // Both ends are excluded, so a target lying on a border is not added a second time. Level
    // lines also drop out of the y test, where GetLineX could not give a crossing.
    auto between = [](float v, float p, float q) { return v > std::min(p, q) && v < std::max(p, q); };
    const float W = m_winSize.width, H = m_winSize.height;
    for (float x : {W / 2, m_mapSize.width - W / 2})
        if (!line.isVertical() && between(x, a.x, b.x)) out.push_back({x, static_cast<float>(line.GetLineY(x))});
    for (float y : {H / 2, m_mapSize.height - H / 2})
        if (between(y, a.y, b.y)) out.push_back({static_cast<float>(line.GetLineX(y)), y});
    return out;
}

void TouchMoveHandle::SequenceInsertWithDis(PointPath& path, const PointPath& points, eng::Vec2 from) {
    for (eng::Vec2 p : points) {
        const float d = getDistance(from, p);
        // The path must already be ordered by distance. Each point goes before the first farther
        // one: 300 and then 100 put into {500} give {100, 300, 500}.
        auto at = std::find_if(path.begin(), path.end(), [&](eng::Vec2 q) { return getDistance(from, q) > d; });
        path.insert(at, p);
    }
}

void TouchMoveHandle::MapMoveWithArrPath() {
    WorldObject* player = m_player.get();
    if (!player || m_mapPath.empty()) return;
    const eng::Vec2 from = player->position();
    const eng::Vec2 target = m_mapPath.front();
    m_walkPath = {target};
    // The crossings come grouped by border, not in walking order; inserting them by distance sorts
    // them ahead of the target.
    SequenceInsertWithDis(m_walkPath, GetPointOfIntersection(from, target), from);
    MapMoveBetweenPointCallback();
}

void TouchMoveHandle::MapMoveBetweenPointCallback() {
    WorldObject* player = m_player.get();
    if (!player || m_walkPath.empty()) return;
    const eng::Vec2 from = player->position();
    const eng::Vec2 next = m_walkPath.front();
    m_walkPath.erase(m_walkPath.begin());
    const float seconds = GetMoveTime(from, next);
    ChooseMoveWithPoint(from, next);
    RoleMoveTo(seconds, next);
    // The delay lasts as long as the player's leg and runs on the player, so stopping all the
    // player's actions also ends the chain.
    player->runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create(this, &TouchMoveHandle::MapMoveBetweenPointCallback)}));
}

void TouchMoveHandle::CorrectTargetPosition(eng::Vec2 point) {
    eng::Node* layer = m_layer.get();
    const float o = layer ? std::fabs(std::trunc(layer->position().x)) : 0;
    if (point.x > o && point.x < 400) m_correction = point.x - o;
    // This test can overwrite the result above, and when neither holds the earlier correction
    // stays. With the layer at x = -150.7, o is 150, so a point at 300 gives 150 on a map 2000
    // wide.
    if (o + point.x > m_mapSize.width / 2) m_correction = m_mapSize.width - o;
}

// --- smaller operations ---

bool TouchMoveHandle::_IsWithinDist(float x, float y, float w, float h, float px, float py) {
    return px > x && px < x + w && py > y && py < y + h;
}

void TouchMoveHandle::RoleMoveTo(float seconds, eng::Vec2 point) {
    if (WorldObject* player = m_player.get()) player->MoveToWithTime(seconds, point);
}

void TouchMoveHandle::moveContainer1(eng::Vec2 point) {
    eng::Node* layer = m_layer.get();
    if (!layer) return;
    layer->stopAllActions();
    // The distance is divided by 60 as well, so 7800 pixels take 1 second, and the point is used
    // without clamping.
    const float seconds = getDistance(layer->position(), point) / kSpeed / 60;
    WorldObject* player = m_player.get();
    eng::Action* then = player ? static_cast<eng::IntervalAction*>(eng::CallFunc::create(player, &WorldObject::callback1))
                               : static_cast<eng::IntervalAction*>(eng::DelayTime::create(0));
    layer->runAction(eng::Sequence::create({eng::MoveTo::create(seconds, point), static_cast<eng::IntervalAction*>(then)}));
}

void TouchMoveHandle::oneSidecallback() {
    eng::Node* layer = m_layer.get();
    WorldObject* player = m_player.get();
    if (!layer || !player) return;
    moveContainer1({layer->position().x + (player->position().x - m_middle.x), layer->position().y});
}

void TouchMoveHandle::StopMapAction() {
    if (eng::Sprite* map = m_mapSprite.get()) map->stopAllActions();
}
