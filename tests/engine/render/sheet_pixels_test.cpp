// Sheet frames drawn in pixels: a frame stored turned a quarter in its sheet's picture draws exactly as
// the same picture stored upright, flipped, turned by its node, cut by a progress timer or in any filter;
// trimmed frames and bitmap fonts' pages in other picture formats.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/render/PixelRenderer.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/StandInPictures.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/PictureBytes.h"
#include "support/TempDir.h"

namespace {

using eng::Image;
using eng::Rect;
using eng::Size;
using eng::Vec2;
using eng::packRgba;

constexpr uint32_t kMagenta = packRgba(255, 0, 255, 255);

// Three by two, every texel its own colour.
uint32_t upright(int x, int y) {
    static const uint32_t cells[2][3] = {{packRgba(255, 0, 0, 255), packRgba(0, 255, 0, 255), packRgba(0, 0, 255, 255)},
                                         {packRgba(255, 255, 0, 255), packRgba(255, 255, 255, 255),
                                          packRgba(30, 60, 90, 128)}};
    return cells[y][x];
}

class SheetPixelsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto r = std::make_unique<eng::PixelRenderer>();
        pixels = r.get();
        director().setRenderer(std::move(r));
        eng::FileUtils::shared().setPackageRoot(dir.str());
        director().runWithScene(eng::Scene::create());
        // The upright picture, and a sheet holding it turned a quarter clockwise at (1, 1) among
        // magenta texels that no draw may show: its top left texel lies at the sheet part's top right.
        write("upright.png", 3, 2, upright);
        write("sheet.png", 4, 5, [](int x, int y) {
            if (x < 1 || x > 2 || y < 1 || y > 3) return kMagenta;
            return upright(y - 1, 1 - (x - 1));
        });
        advance(16667);
    }
    void write(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& fill) {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.at(x, y) = fill(x, y);
        ASSERT_TRUE(eng::writePng(dir.str() + name, img, false));
    }
    // The upright picture from its own file, and the same from the sheet's turned frame.
    static eng::Sprite* fromFile() { return eng::Sprite::create("upright.png"); }
    static eng::Sprite* fromSheet() {
        eng::Texture* sheet = eng::TextureCache::shared().addImage("sheet.png");
        return eng::Sprite::createWithSpriteFrame(eng::SpriteFrame::create(sheet, Rect(1, 1, 3, 2), true, {}, Size(3, 2)));
    }
    template <class T>
    T* put(T* node, Vec2 at) {
        node->setPosition(at);
        director().runningScene()->addChild(node);
        return node;
    }
    // The frame's pixels in a box of world points (scale 1) whose lower left is `at`.
    Image box(Vec2 at, int w, int h) {
        const Image& f = pixels->frame();
        Image out(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.at(x, y) = f.at(static_cast<int>(at.x) + x, f.height - 1 - (static_cast<int>(at.y) + y));
        return out;
    }
    // Each pixel within `tolerance` of the other's in every channel.
    static bool alike(const Image& a, const Image& b, int tolerance) {
        for (std::size_t i = 0; i < a.pixels.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xff) - static_cast<int>((b.pixels[i] >> shift) & 0xff)) >
                    tolerance)
                    return false;
        return true;
    }

    testing_support::TempDir dir;
    eng::PixelRenderer* pixels = nullptr;
};

TEST_F(SheetPixelsTest, ATurnedFrameDrawsAsItsUprightPicture) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        float rotation;
        bool smooth;
    };
    const Case cases[] = {
        {"plain", false, false, 0, false},   {"flipped across", true, false, 0, false},
        {"flipped up", false, true, 0, false}, {"flipped both", true, true, 0, true},
        {"node turned", false, false, 90, false}, {"node turned a little", true, false, 30, true},
        {"smooth", false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director().runningScene()->removeAllChildren();
        eng::Sprite* sprites[] = {fromFile(), fromSheet()};
        for (int i = 0; i < 2; ++i) {
            eng::Sprite* s = put(sprites[i], {120.0f + 200 * i, 120});
            s->setScale(20);
            s->setRotation(c.rotation);
            s->setFlipX(c.flipX);
            s->setFlipY(c.flipY);
            s->texture()->setFilter(c.smooth ? eng::Texture::Filter::Smooth : eng::Texture::Filter::Nearest);
        }
        for (bool shortcuts : {true, false}) {
            pixels->setShortcuts(shortcuts);
            advance(16667);
            const Image fromItsFile = box({40, 40}, 160, 160), fromTheSheet = box({240, 40}, 160, 160);
            // Bilinear mixes along a picture's own rows first: turned, its rounding differs by a few levels.
            EXPECT_TRUE(alike(fromItsFile, fromTheSheet, c.smooth ? 3 : 0)) << "shortcuts " << shortcuts;
            EXPECT_EQ(std::count(fromTheSheet.pixels.begin(), fromTheSheet.pixels.end(), kMagenta), 0);
        }
        pixels->setShortcuts(true);
    }
}

// A picture is decoded from its file once and kept on its texture, however many sprites and frames
// draw it and for how many frames; a texture made again after it was dropped decodes it again.
TEST_F(SheetPixelsTest, EachPictureIsDecodedOnceAndKeptOnItsTexture) {
    for (int i = 0; i < 3; ++i) {
        put(fromFile(), {40.0f + 10 * i, 40});
        put(fromSheet(), {40.0f + 10 * i, 80});
    }
    advance(5 * 16667);
    EXPECT_EQ(eng::PixelRenderer::decodes().pictures, 2u);
    EXPECT_EQ(eng::PixelRenderer::decodes().files, 2u);

    director().runningScene()->removeAllChildren();
    eng::TextureCache::shared().removeUnusedTextures();
    put(fromFile(), {40, 40});
    advance(16667);
    EXPECT_EQ(eng::PixelRenderer::decodes().pictures, 3u);
    EXPECT_EQ(eng::PixelRenderer::decodes().files, 2u);
}

TEST_F(SheetPixelsTest, ProgressTimersCutATurnedFrameAsTheUprightPicture) {
    for (eng::ProgressTimer::Type type : {eng::ProgressTimer::Type::Bar, eng::ProgressTimer::Type::Radial}) {
        SCOPED_TRACE(static_cast<int>(type));
        director().runningScene()->removeAllChildren();
        eng::Sprite* sprites[] = {fromFile(), fromSheet()};
        for (int i = 0; i < 2; ++i) {
            sprites[i]->texture()->setFilter(eng::Texture::Filter::Nearest);
            eng::ProgressTimer* timer = put(eng::ProgressTimer::create(sprites[i]), {120.0f + 200 * i, 120});
            timer->setType(type);
            timer->setMidpoint({0, 0.5f});
            timer->setBarChangeRate({1, 0});
            timer->setPercentage(70);
            timer->setScale(20);
        }
        advance(16667);
        EXPECT_TRUE(alike(box({40, 40}, 160, 160), box({240, 40}, 160, 160), 0));
    }
}

// A trimmed frame stands in its source size: its picture sits at its offset from the source's centre.
TEST_F(SheetPixelsTest, ATrimmedTurnedFrameSitsAtItsOffsetInItsSourceSize) {
    eng::Texture* sheet = eng::TextureCache::shared().addImage("sheet.png");
    sheet->setFilter(eng::Texture::Filter::Nearest);
    eng::Sprite* trimmed = eng::Sprite::createWithSpriteFrame(
        eng::SpriteFrame::create(sheet, Rect(1, 1, 3, 2), true, {1, -1}, Size(7, 6)));
    trimmed->setAnchorPoint({0, 0});
    trimmed->setScale(10);
    put(trimmed, {100, 100});
    eng::Sprite* alone = fromFile();
    alone->texture()->setFilter(eng::Texture::Filter::Nearest);
    alone->setAnchorPoint({0, 0});
    alone->setScale(10);
    put(alone, {400, 110});
    advance(16667);
    EXPECT_EQ(trimmed->contentSize(), Size(7, 6));
    // The source is 70 × 60 from (100, 100); the 30 × 20 picture centred in it, moved 10 right and 10 down.
    const Image source = box({100, 100}, 70, 60), picture = box({400, 110}, 30, 20);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 70; ++x) {
            const bool inside = x >= 30 && x < 60 && y >= 10 && y < 30;
            ASSERT_EQ(source.at(x, y), inside ? picture.at(x - 30, y - 10) : packRgba(0, 0, 0, 255)) << x << "," << y;
        }
}

TEST_F(SheetPixelsTest, TheRecorderKeepsTheTurn) {
    put(fromSheet(), {50, 50});
    put(fromFile(), {150, 50});
    eng::RecordingRenderer rec;
    rec.beginFrame();
    director().runningScene()->visit(rec);
    rec.endFrame();
    ASSERT_EQ(rec.lastFrame().size(), 2u);
    EXPECT_TRUE(rec.lastFrame()[0].rotated);
    EXPECT_EQ(rec.lastFrame()[0].textureRect, Rect(1, 1, 3, 2));
    EXPECT_EQ(rec.lastFrame()[0].worldRect.size, Size(3, 2));
    EXPECT_FALSE(rec.lastFrame()[1].rotated);
}

// A bitmap font's page picture may be any picture format: here a PVR in a CCZ, whose texels the cells show.
TEST_F(SheetPixelsTest, ABitmapFontsPageInACczDrawsItsCells) {
    Image page(16, 8, packRgba(250, 250, 250, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) page.at(x, y) = packRgba(0, 200, 0, 255);
    dir.write("font/font20.pvr.ccz", testing_support::cczOf(testing_support::pvrRgba8888(page)));
    dir.write("font/font20.fnt",
              "common lineHeight=8 base=8 scaleW=16 scaleH=8 pages=1\n"
              "page id=0 file=\"font20.pvr.ccz\"\n"
              "char id=49 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
              "char id=50 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n");
    eng::BitmapFontLabel* label = eng::BitmapFontLabel::create("12", "font/font20.fnt");
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint({0, 0});
    label->setScale(4);
    put(label, {100, 100});
    advance(16667);
    const Image drawn = box({100, 100}, 64, 32);
    EXPECT_EQ(drawn.at(10, 10), packRgba(250, 250, 250, 255));
    EXPECT_EQ(drawn.at(50, 20), packRgba(0, 200, 0, 255));
}

// A picture whose header reads but whose pixels do not (cut short) draws as the stand-in box of its
// size, and says so once.
TEST_F(SheetPixelsTest, APictureCutShortDrawsAsItsStandInAndIsLoggedOnce) {
    const std::string jpeg = testing_support::jpegOf(Image(40, 20, packRgba(10, 200, 30, 255)));
    dir.write("scene/map/cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    testing_support::LogCapture log;
    eng::Sprite* cut = eng::Sprite::create("scene/map/cut.jpg");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->contentSize(), Size(40, 20));
    cut->setAnchorPoint({0, 0});
    put(cut, {100, 100});
    advance(16667);
    advance(16667);
    const Image drawn = box({100, 100}, 40, 20), standIn = eng::drawPlaceholder("cut", 40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(drawn.at(x, y), standIn.at(x, 19 - y)) << x << "," << y;  // rows up
    EXPECT_EQ(log.count("picture not readable: " + dir.str() + "scene/map/cut.jpg (a JPEG cut short)"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
