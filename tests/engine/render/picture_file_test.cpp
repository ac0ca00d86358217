// Picture files of every format read: JPEG written by libjpeg here, PVR headers written field by field,
// CCZ containers by zlib; pixels compared, sizes read from headers, bad files refused.

#include "engine/render/PictureFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/PictureBytes.h"
#include "support/TempDir.h"

namespace eng {
namespace {

using testing_support::cczOf;
using testing_support::jpegOf;
using testing_support::JpegColours;
using testing_support::JpegKind;
using testing_support::pvr2Header;
using testing_support::pvr3Header;
using testing_support::pvrRgba8888;

// Builds small pictures and headers as byte strings, some damaged on purpose, and checks what
// decodePicture, pictureSizeOf and readPictureSize make of them. Most tests go through decode and
// sizeOf, which wrap the first two calls for bytes in memory; readPictureSize is tried on files in
// a temporary directory. Texels are written straight unless a header flag says otherwise, while
// decoded images are compared as premultiplied colours, so many expected values are products of
// colour and alpha. Lossy JPEG results are compared through near, PVR texels mostly exactly. The
// tests share no state beyond these helpers and this constant.
constexpr uint64_t kRgba8888 = 0x0808080861626772;

// The reason is copied out whether or not decoding worked, so whatever whyOut held before is
// overwritten. Callers that expect success can leave it out.
std::optional<Image> decode(const std::string& bytes, std::string* whyOut = nullptr) {
    std::string why;
    auto image = decodePicture(bytes.data(), bytes.size(), why);
    if (whyOut) *whyOut = why;
    return image;
}

// Drops the reason: an empty result is the only sign of refusal here, so tests that need the text
// use decode or readPictureSize.
std::optional<PictureSize> sizeOf(const std::string& bytes) {
    std::string why;
    return pictureSizeOf(bytes.data(), bytes.size(), why);
}

// Two flat halves, left and right, on blocks of 8 so that JPEG keeps them nearly exact.
Image halves(int width, int height, uint32_t left, uint32_t right) {
    // The split is at width / 2 in whole pixels: 32 wide gives columns 0 to 15 left and 16 to 31
    // right, on a JPEG block edge. Widths that are no multiple of 16 would put both colours in one
    // block and blur them.
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = x < width / 2 ? left : right;
    // Set by hand, as the flag is not worked out from the pixels here. Pass only colours of alpha
    // 255, or the flag is untrue.
    img.opaque = true;
    return img;
}

// The tolerance covers red, green and blue only; alpha must match exactly. Channels are compared
// as int so that a difference below zero does not wrap round.
bool near(uint32_t a, uint32_t b, int tolerance) {
    auto close = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(red(a), red(b)) && close(green(a), green(b)) && close(blue(a), blue(b)) && alpha(a) == alpha(b);
}

// Crosses baseline and progressive with colour and grey, as each pair may take another way through
// the decoder. Size and pixels are checked from the same bytes, so the header reading and the full
// decode must agree.
TEST(PictureFileTest, JpegsOfEveryKindDecodeOpaque) {
    const uint32_t left = packRgba(200, 40, 40, 255), right = packRgba(30, 60, 220, 255);
    const Image picture = halves(32, 16, left, right);
    struct Case {
        JpegKind kind;
        JpegColours colours;
    };
    for (Case c : {Case{JpegKind::Baseline, JpegColours::Rgb}, Case{JpegKind::Progressive, JpegColours::Rgb},
                   Case{JpegKind::Baseline, JpegColours::Grey}, Case{JpegKind::Progressive, JpegColours::Grey}}) {
        // Packs the pair into one number for the failure message: the tens are the kind, the units
        // the colours.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.colours));
        const std::string bytes = jpegOf(picture, c.kind, c.colours);
        EXPECT_EQ(sizeOf(bytes), (PictureSize{32, 16}));
        std::optional<Image> img = decode(bytes);
        // Must stay an ASSERT, as the lines below dereference the image; the size checks likewise
        // guard the at() calls.
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 32);
        ASSERT_EQ(img->height, 16);
        EXPECT_TRUE(img->opaque);
        const bool grey = c.colours == JpegColours::Grey;
        // The grey expected is the red channel of the source, not its brightness: the left colour
        // (200, 40, 40) would have a luma of about 88, but 200 is wanted. This ties the test to
        // how jpegOf fills a grey picture.
        const uint32_t wantLeft = grey ? packRgba(200, 200, 200, 255) : left;
        const uint32_t wantRight = grey ? packRgba(30, 30, 30, 255) : right;
        // Rows 3 and 12 fall in the first and second row of 8-pixel blocks, and columns 4 and 27
        // lie well away from the colour change at 16, so a tolerance of 6 is enough for JPEG's
        // loss.
        for (int y : {3, 12}) {
            EXPECT_TRUE(near(img->at(4, y), wantLeft, 6)) << std::hex << img->at(4, y);
            EXPECT_TRUE(near(img->at(27, y), wantRight, 6)) << std::hex << img->at(27, y);
        }
    }
}

TEST(PictureFileTest, CmykJpegsAreRefused) {
    const std::string bytes = jpegOf(halves(16, 16, packRgba(10, 20, 30, 255), packRgba(90, 80, 70, 255)),
                                     JpegKind::Baseline, JpegColours::Cmyk);
    // The reason is checked too, so that a refusal for some other cause, such as broken bytes,
    // does not pass the test.
    std::string why;
    EXPECT_FALSE(decode(bytes, &why));
    EXPECT_NE(why.find("CMYK"), std::string::npos) << why;
}

// A JPEG's frame header may lie behind large segments: the file is read on until it is found.
TEST(PictureFileTest, SizesComeFromHeadersOnly) {
    testing_support::TempDir dir;
    std::string jpeg = jpegOf(halves(48, 24, packRgba(1, 2, 3, 255), packRgba(4, 5, 6, 255)));
    std::string comment = "\xFF\xFE";  // COM segment of 60000 bytes
    // The length is stored high byte first: 60000 is 234 · 256 + 96. It counts its own two bytes
    // but not the marker, hence 60000 - 2 bytes of filler below. A wrong count would make a reader
    // miss the next marker.
    comment += static_cast<char>(60000 >> 8);
    comment += static_cast<char>(60000 & 0xff);
    comment += std::string(60000 - 2, 'c');
    // Offset 2 is just behind the start-of-image marker, which has to stay first. The frame header
    // is thereby pushed back by 60002 bytes.
    jpeg.insert(2, comment);
    std::string why;
    EXPECT_EQ(readPictureSize(dir.write("big-comment.jpg", jpeg), why), (PictureSize{48, 24})) << why;

    // Only the header of a CCZ is inflated: one cut after its first bytes still tells its size.
    Image noise(64, 64);
    // A fixed seed gives the same noise on each run. The unsigned arithmetic wraps on overflow,
    // which is well defined.
    uint32_t seed = 7;
    // Noise hardly compresses, so a quarter of the container still holds the PVR header but cannot
    // hold all 64 · 64 · 4 = 16384 texel bytes. A flat picture would shrink so far that the cut
    // could fall inside the header. Alpha is forced to 255.
    for (uint32_t& p : noise.pixels) p = (seed = seed * 1103515245 + 12345) | 0xff000000u;
    const std::string ccz = cczOf(pvrRgba8888(noise));
    EXPECT_EQ(sizeOf(ccz.substr(0, ccz.size() / 4)), (PictureSize{64, 64}));
    // The counterpart to the line above: the same cut bytes give a size but no image, so a size
    // read does not promise that the file decodes.
    EXPECT_FALSE(decode(ccz.substr(0, ccz.size() / 4)));
    EXPECT_EQ(readPictureSize(dir.write("noise.pvr.ccz", ccz), why), (PictureSize{64, 64}));
    EXPECT_EQ(sizeOf(pvr3Header(kRgba8888, 300, 200)), (PictureSize{300, 200}));  // no texels needed
    EXPECT_EQ(sizeOf(pvr2Header(0x12, 5, 7, 0, 32)), (PictureSize{5, 7}));
}

// Each uncompressed format, in both header versions: two texels, straight colour in, premultiplied out.
TEST(PictureFileTest, PvrPixelFormatsDecodeInBothVersions) {
    struct Case {
        const char* name;
        uint32_t legacyType;
        uint64_t format;
        std::string texels;
        uint32_t first, second;
        bool opaque;  // a format without alpha
    };
    // Texels of 16 bits are stored low byte first. In RGBA 4444, f8 00 is 0x00F8: red 0, green 0,
    // blue 15, alpha 8. Widened that is blue 255 at alpha 136, premultiplied to 136. In LA 88, c8
    // 64 is 200 at alpha 100, and 200 · 100 / 255 rounds to 78.
    const Case cases[] = {
        {"RGBA 8888", 0x12, 0x0808080861626772, std::string("\xff\0\0\xff\0\0\xff\x80", 8), packRgba(255, 0, 0, 255),
         packRgba(0, 0, 128, 128), false},
        {"BGRA 8888", 0x1A, 0x0808080861726762, std::string("\0\0\xff\xff\xff\0\0\x80", 8), packRgba(255, 0, 0, 255),
         packRgba(0, 0, 128, 128), false},
        {"RGBA 4444", 0x10, 0x0404040461626772, std::string("\x0f\xf0\xf8\x00", 4), packRgba(255, 0, 0, 255),
         packRgba(0, 0, 136, 136), false},
        {"RGBA 5551", 0x11, 0x0105050561626772, std::string("\x01\xf8\xc0\x07", 4), packRgba(255, 0, 0, 255),
         packRgba(0, 0, 0, 0), false},
        {"RGB 565", 0x13, 0x0005060500626772, std::string("\x00\xf8\xe0\x07", 4), packRgba(255, 0, 0, 255),
         packRgba(0, 255, 0, 255), true},
        {"RGB 888", 0x15, 0x0008080800626772, std::string("\xff\0\0\0\x80\0", 6), packRgba(255, 0, 0, 255),
         packRgba(0, 128, 0, 255), true},
        {"A 8", 0x1B, 0x0000000800000061, std::string("\xff\x40", 2), packRgba(0, 0, 0, 255), packRgba(0, 0, 0, 64), false},
        {"L 8", 0x16, 0x000000080000006c, std::string("\xff\x40", 2), packRgba(255, 255, 255, 255),
         packRgba(64, 64, 64, 255), true},
        {"LA 88", 0x17, 0x000008080000616c, std::string("\xff\xff\xc8\x64", 4), packRgba(255, 255, 255, 255),
         packRgba(78, 78, 78, 100), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bits in a texel: bytes · 8 / 2 texels, so 8 bytes give 32 and 2 bytes give 8. A row with
        // another number of texels would make this wrong.
        const auto bits = static_cast<uint32_t>(c.texels.size() * 4);  // two texels
        for (const std::string& bytes : {pvr3Header(c.format, 2, 1) + c.texels,
                                         pvr2Header(c.legacyType, 2, 1, static_cast<uint32_t>(c.texels.size()), bits) + c.texels}) {
            std::string why;
            std::optional<Image> img = decode(bytes, &why);
            ASSERT_TRUE(img) << why;
            // Stops here on a wrong count, since the two pixels are indexed next.
            ASSERT_EQ(img->pixels.size(), 2u);
            EXPECT_EQ(img->pixels[0], c.first) << std::hex << img->pixels[0];
            EXPECT_EQ(img->pixels[1], c.second) << std::hex << img->pixels[1];
            EXPECT_EQ(img->opaque, c.opaque);
        }
    }
}

TEST(PictureFileTest, PvrPremultipliedFlagMipLevelsMetadataAndRowOrder) {
    const std::string texel("\x64\x32\x00\x80", 4);  // (100, 50, 0) at alpha 128
    // The same texel is decoded without and with flag 0x02, which marks colour as already
    // premultiplied. Straight, 100 · 128 / 255 gives 50 and 50 · 128 / 255 gives 25; flagged, both
    // stay as stored.
    std::optional<Image> straight = decode(pvr3Header(kRgba8888, 1, 1) + texel);
    std::optional<Image> already = decode(pvr3Header(kRgba8888, 1, 1, 0x02) + texel);
    ASSERT_TRUE(straight && already);
    EXPECT_EQ(straight->pixels[0], packRgba(50, 25, 0, 128));
    EXPECT_EQ(already->pixels[0], packRgba(100, 50, 0, 128));  // not premultiplied twice
    // Colour above its alpha cannot be premultiplied: it is held to the alpha.
    std::optional<Image> over = decode(pvr3Header(kRgba8888, 1, 1, 0x02) + std::string("\xff\x10\0\x80", 4));
    ASSERT_TRUE(over);
    // Only red, 255, exceeds the alpha of 128 and is lowered to it; green 16 is below and stays.
    EXPECT_EQ(over->pixels[0], packRgba(128, 16, 0, 128));

    // Metadata is skipped; the second mip level is not read.
    const std::string level0("\x01\x02\x03\xff\x04\x05\x06\xff\x07\x08\x09\xff\x0a\x0b\x0c\xff", 16);
    // Twelve bytes of metadata stand between header and texels, so failing to skip them would show
    // as pixels made of the letter m. The last four bytes are the 1 × 1 second level.
    std::optional<Image> mipped = decode(pvr3Header(kRgba8888, 2, 2, 0, 2, std::string(12, 'm')) + level0 + "\x99\x99\x99\xff");
    ASSERT_TRUE(mipped);
    EXPECT_EQ(mipped->pixels, (std::vector<uint32_t>{packRgba(1, 2, 3, 255), packRgba(4, 5, 6, 255),
                                                      packRgba(7, 8, 9, 255), packRgba(10, 11, 12, 255)}));
    // A legacy picture stored bottom row first.
    std::optional<Image> flipped = decode(pvr2Header(0x12 | 0x10000, 2, 2, 16, 32) + level0);
    ASSERT_TRUE(flipped);
    // Rows change places, but the texels within a row keep their order.
    EXPECT_EQ(flipped->pixels, (std::vector<uint32_t>{packRgba(7, 8, 9, 255), packRgba(10, 11, 12, 255),
                                                       packRgba(1, 2, 3, 255), packRgba(4, 5, 6, 255)}));
}

TEST(PictureFileTest, CczHoldsAPvr) {
    Image picture(3, 2);
    // With six pixels, i ends at 5: red 200, blue 105 and alpha 5, so the products stay within a
    // byte. A larger picture would wrap them.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = premultiplied(static_cast<uint8_t>(40 * i), 200, static_cast<uint8_t>(255 - 30 * i),
                                          static_cast<uint8_t>(255 - 50 * i));
    const std::string ccz = cczOf(pvrRgba8888(picture));
    EXPECT_EQ(sizeOf(ccz), (PictureSize{3, 2}));
    std::string why;
    std::optional<Image> img = decode(ccz, &why);
    ASSERT_TRUE(img) << why;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        EXPECT_TRUE(near(img->pixels[i], picture.pixels[i], 1)) << i;  // straight and back
}

// Bad files: each refused with what was wrong, nothing read past the end.
TEST(PictureFileTest, BadFilesAreRefusedWithTheirReason) {
    // 16 bytes are exactly the 2 × 2 texels of four bytes, so taking one away is already too
    // short.
    const std::string pvr = pvr3Header(kRgba8888, 2, 2) + std::string(16, '\x7f');
    std::string jpeg = jpegOf(halves(64, 64, packRgba(9, 9, 9, 255), packRgba(99, 99, 99, 255)));
    std::string wideJpeg = jpeg;
    for (std::size_t at = 2; at + 9 < wideJpeg.size(); ++at)  // the frame header's width, 16385
        if (static_cast<uint8_t>(wideJpeg[at]) == 0xFF && static_cast<uint8_t>(wideJpeg[at + 1]) == 0xC0) {
            // From the marker on, two bytes of marker, two of length, one of precision and two of
            // height come first, so the width is at 7 and 8, high byte first: 0x40 · 256 + 1 =
            // 16385. The loop's bound keeps both writes inside the string.
            wideJpeg[at + 7] = 0x40, wideJpeg[at + 8] = 0x01;
            break;
        }
    std::string hugeLength = pvr3Header(kRgba8888, 1, 1);
    // The metadata length is the field at offset 48. The width and height lie before it, so the
    // size is still read although the texels cannot be reached.
    hugeLength.replace(48, 4, "\xff\xff\xff\xff");  // metadata larger than the file
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
        bool sizeRead;  // the header alone is fine
    };
    // sizeRead separates damage behind the header from damage that reaches it. A CCZ whose stated
    // length is wrong still gives a size, as its first bytes inflate well; one damaged at byte 18,
    // close to the start of the packed data, does not.
    const Case cases[] = {
        {"truncated PVR", pvr.substr(0, pvr.size() - 1), "cut short", true},
        {"truncated PVR header", pvr.substr(0, 40), "cut short", false},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2), "cut short", true},
        {"truncated CCZ", cczOf(pvr).substr(0, 20), "cut short", false},
        {"oversized PVR 3", pvr3Header(kRgba8888, 16385, 1) + std::string(64, '\0'), "size", false},
        {"oversized PVR 2", pvr2Header(0x12, 1, 16385, 4, 32) + std::string(64, '\0'), "size", false},
        {"oversized JPEG", wideJpeg, "size", false},
        {"metadata past the end", hugeLength, "cut short", true},
        {"CCZ length too long", cczOf(pvr, static_cast<int64_t>(pvr.size()) + 1), "not what inflates", true},
        {"CCZ length too short", cczOf(pvr, static_cast<int64_t>(pvr.size()) - 1), "not what inflates", true},
        {"CCZ length huge", cczOf(pvr, 0xffffffff), "not what inflates", true},
        {"CCZ damaged", [&] { std::string c = cczOf(pvr); c[18] ^= 0x5a; return c; }(), "CCZ", false},
        {"encrypted CCZ", "CCZp" + cczOf(pvr).substr(4), "encrypted", false},
        {"CCZ of gzip", [&] { std::string c = cczOf(pvr); c[5] = 1; return c; }(), "unknown compression", false},
        {"unknown format 3", pvr3Header(0x0808080861616161, 1, 1) + "xxxx", "unknown pixel format", false},
        {"unknown format 2", pvr2Header(0x14, 1, 1, 2, 16) + "xx", "unknown pixel format", false},
        {"PVRTC 3", pvr3Header(3, 8, 8) + std::string(32, '\0'), "PVRTC", false},
        {"ETC1 3", pvr3Header(6, 4, 4) + std::string(8, '\0'), "ETC", false},
        {"PVRTC 2", pvr2Header(0x19, 8, 8, 32, 4) + std::string(32, '\0'), "PVRTC", false},
        {"ETC 2", pvr2Header(0x36, 4, 4, 8, 4) + std::string(8, '\0'), "ETC", false},
        {"not a picture", "GIF89a" + std::string(60, '\0'), "not a picture", false},
        {"nothing", "", "not a picture", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(decode(c.bytes, &why));
        // Looks for a part of the message, so its wording may change as long as the key words
        // stay.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(sizeOf(c.bytes).has_value(), c.sizeRead);
    }
}

}  // namespace
}  // namespace eng
