#pragma once
// Conversions of map coordinates (floats from taps, tables and server records) to the integers the
// map, the walk grid and the wire records use: every conversion clamps to its target range first, so
// that a negative, huge or undefined value never leaves the range.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Geometry.h"

using PointPath = std::vector<eng::Vec2>;

namespace map_point {

// trunc(v) held inside [lo, hi]; NaN gives 0 (or lo when 0 lies outside).
template <class T>
T truncClamped(double v, T lo = std::numeric_limits<T>::min(), T hi = std::numeric_limits<T>::max()) {
    if (std::isnan(v)) return lo > 0 ? lo : (hi < 0 ? hi : T{0});
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<T>(std::trunc(v));
}

inline int32_t toInt(double v) { return truncClamped<int32_t>(v); }
inline uint32_t toU32(double v) { return truncClamped<uint32_t>(v); }
inline uint16_t toU16(double v) { return truncClamped<uint16_t>(v); }
inline int64_t toI64(double v) { return truncClamped<int64_t>(v); }

// A unit's drawing order among the map's children: units lower on the screen come in front.
inline int32_t depthAt(float y) { return toInt(2048.0 - static_cast<double>(y)); }

// √((ax − bx)² + (ay − by)²), 0 when that is not above 0.
inline float distance(eng::Vec2 a, eng::Vec2 b) {
    double dx = static_cast<double>(a.x) - b.x;
    double dy = static_cast<double>(a.y) - b.y;
    double d = std::sqrt(dx * dx + dy * dy);
    return d > 0 ? static_cast<float>(d) : 0.0f;
}

// The distance truncated to an integer, as the walking thresholds compare it.
inline int32_t wholeDistance(eng::Vec2 a, eng::Vec2 b) { return toInt(distance(a, b)); }

}  // namespace map_point
