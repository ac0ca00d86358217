#include "engine/render/Raster.h"

#include "engine/render/PaintLoops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(ENG_RASTER_SSE2)
#include <emmintrin.h>
#endif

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

// The first pixel whose centre is at or right of x; beyond the ints, the nearest int (NaN the least).
int firstCentreAtOrAfter(double x) {
    const double c = std::ceil(x - 0.5);
    if (!(c >= -2147483648.0)) return INT32_MIN;
    return c > 2147483647.0 ? INT32_MAX : static_cast<int>(c);
}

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
    PixelBox r;
    if (!uprightRectangle(points, count, box, r)) {
        polygonSpansGeneral(points, count, box, out);
        return;
    }
    for (int y = r.y0; y < r.y1; ++y) out.push_back({y, r.x0, r.x1});
}

namespace {

// The edges of a polygon once: an edge holds the row centres from its upper end (inclusive) to its lower
// one. Few a polygon: kept on the stack but for round shapes of many points.
struct Edge {
    double top, bottom, x, slope;
    int direction;
};

template <class T, std::size_t N>
class FewOrMore {
public:
    explicit FewOrMore(std::size_t n) : more_(n > N ? n : 0) {}
    T* data() { return more_.empty() ? few_ : more_.data(); }

private:
    T few_[N];
    std::vector<T> more_;
};

// Convex: one run a row, from the leftmost crossing to the rightmost (the same pixels as the winding rule).
template <class Emit>
void convexRows(const Edge* edges, std::size_t n, int y0, int y1, const Emit& emit) {
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        double from = 1e300, to = -1e300;
        for (const Edge* e = edges; e != edges + n; ++e) {
            if (yc < e->top || yc >= e->bottom) continue;
            const double x = e->x + (yc - e->top) * e->slope;
            from = std::min(from, x);
            to = std::max(to, x);
        }
        if (from < to) emit(y, from, to);
    }
}

// Any shape: the runs between crossings where the winding number is not zero.
template <class Emit>
void windingRows(const Edge* edges, std::size_t n, int y0, int y1, const Emit& emit) {
    FewOrMore<Crossing, 16> room(n);
    Crossing* crossings = room.data();
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        std::size_t found = 0;
        for (const Edge* e = edges; e != edges + n; ++e)
            if (yc >= e->top && yc < e->bottom) crossings[found++] = {e->x + (yc - e->top) * e->slope, e->direction};
        std::sort(crossings, crossings + found, [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        double start = 0;
        for (const Crossing* c = crossings; c != crossings + found; ++c) {
            const int before = winding;
            winding += c->direction;
            if (before == 0 && winding != 0) start = c->x;
            if (before != 0 && winding == 0) emit(y, start, c->x);
        }
    }
}

}  // namespace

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
    FewOrMore<Edge, 16> room(count);
    Edge* edges = room.data();
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Point &p = points[i], &q = points[(i + 1) % count];
        if (p.y == q.y) continue;
        const Point &a = p.y < q.y ? p : q, &b = p.y < q.y ? q : p;
        edges[n++] = {a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), q.y > p.y ? 1 : -1};
    }
    if (convex(points, count))
        convexRows(edges, n, y0, y1, emit);
    else
        windingRows(edges, n, y0, y1, emit);
}

namespace {

TexelRuns::Kind kindOf(uint32_t texel) {
    return texel == 0 ? TexelRuns::kClear : alpha(texel) == 255 ? TexelRuns::kOpaque : TexelRuns::kMixed;
}

// The runs of row[x0, x1) appended: runs of one kind, those shorter than kShortest taken into mixed ones,
// and the clear ones left out.
void rowRuns(const uint32_t* row, int x0, int x1, std::vector<TexelRuns::Run>& out) {
    const std::size_t first = out.size();
    auto add = [&](int from, int to, TexelRuns::Kind kind) {
        if (to - from < TexelRuns::kShortest) kind = TexelRuns::kMixed;
        if (kind == TexelRuns::kClear) return;
        if (out.size() > first && out.back().kind == kind && kind == TexelRuns::kMixed && out.back().x1 == from)
            out.back().x1 = to;
        else
            out.push_back({from, to, kind});
    };
    for (int x = x0; x < x1;) {
        const TexelRuns::Kind kind = kindOf(row[x]);
        int end = x + 1;
        // One test a texel, the run's own (most rows are a few long runs).
        if (kind == TexelRuns::kClear)
            while (end < x1 && row[end] == 0) ++end;
        else if (kind == TexelRuns::kOpaque)
            while (end < x1 && row[end] >= 0xff000000u) ++end;
        else
            while (end < x1 && row[end] != 0 && row[end] < 0xff000000u) ++end;
        add(x, end, kind);
        x = end;
    }
}

}  // namespace

TexelRuns runsOf(const Image& picture) { return runsOf(picture, {0, 0, picture.width, picture.height}); }

TexelRuns runsOf(const Image& picture, const PixelBox& box) {
    TexelRuns r;
    const PixelBox b = box.intersection({0, 0, picture.width, picture.height});
    r.firstRow = b.y0;
    if (b.empty()) {
        r.rowStart.push_back(0);
        return r;
    }
    r.rowStart.reserve(static_cast<std::size_t>(b.y1 - b.y0) + 1);
    for (int y = b.y0; y < b.y1; ++y) {
        r.rowStart.push_back(static_cast<uint32_t>(r.runs.size()));
        rowRuns(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width, b.x0, b.x1, r.runs);
    }
    r.rowStart.push_back(static_cast<uint32_t>(r.runs.size()));
    return r;
}

Image turned(const Image& picture) {
    Image out(picture.height, picture.width);
    out.opaque = picture.opaque;
    // In tiles, so that both pictures are walked a few cache lines at a time.
    constexpr int kTile = 16;
    for (int y0 = 0; y0 < picture.height; y0 += kTile)
        for (int x0 = 0; x0 < picture.width; x0 += kTile)
            for (int y = y0; y < std::min(picture.height, y0 + kTile); ++y)
                for (int x = x0; x < std::min(picture.width, x0 + kTile); ++x) out.at(y, x) = picture.at(x, y);
    return out;
}

bool paintCovers(const Paint& p) {
    return paintCovers(p.colour, p.kind == Paint::Kind::Solid || p.pictureOpaque, p.blend);
}

#if defined(ENG_RASTER_AVX_COPY)
namespace detail {
void paintAvx(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom& room);  // RasterAvx.cpp
}  // namespace detail
#endif

const char* routineName(std::size_t k) { return k < kRoutineCount ? kRoutines[k].name : "general"; }

// The routines in the AVX2 encoding where the processor has it (the same operations, so the same pixels;
// three-operand forms leave out most moves between registers, registers of eight pixels halve the
// hottest loops), else the routines here.
void paintSpans(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom& room) {
#if defined(ENG_RASTER_AVX_COPY)
    static const bool avx = __builtin_cpu_supports("avx2");
    if (avx) {
        detail::paintAvx(target, spans, count, p, room);
        return;
    }
#endif
    paint(target, spans, count, p, room);
}

void paintSpansBaseline(Image& target, const Span* spans, std::size_t count, const Paint& p, PaintRoom& room) {
    paint(target, spans, count, p, room);
}

// --- the general path: the formulas pixel by pixel ---

namespace {

// The texel of a sample at (u, v) (16.16; bilinear: half a texel back), its texels clamped into the box.
uint32_t sample(const Paint& p, int64_t u, int64_t v, bool bilinear) {
    const PixelBox& box = p.sampleBox;
    const uint32_t* texels = p.picture->pixels.data();
    const auto stride = static_cast<std::size_t>(p.picture->width);
    auto at = [&](int64_t x, int64_t y) {
        return texels[static_cast<std::size_t>(clampedTexel(y, box.y0, box.y1 - 1)) * stride + clampedTexel(x, box.x0, box.x1 - 1)];
    };
    const int64_t x = u >> 16, y = v >> 16;
    if (!bilinear) return at(x, y);
    const uint32_t fx = fraction(u);
    return mix(mix(at(x, y), at(x + 1, y), fx), mix(at(x, y + 1), at(x + 1, y + 1), fx), fraction(v));
}

void pictureRowGeneral(uint32_t* row, const Span& s, const Paint& p) {
    const TexelMap& m = p.map;
    const int32_t du = fixed(m.ux), dv = fixed(m.vx);
    const int64_t rowU = RowCoordinate(m.ux, m.uy, m.u0).at(s.y), rowV = RowCoordinate(m.vx, m.vy, m.v0).at(s.y);
    // Samples on texel centres all along the row mix nothing.
    const bool bilinear = p.bilinear && (((rowU - 32768) | (rowV - 32768) | du | dv) & 0xffff) != 0;
    const int64_t shift = bilinear ? 32768 : 0;
    int64_t u = rowU - shift + int64_t{du} * s.x0, v = rowV - shift + int64_t{dv} * s.x0;
    for (int x = s.x0; x < s.x1; ++x, u += du, v += dv)
        row[x] = blendPixel(modulate(sample(p, u, v, bilinear), p.colour), row[x], p.blend);
}

}  // namespace

void paintSpansGeneral(Image& target, const Span* spans, std::size_t count, const Paint& p) {
    const bool solid = p.kind == Paint::Kind::Solid;
    if (!solid && (!p.picture || p.picture->empty() || p.sampleBox.empty())) return;
    for (const Span* s = spans; s != spans + count; ++s) {
        uint32_t* row = target.pixels.data() + static_cast<std::size_t>(s->y) * target.width;
        if (!solid)
            pictureRowGeneral(row, *s, p);
        else
            for (int x = s->x0; x < s->x1; ++x) row[x] = blendPixel(p.colour, row[x], p.blend);
    }
}

// --- coverage ---

void SpanList::grow(std::size_t n) { room_.resize(std::max(size_ + n, 2 * room_.size() + 256)); }

namespace {

uint64_t fromBit(int x) { return ~uint64_t{0} << (x & 63); }
uint64_t toBit(int x) { return ~uint64_t{0} >> (63 - (x & 63)); }  // bits up to x's, inclusive

// The first pixel at or after x, before x1, whose bit is clear (kClear) or set, or x1 when none is; the
// row's words reach x1.
template <bool kClear>
int nextBit(const uint64_t* row, int x, int x1) {
    const int last = (x1 - 1) >> 6;
    int w = x >> 6;
    uint64_t bits = (kClear ? ~row[w] : row[w]) & fromBit(x);
    while (!bits) {
        if (++w > last) return x1;
        bits = kClear ? ~row[w] : row[w];
    }
    return std::min(x1, (w << 6) + __builtin_ctzll(bits));
}

// Appends the clear runs of [x0, x1) of a row whose words reach x1 (words covered whole are passed over
// a word at a time).
void clearRuns(const uint64_t* row, int y, int x0, int x1, SpanList& out) {
    for (int x = nextBit<true>(row, x0, x1); x < x1;) {
        const int end = nextBit<false>(row, x, x1);
        out.push_back({y, x, end});
        if (end >= x1) break;
        x = nextBit<true>(row, end, x1);
    }
}

// Writes the runs of set bits of two words from `at` on (64 at most), the first's bit 0 being pixel x0
// of row y (the second's bits follow the first's), and gives where they end.
__extension__ typedef unsigned __int128 Bits128;

[[gnu::noinline]] Span* clearRunsOfTwo(uint64_t clear0, uint64_t clear1, int x0, int y, Span* at) {
    Bits128 bits = (static_cast<Bits128>(clear1) << 64) | clear0;
    auto lowest = [](Bits128 v) {
        const auto low = static_cast<uint64_t>(v);
        return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(v >> 64));
    };
    while (bits) {
        const int start = lowest(bits);
        const Bits128 rest = ~(bits >> start);
        const int length = rest ? lowest(rest) : 128 - start;
        *at++ = {y, x0 + start, x0 + start + length};
        if (start + length >= 128) break;
        bits &= ~Bits128{0} << (start + length);
    }
    return at;
}

// Two words of a coverage row, read, tested and written as one.
#if defined(ENG_RASTER_SSE2)
using TwoWords = __m128i;
TwoWords loadTwo(const uint64_t* w) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)); }
void storeTwo(uint64_t* w, TwoWords v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v); }
TwoWords twoOf(uint64_t low, uint64_t high) { return _mm_set_epi64x(static_cast<int64_t>(high), static_cast<int64_t>(low)); }
uint64_t lowOf(TwoWords v) { return static_cast<uint64_t>(_mm_cvtsi128_si64(v)); }
uint64_t highOf(TwoWords v) { return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v))); }
TwoWords clearOf(TwoWords bits, TwoWords mask) { return _mm_andnot_si128(bits, mask); }  // of the mask's bits
TwoWords both(TwoWords a, TwoWords c) { return _mm_and_si128(a, c); }
TwoWords either(TwoWords a, TwoWords c) { return _mm_or_si128(a, c); }
bool same(TwoWords a, TwoWords c) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, c)) == 0xffff; }
bool none(TwoWords a) { return same(a, _mm_setzero_si128()); }
bool sameAsAll(TwoWords a, TwoWords c, TwoWords d, TwoWords e) {
    return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, c), _mm_and_si128(_mm_cmpeq_epi8(a, d), _mm_cmpeq_epi8(a, e)))) ==
           0xffff;
}
#else
struct TwoWords {
    uint64_t low, high;
};
TwoWords loadTwo(const uint64_t* w) { return {w[0], w[1]}; }
void storeTwo(uint64_t* w, TwoWords v) { w[0] = v.low, w[1] = v.high; }
TwoWords twoOf(uint64_t low, uint64_t high) { return {low, high}; }
uint64_t lowOf(TwoWords v) { return v.low; }
uint64_t highOf(TwoWords v) { return v.high; }
TwoWords clearOf(TwoWords bits, TwoWords mask) { return {~bits.low & mask.low, ~bits.high & mask.high}; }
TwoWords both(TwoWords a, TwoWords c) { return {a.low & c.low, a.high & c.high}; }
TwoWords either(TwoWords a, TwoWords c) { return {a.low | c.low, a.high | c.high}; }
bool same(TwoWords a, TwoWords c) { return a.low == c.low && a.high == c.high; }
bool none(TwoWords a) { return !(a.low | a.high); }
bool sameAsAll(TwoWords a, TwoWords c, TwoWords d, TwoWords e) { return same(a, c) && same(a, d) && same(a, e); }
#endif

}  // namespace

// The words of [x0, x1) of a row, and which bits of its first and last words are in it.
struct Coverage::Reach {
    int w0, w1;
    uint64_t first, last;  // of one word, both its bits
    Reach(int x0, int x1) : w0(x0 >> 6), w1((x1 - 1) >> 6), first(fromBit(x0)), last(toBit(x1 - 1)) {
        if (w0 == w1) first = last = first & last;
    }
    // Any clear bit of the row's words (none: covered whole).
    uint64_t clearBits(const uint64_t* row) const {
        uint64_t clear = (~row[w0] & first) | (~row[w1] & last);
        for (int w = w0 + 1; w < w1; ++w) clear |= ~row[w];
        return clear;
    }
    void cover(uint64_t* row) const {
        row[w0] |= first;
        row[w1] |= last;
        // Two words a store (a few words: no call to fill them).
        int w = w0 + 1;
        for (; w + 1 < w1; w += 2) storeTwo(row + w, twoOf(~uint64_t{0}, ~uint64_t{0}));
        if (w < w1) row[w] = ~uint64_t{0};
    }
};

[[gnu::always_inline]] inline void Coverage::visibleRow(uint64_t* row, const Reach& reach, const Span& s, bool cover, SpanList& out) {
    // The search passes over words covered whole, or clear whole, a word at a time: no look at them first.
    clearRuns(row, s.y, s.x0, s.x1, out);
    if (cover) reach.cover(row);
}

void Coverage::reset(int height) {
    coveredBoxCount_ = 0;
    coveredRest_ = {};
    height_ = std::max(0, height);
    bits_.assign(static_cast<std::size_t>(height_) * static_cast<std::size_t>(words_) + 1, 0);
}

void Coverage::widen(int words) {
    if (words <= words_) return;
    std::vector<uint64_t> wider(static_cast<std::size_t>(height_) * static_cast<std::size_t>(words) + 1, 0);
    for (int y = 0; y < height_; ++y)
        std::copy_n(bits_.data() + static_cast<std::size_t>(y) * words_, words_,
                    wider.data() + static_cast<std::size_t>(y) * words);
    bits_.swap(wider);
    words_ = words;
}

void Coverage::visibleParts(const Span& s, bool cover, SpanList& out) {
    const int x0 = std::max(0, s.x0);
    if (x0 >= s.x1 || s.y < 0 || s.y >= height_) return;
    if (cover) keepCovered({x0, s.y, s.x1, s.y + 1}, false);
    widen(((s.x1 - 1) >> 6) + 1);
    visibleRow(bits_.data() + static_cast<std::size_t>(s.y) * words_, Reach(x0, s.x1), Span{s.y, x0, s.x1}, cover, out);
}

namespace {

// True when the mask's bits of four rows `stride` words apart from `at` on are all covered.
bool fourCovered(const uint64_t* at, std::ptrdiff_t stride, TwoWords mask) {
    return none(clearOf(both(both(loadTwo(at), loadTwo(at + stride)), both(loadTwo(at + 2 * stride), loadTwo(at + 3 * stride))), mask));
}

// The row of a box that showed last: its clear bits (none yet), and how many parts it showed (the
// spans put last) with the first one's ends.
struct LastShown {
    TwoWords clear;
    std::ptrdiff_t count = 0;
    int x0 = 0, x1 = 0;
};

// The parts of the row that showed last again, on row y.
[[gnu::always_inline]] inline Span* showAgain(Span* put, const LastShown& last, int y) {
    if (last.count == 1) {
        *put++ = {y, last.x0, last.x1};
        return put;
    }
    const Span* from = put - last.count;
    for (std::ptrdiff_t k = 0; k < last.count; ++k) *put++ = {y, from[k].x0, from[k].x1};
    return put;
}

// The parts of row y of box b whose clear bits of its two words (the mask's, the first word's first
// pixel x) are `clear`: those of the row that showed last again where its clear bits were the same.
[[gnu::always_inline]] inline Span* showRow(Span* put, LastShown& last, TwoWords clear, TwoWords mask, int x, const PixelBox& b, int y) {
    if (same(clear, last.clear)) return showAgain(put, last, y);
    Span* const first = put;
    if (same(clear, mask))
        *put++ = {y, b.x0, b.x1};
    else
        put = clearRunsOfTwo(lowOf(clear), highOf(clear), x, y, put);
    last = {clear, put - first, first->x0, first->x1};
    return put;
}

// The parts of a box within two words of a row that show, its rows `stride` words apart from `at` (its
// first word on its first row) on, the bits of the two words in it `mask`, the first word's first pixel
// x; with kCover, the box is covered from now on. A row's two words are read and written as one (the
// word after a box of one word a row is masked off, and is there even on the last row). Rows are looked
// at four together: most boxes lie behind others (fours covered whole are passed over in a loop of their
// own), and most rows that show show what the row above them showed.
template <bool kCover>
void showInTwoWords(uint64_t* at, std::ptrdiff_t stride, TwoWords mask, int x, const PixelBox& b, SpanList& out) {
    Span* put = out.room(0);
    Span* room = out.roomEnd();
    auto roomForFour = [&] {  // rows of the most parts a row can have
        if (room - put >= 4 * 64) return;
        out.setEnd(put);
        put = out.room(4 * 64);
        room = out.roomEnd();
    };
    LastShown last{twoOf(0, 0)};
    auto oneRow = [&](uint64_t* row, TwoWords bits, int y) {
        const TwoWords clear = clearOf(bits, mask);
        if (none(clear)) return;
        if (kCover) storeTwo(row, either(bits, mask));
        put = showRow(put, last, clear, mask, x, b, y);
    };
    int y = b.y0;
    for (const int fours = b.y0 + ((b.y1 - b.y0) & ~3); y < fours; y += 4, at += 4 * stride) {
        while (y < fours && fourCovered(at, stride, mask)) y += 4, at += 4 * stride;
        if (y >= fours) break;
        uint64_t *at1 = at + stride, *at2 = at + 2 * stride, *at3 = at + 3 * stride;
        const TwoWords bits0 = loadTwo(at), bits1 = loadTwo(at1), bits2 = loadTwo(at2), bits3 = loadTwo(at3);
        roomForFour();
        const TwoWords clear = clearOf(bits0, mask);
        if (!sameAsAll(clear, clearOf(bits1, mask), clearOf(bits2, mask), clearOf(bits3, mask))) {
            oneRow(at, bits0, y), oneRow(at1, bits1, y + 1), oneRow(at2, bits2, y + 2), oneRow(at3, bits3, y + 3);
            continue;
        }
        if (kCover) {
            storeTwo(at, either(bits0, mask)), storeTwo(at1, either(bits1, mask));
            storeTwo(at2, either(bits2, mask)), storeTwo(at3, either(bits3, mask));
        }
        put = showRow(put, last, clear, mask, x, b, y);
        put = showAgain(put, last, y + 1), put = showAgain(put, last, y + 2), put = showAgain(put, last, y + 3);
    }
    if (y < b.y1) roomForFour();
    for (; y < b.y1; ++y, at += stride) oneRow(at, loadTwo(at), y);
    out.setEnd(put);
}

}  // namespace

void Coverage::visibleParts(const PixelBox& box, bool cover, SpanList& out) {
    const int x0 = std::max(0, box.x0), y0 = std::max(0, box.y0), x1 = box.x1, y1 = std::min(height_, box.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const int w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    const bool clear = clearOf({x0, y0, x1, y1});
    if (cover) keepCovered({x0, y0, x1, y1}, true);
    // Nothing covers any pixel of it yet (a draw in front): every row shows whole.
    if (clear && !cover) {
        Span* put = out.room(static_cast<std::size_t>(y1 - y0));
        for (int y = y0; y < y1; ++y) *put++ = {y, x0, x1};
        out.setEnd(put);
        return;
    }
    if (w1 >= words_) widen(w1 + 1);
    uint64_t* row = bits_.data() + static_cast<std::size_t>(y0) * words_;
    if (clear) {
        const Reach reach(x0, x1);
        Span* put = out.room(static_cast<std::size_t>(y1 - y0));
        for (int y = y0; y < y1; ++y, row += words_) *put++ = {y, x0, x1}, reach.cover(row);
        out.setEnd(put);
        return;
    }
    if (w1 - w0 > 1) {
        visibleRows(row, Reach(x0, x1), {x0, y0, x1, y1}, cover, out);
        return;
    }
    const uint64_t first = fromBit(x0), last = toBit(x1 - 1);
    const TwoWords mask = w0 == w1 ? twoOf(first & last, 0) : twoOf(first, last);
    uint64_t* at = row + w0;
    const std::ptrdiff_t stride = words_;
    // Most boxes lie wholly behind others: that is answered here, four rows at a time (the last four
    // rows again for those after the fours), and the rows are walked from the first four that shows.
    int y = y0;
    if (y1 - y0 >= 4) {
        const int fours = y0 + ((y1 - y0) & ~3);
        while (y < fours && fourCovered(at, stride, mask)) y += 4, at += 4 * stride;
        if (y == fours && (y == y1 || fourCovered(at + (y1 - 4 - y) * stride, stride, mask))) return;
    }
    (cover ? showInTwoWords<true> : showInTwoWords<false>)(at, stride, mask, w0 << 6, {x0, y, x1, y1}, out);
}

bool Coverage::clearOf(const PixelBox& box) const {
    if (!coveredRest_.intersection(box).empty()) return false;  // most draws under many others
    for (std::size_t k = 0; k < coveredBoxCount_; ++k)
        if (!coveredBoxes_[k].intersection(box).empty()) return false;
    return true;
}

void Coverage::keepCovered(const PixelBox& box, bool listed) {
    if (listed && coveredBoxCount_ < coveredBoxes_.size()) {
        coveredBoxes_[coveredBoxCount_++] = box;
        return;
    }
    const PixelBox& r = coveredRest_;
    coveredRest_ = r.empty() ? box : PixelBox{std::min(r.x0, box.x0), std::min(r.y0, box.y0), std::max(r.x1, box.x1), std::max(r.y1, box.y1)};
}

void Coverage::visibleRows(uint64_t* row, const Reach& reach, const PixelBox& b, bool cover, SpanList& out) {
    for (int y = b.y0; y < b.y1; ++y, row += words_) visibleRow(row, reach, Span{y, b.x0, b.x1}, cover, out);
}

void Coverage::cover(const PixelBox& box) {
    const int x0 = std::max(0, box.x0), y0 = std::max(0, box.y0), x1 = box.x1, y1 = std::min(height_, box.y1);
    if (x0 >= x1 || y0 >= y1) return;
    keepCovered({x0, y0, x1, y1}, true);
    if (((x1 - 1) >> 6) >= words_) widen(((x1 - 1) >> 6) + 1);
    const Reach reach(x0, x1);
    uint64_t* row = bits_.data() + static_cast<std::size_t>(y0) * words_;
    for (int y = y0; y < y1; ++y, row += words_) reach.cover(row);
}

bool Coverage::covered(const PixelBox& box) const {
    if (box.empty()) return true;
    if (box.x0 < 0 || box.y0 < 0 || box.y1 > height_ || ((box.x1 - 1) >> 6) >= words_) return false;
    const Reach reach(box.x0, box.x1);
    for (int y = box.y0; y < box.y1; ++y)
        if (reach.clearBits(bits_.data() + static_cast<std::size_t>(y) * words_)) return false;
    return true;
}

void Coverage::gaps(int width, SpanList& out) {
    if (width <= 0) return;
    widen(((width - 1) >> 6) + 1);
    for (int y = 0; y < height_; ++y) clearRuns(bits_.data() + static_cast<std::size_t>(y) * words_, y, 0, width, out);
}

}  // namespace eng::raster
