#pragma once
// A node that keeps a list of filled polygons, segments and dots and draws them every frame.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();

    void drawPolygon(const std::vector<Vec2>& vertices, Color4F fill, float borderWidth, Color4F borderColor);
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    void drawDot(Vec2 centre, float radius, Color4F color);
    void clear() { shapes_.clear(); }

    // The bounds of everything drawn so far in node space (polygon vertices, dots and segments with their
    // radius); an empty rectangle when nothing is drawn. A clipping node uses it for a stencil's shape.
    Rect drawnBounds() const;

    void draw(Renderer& renderer) override;

private:
    DrawNode() = default;

    struct Shape {
        enum class Kind { Polygon, Segment, Dot } kind;
        std::vector<Vec2> points;
        Color4F fill;
        float width = 0;  // border width, or radius
        Color4F borderColor;
    };
    std::vector<Shape> shapes_;
};

}  // namespace eng
