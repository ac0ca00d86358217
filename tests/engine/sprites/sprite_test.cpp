/*
 * Checks how sprites are made from pictures, rectangles, textures and sheet frames, and what they
 * then hand to the renderer. Most tests follow one path: a picture size is registered with the
 * shared TextureCache, a sprite is created from it and added to the running scene, and drawn()
 * returns the commands of a frame. Others look at the cache itself, whose textures are shared with
 * the sprites that use them and can outlive their entry there. Missing pictures give null unless
 * the cache is in placeholder mode.
 */
#include "engine/sprites/Sprite.h"

#include <gtest/gtest.h>

#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "engine/RunningScene.h"
#include "support/LogCapture.h"

namespace {

using eng::Rect;
using eng::Size;
using eng::Sprite;
using eng::TextureCache;

class SpriteTest : public engine_test::RunningSceneTest {
protected:
    void SetUp() override {
        // The base class prepares the running scene first. The 690 × 21 bar is the one picture
        // that all tests here can count on.
        RunningSceneTest::SetUp();
        cache().registerPictureSize("ui/bar.png", 690, 21);
    }
    static TextureCache& cache() { return TextureCache::shared(); }
};

TEST_F(SpriteTest, MissingPictureIsNothingWhenStrictAndAPlaceholderOtherwise) {
    EXPECT_EQ(Sprite::create("ui/asdf.png"), nullptr);
    EXPECT_EQ(Sprite::create("ui/asdf.png", Rect(0, 0, 10, 10)), nullptr);
    // One missing state picture makes the whole menu item null, so no item appears that lacks a
    // look for one of its states.
    EXPECT_EQ(eng::MenuItemImage::create("ui/bar.png", "ui/asdf.png"), nullptr);  // the caller skips it
    EXPECT_NE(eng::MenuItemImage::create("ui/bar.png", "ui/bar.png"), nullptr);

    cache().setMode(TextureCache::Mode::Placeholder);
    testing_support::LogCapture log;
    Sprite* s = Sprite::create("ui/asdf.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size(64, 64));
    EXPECT_TRUE(s->texture()->isPlaceholder());
    // The missing picture is named once in the log, although a sprite was still created.
    EXPECT_EQ(log.count("ui/asdf.png"), 1u);
    // Frames never have a placeholder.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
}

TEST_F(SpriteTest, DrawsItsTextureRectangleWithFlipTintAndBlend) {
    Sprite* s = Sprite::create("ui/bar.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size(690, 21));
    s->setPosition(400, 100);  // anchor in the middle
    s->setFlipX(true);
    s->setColor({255, 0, 0});
    s->setOpacity(100);
    s->setBlendFunc({0x0302, 1});
    s->setShaderName("gray");
    scene()->addChild(s);
    // The flip and the tint travel as fields of the command and leave both rectangles alone. With
    // the anchor in the middle the corner is at 400 - 345 = 55 and 100 - 10.5 = 89.5.
    const auto& f = drawn();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].kind, eng::DrawCommand::Kind::TexturedQuad);
    EXPECT_EQ(f[0].texture, s->texture());
    EXPECT_EQ(f[0].worldRect, Rect(55, 89.5f, 690, 21));
    EXPECT_EQ(f[0].textureRect, Rect(0, 0, 690, 21));
    EXPECT_TRUE(f[0].flipX);
    EXPECT_FALSE(f[0].flipY);
    EXPECT_EQ(f[0].color, (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(f[0].opacity, 100);
    EXPECT_EQ(f[0].blend, (eng::BlendFunc{0x0302, 1}));
    EXPECT_EQ(s->shaderName(), "gray");
}

TEST_F(SpriteTest, TextureRectangleSetsTheContentSizeForBarsCutFromTheLeft) {
    Sprite* bar = Sprite::create("ui/bar.png");
    bar->setAnchorPoint({0, 0});
    // A bar at 37 %: 37 × 690 / 100 = 255.3. Content and drawn width both follow the rectangle, so
    // the picture is cut and not squeezed.
    bar->setTextureRect(Rect(0, 0, 37 * 690 / 100.0f, 21));
    EXPECT_FLOAT_EQ(bar->contentSize().width, 255.3f);
    scene()->addChild(bar);
    const auto& f = drawn();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_FLOAT_EQ(f[0].worldRect.size.width, 255.3f);
    // The rectangle is taken as given even where it is taller than the 21 pixel picture.
    EXPECT_EQ(Sprite::create("ui/bar.png", Rect(0, 0, 156, 164))->contentSize(), Size(156, 164));
}

TEST_F(SpriteTest, EmptySpriteIsAContainerAndTakesATextureLater) {
    Sprite* holder = Sprite::create();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->texture(), nullptr);
    scene()->addChild(holder);
    // Without a texture the sprite records no command, but it is still a node in the scene.
    EXPECT_TRUE(drawn().empty());
    // A sprite that had no texture takes the picture's full size along with it, so no separate
    // size call is needed.
    holder->setTexture(cache().addImage("ui/bar.png"));
    EXPECT_EQ(holder->contentSize(), Size(690, 21));
    EXPECT_EQ(drawn().size(), 1u);
    // A copy from a texture and a rectangle (afterimages).
    Sprite* copy = Sprite::createWithTexture(holder->texture(), Rect(10, 0, 20, 21));
    EXPECT_EQ(copy->textureRect(), Rect(10, 0, 20, 21));
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, TrimmedFrameSitsInsideItsOriginalSize) {
    eng::Texture* t = cache().addImage("ui/bar.png");
    // The trimmed 20 × 10 picture is centred in 40 × 20 and then moved by the offset: x is (40 -
    // 20) / 2 + 3 = 13 and y is (20 - 10) / 2 - 2 = 3.
    auto* frame = eng::SpriteFrame::create(t, Rect(100, 0, 20, 10), false, {3, -2}, Size(40, 20));
    eng::SpriteFrameCache::shared().addSpriteFrame(frame, "hero_01.png");
    Sprite* s = Sprite::createWithSpriteFrameName("hero_01.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), Size(40, 20));
    EXPECT_EQ(s->quadRect(), Rect(13, 3, 20, 10));
    EXPECT_TRUE(s->isFrameDisplayed(frame));
    s->setFlipX(true);
    // Flipping mirrors the offset as well, 10 - 3 = 7, so a trimmed figure turns around the middle
    // of its original size.
    EXPECT_EQ(s->quadRect(), Rect(7, 3, 20, 10));
    // A content size set later leaves the quad where the frame put it; the next frame places it anew.
    s->setContentSize(Size(30, 20));
    EXPECT_EQ(s->quadRect(), Rect(7, 3, 20, 10));
    EXPECT_EQ(s->displayFrame()->originalSize(), Size(40, 20));
    s->setFlipX(false);
    // A plain rectangle replaces the frame's trimming: the quad goes back to the corner and takes
    // the rectangle's size.
    s->setTextureRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(s->quadRect(), Rect(0, 0, 10, 10));
}

TEST_F(SpriteTest, TexturesInUseSurviveRemovalAndTheCacheReportsThem) {
    Sprite* s = Sprite::create("ui/bar.png");
    scene()->addChild(s);
    cache().registerPictureSize("ui/unused.png", 8, 8);
    cache().addImage("ui/unused.png");
    // Ends the frame so that temporary holders let go. The unused picture is then held by the
    // cache alone, while the bar is also held by the sprite.
    advance(16667);
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_NE(cache().textureForKey("ui/bar.png"), nullptr);

    testing_support::LogCapture log;
    cache().dumpCachedTextureInfo();
    EXPECT_TRUE(log.contains("\"ui/bar.png\" rc=1 690x21"));
    EXPECT_TRUE(log.contains("TextureCache: 1 textures"));

    cache().registerPictureSize("ui/bar.png", 345, 21);  // changed while the context was lost
    // Reloading refreshes the texture object in place, so the sprite sees the new width of 345
    // without being given a texture again.
    cache().reloadAllTextures();
    EXPECT_EQ(cache().reloadCount(), 1u);
    EXPECT_EQ(s->texture()->pixelWidth(), 345);

    // A texture dropped from the cache while a sprite still holds it stays valid for that sprite.
    cache().removeAllTextures();
    EXPECT_EQ(s->texture()->key(), "ui/bar.png");
    // The sprite keeps the old texture alive, so the newly loaded one cannot have the same
    // address, and the comparison is reliable.
    EXPECT_NE(cache().addImage("ui/bar.png"), s->texture());  // loaded again when next needed
}

TEST_F(SpriteTest, BatchNodeRecordsItsTextureAndLogsAForeignChild) {
    cache().registerPictureSize("ui/other.png", 4, 4);
    auto* batch = eng::SpriteBatchNode::create("ui/bar.png");
    ASSERT_NE(batch, nullptr);
    // The capacity used when the caller gives none.
    EXPECT_EQ(batch->capacity(), 29u);
    testing_support::LogCapture log;
    batch->addChild(Sprite::create("ui/bar.png"));
    EXPECT_TRUE(log.empty());
    // A child with a different texture is reported but not refused, so the batch ends up with two
    // children.
    batch->addChild(Sprite::create("ui/other.png"));
    EXPECT_EQ(log.count("another texture"), 1u);
    EXPECT_EQ(batch->childrenCount(), 2u);
    EXPECT_EQ(eng::SpriteBatchNode::create("ui/none.png"), nullptr);
}

}  // namespace
