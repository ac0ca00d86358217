/*
 * Builds encoded picture files in memory, as byte strings a test can write out or hand to a
 * decoder. JPEG and zlib data come from the libraries, while PVR and CCZ headers are put together
 * field by field. The pieces chain: pvrRgba8888 puts texels after a pvr3Header, and cczOf can wrap
 * that result. Header arguments are written as given and not checked against the content, so a
 * test can also declare values that do not match.
 */
#include "support/PictureBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <zlib.h>

namespace testing_support {

std::string jpegOf(const eng::Image& picture, JpegKind kind, JpegColours colours, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);  // a test's own bytes: the library's default exit is fine
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and grows it as needed; it belongs to
    // the caller, hence the free at the end.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = colours == JpegColours::Grey ? 1 : colours == JpegColours::Cmyk ? 4 : 3;
    info.in_color_space = colours == JpegColours::Grey ? JCS_GRAYSCALE : colours == JpegColours::Cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and progression come
    // after, because this call would reset them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (kind == JpegKind::Progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // Four bytes a pixel is the widest case (CMYK); grey and RGB rows fill only the front of the
    // buffer.
    std::vector<uint8_t> row(static_cast<std::size_t>(picture.width) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < picture.width; ++x) {
            uint32_t p = picture.at(x, y);
            uint8_t* to = row.data() + static_cast<std::size_t>(x) * info.input_components;
            if (colours == JpegColours::Grey) {
                to[0] = eng::red(p);
            } else if (colours == JpegColours::Cmyk) {
                // Plain complement with no black: red 200, green 100, blue 0 gives 55, 155, 255,
                // 0.
                to[0] = 255 - eng::red(p), to[1] = 255 - eng::green(p), to[2] = 255 - eng::blue(p), to[3] = 0;
            } else {
                to[0] = eng::red(p), to[1] = eng::green(p), to[2] = eng::blue(p);
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // out and size are final only after jpeg_finish_compress, and destroying the compressor leaves
    // the buffer in place to be copied.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

void putLe32(std::string& out, uint32_t v) {
    // Lowest byte first whatever the host's order: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

void putLe64(std::string& out, uint64_t v) {
    putLe32(out, static_cast<uint32_t>(v));
    putLe32(out, static_cast<uint32_t>(v >> 32));
}

std::string pvr3Header(uint64_t format, uint32_t width, uint32_t height, uint32_t flags, uint32_t mipLevels,
                       const std::string& metadata) {
    std::string h;
    putLe32(h, 0x03525650);  // "PVR" 3
    putLe32(h, flags);
    putLe64(h, format);
    putLe32(h, 0);  // colour space: linear
    putLe32(h, 0);  // channel type: unsigned byte, normalised
    // Height goes before width, the reverse of the parameter order.
    putLe32(h, height);
    putLe32(h, width);
    putLe32(h, 1);  // depth
    putLe32(h, 1);  // surfaces
    putLe32(h, 1);  // faces
    putLe32(h, mipLevels);
    putLe32(h, static_cast<uint32_t>(metadata.size()));
    return h + metadata;
}

std::string pvr2Header(uint32_t flags, uint32_t width, uint32_t height, uint32_t dataLength, uint32_t bitsPerTexel) {
    std::string h;
    // The header's own length: thirteen fields of four bytes, counting the four masks.
    putLe32(h, 52);
    putLe32(h, height);
    putLe32(h, width);
    putLe32(h, 0);  // mip levels beyond the first
    putLe32(h, flags);
    putLe32(h, dataLength);
    putLe32(h, bitsPerTexel);
    for (int mask = 0; mask < 4; ++mask) putLe32(h, 0);
    putLe32(h, 0x21525650);  // "PVR!"
    putLe32(h, 1);
    return h;
}

std::string pvrRgba8888(const eng::Image& picture) {
    std::string bytes = pvr3Header(0x0808080861626772, static_cast<uint32_t>(picture.width),
                                   static_cast<uint32_t>(picture.height));
    for (uint32_t p : picture.pixels) {
        uint32_t a = eng::alpha(p);
        // Undoes premultiplication, rounding to nearest: colour 64 at alpha 128 gives (16320 + 64)
        // / 128 = 128. Alpha 0 yields 0 instead of a division by zero, and the cap keeps a colour
        // larger than its alpha from wrapping in the byte.
        auto straight = [a](uint32_t c) { return static_cast<char>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
        bytes += straight(eng::red(p));
        bytes += straight(eng::green(p));
        bytes += straight(eng::blue(p));
        bytes += static_cast<char>(a);
    }
    return bytes;
}

std::string cczOf(const std::string& content, int64_t declaredLength) {
    // packedSize goes in as the buffer's capacity and comes back as the bytes used, so the string
    // is cut to it afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(content.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(content.data()),
              static_cast<uLong>(content.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    const auto length = static_cast<uint32_t>(declaredLength < 0 ? static_cast<int64_t>(content.size()) : declaredLength);
    std::string out = "CCZ!";
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    out += std::string("\0\0\0\2", 4);  // zlib, version 2 (big-endian)
    out += std::string(4, '\0');          // reserved
    // Highest byte first, unlike the PVR fields: a length of 300 is written as 00 00 01 2c.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((length >> shift) & 0xff);
    return out + packed;
}

}  // namespace testing_support
