// The actors' models from sheets as the art ships them: a .plist of trimmed and rotated frames beside
// its .pvr.ccz picture, read from files instead of the fixture's registered sizes.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "GameScene/Map/Player.h"
#include "engine/render/PixelRenderer.h"
#include "engine/sprites/Sprite.h"
#include "support/PictureBytes.h"
#include "support/WorldFixture.h"

namespace {

constexpr uint32_t kBodyColour = eng::packRgba(230, 120, 20, 255);
constexpr int kCell = 32;  // each frame in a cell of its own

// A sheet of the model's motions and facings (frames 01 and 02), its shadow and its bar, in the keys of
// sheet format 2: 20 × 30 frames trimmed from 40 × 50, those facing right stored rotated.
std::string sheetOf(const std::string& model) {
    std::string frames;
    int cell = 0;
    auto frame = [&](const std::string& name, bool rotated) {
        char entry[512];
        std::snprintf(entry, sizeof entry,
                      "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{20,30}}</string>"
                      "<key>offset</key><string>{2,-3}</string><key>rotated</key><%s/>"
                      "<key>sourceSize</key><string>{40,50}</string></dict>\n",
                      name.c_str(), cell % 8 * kCell, cell / 8 * kCell, rotated ? "true" : "false");
        frames += entry;
        ++cell;
    };
    for (const char* motion : {"w", "r", "a", "d", "s"})
        for (const char* facing : {"d", "t", "r"})
            for (int i = 1; i <= 2; ++i) {
                char name[96];
                std::snprintf(name, sizeof name, "%s_%s_%s_%02d.png", model.c_str(), motion, facing, i);
                frame(name, facing[0] == 'r');
            }
    for (const char* part : {"_y_y.png", "_bg.png", "_bar.png"}) frame(model + part, false);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
           model + ".pvr.ccz</string></dict></dict></plist>\n";
}

class SheetArtTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::FileUtils::shared().addSearchPath(art.str());
        for (const char* model : {"hsnan_36_2", "rysnan_30_2", "hsnv_37_2", "rysnv_31_2", "hsnan_36_1"}) {
            const std::string base = std::string("animation/actor_animate/") + model;
            art.write(base + ".plist", sheetOf(model));
            art.write(base + ".pvr.ccz", testing_support::cczOf(testing_support::pvrRgba8888(eng::Image(256, 192, kBodyColour))));
            // The fixture's stand-in sheet goes; the files' sheet takes its place.
            eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(base + ".pvr.ccz.plist");
            ASSERT_TRUE(eng::SpriteFrameCache::shared().addSpriteFramesWithFile(base + ".plist"));
        }
    }
    testing_support::TempDir art;
};

TEST_F(SheetArtTest, TheOwnPlayerStandsInItsBatchNodeFromTheSheetsPicture) {
    auto renderer = std::make_unique<eng::PixelRenderer>();
    eng::PixelRenderer* pixels = renderer.get();
    director().setRenderer(std::move(renderer));
    testing_support::LogCapture log;
    Player* player = enterWorld();
    ASSERT_NE(player, nullptr);
    eng::Sprite* body = player->getSprite();
    ASSERT_NE(body, nullptr);
    eng::SpriteBatchNode* batch = player->getBatchNode();
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(body->texture(), batch->texture());
    EXPECT_EQ(batch->texture()->key().rfind(art.str(), 0), 0u) << batch->texture()->key();
    EXPECT_EQ(body->contentSize(), eng::Size(40, 50));  // a trimmed frame stands at its source size
    EXPECT_NE(player->getShadow(), nullptr);
    EXPECT_FALSE(log.contains("a child of another texture"));
    EXPECT_FALSE(log.contains("sprite frame not found"));

    // The body's texels come from the decoded picture (not a stand-in box).
    advance(16667);
    const eng::Rect quad = body->nodeToWorldTransform().applyToRect(body->quadRect());
    const eng::Image& frame = pixels->frame();
    const float scale = frame.width / 800.0f;
    const int x = static_cast<int>((quad.minX() + quad.size.width / 2) * scale);
    const int y = frame.height - 1 - static_cast<int>((quad.minY() + quad.size.height / 2) * scale);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < frame.width && y < frame.height);
    EXPECT_EQ(frame.at(x, y), kBodyColour);
}

}  // namespace
