#pragma once
// A picture in memory: RGBA, 8 bits a channel, colour premultiplied by alpha, rows in order. One pixel
// is a uint32_t holding the bytes R, G, B, A in memory order (R in the low byte on this machine).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool opaque = false;  // every pixel has full alpha (kept by whoever fills it)

    Image() = default;
    Image(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return width <= 0 || height <= 0; }
};

constexpr uint32_t packRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
constexpr uint8_t red(uint32_t p) { return p & 0xff; }
constexpr uint8_t green(uint32_t p) { return (p >> 8) & 0xff; }
constexpr uint8_t blue(uint32_t p) { return (p >> 16) & 0xff; }
constexpr uint8_t alpha(uint32_t p) { return p >> 24; }

// x · y / 255, rounded to nearest, for x, y in [0, 255].
constexpr uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}
// A straight colour premultiplied by its alpha.
constexpr uint32_t premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return packRgba(mul255(r, a), mul255(g, a), mul255(b, a), a);
}

// A PNG of any colour type, premultiplied; nothing (with why, when asked) when the bytes are not a
// readable PNG or the picture is larger than 16384 × 16384. Other formats: PictureFile.h.
std::optional<Image> decodePng(const void* data, std::size_t size, std::string* why = nullptr);
// Writes straight RGBA (or, `opaque`, the colour as it stands with full alpha, as a screen shows it).
// False with errno set, or EINVAL for an empty picture.
bool writePng(const std::string& path, const Image& image, bool opaque);

}  // namespace eng
