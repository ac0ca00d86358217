// Nine-slice sprites: creation forms, default insets, stretching and the recorded draw.

#include "engine/sprites/NineSliceSprite.h"

#include <gtest/gtest.h>

#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

namespace {

using eng::NineSliceSprite;
using eng::Rect;
using eng::Size;

// Registers the picture sizes before each test, because creating a sprite from an unknown picture
// gives null unless the placeholder mode is on.
class NineSliceSpriteTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("ui/public/ui_bg_warningBg.png", 411, 41);
        cache.registerPictureSize("scene/friend_sys/menu_bg.png", 181, 276);
        cache.registerPictureSize("ui/LeagueSys/bg_create_gang.png", 300, 300);
    }
};

TEST_F(NineSliceSpriteTest, CreationFormsAndInsets) {
    // The first three fields are what create is given, the last two what the sprite must report.
    // Insets are written as the stretching middle part, not as four border widths: {5, 5, 400, 30}
    // in a 411 × 41 picture leaves 5 on one side and 6 on the other, both across and down.
    struct Case {
        const char* file;
        Rect rect;
        Rect insets;
        Size size;
        Rect expectedInsets;
    };
    // The second case has its middle part end right at the picture's edge, 30 + 151 = 181, which
    // is still valid.
    const Case cases[] = {
        {"ui/public/ui_bg_warningBg.png", {0, 0, 411, 41}, {5, 5, 400, 30}, {411, 41}, {5, 5, 400, 30}},
        {"scene/friend_sys/menu_bg.png", {0, 0, 181, 276}, {30, 35, 151, 216}, {181, 276}, {30, 35, 151, 216}},
        // An empty inset: thirds of the rectangle, and the rectangle's own size.
        {"ui/LeagueSys/bg_create_gang.png", {100, 100, 20, 20}, {}, {20, 20}, {20 / 3.f, 20 / 3.f, 20 / 3.f, 20 / 3.f}},
        // No rectangle: the whole picture.
        {"ui/public/ui_bg_warningBg.png", {}, {}, {411, 41}, {137, 41 / 3.f, 137, 41 / 3.f}},
    };
    for (const Case& c : cases) {
        NineSliceSprite* s = NineSliceSprite::create(c.file, c.rect, c.insets);
        ASSERT_NE(s, nullptr) << c.file;
        // Until a preferred size is set, the content size is that of the source rectangle.
        EXPECT_EQ(s->contentSize(), c.size) << c.file;
        EXPECT_EQ(s->originalSize(), c.size) << c.file;
        EXPECT_EQ(s->capInsets(), c.expectedInsets) << c.file;
        EXPECT_EQ(s->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    }
}

TEST_F(NineSliceSpriteTest, FromAFrameOfASheet) {
    eng::SpriteFrameCache::shared().addTestSheet("ui/dialog.plist", "ui/dialog.png",
                                                 {{"first.png", Size(10, 10)}, {"dlg_bg.png", Size(60, 40)}});
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrameName("none.png", Rect(4, 4, 52, 32)), nullptr);
    const float i = 4;  // a fixed border of 4 on every side of the frame
    // The insets count from the frame's own corner, not from the sheet's: 60 - 8 = 52 and 40 - 8 =
    // 32. They must come back unchanged wherever the frame lies in the sheet.
    NineSliceSprite* s = NineSliceSprite::createWithSpriteFrameName("dlg_bg.png", Rect(i, i, 60 - 2 * i, 40 - 2 * i));
    ASSERT_NE(s, nullptr);
    eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName("dlg_bg.png");
    EXPECT_EQ(s->sourceRect(), frame->rect());
    EXPECT_EQ(s->texture(), frame->texture());
    EXPECT_EQ(s->capInsets(), Rect(4, 4, 52, 32));
    s->setPreferredSize(Size(300, 200));  // the dialog's size
    EXPECT_EQ(s->contentSize(), Size(300, 200));
}

TEST_F(NineSliceSpriteTest, MissingPictureAndBadInsets) {
    EXPECT_EQ(NineSliceSprite::create("ui/none.png"), nullptr);
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    NineSliceSprite* stand_in = NineSliceSprite::create("ui/none.png");
    ASSERT_NE(stand_in, nullptr);
    EXPECT_EQ(stand_in->contentSize(), Size(64, 64));

    testing_support::LogCapture log;
    // Across, 30 + 200 = 230 exceeds 181. The insets are then replaced as a whole by thirds, also
    // downwards, where 35 + 216 = 251 would have fitted into 276. The sprite is still created and
    // the problem goes to the log.
    NineSliceSprite* s = NineSliceSprite::create("scene/friend_sys/menu_bg.png", Rect(0, 0, 181, 276),
                                                 Rect(30, 35, 200, 216));  // wider than the picture
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->capInsets(), Rect(181 / 3.f, 92, 181 / 3.f, 92));
    EXPECT_TRUE(log.contains("nine-slice insets"));
}

TEST_F(NineSliceSpriteTest, StretchedToThePreferredSizeInOneDraw) {
    eng::Scene* scene = eng::Scene::create();
    director().runWithScene(scene);
    NineSliceSprite* bg =
        NineSliceSprite::create("ui/public/ui_bg_warningBg.png", Rect(0, 0, 411, 41), Rect(5, 5, 400, 30));
    ASSERT_NE(bg, nullptr);
    bg->setPreferredSize(Size(520, 50));  // a label of 500 × 40 plus (20, 10)
    bg->setPosition(400, 240);
    bg->setOpacity(128);
    scene->addChild(bg);
    advance(2 * 16667);

    const auto& cmds = director().recorder()->lastFrame();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, eng::DrawCommand::Kind::NineSlice);
    // The anchor is the centre, so the corner is at 400 - 260 = 140 and 240 - 25 = 215.
    EXPECT_EQ(cmds[0].worldRect, Rect(140, 215, 520, 50));
    // The source rectangle and the insets stay in picture units and are not scaled to 520 × 50;
    // the stretching is left to whoever carries out the command.
    EXPECT_EQ(cmds[0].textureRect, Rect(0, 0, 411, 41));
    EXPECT_EQ(cmds[0].insets, Rect(5, 5, 400, 30));
    EXPECT_EQ(cmds[0].texture, bg->texture());
    EXPECT_EQ(cmds[0].opacity, 128);
}

}  // namespace
