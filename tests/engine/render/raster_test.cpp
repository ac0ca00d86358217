// The rasteriser's rules: shared edges, and drawing only what later opaque paint leaves visible.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/Raster.h"

namespace {

using eng::Image;
using eng::packRgba;
using eng::raster::Coverage;
using eng::raster::Paint;
using eng::raster::PixelBox;
using eng::raster::Point;
using eng::raster::Span;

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
    for (const Draw& d : draws)
        for (const Span& s : d.spans) eng::raster::paintSpan(all, s, d.paint);
    Coverage coverage;
    coverage.reset(kH);
    std::vector<std::vector<Span>> parts(draws.size());
    int skipped = 0;
    for (std::size_t i = draws.size(); i-- > 0;)
        for (const Span& s : draws[i].spans) {
            std::size_t before = parts[i].size();
            coverage.visibleParts(s, eng::raster::paintCovers(draws[i].paint), parts[i]);
            skipped += parts[i].size() == before;
        }
    for (std::size_t i = 0; i < draws.size(); ++i)
        for (const Span& s : parts[i]) eng::raster::paintSpan(visible, s, draws[i].paint);
    EXPECT_GT(skipped, 0);
    EXPECT_EQ(visible.pixels, all.pixels);
    // The gaps are exactly the pixels no opaque paint covers: what is left to clear.
    std::vector<bool> opaque(kW * kH, false), gap(kW * kH, false);
    for (const Draw& d : draws)
        if (eng::raster::paintCovers(d.paint))
            for (const Span& s : d.spans)
                for (int x = s.x0; x < s.x1; ++x) opaque[static_cast<std::size_t>(s.y * kW + x)] = true;
    std::vector<Span> gaps;
    coverage.gaps(kW, gaps);
    for (const Span& s : gaps)
        for (int x = s.x0; x < s.x1; ++x) gap[static_cast<std::size_t>(s.y * kW + x)] = true;
    for (std::size_t i = 0; i < gap.size(); ++i) EXPECT_NE(gap[i], opaque[i]) << i;
}

}  // namespace
