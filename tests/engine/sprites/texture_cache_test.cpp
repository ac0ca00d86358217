/*
 * Checks how the texture cache turns a picture name into a texture: resolving it against the
 * package directory, sizing it from the file's header or from a registered size, and caching it
 * under its key. Each test writes small files into a temporary package, asks the shared cache for
 * them and compares sizes, keys, pointers, reference counts and log lines. The cache, the file
 * utilities and the autorelease pool are process-wide, so the fixture resets the engine on both
 * sides of a test. Tests about unused textures must also drain the pool, because a texture
 * returned in the current frame still counts as in use.
 */
#include "engine/sprites/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/PictureBytes.h"
#include "support/TempDir.h"

namespace eng {
namespace {

// Appends the highest byte first, the order PNG uses for its integers: 690 is 0x2B2 and becomes 00
// 00 02 B2.
void putBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Signature and IHDR chunk: enough of a PNG for its size to be read.
std::string pngHeader(uint32_t width, uint32_t height) {
    // The offsets built here matter to the tests below: signature at 0, chunk length at 8, "IHDR"
    // at 12, width at 16, height at 20, and 33 bytes in all.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The chunk's data length: four bytes of width, four of height and the five single-byte
    // fields.
    putBigEndian(png, 13);
    png += "IHDR";
    putBigEndian(png, width);
    putBigEndian(png, height);
    // The explicit length keeps the zero bytes; built from the bare literal, the string would stop
    // after two bytes.
    png += std::string("\x08\x06\x00\x00\x00", 5);
    putBigEndian(png, 0);  // CRC, not checked
    return png;
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        // Set after the reset, so that relative names resolve inside this test's own directory.
        FileUtils::shared().setPackageRoot(package.str());
    }
    void TearDown() override {
        resetEngine();
        // Drained after the reset, so references still waiting in the pool do not reach the next
        // test.
        AutoreleasePool::current().drain();
    }
    static TextureCache& cache() { return TextureCache::shared(); }
    // The end of the frame: autoreleased references go.
    static void endFrame() { AutoreleasePool::current().drain(); }

    testing_support::TempDir package;
};

TEST_F(TextureCacheTest, PngHeaderReader) {
    std::string why;
    EXPECT_EQ(readPictureSize(package.write("ok.png", pngHeader(690, 21)), why), (PictureSize{690, 21}));
    // Each entry breaks one thing. Cutting at 23 bytes loses the last byte of the height,
    // 0x80000000 is one more than a signed 32-bit integer holds, and the GIF bytes are longer than
    // a whole header, so it is the signature that fails and not the length.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"truncated.png", pngHeader(10, 10).substr(0, 23)},
        {"zero.png", pngHeader(0, 10)},
        {"huge.png", pngHeader(0x80000000u, 10)},
        {"notpng.png", "GIF89a" + std::string(30, '\0')},
        {"noihdr.png", [] { std::string p = pngHeader(5, 5); p.replace(12, 4, "IDAT"); return p; }()},
    };
    for (const auto& [name, bytes] : bad) EXPECT_FALSE(readPictureSize(package.write(name, bytes), why)) << name;
    EXPECT_FALSE(readPictureSize(package.str() + "absent.png", why));
}

TEST_F(TextureCacheTest, AddImageSizesFromTheFileAndCachesByFullPath) {
    std::string full = package.write("ui/bar.png", pngHeader(690, 21));
    Texture* t = cache().addImage("ui/bar.png");
    ASSERT_NE(t, nullptr);
    // The key is the resolved path, not the name asked for, which is why the relative and the full
    // name below reach the same texture.
    EXPECT_EQ(t->key(), full);
    EXPECT_EQ(t->pixelWidth(), 690);
    EXPECT_EQ(t->pixelHeight(), 21);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(cache().addImage(full), t);  // same key by another name
    EXPECT_EQ(cache().textureForKey("ui/bar.png"), t);
    EXPECT_EQ(cache().textureCount(), 1u);
}

TEST_F(TextureCacheTest, RegistryStandsForAnExistingPictureButTheFileWins) {
    cache().registerPictureSize("scene/role_mgr/selectEffect.pvr.ccz", 128, 96);
    Texture* t = cache().addImage("scene/role_mgr/selectEffect.pvr.ccz");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelWidth(), 128);
    // With no file to resolve to, the name itself becomes the key.
    EXPECT_EQ(t->key(), "scene/role_mgr/selectEffect.pvr.ccz");

    package.write("ui/a.png", pngHeader(10, 12));
    cache().registerPictureSize("ui/a.png", 99, 99);
    EXPECT_EQ(cache().pictureSize("ui/a.png"), (PictureSize{10, 12}));

    package.write("scene/map/1.jpg", "not a picture");  // unreadable: the registry sizes it
    cache().registerPictureSize("scene/map/1.jpg", 1024, 768);
    Texture* jpg = cache().addImage("scene/map/1.jpg");
    ASSERT_NE(jpg, nullptr);
    // The file exists, so the key is its full path even though the size comes from the registry.
    EXPECT_EQ(jpg->key(), package.str() + "scene/map/1.jpg");
    EXPECT_EQ(jpg->pixelHeight(), 768);
}

TEST_F(TextureCacheTest, MissingPictureStrictVersusPlaceholder) {
    testing_support::LogCapture log;
    EXPECT_EQ(cache().mode(), TextureCache::Mode::Strict);
    EXPECT_EQ(cache().addImage("ui/asdf.png"), nullptr);
    package.write("ui/broken.png", "garbage");  // exists but has no readable size
    EXPECT_EQ(cache().addImage("ui/broken.png"), nullptr);
    EXPECT_EQ(cache().addImage(""), nullptr);
    // In strict mode the null result is the only report; nothing is logged for a missing,
    // unreadable or empty name.
    EXPECT_TRUE(log.empty());

    cache().setMode(TextureCache::Mode::Placeholder);
    Texture* first = cache().addImage("ui/asdf.png");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPlaceholder());
    EXPECT_EQ(first->pixelWidth(), 64);
    EXPECT_EQ(first->pixelHeight(), 64);
    ASSERT_NE(cache().addImage("ui/asdf.png"), nullptr);
    EXPECT_EQ(log.count("ui/asdf.png"), 1u);  // logged once

    // Not cached: the picture is loaded once it turns up.
    package.write("ui/asdf.png", pngHeader(32, 16));
    Texture* real = cache().addImage("ui/asdf.png");
    ASSERT_NE(real, nullptr);
    EXPECT_FALSE(real->isPlaceholder());
    EXPECT_EQ(real->pixelWidth(), 32);

    // The mode is part of what a reset restores, so a test that switches to placeholders cannot
    // change the next one.
    resetEngine();
    EXPECT_EQ(cache().mode(), TextureCache::Mode::Strict);
    EXPECT_EQ(cache().addImage("ui/asdf-gone.png"), nullptr);
}

// Every format's size comes from its header: nothing is decoded until a renderer draws it.
TEST_F(TextureCacheTest, EachFormatIsSizedFromItsHeader) {
    Image picture(6, 4, packRgba(10, 20, 30, 255));
    const std::pair<const char*, std::string> files[] = {
        {"scene/map/a/a_01.jpg", testing_support::jpegOf(picture)},
        {"ui/a.pvr", testing_support::pvrRgba8888(picture)},
        {"animation/a.pvr.ccz", testing_support::cczOf(testing_support::pvrRgba8888(picture))},
    };
    for (const auto& [name, bytes] : files) {
        package.write(name, bytes);
        Texture* t = cache().addImage(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->pixelWidth(), 6) << name;
        EXPECT_EQ(t->pixelHeight(), 4) << name;
        // Read after both sizes were asked for, so neither loading nor sizing made any pixels.
        EXPECT_EQ(t->pixels().made, 0u) << name;
    }
}

TEST_F(TextureCacheTest, AnUnreadableFileIsAPlaceholderLoggedOnce) {
    testing_support::LogCapture log;
    cache().setMode(TextureCache::Mode::Placeholder);
    package.write("ui/cut.pvr.ccz", testing_support::cczOf(testing_support::pvrRgba8888(Image(4, 4))).substr(0, 18));
    // The second round asks for the same broken file again; it must get a placeholder but add no
    // log line.
    for (int i = 0; i < 2; ++i) {
        Texture* t = cache().addImage("ui/cut.pvr.ccz");
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isPlaceholder());
    }
    EXPECT_EQ(log.count("picture not readable, using a placeholder: " + package.str() + "ui/cut.pvr.ccz (a picture cut short"), 1u);
    // The total is checked as well as the match, so a second message in other words would also
    // fail.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesStillInUse) {
    package.write("used.png", pngHeader(4, 4));
    package.write("unused.png", pngHeader(8, 8));
    // This reference outlives the drain below, while the plain pointer to the other texture does
    // not keep it alive.
    RefPtr<Texture> sprite(cache().addImage("used.png"));  // stands for a live sprite
    Texture* unused = cache().addImage("unused.png");
    ASSERT_TRUE(sprite && unused);
    cache().removeUnusedTextures();  // still referenced until the end of the frame
    EXPECT_EQ(cache().textureCount(), 2u);

    endFrame();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_EQ(cache().textureForKey("used.png"), sprite.get());
    EXPECT_EQ(cache().textureForKey("unused.png"), nullptr);

    // Removed while a sprite holds it: the sprite's texture lives on, the next addImage loads anew.
    cache().removeTextureForKey("used.png");
    // The cache's reference and the pool's are both gone by now, leaving the sprite's alone.
    EXPECT_EQ(sprite->retainCount(), 1u);
    Texture* again = cache().addImage("used.png");
    // The pointers can be compared because the sprite keeps the old texture alive, so its address
    // cannot be reused for the new one.
    EXPECT_NE(again, sprite.get());
    EXPECT_EQ(again->pixelWidth(), 4);

    cache().removeTexture(again);
    EXPECT_EQ(cache().textureCount(), 0u);
    cache().addImage("unused.png");
    cache().removeAllTextures();
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, ResetForgetsTheRegistry) {
    cache().registerPictureSize("icon/1.png", 40, 40);
    EXPECT_TRUE(cache().pictureSize("icon/1.png"));
    resetEngine();
    EXPECT_FALSE(cache().pictureSize("icon/1.png"));
}

}  // namespace
}  // namespace eng
