#include "engine/render/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng::raster {

PixelBox PixelBox::intersection(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// --- polygons to spans ---

namespace {

struct Crossing {
    double x;
    int direction;
};

// The first pixel whose centre is at or right of x.
int firstCentreAtOrAfter(double x) { return static_cast<int>(std::ceil(x - 0.5)); }

}  // namespace

namespace {

bool convex(const Point* p, std::size_t n) {
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = p[i], &b = p[(i + 1) % n], &c = p[(i + 2) % n];
        double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s != 0 && sign != 0 && s != sign) return false;
        if (s != 0) sign = s;
    }
    return true;
}

}  // namespace

namespace {

// An upright rectangle (corners in either turn) takes the same pixels every row: the general path's
// two crossings of each row are its two sides, so the run is worked out once.
bool uprightRectangleSpans(const Point* p, std::size_t count, const PixelBox& box, std::vector<Span>& out) {
    if (count != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)  // far from any surface (and no NaN): the general path's limits
        if (!(std::abs(p[i].x) < 1e15) || !(std::abs(p[i].y) < 1e15)) return false;
    const bool along = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    const bool across = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!along && !across) return false;
    const double top = std::min(p[0].y, p[2].y), bottom = std::max(p[0].y, p[2].y);
    const double left = std::min(p[0].x, p[2].x), right = std::max(p[0].x, p[2].x);
    if (box.empty() || !(left < right)) return true;
    const int x0 = std::max(box.x0, firstCentreAtOrAfter(left));
    const int x1 = std::min(box.x1, firstCentreAtOrAfter(right));
    if (x0 >= x1) return true;
    const int y0 = std::max(box.y0, firstCentreAtOrAfter(top));
    const int y1 = std::min(box.y1, firstCentreAtOrAfter(bottom));
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        if (yc >= top && yc < bottom) out.push_back({y, x0, x1});
    }
    return true;
}

}  // namespace

void polygonSpans(const Point* points, std::size_t count, const PixelBox& box, std::vector<Span>& out) {
    if (uprightRectangleSpans(points, count, box, out)) return;
    polygonSpansGeneral(points, count, box, out);
}

void polygonSpansGeneral(const Point* points, std::size_t count, const PixelBox& box, std::vector<Span>& out) {
    if (count < 3 || box.empty()) return;
    double top = points[0].y, bottom = points[0].y;
    for (std::size_t i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    const int y0 = std::max(box.y0, firstCentreAtOrAfter(top));
    const int y1 = std::min(box.y1, firstCentreAtOrAfter(bottom));
    auto emit = [&](int y, double from, double to) {
        int x0 = std::max(box.x0, firstCentreAtOrAfter(from));
        int x1 = std::min(box.x1, firstCentreAtOrAfter(to));
        if (x0 < x1) out.push_back({y, x0, x1});
    };
    // The edges once: an edge holds the row centres from its upper end (inclusive) to its lower one.
    struct Edge {
        double top, bottom, x, slope;
        int direction;
    };
    static thread_local std::vector<Edge> edges;
    edges.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Point &p = points[i], &q = points[(i + 1) % count];
        if (p.y == q.y) continue;
        const Point &a = p.y < q.y ? p : q, &b = p.y < q.y ? q : p;
        edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), q.y > p.y ? 1 : -1});
    }
    if (convex(points, count)) {
        // One run a row, from the leftmost crossing to the rightmost: the same pixels as the winding rule.
        for (int y = y0; y < y1; ++y) {
            const double yc = y + 0.5;
            double from = 1e300, to = -1e300;
            for (const Edge& e : edges) {
                if (yc < e.top || yc >= e.bottom) continue;
                double x = e.x + (yc - e.top) * e.slope;
                from = std::min(from, x);
                to = std::max(to, x);
            }
            if (from < to) emit(y, from, to);
        }
        return;
    }
    static thread_local std::vector<Crossing> crossings;
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        crossings.clear();
        for (const Edge& e : edges)
            if (yc >= e.top && yc < e.bottom) crossings.push_back({e.x + (yc - e.top) * e.slope, e.direction});
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        double start = 0;
        for (const Crossing& c : crossings) {
            int before = winding;
            winding += c.direction;
            if (before == 0 && winding != 0) start = c.x;
            if (before != 0 && winding == 0) emit(y, start, c.x);
        }
    }
}

// --- painting ---

namespace {

uint32_t factor(unsigned f, uint32_t srcAlpha) {
    switch (f) {
        case kBlendZero: return 0;
        case kBlendSrcAlpha: return srcAlpha;
        case kBlendOneMinusSrcAlpha: return 255 - srcAlpha;
        default: return 255;  // one, and the factors this renderer does not know
    }
}

bool isOne(unsigned f) { return f != kBlendZero && f != kBlendSrcAlpha && f != kBlendOneMinusSrcAlpha; }

uint32_t channelSum(uint32_t s, uint32_t fs, uint32_t d, uint32_t fd) {
    return std::min<uint32_t>(255, mul255(s, fs) + mul255(d, fd));
}

uint32_t blendPixel(uint32_t src, uint32_t dst, const BlendFunc& b) {
    uint32_t sa = alpha(src);
    uint32_t fs = factor(b.src, sa), fd = factor(b.dst, sa);
    return packRgba(channelSum(red(src), fs, red(dst), fd), channelSum(green(src), fs, green(dst), fd),
                    channelSum(blue(src), fs, blue(dst), fd), channelSum(sa, fs, alpha(dst), fd));
}

uint32_t modulate(uint32_t texel, uint32_t colour) {
    return packRgba(mul255(red(texel), red(colour)), mul255(green(texel), green(colour)),
                    mul255(blue(texel), blue(colour)), mul255(alpha(texel), alpha(colour)));
}

// Two texels mixed by f/256 of the second, both lanes pairs at once.
uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    uint32_t rb = (((a & 0x00ff00ffu) * g + (b & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    uint32_t ga = ((((a >> 8) & 0x00ff00ffu) * g + ((b >> 8) & 0x00ff00ffu) * f) >> 8) & 0x00ff00ffu;
    return rb | (ga << 8);
}

// The same mixes as mix(mix(a0, a1, fx), mix(b0, b1, fx), fy) of the texel pairs at a and b, a channel
// to a 16-bit lane (no sum passes 255 · 256, so the lanes stay exact).
using U8x4 = uint8_t __attribute__((vector_size(4)));
using U8x8 = uint8_t __attribute__((vector_size(8)));
using U16x4 = uint16_t __attribute__((vector_size(8)));
using U16x8 = uint16_t __attribute__((vector_size(16)));

U16x8 pairLanes(const uint32_t* t) {
    U8x8 bytes;
    std::memcpy(&bytes, t, sizeof bytes);
    return __builtin_convertvector(bytes, U16x8);
}

// (256 − f) in the lanes of the first texel, f in those of the second, for each f of [0, 256).
struct WeightTable {
    U16x8 lanes[256];
    constexpr WeightTable() : lanes{} {
        for (int f = 0; f < 256; ++f) {
            const auto w = static_cast<uint16_t>(f), g = static_cast<uint16_t>(256 - f);
            lanes[f] = U16x8{g, g, g, g, w, w, w, w};
        }
    }
};
constexpr WeightTable kWeights;

U16x8 weights(uint32_t f) { return kWeights.lanes[f]; }

uint32_t mixPairs(const uint32_t* a, const uint32_t* b, uint32_t fx, uint32_t fy) {
    const U16x8 wx = weights(fx);
    const U16x8 h = pairLanes(a) * wx, k = pairLanes(b) * wx;
    const U16x8 rows = (__builtin_shufflevector(h, k, 0, 1, 2, 3, 8, 9, 10, 11) +
                        __builtin_shufflevector(h, k, 4, 5, 6, 7, 12, 13, 14, 15)) >> 8;
    const U16x8 s = rows * weights(fy);
    const U16x4 mixed = (__builtin_shufflevector(s, s, 0, 1, 2, 3) + __builtin_shufflevector(s, s, 4, 5, 6, 7)) >> 8;
    const U8x4 bytes = __builtin_convertvector(mixed, U8x4);
    uint32_t out;
    std::memcpy(&out, &bytes, sizeof out);
    return out;
}

void paintSolid(uint32_t* row, const Span& s, const Paint& p) {
    uint32_t c = p.colour;
    uint32_t sa = alpha(c);
    uint32_t fs = factor(p.blend.src, sa), fd = factor(p.blend.dst, sa);
    uint32_t sr = mul255(red(c), fs), sg = mul255(green(c), fs), sb = mul255(blue(c), fs), sA = mul255(sa, fs);
    if (fd == 0) {
        std::fill(row + s.x0, row + s.x1, packRgba(sr, sg, sb, sA));
        return;
    }
    for (int x = s.x0; x < s.x1; ++x) {
        uint32_t d = row[x];
        row[x] = packRgba(std::min<uint32_t>(255, sr + mul255(red(d), fd)), std::min<uint32_t>(255, sg + mul255(green(d), fd)),
                          std::min<uint32_t>(255, sb + mul255(blue(d), fd)), std::min<uint32_t>(255, sA + mul255(alpha(d), fd)));
    }
}

// 16.16 fixed point, rounded half away from zero (as llround, without the library call).
int32_t fixed(double v) {
    double t = v * 65536.0;
    return static_cast<int32_t>(t >= 0 ? static_cast<int64_t>(t + 0.5) : -static_cast<int64_t>(0.5 - t));
}

// Writes one sampled texel with the tint and blend of the paint.
struct Writer {
    const Paint& p;
    bool white;      // the vertex colour changes nothing
    bool overwrite;  // a full-alpha source replaces what is under it
    bool keepsUnder; // a source of nothing leaves what is under it

    explicit Writer(const Paint& paint)
        : p(paint),
          white(paint.colour == 0xffffffffu),
          overwrite((isOne(paint.blend.src) || paint.blend.src == kBlendSrcAlpha) &&
                    (paint.blend.dst == kBlendOneMinusSrcAlpha || paint.blend.dst == kBlendZero)),
          keepsUnder(paint.blend.dst == kBlendOneMinusSrcAlpha || isOne(paint.blend.dst)) {}

    void operator()(uint32_t& d, uint32_t texel) const {
        uint32_t s = white ? texel : modulate(texel, p.colour);
        if (alpha(s) == 255 && overwrite)
            d = s;
        else if (s != 0 || !keepsUnder)
            d = blendPixel(s, d, p.blend);
    }
};

// The sampling loops. `Write` is the Writer or, for opaque pictures that replace what is under them
// untinted, a plain store; a span whose v does not change reads fixed texel rows.
template <class Write>
void sampleNearest(uint32_t* row, const Span& s, const Paint& p, int32_t u, int32_t v, int32_t du, int32_t dv,
                   const Write& write) {
    const Image& img = *p.picture;
    const PixelBox& box = p.sampleBox;
    const int32_t xMax = box.x1 - 1, yMax = box.y1 - 1;
    if (dv == 0) {
        const uint32_t* texels = img.pixels.data() + static_cast<std::size_t>(std::clamp(v >> 16, box.y0, yMax)) * img.width;
        for (int x = s.x0; x < s.x1; ++x, u += du) write(row[x], texels[std::clamp(u >> 16, box.x0, xMax)]);
        return;
    }
    for (int x = s.x0; x < s.x1; ++x, u += du, v += dv)
        write(row[x], img.pixels[static_cast<std::size_t>(std::clamp(v >> 16, box.y0, yMax)) * img.width +
                                 std::clamp(u >> 16, box.x0, xMax)]);
}

template <class Write>
void sampleBilinear(uint32_t* row, const Span& s, const Paint& p, int32_t u, int32_t v, int32_t du, int32_t dv,
                    const Write& write) {
    const Image& img = *p.picture;
    const uint32_t* texels = img.pixels.data();
    const std::size_t w = static_cast<std::size_t>(img.width);
    const PixelBox& box = p.sampleBox;
    const int32_t xMax = box.x1 - 1, yMax = box.y1 - 1;
    auto rowOf = [&](int32_t t) { return texels + static_cast<std::size_t>(std::clamp(t, box.y0, yMax)) * w; };
    if (dv == 0) {
        const uint32_t* r0 = rowOf(v >> 16);
        const uint32_t* r1 = rowOf((v >> 16) + 1);
        const uint32_t fy = (static_cast<uint32_t>(v) >> 8) & 0xff;
        for (int x = s.x0; x < s.x1; ++x, u += du) {
            int32_t tx = u >> 16;
            uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xff;
            int32_t x0 = std::clamp(tx, box.x0, xMax), x1 = std::clamp(tx + 1, box.x0, xMax);
            write(row[x], mix(mix(r0[x0], r0[x1], fx), mix(r1[x0], r1[x1], fx), fy));
        }
        return;
    }
    for (int x = s.x0; x < s.x1; ++x, u += du, v += dv) {
        int32_t tx = u >> 16, ty = v >> 16;
        uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xff, fy = (static_cast<uint32_t>(v) >> 8) & 0xff;
        int32_t x0 = std::clamp(tx, box.x0, xMax), x1 = std::clamp(tx + 1, box.x0, xMax);
        const uint32_t* r0 = rowOf(ty);
        const uint32_t* r1 = rowOf(ty + 1);
        write(row[x], mix(mix(r0[x0], r0[x1], fx), mix(r1[x0], r1[x1], fx), fy));
    }
}

// --- shortcuts for pictures: the run of a span that reads inside the sample box, without clamping ---

// The pixels k of [0, n) whose texel (t + k·dt) >> 16 lies in [lo, hi]: one run, as the steps are even,
// found from its ends (most spans clamp a pixel or none).
struct Run {
    int begin = 0, end = 0;
};

Run within(int32_t t, int32_t dt, int lo, int hi, int n) {
    auto inside = [&](int k) {
        const int64_t texel = (t + int64_t{dt} * k) >> 16;
        return texel >= lo && texel <= hi;
    };
    int b = 0, e = n;
    while (b < n && !inside(b)) ++b;
    while (e > b && !inside(e - 1)) --e;
    return {b, e};
}

Run common(Run a, Run b) {
    Run r{std::max(a.begin, b.begin), std::min(a.end, b.end)};
    return r.begin < r.end ? r : Run{};
}

// Paints span s from its run of unclamped texels, and the pixels before and after it by the general loop.
template <class Body, class General>
void byRun(const Span& s, Run run, int32_t u, int32_t v, int32_t du, int32_t dv, const Body& body,
           const General& general) {
    if (run.begin >= run.end) {
        general(s, u, v);
        return;
    }
    auto at = [](int32_t t, int32_t dt, int k) { return static_cast<int32_t>(t + int64_t{dt} * k); };
    if (run.begin > 0) general(Span{s.y, s.x0, s.x0 + run.begin}, u, v);
    body(s.x0 + run.begin, run.end - run.begin, at(u, du, run.begin), at(v, dv, run.begin));
    if (s.x0 + run.end < s.x1) general(Span{s.y, s.x0 + run.end, s.x1}, at(u, du, run.end), at(v, dv, run.end));
}

template <class Write>
void sampleNearestRun(uint32_t* row, const Span& s, const Paint& p, int32_t u, int32_t v, int32_t du, int32_t dv,
                      const Write& write, bool plain) {
    const Image& img = *p.picture;
    const PixelBox& box = p.sampleBox;
    const int n = s.x1 - s.x0;
    const Run run = common(within(u, du, box.x0, box.x1 - 1, n), within(v, dv, box.y0, box.y1 - 1, n));
    auto general = [&](const Span& part, int32_t pu, int32_t pv) { sampleNearest(row, part, p, pu, pv, du, dv, write); };
    auto body = [&](int x0, int count, int32_t bu, int32_t bv) {
        uint32_t* out = row + x0;
        if (dv == 0) {
            const uint32_t* texels = img.pixels.data() + static_cast<std::size_t>(bv >> 16) * img.width;
            if (plain && du == 65536) {
                std::copy_n(texels + (bu >> 16), count, out);
            } else if (plain && du == -65536) {
                const uint32_t* from = texels + (bu >> 16);
                for (int k = 0; k < count; ++k) out[k] = from[-k];
            } else {
                for (int k = 0; k < count; ++k, bu += du) write(out[k], texels[bu >> 16]);
            }
            return;
        }
        const uint32_t* texels = img.pixels.data();
        const std::size_t w = static_cast<std::size_t>(img.width);
        for (int k = 0; k < count; ++k, bu += du, bv += dv)
            write(out[k], texels[static_cast<std::size_t>(bv >> 16) * w + (bu >> 16)]);
    };
    byRun(s, run, u, v, du, dv, body, general);
}

template <class Write>
void sampleBilinearRun(uint32_t* row, const Span& s, const Paint& p, int32_t u, int32_t v, int32_t du, int32_t dv,
                       const Write& write) {
    const Image& img = *p.picture;
    const PixelBox& box = p.sampleBox;
    const int n = s.x1 - s.x0;
    // Both texels of a pair inside the box; a span of fixed rows clamps its rows once.
    Run run = within(u, du, box.x0, box.x1 - 2, n);
    if (dv != 0) run = common(run, within(v, dv, box.y0, box.y1 - 2, n));
    auto general = [&](const Span& part, int32_t pu, int32_t pv) { sampleBilinear(row, part, p, pu, pv, du, dv, write); };
    const uint32_t* texels = img.pixels.data();
    const std::size_t w = static_cast<std::size_t>(img.width);
    auto body = [&](int x0, int count, int32_t bu, int32_t bv) {
        uint32_t* out = row + x0;
        if (dv == 0) {
            const uint32_t* r0 = texels + static_cast<std::size_t>(std::clamp(bv >> 16, box.y0, box.y1 - 1)) * w;
            const uint32_t* r1 = texels + static_cast<std::size_t>(std::clamp((bv >> 16) + 1, box.y0, box.y1 - 1)) * w;
            const uint32_t fy = (static_cast<uint32_t>(bv) >> 8) & 0xff;
            for (int k = 0; k < count; ++k, bu += du) {
                const int32_t tx = bu >> 16;
                const uint32_t fx = (static_cast<uint32_t>(bu) >> 8) & 0xff;
                write(out[k], mixPairs(r0 + tx, r1 + tx, fx, fy));
            }
            return;
        }
        for (int k = 0; k < count; ++k, bu += du, bv += dv) {
            const int32_t tx = bu >> 16;
            const uint32_t fx = (static_cast<uint32_t>(bu) >> 8) & 0xff, fy = (static_cast<uint32_t>(bv) >> 8) & 0xff;
            const uint32_t* r0 = texels + static_cast<std::size_t>(bv >> 16) * w + tx;
            const uint32_t* r1 = r0 + w;
            write(out[k], mixPairs(r0, r1, fx, fy));
        }
    };
    byRun(s, run, u, v, du, dv, body, general);
}

bool fitsInt32(int64_t t) { return t >= INT32_MIN && t <= INT32_MAX; }

void paintPicture(uint32_t* row, const Span& s, const Paint& p, bool shortcuts) {
    const double cx = s.x0 + 0.5, cy = s.y + 0.5;
    int32_t u = fixed(p.map.ux * cx + p.map.uy * cy + p.map.u0);
    int32_t v = fixed(p.map.vx * cx + p.map.vy * cy + p.map.v0);
    const int32_t du = fixed(p.map.ux), dv = fixed(p.map.vx);
    bool bilinear = p.bilinear;
    if (bilinear) {
        // Samples on texel centres all along the span mix nothing.
        bilinear = (((u - 32768) | (v - 32768) | du | dv) & 0xffff) != 0;
        if (bilinear) u -= 32768, v -= 32768;
    }
    const Writer writer(p);
    auto store = [](uint32_t& d, uint32_t t) { d = t; };
    const bool plain = writer.white && writer.overwrite && p.pictureOpaque;
    // The shortcuts step in 64 bits where the general loop would leave 32.
    const int n = s.x1 - s.x0;
    shortcuts = shortcuts && fitsInt32(u + int64_t{du} * n) && fitsInt32(v + int64_t{dv} * n);
    if (shortcuts) {
        if (bilinear)
            plain ? sampleBilinearRun(row, s, p, u, v, du, dv, store) : sampleBilinearRun(row, s, p, u, v, du, dv, writer);
        else
            plain ? sampleNearestRun(row, s, p, u, v, du, dv, store, true)
                  : sampleNearestRun(row, s, p, u, v, du, dv, writer, false);
        return;
    }
    if (bilinear)
        plain ? sampleBilinear(row, s, p, u, v, du, dv, store) : sampleBilinear(row, s, p, u, v, du, dv, writer);
    else
        plain ? sampleNearest(row, s, p, u, v, du, dv, store) : sampleNearest(row, s, p, u, v, du, dv, writer);
}

}  // namespace

bool paintCovers(const Paint& p) {
    bool srcWhole = isOne(p.blend.src) || p.blend.src == kBlendSrcAlpha;
    bool dstGone = p.blend.dst == kBlendOneMinusSrcAlpha || p.blend.dst == kBlendZero;
    if (!srcWhole || !dstGone || alpha(p.colour) != 255) return false;
    return p.kind == Paint::Kind::Solid || p.pictureOpaque;
}

namespace {

void paint(Image& target, const Span& span, const Paint& paint, bool shortcuts) {
    if (span.x0 >= span.x1) return;
    uint32_t* row = target.pixels.data() + static_cast<std::size_t>(span.y) * target.width;
    if (paint.kind == Paint::Kind::Solid)
        paintSolid(row, span, paint);
    else if (paint.picture && !paint.picture->empty() && !paint.sampleBox.empty())
        paintPicture(row, span, paint, shortcuts);
}

}  // namespace

void paintSpan(Image& target, const Span& span, const Paint& p) { paint(target, span, p, true); }

void paintSpanGeneral(Image& target, const Span& span, const Paint& p) { paint(target, span, p, false); }

// --- coverage ---

namespace {

uint64_t fromBit(int x) { return ~uint64_t{0} << (x & 63); }
uint64_t toBit(int x) { return ~uint64_t{0} >> (63 - (x & 63)); }  // bits up to x's, inclusive

// The first x in [x, end) of a row whose bit is `set`, or end; bits past the row's words are clear.
int nextBit(const uint64_t* row, int words, int x, int end, bool set) {
    while (x < end) {
        const int w = x >> 6;
        if (w >= words) return set ? end : x;
        const uint64_t bits = (set ? row[w] : ~row[w]) & fromBit(x);
        if (bits) return std::min(end, (w << 6) + __builtin_ctzll(bits));
        x = (w + 1) << 6;
    }
    return end;
}

// Appends the clear runs of [x0, x1) of a row.
void clearRuns(const uint64_t* row, int words, int y, int x0, int x1, std::vector<Span>& out) {
    for (int x = nextBit(row, words, x0, x1, false); x < x1;) {
        const int end = nextBit(row, words, x, x1, true);
        out.push_back({y, x, end});
        x = nextBit(row, words, end, x1, false);
    }
}

}  // namespace

void Coverage::reset(int height) {
    height_ = std::max(0, height);
    bits_.assign(static_cast<std::size_t>(height_) * static_cast<std::size_t>(words_), 0);
}

void Coverage::widen(int words) {
    if (words <= words_) return;
    std::vector<uint64_t> wider(static_cast<std::size_t>(height_) * static_cast<std::size_t>(words), 0);
    for (int y = 0; y < height_; ++y)
        std::copy_n(bits_.data() + static_cast<std::size_t>(y) * words_, words_,
                    wider.data() + static_cast<std::size_t>(y) * words);
    bits_.swap(wider);
    words_ = words;
}

void Coverage::visibleParts(const Span& s, bool cover, std::vector<Span>& out) {
    const int x0 = std::max(0, s.x0), x1 = s.x1;
    if (x0 >= x1 || s.y < 0 || s.y >= height_) return;
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    widen(w1 + 1);
    uint64_t* row = bits_.data() + static_cast<std::size_t>(s.y) * words_;
    // Most spans behind others are covered whole: one look at their words.
    uint64_t open = w0 == w1 ? ~row[w0] & fromBit(x0) & toBit(x1 - 1) : (~row[w0] & fromBit(x0)) | (~row[w1] & toBit(x1 - 1));
    for (int w = w0 + 1; w < w1; ++w) open |= ~row[w];
    if (!open) return;
    clearRuns(row, words_, s.y, x0, x1, out);
    if (!cover) return;
    if (w0 == w1) {
        row[w0] |= fromBit(x0) & toBit(x1 - 1);
        return;
    }
    row[w0] |= fromBit(x0);
    for (int w = w0 + 1; w < w1; ++w) row[w] = ~uint64_t{0};
    row[w1] |= toBit(x1 - 1);
}

void Coverage::gaps(int width, std::vector<Span>& out) const {
    for (int y = 0; y < height_; ++y)
        clearRuns(bits_.data() + static_cast<std::size_t>(y) * words_, words_, y, 0, width, out);
}

}  // namespace eng::raster
