/*
 * Records shapes in node space and replays them to the renderer in the order they were added. The
 * add methods fill one shared Shape record, whose width is a border width for polygons and a
 * radius otherwise, so draw and drawnBounds check the kind before using it. Shapes stay until
 * clear is called.
 */
#include "engine/render/DrawNode.h"

#include <algorithm>

namespace eng {

DrawNode* DrawNode::create() { return initAndAutorelease(new DrawNode); }

void DrawNode::drawPolygon(const std::vector<Vec2>& vertices, Color4F fill, float borderWidth,
                           Color4F borderColor) {
    if (vertices.empty()) return;
    shapes_.push_back({Shape::Kind::Polygon, vertices, fill, borderWidth, borderColor});
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    shapes_.push_back({Shape::Kind::Segment, {from, to}, color, radius, {}});
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4F color) {
    shapes_.push_back({Shape::Kind::Dot, {centre}, color, radius, {}});
}

Rect DrawNode::drawnBounds() const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Shape& s : shapes_) {
        // A polygon's area is its vertices' (the border is decoration); a radius reaches all round.
        float grow = s.kind == Shape::Kind::Polygon ? 0 : s.width;
        for (Vec2 p : s.points) {
            // Seeding from the first point keeps the origin out of the bounds: a lone dot at (10,
            // 5) with radius 3 gives x 7, y 2 and a size of 6 by 6.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x - grow);
            y0 = std::min(y0, p.y - grow);
            x1 = std::max(x1, p.x + grow);
            y1 = std::max(y1, p.y + grow);
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

void DrawNode::draw(Renderer& renderer) {
    for (const Shape& s : shapes_) {
        switch (s.kind) {
        case Shape::Kind::Polygon:
            renderer.drawPolygon(this, s.points, s.fill, s.width, s.borderColor);
            break;
        case Shape::Kind::Segment:
            // The fixed indices hold because drawSegment stores exactly two points and drawDot
            // one.
            renderer.drawSegment(this, s.points[0], s.points[1], s.width, s.fill);
            break;
        case Shape::Kind::Dot:
            renderer.drawDot(this, s.points[0], s.width, s.fill);
            break;
        }
    }
}

}  // namespace eng
