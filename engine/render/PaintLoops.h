#pragma once
// The routines of the pixel renderer's painting, for the one file that builds them (Raster.cpp) and for
// the one that builds them again in the AVX encoding of the same operations (RasterAvx.cpp): each gets
// its own copy, all of it in an unnamed namespace. paint() takes the first routine of the table at the
// end (kRoutines) that fits the paint, as 2-D compositors take their fast paths, else the general path
// (paintSpansGeneral: the formulas pixel by pixel); every routine gives exactly its integers.
//
// A routine is named by what it paints: the kind of source (a solid colour, a picture), how the picture
// lies on the pixels (moved: at its own size, a translation only; upright: flipped or scaled, each
// texel coordinate changing one way only; turned a quarter, read along the rows of the picture's
// turned copy) and how it meets what is under it (a store for an opaque untinted picture that replaces
// it, "source copy"; source-over of premultiplied colour, its tint and opacity taken first, "source
// over"). A picture routine samples a run of pixels (nearest, or bilinear) and hands the texels to its
// combiner (Store, Over).

#include "engine/render/PixelFormulas.h"
#include "engine/render/Raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(ENG_RASTER_SSE2)
#include <emmintrin.h>
#endif
#if defined(ENG_RASTER_WIDE)
#include <immintrin.h>
#endif

namespace eng::raster {

namespace {

using namespace formula;

// (256 − f) in the lanes of a pixel's first texel, f in those of its second, for each f of [0, 256]:
// 256 takes the second texel whole.
struct WeightTable {
    PaintRoom::WeightLanes lanes[257];
    constexpr WeightTable() : lanes{} {
        for (int f = 0; f <= 256; ++f)
            for (int k = 0; k < 8; ++k) lanes[f].lane[k] = static_cast<uint16_t>(k < 4 ? 256 - f : f);
    }
};
constexpr WeightTable kWeights;

// --- combiners: how the texels a routine samples meet the pixels under them ---

#if defined(ENG_RASTER_SSE2)
__m128i loadFour(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void storeFour(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The low n (1, 2 or 4) pixels of v stored at p, and loaded from it.
void storeSome(uint32_t* p, __m128i v, int n) {
    if (n == 4)
        storeFour(p, v);
    else if (n == 2)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    else
        *p = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}
__m128i loadSome(const uint32_t* p, int n) {
    if (n == 4) return loadFour(p);
    if (n == 2) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtsi32_si128(static_cast<int>(*p));
}

// x·y/255 rounded as mul255 rounds, in 16-bit lanes of x and y of [0, 255]: t = x·y + 128 is at most
// 65153, and (t + (t >> 8)) >> 8 is the high half of t·257 for every such t.
__m128i mul255Lanes(__m128i x, __m128i y) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Source-over of two pixels' premultiplied lanes: s + d·(255 − αs)/255 per channel (held to 255 when
// packed).
__m128i overLanes(__m128i s, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(s, mul255Lanes(d, _mm_xor_si128(a, _mm_set1_epi16(255))));
}
#endif

#if defined(ENG_RASTER_WIDE)
// The lanes of the first n (0 to 8) of eight pixels, for masked loads and stores.
__m256i firstLanes(int n) { return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)); }
// The same in registers of eight pixels (AVX2), their halves each as the four-pixel forms have them:
// unpacked, a register holds pixels 0–1 and 4–5 or 2–3 and 6–7, which packing puts back in order.
__m256i loadEight(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void storeEight(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
__m256i mul255Lanes(__m256i x, __m256i y) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(x, y), _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
__m256i overLanes(__m256i s, __m256i d) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_add_epi16(s, mul255Lanes(d, _mm256_xor_si256(a, _mm256_set1_epi16(255))));
}
__m256i mixLanes(__m256i a, __m256i b, __m256i twice) {
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), twice));
}
bool clear(__m256i v) { return _mm256_testz_si256(v, v); }
#endif

#if defined(ENG_RASTER_SSE2)
// Whether the four texels are clear (most of a glyph picture): source-over leaves the pixels as they are.
bool clear(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xffff; }
#endif

// A picture untinted replacing what is under it (opaque, or copied): its texels stored as they are.
struct Store {
    void pixel(uint32_t& d, uint32_t s) const { d = s; }
#if defined(ENG_RASTER_SSE2)
    // n (1, 2 or 4) texels packed in v.
    void packed(uint32_t* d, __m128i v, int n) const { storeSome(d, v, n); }
    // n (1 or 2) pixels of 16-bit lanes, and four pixels of two registers of lanes.
    void lanes(uint32_t* d, __m128i l, int n) const { storeSome(d, _mm_packus_epi16(l, l), n); }
    void lanes4(uint32_t* d, __m128i a, __m128i b) const { storeFour(d, _mm_packus_epi16(a, b)); }
#endif
#if defined(ENG_RASTER_WIDE)
    void packed8(uint32_t* d, __m256i v) const { storeEight(d, v); }
    void lanes8(uint32_t* d, __m256i a, __m256i b) const { storeEight(d, _mm256_packus_epi16(a, b)); }
#endif
};

// Source-over of premultiplied colour, each texel tinted first (the vertex colour: tint and opacity).
class Over {
public:
    explicit Over(uint32_t tint) : tint_(tint) {
#if defined(ENG_RASTER_SSE2)
        const __m128i c = _mm_cvtsi32_si128(static_cast<int>(tint));
        tintLanes_ = _mm_unpacklo_epi8(_mm_unpacklo_epi32(c, c), _mm_setzero_si128());
        white_ = tint == 0xffffffffu;
#endif
#if defined(ENG_RASTER_WIDE)
        tintLanes8_ = _mm256_broadcastsi128_si256(tintLanes_);
#endif
    }
    void pixel(uint32_t& d, uint32_t s) const { d = blendPixel(modulate(s, tint_), d, kSourceOver); }
#if defined(ENG_RASTER_SSE2)
    void packed(uint32_t* d, __m128i v, int n) const {
        if (clear(v)) return;
        const __m128i zero = _mm_setzero_si128();
        if (n < 4) return lanes(d, _mm_unpacklo_epi8(v, zero), n);
        const __m128i under = loadFour(d);
        storeFour(d, _mm_packus_epi16(over(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(under, zero)),
                                      over(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(under, zero))));
    }
    void lanes(uint32_t* d, __m128i l, int n) const {
        const __m128i under = _mm_unpacklo_epi8(loadSome(d, n), _mm_setzero_si128());
        const __m128i r = over(l, under);
        storeSome(d, _mm_packus_epi16(r, r), n);
    }
    void lanes4(uint32_t* d, __m128i a, __m128i b) const {
        const __m128i zero = _mm_setzero_si128(), under = loadFour(d);
        storeFour(d, _mm_packus_epi16(over(a, _mm_unpacklo_epi8(under, zero)), over(b, _mm_unpackhi_epi8(under, zero))));
    }

#endif
#if defined(ENG_RASTER_WIDE)
    void packed8(uint32_t* d, __m256i v) const {
        if (clear(v)) return;
        const __m256i zero = _mm256_setzero_si256();
        lanes8(d, _mm256_unpacklo_epi8(v, zero), _mm256_unpackhi_epi8(v, zero));
    }
    // The same for an untinted picture (white_).
    static void untinted8(uint32_t* d, __m256i v) {
        if (!clear(v)) storeEight(d, overPacked(v, loadEight(d)));
    }
    bool untinted() const { return white_; }
    void lanes8(uint32_t* d, __m256i a, __m256i b) const {
        const __m256i zero = _mm256_setzero_si256(), under = loadEight(d);
        storeEight(d, _mm256_packus_epi16(over(a, _mm256_unpacklo_epi8(under, zero)), over(b, _mm256_unpackhi_epi8(under, zero))));
    }
    // The first n (1 to 7) of eight texels at s over the pixels at d, in one register (masked loads and
    // stores: nothing past n is read or written).
    void masked8(uint32_t* d, const uint32_t* s, int n) const {
        const __m256i mask = firstLanes(n);
        const __m256i v = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), mask);
        if (clear(v)) return;
        const __m256i zero = _mm256_setzero_si256(), under = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask);
        const __m256i r = white_ ? overPacked(v, under)
                                 : _mm256_packus_epi16(over(_mm256_unpacklo_epi8(v, zero), _mm256_unpacklo_epi8(under, zero)),
                                                       over(_mm256_unpackhi_epi8(v, zero), _mm256_unpackhi_epi8(under, zero)));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, r);
    }
#endif

private:
#if defined(ENG_RASTER_SSE2)
    __m128i over(__m128i s, __m128i d) const { return overLanes(white_ ? s : mul255Lanes(s, tintLanes_), d); }
    __m128i tintLanes_;
    bool white_;
#endif
#if defined(ENG_RASTER_WIDE)
    __m256i over(__m256i s, __m256i d) const { return overLanes(white_ ? s : mul255Lanes(s, tintLanes8_), d); }
    // Untinted texels packed over pixels packed, the pixels' channels two to a word (red and blue, green
    // and alpha, each in a 16-bit lane: no widening and packing), each times 255 − α of its texel, and
    // the sum held to 255 by a saturating add of bytes.
    static __m256i overPacked(__m256i s, __m256i d) {
        const __m256i alphaTwice = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1, 7, -1,
                                                    11, -1, 11, -1, 15, -1, 15, -1);
        const __m256i rest = _mm256_xor_si256(_mm256_shuffle_epi8(s, alphaTwice), _mm256_set1_epi16(255));
        const __m256i redBlue = mul255Lanes(_mm256_and_si256(d, _mm256_set1_epi16(255)), rest);
        const __m256i greenAlpha = mul255Lanes(_mm256_srli_epi16(d, 8), rest);
        return _mm256_adds_epu8(s, _mm256_or_si256(redBlue, _mm256_slli_epi16(greenAlpha, 8)));
    }
    __m256i tintLanes8_;
#endif

private:
    uint32_t tint_;
};

// --- steps along a row, alike for every row of a draw ---

// The first of the pair of neighbouring texels a bilinear sample at t (16.16, half a texel back) mixes,
// and its weight of the second, its texels clamped into [lo, hi]: both clamped onto one take it whole
// from a pair that holds it (texels below `readable` may be read; two at least).
struct Pair {
    int first;
    uint32_t weight;
};
Pair pairAt(int64_t t, int lo, int hi, int readable) {
    const int c0 = clampedTexel(t >> 16, lo, hi), c1 = clampedTexel((t >> 16) + 1, lo, hi);
    if (c1 != c0) return {c0, fraction(t)};
    return c0 + 1 < readable ? Pair{c0, 0} : Pair{c0 - 1, 256};
}

// Steps of pixels [x0, x1) whose coordinate is t + dt·x (16.16): each pixel's texel offset, clamped
// into [lo, hi] as the general path clamps, and for pairs the weight of the second texel (as a number,
// or as the lanes of both weights).
class Steps {
public:
    explicit Steps(PaintRoom::Steps& room) : room_(room) {}
    void pairs(int x0, int x1, int64_t t, int32_t dt, int lo, int hi, int readable) {
        start(x0, x1, true);
        int64_t at = t + int64_t{dt} * x0;
        for (std::size_t k = 0; k < count_; ++k, at += dt) {
            const Pair pair = (at >> 16) >= lo && (at >> 16) < hi ? Pair{static_cast<int>(at >> 16), fraction(at)}
                                                                  : pairAt(at, lo, hi, readable);
            room_.first[k] = pair.first;
#if defined(ENG_RASTER_SSE2)
            room_.lanes[k] = kWeights.lanes[pair.weight];
#else
            room_.weight[k] = static_cast<uint16_t>(pair.weight);
#endif
        }
    }
    void nearest(int x0, int x1, int64_t t, int32_t dt, int lo, int hi) {
        start(x0, x1, false);
        int64_t at = t + int64_t{dt} * x0;
        for (std::size_t k = 0; k < count_; ++k, at += dt) room_.first[k] = clampedTexel(at >> 16, lo, hi);
    }
    const int32_t* firstAt(int x) const { return room_.first.data() + (x - room_.x0); }
    const uint16_t* weightAt(int x) const { return room_.weight.data() + (x - room_.x0); }
#if defined(ENG_RASTER_SSE2)
    const __m128i* lanesAt(int x) const { return reinterpret_cast<const __m128i*>(room_.lanes.data() + (x - room_.x0)); }
#endif

private:
    void start(int x0, int x1, bool weights) {
        room_.x0 = x0;
        count_ = static_cast<std::size_t>(std::max(0, x1 - x0));
        if (room_.first.size() < count_) room_.first.resize(count_);
#if defined(ENG_RASTER_SSE2)
        if (weights && room_.lanes.size() < count_) room_.lanes.resize(count_);
#else
        if (weights && room_.weight.size() < count_) room_.weight.resize(count_);
#endif
    }
    PaintRoom::Steps& room_;
    std::size_t count_ = 0;
};

// --- separable draws: upright pictures, and pictures turned a quarter read from their turned copy ---

// A draw whose texel coordinates each change one way only: one along the rows of pixels (the same
// steps for every row), the other down them (one value a row). Upright pictures (flipped, scaled)
// read their own rows so; pictures turned a quarter read their turned copy, whose rows are the
// picture's columns. Along: [along0, along1] of a texel row (`readable` of them may be read); down:
// the texel rows [down0, down1], `stride` texels apart.
struct Separable {
    const uint32_t* texels;
    std::size_t stride;
    int64_t anchor;  // the coordinate along at the centre of any row's pixel 0
    int32_t step;    // along, pixel to pixel
    RowCoordinate down;
    int along0, along1, down0, down1, readable;
    bool bilinear;
    bool turned;      // mixed down first, as that is across the picture's rows
    bool mixesAlong;  // bilinear samples off texel centres along every row
    bool ownSize;     // moved only, a texel a pixel both ways: mixed in runs (ownSizeBilinearRows)
    int reach0, reach1;  // the pixels the spans reach

    const uint32_t* row(int r) const { return texels + static_cast<std::size_t>(r) * stride; }
    // Whether row y's samples mix (off texel centres one way or the other): the same for every row
    // but where bilinear samples lie on texel centres along the rows.
    bool rowsMixAlike() const { return !bilinear || mixesAlong; }
    bool mixes(int y) const { return bilinear && (mixesAlong || fraction(down.at(y) - 32768) != 0); }
};

// Whether the span after s (before end) is the row below s with the same pixels: rows alike.
bool alikeBelow(const Span* s, const Span* end) {
    if (s + 1 == end || s[1].y != s->y + 1) return false;
    uint64_t across, below;  // x0 and x1 of each
    std::memcpy(&across, &s->x0, sizeof across);
    std::memcpy(&below, &s[1].x0, sizeof below);
    return below == across;
}

// Rows at the draw's own size or nearest: each pixel's texel of the row's texel row from the steps,
// copied in order where the texels run on as the pixels do.
template <class Write>
void nearestRows(Image& target, const Span* first, const Span* last, const Separable& d, const Steps& steps, const Write& write) {
    const int n = first->x1 - first->x0;
    const int32_t* at = steps.firstAt(first->x0);
    const bool forwards = d.step == 65536 && at[n - 1] - at[0] == n - 1;
#if defined(ENG_RASTER_SSE2)
    const bool backwards = d.step == -65536 && at[0] - at[n - 1] == n - 1;
#endif
    for (const Span* s = first; s <= last; ++s) {
        uint32_t* out = target.pixels.data() + static_cast<std::size_t>(s->y) * target.width + s->x0;
        const uint32_t* r = d.row(clampedTexel(d.down.at(s->y) >> 16, d.down0, d.down1));
        int k = 0;
        if (forwards && std::is_same_v<Write, Store>) {
            std::copy_n(r + at[0], n, out);
            continue;
        }
#if defined(ENG_RASTER_SSE2)
#if defined(ENG_RASTER_WIDE)
        for (; forwards && k + 8 <= n; k += 8) write.packed8(out + k, loadEight(r + at[k]));
#endif
        for (; forwards && k + 4 <= n; k += 4) write.packed(out + k, loadFour(r + at[k]), 4);
        for (; backwards && k + 4 <= n; k += 4)
            write.packed(out + k, _mm_shuffle_epi32(loadFour(r + at[k + 3]), _MM_SHUFFLE(0, 1, 2, 3)), 4);
        for (; k + 4 <= n; k += 4)
            write.packed(out + k, _mm_set_epi32(static_cast<int>(r[at[k + 3]]), static_cast<int>(r[at[k + 2]]),
                                                static_cast<int>(r[at[k + 1]]), static_cast<int>(r[at[k]])), 4);
#endif
        for (; k < n; ++k) write.pixel(out[k], r[at[k]]);
    }
}

// The texel rows a row of a draw mixes down (clamped into the draw's) and the weight of the lower.
struct DownPair {
    int upper, lower;
    uint32_t weight;
};
[[gnu::always_inline]] inline DownPair downPair(const Separable& d, int y) {
    const int64_t t = d.down.at(y) - 32768;
    return {clampedTexel(t >> 16, d.down0, d.down1), clampedTexel((t >> 16) + 1, d.down0, d.down1), fraction(t)};
}

#if defined(ENG_RASTER_SSE2)
// (a·(256 − f) + b·f) >> 8 in every lane for a and b of [0, 255], by 2f in the lanes (`twice`): that is
// a + ((b − a)·f >> 8), the high half of (b − a)·128 by 2f, the same numbers with one product.
__m128i mixLanes(__m128i a, __m128i b, __m128i twice) {
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), twice));
}
__m128i twice(uint32_t f) { return _mm_set1_epi16(static_cast<int16_t>(2 * f)); }
// 2f of two pixels side by side, from their weights as kWeights has them at w[0] and w[1].
__m128i twiceOfTwo(const __m128i* w) { return _mm_slli_epi16(_mm_unpackhi_epi64(w[0], w[1]), 1); }
__m128i loadPair(const uint32_t* t) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)); }

// Texel row r's pairs at p0 and p1 mixed across by their weights, 2f of each side by side.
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

// Columns k and k + 1 of a block (or k alone) down its rows: their mixes across of the upper and lower
// texel rows, kept while the rows below read those texel rows again.
template <bool Two>
struct BlockColumns {
    int32_t p0 = 0, p1 = 0;
    __m128i w, lower;
    __m128i upper, rise;  // mixLanes of upper and lower is upper + the high half of rise by 2f
    void start(const Steps& steps, int x) {
        p0 = steps.firstAt(x)[0], p1 = Two ? steps.firstAt(x)[1] : 0;
        w = Two ? twiceOfTwo(steps.lanesAt(x)) : _mm_load_si128(steps.lanesAt(x));
        upper = lower = rise = _mm_setzero_si128();  // a block's first row makes them
    }
    __m128i across(const uint32_t* r) const {
        if constexpr (Two) return acrossTwo(r, p0, p1, w);
        return acrossOne(r, p0, w);
    }
    // A row that mixes texel rows of its own (not both those of the row above).
    void next(const PaintRoom::BlockRow& row) {
        if (row.reuse == PaintRoom::BlockRow::kLower)
            upper = lower, lower = across(row.lower);
        else
            upper = across(row.upper), lower = across(row.lower);
        rise = _mm_slli_epi16(_mm_sub_epi16(lower, upper), 7);
    }
    __m128i mixed(__m128i twice) const { return _mm_add_epi16(upper, _mm_mulhi_epi16(rise, twice)); }
};

// Columns [k, k + 2·Pairs) of a block (Pairs of two columns, or one column alone when Pairs is 0) down
// all its rows, out stepping `stride` a row.
template <int Pairs, class Write>
void blockPass(uint32_t* out, std::ptrdiff_t stride, const Steps& steps, int x, const PaintRoom::BlockRow* rows,
               std::size_t n, const Write& write) {
    BlockColumns<Pairs != 0> c[Pairs ? Pairs : 1];
    for (int j = 0; j < (Pairs ? Pairs : 1); ++j) c[j].start(steps, x + 2 * j);
    for (std::size_t r = 0; r < n;) {
        for (auto& column : c) column.next(rows[r]);
        // The rows below that mix the same texel rows take the columns' mixes as they are (a picture
        // scaled up: many rows between two texel rows).
        do {
            const __m128i twice = _mm_load_si128(reinterpret_cast<const __m128i*>(&rows[r].twice));
            if constexpr (Pairs == 0)
                write.lanes(out, c[0].mixed(twice), 1);
            else if constexpr (Pairs == 1)
                write.lanes(out, c[0].mixed(twice), 2);
            else
                for (int j = 0; j < Pairs; j += 2) write.lanes4(out + 2 * j, c[j].mixed(twice), c[j + 1].mixed(twice));
            out += stride;
        } while (++r < n && rows[r].reuse == PaintRoom::BlockRow::kBoth);
    }
}
#endif

#if defined(ENG_RASTER_WIDE)
// Four columns of a block in registers of eight pixels' lanes: columns x, x + 1 and x + 4, x + 5 (the
// halves a register of eight unpacked holds), each half mixed across as BlockColumns mixes it.
struct WideColumns {
    BlockColumns<true> low, high;
    __m256i upper, lower, rise;
    void start(const Steps& steps, int x) { low.start(steps, x), high.start(steps, x + 4); }
    void next(const PaintRoom::BlockRow& row) {
        if (row.reuse == PaintRoom::BlockRow::kLower)
            upper = lower;
        else
            upper = both(low.across(row.upper), high.across(row.upper));
        lower = both(low.across(row.lower), high.across(row.lower));
        rise = _mm256_slli_epi16(_mm256_sub_epi16(lower, upper), 7);
    }
    __m256i mixed(__m256i twice) const { return _mm256_add_epi16(upper, _mm256_mulhi_epi16(rise, twice)); }
    static __m256i both(__m128i a, __m128i b) { return _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1); }
};

// Columns [x, x + 16) of a block down all its rows, as blockPass paints eight.
template <class Write>
void widePass(uint32_t* out, std::ptrdiff_t stride, const Steps& steps, int x, const PaintRoom::BlockRow* rows, std::size_t n,
              const Write& write) {
    WideColumns c[4];  // columns x + {0, 1, 4, 5}, {2, 3, 6, 7}, then the same 8 on
    for (int j = 0; j < 4; ++j) c[j].start(steps, x + (j & 1) * 2 + (j >> 1) * 8);
    for (std::size_t r = 0; r < n;) {
        for (auto& column : c) column.next(rows[r]);
        do {
            const __m256i twice = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(&rows[r].twice)));
            write.lanes8(out, c[0].mixed(twice), c[1].mixed(twice));
            write.lanes8(out + 8, c[2].mixed(twice), c[3].mixed(twice));
            out += stride;
        } while (++r < n && rows[r].reuse == PaintRoom::BlockRow::kBoth);
    }
}
#endif

// Upright bilinear rows alike [first, last], each row mixing: the block's texel rows, then its columns
// down all the rows (bilinear: across each texel row by the steps' weights, then down by the row's).
template <class Write>
void uprightBilinearRows(Image& target, const Span* first, const Span* last, const Separable& d, const Steps& steps,
                         PaintRoom& room, const Write& write) {
    const std::size_t n = static_cast<std::size_t>(last - first) + 1;
    if (room.blockRows.size() < n) room.blockRows.resize(n);
    DownPair above{-1, -1, 0};
    for (std::size_t r = 0; r < n; ++r) {
        const DownPair t = downPair(d, first[r].y);
        const auto reuse = t.upper == above.upper && t.lower == above.lower ? PaintRoom::BlockRow::kBoth
                           : t.upper == above.lower && r > 0              ? PaintRoom::BlockRow::kLower
                                                                          : PaintRoom::BlockRow::kNew;
        PaintRoom::BlockRow& row = room.blockRows[r];
        row.upper = d.row(t.upper), row.lower = d.row(t.lower), row.weight = t.weight;
        row.reuse = r == 0 ? PaintRoom::BlockRow::kNew : reuse;
#if defined(ENG_RASTER_SSE2)
        _mm_store_si128(reinterpret_cast<__m128i*>(&row.twice), twice(t.weight));
#endif

        above = t;
    }
    const int x0 = first->x0, count = first->x1 - first->x0;
    uint32_t* out = target.pixels.data() + static_cast<std::size_t>(first->y) * target.width + x0;
    int k = 0;
#if defined(ENG_RASTER_SSE2)
    // Eight columns a pass (sixteen in registers of eight pixels): fewer passes read the rows' steps and
    // walk the block's texel rows again.
#if defined(ENG_RASTER_WIDE)
    for (; k + 16 <= count; k += 16) widePass(out + k, target.width, steps, x0 + k, room.blockRows.data(), n, write);
#endif
    for (; k + 8 <= count; k += 8) blockPass<4>(out + k, target.width, steps, x0 + k, room.blockRows.data(), n, write);
    for (; k + 2 <= count; k += 2) blockPass<1>(out + k, target.width, steps, x0 + k, room.blockRows.data(), n, write);
    if (k < count) blockPass<0>(out + k, target.width, steps, x0 + k, room.blockRows.data(), n, write);
#else
    const int32_t* pair = steps.firstAt(x0);
    const uint16_t* weight = steps.weightAt(x0);
    for (std::size_t r = 0; r < n; ++r, out += target.width) {
        const PaintRoom::BlockRow& row = room.blockRows[r];
        for (k = 0; k < count; ++k) {
            const uint32_t* a = row.upper + pair[k];
            const uint32_t* b = row.lower + pair[k];
            write.pixel(out[k], mix(mix(a[0], a[1], weight[k]), mix(b[0], b[1], weight[k]), row.weight));
        }
    }
#endif
}

// Pixels [x, x1) of a row, each one mix of two texels by one weight f: texel p of `a` and of `b` for
// pixel x's p = base + x (the texel rows above and below, or a texel and the next, where the samples lie on
// texel centres the other way: the general formula's other mix takes its first texel whole).
template <class Write>
void mixedOnce(uint32_t* out, const uint32_t* a, const uint32_t* b, int64_t base, int x, int x1, uint32_t f, const Write& write) {
#if defined(ENG_RASTER_WIDE)
    const __m256i weight8 = _mm256_set1_epi16(static_cast<int16_t>(2 * f)), zero8 = _mm256_setzero_si256();
    for (; x + 8 <= x1; x += 8) {
        const __m256i first = loadEight(a + base + x), second = loadEight(b + base + x);
        write.lanes8(out + x, mixLanes(_mm256_unpacklo_epi8(first, zero8), _mm256_unpacklo_epi8(second, zero8), weight8),
                     mixLanes(_mm256_unpackhi_epi8(first, zero8), _mm256_unpackhi_epi8(second, zero8), weight8));
    }
#endif
#if defined(ENG_RASTER_SSE2)
    const __m128i weight = twice(f), zero = _mm_setzero_si128();
    for (; x + 4 <= x1; x += 4) {
        const __m128i first = loadFour(a + base + x), second = loadFour(b + base + x);
        write.lanes4(out + x, mixLanes(_mm_unpacklo_epi8(first, zero), _mm_unpacklo_epi8(second, zero), weight),
                     mixLanes(_mm_unpackhi_epi8(first, zero), _mm_unpackhi_epi8(second, zero), weight));
    }
    // The last two and one.
    for (int n = 2; n >= 1; n /= 2)
        if (x + n <= x1) {
            const __m128i first = loadSome(a + base + x, n), second = loadSome(b + base + x, n);
            write.lanes(out + x, mixLanes(_mm_unpacklo_epi8(first, zero), _mm_unpacklo_epi8(second, zero), weight), n);
            x += n;
        }
#endif
    for (; x < x1; ++x) write.pixel(out[x], mix(a[base + x], b[base + x], f));
}

// Pixels [x, x1) of a row mixing both ways: texels p and p + 1 of the texel rows upper and lower for pixel
// x's p = base + x, across by one weight, then down by the row's.
template <class Write>
void mixedTwice(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int64_t base, int x, int x1, uint32_t across,
                uint32_t downWeight, const Write& write) {
#if defined(ENG_RASTER_WIDE)
    // Eight at a time (a map scrolled between pixels, most of the world screen's pixels).
    const __m256i along8 = _mm256_set1_epi16(static_cast<int16_t>(2 * across)),
                  down8 = _mm256_set1_epi16(static_cast<int16_t>(2 * downWeight)), zero8 = _mm256_setzero_si256();
    auto mixedEight = [&](const uint32_t* r, __m256i& low, __m256i& high) {
        const __m256i a = loadEight(r), b = loadEight(r + 1);
        low = mixLanes(_mm256_unpacklo_epi8(a, zero8), _mm256_unpacklo_epi8(b, zero8), along8);
        high = mixLanes(_mm256_unpackhi_epi8(a, zero8), _mm256_unpackhi_epi8(b, zero8), along8);
    };
    for (; x + 8 <= x1; x += 8) {
        __m256i ul, uh, ll, lh;
        mixedEight(upper + base + x, ul, uh);
        mixedEight(lower + base + x, ll, lh);
        write.lanes8(out + x, mixLanes(ul, ll, down8), mixLanes(uh, lh, down8));
    }
#endif
#if defined(ENG_RASTER_SSE2)
    const __m128i along = twice(across), down = twice(downWeight), zero = _mm_setzero_si128();
    // Texels p to p + 4 of a texel row mixed across: the lanes of pixels 0–1 and of 2–3.
    auto mixedFour = [&](const uint32_t* r, __m128i& low, __m128i& high) {
        const __m128i a = loadFour(r), b = loadFour(r + 1);
        low = mixLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), along);
        high = mixLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), along);
    };
    for (; x + 4 <= x1; x += 4) {
        __m128i ul, uh, ll, lh;
        mixedFour(upper + base + x, ul, uh);
        mixedFour(lower + base + x, ll, lh);
        write.lanes4(out + x, mixLanes(ul, ll, down), mixLanes(uh, lh, down));
    }
#endif
    for (; x < x1; ++x) {
        const int64_t p = base + x;
        write.pixel(out[x], mix(mix(upper[p], upper[p + 1], across), mix(lower[p], lower[p + 1], across), downWeight));
    }
}

// Upright bilinear rows of a picture moved only (a scrolled map's tiles at places between pixels): every
// pixel mixes its texel and the next by one weight, so a row's pixels are mixed from the texel rows as
// they lie, with no steps made (one way only where the samples lie on texel centres the other); the
// pixels whose pairs the sample box's edges clamp take their pairs one by one. (Scaled draws, and
// translucent ones, do better in blocks, which mix a texel row once for the rows below that read it.)
template <class Write>
void ownSizeBilinearRows(Image& target, const Span* first, const Span* last, const Separable& d, const Write& write) {
    const int64_t t0 = d.anchor - 32768;  // pixel 0's pair: texel t0 >> 16, the second's weight fraction(t0)
    const int64_t base = t0 >> 16;
    const uint32_t across = fraction(t0);
    // The pixels whose pairs lie inside: texels [along0, along1) as the first (mixing down only, the last
    // texel's pixel too, which reads that texel alone).
    const auto inside0 = static_cast<int>(std::clamp<int64_t>(d.along0 - base, INT32_MIN, INT32_MAX));
    const auto inside1 = static_cast<int>(std::clamp<int64_t>(d.along1 + (across == 0) - base, INT32_MIN, INT32_MAX));
    for (const Span* s = first; s <= last; ++s) {
        const DownPair t = downPair(d, s->y);
        const uint32_t *upper = d.row(t.upper), *lower = d.row(t.lower);
        uint32_t* out = target.pixels.data() + static_cast<std::size_t>(s->y) * target.width;
        auto one = [&](int x) {
            const Pair p = pairAt(t0 + int64_t{65536} * x, d.along0, d.along1, d.readable);
            write.pixel(out[x], mix(mix(upper[p.first], upper[p.first + 1], p.weight),
                                    mix(lower[p.first], lower[p.first + 1], p.weight), t.weight));
        };
        const int x0 = std::max(s->x0, std::min(inside0, s->x1)), x1 = std::max(x0, std::min(s->x1, inside1));
        for (int x = s->x0; x < x0; ++x) one(x);
        if (across == 0)
            mixedOnce(out, upper, lower, base, x0, x1, t.weight, write);
        else if (t.weight == 0)
            mixedOnce(out, upper, upper + 1, base, x0, x1, across, write);
        else
            mixedTwice(out, upper, lower, base, x0, x1, across, t.weight, write);
        for (int x = x1; x < s->x1; ++x) one(x);
    }
}

// A row of a draw turned a quarter, mixing: the turned copy's rows upper and lower (the picture's texel
// columns) mixed by the row's weight into lanes over the texels the row's pairs read, then each pixel
// its pair of those by the steps' weights: across the picture's rows first, as the formulas mix.
template <class Write>
void turnedBilinearRow(uint32_t* out, int x0, int count, const DownPair& t, const Separable& d, const Steps& steps,
                       PaintRoom& room, const Write& write) {
    const int32_t* pair = steps.firstAt(x0);
    const uint32_t *upper = d.row(t.upper), *lower = d.row(t.lower);
#if defined(ENG_RASTER_SSE2)
    // The pairs step one way along a row: the texels read lie between the ends' pairs.
    const int lo = std::min(pair[0], pair[count - 1]), hi = std::max(pair[0], pair[count - 1]) + 2;
    if (room.mixes.size() < static_cast<std::size_t>(d.readable) + 4) room.mixes.resize(static_cast<std::size_t>(d.readable) + 4);
    PaintRoom::MixedLanes* m = room.mixes.data();
    const __m128i tw = twice(t.weight), zero = _mm_setzero_si128();
    auto store = [&](int r, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(m + r), v); };
    // Four at a time (on past the last where the row has the texels).
    const int wholeFours = lo + (hi - lo + 3) / 4 * 4;
    const int fours = wholeFours <= d.readable ? wholeFours : lo + (hi - lo) / 4 * 4;
    int r = lo;
    for (; r < fours; r += 4) {
        const __m128i a = loadFour(upper + r), b = loadFour(lower + r);
        store(r, mixLanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), tw));
        store(r + 2, mixLanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), tw));
    }
    for (; r < hi; ++r)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(m + r),
                         mixLanes(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(upper[r])), zero),
                                  _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(lower[r])), zero), tw));
    const __m128i* lanes = steps.lanesAt(x0);
    auto products = [&](int k) {
        return _mm_mullo_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + pair[k])), _mm_load_si128(lanes + k));
    };
    auto two = [&](int k) {
        const __m128i p0 = products(k), p1 = products(k + 1);
        return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(p0, p1), _mm_unpackhi_epi64(p0, p1)), 8);
    };
    int k = 0;
    for (; k + 4 <= count; k += 4) write.lanes4(out + k, two(k), two(k + 2));
    for (; k + 2 <= count; k += 2) write.lanes(out + k, two(k), 2);
    if (k < count) {
        const __m128i p = products(k);
        write.lanes(out + k, _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_si128(p, 8)), 8), 1);
    }
#else
    const uint16_t* weight = steps.weightAt(x0);
    for (int k = 0; k < count; ++k) {
        const int r = pair[k];
        write.pixel(out[k], mix(mix(upper[r], lower[r], t.weight), mix(upper[r + 1], lower[r + 1], t.weight), weight[k]));
    }
#endif
}

template <class Write>
void turnedBilinearRows(Image& target, const Span* first, const Span* last, const Separable& d, const Steps& steps,
                        PaintRoom& room, const Write& write) {
    for (const Span* s = first; s <= last; ++s)
        turnedBilinearRow(target.pixels.data() + static_cast<std::size_t>(s->y) * target.width + s->x0, s->x0, s->x1 - s->x0,
                          downPair(d, s->y), d, steps, room, write);
}

// The spans of a separable draw (one skeleton for upright and turned draws): rows alike that sample
// alike (mixing or not) are painted together, nearest, or bilinear down or across first.
template <class Write>
void paintSeparable(Image& target, const Span* spans, std::size_t count, const Separable& d, PaintRoom& room, const Write& write) {
    Steps pairs(room.pairs), nearest(room.nearest);
    bool pairsMade = false, nearestMade = false;  // once for the draw, on the first row that needs them
    for (const Span* end = spans + count; spans != end; ++spans) {
        if (spans->x0 >= spans->x1) continue;
        const bool mixes = d.mixes(spans->y);
        const Span* last = spans;
        while (alikeBelow(last, end) && (d.rowsMixAlike() || d.mixes(last[1].y) == mixes)) ++last;
        if (!mixes) {
            if (!std::exchange(nearestMade, true)) nearest.nearest(d.reach0, d.reach1, d.anchor, d.step, d.along0, d.along1);
            nearestRows(target, spans, last, d, nearest, write);
        } else if (d.ownSize) {
            ownSizeBilinearRows(target, spans, last, d, write);
        } else {
            if (!std::exchange(pairsMade, true))
                pairs.pairs(d.reach0, d.reach1, d.anchor - 32768, d.step, d.along0, d.along1, d.readable);
            (d.turned ? turnedBilinearRows<Write> : uprightBilinearRows<Write>)(target, spans, last, d, pairs, room, write);
        }
        spans = last;
    }
}

// The pixels [reach0, reach1) the spans reach (most spans reach as far as the one before).
std::pair<int, int> reachOf(const Span* spans, std::size_t count) {
    int reach0 = INT32_MAX, reach1 = INT32_MIN;
    uint64_t before = 0;  // the x0 and x1 of the span before, an empty span's at first
    for (const Span* s = spans; s != spans + count; ++s) {
        uint64_t across;
        std::memcpy(&across, &s->x0, sizeof across);
        if (across == before) continue;
        before = across;
        if (s->x0 < s->x1) reach0 = std::min(reach0, s->x0), reach1 = std::max(reach1, s->x1);
    }
    return {reach0, reach1};
}

Separable separableOf(const Paint& p, const Span* spans, std::size_t count, bool turned) {
    const PixelBox& box = p.sampleBox;
    const auto [reach0, reach1] = reachOf(spans, count);
    const TexelMap& m = p.map;
    if (!turned)
        return {p.picture->pixels.data(), static_cast<std::size_t>(p.picture->width), fixed64(m.ux * 0.5 + m.u0), fixed(m.ux),
                RowCoordinate(m.vx, m.vy, m.v0), box.x0, box.x1 - 1, box.y0, box.y1 - 1, p.picture->width, p.bilinear,
                false, (((fixed64(m.ux * 0.5 + m.u0) - 32768) | fixed(m.ux)) & 0xffff) != 0, false, reach0, reach1};
    const Image& t = *p.turnedPicture;
    return {t.pixels.data(), static_cast<std::size_t>(t.width), fixed64(m.vx * 0.5 + m.v0), fixed(m.vx),
            RowCoordinate(m.ux, m.uy, m.u0), box.y0, box.y1 - 1, box.x0, box.x1 - 1, p.picture->height, p.bilinear,
            true, (((fixed64(m.vx * 0.5 + m.v0) - 32768) | fixed(m.vx)) & 0xffff) != 0, false, reach0, reach1};
}

// --- solids ---

// The colour's share of a pixel once blended (the source's factor taken), and what is left of the pixel.
struct SolidShare {
    uint32_t source;  // channels already multiplied by the source factor
    uint32_t keep;    // the destination factor
};
SolidShare solidShare(const Paint& p) {
    const uint32_t c = p.colour, sa = alpha(c);
    const uint32_t fs = factor(p.blend.src, sa);
    return {packRgba(mul255(red(c), fs), mul255(green(c), fs), mul255(blue(c), fs), mul255(sa, fs)), factor(p.blend.dst, sa)};
}

uint32_t* rowOf(Image& target, const Span& s) { return target.pixels.data() + static_cast<std::size_t>(s.y) * target.width; }

void solidFill(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom&) {
    const uint32_t c = solidShare(p).source;
    for (const Span* s = spans; s != spans + count; ++s)
        if (s->x0 < s->x1) std::fill(rowOf(target, *s) + s->x0, rowOf(target, *s) + s->x1, c);
}

// --- pictures kept as runs of texels, at whole pixels ---

// n texels source-over the pixels at out, in registers reaching on up to `room` texels where n ends
// between (untinted, what the texels after n do there is what their own runs do again: clear ones
// nothing, opaque ones replace the pixels).
void overTexels(uint32_t* out, const uint32_t* in, int n, int room, const Over& write) {
    int k = 0;
#if defined(ENG_RASTER_WIDE)
    const int eights = std::min(n, room - 7);  // from k below it, eight texels lie in the room
    if (write.untinted())
        for (; k < eights; k += 8) Over::untinted8(out + k, loadEight(in + k));
    else
        for (; k < eights; k += 8) write.packed8(out + k, loadEight(in + k));
    if (k < n) return write.masked8(out + k, in + k, n - k);
#endif
#if defined(ENG_RASTER_SSE2)
    for (; k < n && k + 4 <= room; k += 4) write.packed(out + k, loadFour(in + k), 4);
#endif
    for (; k < n; ++k) write.pixel(out[k], in[k]);
}

// n texels copied (an opaque run, untinted): short runs (most runs of a unit's or a name's rows) in
// registers of eight, the last eight of them stored again or, under eight, in one masked store.
void copyTexels(uint32_t* out, const uint32_t* in, int n) {
#if defined(ENG_RASTER_WIDE)
    if (n < 8) {
        const __m256i mask = firstLanes(n);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, _mm256_maskload_epi32(reinterpret_cast<const int*>(in), mask));
        return;
    }
    if (n < 128) {
        for (int k = 0; k + 8 < n; k += 8) storeEight(out + k, loadEight(in + k));
        storeEight(out + n - 8, loadEight(in + n - 8));
        return;
    }
#endif
    std::memcpy(out, in, static_cast<std::size_t>(n) * sizeof(uint32_t));
}

// A translation by whole pixels of a picture with its runs (a draw's kept samples, or a picture drawn
// at whole pixels), source-over: opaque runs copied where untinted, the rest mixed, what lies between passed by;
// untinted and opaque throughout (the map), each span one copy.
bool overRuns(const Paint& p) {
    return p.runs && p.blend == kSourceOver && !p.bilinear && movedByWholeTexels(p.map);
}

void runsOver(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom&) {
    const Over write(p.colour);
    const bool copies = p.colour == 0xffffffffu;
    const bool opaqueCopy = copies && p.pictureOpaque;
    // What each span needs, taken out of the paint once (the copies between spans are calls that the
    // compiler cannot see through).
    const uint32_t* const texelsAt = p.picture->pixels.data();
    const auto width = static_cast<std::size_t>(p.picture->width);
    uint32_t* const pixelsAt = target.pixels.data();
    const auto stride = static_cast<std::size_t>(target.width);
    const TexelRuns::Run* const runs = p.runs->runs.data();
    const uint32_t* const rowStart = p.runs->rowStart.data();
    // The rows and texels of a row with runs, in the sample box (beyond it, samples are clamped).
    const int64_t firstRow = std::max<int64_t>(p.sampleBox.y0, p.runs->firstRow);
    const int64_t endRow = std::min<int64_t>(p.sampleBox.y1, p.runs->firstRow + static_cast<int64_t>(p.runs->rowStart.size()) - 1);
    const auto rows = static_cast<uint64_t>(std::max<int64_t>(0, endRow - firstRow));
    const int64_t firstTexel = p.sampleBox.x0, endTexel = p.sampleBox.x1, runsRow = p.runs->firstRow;
    // Pixel (x, y)'s texel: (x + along, y + down), the centres' coordinates rounded down exactly.
    const auto along = static_cast<int64_t>(p.map.u0), down = static_cast<int64_t>(p.map.v0);
    const Span* const last = spans + count;
    for (const Span* s = spans; s != last; ++s) {
        if (s->x0 >= s->x1) continue;
        const int64_t r = s->y + down, t0 = s->x0 + along, t1 = s->x1 + along;
        if (s + 2 < last) {  // the rows two spans on, while this one is painted (an address only: no read)
            const auto ahead = static_cast<uintptr_t>((s[2].y + down) * static_cast<int64_t>(width) + s[2].x0 + along);
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(texelsAt) + ahead * sizeof(uint32_t)));
            __builtin_prefetch(pixelsAt + static_cast<std::size_t>(s[2].y) * stride + s[2].x0, 1);
        }
        if (static_cast<uint64_t>(r - firstRow) >= rows || t0 < firstTexel || t1 > endTexel) {
            paintSpansGeneral(target, s, 1, p);  // samples clamped at the box's edges
            continue;
        }
        uint32_t* const row = pixelsAt + static_cast<std::size_t>(s->y) * stride;
        const uint32_t* const texels = texelsAt + static_cast<std::size_t>(r) * width;
        if (opaqueCopy) {  // every texel opaque: the span is one copy
            copyTexels(row + s->x0, texels + t0, s->x1 - s->x0);
            continue;
        }
        const TexelRuns::Run* run = runs + rowStart[r - runsRow];
        const TexelRuns::Run* const end = runs + rowStart[r - runsRow + 1];
        for (; run != end && run->x1 <= t0; ++run) {}
        for (; run != end && run->x0 < t1; ++run) {
            const auto x0 = static_cast<int>(std::max<int64_t>(run->x0, t0)), x1 = static_cast<int>(std::min<int64_t>(run->x1, t1));
            if (run->kind == TexelRuns::kOpaque && copies)
                copyTexels(row + (x0 - along), texels + x0, x1 - x0);
            else
                overTexels(row + (x0 - along), texels + x0, x1 - x0, copies ? static_cast<int>(t1) - x0 : x1 - x0, write);
        }
    }
}

// --- the table ---

bool isSolid(const Paint& p) { return p.kind == Paint::Kind::Solid; }
bool upright(const Paint& p) { return !isSolid(p) && p.map.uy == 0 && p.map.vx == 0 && (!p.bilinear || p.picture->width >= 2); }
bool turnedFromCopy(const Paint& p) {
    return !isSolid(p) && p.map.ux == 0 && p.map.vy == 0 && p.turnedPicture && p.picture->width >= 2 && p.picture->height >= 2;
}
// Upright at its own size, a texel a pixel both ways (a translation).
bool movedOnly(const Paint& p) { return fixed(p.map.ux) == 65536 && fixed(p.map.vy) == 65536; }
// A picture untinted that replaces what is under it: opaque, or any picture copied (source copy).
bool stores(const Paint& p) {
    return p.colour == 0xffffffffu && (p.blend == kSourceCopy || (p.pictureOpaque && replacesUnder(p.blend)));
}

template <class Write>
Write combinerOf(const Paint& p) {
    if constexpr (std::is_same_v<Write, Over>)
        return Over(p.colour);
    else
        return Store{};
}

template <bool Turned, class Write, bool OwnSize = false>
void pictureRoutine(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom& room) {
    Separable d = separableOf(p, spans, count, Turned);
    d.ownSize = OwnSize;
    paintSeparable(target, spans, count, d, room, combinerOf<Write>(p));
}

struct Routine {
    const char* name;
    bool (*fits)(const Paint&);
    void (*paint)(Image&, const Span*, std::size_t, const Paint&, PaintRoom&);
};

constexpr Routine kRoutines[] = {
    {"solid fill", [](const Paint& p) { return isSolid(p) && solidShare(p).keep == 0; }, solidFill},
    {"runs over", overRuns, runsOver},
    {"moved copy", [](const Paint& p) { return upright(p) && stores(p) && p.bilinear && movedOnly(p); },
     pictureRoutine<false, Store, true>},
    {"upright copy", [](const Paint& p) { return upright(p) && stores(p); }, pictureRoutine<false, Store>},
    {"upright over", [](const Paint& p) { return upright(p) && p.blend == kSourceOver; }, pictureRoutine<false, Over>},
    {"turned copy", [](const Paint& p) { return turnedFromCopy(p) && stores(p); }, pictureRoutine<true, Store>},
};
static_assert(std::size(kRoutines) == kRoutineCount);

// The first routine that fits the paint, else the general path.
void paint(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom& room) {
    if (!isSolid(p) && (!p.picture || p.picture->empty() || p.sampleBox.empty())) return;
    for (std::size_t k = 0; k < std::size(kRoutines); ++k) {
        if (!kRoutines[k].fits(p)) continue;
        ++room.taken[k];
        kRoutines[k].paint(target, spans, count, p, room);
        return;
    }
    ++room.taken[kRoutineCount];
    paintSpansGeneral(target, spans, count, p);
}

}  // namespace

}  // namespace eng::raster
