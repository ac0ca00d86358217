// The pixel renderer: small scenes drawn into a framebuffer, checked pixel by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "engine/render/ClippingNode.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Glyphs.h"
#include "engine/render/PixelRenderer.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/StandInPictures.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/RandomScene.h"
#include "support/TempDir.h"

namespace {

using eng::Color3B;
using eng::Color4B;
using eng::Color4F;
using eng::Image;
using eng::Node;
using eng::Rect;
using eng::Size;
using eng::Vec2;
using eng::packRgba;

constexpr uint32_t kBlack = packRgba(0, 0, 0, 255);
constexpr uint32_t kWhite = packRgba(255, 255, 255, 255);
constexpr uint32_t kRed = packRgba(255, 0, 0, 255);
constexpr uint32_t kGreen = packRgba(0, 255, 0, 255);
constexpr uint32_t kBlue = packRgba(0, 0, 255, 255);
constexpr uint32_t kYellow = packRgba(255, 255, 0, 255);
constexpr uint32_t kGrey = packRgba(128, 128, 128, 255);

using random_scene::Clipper;

// Draws one immediate line in its draw.
struct LineNode : Node {
    static LineNode* create(Vec2 a, Vec2 b, float width) {
        auto* n = eng::autoreleased(new LineNode);
        n->a = a, n->b = b, n->width = width;
        return n;
    }
    void draw(eng::Renderer& r) override {
        r.setDrawColor({1, 1, 1, 1});
        r.setLineWidth(width);
        r.drawLine(this, a, b);
    }
    Vec2 a, b;
    float width = 1;
};

class PixelTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto r = std::make_unique<eng::PixelRenderer>();
        pixels = r.get();
        director().setRenderer(std::move(r));
        eng::FileUtils::shared().setPackageRoot(dir.str());
        director().runWithScene(eng::Scene::create());
        advance(16667);
    }
    Node* scene() { return director().runningScene(); }
    const Image& frame() {
        advance(16667);
        return pixels->frame();
    }
    // The pixel whose square is [x, x + 1) × [y, y + 1) in world points (scale 1).
    uint32_t at(int x, int y) {
        const Image& f = pixels->frame();
        return f.at(x, f.height - 1 - y);
    }
    // A PNG in the package, each pixel a straight RGBA value from `fill`.
    std::string picture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& fill) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.at(x, y) = fill(x, y);
        EXPECT_TRUE(eng::writePng(dir.str() + name, img, false));
        return name;
    }
    std::string plain(const std::string& name, int w, int h, uint32_t colour) {
        return picture(name, w, h, [=](int, int) { return colour; });
    }
    template <class T>
    T* put(T* node, Vec2 at, Node* parent = nullptr) {
        node->setAnchorPoint({0, 0});
        node->setPosition(at);
        (parent ? parent : scene())->addChild(node);
        return node;
    }
    // The next frame drawn with the shortcuts, and drawn again by the general paths only (the shortcuts
    // are on again after).
    std::pair<Image, Image> withAndWithoutShortcuts() {
        pixels->setShortcuts(true);
        Image fast = frame();
        pixels->setShortcuts(false);
        Image general = frame();
        pixels->setShortcuts(true);
        return {std::move(fast), std::move(general)};
    }
    static std::ptrdiff_t inked(const Image& f) {
        return std::count_if(f.pixels.begin(), f.pixels.end(), [](uint32_t p) { return p != kBlack; });
    }
    // Pixels of the last frame with any colour, inside and outside a world rectangle.
    std::pair<int, int> inkInAndOut(const Rect& r) {
        const Image& f = pixels->frame();
        int in = 0, out = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                if (f.at(x, f.height - 1 - y) == kBlack) continue;
                bool inside = x >= r.minX() && x < r.maxX() && y >= r.minY() && y < r.maxY();
                ++(inside ? in : out);
            }
        return {in, out};
    }

    testing_support::TempDir dir;
    eng::PixelRenderer* pixels = nullptr;
};

TEST_F(PixelTest, TheRecorderAndThePixelRendererGetTheSameCallsFromOneVisit) {
    eng::TextureCache::shared().registerPictureSize("ui/a.png", 32, 32);
    put(eng::Sprite::create("ui/a.png"), {10, 10});
    put(eng::TextLabel::create("进入游戏", "f.ttf", 20), {50, 50});
    put(eng::NineSliceSprite::create("ui/a.png", Rect(), Rect(8, 8, 16, 16)), {100, 100});
    put(eng::ColorLayer::create(Color4B{10, 20, 30, 255}, 40, 40), {200, 10});
    eng::DrawNode* shapes = put(eng::DrawNode::create(), {0, 0});
    shapes->drawPolygon({{0, 0}, {10, 0}, {5, 8}}, {1, 0, 0, 1}, 1, {0, 1, 0, 1});
    shapes->drawSegment({0, 0}, {30, 30}, 2, {0, 0, 1, 1});
    shapes->drawDot({40, 40}, 5, {1, 1, 0, 1});
    eng::ProgressTimer* timer = put(eng::ProgressTimer::create(eng::Sprite::create("ui/a.png")), {300, 300});
    timer->setPercentage(40);
    eng::ClippingNode* clip = put(eng::ClippingNode::create(eng::Sprite::create("ui/a.png")), {400, 100});
    clip->addChild(eng::Sprite::create("ui/a.png"));
    put(LineNode::create({0, 0}, {100, 100}, 2), {0, 0});
    put(eng::ParticleSystem::createWithPreset("snow"), {600, 400});

    frame();
    eng::RecordingRenderer rec;
    rec.beginFrame();
    scene()->visit(rec);
    rec.endFrame();
    std::vector<eng::PixelRenderer::Call> recorded;
    for (const eng::DrawCommand& c : rec.lastFrame()) recorded.push_back({c.kind, c.node});
    EXPECT_EQ(recorded.size(), 11u);
    EXPECT_EQ(pixels->lastCalls(), recorded);
}

TEST_F(PixelTest, ATintedQuadIsCutByTheClip) {
    eng::Sprite* s = eng::Sprite::create(plain("white.png", 8, 8, kWhite));
    ASSERT_NE(s, nullptr);
    s->setScale(5);  // 40 × 40 from (10, 10)
    s->setColor({255, 128, 0});
    put(s, {10, 10}, put(Clipper::create(Rect(20, 20, 60, 60)), {0, 0}));
    frame();
    EXPECT_EQ(at(20, 20), packRgba(255, 128, 0, 255));
    EXPECT_EQ(at(49, 49), packRgba(255, 128, 0, 255));
    EXPECT_EQ(at(19, 30), kBlack);  // the quad, outside the clip
    EXPECT_EQ(at(30, 19), kBlack);
    EXPECT_EQ(at(50, 30), kBlack);  // inside the clip, past the quad
    EXPECT_EQ(inkInAndOut(Rect(20, 20, 30, 30)), std::make_pair(900, 0));
}

TEST_F(PixelTest, PicturesShowTheirTopRowUpAndFlipAndFilterAsTheirTextureSays) {
    // Two by two: red green over blue white.
    const uint32_t cells[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
    std::string name = picture("quad.png", 2, 2, [&](int x, int y) { return cells[y][x]; });
    eng::Sprite* s = eng::Sprite::create(name);
    s->texture()->setFilter(eng::Texture::Filter::Nearest);
    s->setScale(10);
    put(s, {0, 0});
    frame();
    EXPECT_EQ(at(5, 15), kRed);
    EXPECT_EQ(at(15, 15), kGreen);
    EXPECT_EQ(at(5, 5), kBlue);
    EXPECT_EQ(at(15, 5), kWhite);
    s->setFlipX(true);
    frame();
    EXPECT_EQ(at(5, 15), kGreen);
    EXPECT_EQ(at(15, 5), kBlue);
    // Smooth filtering mixes neighbours between texel centres; the corners keep theirs.
    s->setFlipX(false);
    s->texture()->setFilter(eng::Texture::Filter::Smooth);
    frame();
    EXPECT_EQ(at(0, 19), kRed);
    uint32_t mid = at(10, 15);  // halfway from red to green
    EXPECT_NEAR(eng::red(mid), 128, 16);
    EXPECT_NEAR(eng::green(mid), 128, 16);
}

TEST_F(PixelTest, AContentSizeSetAfterThePictureMovesNoPixel) {
    // Anchored at its lower left like the HUD's chat line, narrowed and scaled after it was made.
    eng::Sprite* s = eng::Sprite::create(picture("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; }));
    s->texture()->setFilter(eng::Texture::Filter::Nearest);
    s->setScaleX(0.5f);
    put(s, {10, 10});
    Image before = frame();
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(29, 29), kBlue);
    s->setContentSize({20, 20});
    EXPECT_EQ(s->boundingBox(), Rect(10, 10, 10, 20));  // layout and touches take the new size
    EXPECT_EQ(frame().pixels, before.pixels);
    s->setContentSize({60, 30});
    EXPECT_EQ(frame().pixels, before.pixels);
}

TEST_F(PixelTest, ARotatedQuadHasItsCornersWhereTheTransformPutsThem) {
    // Left half red, right half blue, 40 × 20, turned 30 degrees about its centre.
    eng::Sprite* s = eng::Sprite::create(picture("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; }));
    s->setPosition(200, 200);
    s->setRotation(30);
    scene()->addChild(s);
    frame();
    eng::AffineTransform t = s->nodeToWorldTransform();
    Vec2 centre = t.apply({20, 10});
    struct Corner {
        Vec2 local;
        uint32_t colour;
    };
    for (Corner c : {Corner{{0, 0}, kRed}, Corner{{40, 0}, kBlue}, Corner{{40, 20}, kBlue}, Corner{{0, 20}, kRed}}) {
        Vec2 w = t.apply(c.local);
        float dx = centre.x - w.x, dy = centre.y - w.y, len = std::hypot(dx, dy);
        auto probe = [&](float k) { return at(static_cast<int>(std::floor(w.x + dx / len * k)),
                                               static_cast<int>(std::floor(w.y + dy / len * k))); };
        EXPECT_EQ(probe(2.5f), c.colour) << c.local.x << "," << c.local.y;
        EXPECT_EQ(probe(-2.5f), kBlack) << c.local.x << "," << c.local.y;
    }
    // The corners of its axis-aligned bounds are outside it.
    Rect bounds = t.applyToRect(Rect(0, 0, 40, 20));
    EXPECT_EQ(at(static_cast<int>(bounds.minX()) + 1, static_cast<int>(bounds.minY()) + 1), kBlack);
    EXPECT_EQ(at(static_cast<int>(bounds.maxX()) - 2, static_cast<int>(bounds.maxY()) - 2), kBlack);
}

// Turns by whole quarters at whole pixels show each texel on one pixel, where the transform puts its
// centre (float sines leave no sliver or gap); a small turn is not taken for none.
TEST_F(PixelTest, QuarterTurnsShowTheirTexelsExactlyAndSmallTurnsStayTurned) {
    constexpr int kW = 6, kH = 4;
    auto colourOf = [](int x, int y) { return packRgba(static_cast<uint8_t>(40 * x + 10), static_cast<uint8_t>(60 * y + 20), 200, 255); };
    const std::string name = picture("cells.png", kW, kH, colourOf);
    for (const float turn : {90.0f, 180.0f, 270.0f, -90.0f}) {
        SCOPED_TRACE(turn);
        scene()->removeAllChildren();
        eng::Sprite* s = put(eng::Sprite::create(name), {100, 100});
        s->setRotation(turn);
        frame();
        const eng::AffineTransform t = s->nodeToWorldTransform();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Vec2 w = t.apply({x + 0.5f, kH - y - 0.5f});  // texel rows run down, points up
                EXPECT_EQ(at(static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(w.y))), colourOf(x, y)) << x << "," << y;
            }
        EXPECT_EQ(inkInAndOut(Rect(0, 0, 400, 400)).first, kW * kH);
    }
    scene()->removeAllChildren();
    eng::Sprite* bar = put(eng::Sprite::create(plain("bar.png", 200, 4, kRed)), {50, 100});
    bar->setRotation(1);
    frame();
    int top = 400, bottom = -1;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            if (at(x, y) != kBlack) top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(bottom - top + 1, 7);  // 200 · sin 1° ≈ 3.5 rows of slant over its 4
}

TEST_F(PixelTest, ANineSliceKeepsItsCornersWhileItsEdgesStretch) {
    // 30 × 30: ten-pixel corners red, green (top) and blue, yellow (bottom); grey edges; white centre.
    std::string name = picture("frame.png", 30, 30, [](int x, int y) {
        int col = x / 10, row = y / 10;
        if (row != 1 && col != 1) return row == 0 ? (col == 0 ? kRed : kGreen) : (col == 0 ? kBlue : kYellow);
        return row == 1 && col == 1 ? kWhite : kGrey;
    });
    eng::NineSliceSprite* n = eng::NineSliceSprite::create(name, Rect(), Rect(10, 10, 10, 10));
    n->setContentSize(Size(100, 60));
    put(n, {0, 0});
    frame();
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    const Probe probes[] = {{0, 59, kRed},     {9, 50, kRed},    {90, 59, kGreen}, {99, 50, kGreen},
                            {0, 0, kBlue},     {9, 9, kBlue},    {90, 0, kYellow}, {99, 9, kYellow},
                            {10, 59, kGrey},   {89, 55, kGrey},  {5, 10, kGrey},   {5, 49, kGrey},
                            {10, 10, kWhite},  {89, 49, kWhite}, {50, 30, kWhite}, {100, 30, kBlack}};
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(PixelTest, OverlappingQuadsBlendByAlpha) {
    eng::Sprite* below = put(eng::Sprite::create(plain("blue.png", 40, 40, kBlue)), {0, 0});
    eng::Sprite* above = put(eng::Sprite::create(plain("red.png", 40, 40, kRed)), {20, 0});
    above->setOpacity(128);
    // A half-transparent picture: straight (0, 255, 0, 128), drawn over both.
    put(eng::Sprite::create(plain("glass.png", 10, 10, packRgba(0, 255, 0, 128))), {15, 20});
    (void)below;
    frame();
    using eng::mul255;
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(30, 10), packRgba(128, 0, mul255(255, 127), 255));  // premultiplied red at 128 over blue
    EXPECT_EQ(at(50, 10), packRgba(128, 0, 0, 255));                 // over the black frame
    EXPECT_EQ(at(16, 25), packRgba(0, 128, mul255(255, 127), 255));  // the glass over blue
    uint32_t glassOverMix = at(22, 25);
    EXPECT_EQ(glassOverMix, packRgba(mul255(128, 127), 128, mul255(mul255(255, 127), 127), 255));
}

TEST_F(PixelTest, ARadialProgressShowsItsSweepFromTwelveOClock) {
    struct Case {
        float percent;
        bool reverse;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {{25, false, true, false, false, false},
                          {25, true, false, false, false, true},
                          {60, false, true, true, false, false},
                          {100, false, true, true, true, true},
                          {0, false, false, false, false, false}};
    eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::create(plain("disc.png", 40, 40, kWhite)));
    put(timer, {100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percent);
        frame();
        EXPECT_EQ(at(130, 130) == kWhite, c.topRight);
        EXPECT_EQ(at(130, 110) == kWhite, c.bottomRight);
        EXPECT_EQ(at(110, 110) == kWhite, c.bottomLeft);
        EXPECT_EQ(at(110, 130) == kWhite, c.topLeft);
    }
    // 60 %: the edge of the sweep runs at 216 degrees, just past six o'clock.
    timer->setReverseDirection(false);
    timer->setPercentage(60);
    frame();
    EXPECT_EQ(at(114, 104), kWhite);  // 200 degrees
    EXPECT_EQ(at(108, 108), kBlack);  // 225 degrees
}

TEST_F(PixelTest, AChineseLabelDrawsDistinctGlyphsInsideItsBoxOnly) {
    if (!eng::Glyphs::shared().available()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    ASSERT_TRUE(eng::Glyphs::shared().covers("进入游戏"));
    eng::TextLabel* l = put(eng::TextLabel::create("进入游戏", "DFYuanW7-GB2312.ttf", 20), {100, 100});
    l->setColor({0, 246, 255});
    frame();
    ASSERT_EQ(l->contentSize(), Size(80, 25));
    auto [in, out] = inkInAndOut(Rect(100, 100, 80, 25));
    EXPECT_GT(in, 200);
    EXPECT_EQ(out, 0);
    // Each character's cell holds ink of the label's colour, and no two cells look alike.
    std::vector<std::vector<bool>> cells;
    bool fullColour = false;
    for (int c = 0; c < 4; ++c) {
        std::vector<bool> ink;
        for (int y = 100; y < 125; ++y)
            for (int x = 100 + 20 * c; x < 120 + 20 * c; ++x) {
                ink.push_back(at(x, y) != kBlack);
                fullColour = fullColour || at(x, y) == packRgba(0, 246, 255, 255);
            }
        EXPECT_GT(std::count(ink.begin(), ink.end(), true), 20) << c;
        for (const auto& other : cells) EXPECT_NE(other, ink) << c;
        cells.push_back(ink);
    }
    EXPECT_TRUE(fullColour);
}

// Labels drawn from the same text, font, colour, outline, shadow and size share one picture (a crowd's
// names); any difference gives a picture of its own, and a label changed later leaves the others as
// they were.
TEST_F(PixelTest, LabelsAlikeShareOnePictureAndOneChangedLeavesTheOthers) {
    if (!eng::Glyphs::shared().available()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    auto label = [&](const char* text, float size, Color3B colour, Vec2 at) {
        eng::TextLabel* l = put(eng::TextLabel::create(text, "DFYuanW7-GB2312.ttf", size), at);
        l->setColor(colour);
        return l;
    };
    const Color3B gold{255, 210, 0};
    eng::TextLabel* a = label("野狼", 20, gold, {0, 0});
    eng::TextLabel* b = label("野狼", 20, gold, {100, 0});
    eng::TextLabel* c = label("野狼", 20, {0, 246, 255}, {0, 40});
    eng::TextLabel* d = label("野狼", 21, gold, {100, 40});
    eng::TextLabel* e = label("野狼", 20, gold, {0, 80});
    e->enableStroke({0, 0, 0}, 1);
    eng::TextLabel* f = label("野狼", 20, gold, {100, 80});
    f->enableShadow({1, -1}, 0.5f, 0);
    eng::TextLabel* g = label("猛虎", 20, gold, {0, 120});
    frame();
    auto pictureOf = [](eng::TextLabel* l) { return l->texture()->pixels().image; };
    const std::shared_ptr<eng::Image> shared = pictureOf(a);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(pictureOf(b), shared);
    for (eng::TextLabel* other : {c, d, e, f, g}) EXPECT_NE(pictureOf(other), shared) << other->getString();
    auto areaAt = [&](int x0, int y0) {
        std::vector<uint32_t> area;
        for (int y = y0; y < y0 + 25; ++y)
            for (int x = x0; x < x0 + 40; ++x) area.push_back(at(x, y));
        return area;
    };
    const std::vector<uint32_t> wolf = areaAt(0, 0);
    EXPECT_EQ(areaAt(100, 0), wolf);
    EXPECT_NE(areaAt(0, 120), wolf);
    // One of the two changed: it draws its new text, the other its own as before.
    const std::vector<uint32_t> before(shared->pixels);
    b->setString("猛虎");
    frame();
    EXPECT_EQ(pictureOf(a), shared);
    EXPECT_EQ(shared->pixels, before);
    EXPECT_EQ(pictureOf(b), pictureOf(g));
    EXPECT_EQ(areaAt(0, 0), wolf);
    EXPECT_EQ(areaAt(100, 0), areaAt(0, 120));
}

// One text picture shown by two sprites in one frame at another scale or colour is drawn anew between
// the two draws: each shows what it shows drawn alone.
TEST_F(PixelTest, APictureMadeAnewBetweenTwoDrawsOfAFrameShowsEachAsDrawnAlone) {
    eng::RefPtr<eng::TextLabel> label(eng::TextLabel::create("AB进入", "DFYuanW7-GB2312.ttf", 20));
    struct Look {
        float scale;
        Color3B colour;
    };
    const std::pair<Look, Look> cases[] = {{{1, {255, 0, 0}}, {2, {255, 0, 0}}},
                                           {{1.5f, {0, 255, 0}}, {1.5f, {0, 0, 255}}},
                                           {{2, {255, 255, 0}}, {0.5f, {0, 255, 255}}}};
    const Vec2 places[] = {{10, 10}, {10, 120}};
    auto show = [&](const Look& look, Vec2 at) {
        eng::Sprite* s = put(eng::Sprite::createWithTexture(label->texture()), at);
        s->setScale(look.scale);
        s->setColor(look.colour);
    };
    auto region = [&](Vec2 at) {
        std::vector<uint32_t> px;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) px.push_back(this->at(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y));
        return px;
    };
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(testing::Message() << first.scale << " then " << second.scale);
        scene()->removeAllChildren();
        show(first, places[0]);
        frame();
        const std::vector<uint32_t> firstAlone = region(places[0]);
        scene()->removeAllChildren();
        show(second, places[1]);
        frame();
        const std::vector<uint32_t> secondAlone = region(places[1]);
        scene()->removeAllChildren();
        show(first, places[0]);
        show(second, places[1]);
        frame();
        EXPECT_EQ(region(places[0]), firstAlone);
        EXPECT_EQ(region(places[1]), secondAlone);
        EXPECT_GT(std::count_if(firstAlone.begin(), firstAlone.end(), [](uint32_t p) { return p != kBlack; }), 50);
    }
}

TEST_F(PixelTest, WithoutTheFontTextsDrawAsBoxesAndThatIsLoggedOnce) {
    testing_support::LogCapture log;
    eng::Glyphs::shared().setFontFile(dir.str() + "none.ttf");
    put(eng::TextLabel::create("进入", "f.ttf", 20), {100, 100});
    put(eng::TextLabel::create("游戏", "f.ttf", 20), {200, 100});
    frame();
    frame();
    EXPECT_EQ(log.count("none.ttf"), 1u);
    // A hollow box in each cell: its outline drawn, its middle empty.
    EXPECT_NE(at(101, 110), kBlack);
    EXPECT_EQ(at(110, 112), kBlack);
    auto [in, out] = inkInAndOut(Rect(100, 100, 140, 25));
    EXPECT_GT(in, 0);
    EXPECT_EQ(out, 0);
}

TEST_F(PixelTest, APictureFoundNowhereIsABoxOfItsSizeWithItsName) {
    eng::TextureCache::shared().registerPictureSize("ui/public/ui_btn_blue2.png", 120, 40);
    put(eng::Sprite::create("ui/public/ui_btn_blue2.png"), {200, 200});
    frame();
    const uint32_t border = at(200, 200);
    EXPECT_NE(border, kBlack);
    for (int x : {200, 260, 319}) {
        EXPECT_EQ(at(x, 200), border);
        EXPECT_EQ(at(x, 239), border);
    }
    for (int y : {200, 220, 239}) {
        EXPECT_EQ(at(200, y), border);
        EXPECT_EQ(at(319, y), border);
    }
    EXPECT_EQ(at(199, 220), kBlack);
    EXPECT_EQ(at(320, 220), kBlack);
    EXPECT_EQ(at(260, 240), kBlack);
    if (!eng::Glyphs::shared().available()) GTEST_SKIP() << "no font for the name";
    // The name is written whole, centred, at a legible size: its ink is as wide as the text.
    const uint32_t fill = at(202, 202);
    int x0 = 400, x1 = 0, y0 = 400, y1 = 0;
    for (int y = 201; y < 239; ++y)
        for (int x = 201; x < 319; ++x)
            if (at(x, y) != fill) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    double width = eng::Glyphs::shared().advance("ui_btn_blue2", 12);
    EXPECT_NEAR(x1 - x0 + 1, width, 3);
    EXPECT_NEAR((x0 + x1) / 2.0, 260, 2);
    EXPECT_GE(y1 - y0 + 1, 9);
    // And it is that name, not the path or another.
    Image ref = eng::drawPlaceholder("ui_btn_blue2", 120, 40);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) differing += ref.at(x, 39 - y) != at(200 + x, 200 + y);
    EXPECT_EQ(differing, 0);
}

// Stand-in boxes are kept with their textures, however many show at once: 1,000 pictures found nowhere
// draw their boxes once, the frames after take the same boxes, and a picture shown at two sizes keeps
// both; a box goes with its texture.
TEST_F(PixelTest, StandInBoxesAreKeptWithTheirTexturesHoweverManyShow) {
    std::vector<eng::Sprite*> sprites;
    for (int k = 0; k < 1000; ++k) {
        const std::string name = "nowhere/box" + std::to_string(k) + ".png";
        eng::TextureCache::shared().registerPictureSize(name, 8 + k % 5, 6 + k % 3);
        sprites.push_back(put(eng::Sprite::create(name), {static_cast<float>(k % 40 * 20), static_cast<float>(k / 40 * 19)}));
    }
    // One picture a second time, larger.
    put(eng::Sprite::create("nowhere/box7.png"), {700, 400})->setScale(3);
    frame();
    std::vector<const Image*> boxes;
    for (eng::Sprite* s : sprites) {
        const auto& standIns = s->texture()->pixels().standIns;
        ASSERT_EQ(standIns.size(), s == sprites[7] ? 2u : 1u);
        boxes.push_back(standIns.front().second.get());
    }
    frame();
    for (std::size_t k = 0; k < sprites.size(); ++k) {
        const auto& standIns = sprites[k]->texture()->pixels().standIns;
        bool kept = false;
        for (const auto& box : standIns) kept = kept || box.second.get() == boxes[k];
        EXPECT_TRUE(kept) << k;
    }
    EXPECT_NE(at(5, 3), kBlack);
    EXPECT_NE(at(701, 401), kBlack);
}

TEST_F(PixelTest, ARenderTargetIsDrawnBackUpright) {
    eng::RenderTexture* rt = eng::RenderTexture::create(40, 40);
    ASSERT_NE(rt, nullptr);
    eng::ColorLayer* top = eng::ColorLayer::create(Color4B{255, 0, 0, 255}, 40, 20);
    top->setPosition(0, 20);
    rt->begin();
    top->visit(director().renderer());
    rt->end();
    put(rt->getSprite(), {100, 100});
    frame();
    EXPECT_EQ(at(110, 135), kRed);
    EXPECT_EQ(at(130, 121), kRed);
    EXPECT_EQ(at(110, 110), kBlack);  // the transparent half
    EXPECT_EQ(at(110, 145), kBlack);
}

// Quarter turns read a turned copy of their picture: a target drawn anew and a label given a new
// colour show what they are now, not what was copied of them before.
TEST_F(PixelTest, PicturesTurnedAQuarterShowTheirNewPixels) {
    eng::RefPtr<eng::RenderTexture> rt(eng::RenderTexture::create(40, 20));  // kept over frames
    ASSERT_NE(rt.get(), nullptr);
    auto fill = [&](Color4B colour) {
        eng::ColorLayer* layer = eng::ColorLayer::create(colour, 40, 20);
        rt->begin();
        layer->visit(director().renderer());
        rt->end();
    };
    fill(Color4B{255, 0, 0, 255});
    eng::Sprite* turned = put(rt->getSprite(), {100, 100});
    turned->setRotation(90);
    eng::TextLabel* label = put(eng::TextLabel::create("AB", "DFYuanW7-GB2312.ttf", 20), {200, 100});
    label->setRotation(90);
    label->setColor({255, 0, 0});
    auto colours = [&](const Rect& r) {
        std::set<uint32_t> seen;
        for (int y = static_cast<int>(r.minY()); y < r.maxY(); ++y)
            for (int x = static_cast<int>(r.minX()); x < r.maxX(); ++x) seen.insert(at(x, y));
        seen.erase(kBlack);
        return seen;
    };
    frame();
    const Rect targetBox = turned->nodeToWorldTransform().applyToRect(Rect(0, 0, 40, 20));
    const Rect labelBox = label->nodeToWorldTransform().applyToRect(Rect(0, 0, label->contentSize().width, label->contentSize().height));
    EXPECT_EQ(colours(targetBox), std::set<uint32_t>{kRed});
    EXPECT_TRUE(colours(labelBox).count(kRed));
    fill(Color4B{0, 0, 255, 255});
    label->setColor({0, 255, 0});
    frame();
    EXPECT_EQ(colours(targetBox), std::set<uint32_t>{kBlue});
    EXPECT_TRUE(colours(labelBox).count(kGreen));
    EXPECT_FALSE(colours(labelBox).count(kRed));
}

TEST_F(PixelTest, TheClipLimitsEveryKindOfDraw) {
    eng::TextureCache::shared().registerPictureSize("ui/none.png", 50, 50);
    std::string white = plain("white.png", 50, 50, kWhite);
    using Make = std::function<Node*()>;
    struct Case {
        const char* name;
        Make make;
    };
    const Case cases[] = {
        {"quad", [&] { return eng::Sprite::create(white); }},
        {"stand-in", [] { return eng::Sprite::create("ui/none.png"); }},
        {"label", [] { return eng::TextLabel::create("进入游戏进入游戏", "f.ttf", 24); }},
        {"nine-slice", [&] {
             auto* n = eng::NineSliceSprite::create(white, Rect(), Rect(10, 10, 30, 30));
             n->setContentSize(Size(70, 70));
             return n;
         }},
        {"solid", [] { return eng::ColorLayer::create(Color4B{0, 255, 0, 255}, 70, 70); }},
        {"polygon", [] {
             auto* d = eng::DrawNode::create();
             d->drawPolygon({{0, 0}, {80, 0}, {80, 80}, {0, 80}}, {1, 0, 0, 1}, 2, {0, 1, 0, 1});
             return d;
         }},
        {"segment", [] {
             auto* d = eng::DrawNode::create();
             d->drawSegment({0, 0}, {80, 80}, 6, {0, 0, 1, 1});
             return d;
         }},
        {"dot", [] {
             auto* d = eng::DrawNode::create();
             d->drawDot({40, 40}, 40, {1, 1, 0, 1});
             return d;
         }},
        {"line", [] { return LineNode::create({0, 40}, {80, 40}, 9); }},
        {"progress", [&] {
             auto* t = eng::ProgressTimer::create(eng::Sprite::create(white));
             t->setScale(1.6f);
             t->setPercentage(70);
             return t;
         }},
    };
    const Rect clip(30, 30, 20, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        put(c.make(), {10, 10}, put(Clipper::create(clip), {0, 0}));
        frame();
        auto [in, out] = inkInAndOut(clip);
        EXPECT_GT(in, 0);
        EXPECT_EQ(out, 0);
    }
}

// One renderer drawing frame after frame (frame sizes and scales changing, clips side by side and inside
// each other, a clip left and entered again) draws each frame as a new renderer draws it.
TEST_F(PixelTest, ARendererKeptOverFramesDrawsWhatANewOneDraws) {
    std::string smooth = picture("noise.png", 64, 48, [](int x, int y) { return packRgba(x * 4, y * 5, (x ^ y) * 8, 255); });
    auto sprite = [&](Vec2 at, float turn, float scale) {
        auto* s = eng::Sprite::create(smooth, Rect(3, 2, 50, 40));
        s->setPosition(at);
        s->setRotation(turn);
        s->setScale(scale);
        return s;
    };
    scene()->addChild(sprite({280, 170}, 0, 1.5f));  // under no clip, first, over the frame's edges
    Clipper* left = put(Clipper::create(Rect(20, 30, 120, 90)), {0, 0});
    left->addChild(sprite({60, 60}, 0, 1.5f));
    left->addChild(sprite({110, 100}, 90, 1));
    Clipper* inner = put(Clipper::create(Rect(90, 60, 35, 200)), {0, 0}, left);
    inner->addChild(sprite({100, 80}, 0, 2));
    Clipper* right = put(Clipper::create(Rect(150.4f, 10.6f, 60.2f, 70)), {0, 0});
    right->addChild(sprite({170, 40}, 33, 1));
    scene()->addChild(sprite({140, 130}, 0, 0.86f));  // under no clip, after them
    const struct {
        Size frame, design;
    } steps[] = {{{320, 200}, {320, 200}}, {{640, 400}, {320, 200}}, {{200, 120}, {320, 200}}, {{320, 200}, {320, 200}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.frame.width << " x " << step.frame.height);
        director().setFrameSize(step.frame);
        director().setDesignResolution(step.design);
        const Image kept = frame();
        eng::PixelRenderer fresh;
        fresh.beginFrame();
        scene()->visit(fresh);
        fresh.endFrame();
        ASSERT_EQ(kept.width, fresh.frame().width);
        EXPECT_EQ(kept.pixels, fresh.frame().pixels);
        EXPECT_GT(std::count_if(kept.pixels.begin(), kept.pixels.end(), [](uint32_t p) { return p != kBlack; }), 1000);
    }
}

// A target drawn into while a clip is in force takes its draws whole (the frame's clip is set aside),
// and the clip holds again for the frame's draws after it.
TEST_F(PixelTest, ATargetBoundUnderAClipIsNotCutAndTheClipHoldsAgainAfterIt) {
    struct DrawsIntoTarget : Node {
        void draw(eng::Renderer& r) override {
            target->begin();
            fill->visit(r);
            target->end();
        }
        eng::RenderTexture* target = nullptr;
        eng::ColorLayer* fill = nullptr;
    };
    eng::RefPtr<eng::RenderTexture> rt(eng::RenderTexture::create(40, 40));
    ASSERT_NE(rt.get(), nullptr);
    eng::RefPtr<eng::ColorLayer> red(eng::ColorLayer::create(Color4B{255, 0, 0, 255}, 40, 40));
    const Rect clip(30, 30, 20, 20);
    Clipper* clipper = put(Clipper::create(clip), {0, 0});
    auto* into = eng::autoreleased(new DrawsIntoTarget);
    into->target = rt.get();
    into->fill = red.get();
    clipper->addChild(into);
    put(eng::ColorLayer::create(Color4B{0, 255, 0, 255}, 100, 100), {0, 0}, clipper);  // after the target
    frame();
    auto [in, out] = inkInAndOut(clip);
    EXPECT_EQ(in, 400);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(at(35, 35), kGreen);
    // The target's every pixel is red: its sprite shows it whole.
    scene()->removeAllChildren();
    put(rt->getSprite(), {120, 100});
    frame();
    EXPECT_EQ(inkInAndOut(Rect(120, 100, 40, 40)), std::make_pair(1600, 0));
    EXPECT_EQ(at(120, 100), kRed);
    EXPECT_EQ(at(159, 139), kRed);
}

// A picture turned and scaled (smooth and sharp) shows the same pixels whole, cut by a clip or partly
// hidden under a later opaque picture: where it shows, a pixel takes the texel of its own place.
TEST_F(PixelTest, ADrawCutByAClipOrACoverShowsThePixelsOfTheWholeDraw) {
    std::mt19937 random(31);
    const std::string noise = picture("noise.png", 64, 48, [&](int, int) { return static_cast<uint32_t>(random()) | 0xff000000u; });
    const std::string grey = plain("grey.png", 40, 40, kGrey);
    const Rect clip(57, 31, 61, 45);
    const Rect hidden(85, 40, 40, 40);  // where the cover goes (world points)
    for (const auto filter : {eng::Texture::Filter::Smooth, eng::Texture::Filter::Nearest})
        for (const float turn : {0.0f, 90.0f, 33.0f}) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << (filter == eng::Texture::Filter::Smooth ? " smooth" : " sharp"));
            auto drawn = [&](bool clipped, bool covered) {
                scene()->removeAllChildren();
                Node* parent = clipped ? put(Clipper::create(clip), {0, 0}) : scene();
                auto* s = eng::Sprite::create(noise);
                s->texture()->setFilter(filter);
                s->setScale(1.73f);
                s->setRotation(turn);
                s->setPosition({100.37f, 60.61f});
                parent->addChild(s);
                if (covered) put(eng::Sprite::create(grey), hidden.origin, parent);
                return frame();
            };
            const Image whole = drawn(false, false), clipped = drawn(true, false), covered = drawn(false, true);
            int compared = 0;
            for (int y = 0; y < whole.height; ++y)
                for (int x = 0; x < whole.width; ++x) {
                    const uint32_t w = whole.at(x, whole.height - 1 - y);
                    if (clip.containsPoint(Vec2(x + 0.5f, y + 0.5f))) {
                        ASSERT_EQ(clipped.at(x, whole.height - 1 - y), w) << x << ", " << y;
                        ++compared;
                    }
                    if (!hidden.containsPoint(Vec2(x + 0.5f, y + 0.5f))) {
                        ASSERT_EQ(covered.at(x, whole.height - 1 - y), w) << x << ", " << y;
                    }
                }
            EXPECT_GT(compared, 2000);
        }
}

TEST_F(PixelTest, PictureFontsDrawTheirCellsOrBoxesWithTheirCharacters) {
    // Two cells of 10 × 10: "0" red, "1" blue.
    std::string cells = picture("digits.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
    eng::CharMapLabel* map = eng::CharMapLabel::create("10", cells, 10, 10, '0');
    ASSERT_NE(map, nullptr);
    put(map, {0, 0});
    dir.write("digits.fnt", "common lineHeight=10 base=10 pages=1\npage id=0 file=\"digits.png\"\n"
                            "char id=48 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n"
                            "char id=49 x=10 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12\n");
    eng::BitmapFontLabel* fnt = eng::BitmapFontLabel::create("01", "digits.fnt");
    ASSERT_NE(fnt, nullptr);
    put(fnt, {100, 0});
    // A character map found nowhere: a box a cell, its character in it.
    eng::TextureCache::shared().registerPictureSize("font/none.png", 200, 20);
    eng::CharMapLabel* none = eng::CharMapLabel::create("78", "font/none.png", 20, 20, '0');
    put(none, {200, 0});
    frame();
    EXPECT_EQ(at(5, 5), kBlue);
    EXPECT_EQ(at(15, 5), kRed);
    EXPECT_EQ(at(105, 5), kRed);
    EXPECT_EQ(at(119, 5), kBlue);  // "1" placed by the advance of "0"
    EXPECT_EQ(at(121, 5), kBlack);  // inside the label, past the cell
    EXPECT_EQ(at(200, 10), at(219, 10));  // the cells' borders
    EXPECT_EQ(at(220, 10), at(239, 10));
    if (!eng::Glyphs::shared().available()) GTEST_SKIP() << "no font for the characters";
    int differ = 0;
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 19; ++x) differ += at(200 + x, y) != at(220 + x, y);
    EXPECT_GT(differ, 10);  // a 7 and an 8
}

TEST_F(PixelTest, APictureIsDecodedOnceAndKeptWithItsTexture) {
    eng::Sprite* a = put(eng::Sprite::create(plain("p.png", 4, 4, kGreen)), {0, 0});
    put(eng::Sprite::create("p.png"), {10, 0});
    frame();
    std::shared_ptr<eng::Image> first = a->texture()->pixels().image;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->opaque);
    frame();
    EXPECT_EQ(a->texture()->pixels().image, first);
    EXPECT_EQ(at(12, 2), kGreen);
    // A file that is not a PNG stands in like a missing one, said once.
    testing_support::LogCapture log;
    dir.write("bad.png", "not a picture");
    eng::TextureCache::shared().registerPictureSize("bad.png", 30, 30);
    put(eng::Sprite::create("bad.png"), {100, 100});
    frame();
    frame();
    EXPECT_EQ(log.count("bad.png"), 1u);
    EXPECT_NE(at(100, 100), kBlack);
}

// Random sprites (whole and fractional places, scales, flips, turns, tints, blends, both filters, opaque and
// translucent pictures) and solid layers, some under clips: the shortcuts draw exactly the frames that the
// general paths draw.
TEST_F(PixelTest, TheShortcutsDrawTheFramesTheGeneralPathsDraw) {
    std::mt19937 random(23);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto noise = [&](bool opaque) {
        return [&random, opaque](int, int) { return opaque ? static_cast<uint32_t>(random()) | 0xff000000u : static_cast<uint32_t>(random()); };
    };
    const std::string files[] = {picture("smooth.png", 64, 48, noise(true)), picture("sharp.png", 64, 48, noise(true)),
                                 picture("glass.png", 64, 48, noise(false))};
    eng::Sprite::create(files[1])->texture()->setFilter(eng::Texture::Filter::Nearest);
    const float scales[] = {1, 1, 1, 0.86f, 1.5f, 0.5f};
    const float turns[] = {0, 0, 90, 180, 270, 33};
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        scene()->removeAllChildren();
        for (int i = 0; i < 60; ++i) {
            Node* parent = scene();
            if (pick(0, 3) == 0)
                parent = put(Clipper::create(Rect(static_cast<float>(pick(0, 150)), static_cast<float>(pick(0, 100)),
                                                  static_cast<float>(pick(10, 200)), static_cast<float>(pick(10, 150)))),
                             {0, 0});
            const float fraction = pick(0, 2) ? 0.0f : static_cast<float>(pick(1, 99)) / 100;
            const Vec2 at(static_cast<float>(pick(-20, 220)) + fraction, static_cast<float>(pick(-20, 160)) + fraction);
            const auto byte = [&] { return static_cast<uint8_t>(pick(0, 255)); };
            if (pick(0, 6) == 0) {
                put(eng::ColorLayer::create(Color4B{byte(), byte(), byte(), pick(0, 1) ? uint8_t{255} : byte()},
                                            static_cast<float>(pick(5, 80)), static_cast<float>(pick(5, 80))),
                    at, parent);
                continue;
            }
            auto* s = eng::Sprite::create(files[pick(0, 2)], Rect(static_cast<float>(pick(0, 32)), static_cast<float>(pick(0, 24)),
                                                                  static_cast<float>(pick(1, 32)), static_cast<float>(pick(1, 24))));
            s->setPosition(at);
            s->setScale(scales[pick(0, 5)]);
            s->setFlipX(pick(0, 3) == 0);
            s->setFlipY(pick(0, 5) == 0);
            s->setRotation(turns[pick(0, 5)]);
            if (pick(0, 3) == 0) s->setOpacity(byte());
            if (pick(0, 3) == 0) s->setColor({byte(), byte(), byte()});
            if (pick(0, 5) == 0) s->setBlendFunc(eng::BlendFunc::additive());
            const int z = pick(-2, 2);
            parent->addChild(s, z);
            if (pick(0, 2) != 0) continue;
            // An opaque picture over it, hiding it whole (turned a quarter or not) or in part (turned
            // otherwise), in the same clip.
            auto* cover = eng::Sprite::create(files[pick(0, 1)]);
            cover->setPosition(at);
            cover->setScale(1.5f);
            cover->setRotation(turns[pick(0, 5)]);
            parent->addChild(cover, z);
        }
        pixels->setShortcuts(true);
        const Image withShortcuts = frame();
        pixels->setShortcuts(false);
        const Image general = frame();
        EXPECT_EQ(withShortcuts.pixels, general.pixels);
        EXPECT_GT(std::count_if(general.pixels.begin(), general.pixels.end(), [](uint32_t p) { return p != kBlack; }), 5000);
    }
    pixels->setShortcuts(true);
}

// Opaque draws that show side by side are painted in the order of their pictures: many of them, few or
// many pictures, parts shared, runs cut by draws that do not cover.
TEST_F(PixelTest, OpaqueDrawsPaintedByPictureDrawTheFrameDrawnInOrder) {
    std::mt19937 random(5);
    auto noise = [&random](int, int) { return static_cast<uint32_t>(random()) | 0xff000000u; };
    std::vector<std::string> files;
    for (int k = 0; k < 70; ++k) files.push_back(picture("p" + std::to_string(k) + ".png", 32, 32, noise));
    struct Case {
        const char* name;
        int pictures;     // the draws' pictures, taken in turn
        int parts;        // the parts of a picture they show, taken in turn
        int glassEvery;   // a translucent draw after every so many (0: none)
    };
    const Case cases[] = {
        {"many draws of two pictures, parts shared", 2, 3, 0},
        {"one picture, one part", 1, 1, 0},
        {"runs cut by translucent draws", 3, 4, 90},
        {"more pictures than are ranked", 70, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        for (int i = 0; i < 300; ++i) {
            const int part = i % c.parts;
            auto* s = eng::Sprite::create(files[static_cast<std::size_t>(i % c.pictures)],
                                          Rect(static_cast<float>(part * 5), static_cast<float>(part * 3), 16, 12));
            s->setPosition({static_cast<float>((i * 7) % 230), static_cast<float>((i * 11) % 170)});
            scene()->addChild(s);
            if (c.glassEvery && i % c.glassEvery == c.glassEvery - 1) {
                s->setOpacity(128);
                s->setScale(4);
            }
        }
        const auto [byPicture, inOrder] = withAndWithoutShortcuts();
        EXPECT_EQ(byPicture.pixels, inOrder.pixels);
    }
}

// A draw's texel map divides by its transform's determinant and by its quad's sides: those that are powers
// of two (of either sign, large or small) and those that are not, bilinear and nearest, flipped and
// turned, draw what the general paths draw.
TEST_F(PixelTest, TexelMapsOverPowersOfTwoAndOthersDrawAsTheGeneralPaths) {
    std::mt19937 random(11);
    const std::string file = picture("map.png", 64, 64, [&](int, int) { return static_cast<uint32_t>(random()) | 0xff000000u; });
    struct Case {
        Size part;  // texels: the quad's sides in node space
        float scaleX, scaleY, turn;
        bool flipX, smooth;
    };
    const Case cases[] = {
        {{32, 16}, 1, 1, 0, false, true},       {{32, 16}, 0.5f, 2, 0, true, true},    {{32, 16}, -1, 1, 0, false, false},
        {{32, 16}, 0.25f, 0.25f, 90, false, true}, {{24, 20}, 1, 1, 0, false, true}, {{24, 20}, 0.75f, 1.5f, 0, true, true},
        {{24, 20}, 0.86f, 0.86f, 270, false, false}, {{1, 64}, 8, 0.125f, 0, false, true}, {{48, 3}, 1.25f, 4, 33, true, true},
        {{64, 64}, 0.0625f, 16, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part.width << "x" << c.part.height << " scale " << c.scaleX << "," << c.scaleY
                                        << " turn " << c.turn);
        scene()->removeAllChildren();
        auto* s = eng::Sprite::create(file, Rect(3, 5, c.part.width, c.part.height));
        s->texture()->setFilter(c.smooth ? eng::Texture::Filter::Smooth : eng::Texture::Filter::Nearest);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.turn);
        s->setFlipX(c.flipX);
        s->setPosition({101.25f, 83.5f});
        scene()->addChild(s);
        const auto [fast, general] = withAndWithoutShortcuts();
        EXPECT_EQ(fast.pixels, general.pixels);
        EXPECT_GT(inked(general), 20);
    }
}

// Parts of pictures up to their right and bottom edges and past them (their edges repeat), upright,
// flipped, scaled and turned, nearest and bilinear, tinted and translucent, over a layer: the renderer
// draws what the plain painter draws.
TEST_F(PixelTest, PartsAtAPicturesEdgesDrawAsThePlainPainterDrawsThem) {
    std::mt19937 random(37);
    const std::string opaque = picture("rows.png", 256, 256, [&](int, int) { return static_cast<uint32_t>(random()) | 0xff000000u; });
    const std::string glass = picture("glass.png", 512, 32, [&](int, int) { return static_cast<uint32_t>(random()); });
    struct Case {
        const std::string& file;
        Rect part;  // texels, rows down
        float scale, turn;
        bool flipX, flipY, smooth;
        Vec2 at;
        uint8_t opacity = 255;
    };
    const Case cases[] = {
        {opaque, Rect(200, 0, 56, 40), 1, 0, false, false, true, {10.5f, 20.25f}},       // to the right edge
        {opaque, Rect(0, 216, 40, 40), 0.86f, 0, false, false, true, {30, 40}},          // to the bottom edge
        {opaque, Rect(224, 224, 32, 32), 1.5f, 0, true, false, true, {5.3f, 7.7f}},      // the corner, flipped
        {opaque, Rect(232, 236, 40, 30), 1.5f, 0, false, false, true, {100, 100}},      // past the corner: its edges repeat
        {opaque, Rect(236, 232, 30, 40), 1, 270, false, false, false, {200, 100}},
        {opaque, Rect(0, 0, 256, 256), 0.86f, 0, false, true, true, {12, 3}},            // whole, flipped down
        {opaque, Rect(0, 0, 256, 256), 1.25f, 0, false, false, true, {-20.4f, -30.6f}},  // past the frame's edges
        {opaque, Rect(100, 150, 156, 106), 1, 0, false, false, false, {50, 60}},         // nearest: copies
        {opaque, Rect(192, 0, 64, 256), 2, 0, true, true, false, {0.5f, 0.5f}},          // nearest, scaled, both flips
        {opaque, Rect(240, 0, 16, 256), 0.5f, 90, false, false, true, {100, 200}},       // turned, at the right edge
        {opaque, Rect(0, 0, 256, 256), 0.86f, 270, true, false, true, {40.5f, 300}},
        {opaque, Rect(200, 200, 56, 56), 1, 90, false, false, false, {150, 150}},        // turned at its own size
        {opaque, Rect(0, 180, 256, 76), 1.5f, 180, false, false, true, {400, 200}},
        {opaque, Rect(30, 20, 200, 200), 1, 33, false, false, true, {200, 100}},         // any turn
        {glass, Rect(400, 0, 112, 32), 2.5f, 0, false, false, true, {20, 20}, 180},      // translucent, faded
        {glass, Rect(0, 16, 512, 16), 0.7f, 90, false, true, true, {300, 450}},
        {glass, Rect(256, 0, 256, 32), 1, 0, true, false, false, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.part.minX() << "," << c.part.minY() << " scale " << c.scale
                                        << " turn " << c.turn);
        scene()->removeAllChildren();
        // Over a layer, so that what a translucent draw lets through shows too.
        put(eng::ColorLayer::create(Color4B{90, 140, 200, 255}, 800, 480), {0, 0});
        auto* s = eng::Sprite::create(c.file, c.part);
        s->texture()->setFilter(c.smooth ? eng::Texture::Filter::Smooth : eng::Texture::Filter::Nearest);
        s->setScale(c.scale);
        s->setRotation(c.turn);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setOpacity(c.opacity);
        put(s, c.at);
        const auto [fast, plain] = withAndWithoutShortcuts();
        EXPECT_EQ(fast.pixels, plain.pixels);
        const uint32_t layer = at(799, 479);
        EXPECT_GT(std::count_if(plain.pixels.begin(), plain.pixels.end(), [&](uint32_t p) { return p != layer; }), 400);
    }
    pixels->setShortcuts(true);
}

}  // namespace
