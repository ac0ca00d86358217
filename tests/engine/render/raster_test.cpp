// The rasteriser's rules: shared edges, and drawing only what later opaque paint leaves visible.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "engine/render/Raster.h"

namespace {

using eng::Image;
using eng::packRgba;
using eng::raster::Coverage;
using eng::raster::Paint;
using eng::raster::PixelBox;
using eng::raster::PaintRoom;
using eng::raster::Point;
using eng::raster::Span;
using eng::raster::SpanList;

// The spans painted by the routines (a room of their own) or by the general path.
void paint(Image& target, const Span* spans, std::size_t count, const Paint& p, bool routines) {
    PaintRoom room;
    if (routines)
        eng::raster::paintSpans(target, spans, count, p, room);
    else
        eng::raster::paintSpansGeneral(target, spans, count, p);
}

// How many of the polygons cover each pixel of a w × h box.
std::vector<int> counts(const std::vector<std::vector<Point>>& polygons, int w, int h) {
    std::vector<int> n(static_cast<std::size_t>(w * h), 0);
    for (const auto& poly : polygons) {
        std::vector<Span> spans;
        eng::raster::polygonSpans(poly.data(), poly.size(), PixelBox{0, 0, w, h}, spans);
        for (const Span& s : spans)
            for (int x = s.x0; x < s.x1; ++x) ++n[static_cast<std::size_t>(s.y * w + x)];
    }
    return n;
}

TEST(Raster, PolygonsSharingEdgesShareNoPixelAndLeaveNoGap) {
    // A square cut along a slanted diagonal, and a fan of triangles round an off-centre point.
    const Point a{2.3, 1.7}, b{17.6, 2.2}, c{18.1, 15.9}, d{1.9, 16.4};
    for (int covered : counts({{a, b, c}, {a, c, d}}, 20, 20)) EXPECT_LE(covered, 1);
    std::vector<int> square = counts({{a, b, c, d}}, 20, 20), halves = counts({{a, b, c}, {a, c, d}}, 20, 20);
    EXPECT_EQ(square, halves);
    const Point centre{9.37, 8.61};
    std::vector<std::vector<Point>> fan{{centre, a, b}, {centre, b, c}, {centre, c, d}, {centre, d, a}};
    EXPECT_EQ(counts(fan, 20, 20), square);
    // A concave outline fills by winding, its notch left empty.
    std::vector<int> notched = counts({{{2, 2}, {18, 2}, {18, 18}, {10, 6}, {2, 18}}}, 20, 20);
    EXPECT_EQ(notched[static_cast<std::size_t>(4 * 20 + 10)], 1);
    EXPECT_EQ(notched[static_cast<std::size_t>(15 * 20 + 10)], 0);
}

// Quads at the edges of what an upright rectangle is: corners in either turn and from any corner, centres
// on edges, rows narrower than a pixel, the shortcut's reach, NaNs and infinities in each coordinate, a
// corner a hair off. The rectangle's box (when it is one) and the spans are exactly the general path's.
TEST(Raster, UprightRectanglesAtTheirEdgesTakeTheGeneralPathsPixels) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
    constexpr double kNextToTwo = 1.9999999999999998;  // -kNextToTwo - 0.5 rounds to a half
    auto box = [](double x0, double y0, double x1, double y1) {
        return std::vector<Point>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    struct Case {
        const char* name;
        std::vector<Point> quad;
        bool rectangle;
    };
    std::vector<Case> cases = {
        {"whole pixels", box(2, 3, 12, 9), true},
        {"across", {{12, 9}, {12, 3}, {2, 3}, {2, 9}}, true},
        {"from the far corner", {{12, 9}, {2, 9}, {2, 3}, {12, 3}}, true},
        {"centres on the edges", box(2.5, 3.5, 12.5, 9.5), true},
        {"fractions", box(2.25, 3.75, 11.9, 9.1), true},
        {"a row between centres", box(1, 4.6, 9, 5.4), true},
        {"thinner than a pixel, no centre", box(1, 4.6, 9, 4.9), true},
        {"no width", box(4, 2, 4, 9), true},
        {"no height", box(2, 5, 9, 5), true},
        {"turned inside out", box(12, 9, 2, 3), true},
        {"over the box's edges", box(-7.3, -2.5, 40.2, 31.5), true},
        {"outside the box", box(-30, -20, -10, -5), true},
        {"a hair below zero", box(-1e-20, -1e-20, 3, 3), true},
        {"next to minus two", box(-kNextToTwo, -kNextToTwo, 3, 3), true},
        {"near the reach", box(-9.9e14, -9.9e14, 9.9e14 + 0.25, 9.9e14 + 0.75), true},
        {"at the reach", box(0, 0, 1e15, 5), false},
        {"a corner a hair off", {{2, 3}, {12, 3 + 1e-9}, {12, 9}, {2, 9}}, false},
    };
    for (const double odd : {kNaN, kInf, -kInf})
        for (int k = 0; k < 8; ++k) {
            std::vector<Point> q = box(2, 3, 12, 9);
            (k % 2 ? q[k / 2].y : q[k / 2].x) = odd;
            cases.push_back({std::isnan(odd) ? "NaN" : "infinite", q, false});
        }
    const PixelBox boxes[] = {{0, 0, 20, 16}, {-6, -6, 20, 16}, {3, 4, 8, 6}, {5, 5, 5, 9}};
    auto key = [](const Span& s) { return std::tuple(s.y, s.x0, s.x1); };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.name << " (" << i << ")");
        for (const PixelBox& clip : boxes) {
            std::vector<Span> fast, slow;
            eng::raster::polygonSpans(c.quad.data(), c.quad.size(), clip, fast);
            eng::raster::polygonSpansGeneral(c.quad.data(), c.quad.size(), clip, slow);
            ASSERT_EQ(fast.size(), slow.size());
            for (std::size_t k = 0; k < fast.size(); ++k) ASSERT_EQ(key(fast[k]), key(slow[k]));
            PixelBox r{-1, -1, -1, -1};
            ASSERT_EQ(eng::raster::uprightRectangle(c.quad.data(), c.quad.size(), clip, r), c.rectangle);
            if (!c.rectangle) continue;
            ASSERT_EQ(r.empty() ? 0 : r.y1 - r.y0, static_cast<int>(slow.size()));
            for (std::size_t k = 0; k < slow.size(); ++k)
                ASSERT_EQ(key(slow[k]), std::tuple(r.y0 + static_cast<int>(k), r.x0, r.x1));
        }
    }
}

// A part's texels by whole texels, a hair inside its edges, within the picture: as floor and ceil give
// them, for whole and nearly whole edges, negative ones, edges past the picture and past the ints.
TEST(Raster, APartTakesTheTexelsFloorAndCeilGiveItsEdges) {
    auto reference = [](double v, bool up) {
        const double r = up ? std::ceil(v - 1e-6) : std::floor(v + 1e-6);
        return static_cast<int>(std::clamp(r, -2147483648.0, 2147483647.0));
    };
    const double edges[] = {0, -0.0, 3, 3 + 1e-7, 3 - 1e-7, 3 + 1e-5, 3 - 1e-5, 2.5, -0.5, -1e-7, -3.2, -3 - 1e-7,
                            63.999999, 64.0000001, 64, 70.5, 2147483646.5, 2147483647.5, 3e9, -2147483648.5, -3e9};
    for (const double a : edges)
        for (const double b : edges) {
            SCOPED_TRACE(testing::Message() << a << ", " << b);
            const PixelBox got = eng::raster::partTexels(a, b, b, a, 64, 48);
            EXPECT_EQ(got.x0, std::max(0, reference(a, false)));
            EXPECT_EQ(got.y0, std::max(0, reference(b, false)));
            EXPECT_EQ(got.x1, std::min(64, reference(b, true)));
            EXPECT_EQ(got.y1, std::min(48, reference(a, true)));
        }
    // No texel for a NaN edge.
    EXPECT_TRUE(eng::raster::partTexels(std::nan(""), 0, 10, 10, 64, 48).x0 == 0);
    EXPECT_TRUE(eng::raster::partTexels(0, 0, std::nan(""), 10, 64, 48).empty());
}

TEST(Raster, PaintingOnlyTheVisiblePartsGivesWhatPaintingEverythingGives) {
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    constexpr int kW = 64, kH = 48;
    struct Draw {
        std::vector<Span> spans;
        Paint paint;
    };
    std::vector<Draw> draws;
    for (int i = 0; i < 60; ++i) {
        Draw d;
        double x = pick(-10, kW), y = pick(-10, kH), w = pick(3, 40), h = pick(3, 30);
        const Point quad[] = {{x, y}, {x + w, y + pick(-5, 5)}, {x + w, y + h}, {x + pick(-5, 5), y + h}};
        eng::raster::polygonSpans(quad, 4, PixelBox{0, 0, kW, kH}, d.spans);
        d.paint.colour = packRgba(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 3) == 0 ? pick(0, 254) : 255);
        d.paint.blend = {eng::kBlendSrcAlpha, eng::kBlendOneMinusSrcAlpha};
        draws.push_back(std::move(d));
    }
    Image all(kW, kH, packRgba(0, 0, 0, 255)), visible = all;
    PaintRoom room;
    for (const Draw& d : draws)
        eng::raster::paintSpans(all, d.spans.data(), d.spans.size(), d.paint, room);
    Coverage coverage;
    coverage.reset(kH);
    std::vector<SpanList> parts(draws.size());
    int skipped = 0;
    for (std::size_t i = draws.size(); i-- > 0;)
        for (const Span& s : draws[i].spans) {
            std::size_t before = parts[i].size();
            coverage.visibleParts(s, eng::raster::paintCovers(draws[i].paint), parts[i]);
            skipped += parts[i].size() == before;
        }
    for (std::size_t i = 0; i < draws.size(); ++i)
        eng::raster::paintSpans(visible, parts[i].data(), parts[i].size(), draws[i].paint, room);
    EXPECT_GT(skipped, 0);
    EXPECT_EQ(visible.pixels, all.pixels);
    // The gaps are exactly the pixels no opaque paint covers: what is left to clear.
    std::vector<bool> opaque(kW * kH, false), gap(kW * kH, false);
    for (const Draw& d : draws)
        if (eng::raster::paintCovers(d.paint))
            for (const Span& s : d.spans)
                for (int x = s.x0; x < s.x1; ++x) opaque[static_cast<std::size_t>(s.y * kW + x)] = true;
    SpanList gaps;
    coverage.gaps(kW, gaps);
    for (const Span& s : gaps)
        for (int x = s.x0; x < s.x1; ++x) gap[static_cast<std::size_t>(s.y * kW + x)] = true;
    for (std::size_t i = 0; i < gap.size(); ++i) EXPECT_NE(gap[i], opaque[i]) << i;
}

// The spans of a list as (row, from, to), to compare lists whole.
std::vector<std::tuple<int, int, int>> listed(const SpanList& spans) {
    std::vector<std::tuple<int, int, int>> out;
    for (const Span& s : spans) out.emplace_back(s.y, s.x0, s.x1);
    return out;
}

// A box asked of the coverage at once gives what its rows asked one by one give, and a box covered
// whole shows no part.
TEST(Raster, TheCoverageOfABoxIsTheCoverageOfItsRows) {
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    constexpr int kW = 200, kH = 60;
    Coverage boxes, rows;
    boxes.reset(kH);
    rows.reset(kH);
    int hidden = 0, shown = 0;
    for (int i = 0; i < 400; ++i) {
        SCOPED_TRACE(i);
        // Frames of 40 boxes: the first boxes of a frame lie clear of others more often.
        if (i % 40 == 0) boxes.reset(kH), rows.reset(kH);
        const int x0 = pick(-10, kW), y0 = pick(-10, kH), x1 = x0 + pick(0, 90), y1 = y0 + pick(0, 30);
        const PixelBox box{x0, y0, x1, y1};
        if (pick(0, 7) == 0) {  // covered without asking what shows (a draw's opaque part)
            SpanList ignored;
            boxes.cover(box);
            for (int y = y0; y < y1; ++y) rows.visibleParts(Span{y, x0, x1}, true, ignored);
            continue;
        }
        const bool cover = pick(0, 3) != 0;
        SpanList fromBox, fromRows;
        const bool wasCovered = boxes.covered(box.intersection({0, 0, kW + 100, kH}));
        boxes.visibleParts(box, cover, fromBox);
        for (int y = y0; y < y1; ++y) rows.visibleParts(Span{y, x0, x1}, cover, fromRows);
        ASSERT_EQ(listed(fromBox), listed(fromRows));
        EXPECT_EQ(wasCovered, fromBox.empty());
        ++(fromBox.empty() ? hidden : shown);
    }
    EXPECT_GT(hidden, 50);
    EXPECT_GT(shown, 50);
    // Parts that end where a word of the coverage ends, or run on from one word into the next.
    struct Case {
        Span covered;
        PixelBox box;
        std::vector<std::tuple<int, int>> parts;
    };
    const Case cases[] = {
        {{0, 40, 90}, {40, 0, 128, 1}, {{90, 128}}},
        {{0, 110, 120}, {100, 0, 128, 1}, {{100, 110}, {120, 128}}},
        {{0, 70, 80}, {30, 0, 160, 1}, {{30, 70}, {80, 160}}},
        {{0, 64, 128}, {0, 0, 192, 1}, {{0, 64}, {128, 192}}},
        {{0, 0, 1}, {0, 0, 128, 1}, {{1, 128}}},
    };
    for (const Case& c : cases) {
        Coverage coverage;
        coverage.reset(1);
        SpanList ignored, parts;
        coverage.visibleParts(c.covered, true, ignored);
        coverage.visibleParts(c.box, false, parts);
        std::vector<std::tuple<int, int>> got;
        for (const Span& part : parts) got.emplace_back(part.x0, part.x1);
        EXPECT_EQ(got, c.parts) << c.box.x0 << "-" << c.box.x1;
    }
}

// Boxes whose rows show what the row above them showed, in fours or not, of one word of the coverage or
// two: each gives exactly the parts its rows asked one by one give, and covers the same pixels.
TEST(Raster, ABoxWhoseRowsShowAlikeGivesWhatItsRowsGive) {
    // Every other pixel of [0, 128) covered on rows [0, height): 64 parts a row.
    auto combed = [](int height) {
        std::vector<PixelBox> teeth;
        for (int x = 0; x < 128; x += 2) teeth.push_back({x, 0, x + 1, height});
        return teeth;
    };
    struct Case {
        const char* what;
        int height;
        std::vector<PixelBox> before;  // covered first
        PixelBox box;
    };
    const Case cases[] = {
        {"one part, rows alike in fours", 16, {{0, 0, 40, 16}}, {20, 0, 80, 16}},
        {"several parts, rows alike in fours", 16, {{10, 0, 12, 16}, {30, 0, 35, 16}, {70, 0, 90, 16}}, {0, 0, 100, 16}},
        {"parts that change inside a four", 12, {{10, 0, 20, 2}, {40, 2, 50, 3}, {10, 3, 20, 12}}, {0, 0, 64, 12}},
        {"the same parts again after a hidden row", 12, {{10, 0, 20, 12}, {0, 5, 64, 6}}, {0, 0, 64, 12}},
        {"rows hidden and shown in one four", 12, {{0, 0, 64, 1}, {0, 2, 64, 3}, {0, 5, 64, 7}}, {5, 0, 60, 12}},
        {"a part running on into the next word", 9, {{60, 0, 70, 9}}, {40, 0, 100, 9}},
        {"a part ending where a word ends", 9, {{100, 0, 128, 9}}, {70, 0, 128, 9}},
        {"a coverage one word wide", 10, {{0, 1, 10, 4}, {20, 3, 40, 8}}, {0, 0, 40, 10}},
        {"more parts than the room made at first", 40, combed(40), {0, 0, 128, 40}},
        {"a box past the rows and the left edge", 7, {{0, 0, 20, 7}, {150, 0, 190, 7}}, {-5, -3, 110, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coverage boxes, rows;
        boxes.reset(c.height);
        rows.reset(c.height);
        SpanList ignored, fromBox, fromRows;
        for (const PixelBox& b : c.before)
            for (int y = b.y0; y < b.y1; ++y) {
                boxes.visibleParts(Span{y, b.x0, b.x1}, true, ignored);
                rows.visibleParts(Span{y, b.x0, b.x1}, true, ignored);
            }
        boxes.visibleParts(c.box, true, fromBox);
        for (int y = c.box.y0; y < c.box.y1; ++y) rows.visibleParts(Span{y, c.box.x0, c.box.x1}, true, fromRows);
        EXPECT_FALSE(fromBox.empty());
        EXPECT_EQ(listed(fromBox), listed(fromRows));
        SpanList leftInBoxes, leftInRows;
        boxes.gaps(256, leftInBoxes);
        rows.gaps(256, leftInRows);
        EXPECT_EQ(listed(leftInBoxes), listed(leftInRows));
    }
}

// A box hidden whole, or but for a piece of one row (its first, one inside its fours of rows, the last of
// the fours, one after them, its last), of fewer rows than four or more, one word of the coverage wide or
// two: it shows exactly what its rows asked one by one show.
TEST(Raster, ABoxHiddenButForOneRowShowsJustThatRow) {
    struct Case {
        const char* what;
        int rows;
        int open;  // the row of the box left partly uncovered (none: -1)
    };
    const Case cases[] = {
        {"hidden whole, rows in fours", 8, -1},
        {"hidden whole, rows after the fours", 11, -1},
        {"hidden whole, fewer rows than four", 3, -1},
        {"its first row", 8, 0},
        {"a row inside the fours", 12, 6},
        {"the last row of the fours", 9, 7},
        {"the first row after the fours", 10, 8},
        {"its last row, after the fours", 11, 10},
        {"its last row, rows in fours", 8, 7},
        {"a row of fewer than four", 3, 1},
    };
    constexpr int kTop = 3, kHeight = 20;
    const std::pair<int, int> widths[] = {{5, 60}, {40, 100}};  // one word of the coverage, two
    for (const Case& c : cases)
        for (const auto& [x0, x1] : widths) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << x0 << "-" << x1);
            Coverage boxes, rows;
            boxes.reset(kHeight);
            rows.reset(kHeight);
            SpanList ignored, fromBox, fromRows;
            for (int y = 0; y < kHeight; ++y) {
                const bool open = c.open >= 0 && y == kTop + c.open;
                for (const Span& s : open ? std::vector<Span>{{y, 0, x0 + 3}, {y, x0 + 9, 128}} : std::vector<Span>{{y, 0, 128}}) {
                    boxes.visibleParts(s, true, ignored);
                    rows.visibleParts(s, true, ignored);
                }
            }
            boxes.visibleParts(PixelBox{x0, kTop, x1, kTop + c.rows}, true, fromBox);
            for (int y = kTop; y < kTop + c.rows; ++y) rows.visibleParts(Span{y, x0, x1}, true, fromRows);
            EXPECT_EQ(listed(fromBox), listed(fromRows));
            EXPECT_EQ(fromBox.size(), c.open < 0 ? 0u : 1u);
            SpanList leftInBoxes, leftInRows;
            boxes.gaps(128, leftInBoxes);
            rows.gaps(128, leftInRows);
            EXPECT_EQ(listed(leftInBoxes), listed(leftInRows));
        }
}

// Quads as the renderer makes them (upright, flipped, turned a quarter, scaled, at whole and fractional
// pixels) and slanted ones, each with a random clip, paint and part of a picture: the shortcuts give
// exactly the spans and pixels of the general paths.
TEST(Raster, TheShortcutsGiveExactlyWhatTheGeneralPathsGive) {
    std::mt19937 random(19);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    constexpr int kW = 96, kH = 64;
    Image opaque(40, 30), translucent(40, 30);
    opaque.opaque = true;
    for (uint32_t& p : opaque.pixels) p = random() | 0xff000000u;
    for (uint32_t& p : translucent.pixels) {
        auto a = static_cast<uint8_t>(pick(0, 3) == 0 ? 255 : pick(0, 255));
        p = eng::premultiplied(static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                               static_cast<uint8_t>(pick(0, 255)), a);
    }
    // Quarter turns read the pictures turned where they are at hand.
    const Image opaqueTurned = eng::raster::turned(opaque), translucentTurned = eng::raster::turned(translucent);
    Image general(kW, kH), shortcuts(kW, kH);
    for (uint32_t& p : general.pixels) p = random();
    shortcuts.pixels = general.pixels;
    const eng::BlendFunc blends[] = {{eng::kBlendOne, eng::kBlendOneMinusSrcAlpha},
                                     {eng::kBlendSrcAlpha, eng::kBlendOneMinusSrcAlpha},
                                     {eng::kBlendOne, eng::kBlendOne},
                                     {eng::kBlendOne, eng::kBlendZero}};
    const double scales[] = {1, 1, 1, 1 / 0.86, 0.86, 0.5, 2};
    auto key = [](const Span& s) { return std::tuple(s.y, s.x0, s.x1); };
    int spanCount = 0, rectangles = 0;
    PaintRoom room;
    for (int i = 0; i < 600; ++i) {
        SCOPED_TRACE(i);
        // Whole pixels, pixel centres (on an edge: the rules of shared edges decide) or anywhere, each way
        // of its own (a label at whole pixels across and between them down mixes one way only).
        const int placeX = pick(0, 3), placeY = pick(0, 3);
        const bool wholeX = placeX < 2, wholeY = placeY < 2;
        auto at = [&](int lo, int hi, int place) { return pick(lo, hi) + (place < 2 ? 0 : place == 2 ? 0.5 : real(0, 1)); };
        const double x = at(-20, kW, placeX), y = at(-20, kH, placeY);
        const double w = pick(1, 60), h = pick(1, 40);
        std::vector<Point> quad;
        switch (pick(0, 2)) {
            case 0: quad = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; break;
            case 1: quad = {{x + w, y + h}, {x + w, y}, {x, y}, {x, y + h}}; break;  // the other turn, across
            default: quad = {{x, y}, {x + w, y + real(-4, 4)}, {x + w + real(-4, 4), y + h}, {x, y + h}};
        }
        PixelBox clip = PixelBox{pick(-5, kW / 2), pick(-5, kH / 2), pick(kW / 2, kW + 5), pick(kH / 2, kH + 5)}
                            .intersection({0, 0, kW, kH});
        std::vector<Span> fast, slow;
        eng::raster::polygonSpans(quad.data(), quad.size(), clip, fast);
        eng::raster::polygonSpansGeneral(quad.data(), quad.size(), clip, slow);
        ASSERT_EQ(fast.size(), slow.size());
        for (std::size_t k = 0; k < fast.size(); ++k) ASSERT_EQ(key(fast[k]), key(slow[k]));
        spanCount += static_cast<int>(fast.size());
        // An upright rectangle's box holds exactly those spans, each row whole.
        if (PixelBox r; eng::raster::uprightRectangle(quad.data(), quad.size(), clip, r)) {
            ++rectangles;
            ASSERT_EQ(r.empty() ? 0 : r.y1 - r.y0, static_cast<int>(slow.size()));
            for (std::size_t k = 0; k < slow.size(); ++k) ASSERT_EQ(key(slow[k]), std::tuple(r.y0 + static_cast<int>(k), r.x0, r.x1));
        }

        Paint p;
        p.blend = blends[pick(0, 3)];
        p.colour = pick(0, 1) ? 0xffffffffu
                              : eng::premultiplied(static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                                                   static_cast<uint8_t>(pick(0, 255)),
                                                   static_cast<uint8_t>(pick(0, 1) ? 255 : pick(0, 255)));
        if (pick(0, 5) != 0) {
            const Image& pic = pick(0, 2) ? opaque : translucent;
            p.kind = Paint::Kind::Picture;
            p.picture = &pic;
            p.pictureOpaque = pic.opaque;
            p.bilinear = pick(0, 1) != 0;
            const int bx = pick(0, 30), by = pick(0, 20);
            p.sampleBox = PixelBox{bx, by, pick(bx + 1, 40), pick(by + 1, 30)};
            // Pixel to texel: upright, flipped either way, a quarter turn or any turn, at some scale.
            const double k = scales[pick(0, 6)], turn = real(0, 6.3);
            double ux = k, uy = 0, vx = 0, vy = k;
            switch (pick(0, 5)) {
                case 0: break;
                case 1: ux = -k; break;
                case 2: vy = -k; break;
                case 3: ux = 0, uy = k, vx = k, vy = 0; break;
                case 4: ux = 0, uy = -k, vx = k, vy = 0; break;
                default: ux = k * std::cos(turn), uy = -k * std::sin(turn), vx = k * std::sin(turn), vy = k * std::cos(turn);
            }
            if (ux == 0 && pick(0, 1)) p.turnedPicture = &pic == &opaque ? &opaqueTurned : &translucentTurned;
            const double u0 = bx + (wholeX ? 0 : real(0, 1)), v0 = by + (wholeY ? 0 : real(0, 1));
            p.map = {ux, uy, u0 - ux * x - uy * y, vx, vy, v0 - vx * x - vy * y};
        }
        eng::raster::paintSpans(shortcuts, fast.data(), fast.size(), p, room);
        for (const Span& s : slow) eng::raster::paintSpansGeneral(general, &s, 1, p);
        ASSERT_EQ(shortcuts.pixels, general.pixels);  // each paint, before later ones hide it
    }
    EXPECT_GT(spanCount, 2000);
    EXPECT_GT(rectangles, 200);
}


// A picture with its runs at whole pixels (a draw's kept samples), source-over: clear texels pass, opaque
// ones untinted are copied, the rest mixed; pieces of rows starting and ending anywhere in a run, and
// rows reaching past the picture (clamped as the general path clamps), paint as the general path paints.
TEST(Raster, PicturesWithTheirRunsPaintAsTheGeneralPathsPaint) {
    std::mt19937 random(41);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    Image picture(70, 24);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width;) {
            // Runs of one kind, some shorter than the shortest run kept apart.
            const int kind = pick(0, 2), end = std::min(picture.width, x + pick(1, 30));
            for (; x < end; ++x) {
                const auto a = static_cast<uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : pick(1, 254));
                picture.at(x, y) = kind == 0 ? 0u : eng::premultiplied(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                                                      static_cast<uint8_t>(random()), a);
            }
        }
    // The last row ends in an opaque run.
    for (int x = picture.width - 20; x < picture.width; ++x) picture.at(x, picture.height - 1) = 0xff102030u;
    const eng::raster::TexelRuns runs = eng::raster::runsOf(picture);
    PaintRoom room;
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        // A quarter of them in the target's last pixels, where eight pixels after a run are not there.
        const bool corner = i % 4 == 0;
        const int bx = corner ? 96 - picture.width : pick(-8, 30), by = corner ? 64 - picture.height : pick(-4, 20);
        Paint p;
        p.kind = Paint::Kind::Picture;
        p.picture = &picture;
        p.runs = &runs;
        p.blend = {eng::kBlendOne, eng::kBlendOneMinusSrcAlpha};
        p.colour = pick(0, 1) ? 0xffffffffu
                              : eng::premultiplied(static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                                                   static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 1) ? 255 : pick(0, 255)));
        p.sampleBox = {0, 0, picture.width, picture.height};
        p.map = {1, 0, -static_cast<double>(bx), 0, 1, -static_cast<double>(by)};
        std::vector<Span> spans;
        for (int y = std::max(0, by - 2); y < std::min(64, by + picture.height + 2); ++y) {
            const int x0 = corner && pick(0, 1) ? pick(88, 95) : pick(0, 95), x1 = corner && pick(0, 1) ? 96 : pick(x0, 96);
            spans.push_back({y, x0, x1});
        }
        Image fast(96, 64), general(96, 64);
        for (uint32_t& px : general.pixels) px = random();
        fast.pixels = general.pixels;
        eng::raster::paintSpans(fast, spans.data(), spans.size(), p, room);
        eng::raster::paintSpansGeneral(general, spans.data(), spans.size(), p);
        ASSERT_EQ(fast.pixels, general.pixels);
    }
    EXPECT_GT(room.taken[1], 150u) << eng::raster::routineName(1);
}

// A pixel samples the texel of its own place: rows painted in pieces (as clips and later opaque paint
// cut them) come out as the rows painted whole, by the shortcuts and the general paths alike.
TEST(Raster, APixelSamplesTheSameTexelWhereverItsPieceOfTheRowStarts) {
    std::mt19937 random(29);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    constexpr int kW = 160, kH = 8;
    Image pic(48, 40);
    pic.opaque = true;
    for (uint32_t& t : pic.pixels) t = random() | 0xff000000u;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        Paint p;
        p.kind = Paint::Kind::Picture;
        p.picture = &pic;
        p.pictureOpaque = true;
        p.bilinear = pick(0, 2) != 0;
        p.blend = {eng::kBlendOne, eng::kBlendOneMinusSrcAlpha};
        p.colour = pick(0, 1) ? 0xffffffffu : packRgba(200, 180, 160, 255);
        p.sampleBox = PixelBox{0, 0, pic.width, pic.height};
        const double k = real(0.3, 2.5), turn = pick(0, 1) ? 0.0 : real(0, 6.3);
        p.map = {k * std::cos(turn), -k * std::sin(turn), real(-80, 20), k * std::sin(turn), k * std::cos(turn), real(-10, 30)};
        const Span whole{pick(0, kH - 1), pick(0, 40), pick(60, kW)};
        std::vector<Span> pieces;
        for (int x = whole.x0; x < whole.x1;) {
            const int next = std::min(whole.x1, x + pick(1, 17));
            pieces.push_back({whole.y, x, next});
            x = next;
        }
        for (const bool shortcuts : {true, false}) {
            Image once(kW, kH, packRgba(0, 0, 0, 255)), cut = once;
            paint(once, &whole, 1, p, shortcuts);
            paint(cut, pieces.data(), pieces.size(), p, shortcuts);
            ASSERT_EQ(cut.pixels, once.pixels) << (shortcuts ? "routines" : "general path");
        }
    }
}

}  // namespace

namespace {

// The rows of a w × h target as spans three ways: whole, in blocks of rows alike of a few widths, and
// in random pieces with gaps.
struct RowsThreeWays {
    std::vector<Span> whole, blocks, pieces;
    const char* name(const std::vector<Span>* spans) const {
        return spans == &whole ? "whole rows" : spans == &blocks ? "blocks" : "pieces";
    }
};

RowsThreeWays rowsThreeWays(int w, int h, std::mt19937& random) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    RowsThreeWays rows;
    for (int y = 0; y < h; ++y) {
        rows.whole.push_back({y, 0, w});
        const int widths[][2] = {{1, w - 4}, {4, 11}, {0, w}, {2, 3}};
        rows.blocks.push_back({y, widths[y / 4 % 4][0], widths[y / 4 % 4][1]});
        for (int x = pick(0, 3); x < w;) {
            const int next = std::min(w, x + pick(1, 9));
            rows.pieces.push_back({y, x, next});
            x = next + pick(0, 2);
        }
    }
    return rows;
}

// Pictures of noise, one opaque and one of any alpha (in patches clear, opaque or mixed, as a sprite
// has them), and both turned a quarter.
struct NoisePictures {
    Image opaque, translucent, opaqueTurned, translucentTurned;
    NoisePictures(int w, int h, std::mt19937& random) : opaque(w, h), translucent(w, h) {
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        opaque.opaque = true;
        for (uint32_t& p : opaque.pixels) p = random() | 0xff000000u;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int patch = (x / 5 + y / 3 * 2) % 3;
                const auto a = static_cast<uint8_t>(patch == 0 ? 0 : patch == 1 ? 255 : pick(0, 255));
                translucent.at(x, y) = eng::premultiplied(static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                                                          static_cast<uint8_t>(pick(0, 255)), a);
            }
        opaqueTurned = eng::raster::turned(opaque), translucentTurned = eng::raster::turned(translucent);
    }
};

// A paint of the picture's texels in the box, blended over what is there, tinted or not.
Paint picturePaint(const Image& picture, bool bilinear, bool tinted, const PixelBox& box) {
    Paint p;
    p.kind = Paint::Kind::Picture;
    p.picture = &picture;
    p.pictureOpaque = picture.opaque;
    p.bilinear = bilinear;
    p.blend = {eng::kBlendOne, eng::kBlendOneMinusSrcAlpha};
    p.colour = tinted ? packRgba(200, 180, 160, 220) : 0xffffffffu;
    p.sampleBox = box;
    return p;
}

// Draws upright or turned a quarter, as the shortcuts paint them: upright rows alike painted as blocks
// down their columns, the turned picture's texel rows mixed once for a row of pixels, or copied at
// their own size. Rows that run past the sample box at either end, flips both ways, scales (texel rows
// shared by neighbouring rows, both or one, or none), tints, translucent pictures moved or drawn
// smaller over what is there, and boxes down to two texels: bit for bit what the general paths give,
// painted whole, in blocks of rows of a few widths, or in pieces.
TEST(Raster, UprightAndQuarterTurnedDrawsGiveExactlyWhatTheGeneralPathsGive) {
    std::mt19937 random(31);
    const NoisePictures pictures(24, 20, random);
    const Image &opaque = pictures.opaque, &translucent = pictures.translucent;
    const Image &opaqueTurned = pictures.opaqueTurned, &translucentTurned = pictures.translucentTurned;
    struct Case {
        bool turned;      // texel rows along the pixel rows, or texel columns
        double scale;
        int along, down;  // the signs of the coordinate along a row and of the one down a column
        PixelBox box;
        double along0, down0;  // the coordinates at pixel (0, 0), in texels
        bool bilinear, tinted, translucent;
        double stretch = 1;  // of the scale down a column
    };
    const Case cases[] = {
        {true, 0.86, 1, 1, {0, 0, 24, 20}, -2.7, 0.3, true, false, false},        // past both ends of the rows
        {true, 1 / 0.86, -1, 1, {3, 2, 20, 17}, 24.4, 5.1, true, false, false},  // flipped along, an inner box
        {true, 0.86, 1, -1, {0, 18, 24, 20}, -1.2, 20.6, true, false, false},    // two texel rows at the bottom
        {true, 0.86, -1, -1, {0, 0, 24, 2}, 3.1, 23.2, true, true, false},       // two texel rows at the top
        {true, 2, 1, 1, {5, 5, 7, 7}, 4.25, 4.5, true, false, true},             // a box of two by two
        {true, 0.5, 1, 1, {0, 0, 24, 20}, 0.4, 1.75, true, true, true},
        {true, 1, 1, 1, {0, 0, 24, 20}, 0.25, 0.5, true, false, false},          // own size, between texels
        {true, 1, 1, -1, {0, 0, 24, 20}, -8, 20, false, false, false},           // own size: copies, clamped at both ends
        {true, 1, -1, 1, {0, 0, 24, 20}, 22, 3, false, false, false},            // copies backwards
        {true, 1, -1, 1, {2, 4, 24, 9}, 30, 3, false, false, true},
        {true, 1, 1, 1, {0, 0, 24, 20}, 1, 2, false, true, true},                // tinted over what is there
        {true, 1, -1, -1, {0, 0, 24, 20}, 21, 18, true, false, false},           // on texel centres: nearest
        {false, 0.86, 1, 1, {0, 0, 24, 20}, -2.7, 0.3, true, false, false},
        {false, 1 / 0.86, -1, -1, {3, 2, 20, 17}, 24.4, 18.1, true, true, false},
        {false, 0.86, 1, 1, {0, 18, 24, 20}, -1.2, 17.6, true, false, true},     // two texel rows
        {false, 2, -1, 1, {5, 5, 7, 7}, 7.5, 4.25, true, false, false},          // a box of two by two
        {false, 0.5, 1, -1, {0, 0, 24, 20}, 0.4, 12.75, true, true, true},
        {false, 1 / 0.86, 1, 1, {0, 0, 24, 20}, 0.6, -3.3, true, false, false},   // past the top and the bottom
        {false, 0.86, -1, 1, {0, 0, 24, 20}, 30.2, 0.7, true, false, false},
        {false, 1, 1, 1, {0, 0, 24, 20}, 0.25, 0.5, true, false, false},          // own size, between texels
        {false, 1, 1, 1, {3, 2, 20, 17}, -1.7, -0.4, true, false, false},         // moved: an inner box, clamped all round
        {false, 1, 1, 1, {5, 5, 7, 7}, 4.6, 4.3, true, false, false},             // moved: a box of two by two
        {false, 1, 1, 1, {0, 0, 24, 20}, 3.5, 1.25, true, false, false},          // moved: on texel centres along
        {false, 1, 1, 1, {0, 0, 24, 20}, 0.5, 0.5, true, false, false, 0.5},      // rows on texel centres and between
        // Moved over what is there (a label between pixels): one way on texel centres, or neither; the
        // last texel along read alone, and texels clamped all round.
        {false, 1, 1, 1, {0, 0, 24, 20}, 3.5, 1.25, true, true, true},
        {false, 1, 1, 1, {3, 2, 20, 17}, 2.5, 1.7, true, false, true},
        {false, 1, 1, 1, {0, 0, 24, 20}, 1.25, 3.5, true, true, true},
        {false, 1, 1, 1, {3, 2, 20, 17}, -1.7, -0.4, true, true, true},
        {true, 1, -1, 1, {0, 0, 24, 20}, 22.5, 0.5, true, false, false, 0.5},
        {false, 1, -1, 1, {0, 0, 24, 20}, 22, 3, false, false, false},           // copies backwards, clamped at the left
        {false, 1, -1, -1, {2, 4, 24, 9}, 30, 8, false, false, true},            // backwards over what is there
        {false, 2, 1, 1, {0, 0, 24, 20}, 0.3, 0.6, true, false, false},          // each row two texel rows on
        {false, 1.5, -1, 1, {0, 0, 24, 20}, 23.1, 0.2, true, false, false},      // one or two texel rows on
        {false, 1, 1, 1, {0, 0, 24, 20}, 0.25, 0.5, true, false, true},           // moved, over what is there
        {false, 1, 1, 1, {3, 2, 20, 17}, -1.7, -0.4, true, true, true},           // moved, tinted, clamped all round
        {false, 1 / 0.7, 1, 1, {0, 0, 24, 20}, 0.3, 0.2, true, false, true},      // drawn smaller, over
        {false, 1 / 0.7, -1, 1, {2, 1, 24, 20}, 23.5, 0.6, true, true, true},     // flipped, smaller, tinted
        {false, 2.63, 1, -1, {0, 0, 24, 20}, 0.4, 19.1, true, false, true},       // each row new texel rows
    };
    constexpr int kW = 40, kH = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.turned ? "turned" : "upright") << " scale " << c.scale << " along " << c.along
                                        << " down " << c.down << " box " << c.box.x0 << "," << c.box.y0 << " " << c.box.x1
                                        << "," << c.box.y1);
        Paint p = picturePaint(c.translucent ? translucent : opaque, c.bilinear, c.tinted, c.box);
        p.turnedPicture = c.translucent ? &translucentTurned : &opaqueTurned;
        // At pixel centres: a = along·scale·x + along0 and d = down·scale·y + down0; turned, a is v and d is u.
        const double a = c.along * c.scale, d = c.down * c.scale * c.stretch;
        const double a0 = c.along0 - a * 0.5, d0 = c.down0 - d * 0.5;
        p.map = c.turned ? eng::raster::TexelMap{0, d, d0, a, 0, a0} : eng::raster::TexelMap{a, 0, a0, 0, d, d0};
        const RowsThreeWays rows = rowsThreeWays(kW, kH, random);
        for (const std::vector<Span>* spans : {&rows.whole, &rows.blocks, &rows.pieces}) {
            Image fast(kW, kH), general(kW, kH);
            for (uint32_t& px : fast.pixels) px = random();
            general.pixels = fast.pixels;
            paint(fast, spans->data(), spans->size(), p, true);
            eng::raster::paintSpansGeneral(general, spans->data(), spans->size(), p);
            ASSERT_EQ(fast.pixels, general.pixels) << rows.name(spans);
        }
    }
}

// The painting loops in the AVX2 encoding (taken where the processor has it) and in the encoding every
// processor of the build runs paint alike: upright, flipped, turned a quarter either way, slanted, at
// scales that mix and at their own size, bilinear and nearest, tinted and translucent, painted whole,
// in blocks of rows and in pieces, with the shortcuts and without.
TEST(Raster, BothEncodingsOfThePaintingLoopsPaintAlike) {
    std::mt19937 random(53);
    const NoisePictures pictures(48, 40, random);
    const Image &opaque = pictures.opaque, &translucent = pictures.translucent;
    const Image &opaqueTurned = pictures.opaqueTurned, &translucentTurned = pictures.translucentTurned;
    struct Map {
        double ux, uy, vx, vy;
    };
    const double k = 0.86, c = k * std::cos(0.5), s = k * std::sin(0.5);
    const Map maps[] = {{k, 0, 0, k},  {-k, 0, 0, k},  {k, 0, 0, -k},         {0, k, k, 0},   {0, -k, k, 0},
                        {0, k, -k, 0}, {1, 0, 0, 1},   {-1, 0, 0, 1},         {0, 1, -1, 0},  {1 / k, 0, 0, 1 / k},
                        {2, 0, 0, 2},  {0.5, 0, 0, 0.5}, {0, 1.5, 1.5, 0},    {c, -s, s, c}};
    constexpr int kW = 64, kH = 40;
    for (const Map& m : maps) {
        for (int variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE(testing::Message() << "map " << m.ux << " " << m.uy << " " << m.vx << " " << m.vy << " variant " << variant);
            const bool translucentPicture = variant == 3;
            Paint p = picturePaint(translucentPicture ? translucent : opaque, variant != 1, variant == 2, {2, 3, 46, 38});
            if (m.ux == 0) p.turnedPicture = translucentPicture ? &translucentTurned : &opaqueTurned;
            // The frame's centre at texel (20.3, 17.6): the draw runs past the box at the larger scales.
            p.map = {m.ux, m.uy, 20.3 - m.ux * kW / 2 - m.uy * kH / 2, m.vx, m.vy, 17.6 - m.vx * kW / 2 - m.vy * kH / 2};
            const RowsThreeWays rows = rowsThreeWays(kW, kH, random);
            for (const std::vector<Span>* spans : {&rows.whole, &rows.blocks, &rows.pieces}) {
                Image taken(kW, kH), baseline(kW, kH);
                for (uint32_t& px : taken.pixels) px = random();
                baseline.pixels = taken.pixels;
                PaintRoom room;
                eng::raster::paintSpans(taken, spans->data(), spans->size(), p, room);
                eng::raster::paintSpansBaseline(baseline, spans->data(), spans->size(), p, room);
                ASSERT_EQ(taken.pixels, baseline.pixels) << rows.name(spans);
            }
        }
    }
}

}  // namespace
