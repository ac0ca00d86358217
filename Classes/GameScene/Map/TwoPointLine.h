#pragma once
// A straight line through two points: y = slope × x + intercept, or a vertical line when both x are
// equal. Answers are whole numbers.

#include "engine/base/Geometry.h"

class TwoPointLine {
public:
    TwoPointLine(eng::Vec2 p1, eng::Vec2 p2);

    // The x for a y (a vertical line's own x; a horizontal one has none: p1.x).
    int GetLineX(float y) const;
    // The y for an x (a vertical line has none: p1.y).
    int GetLineY(float x) const;

    bool isVertical() const { return m_vertical; }
    float slope() const { return m_slope; }
    float intercept() const { return m_intercept; }

private:
    eng::Vec2 m_p1;
    eng::Vec2 m_p2;
    float m_slope = 0;
    float m_intercept = 0;
    bool m_vertical = false;
};
