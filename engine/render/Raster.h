#pragma once
// The rasteriser under the pixel renderer: polygons become spans of pixel centres (scanline spans),
// spans are painted with a colour or a picture and blended as the GL blend functions say. Pixel values
// come from integer arithmetic only (texture coordinates step in 16.16 fixed point), so a frame is exact
// on one build.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

// The SIMD paths: SSE2 where the build targets it, unless ENG_RASTER_PORTABLE asks for the portable
// forms everywhere (as processors without SSE2, the phones' arm64 among them, run them; built and
// tested here too).
#if defined(__SSE2__) && !defined(ENG_RASTER_PORTABLE)
#define ENG_RASTER_SSE2 1
#endif
// The routines are built a second time in the AVX2 encoding of the same operations (RasterAvx.cpp) where
// the build asks for that (ENG_RASTER_AVX_LOOPS) and does not target AVX2 itself; where it does, the
// routines take registers of eight pixels (ENG_RASTER_WIDE) in their one build.
#if defined(ENG_RASTER_SSE2) && defined(ENG_RASTER_AVX_LOOPS) && !defined(__AVX2__)
#define ENG_RASTER_AVX_COPY 1
#endif
#if defined(ENG_RASTER_SSE2) && defined(__AVX2__)
#define ENG_RASTER_WIDE 1
#endif

namespace eng::raster {

// Whole pixels [x0, x1) × [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox intersection(const PixelBox& o) const;
};

// A point in pixels (x right, rows down).
struct Point {
    double x = 0;
    double y = 0;
};

// Pixels [x0, x1) of row y.
struct Span {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
};

// The pixels of the box whose centres lie inside the polygon (nonzero winding; any shape). A centre on
// a left or top edge is inside, one on a right or bottom edge is not, so polygons that share an edge
// never share a pixel. Rows come in order, spans of a row from left to right.
void polygonSpans(const Point* points, std::size_t count, const PixelBox& box, std::vector<Span>& out);
// An upright rectangle (corners in either turn) takes the same pixels every row: `out` is the box of
// the pixels polygonSpans gives it (empty when none). False when the polygon is no such rectangle.
inline bool uprightRectangle(const Point* points, std::size_t count, const PixelBox& box, PixelBox& out);

// The texels [floor(x0 + ε), ceil(x1 − ε)) × [floor(y0 + ε), ceil(y1 − ε)) of a picture part's edges (texels;
// ε = 1e-6, so edges a hair off whole texels take no texel more), within a width × height picture.
// (This and uprightRectangle are defined below: the renderer asks them of every draw.)
inline PixelBox partTexels(double x0, double y0, double x1, double y1, int width, int height);

// Pixel centre to texel: u = ux·x + uy·y + u0, v = vx·x + vy·y + v0 (texels, rows down).
struct TexelMap {
    double ux = 0, uy = 0, u0 = 0;
    double vx = 0, vy = 0, v0 = 0;
};

// A picture's rows as runs of opaque texels and of the rest but clear ones (runs shorter than kShortest
// are taken into the rest; clear runs are left out): painted source-over, the texels between runs leave
// the pixels as they are and opaque ones, untinted, replace them (run-length sprites).
struct TexelRuns {
    static constexpr int kShortest = 16;
    enum Kind : uint8_t { kClear, kOpaque, kMixed };
    struct Run {
        int32_t x0, x1;
        Kind kind;
    };
    int32_t firstRow = 0;            // the picture row of rowStart[0]
    std::vector<uint32_t> rowStart;  // row r's runs: runs[rowStart[r − firstRow], rowStart[r − firstRow + 1])
    std::vector<Run> runs;
};
TexelRuns runsOf(const Image& picture);
// The runs of the texels of the box only (x in the picture's own texels).
TexelRuns runsOf(const Image& picture, const PixelBox& box);

struct Paint {
    enum class Kind { Solid, Picture };
    Kind kind = Kind::Solid;
    // Solid: the straight colour. Picture: the vertex colour (tint and opacity), premultiplied.
    uint32_t colour = 0xffffffffu;
    BlendFunc blend;
    const Image* picture = nullptr;
    bool pictureOpaque = false;  // every texel of the sample box has full alpha
    // The picture turned (texel (x, y) of one at (y, x) of the other; its rows may run on past the
    // picture's height), when at hand: draws turned a quarter read it along its rows.
    const Image* turnedPicture = nullptr;
    TexelMap map;
    PixelBox sampleBox;  // the texels a sample may read (edges repeat beyond it)
    bool bilinear = false;
    const TexelRuns* runs = nullptr;  // the picture's runs, where known
};

// The picture turned: texel (x, y) of it is texel (y, x) of the result.
Image turned(const Image& picture);

// "Source copy": the source replaces the pixel whatever its alpha; source-over of premultiplied colour.
inline constexpr BlendFunc kSourceCopy{kBlendOne, kBlendZero};
inline constexpr BlendFunc kSourceOver{kBlendOne, kBlendOneMinusSrcAlpha};

// True when the texel map moves the picture by whole texels exactly (pixel (x, y) takes texel
// (x + u0, y + v0), both whole numbers well within the ints): each pixel is its texel as it stands.
inline bool movedByWholeTexels(const TexelMap& m) {
    return m.ux == 1 && m.uy == 0 && m.vx == 0 && m.vy == 1 && m.u0 == std::floor(m.u0) && m.v0 == std::floor(m.v0) &&
           std::abs(m.u0) < 0x1p30 && std::abs(m.v0) < 0x1p30;
}

// True when a full-alpha source takes the whole of the pixel: its factor one or its alpha, the
// destination's nothing or one minus the source's alpha.
inline bool replacesUnder(const BlendFunc& b) {
    return b.src != kBlendZero && b.src != kBlendOneMinusSrcAlpha && (b.dst == kBlendOneMinusSrcAlpha || b.dst == kBlendZero);
}

// True when painting a pixel leaves nothing of what was under it.
bool paintCovers(const Paint& paint);
// The same for a paint of this colour (a solid's, a picture's tint) and blend, its source opaque (a solid,
// or a picture whose sample box has full alpha) or not (inline: the renderer asks it of every draw).
inline bool paintCovers(uint32_t colour, bool opaqueSource, const BlendFunc& blend) {
    return alpha(colour) == 255 && opaqueSource && replacesUnder(blend);
}

// The routines that paint the commonest paints (Raster.cpp's table), and the general path after them.
inline constexpr std::size_t kRoutineCount = 6;
// The routine's name; the general path's past the last.
const char* routineName(std::size_t k);

// The room the painting routines work in, kept from paint to paint by whoever paints (a renderer keeps
// one, as only the game thread paints), so that a paint allocates nothing once the room has grown.
struct PaintRoom {
    // For each pixel of a draw's reach, alike for all its rows: its texel's (or its pair's first
    // texel's) offset along a texel row, and the weight of the pair's second texel, as a number or as
    // the lanes of both weights ((256 − f) ×4, f ×4).
    struct alignas(16) WeightLanes {
        uint16_t lane[8];
    };
    struct Steps {
        int x0 = 0;
        std::vector<int32_t> first;
        std::vector<uint16_t> weight;
        std::vector<WeightLanes> lanes;
    };
    Steps pairs, nearest;
    // The rows of a block of an upright draw: its texel rows, the lower's weight, and what of the mixes
    // across of the row above it takes again.
    struct BlockRow {
        enum Reuse { kNew, kLower, kBoth };  // none, the lower texel row's as its upper, both
        WeightLanes twice;  // 2 · weight in every lane
        const uint32_t* upper;
        const uint32_t* lower;
        uint32_t weight;
        Reuse reuse;
    };
    std::vector<BlockRow> blockRows;
    // A turned draw's row of texels mixed across, a channel to a 16-bit lane.
    struct MixedLanes {
        uint16_t lane[4];
    };
    std::vector<MixedLanes> mixes;
    // The paints each routine took, the general path's last (to see in tests that each is taken).
    std::array<uint64_t, kRoutineCount + 1> taken{};
};

// The spans of one paint: the first routine that fits it, else the general path.
void paintSpans(Image& target, const Span* spans, std::size_t count, const Paint& paint, PaintRoom& room);
// The general path: each pixel by the formulas (PixelFormulas.h), its texel from its own place,
// clamped into the sample box, tinted, then blended. The plain painter paints by it alone.
void paintSpansGeneral(Image& target, const Span* spans, std::size_t count, const Paint& paint);
// paintSpans in the encoding every processor of the build runs, where paintSpans takes the AVX2 encoding
// of the same routines on processors that have it: the two paint alike.
void paintSpansBaseline(Image& target, const Span* spans, std::size_t count, const Paint& paint, PaintRoom& room);

// The same without the shortcut for upright rectangles, which must give exactly what polygonSpans gives.
void polygonSpansGeneral(const Point* points, std::size_t count, const PixelBox& box, std::vector<Span>& out);

// A list of spans that keeps its room when cleared, so that the spans of one frame after another are
// appended without being made anew; an appender may write into the room and then say where it ended.
class SpanList {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Span* data() const { return room_.data(); }
    const Span* begin() const { return room_.data(); }
    const Span* end() const { return room_.data() + size_; }
    const Span& operator[](std::size_t k) const { return room_[k]; }
    void clear() { size_ = 0; }
    void push_back(const Span& s) {
        if (size_ == room_.size()) grow(1);
        room_[size_++] = s;
    }

    // Where the next span goes, with room for n spans from there on.
    Span* room(std::size_t n) {
        if (room_.size() - size_ < n) grow(n);
        return room_.data() + size_;
    }
    // The end of the room given by room().
    Span* roomEnd() { return room_.data() + room_.size(); }
    // The spans written into the room end at `end`.
    void setEnd(const Span* end) { size_ = static_cast<std::size_t>(end - room_.data()); }

private:
    void grow(std::size_t n);

    std::vector<Span> room_;
    std::size_t size_ = 0;
};

// Rows of covered pixels (x from 0 on), for drawing only what later opaque paint leaves visible.
class Coverage {
public:
    void reset(int height);
    // Appends the parts of the span not covered yet; with `cover`, the span is covered from now on.
    void visibleParts(const Span& span, bool cover, SpanList& out);
    // The same for each row of the box, top down.
    void visibleParts(const PixelBox& box, bool cover, SpanList& out);
    // The box is covered from now on (a part of a draw known to cover, the rest of it not).
    void cover(const PixelBox& box);
    // True when every pixel of the box is covered.
    bool covered(const PixelBox& box) const;
    // Appends the parts of rows [0, height) × [0, width) that nothing covers.
    void gaps(int width, SpanList& out);

private:
    // Makes rows words wide at least, keeping their bits.
    void widen(int words);
    // Whether no pixel of the box may be covered (none of it is, by the boxes kept below).
    bool clearOf(const PixelBox& box) const;
    // Keeps the box as covered from now on, among the first boxes or in the bounds of the rest (`listed`:
    // a box a draw covers whole, else a span of one).
    void keepCovered(const PixelBox& box, bool listed);
    struct Reach;
    // visibleParts of a span on its row, the row's words already there.
    void visibleRow(uint64_t* row, const Reach& reach, const Span& span, bool cover, SpanList& out);
    // visibleParts of each row of a box, from its first row on.
    [[gnu::noinline]] void visibleRows(uint64_t* row, const Reach& reach, const PixelBox& box, bool cover, SpanList& out);

    // A bit a pixel, 64 pixels a word, words_ words a row: as wide as the spans seen need (and a spare
    // word after the last row).
    std::vector<uint64_t> bits_;
    // Boxes around every pixel covered: the first boxes covered, and one around the rest. A box outside
    // them shows whole without a look at its bits (the draws in front, looked at first, mostly lie so:
    // labels, the HUD, the parts of a window's frame).
    std::array<PixelBox, 8> coveredBoxes_;
    std::size_t coveredBoxCount_ = 0;
    PixelBox coveredRest_;
    int height_ = 0;
    int words_ = 0;
};

namespace detail {

// The first pixel whose centre is at or right of x, for |x| < 2^62, without the library call.
inline int64_t firstCentreAtOrAfterNear(double x) {
    const double t = x - 0.5;
    const int64_t c = static_cast<int64_t>(t);
    return c + (static_cast<double>(c) < t);
}

// floor(v) and ceil(v) as ints without the library's rounding calls; beyond the ints, the nearest int
// (NaN the least).
inline double withinInts(double v) { return std::max(-2147483648.0, std::min(v, 2147483647.0)); }

inline int floorToInt(double v) {
    const double c = withinInts(v);
    const int t = static_cast<int>(c);
    return t - (c < t);
}

inline int ceilToInt(double v) {
    const double c = withinInts(v);
    const int t = static_cast<int>(c);
    return t + (c > t);
}

}  // namespace detail

inline PixelBox partTexels(double x0, double y0, double x1, double y1, int width, int height) {
    using detail::ceilToInt, detail::floorToInt;
    constexpr double kHair = 1e-6;
    return {std::max(0, floorToInt(x0 + kHair)), std::max(0, floorToInt(y0 + kHair)),
            std::min(width, ceilToInt(x1 - kHair)), std::min(height, ceilToInt(y1 - kHair))};
}

inline bool uprightRectangle(const Point* p, std::size_t count, const PixelBox& box, PixelBox& out) {
    using detail::firstCentreAtOrAfterNear;
    if (count != 4) return false;
    // Each of the eight coordinates takes part in both tests, so a NaN anywhere fails them.
    const bool along = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    const bool across = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!along && !across) return false;
    // The other corners repeat the coordinates of these two. Far from any surface: the general path's limits.
    if (!(std::abs(p[0].x) < 1e15) || !(std::abs(p[0].y) < 1e15) || !(std::abs(p[2].x) < 1e15) ||
        !(std::abs(p[2].y) < 1e15))
        return false;
    out = {};
    const double top = std::min(p[0].y, p[2].y), bottom = std::max(p[0].y, p[2].y);
    const double left = std::min(p[0].x, p[2].x), right = std::max(p[0].x, p[2].x);
    if (box.empty() || !(left < right)) return true;
    // Compared as they come (within the box they are ints).
    const int64_t x0 = std::max<int64_t>(box.x0, firstCentreAtOrAfterNear(left));
    const int64_t x1 = std::min<int64_t>(box.x1, firstCentreAtOrAfterNear(right));
    if (x0 >= x1) return true;
    int64_t y0 = std::max<int64_t>(box.y0, firstCentreAtOrAfterNear(top));
    int64_t y1 = std::min<int64_t>(box.y1, firstCentreAtOrAfterNear(bottom));
    // The rows whose centres the general path finds between the two sides (centres rise row by row).
    while (y0 < y1 && !(static_cast<double>(y0) + 0.5 >= top && static_cast<double>(y0) + 0.5 < bottom)) ++y0;
    while (y1 > y0 && !(static_cast<double>(y1) - 0.5 >= top && static_cast<double>(y1) - 0.5 < bottom)) --y1;
    if (y0 < y1) out = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    return true;
}

}  // namespace eng::raster
