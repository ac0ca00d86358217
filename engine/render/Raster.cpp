#include "engine/render/Raster.h"

#include <algorithm>
#include <cmath>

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

void polygonSpans(const Point* points, std::size_t count, const PixelBox& box, std::vector<Span>& out) {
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

void paintPicture(uint32_t* row, const Span& s, const Paint& p) {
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
    if (bilinear)
        plain ? sampleBilinear(row, s, p, u, v, du, dv, store) : sampleBilinear(row, s, p, u, v, du, dv, writer);
    else
        plain ? sampleNearest(row, s, p, u, v, du, dv, store) : sampleNearest(row, s, p, u, v, du, dv, writer);
}

}  // namespace

void prefetchSpan(const Span& s, const Paint& p) {
    if (p.kind != Paint::Kind::Picture || !p.picture || p.picture->empty() || p.sampleBox.empty()) return;
    const Image& img = *p.picture;
    const double cx = s.x0 + 0.5, cy = s.y + 0.5;
    int tx = std::clamp(static_cast<int>(p.map.ux * cx + p.map.uy * cy + p.map.u0), p.sampleBox.x0, p.sampleBox.x1 - 1);
    int ty = std::clamp(static_cast<int>(p.map.vx * cx + p.map.vy * cy + p.map.v0), p.sampleBox.y0, p.sampleBox.y1 - 1);
    const uint32_t* at = img.pixels.data() + static_cast<std::size_t>(ty) * img.width + tx;
    __builtin_prefetch(at);
    if (p.bilinear && ty + 1 < p.sampleBox.y1) __builtin_prefetch(at + img.width);  // the row bilinear samples mix in
}

bool paintCovers(const Paint& p) {
    bool srcWhole = isOne(p.blend.src) || p.blend.src == kBlendSrcAlpha;
    bool dstGone = p.blend.dst == kBlendOneMinusSrcAlpha || p.blend.dst == kBlendZero;
    if (!srcWhole || !dstGone || alpha(p.colour) != 255) return false;
    return p.kind == Paint::Kind::Solid || p.pictureOpaque;
}

void paintSpan(Image& target, const Span& span, const Paint& paint) {
    if (span.x0 >= span.x1) return;
    uint32_t* row = target.pixels.data() + static_cast<std::size_t>(span.y) * target.width;
    if (paint.kind == Paint::Kind::Solid)
        paintSolid(row, span, paint);
    else if (paint.picture && !paint.picture->empty() && !paint.sampleBox.empty())
        paintPicture(row, span, paint);
}

// --- coverage ---

void Coverage::reset(int height) {
    rows_.resize(static_cast<std::size_t>(std::max(0, height)));
    for (auto& r : rows_) r.clear();
}

void Coverage::visibleParts(const Span& s, bool cover, std::vector<Span>& out) {
    if (s.x0 >= s.x1 || s.y < 0 || static_cast<std::size_t>(s.y) >= rows_.size()) return;
    auto& row = rows_[static_cast<std::size_t>(s.y)];
    auto first = std::lower_bound(row.begin(), row.end(), s.x0, [](const Interval& iv, int x) { return iv.x1 < x; });
    int at = s.x0;
    auto next = first;
    for (; next != row.end() && next->x0 <= s.x1; ++next) {
        if (next->x0 > at) out.push_back({s.y, at, next->x0});
        at = std::max(at, next->x1);
    }
    if (at < s.x1) out.push_back({s.y, at, s.x1});
    if (!cover) return;
    if (first == next) {
        row.insert(first, {s.x0, s.x1});
        return;
    }
    first->x0 = std::min(first->x0, s.x0);
    first->x1 = std::max(std::prev(next)->x1, s.x1);
    row.erase(std::next(first), next);
}

void Coverage::gaps(int width, std::vector<Span>& out) const {
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        int at = 0;
        for (const Interval& iv : rows_[y]) {
            if (iv.x0 > at) out.push_back({static_cast<int>(y), at, std::min(iv.x0, width)});
            at = std::max(at, iv.x1);
        }
        if (at < width) out.push_back({static_cast<int>(y), at, width});
    }
}

}  // namespace eng::raster
