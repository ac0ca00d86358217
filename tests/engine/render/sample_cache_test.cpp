// Kept samples: a draw that mixes texels is painted from its samples from its second frame on, exactly
// as it paints without them; draws that move, pictures made anew and a spent budget keep nothing.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "engine/render/Raster.h"
#include "engine/render/SampleCache.h"

using eng::Image;
using eng::raster::Paint;
using eng::raster::PaintRoom;
using eng::raster::PixelBox;
using eng::raster::SampleCache;
using eng::raster::Span;
using eng::raster::TexelRuns;

namespace {

struct Fixture {
    std::shared_ptr<Image> picture = std::make_shared<Image>(40, 30);
    PaintRoom room;

    Fixture() {
        std::mt19937 random(7);
        // Clear, opaque and translucent patches, as a sprite's or a glyph's rows have them.
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                const auto a = static_cast<uint8_t>(x < 12 ? 0 : x < 30 ? 255 : random() % 256);
                picture->at(x, y) = eng::premultiplied(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                                       static_cast<uint8_t>(random()), a);
            }
    }
    // The picture at (x, y) pixels, a translation, sampled bilinear; tinted.
    Paint paintAt(double x, double y, uint32_t tint = 0xffffffffu) const {
        Paint p;
        p.kind = Paint::Kind::Picture;
        p.picture = picture.get();
        p.colour = tint;
        p.blend = {eng::kBlendOne, eng::kBlendOneMinusSrcAlpha};
        p.bilinear = true;
        p.sampleBox = {0, 0, picture->width, picture->height};
        p.map = {1, 0, -x, 0, 1, -y};
        return p;
    }
    static std::vector<Span> rows(const PixelBox& box) {
        std::vector<Span> out;
        for (int y = box.y0; y < box.y1; ++y) out.push_back({y, box.x0, box.x1});
        return out;
    }
};

Image under() {
    Image frame(96, 64);
    std::mt19937 random(3);
    for (uint32_t& p : frame.pixels) p = random() | 0xff000000u;
    return frame;
}

TEST(SampleCache, ADrawMixingTexelsIsPaintedFromItsSamplesFromItsSecondFrameAsItPaintsWithout) {
    Fixture f;
    const PixelBox box{10, 8, 51, 39};
    const std::vector<Span> spans = Fixture::rows(box);
    for (uint32_t tint : {0xffffffffu, eng::premultiplied(200, 90, 255, 255), eng::premultiplied(255, 255, 255, 128)}) {
        SCOPED_TRACE(tint);
        SampleCache cache;
        const Paint p = f.paintAt(10.3, 8.6, tint);
        Image direct = under();
        eng::raster::paintSpansGeneral(direct, spans.data(), spans.size(), p);
        for (int frame = 1; frame <= 3; ++frame) {
            cache.nextFrame();
            Paint kept;
            const std::vector<PixelBox>* opaque = cache.paintFromSamples(p, box, f.picture, kept, f.room);
            EXPECT_EQ(opaque != nullptr, frame > 1) << "frame " << frame;
            if (!opaque) continue;
            EXPECT_NE(kept.runs, nullptr);
            // The opaque bands hold opaque samples only (the opaque columns of the picture, mixed with
            // their opaque neighbours).
            EXPECT_FALSE(opaque->empty());
            for (const PixelBox& b : *opaque)
                for (int y = b.y0; y < b.y1; ++y)
                    for (int x = b.x0; x < b.x1; ++x) ASSERT_EQ(eng::alpha(kept.picture->at(x, y)), 255) << x << ", " << y;
            Image painted = under();
            eng::raster::paintSpans(painted, spans.data(), spans.size(), kept, f.room);
            EXPECT_EQ(painted.pixels, direct.pixels) << "frame " << frame;
            // A piece of the draw (the rest hidden) samples as the draw whole.
            Image piece = under(), directPiece = under();
            const Span part{20, 17, 33};
            eng::raster::paintSpans(piece, &part, 1, kept, f.room);
            eng::raster::paintSpansGeneral(directPiece, &part, 1, p);
            EXPECT_EQ(piece.pixels, directPiece.pixels);
        }
        EXPECT_EQ(cache.kept(), 1u);
        EXPECT_GE(cache.bytes(), static_cast<std::size_t>(41 * 31 * 4));
        // The same draw moved by whole pixels (another unit of a crowd) paints from the same samples.
        const PixelBox moved{box.x0 + 17, box.y0 + 5, box.x1 + 17, box.y1 + 5};
        const Paint there = f.paintAt(10.3 + 17, 8.6 + 5, tint);
        Paint kept;
        ASSERT_NE(cache.paintFromSamples(there, moved, f.picture, kept, f.room), nullptr);
        EXPECT_EQ(cache.kept(), 1u);
        const std::vector<Span> movedSpans = Fixture::rows(moved);
        Image painted = under(), movedDirect = under();
        eng::raster::paintSpans(painted, movedSpans.data(), movedSpans.size(), kept, f.room);
        eng::raster::paintSpansGeneral(movedDirect, movedSpans.data(), movedSpans.size(), there);
        EXPECT_EQ(painted.pixels, movedDirect.pixels);
    }
}

TEST(SampleCache, DrawsThatMoveOrSampleTexelCentresPicturesMadeAnewAndASpentBudgetKeepNothing) {
    Fixture f;
    const PixelBox box{10, 8, 51, 39};
    Paint out;
    {
        SampleCache cache;  // a camera moving: a new place every frame
        for (int frame = 0; frame < 10; ++frame) {
            cache.nextFrame();
            EXPECT_FALSE(cache.paintFromSamples(f.paintAt(10.3 + frame * 0.1, 8.6, 0xffffffffu), box, f.picture, out, f.room));
        }
        EXPECT_EQ(cache.kept(), 0u);
    }
    {
        SampleCache cache;  // at whole pixels nothing mixes: no samples (the picture's own runs, below)
        for (int frame = 0; frame < 3; ++frame) {
            cache.nextFrame();
            cache.paintFromSamples(f.paintAt(10, 8), box, f.picture, out, f.room);
        }
        EXPECT_EQ(cache.kept(), 0u);
    }
    {
        SampleCache cache;  // another picture where a gone one was: the same address, another owner
        cache.nextFrame();
        cache.paintFromSamples(f.paintAt(10.3, 8.6), box, f.picture, out, f.room);
        cache.nextFrame();
        ASSERT_TRUE(cache.paintFromSamples(f.paintAt(10.3, 8.6), box, f.picture, out, f.room));
        const std::shared_ptr<Image> anew(f.picture.get(), [](Image*) {});
        cache.nextFrame();
        EXPECT_FALSE(cache.paintFromSamples(f.paintAt(10.3, 8.6), box, anew, out, f.room));
        cache.nextFrame();
        EXPECT_TRUE(cache.paintFromSamples(f.paintAt(10.3, 8.6), box, anew, out, f.room));
    }
    {
        SampleCache cache(41 * 31 * 4 * 3 / 2);  // room for one draw's samples
        const PixelBox other{40, 20, 81, 51};
        for (int frame = 0; frame < 3; ++frame) {
            cache.nextFrame();
            cache.paintFromSamples(f.paintAt(10.3, 8.6), box, f.picture, out, f.room);
            EXPECT_FALSE(cache.paintFromSamples(f.paintAt(40.3, 20.6), other, f.picture, out, f.room));
        }
        EXPECT_EQ(cache.kept(), 1u);
        EXPECT_LE(cache.bytes(), static_cast<std::size_t>(41 * 31 * 4 * 3 / 2));
        // What is not drawn for a while goes, and its room with it.
        for (uint64_t frame = 0; frame <= SampleCache::kForgetAfter + 8; ++frame) cache.nextFrame();
        EXPECT_EQ(cache.kept(), 0u);
        EXPECT_EQ(cache.bytes(), 0u);
    }
}

TEST(SampleCache, ATranslucentPictureAtWholePixelsIsPaintedFromItsOwnRunsFromItsSecondFrameAsItPaintsWithout) {
    Fixture f;
    // A part of the picture (a frame of a sheet), drawn at two places and tinted.
    const PixelBox part{5, 3, 37, 26};
    for (uint32_t tint : {0xffffffffu, eng::premultiplied(200, 90, 255, 255), eng::premultiplied(255, 255, 255, 128)}) {
        SCOPED_TRACE(tint);
        SampleCache cache;
        for (int frame = 1; frame <= 3; ++frame) {
            cache.nextFrame();
            for (const auto& [x, y] : {std::pair{6, 9}, std::pair{-20, 40}}) {
                Paint p = f.paintAt(x, y, tint);
                p.sampleBox = part;
                // Spans reaching past the part's edges take its edge texels, as the general path does.
                const PixelBox box{x + part.x0 - 2, y + part.y0 - 1, x + part.x1 + 3, y + part.y1 + 1};
                const PixelBox inFrame = box.intersection({0, 0, 96, 64});
                const std::vector<Span> spans = Fixture::rows(inFrame);
                Paint kept;
                const bool fromRuns = cache.paintFromSamples(p, box, f.picture, kept, f.room) != nullptr;
                EXPECT_EQ(fromRuns, frame > 1) << "frame " << frame;
                if (!fromRuns) continue;
                EXPECT_EQ(kept.picture, f.picture.get());
                ASSERT_NE(kept.runs, nullptr);
                Image painted = under(), direct = under();
                eng::raster::paintSpans(painted, spans.data(), spans.size(), kept, f.room);
                eng::raster::paintSpansGeneral(direct, spans.data(), spans.size(), p);
                EXPECT_EQ(painted.pixels, direct.pixels) << "frame " << frame;
            }
        }
        EXPECT_EQ(cache.kept(), 0u);  // no samples: the picture's runs serve both places
        EXPECT_LT(cache.bytes(), static_cast<std::size_t>(32 * 23 * 4));
    }
    // Opaque pictures (copied as they are) and other blends are not kept.
    Paint out;
    SampleCache cache;
    Paint opaque = f.paintAt(6, 9);
    opaque.pictureOpaque = true;
    Paint added = f.paintAt(6, 9);
    added.blend = {eng::kBlendOne, eng::kBlendOne};
    for (int frame = 0; frame < 3; ++frame) {
        cache.nextFrame();
        EXPECT_FALSE(cache.paintFromSamples(opaque, {6, 9, 46, 39}, f.picture, out, f.room));
        EXPECT_FALSE(cache.paintFromSamples(added, {6, 9, 46, 39}, f.picture, out, f.room));
    }
}

// Each draw finds its own samples when a frame asks in another order than the last, or fewer or more
// of them, and after the samples of another are let go.
TEST(SampleCache, DrawsAskedInAnotherOrderOrAfterOthersWentPaintTheirOwnSamples) {
    Fixture f;
    struct Draw {
        Paint paint;
        PixelBox box;
    };
    std::vector<Draw> draws;
    for (int k = 0; k < 3; ++k) {
        const double x = 4 + 20 * k + 0.2 * (k + 1), y = 3.4 + k;
        const auto x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        draws.push_back({f.paintAt(x, y), {x0, y0, x0 + 41, y0 + 31}});
    }
    SampleCache cache;
    // The draws of a frame in this order, each painted from its samples (when kept) as it paints without.
    auto frame = [&](std::initializer_list<int> order) {
        cache.nextFrame();
        int kept = 0;
        for (int k : order) {
            Paint out;
            if (!cache.paintFromSamples(draws[k].paint, draws[k].box, f.picture, out, f.room)) continue;
            ++kept;
            const std::vector<Span> spans = Fixture::rows(draws[k].box);
            Image painted = under(), direct = under();
            eng::raster::paintSpans(painted, spans.data(), spans.size(), out, f.room);
            eng::raster::paintSpansGeneral(direct, spans.data(), spans.size(), draws[k].paint);
            EXPECT_EQ(painted.pixels, direct.pixels) << "draw " << k;
        }
        return kept;
    };
    EXPECT_EQ(frame({0, 1, 2}), 0);
    EXPECT_EQ(frame({0, 1, 2}), 3);
    EXPECT_EQ(frame({2, 0}), 2);
    EXPECT_EQ(frame({1, 2, 0, 1}), 4);
    // Draw 0 not drawn for long enough to be let go: it is made anew, the others keep theirs.
    for (uint64_t k = 0; k <= SampleCache::kForgetAfter + 8; ++k) EXPECT_EQ(frame({1, 2}), 2);
    EXPECT_EQ(cache.kept(), 2u);
    EXPECT_EQ(frame({0, 1, 2}), 2);
    EXPECT_EQ(frame({0, 1, 2}), 3);
}

TEST(SampleCache, ACrowdComeToRestIsKeptOverAFewFrames) {
    Fixture f;
    // Draws of 1 MiB of samples each, each between pixels by a fraction of its own (draws alike but for
    // a move by whole pixels share their samples): no more than kTakenPerFrame of them are taken in a frame.
    auto big = std::make_shared<Image>(512, 512);
    for (uint32_t& p : big->pixels) p = 0x80402010u;
    const int perFrame = static_cast<int>(SampleCache::kTakenPerFrame / (512 * 512 * 4));
    SampleCache cache;
    Paint out;
    auto drawAll = [&] {
        int kept = 0;
        for (int k = 0; k < 3 * perFrame; ++k) {
            Paint p = f.paintAt(k + 0.05 * (k + 1), 0.6);
            p.picture = big.get();
            p.sampleBox = {0, 0, 512, 512};
            kept += cache.paintFromSamples(p, {k, 0, k + 512, 512}, big, out, f.room) != nullptr;
        }
        return kept;
    };
    const int counts[] = {0, perFrame, 2 * perFrame, 3 * perFrame, 3 * perFrame};
    for (int expected : counts) {
        cache.nextFrame();
        EXPECT_EQ(drawAll(), expected);
    }
}

TEST(SampleCache, RowsAreRunsOfOpaqueAndMixedTexelsWithShortRunsTakenIntoMixedOnesAndClearOnesLeftOut) {
    const int w = 64;
    Image picture(w, 2);
    const uint32_t clear = 0, opaque = 0xff102030u, half = eng::premultiplied(10, 20, 30, 128);
    // 20 clear, 3 opaque (short), 5 half, 20 opaque, 16 clear; then 5 half, 20 clear, 5 half, 34 clear.
    for (int x = 0; x < w; ++x) {
        picture.at(x, 0) = x < 20 ? clear : x < 23 ? opaque : x < 28 ? half : x < 48 ? opaque : clear;
        picture.at(x, 1) = x < 5 || (x >= 25 && x < 30) ? half : clear;
    }
    using Runs = std::vector<std::tuple<int, int, TexelRuns::Kind>>;
    auto runsIn = [](const TexelRuns& runs, std::size_t row) {
        Runs out;
        for (uint32_t k = runs.rowStart[row]; k < runs.rowStart[row + 1]; ++k)
            out.emplace_back(runs.runs[k].x0, runs.runs[k].x1, runs.runs[k].kind);
        return out;
    };
    const TexelRuns runs = eng::raster::runsOf(picture);
    ASSERT_EQ(runs.rowStart, (std::vector<uint32_t>{0, 2, 4}));
    EXPECT_EQ(runsIn(runs, 0), (Runs{{20, 28, TexelRuns::kMixed}, {28, 48, TexelRuns::kOpaque}}));
    // Mixed runs apart are not taken into one.
    EXPECT_EQ(runsIn(runs, 1), (Runs{{0, 5, TexelRuns::kMixed}, {25, 30, TexelRuns::kMixed}}));
    // The runs of a part (here the first row, as the second of two): its texels only, in the picture's own
    // coordinates; a clear run cut short by the part is taken into the mixed one before it.
    Image twoRows(w, 2);
    for (int x = 0; x < w; ++x) twoRows.at(x, 0) = opaque, twoRows.at(x, 1) = picture.at(x, 0);
    const TexelRuns part = eng::raster::runsOf(twoRows, {2, 1, 60, 2});
    EXPECT_EQ(part.firstRow, 1);
    ASSERT_EQ(part.rowStart, (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(runsIn(part, 0), (Runs{{20, 28, TexelRuns::kMixed}, {28, 48, TexelRuns::kOpaque}, {48, 60, TexelRuns::kMixed}}));
}

}  // namespace
