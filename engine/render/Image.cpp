/*
 * Converts between PNG data and premultiplied pixels through libpng's simplified API: reading
 * multiplies colour by alpha and works out the opaque flag, writing divides alpha back out in a
 * separate buffer.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {

std::optional<Image> decodePng(const void* data, std::size_t size, std::string* why) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Every failed read leaves through here, so libpng's state is released; the message is copied
    // first.
    auto refuse = [&](const char* what) -> std::optional<Image> {
        if (why) *why = std::string("a PNG: ") + what;
        png_image_free(&png);
        return std::nullopt;
    };
    if (!png_image_begin_read_from_memory(&png, data, size)) return refuse(png.message);
    // Tested before the pixels are allocated, which caps them at 16384 × 16384 × 4 bytes, 1 GiB.
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) return refuse("larger than 16384 × 16384");
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) return refuse(png.message);
    image.opaque = true;
    for (uint32_t& p : image.pixels) {
        p = premultiplied(red(p), green(p), blue(p), alpha(p));
        image.opaque = image.opaque && alpha(p) == 255;
    }
    return image;
}

bool writePng(const std::string& path, const Image& image, bool opaque) {
    if (image.empty()) {
        errno = EINVAL;
        return false;
    }
    std::vector<uint32_t> straight(image.pixels.size());
    for (std::size_t i = 0; i < straight.size(); ++i) {
        uint32_t p = image.pixels[i];
        uint32_t a = alpha(p);
        // Red 200 at alpha 128 is held as 100; (100·255 + 64) / 128 gives back 199, so a round
        // trip can lose a step. Zero alpha would divide by zero, and min caps colour exceeding its
        // alpha.
        if (opaque)
            straight[i] = p | 0xff000000u;
        else if (a == 0)
            straight[i] = 0;
        else
            straight[i] = packRgba(std::min(255u, (red(p) * 255 + a / 2) / a), std::min(255u, (green(p) * 255 + a / 2) / a),
                                   std::min(255u, (blue(p) * 255 + a / 2) / a), a);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Cleared so that an older error is not reported; a failure that sets none becomes EIO.
    errno = 0;
    if (!png_image_write_to_file(&png, path.c_str(), 0, straight.data(), 0, nullptr)) {
        if (errno == 0) errno = EIO;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace eng
