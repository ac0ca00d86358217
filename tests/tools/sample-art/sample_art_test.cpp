/*
 * Checks generated sample art by reading it back the way a consumer would: through the engine's
 * sheet loader and property lists, through zlib for wrapped textures and through libjpeg for map
 * tiles. Two tests start from small canvases painted on the spot, two inspect the set already
 * built under SAMPLE_ART_DIR, and the last generates a fresh set and compares it with that one.
 * Tests that name engine files by relative path set the shared package root first, since the
 * lookup depends on it.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Art.h"
#include "Canvas.h"
#include "Formats.h"
#include "GameScene/Map/AstarArr.h"
#include "Parts.h"
#include "Sheet.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/Image.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

using sample_art::Canvas;
using sample_art::Rgba;

class SampleArtTest : public testing_support::EngineTest {};

// Joins four bytes, highest first, as the CCZ header stores its length: 00 00 00 4C gives 76.
// Bytes are widened before the shift because 0x80 or more moved up 24 places does not fit a signed
// int. The caller must keep at + 3 inside the vector.
uint32_t big32(const std::vector<uint8_t>& b, std::size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}
// The lowest-first counterpart, for PVR header fields: 03 00 00 00 gives 3, where big32 would give
// 0x03000000.
uint32_t little32(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}

// A trimmed frame goes through the engine's own sheet loader with the source size it was painted at
// and the offset from that source's centre to what it keeps; its pixels are where its rectangle says.
TEST_F(SampleArtTest, ATrimmedFrameKeepsItsSourceSizeAndCentreThroughTheSheetLoader) {
    testing_support::TempDir root;
    Canvas body(40, 30);
    body.fill(5, 20, 10, 8, {200, 40, 40, 255});  // the figure: x 5..14, y 20..27 from the top
    // Opaque over its whole area, so nothing can be trimmed from it and its offset has to come out
    // as zero.
    Canvas whole(6, 4, {10, 200, 10, 255});
    sample_art::Sheet sheet{"fx/sheet.plist", "sheet.png", {{"body.png", body}, {"whole.png", whole}}};
    ASSERT_TRUE(sample_art::writeSheet(root.path().string(), sheet));

    // The sheet was written below the temporary folder, so that folder must be the package root
    // before fx/sheet.plist can be found.
    eng::FileUtils::shared().setPackageRoot(root.str());
    ASSERT_TRUE(eng::SpriteFrameCache::shared().addSpriteFramesWithFile("fx/sheet.plist"));
    eng::SpriteFrame* frame = eng::SpriteFrameCache::shared().spriteFrameByName("body.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->originalSize(), (eng::Size{40, 30}));
    EXPECT_EQ(frame->rect().size, (eng::Size{10, 8}));
    // Kept centre (10, 24) from the top against the source's (20, 15): 10 left, 9 down.
    EXPECT_EQ(frame->offset(), (eng::Vec2{-10, -9}));
    EXPECT_FALSE(frame->isRotated());
    eng::SpriteFrame* full = eng::SpriteFrameCache::shared().spriteFrameByName("whole.png");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->originalSize(), (eng::Size{6, 4}));
    EXPECT_EQ(full->offset(), (eng::Vec2{0, 0}));
    EXPECT_EQ(frame->texture(), full->texture());

    // Joined without a separator, which relies on root.str() ending in one.
    auto bytes = eng::readWholeFile(root.str() + "fx/sheet.png");
    ASSERT_TRUE(bytes);
    std::optional<eng::Image> texture = eng::decodePng(bytes->data(), bytes->size());
    ASSERT_TRUE(texture);
    const eng::Rect r = frame->rect();
    // Two opposite corners are compared, the origin and the origin plus (9, 7), so a shifted or
    // wrongly sized rectangle would miss the painted block. Alpha 255 means premultiplying leaves
    // the colour as painted.
    EXPECT_EQ(texture->at(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y)), eng::premultiplied(200, 40, 40, 255));
    EXPECT_EQ(texture->at(static_cast<int>(r.origin.x + r.size.width - 1), static_cast<int>(r.origin.y + r.size.height - 1)),
              eng::premultiplied(200, 40, 40, 255));
}

// The PVR version 3 texture in its CCZ container, field by field as the game reads them.
TEST_F(SampleArtTest, PvrTexturesAreRgba8888InACczOfTheirExactLength) {
    Canvas c(3, 2, {1, 2, 3, 4});
    c.set(2, 1, {250, 251, 252, 253});
    const std::vector<uint8_t> file = sample_art::cczWrapped(sample_art::pvrV3Rgba8888(c));
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "CCZ!");
    EXPECT_EQ(file[4] << 8 | file[5], 0);  // zlib
    EXPECT_EQ(file[6] << 8 | file[7], 2);  // version
    const uint32_t length = big32(file, 12);
    EXPECT_EQ(length, 52u + 3 * 2 * 4);
    // Eight spare bytes let a stream slightly longer than the header claims still unpack, so the
    // difference shows up in got.
    std::vector<uint8_t> pvr(length + 8);
    uLongf got = static_cast<uLongf>(pvr.size());
    ASSERT_EQ(uncompress(pvr.data(), &got, file.data() + 16, static_cast<uLong>(file.size() - 16)), Z_OK);
    ASSERT_EQ(got, length);
    EXPECT_EQ(little32(pvr, 0), 0x03525650u);
    EXPECT_EQ(little32(pvr, 4), 0u);  // not premultiplied
    EXPECT_EQ(std::string(pvr.begin() + 8, pvr.begin() + 12), "rgba");
    EXPECT_EQ(std::vector<uint8_t>(pvr.begin() + 12, pvr.begin() + 16), (std::vector<uint8_t>{8, 8, 8, 8}));
    EXPECT_EQ(little32(pvr, 24), 2u);  // height
    EXPECT_EQ(little32(pvr, 28), 3u);  // width
    // Depth, surfaces, faces and mipmap levels, at bytes 32, 36, 40 and 44: one flat image without
    // smaller copies.
    for (std::size_t field = 32; field < 48; field += 4) EXPECT_EQ(little32(pvr, field), 1u) << field;
    EXPECT_EQ(little32(pvr, 48), 0u);  // no metadata
    EXPECT_EQ(std::vector<uint8_t>(pvr.begin() + 52, pvr.begin() + 56), (std::vector<uint8_t>{1, 2, 3, 4}));
    // The buffer is 84 bytes long with 76 filled, so end - 12 is byte 72, where the last pixel (2,
    // 1) begins: 52 + (1 * 3 + 2) * 4.
    EXPECT_EQ(std::vector<uint8_t>(pvr.end() - 12, pvr.end() - 8), (std::vector<uint8_t>{250, 251, 252, 253}));
}

// Rows are stored top first, three bytes a pixel without padding, so in a 1024-wide picture (2, 1)
// starts at byte 3078. at() does no range check.
struct Jpeg {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgba at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
    }
};

// Returns an empty picture when the file cannot be opened, so a missing tile shows up as a width
// of 0 in the caller's checks.
Jpeg readJpeg(const std::string& path) {
    Jpeg out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    jpeg_decompress_struct d{};
    jpeg_error_mgr e{};
    // The error manager has to be attached before the decoder is created, because that call can
    // already report through it.
    d.err = jpeg_std_error(&e);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    // Reading the header picks a default output colour space, so the override belongs after it and
    // before decompression starts. The output size is read only once decompression has started.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    out.width = static_cast<int>(d.output_width);
    out.height = static_cast<int>(d.output_height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // Reading a scanline advances output_scanline, which both ends the loop and selects the next
    // row to fill.
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(d.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return out;
}

// Weighted brightness from 0 to 255 in whole numbers, green counting most: (200, 40, 40) gives 880
// / 10 = 88.
int lightness(Rgba c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

// 黑风岭 (520006, 3420 × 1290) in 1024-pixel tiles from the bottom left: four columns, two rows, the
// last column and row what is left of the map; its ground dark where the walk grid blocks it.
TEST_F(SampleArtTest, MapTilesAreCutAsTheMapLayerLaysThemAndShowTheWalkGrid) {
    const std::string dir = std::string(SAMPLE_ART_DIR) + "/scene/map/heifengling/";
    const int widths[] = {1024, 1024, 1024, 348};
    for (int i = 1; i <= 8; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "heifengling_%02d.jpg", i);
        const Jpeg tile = readJpeg(dir + name);
        // Tiles 1 to 4 form the bottom row and 5 to 8 the top one. Tile 8 is therefore 3420 - 3 *
        // 1024 = 348 wide and 1290 - 1024 = 266 high.
        EXPECT_EQ(tile.width, widths[(i - 1) % 4]) << name;
        EXPECT_EQ(tile.height, i <= 4 ? 1024 : 1290 - 1024) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "heifengling_09.jpg"));
    const Jpeg whole = readJpeg(std::string(SAMPLE_ART_DIR) + "/scene/map/heifengling.jpg");
    EXPECT_EQ(whole.width, 1026);  // 0.3 of the map
    EXPECT_EQ(whole.height, 387);

    // Tile 1 covers the map's x 0..1023, y 0..1023 (y up): its pixel (x, 1023 - y).
    const Jpeg tile = readJpeg(dir + "heifengling_01.jpg");
    // Stops here if the tile is missing, since sampling an empty picture would read outside its
    // pixels.
    ASSERT_EQ(tile.width, 1024);
    AstarArr grid;
    grid.array_init(520006, 3420, 1290);
    const map_info_s info{3420, 1290, 60, 30};
    int blocked = 0, open = 0;
    long blockedLight = 0, openLight = 0;
    // The uneven steps spread 27 by 24 samples over the tile, all inside its 1024 pixels.
    for (int y = 20; y < 1000; y += 37)
        for (int x = 20; x < 1000; x += 41) {
            const coordinte_s cell = AstarArr::screen_to_45(info, {x, y});
            const uint8_t value = grid.getMapValue(cell.x, cell.y);
            // Cells of value 2 count for neither side; value 1 is blocked and whatever remains is
            // open.
            if (value == 2) continue;
            (value == 1 ? blocked : open) += 1;
            (value == 1 ? blockedLight : openLight) += lightness(tile.at(x, 1023 - y));
        }
    // Both counts are also divisors below, so neither may be zero.
    ASSERT_GT(blocked, 0);
    ASSERT_GT(open, 0);
    EXPECT_LT(blockedLight / blocked + 25, openLight / open);
}

// Every unit the tables name has its sheet beside its texture, with every motion and facing from
// frame 01, its shadow and (players and monsters) its blood bar.
TEST_F(SampleArtTest, UnitSheetsHoldEveryMotionAndFacingOfTheirModels) {
    struct Unit {
        std::string plist, texture, model;
        bool bar;
    };
    const std::vector<Unit> units = {
        {"animation/actor_animate/hsnan_36_2.plist", "hsnan_36_2.pvr.ccz", "hsnan_36_2", true},
        {"animation/actor_animate/hyfnv_26_1.plist", "hyfnv_26_1.pvr.ccz", "hyfnv_26_1", true},
        {"animation/monsteraction/txh006.plist", "txh006.pvr.ccz", "txh006", true},
        {"animation/NPCAnimate.plist", "NPCAnimate.pvr.ccz", "cunzhang", false},
        {"animation/NPCAnimate.plist", "NPCAnimate.pvr.ccz", "heiyishouling", false},
        {"animation/pet_animate/cw02.plist", "cw02.pvr.ccz", "cw02", false},
    };
    eng::FileUtils::shared().setPackageRoot(SAMPLE_ART_DIR);
    for (const Unit& u : units) {
        std::optional<eng::PlistValue> root = eng::PropertyList::readFile(u.plist);
        ASSERT_TRUE(root) << u.plist;
        const eng::PlistValue* frames = root->find("frames");
        const eng::PlistValue* meta = root->find("metadata");
        ASSERT_TRUE(frames && meta) << u.plist;
        EXPECT_EQ(meta->find("textureFileName")->asString(), u.texture);
        EXPECT_TRUE(std::filesystem::exists(std::string(SAMPLE_ART_DIR) + "/" + u.plist.substr(0, u.plist.rfind('/') + 1) + u.texture));
        // Five motions by three facings make fifteen names for each unit, such as cw02_w_d_01.png.
        for (char motion : {'w', 'r', 'a', 'd', 's'})
            for (char facing : {'d', 't', 'r'}) {
                const std::string name = u.model + "_" + motion + "_" + facing + "_01.png";
                EXPECT_NE(frames->find(name), nullptr) << name;
            }
        // The NPC models share one sheet and with it one shadow frame, while the other units have
        // a shadow named after their model.
        const std::string shadow = u.plist == "animation/NPCAnimate.plist" ? "NPCAnimate_y_y.png" : u.model + "_y_y.png";
        EXPECT_NE(frames->find(shadow), nullptr) << shadow;
        // Comparing presence with u.bar fails in both directions: a missing bar, or one on a unit
        // that should have none.
        EXPECT_EQ(frames->find(u.model + "_bg.png") != nullptr, u.bar) << u.model;
        EXPECT_EQ(frames->find(u.model + "_bar.png") != nullptr, u.bar) << u.model;
    }
}

// The set the build made is made again byte for byte.
TEST_F(SampleArtTest, TheSetIsTheSameEachTimeItIsMade) {
    testing_support::TempDir again;
    const std::string out = (again.path() / "art").string();
    const int files = sample_art::writeSampleArt(std::string(GAME_SOURCE_DIR) + "/Resources", out);
    ASSERT_GT(files, 500);
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        // The .sample-art file is not part of the count that writeSampleArt returns, so it is left
        // out of the comparison.
        if (!entry.is_regular_file() || entry.path().filename() == ".sample-art") continue;
        const std::string relative = std::filesystem::relative(entry.path(), out).string();
        auto made = eng::readWholeFile(entry.path().string());
        auto built = eng::readWholeFile(std::string(SAMPLE_ART_DIR) + "/" + relative);
        ASSERT_TRUE(made && built) << relative;
        // Compared as a plain bool so that a mismatch prints the file name instead of the whole
        // contents.
        EXPECT_TRUE(*made == *built) << relative;
        ++compared;
    }
    EXPECT_EQ(compared, files);
    // A folder that holds anything but a set is left alone.
    testing_support::TempDir other;
    other.write("keep.txt", "mine");
    EXPECT_EQ(sample_art::writeSampleArt(std::string(GAME_SOURCE_DIR) + "/Resources", other.str()), -1);
    EXPECT_TRUE(std::filesystem::exists(other.str() + "keep.txt"));
}

}  // namespace
