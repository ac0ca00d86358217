#pragma once
// The formulas the rasteriser paints by, pixel by pixel: where a pixel samples its picture (16.16 fixed
// point), how two texels mix (bilinear), how a texel takes a tint and how the result blends with what
// is under it. The general path is these and nothing more; every routine gives their integers.
// (Inline and defined before any loop takes another encoding, so every copy of the loops calls one build
// of these.)

#include <algorithm>
#include <cstdint>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace eng::raster::formula {

// A blend factor of a source of alpha a: one, and the factors this renderer does not know, are 255.
inline uint32_t factor(unsigned f, uint32_t a) {
    switch (f) {
        case kBlendZero: return 0;
        case kBlendSrcAlpha: return a;
        case kBlendOneMinusSrcAlpha: return 255 - a;
        default: return 255;
    }
}

inline uint32_t channelSum(uint32_t s, uint32_t fs, uint32_t d, uint32_t fd) {
    return std::min<uint32_t>(255, mul255(s, fs) + mul255(d, fd));
}

// The source blended over the pixel by the blend function, channel by channel (source-over of
// premultiplied colour is {one, one minus source alpha}).
inline uint32_t blendPixel(uint32_t src, uint32_t dst, const BlendFunc& b) {
    const uint32_t sa = alpha(src);
    const uint32_t fs = factor(b.src, sa), fd = factor(b.dst, sa);
    return packRgba(channelSum(red(src), fs, red(dst), fd), channelSum(green(src), fs, green(dst), fd),
                    channelSum(blue(src), fs, blue(dst), fd), channelSum(sa, fs, alpha(dst), fd));
}

// A texel tinted by the vertex colour (both premultiplied).
inline uint32_t modulate(uint32_t texel, uint32_t colour) {
    return packRgba(mul255(red(texel), red(colour)), mul255(green(texel), green(colour)), mul255(blue(texel), blue(colour)),
                    mul255(alpha(texel), alpha(colour)));
}

// Two texels mixed by f/256 of the second (f of [0, 256]), two channels at a time.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    const uint32_t ga = ((((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    return rb | (ga << 8);
}

// The weight of the second texel of a 16.16 coordinate's pair: its fraction in 1/256 texels.
inline uint32_t fraction(int64_t t) { return (static_cast<uint32_t>(t) >> 8) & 0xff; }

// 16.16 fixed point, rounded half away from zero (as llround, without the library call), held to
// what 64 bits hold.
[[gnu::always_inline]] inline int64_t fixed64(double v) {
    const double scaled = v * 65536.0;
    if (scaled >= 0 && scaled <= 0x1p62) return static_cast<int64_t>(scaled + 0.5);  // most: no clamp, no sign
    const double t = std::clamp(scaled, -0x1p62, 0x1p62);
    return t >= 0 ? static_cast<int64_t>(t + 0.5) : -static_cast<int64_t>(0.5 - t);
}

// A step between neighbouring pixels, in 32 bits.
inline int32_t fixed(double v) { return static_cast<int32_t>(std::clamp<int64_t>(fixed64(v), INT32_MIN, INT32_MAX)); }

inline int clampedTexel(int64_t t, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(t, lo, hi)); }

// fixed64(a·0.5 + b·(y + 0.5) + c): a texel coordinate at the centre of row y's pixel 0 (a: its step
// along the row, b: down the rows, c: at the frame's corner), a's half taken once. Each pixel of a row
// is this plus whole steps, so a row painted in pieces samples as the row painted whole.
class RowCoordinate {
public:
    RowCoordinate(double a, double b, double c) : half_(a * 0.5), b_(b), c_(c) {}
    [[gnu::always_inline]] int64_t at(int y) const { return fixed64(half_ + b_ * (y + 0.5) + c_); }

private:
    double half_, b_, c_;
};

}  // namespace eng::raster::formula
