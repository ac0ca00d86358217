#pragma once
// A camera helper that nothing in the running flows uses: it divides the map into a 3 × 3 grid of
// rectangles (numbered 1–9 row by row from the bottom left: columns [0, W/2), [W/2, M.w − W/2),
// [M.w − W/2, M.w), rows likewise, W the window and M the map size) and moves the layer holding the
// map according to the rectangle a target lies in, at 130 pixels per second, kept inside the map.
// Corners (1, 3, 7, 9) leave the layer where it is; the centre (5) brings the target to the window's
// centre; the top and bottom middle (8, 2) shift x only, the left and right middle (4, 6) y only.

#include <array>

#include "GameScene/Map/MapPoint.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"

class WorldObject;

class TouchMoveHandle : public eng::Ref {
public:
    static constexpr float kSpeed = 130;

    // Created on first use (observing "playerIdle"); the accessor keeps the name it has always had.
    static TouchMoveHandle* sharedBagGlobalDataLogic();
    static void purge();
    ~TouchMoveHandle() override;
    void destroy();

    void ReSetData(WorldObject* player, eng::Sprite* mapSprite, eng::Node* layer);
    void RemoveData();

    // --- the grid ---
    // The rectangle (1–9) holding a map point, 0 outside the map.
    int rectangleOf(eng::Vec2 point) const;
    const eng::Rect& rectangle(int number) const { return m_rects[static_cast<size_t>(number - 1)]; }

    // --- moves ---
    void ChooseMoveWithPoint(eng::Vec2 from, eng::Vec2 to);
    void handle(const PointPath& path, eng::Vec2 point);
    void MapMoveWithArrPath();
    void MapMoveBetweenPointCallback();
    PointPath AstarPathToMapPath(const PointPath& path) const { return path; }
    // The layer to a position clamped inside the map, over its distance / 130 s.
    void MapMoveTo(eng::Vec2 position);
    void MapMoveToOnTop(eng::Vec2 from, eng::Vec2 to);
    void MapMoveToOnSide(eng::Vec2 from, eng::Vec2 to);
    eng::Vec2 clampedLayerPosition(eng::Vec2 position) const;
    void CorrectTargetPosition(eng::Vec2 point);
    float correction() const { return m_correction; }
    // Where the straight line from a to b crosses the grid's inner borders.
    PointPath GetPointOfIntersection(eng::Vec2 a, eng::Vec2 b) const;
    // Inserts the points into the path by their distance from `from`.
    static void SequenceInsertWithDis(PointPath& path, const PointPath& points, eng::Vec2 from);

    // --- smaller operations ---
    static float getDistance(eng::Vec2 a, eng::Vec2 b) { return map_point::distance(a, b); }
    static float GetMoveTime(eng::Vec2 a, eng::Vec2 b) { return getDistance(a, b) / kSpeed; }
    static bool _IsWithinDist(float x, float y, float w, float h, float px, float py);
    void RoleMoveTo(float seconds, eng::Vec2 point);
    void moveContainer1(eng::Vec2 point);
    void oneSidecallback();
    void StopMapAction();
    void MoveWithPath() {}
    void RoleMoveCallback() {}
    void playerCrollSideLineHandler(const eng::NotificationPayload&) {}
    void playerIdle(const eng::NotificationPayload&) {}

    const PointPath& walkPath() const { return m_walkPath; }
    const PointPath& mapPath() const { return m_mapPath; }
    void setMiddlePoint(eng::Vec2 p) { m_middle = p; }

private:
    TouchMoveHandle() = default;
    void layOut();

    eng::Size m_winSize;
    eng::Size m_mapSize;
    eng::WeakHandle<eng::Sprite> m_mapSprite;
    eng::WeakHandle<WorldObject> m_player;
    eng::WeakHandle<eng::Node> m_layer;
    PointPath m_walkPath;
    PointPath m_mapPath;
    eng::Vec2 m_moveFrom;
    eng::Vec2 m_moveTo;
    eng::Vec2 m_middle;
    float m_correction = 0;
    std::array<eng::Rect, 9> m_rects{};
};
