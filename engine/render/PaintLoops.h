#pragma once
// The painting loops of the pixel renderer, for the one file that builds them (Raster.cpp) and for the
// one that builds them again in the AVX encoding of the same operations (RasterAvx.cpp): each gets its
// own copy, all of it in an unnamed namespace. paint() paints the spans of one paint, with or without
// the shortcuts; the shortcuts give exactly what the general loops give.

#include "engine/render/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::raster {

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

// (256 − f) in the lanes of the first texel, f in those of the second, for each f of [0, 256]: 256 takes
// the second texel whole.
struct WeightTable {
    U16x8 lanes[257];
    constexpr WeightTable() : lanes{} {
        for (int f = 0; f <= 256; ++f) {
            const auto w = static_cast<uint16_t>(f), g = static_cast<uint16_t>(256 - f);
            lanes[f] = U16x8{g, g, g, g, w, w, w, w};
        }
    }
};
constexpr WeightTable kWeights;

// 2f in every lane, for each f of [0, 256] (the weight mixLanes takes).
struct TwiceTable {
    U16x8 lanes[257];
    constexpr TwiceTable() : lanes{} {
        for (int f = 0; f <= 256; ++f) {
            const auto w = static_cast<uint16_t>(2 * f);
            lanes[f] = U16x8{w, w, w, w, w, w, w, w};
        }
    }
};
constexpr TwiceTable kTwice;

#if !defined(__SSE2__)
U16x8 pairLanes(const uint32_t* t) {
    U8x8 bytes;
    std::memcpy(&bytes, t, sizeof bytes);
    return __builtin_convertvector(bytes, U16x8);
}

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

#endif

uint32_t fraction(int32_t t) { return (static_cast<uint32_t>(t) >> 8) & 0xff; }

// Stores the texel as it is (opaque pictures untinted over anything).
struct Store {
    void operator()(uint32_t& d, uint32_t texel) const { d = texel; }
};

#if defined(__SSE2__)
// The weights of two pixels' mixes: (256 − f) of each in the lanes of its first texel, f in those of
// its second.
struct TwoWeights {
    __m128i first, second;
};

// Of two pixels whose weights side by side (as kWeights has them) are at w[0] and w[1].
TwoWeights twoWeights(const __m128i* w) { return {_mm_unpacklo_epi64(w[0], w[1]), _mm_unpackhi_epi64(w[0], w[1])}; }

TwoWeights twoWeights(uint32_t f0, uint32_t f1) {
    const __m128i w[2] = {reinterpret_cast<const __m128i&>(kWeights.lanes[f0]), reinterpret_cast<const __m128i&>(kWeights.lanes[f1])};
    return twoWeights(w);
}

__m128i mixed(__m128i first, __m128i second, const TwoWeights& w) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(first, w.first), _mm_mullo_epi16(second, w.second)), 8);
}

// mixPairs of two pixels at once, a channel of each to a 16-bit lane: the same products and shifts.
// Pixel 0 mixes the texel pairs at a0 (upper row) and b0 (lower row), pixel 1 those at a1 and b1,
// across by x and down by y. The two mixed pixels are the low 8 bytes. `Columns`: the pairs at a are
// the pixels' left texels, one over the other, and those at b their right ones (a turned picture's).
template <bool Columns = false>
__m128i mixTwo(const uint32_t* a0, const uint32_t* b0, const uint32_t* a1, const uint32_t* b1, const TwoWeights& x,
               const TwoWeights& y) {
    const __m128i zero = _mm_setzero_si128();
    // [first texels of both, second texels of both], a row of pairs
    auto pairs = [](const uint32_t* p, const uint32_t* q) {
        return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)));
    };
    const __m128i a = pairs(a0, a1), b = pairs(b0, b1);
    const __m128i up = Columns ? mixed(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), x)
                               : mixed(_mm_unpacklo_epi8(a, zero), _mm_unpackhi_epi8(a, zero), x);
    const __m128i down = Columns ? mixed(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), x)
                                 : mixed(_mm_unpacklo_epi8(b, zero), _mm_unpackhi_epi8(b, zero), x);
    const __m128i both = mixed(up, down, y);
    return _mm_packus_epi16(both, both);
}

uint32_t mixPairs(const uint32_t* a, const uint32_t* b, uint32_t fx, uint32_t fy) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(mixTwo(a, b, a, b, twoWeights(fx, fx), twoWeights(fy, fy))));
}

template <class Write>
void writeTwo(uint32_t* out, __m128i two, const Write& write) {
    if constexpr (std::is_same_v<Write, Store>) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), two);
    } else {
        uint32_t t[2];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(t), two);
        write(out[0], t[0]);
        write(out[1], t[1]);
    }
}
#endif

// The spans of a solid paint, its source's share worked out once.
void paintSolid(Image& target, const Span* spans, std::size_t count, const Paint& p) {
    const uint32_t c = p.colour;
    const uint32_t sa = alpha(c);
    const uint32_t fs = factor(p.blend.src, sa), fd = factor(p.blend.dst, sa);
    const uint32_t sr = mul255(red(c), fs), sg = mul255(green(c), fs), sb = mul255(blue(c), fs), sA = mul255(sa, fs);
    for (const Span* end = spans + count; spans != end; ++spans) {
        const Span& s = *spans;
        if (s.x0 >= s.x1) continue;
        uint32_t* row = target.pixels.data() + static_cast<std::size_t>(s.y) * target.width;
        if (fd == 0) {
            std::fill(row + s.x0, row + s.x1, packRgba(sr, sg, sb, sA));
            continue;
        }
        for (int x = s.x0; x < s.x1; ++x) {
            uint32_t d = row[x];
            row[x] = packRgba(std::min<uint32_t>(255, sr + mul255(red(d), fd)), std::min<uint32_t>(255, sg + mul255(green(d), fd)),
                              std::min<uint32_t>(255, sb + mul255(blue(d), fd)), std::min<uint32_t>(255, sA + mul255(alpha(d), fd)));
        }
    }
}

// 16.16 fixed point, rounded half away from zero (as llround, without the library call), held to
// what 64 bits hold.
[[gnu::always_inline]] inline int64_t fixed64(double v) {
    const double scaled = v * 65536.0;
    if (scaled >= 0 && scaled <= 0x1p62) return static_cast<int64_t>(scaled + 0.5);  // most: no clamp, no sign
    const double t = std::clamp(scaled, -0x1p62, 0x1p62);
    return t >= 0 ? static_cast<int64_t>(t + 0.5) : -static_cast<int64_t>(0.5 - t);
}

int32_t fixed(double v) { return static_cast<int32_t>(std::clamp<int64_t>(fixed64(v), INT32_MIN, INT32_MAX)); }

// fixed64(a·0.5 + b·(y + 0.5) + c): a coordinate at the centre of row y's pixel 0, its parts held
// apart from the paint (which pixels written may alias) and a's half taken once.
class RowCoordinate {
public:
    RowCoordinate(double a, double b, double c) : half_(a * 0.5), b_(b), c_(c) {}
    [[gnu::always_inline]] int64_t at(int y) const { return fixed64(half_ + b_ * (y + 0.5) + c_); }

private:
    double half_, b_, c_;
};

// Writes one sampled texel with the tint and blend of the paint.
struct Writer {
    const Paint& p;
    bool white;      // the vertex colour changes nothing
    bool overwrite;  // a full-alpha source replaces what is under it
    bool keepsUnder; // a source of nothing leaves what is under it

    explicit Writer(const Paint& paint)
        : p(paint),
          white(paint.colour == 0xffffffffu),
          overwrite(replacesUnder(paint.blend)),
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
// The general loops step in 64 bits, so that any span of any picture samples as the shortcuts do.
int clampedTexel(int64_t t, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(t, lo, hi)); }

template <class Write>
void sampleNearest(uint32_t* row, const Span& s, const Paint& p, int64_t u, int64_t v, int32_t du, int32_t dv,
                   const Write& write) {
    const uint32_t* texels = p.texelRows();
    const int stride = p.texelStride();
    const PixelBox& box = p.sampleBox;
    const int xMax = box.x1 - 1, yMax = box.y1 - 1;
    for (int x = s.x0; x < s.x1; ++x, u += du, v += dv)
        write(row[x], texels[static_cast<std::size_t>(clampedTexel(v >> 16, box.y0, yMax)) * stride +
                             clampedTexel(u >> 16, box.x0, xMax)]);
}

template <class Write>
void sampleBilinear(uint32_t* row, const Span& s, const Paint& p, int64_t u, int64_t v, int32_t du, int32_t dv,
                    const Write& write) {
    const uint32_t* texels = p.texelRows();
    const std::size_t w = static_cast<std::size_t>(p.texelStride());
    const PixelBox& box = p.sampleBox;
    const int xMax = box.x1 - 1, yMax = box.y1 - 1;
    auto rowOf = [&](int64_t t) { return texels + static_cast<std::size_t>(clampedTexel(t, box.y0, yMax)) * w; };
    for (int x = s.x0; x < s.x1; ++x, u += du, v += dv) {
        const int64_t tx = u >> 16, ty = v >> 16;
        const uint32_t fx = (static_cast<uint32_t>(u) >> 8) & 0xff, fy = (static_cast<uint32_t>(v) >> 8) & 0xff;
        const int x0 = clampedTexel(tx, box.x0, xMax), x1 = clampedTexel(tx + 1, box.x0, xMax);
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

// Steps along a row that are alike for every row of a draw, worked out once for the reach of its spans:
// for each pixel the texels it reads, clamped into the sample box as the general loops clamp them, and
// its weight of the second of two. Pixel x's coordinate is t + dt·x (16.16, 64 bits as the general
// loops step), texels are clamped into [lo, hi].
// The first of the pair of neighbouring texels a bilinear sample at t (16.16, half a texel back) mixes,
// and its weight of the second, its texels clamped into [lo, hi]: both clamped onto one take it whole
// from a pair that holds it (texels below `readable` may be read; two at least).
struct Pair {
    int first;
    uint32_t weight;
};
Pair pairAt(int64_t t, int lo, int hi, int readable) {
    const int c0 = clampedTexel(t >> 16, lo, hi), c1 = clampedTexel((t >> 16) + 1, lo, hi);
    if (c1 != c0) return {c0, fraction(static_cast<int32_t>(t))};
    return c0 + 1 < readable ? Pair{c0, 0} : Pair{c0 - 1, 256};
}

class AxisSteps {
public:
    // What a path reads of the steps (the offsets of the first texel always): fills write only that.
    enum Needs : unsigned { kSeconds = 1, kScalars = 2, kLanes = 4 };

    // Bilinear across texel columns: each pixel's pair (pairAt).
    template <unsigned Need>
    void fillPairs(int x0, int x1, int64_t t, int32_t dt, int lo, int hi, int readable) {
        const Into into = start(x0, x1);
        int64_t at = t + int64_t{dt} * x0;
        for (std::size_t k = 0; k < into.count; ++k, at += dt) {
            if ((at >> 16) >= lo && (at >> 16) < hi) {  // most: both texels inside
                into.put<Need>(k, static_cast<int32_t>(at >> 16), 0, fraction(static_cast<int32_t>(at)));
                continue;
            }
            const Pair pair = pairAt(at, lo, hi, readable);
            into.put<Need>(k, pair.first, 0, pair.weight);
        }
    }
    // Bilinear down texel rows of `stride` texels: both rows' offsets and the weight of the second.
    void fillRows(int x0, int x1, int64_t t, int32_t dt, int lo, int hi, std::ptrdiff_t stride) {
        const Into into = start(x0, x1);
        int64_t at = t + int64_t{dt} * x0;
        for (std::size_t k = 0; k < into.count; ++k, at += dt)
            into.put<kSeconds | kScalars | kLanes>(k, static_cast<int32_t>(clampedTexel(at >> 16, lo, hi) * stride),
                                                   static_cast<int32_t>(clampedTexel((at >> 16) + 1, lo, hi) * stride),
                                                   fraction(static_cast<int32_t>(at)));
    }
    // Nearest: the offset of the one texel (texel rows of `stride` texels).
    void fillNearest(int x0, int x1, int64_t t, int32_t dt, int lo, int hi, std::ptrdiff_t stride) {
        const Into into = start(x0, x1);
        int64_t at = t + int64_t{dt} * x0;
        for (std::size_t k = 0; k < into.count; ++k, at += dt)
            into.put<0>(k, static_cast<int32_t>(clampedTexel(at >> 16, lo, hi) * stride), 0, 0);
    }

    const int32_t* firstAt(int x) const { return first_.data() + (x - x0_); }
    const int32_t* secondAt(int x) const { return second_.data() + (x - x0_); }
    const uint16_t* weightAt(int x) const { return weight_.data() + (x - x0_); }
#if defined(__SSE2__)
    const __m128i* lanesAt(int x) const { return reinterpret_cast<const __m128i*>(lanes_.data() + (x - x0_)); }
#endif

private:
    // Where a fill writes the steps of its pixels (k from the first).
    struct Into {
        std::size_t count;
        int32_t* first;
        int32_t* second;
        uint16_t* weight;
        U16x8* lanes;

        template <unsigned Need>
        void put(std::size_t k, int32_t offset, int32_t secondOffset, uint32_t f) const {
            first[k] = offset;
            if constexpr ((Need & kSeconds) != 0) second[k] = secondOffset;
            if constexpr ((Need & kScalars) != 0) weight[k] = static_cast<uint16_t>(f);
            if constexpr ((Need & kLanes) != 0) lanes[k] = kWeights.lanes[f];
        }
    };

    Into start(int x0, int x1) {
        x0_ = x0;
        const auto n = static_cast<std::size_t>(std::max(0, x1 - x0));
        if (first_.size() < n) first_.resize(n), second_.resize(n), weight_.resize(n), lanes_.resize(n);
        return {n, first_.data(), second_.data(), weight_.data(), lanes_.data()};
    }

    int x0_ = 0;
    std::vector<int32_t> first_, second_;
    std::vector<uint16_t> weight_;
    std::vector<U16x8> lanes_;
};

// How a row's pixels take their pairs from the steps: across texel columns (upright pictures), down
// texel rows (turned a quarter), or along the rows of a turned picture (its texel columns).
enum class Along { Pairs, Rows, Columns };

// Bilinear mixes for pixels [x0, x1) of out by the steps' weights, across (Pairs) or down, and by f the
// other way; pairs(k) gives the k-th pixel's two texel pairs from x0 (upper and lower row; Columns: left
// and right column).
template <Along How, class Pairs, class Write>
void mixAlong(uint32_t* out, int x0, int x1, uint32_t f, const AxisSteps& steps, const Pairs& pairs, const Write& write) {
    constexpr bool across = How == Along::Pairs;
    const int count = x1 - x0;
    out += x0;
    int k = 0;
#if defined(__SSE2__)
    const TwoWeights fixedWeights = twoWeights(f, f);
    const __m128i* lanes = steps.lanesAt(x0);
    for (; k + 2 <= count; k += 2) {
        const TwoWeights stepped = twoWeights(lanes + k);
        const auto [a0, b0] = pairs(k);
        const auto [a1, b1] = pairs(k + 1);
        writeTwo(out + k,
                 mixTwo<How == Along::Columns>(a0, b0, a1, b1, across ? stepped : fixedWeights, across ? fixedWeights : stepped),
                 write);
    }
#endif
    const uint16_t* weight = steps.weightAt(x0);
    for (; k < count; ++k) {
        const auto [a, b] = pairs(k);
        if constexpr (How == Along::Columns) {
            const uint32_t upper[2] = {a[0], b[0]}, lower[2] = {a[1], b[1]};
            write(out[k], mixPairs(upper, lower, f, weight[k]));
        } else {
            write(out[k], across ? mixPairs(a, b, weight[k], f) : mixPairs(a, b, f, weight[k]));
        }
    }
}

// Texel rows r0 over r1 mixed down by fy, the pairs across from the steps.
template <class Write>
void mixAlongPairs(uint32_t* out, int x0, int x1, const uint32_t* r0, const uint32_t* r1, uint32_t fy,
                   const AxisSteps& steps, const Write& write) {
    const int32_t* pair = steps.firstAt(x0);
    mixAlong<Along::Pairs>(out, x0, x1, fy, steps, [&](int k) { return std::pair(r0 + pair[k], r1 + pair[k]); }, write);
}

// The texel rows of the steps mixed down, across the pair at `column` of each by fx.
template <class Write>
void mixAlongRows(uint32_t* out, int x0, int x1, const uint32_t* column, uint32_t fx, const AxisSteps& steps,
                  const Write& write) {
    const int32_t *upper = steps.firstAt(x0), *lower = steps.secondAt(x0);
    mixAlong<Along::Rows>(out, x0, x1, fx, steps, [&](int k) { return std::pair(column + upper[k], column + lower[k]); }, write);
}

// Two rows of a turned picture (texel columns c and c + 1) mixed by fx, then each pixel's pair along them
// (texel rows r and r + 1) by the steps' weights: mixPairs of the same texels, in its order.
template <class Write>
void mixAlongColumns(uint32_t* out, int x0, int x1, const uint32_t* left, const uint32_t* right, uint32_t fx,
                     const AxisSteps& steps, const Write& write) {
    const int32_t* pair = steps.firstAt(x0);
    mixAlong<Along::Columns>(out, x0, x1, fx, steps, [&](int k) { return std::pair(left + pair[k], right + pair[k]); }, write);
}

#if defined(__SSE2__)
// Mixes kept as a channel to a 16-bit lane (what mixTwo's first mixes give), 8 bytes a texel or pixel.
using Lanes = U16x4;

__m128i loadLanes(const Lanes* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void storeLanes(Lanes* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
void storeLane(Lanes* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// Mixed lanes of two pixels (or one, in the low half) packed to texels and written.
template <class Write>
void writePacked(uint32_t* out, __m128i lanes, int pixels, const Write& write) {
    const __m128i packed = _mm_packus_epi16(lanes, lanes);
    if (pixels == 2)
        writeTwo(out, packed, write);
    else
        write(*out, static_cast<uint32_t>(_mm_cvtsi128_si32(packed)));
}

// Pixels [0, count) of out from mixed lanes: two(k) gives pixels k and k + 1, one(k) pixel k in the low
// half; four at a time where they are stored as they are.
template <class Write, class Two, class One>
void writeMixed(uint32_t* out, int count, const Two& two, const One& one, const Write& write) {
    int k = 0;
    if constexpr (std::is_same_v<Write, Store>) {
        for (; k + 4 <= count; k += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(two(k), two(k + 2)));
    }
    for (; k + 2 <= count; k += 2) writePacked(out + k, two(k), 2, write);
    if (k < count) writePacked(out + k, one(k), 1, write);
}

// 2f in every lane.
__m128i twice(uint32_t f) { return reinterpret_cast<const __m128i&>(kTwice.lanes[f]); }

// (a·(256 − f) + b·f) >> 8 in every lane for a and b of [0, 255], by 2f in the lanes (`twice`): that is
// a + ((b − a)·f >> 8), the high half of (b − a)·128 by 2f, the same numbers with one product.
__m128i mixLanes(__m128i a, __m128i b, __m128i twice) {
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), twice));
}

// 2f of two pixels side by side, from their weights as kWeights has them at w[0] and w[1].
__m128i twiceOfTwo(const __m128i* w) { return _mm_slli_epi16(_mm_unpackhi_epi64(w[0], w[1]), 1); }

__m128i loadPair(const uint32_t* t) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)); }

// Texel row r's pairs at p0 and p1 mixed across by their weights, 2f of each side by side (mixTwo's first
// mixes of two pixels).
__m128i acrossTwo(const uint32_t* r, int32_t p0, int32_t p1, __m128i twice) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_unpacklo_epi32(loadPair(r + p0), loadPair(r + p1));
    return mixLanes(_mm_unpacklo_epi8(a, zero), _mm_unpackhi_epi8(a, zero), twice);
}

// The same for one pixel, its two weights side by side: the pair in one register, the products added.
__m128i acrossOne(const uint32_t* r, int32_t p, __m128i weights) {
    const __m128i products = _mm_mullo_epi16(_mm_unpacklo_epi8(loadPair(r + p), _mm_setzero_si128()), weights);
    return _mm_srli_epi16(_mm_add_epi16(products, _mm_srli_si128(products, 8)), 8);
}

// mixAlongPairs by each pixel's own weights side by side: the same mixes, fewer moves of weights.
template <class Write>
void mixPairsDown(uint32_t* out, int x0, int x1, const uint32_t* r0, const uint32_t* r1, uint32_t fy, const AxisSteps& steps,
                  const Write& write) {
    const int32_t* pair = steps.firstAt(x0);
    const __m128i* lanes = steps.lanesAt(x0);
    const __m128i ty = twice(fy);
    auto two = [&](int k) {
        const __m128i w = twiceOfTwo(lanes + k);
        return mixLanes(acrossTwo(r0, pair[k], pair[k + 1], w), acrossTwo(r1, pair[k], pair[k + 1], w), ty);
    };
    auto one = [&](int k) {
        const __m128i w = _mm_load_si128(lanes + k);
        return mixLanes(acrossOne(r0, pair[k], w), acrossOne(r1, pair[k], w), ty);
    };
    writeMixed(out + x0, x1 - x0, two, one, write);
}

// A row of a block of an upright bilinear draw: texel rows upper over lower, mixed down by fy.
struct BlockRow {
    enum Reuse { kNew, kLower, kBoth };  // of the row above's mixes: none, its lower texel row's as upper, both
    __m128i twice;  // 2fy in every lane
    const uint32_t* upper;
    const uint32_t* lower;
    Reuse reuse;
};

// Columns k and k + 1 of a block (w: their 2f side by side; or k alone, its weights side by side) down the
// rows: their mixes of the upper and lower texel rows.
template <bool Two>
struct BlockColumns {
    int32_t p0, p1;
    __m128i w, upper, lower;
    __m128i across(const uint32_t* r) const {
        if constexpr (Two) return acrossTwo(r, p0, p1, w);
        return acrossOne(r, p0, w);
    }
    void next(const BlockRow& row) {
        if (row.reuse == BlockRow::kLower) {
            upper = lower, lower = across(row.lower);
        } else if (row.reuse == BlockRow::kNew) {
            upper = across(row.upper), lower = across(row.lower);
        }
    }
    __m128i mixed(const BlockRow& row) const { return mixLanes(upper, lower, row.twice); }
};

// Rows alike of an upright bilinear draw (pixels [x0, x1) of each, out stepping `stride` a row, the
// first row's reuse kNew) painted two columns at a time, down all the rows: a column's mixes across
// of a texel row stay in registers while the rows below read that texel row again (a scaled draw's
// neighbouring rows mostly share one). The same mixes as mixPairsDown's.
template <class Write>
void mixPairsBlock(uint32_t* out, std::ptrdiff_t stride, int x0, int x1, const BlockRow* rows, std::size_t n,
                   const AxisSteps& steps, const Write& write) {
    const int32_t* pair = steps.firstAt(x0);
    const __m128i* lanes = steps.lanesAt(x0);
    const int count = x1 - x0;
    out += x0;
    const __m128i zero = _mm_setzero_si128();
    auto columns = [&](int k) { return BlockColumns<true>{pair[k], pair[k + 1], twiceOfTwo(lanes + k), zero, zero}; };
    int k = 0;
    if constexpr (std::is_same_v<Write, Store>) {
        // Eight columns a pass where there are: fewer passes read the rows' steps and walk the block's
        // texel rows again.
        for (; k + 8 <= count; k += 8) {
            BlockColumns<true> a = columns(k), b = columns(k + 2), c = columns(k + 4), d = columns(k + 6);
            uint32_t* o = out + k;
            for (const BlockRow* row = rows; row != rows + n; ++row, o += stride) {
                a.next(*row), b.next(*row), c.next(*row), d.next(*row);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a.mixed(*row), b.mixed(*row)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4), _mm_packus_epi16(c.mixed(*row), d.mixed(*row)));
            }
        }
        for (; k + 4 <= count; k += 4) {
            BlockColumns<true> a = columns(k), b = columns(k + 2);
            uint32_t* o = out + k;
            for (const BlockRow* row = rows; row != rows + n; ++row, o += stride) {
                a.next(*row), b.next(*row);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(a.mixed(*row), b.mixed(*row)));
            }
        }
    }
    for (; k + 2 <= count; k += 2) {
        BlockColumns<true> a = columns(k);
        uint32_t* o = out + k;
        for (const BlockRow* row = rows; row != rows + n; ++row, o += stride) {
            a.next(*row);
            writePacked(o, a.mixed(*row), 2, write);
        }
    }
    if (k < count) {
        BlockColumns<false> a{pair[k], 0, _mm_load_si128(lanes + k), zero, zero};
        uint32_t* o = out + k;
        for (const BlockRow* row = rows; row != rows + n; ++row, o += stride) {
            a.next(*row);
            writePacked(o, a.mixed(*row), 1, write);
        }
    }
}

// mixAlongColumns for rows alike (pixels [x0, x1) of each): a row's texel rows' pairs (of columns c and
// c + 1) mixed once for the row, as neighbouring pixels read mostly the same texel rows, then each
// pixel's two of them by the steps' weights. The same mixes, in the same order. A row's mixes `m` have
// room for a mix of each of the picture's `readable` texel rows (texel row r at m[r]).
class ColumnsOnce {
public:
    ColumnsOnce(int x0, int x1, const AxisSteps& steps, int readable)
        : pair_(steps.firstAt(x0)), lanes_(steps.lanesAt(x0)), x0_(x0), count_(x1 - x0) {
        // The pairs step one way along a row: the texel rows read are those between the ends' pairs,
        // mixed four at a time (on past the last where the picture has the rows).
        lo_ = std::min(pair_[0], pair_[count_ - 1]), hi_ = std::max(pair_[0], pair_[count_ - 1]) + 2;
        const int fours = lo_ + (hi_ - lo_ + 3) / 4 * 4;
        fours_ = fours <= readable ? fours : lo_ + (hi_ - lo_) / 4 * 4;
    }

    // Into m, the turned picture's rows left (texel column c) and right (c + 1) mixed by fx.
    void mix(Lanes* m, const uint32_t* left, const uint32_t* right, uint32_t fx) const {
        const __m128i t = twice(fx);
        const __m128i zero = _mm_setzero_si128();
        int r = lo_;
        for (; r < fours_; r += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + r));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + r));
            storeLanes(m + r, mixLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), t));
            storeLanes(m + r + 2, mixLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), t));
        }
        for (; r < hi_; ++r) {
            const __m128i a = _mm_cvtsi32_si128(static_cast<int>(left[r])), b = _mm_cvtsi32_si128(static_cast<int>(right[r]));
            storeLane(m + r, mixLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), t));
        }
    }

    // Row `out` from a row's mixes (mix): each pixel its texel rows' mixes, side by side, by the steps'
    // weights.
    template <class Write>
    void paint(uint32_t* out, const Lanes* m, const Write& write) const {
        const int32_t* pair = pair_;
        const __m128i* lanes = lanes_;
        auto products = [&](int k) { return _mm_mullo_epi16(loadLanes(m + pair[k]), _mm_load_si128(lanes + k)); };
        auto two = [&](int k) {
            const __m128i p0 = products(k), p1 = products(k + 1);
            return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(p0, p1), _mm_unpackhi_epi64(p0, p1)), 8);
        };
        auto one = [&](int k) {
            const __m128i p = products(k);
            return _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_si128(p, 8)), 8);
        };
        writeMixed(out + x0_, count_, two, one, write);
    }

private:
    const int32_t* pair_;
    const __m128i* lanes_;
    int x0_, count_, lo_, hi_, fours_;
};
#endif

// Nearest texels of texel row r for count pixels from out, u stepping du, every texel inside.
template <class Write>
void nearestRow(uint32_t* out, int count, const uint32_t* r, int32_t u, int32_t du, const Write& write) {
    constexpr bool plain = std::is_same_v<Write, Store>;
    if (plain && du == 65536) {
        std::copy_n(r + (u >> 16), count, out);
    } else if (plain && du == -65536) {
        const uint32_t* from = r + (u >> 16);
        int k = 0;
#if defined(__SSE2__)
        for (; k + 4 <= count; k += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from - k - 3));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_shuffle_epi32(four, _MM_SHUFFLE(0, 1, 2, 3)));
        }
#endif
        for (; k < count; ++k) out[k] = from[-k];
    } else {
        for (int k = 0; k < count; ++k, u += du) write(out[k], r[u >> 16]);
    }
}

// Bilinear mixes of texel rows r0 over r1 by fy for count pixels from out, u stepping du, every pair inside.
template <class Write>
void bilinearRow(uint32_t* out, int count, const uint32_t* r0, const uint32_t* r1, int32_t u, int32_t du, uint32_t fy,
                 const Write& write) {
    int k = 0;
#if defined(__SSE2__)
    const TwoWeights down = twoWeights(fy, fy);
    for (; k + 2 <= count; k += 2) {
        const int32_t next = u + du, t0 = u >> 16, t1 = next >> 16;
        writeTwo(out + k, mixTwo(r0 + t0, r1 + t0, r0 + t1, r1 + t1, twoWeights(fraction(u), fraction(next)), down), write);
        u = next + du;
    }
#endif
    for (; k < count; ++k, u += du) write(out[k], mixPairs(r0 + (u >> 16), r1 + (u >> 16), fraction(u), fy));
}

template <class Write>
void sampleNearestRun(uint32_t* row, const Span& s, const Paint& p, int32_t u, int32_t v, int32_t du, int32_t dv,
                      const Write& write, bool plain, Run run) {
    const uint32_t* texels = p.texelRows();
    const int stride = p.texelStride();
    auto general = [&](const Span& part, int32_t pu, int32_t pv) { sampleNearest(row, part, p, pu, pv, du, dv, write); };
    auto body = [&](int x0, int count, int32_t bu, int32_t bv) {
        uint32_t* out = row + x0;
        if (dv == 0) {
            nearestRow(out, count, texels + static_cast<std::size_t>(bv >> 16) * stride, bu, du, write);
            return;
        }
        const std::size_t w = static_cast<std::size_t>(stride);
        if (du == 0 && (dv == 65536 || dv == -65536)) {  // turned a quarter at its own size: a texel column
            std::ptrdiff_t at = static_cast<std::ptrdiff_t>(bv >> 16) * stride + (bu >> 16);
            const std::ptrdiff_t down = dv > 0 ? stride : -stride;
            for (int k = 0; k < count; ++k, at += down) write(out[k], texels[at]);
            return;
        }
        for (int k = 0; k < count; ++k, bu += du, bv += dv)
            write(out[k], texels[static_cast<std::size_t>(bv >> 16) * w + (bu >> 16)]);
    };
    byRun(s, run, u, v, du, dv, body, general);
}

template <class Write>
void sampleBilinearRun(uint32_t* row, const Span& s, const Paint& p, int32_t u, int32_t v, int32_t du, int32_t dv,
                       const Write& write, Run run) {
    const PixelBox& box = p.sampleBox;
    const uint32_t* texels = p.texelRows();
    const std::size_t w = static_cast<std::size_t>(p.texelStride());
    // A pair reaching past the box takes its edge texel twice, as the general loop does.
    auto general = [&](const Span& part, int32_t pu, int32_t pv) {
        for (int x = part.x0; x < part.x1; ++x, pu += du, pv += dv) {
            const int32_t tx = pu >> 16, ty = pv >> 16;
            const int32_t c0 = std::clamp(tx, box.x0, box.x1 - 1), c1 = std::clamp(tx + 1, box.x0, box.x1 - 1);
            const uint32_t* r0 = texels + static_cast<std::size_t>(std::clamp(ty, box.y0, box.y1 - 1)) * w;
            const uint32_t* r1 = texels + static_cast<std::size_t>(std::clamp(ty + 1, box.y0, box.y1 - 1)) * w;
            const uint32_t upper[2] = {r0[c0], r0[c1]}, lower[2] = {r1[c0], r1[c1]};
            write(row[x], mixPairs(upper, lower, fraction(pu), fraction(pv)));
        }
    };
    auto body = [&](int x0, int count, int32_t bu, int32_t bv) {
        uint32_t* out = row + x0;
        int k = 0;
        if (dv == 0) {
            const uint32_t* r0 = texels + static_cast<std::size_t>(std::clamp(bv >> 16, box.y0, box.y1 - 1)) * w;
            const uint32_t* r1 = texels + static_cast<std::size_t>(std::clamp((bv >> 16) + 1, box.y0, box.y1 - 1)) * w;
            bilinearRow(out, count, r0, r1, bu, du, fraction(bv), write);
            return;
        }
        auto pairAt = [&](int32_t tu, int32_t tv) { return texels + static_cast<std::size_t>(tv >> 16) * w + (tu >> 16); };
#if defined(__SSE2__)
        if (du == 0) {  // turned a quarter: one texel column, mixed across alike
            const TwoWeights across = twoWeights(fraction(bu), fraction(bu));
            const uint32_t* column = texels + (bu >> 16);
            for (; k + 2 <= count; k += 2) {
                const int32_t nv = bv + dv;
                const uint32_t *p0 = column + static_cast<std::size_t>(bv >> 16) * w, *p1 = column + static_cast<std::size_t>(nv >> 16) * w;
                writeTwo(out + k, mixTwo(p0, p0 + w, p1, p1 + w, across, twoWeights(fraction(bv), fraction(nv))), write);
                bv = nv + dv;
            }
        }
        for (; k + 2 <= count; k += 2) {
            const int32_t nu = bu + du, nv = bv + dv;
            const uint32_t *p0 = pairAt(bu, bv), *p1 = pairAt(nu, nv);
            writeTwo(out + k, mixTwo(p0, p0 + w, p1, p1 + w, twoWeights(fraction(bu), fraction(nu)), twoWeights(fraction(bv), fraction(nv))),
                     write);
            bu = nu + du, bv = nv + dv;
        }
#endif
        for (; k < count; ++k, bu += du, bv += dv) {
            const uint32_t* r0 = pairAt(bu, bv);
            write(out[k], mixPairs(r0, r0 + w, fraction(bu), fraction(bv)));
        }
    };
    byRun(s, run, u, v, du, dv, body, general);
}

bool fitsInt32(int64_t t) { return t >= INT32_MIN && t <= INT32_MAX; }

// Whether the span after s (before end) is the row below s with the same pixels: rows alike.
bool alikeBelow(const Span* s, const Span* end) {
    if (s + 1 == end || s[1].y != s->y + 1) return false;
    uint64_t across, below;  // x0 and x1 of each
    std::memcpy(&across, &s->x0, sizeof across);
    std::memcpy(&below, &s[1].x0, sizeof below);
    return below == across;
}

// The pixels of a row whose texels need no clamping, as the shortcuts take them: a pixel's texel
// follows from its row's anchors (u and v at the row's pixel 0) alone, so the run is worked out once
// for the reach of all spans and kept while the anchors stay (most draws have one or a few).
class RowRuns {
public:
    RowRuns(const Paint& p, int32_t du, int32_t dv, int reach0, int reach1)
        : p_(p), du_(du), dv_(dv), reach0_(reach0), reach1_(reach1) {}

    struct Row {
        bool fits = false;  // steps in 32 bits all along the reach
        Run run;            // pixels [begin, end) of the row
    };
    // For u and v at the row's pixel 0 (shifted half a texel when bilinear).
    const Row& at(int64_t u, int64_t v, bool bilinear) {
        // What of the anchors decides the run: a coordinate that does not change along the row only by
        // whether its texel is inside.
        const PixelBox& box = p_.sampleBox;
        const int edge = bilinear ? 2 : 1;
        const int64_t ku = du_ != 0 ? u : (u >> 16) >= box.x0 && (u >> 16) <= box.x1 - edge;
        const int64_t kv = dv_ != 0 ? v : !bilinear && (v >> 16) >= box.y0 && (v >> 16) <= box.y1 - 1;
        if (known_ && ku == u_ && kv == v_ && bilinear == bilinear_) return row_;
        known_ = true, u_ = ku, v_ = kv, bilinear_ = bilinear;
        row_ = {};
        const int n = reach1_ - reach0_;
        const int64_t bu = u + int64_t{du_} * reach0_, bv = v + int64_t{dv_} * reach0_;
        row_.fits = fitsInt32(bu) && fitsInt32(bv) && fitsInt32(bu + int64_t{du_} * n) && fitsInt32(bv + int64_t{dv_} * n);
        if (!row_.fits) return row_;
        const auto tu = static_cast<int32_t>(bu), tv = static_cast<int32_t>(bv);
        Run run;
        if (bilinear) {
            // Both texels of a pair inside the box; a span of fixed rows clamps its rows once.
            run = within(tu, du_, box.x0, box.x1 - 2, n);
            if (dv_ != 0) run = common(run, within(tv, dv_, box.y0, box.y1 - 2, n));
        } else {
            run = common(within(tu, du_, box.x0, box.x1 - 1, n), within(tv, dv_, box.y0, box.y1 - 1, n));
        }
        row_.run = {run.begin + reach0_, run.end + reach0_};
        return row_;
    }

private:
    const Paint& p_;
    int32_t du_, dv_;
    int reach0_, reach1_;
    bool known_ = false, bilinear_ = false;
    int64_t u_ = 0, v_ = 0;
    Row row_;
};

// Upright pictures (flipped or scaled, not turned): u does not change down a column and v not along a row,
// so the runs of unclamped texels and the bilinear steps are one for all rows and a row only picks its
// texel rows. The pixels of paintPicture's general steps; false when the steps leave 32 bits (the caller
// then takes those).
// Steps kept between the draws of one thread.
AxisSteps& stepsOf(int which) {
    static thread_local AxisSteps steps[2];
    return steps[which];
}

template <class Write>
bool paintUpright(Image& target, const Span* spans, std::size_t count, const Paint& p, const Write& write, int reach0,
                  int reach1) {
    const int32_t du = fixed(p.map.ux);
    constexpr bool plain = std::is_same_v<Write, Store>;
    const int64_t anchor = fixed64(p.map.ux * 0.5 + p.map.u0);  // u at the centre of any row's pixel 0
    const int n = reach1 - reach0;
    auto uAt = [&](int64_t shift) { return anchor - shift + int64_t{du} * reach0; };
    for (const int64_t shift : {0, 32768})
        if (!fitsInt32(uAt(shift)) || !fitsInt32(uAt(shift) + int64_t{du} * n)) return false;
    const Image& img = *p.picture;
    const PixelBox& box = p.sampleBox;
    const uint32_t* texels = p.texelRows();
    const int stride = p.texelStride();
    auto rowOf = [&](int64_t t) { return texels + static_cast<std::size_t>(clampedTexel(t, box.y0, box.y1 - 1)) * stride; };
    const bool mixesAcross = (((anchor - 32768) | du) & 0xffff) != 0;
    // The runs of the reach whose texel (nearest) or pair (bilinear) needs no clamping.
    Run nearestRun = within(static_cast<int32_t>(uAt(0)), du, box.x0, box.x1 - 1, n);
    nearestRun.begin += reach0, nearestRun.end += reach0;
    // Bilinear rows take every pixel from the pairs of the steps, clamped ones too.
    const bool pairs = p.bilinear && img.width >= 2;
    const RowCoordinate rowVOf(p.map.vx, p.map.vy, p.map.v0);
    AxisSteps& steps = stepsOf(0);
#if defined(__SSE2__)
    constexpr unsigned kPairsNeed = AxisSteps::kLanes;
#else
    constexpr unsigned kPairsNeed = AxisSteps::kScalars;
#endif
    bool pairsMade = false;  // on the first row that mixes (most draws at their own size mix none)
#if defined(__SSE2__)
    static thread_local std::vector<BlockRow> blockRows;
#endif
    for (const Span* end = spans + count; spans != end; ++spans) {
        const Span& s = *spans;
        if (s.x0 >= s.x1) continue;
        uint32_t* row = target.pixels.data() + static_cast<std::size_t>(s.y) * target.width;
        const int64_t rowV = rowVOf.at(s.y);
        const bool bilinear = p.bilinear && (mixesAcross || ((rowV - 32768) & 0xffff) != 0);
        const int64_t shift = bilinear ? 32768 : 0, v = rowV - shift;
        if (bilinear && pairs) {
            if (!pairsMade) steps.fillPairs<kPairsNeed>(reach0, reach1, anchor - 32768, du, box.x0, box.x1 - 1, img.width);
            pairsMade = true;
#if defined(__SSE2__)
            // The rows below alike (the same pixels, every row mixing) painted with this one as a block.
            if (mixesAcross && alikeBelow(spans, end)) {
                if (blockRows.size() < static_cast<std::size_t>(end - spans)) blockRows.resize(static_cast<std::size_t>(end - spans));
                BlockRow* into = blockRows.data();
                int above0 = 0, above1 = 0;
                for (const Span* b = spans;; ++b, ++into) {
                    const int64_t t = rowVOf.at(b->y) - 32768;
                    const int r0 = clampedTexel(t >> 16, box.y0, box.y1 - 1), r1 = clampedTexel((t >> 16) + 1, box.y0, box.y1 - 1);
                    const uint32_t fy = fraction(static_cast<int32_t>(t));
                    const auto reuse = b == spans                  ? BlockRow::kNew
                                       : r0 == above0 && r1 == above1 ? BlockRow::kBoth
                                       : r0 == above1               ? BlockRow::kLower
                                                                    : BlockRow::kNew;
                    *into = {twice(fy), texels + static_cast<std::size_t>(r0) * stride,
                             texels + static_cast<std::size_t>(r1) * stride, reuse};
                    above0 = r0, above1 = r1;
                    if (!alikeBelow(b, end)) {
                        spans = b;
                        break;
                    }
                }
                mixPairsBlock(row, target.width, s.x0, s.x1, blockRows.data(), static_cast<std::size_t>(into - blockRows.data() + 1), steps, write);
                continue;
            }
            mixPairsDown(row, s.x0, s.x1, rowOf(v >> 16), rowOf((v >> 16) + 1), fraction(static_cast<int32_t>(v)), steps, write);
#else
            mixAlongPairs(row, s.x0, s.x1, rowOf(v >> 16), rowOf((v >> 16) + 1), fraction(static_cast<int32_t>(v)), steps, write);
#endif
            continue;
        }
        const Run run = bilinear ? Run{} : nearestRun;
        const int b = std::clamp(run.begin, s.x0, s.x1), e = std::clamp(run.end, b, s.x1);
        const int64_t u = anchor - shift + int64_t{du} * b;
        // The pixels before and after the run clamp their texels, as the general loops do.
        auto paintRow = [&](uint32_t* into, int y, int64_t at) {
            auto edges = [&](int from, int to) {
                if (from < to)
                    (bilinear ? sampleBilinear<Write> : sampleNearest<Write>)(into, Span{y, from, to}, p,
                                                                               anchor - shift + int64_t{du} * from, at, du, 0, write);
            };
            edges(s.x0, b);
            if (b < e && plain && du == 65536)  // most nearest rows: copies
                std::copy_n(rowOf(at >> 16) + (u >> 16), e - b, into + b);
            else if (b < e)
                nearestRow(into + b, e - b, rowOf(at >> 16), static_cast<int32_t>(u), du, write);
            edges(e, s.x1);
        };
        paintRow(row, s.y, v);
        // The rows below alike that mix nothing either take the same run.
        for (; !bilinear && alikeBelow(spans, end); ++spans) {
            const int64_t next = rowVOf.at(spans[1].y);
            if (p.bilinear && (mixesAcross || ((next - 32768) & 0xffff) != 0)) break;
            paintRow(target.pixels.data() + static_cast<std::size_t>(spans[1].y) * target.width, spans[1].y, next);
        }
    }
    return true;
}

// Pictures turned a quarter (u changes only down a column, v only along a row): a row reads one texel
// column (a pair of them, bilinear) and the texel rows of its pixels are one for all rows; with the
// picture turned at hand, its rows are those columns, read in order. The pixels of paintPicture's
// general steps.
template <class Write>
bool paintTurned(Image& target, const Span* spans, std::size_t count, const Paint& p, const Write& write, int reach0,
                 int reach1) {
    const Image& img = *p.picture;
    if (img.width < 2) return false;
    const PixelBox& box = p.sampleBox;
    const int32_t dv = fixed(p.map.vx);
    const int64_t anchor = fixed64(p.map.vx * 0.5 + p.map.v0);  // v at the centre of any row's pixel 0
    const uint32_t* texels = p.texelRows();
    const Image* turned = p.turnedPicture && img.height >= 2 ? p.turnedPicture : nullptr;
    const std::size_t columnStride = turned ? static_cast<std::size_t>(turned->width) : 1,
                      rowStride = turned ? 1 : static_cast<std::size_t>(p.texelStride());
    auto columnAt = [&](int c) { return (turned ? turned->pixels.data() : texels) + c * columnStride; };
    bool mixesMade = false, nearestMade = false;
    const RowCoordinate rowUOf(p.map.ux, p.map.uy, p.map.u0);
    AxisSteps &mixes = stepsOf(0), &nearest = stepsOf(1);
#if defined(__SSE2__)
    const bool mixesAlong = (((anchor - 32768) | dv) & 0xffff) != 0;
    static thread_local std::vector<Lanes> columnMixes;
#endif
    for (const Span* end = spans + count; spans != end; ++spans) {
        const Span& s = *spans;
        if (s.x0 >= s.x1) continue;
        uint32_t* row = target.pixels.data() + static_cast<std::size_t>(s.y) * target.width;
        const int64_t rowU = rowUOf.at(s.y);
        if (p.bilinear && (((rowU - 32768) | (anchor - 32768) | dv) & 0xffff) != 0) {
            const int64_t t = rowU - 32768;
            if (turned) {
                // The turned picture's rows of texel columns c and c + 1, each pixel's pair of texel rows along them.
                if (!mixesMade) {
#if defined(__SSE2__)
                    mixes.fillPairs<AxisSteps::kLanes>(reach0, reach1, anchor - 32768, dv, box.y0, box.y1 - 1, img.height);
                    if (columnMixes.size() < 2 * static_cast<std::size_t>(img.height)) columnMixes.resize(2 * static_cast<std::size_t>(img.height));
#else
                    mixes.fillPairs<AxisSteps::kScalars>(reach0, reach1, anchor - 32768, dv, box.y0, box.y1 - 1, img.height);
#endif
                }
                mixesMade = true;
#if defined(__SSE2__)
                // Every row mixing, the rows below alike are painted with this one.
                const ColumnsOnce once(s.x0, s.x1, mixes, img.height);
                // Each row's mixes made before the row above is written from its own: a row's writes
                // do not wait on the mixes just stored.
                Lanes *mixed = columnMixes.data(), *below = mixed + img.height;
                auto mixRow = [&](Lanes* into, int64_t bt) {
                    once.mix(into, columnAt(clampedTexel(bt >> 16, box.x0, box.x1 - 1)), columnAt(clampedTexel((bt >> 16) + 1, box.x0, box.x1 - 1)),
                             fraction(static_cast<int32_t>(bt)));
                };
                mixRow(mixed, t);
                for (;;) {
                    const bool more = mixesAlong && alikeBelow(spans, end);
                    if (more) mixRow(below, rowUOf.at(spans[1].y) - 32768);
                    once.paint(target.pixels.data() + static_cast<std::size_t>(spans->y) * target.width, mixed, write);
                    if (!more) break;
                    ++spans;
                    std::swap(mixed, below);
                }
#else
                mixAlongColumns(row, s.x0, s.x1, columnAt(clampedTexel(t >> 16, box.x0, box.x1 - 1)),
                                columnAt(clampedTexel((t >> 16) + 1, box.x0, box.x1 - 1)), fraction(static_cast<int32_t>(t)), mixes,
                                write);
#endif
                continue;
            }
            if (!mixesMade) mixes.fillRows(reach0, reach1, anchor - 32768, dv, box.y0, box.y1 - 1, p.texelStride());
            mixesMade = true;
            const Pair across = pairAt(t, box.x0, box.x1 - 1, img.width);
            mixAlongRows(row, s.x0, s.x1, texels + across.first, across.weight, mixes, write);
        } else {
            if (!nearestMade) nearest.fillNearest(reach0, reach1, anchor, dv, box.y0, box.y1 - 1, static_cast<std::ptrdiff_t>(rowStride));
            nearestMade = true;
            const int32_t* at = nearest.firstAt(s.x0);
            const int n = s.x1 - s.x0;
            // At its own size along the turned picture's rows, unclamped: its texels in order.
            const bool inOrder = turned && (dv == 65536 || dv == -65536) && at[n - 1] - at[0] == (dv > 0 ? n - 1 : 1 - n);
            auto paintRow = [&](uint32_t* into, int64_t u) {
                const uint32_t* column = columnAt(clampedTexel(u >> 16, box.x0, box.x1 - 1));
                if (inOrder) {
                    nearestRow(into + s.x0, n, column + at[0], 0, dv, write);
                    return;
                }
                for (int x = s.x0, k = 0; x < s.x1; ++x, ++k) write(into[x], column[at[k]]);
            };
            paintRow(row, rowU);
            // The rows below alike that mix nothing either take the same texel offsets.
            for (; alikeBelow(spans, end); ++spans) {
                const int64_t next = rowUOf.at(spans[1].y);
                if (p.bilinear && (((next - 32768) | (anchor - 32768) | dv) & 0xffff) != 0) break;
                paintRow(target.pixels.data() + static_cast<std::size_t>(spans[1].y) * target.width, next);
            }
        }
    }
    return true;
}

// The spans of one picture paint: what holds for all of them worked out once.
template <class Write>
void paintPicture(Image& target, const Span* spans, std::size_t count, const Paint& p, const Write& write,
                  bool shortcuts) {
    const int32_t du = fixed(p.map.ux), dv = fixed(p.map.vx);
    constexpr bool plain = std::is_same_v<Write, Store>;
    // The pixels [reach0, reach1) the spans reach (most spans reach as far as the one before).
    int reach0 = INT32_MAX, reach1 = INT32_MIN;
    uint64_t before = 0;  // the x0 and x1 of the span before, an empty span's at first
    for (const Span* s = spans; s != spans + count; ++s) {
        uint64_t across;
        std::memcpy(&across, &s->x0, sizeof across);
        if (across == before) continue;
        before = across;
        if (s->x0 < s->x1) reach0 = std::min(reach0, s->x0), reach1 = std::max(reach1, s->x1);
    }
    if (reach0 >= reach1) return;
    if (shortcuts && p.map.uy == 0 && p.map.vx == 0 && paintUpright(target, spans, count, p, write, reach0, reach1)) return;
    if (shortcuts && p.map.ux == 0 && p.map.vy == 0 && paintTurned(target, spans, count, p, write, reach0, reach1)) return;
    RowRuns runs(p, du, dv, reach0, reach1);
    // Each pixel's texel follows from its own place: the row's first pixel centre, then whole steps,
    // so a span painted in parts (clipped, partly covered) samples as the span painted whole.
    const bool uAlongRows = p.map.uy == 0, vAlongRows = p.map.vy == 0;
    const int64_t u0 = fixed64(p.map.ux * 0.5 + p.map.u0), v0 = fixed64(p.map.vx * 0.5 + p.map.v0);
    for (const Span* end = spans + count; spans != end; ++spans) {
        const Span& s = *spans;
        if (s.x0 >= s.x1) continue;
        uint32_t* row = target.pixels.data() + static_cast<std::size_t>(s.y) * target.width;
        const double cy = s.y + 0.5;
        const int64_t rowU = uAlongRows ? u0 : fixed64(p.map.ux * 0.5 + p.map.uy * cy + p.map.u0);
        const int64_t rowV = vAlongRows ? v0 : fixed64(p.map.vx * 0.5 + p.map.vy * cy + p.map.v0);
        // Samples on texel centres all along the row mix nothing.
        const bool bilinear = p.bilinear && (((rowU - 32768) | (rowV - 32768) | du | dv) & 0xffff) != 0;
        const int64_t shift = bilinear ? 32768 : 0;
        const RowRuns::Row& r = runs.at(rowU - shift, rowV - shift, bilinear);
        const int64_t u = rowU - shift + int64_t{du} * s.x0, v = rowV - shift + int64_t{dv} * s.x0;
        if (shortcuts && r.fits) {
            const auto u32 = static_cast<int32_t>(u), v32 = static_cast<int32_t>(v);
            const int n = s.x1 - s.x0;
            const Run run{std::clamp(r.run.begin - s.x0, 0, n), std::clamp(r.run.end - s.x0, 0, n)};
            if (bilinear)
                sampleBilinearRun(row, s, p, u32, v32, du, dv, write, run);
            else
                sampleNearestRun(row, s, p, u32, v32, du, dv, write, plain, run);
        } else if (bilinear) {
            sampleBilinear(row, s, p, u, v, du, dv, write);
        } else {
            sampleNearest(row, s, p, u, v, du, dv, write);
        }
    }
}

void paint(Image& target, const Span* spans, std::size_t count, const Paint& paint, bool shortcuts) {
    if (paint.kind == Paint::Kind::Solid) {
        paintSolid(target, spans, count, paint);
        return;
    }
    if (!paint.picture || paint.picture->empty() || paint.sampleBox.empty()) return;
    const Writer writer(paint);
    if (writer.white && writer.overwrite && paint.pictureOpaque)
        paintPicture(target, spans, count, paint, Store{}, shortcuts);
    else
        paintPicture(target, spans, count, paint, writer, shortcuts);
}

}  // namespace

}  // namespace eng::raster
