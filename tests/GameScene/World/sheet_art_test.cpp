// The actors' models from sheets as the art ships them: a .plist of trimmed and rotated frames beside
// its .pvr.ccz picture, read from files instead of the fixture's registered sizes.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/Player.h"
#include "engine/render/PixelRenderer.h"
#include "engine/sprites/Sprite.h"
#include "support/PictureBytes.h"
#include "support/WorldFixture.h"

namespace {

constexpr uint32_t kBodyColour = eng::packRgba(230, 120, 20, 255);
constexpr int kCell = 32;  // each frame in a cell of its own

// A sheet of the frames in the keys of sheet format 2, each 20 × 30 trimmed from 40 × 50 in a cell of its
// own; frames facing right are stored rotated.
std::string sheetOf(const std::vector<std::string>& names, const std::string& picture) {
    std::string frames;
    int cell = 0;
    for (const std::string& name : names) {
        const bool rotated = name.find("_r_") != std::string::npos;
        char entry[512];
        std::snprintf(entry, sizeof entry,
                      "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{20,30}}</string>"
                      "<key>offset</key><string>{2,-3}</string><key>rotated</key><%s/>"
                      "<key>sourceSize</key><string>{40,50}</string></dict>\n",
                      name.c_str(), cell % 16 * kCell, cell / 16 * kCell, rotated ? "true" : "false");
        frames += entry;
        ++cell;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
           picture + "</string></dict></dict></plist>\n";
}

// The frame names a model's sheet holds: its motions and facings (frames 01 and 02), shadow and bar.
std::vector<std::string> modelFrames(const std::string& model) {
    std::vector<std::string> names;
    for (const char* motion : {"w", "r", "a", "d", "s"})
        for (const char* facing : {"d", "t", "r"})
            for (int i = 1; i <= 2; ++i) {
                char name[96];
                std::snprintf(name, sizeof name, "%s_%s_%s_%02d.png", model.c_str(), motion, facing, i);
                names.emplace_back(name);
            }
    for (const char* part : {"_y_y.png", "_bg.png", "_bar.png"}) names.push_back(model + part);
    return names;
}

class SheetArtTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        eng::FileUtils::shared().addSearchPath(art.str());
        for (const char* model : {"hsnan_36_2", "rysnan_30_2", "hsnv_37_2", "rysnv_31_2", "hsnan_36_1"})
            writeSheet(std::string("animation/actor_animate/") + model, modelFrames(model),
                       std::string("animation/actor_animate/") + model + ".pvr.ccz.plist");
        // The NPCs share one sheet: each model's waiting frames and one shadow.
        std::vector<std::string> npcFrames{"NPCAnimate_y_y.png"};
        csv_s* npcs = store()->getNpcTable();
        for (uint32_t row = 3; npcs && row < npcs->rows; ++row)
            if (const char* model = csv_data(npcs, static_cast<int>(row), 6); model && *model)
                for (const char* facing : {"t", "d", "r"}) npcFrames.push_back(std::string(model) + "_w_" + facing + "_01.png");
        writeSheet("animation/NPCAnimate", npcFrames, "animation/NPCAnimate.plist");
    }
    // The sheet and its picture as files; the fixture's stand-in sheet of the same frames goes.
    void writeSheet(const std::string& base, const std::vector<std::string>& frames, const std::string& standIn) {
        const int rows = static_cast<int>(frames.size() + 15) / 16;
        art.write(base + ".plist", sheetOf(frames, base.substr(base.rfind('/') + 1) + ".pvr.ccz"));
        art.write(base + ".pvr.ccz",
                  testing_support::cczOf(testing_support::pvrRgba8888(eng::Image(16 * kCell, rows * kCell, kBodyColour))));
        eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(standIn);
        ASSERT_TRUE(eng::SpriteFrameCache::shared().addSpriteFramesWithFile(base + ".plist"));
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

// Every NPC of the village stands in the batch node of the shared sheet's picture, its body and shadow
// from that sheet.
TEST_F(SheetArtTest, TheVillagesNpcsStandInTheSharedSheetsBatchNode) {
    testing_support::LogCapture log;
    enterWorld(world_test::kVillageMap, 1200, 700);
    int npcs = 0;
    for (eng::Node* n : container()->children()) {
        auto* npc = dynamic_cast<NPCObject*>(n);
        if (!npc) continue;
        ++npcs;
        ASSERT_NE(npc->getSprite(), nullptr);
        ASSERT_NE(npc->getShadow(), nullptr);
        EXPECT_EQ(npc->getSprite()->texture(), npc->getBatchNode()->texture());
        EXPECT_EQ(npc->getShadow()->texture(), npc->getBatchNode()->texture());
    }
    EXPECT_GT(npcs, 0);
    EXPECT_FALSE(log.contains("a child of another texture"));
    EXPECT_FALSE(log.contains("sprite frame not found"));
}

}  // namespace
