/*
 * Fixes slope and intercept once in the constructor; the lookups only solve for the missing
 * coordinate.
 */
#include "GameScene/Map/TwoPointLine.h"

#include <cmath>

#include "GameScene/Map/MapPoint.h"

TwoPointLine::TwoPointLine(eng::Vec2 p1, eng::Vec2 p2) : m_p1(p1), m_p2(p2) {
    m_vertical = p1.x == p2.x;
    if (m_vertical) return;
    m_slope = (p2.y - p1.y) / (p2.x - p1.x);
    m_intercept = p1.y - m_slope * p1.x;
}

int TwoPointLine::GetLineX(float y) const {
    // A level line would divide by zero below.
    if (m_vertical || m_slope == 0) return map_point::toInt(m_p1.x);
    return map_point::toInt((y - m_intercept) / m_slope);
}

int TwoPointLine::GetLineY(float x) const {
    if (m_vertical) return map_point::toInt(m_p1.y);
    return map_point::toInt(m_slope * x + m_intercept);
}
