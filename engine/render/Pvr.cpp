// PVR pictures (the legacy version 2 header and version 3), uncompressed pixel formats only, and the CCZ
// container that holds them zlib-compressed. Every field is little-endian, except the CCZ header's.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/render/PictureCodecs.h"

namespace eng::picture_codecs {
namespace {

constexpr std::size_t kPvrHeader = 52;  // both versions
constexpr uint32_t kPvr3Magic = 0x03525650;  // "PVR" 3
constexpr uint32_t kPvr2Tag = 0x21525650;    // "PVR!", at byte 44 of the legacy header
constexpr uint32_t kPvr3Premultiplied = 0x02;
constexpr uint32_t kPvr2Twiddled = 0x200;
constexpr uint32_t kPvr2FlippedRows = 0x10000;
constexpr uint32_t kPvr2TypeMask = 0xff;

uint32_t le32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
uint64_t le64(const uint8_t* p) { return uint64_t{le32(p)} | uint64_t{le32(p + 4)} << 32; }
uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]}; }
uint32_t be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | uint32_t{p[1]}; }
uint32_t le16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }

// A channel of `bits` bits widened to 8.
constexpr uint32_t widen(uint32_t v, int bits) {
    return bits == 1 ? v * 255 : bits == 4 ? v * 17 : bits == 5 ? (v << 3) | (v >> 2) : (v << 2) | (v >> 4);
}

// Straight RGBA of one texel. The 16-bit formats are packed with the first channel named in the high bits.
uint32_t rgba8888(const uint8_t* p) { return packRgba(p[0], p[1], p[2], p[3]); }
uint32_t bgra8888(const uint8_t* p) { return packRgba(p[2], p[1], p[0], p[3]); }
uint32_t rgba4444(const uint8_t* p) {
    uint32_t v = le16(p);
    return packRgba(widen(v >> 12, 4), widen(v >> 8 & 15, 4), widen(v >> 4 & 15, 4), widen(v & 15, 4));
}
uint32_t rgba5551(const uint8_t* p) {
    uint32_t v = le16(p);
    return packRgba(widen(v >> 11, 5), widen(v >> 6 & 31, 5), widen(v >> 1 & 31, 5), widen(v & 1, 1));
}
uint32_t rgb565(const uint8_t* p) {
    uint32_t v = le16(p);
    return packRgba(widen(v >> 11, 5), widen(v >> 5 & 63, 6), widen(v & 31, 5), 255);
}
uint32_t rgb888(const uint8_t* p) { return packRgba(p[0], p[1], p[2], 255); }
uint32_t a8(const uint8_t* p) { return packRgba(0, 0, 0, p[0]); }  // as GL's alpha pictures sample
uint32_t l8(const uint8_t* p) { return packRgba(p[0], p[0], p[0], 255); }
uint32_t la88(const uint8_t* p) { return packRgba(p[0], p[0], p[0], p[1]); }

struct PixelFormat {
    const char* name;
    uint32_t legacyType;  // the version 2 header's type
    uint64_t id;          // version 3: channel letters in the low bytes, their bits in the high ones
    std::size_t bytes;    // a texel's
    uint32_t (*texel)(const uint8_t*);
};

constexpr PixelFormat kFormats[] = {
    {"RGBA 8888", 0x12, 0x0808080861626772, 4, rgba8888},
    {"BGRA 8888", 0x1A, 0x0808080861726762, 4, bgra8888},
    {"RGBA 4444", 0x10, 0x0404040461626772, 2, rgba4444},
    {"RGBA 5551", 0x11, 0x0105050561626772, 2, rgba5551},
    {"RGB 565", 0x13, 0x0005060500626772, 2, rgb565},
    {"RGB 888", 0x15, 0x0008080800626772, 3, rgb888},
    {"A 8", 0x1B, 0x0000000800000061, 1, a8},
    {"L 8", 0x16, 0x000000080000006c, 1, l8},
    {"LA 88", 0x17, 0x000008080000616c, 2, la88},
};

// What a header says: where the first level's texels are and how to read them.
struct PvrHeader {
    const PixelFormat* format = nullptr;
    uint32_t width = 0, height = 0;
    std::size_t dataAt = 0;
    bool premultiplied = false;
    bool flippedRows = false;
};

std::string compressedName(bool legacy, uint64_t code) {
    const char* name = nullptr;
    if (legacy) {
        if (code == 0x0C || code == 0x0D || code == 0x18 || code == 0x19) name = "PVRTC";
        if (code == 0x36) name = "ETC";
    } else {
        if (code <= 5) name = "PVRTC";
        if (code == 6) name = "ETC1";
        if (code >= 7 && code <= 13) name = "DXT/BC";
        if (code >= 22 && code <= 25) name = "ETC2";
    }
    char text[96];
    if (name)
        std::snprintf(text, sizeof text, "a PVR of GPU-compressed pixels (%s)", name);
    else
        std::snprintf(text, sizeof text, "a PVR of an unknown pixel format 0x%llx", static_cast<unsigned long long>(code));
    return text;
}

Header readPvrHeader(const uint8_t* d, std::size_t n, PvrHeader& h, std::string& why) {
    if (n < kPvrHeader) return Header::Short;
    if (le32(d) == kPvr3Magic) {
        // magic, flags, pixel format (8), colour space, channel type, height, width, depth, surfaces,
        // faces, mip levels, metadata size; then the metadata and the levels, the largest first
        const uint64_t id = le64(d + 8);
        for (const PixelFormat& f : kFormats)
            if (f.id == id) h.format = &f;
        if (!h.format) {
            why = compressedName(false, id);  // a compressed one has no channel bits
            return Header::Refused;
        }
        h.premultiplied = (le32(d + 4) & kPvr3Premultiplied) != 0;
        h.height = le32(d + 24);
        h.width = le32(d + 28);
        h.dataAt = kPvrHeader + std::size_t{le32(d + 48)};
    } else {
        // header length, height, width, mip levels, flags (the low byte is the type), data length,
        // bits a texel, four channel masks, the tag "PVR!", surfaces
        if (le32(d) != kPvrHeader || le32(d + 44) != kPvr2Tag) {
            why = "not a PVR";
            return Header::Refused;
        }
        const uint32_t flags = le32(d + 16), type = flags & kPvr2TypeMask;
        for (const PixelFormat& f : kFormats)
            if (f.legacyType == type) h.format = &f;
        if (!h.format) {
            why = compressedName(true, type);
            return Header::Refused;
        }
        if (flags & kPvr2Twiddled) {
            why = "a PVR of twiddled texels";
            return Header::Refused;
        }
        h.flippedRows = (flags & kPvr2FlippedRows) != 0;
        h.height = le32(d + 4);
        h.width = le32(d + 8);
        h.dataAt = kPvrHeader;
    }
    if (!acceptedSide(h.width) || !acceptedSide(h.height)) {
        why = sizeRefused(h.width, h.height);
        return Header::Refused;
    }
    return Header::Read;
}

}  // namespace

bool isPvr(const uint8_t* d, std::size_t n) {
    return (n >= 4 && le32(d) == kPvr3Magic) || (n >= 48 && le32(d) == kPvrHeader && le32(d + 44) == kPvr2Tag);
}

Header pvrSize(const uint8_t* d, std::size_t n, PictureSize& out, std::string& why) {
    PvrHeader h;
    Header read = readPvrHeader(d, n, h, why);
    if (read == Header::Read) out = {static_cast<int>(h.width), static_cast<int>(h.height)};
    return read;
}

std::optional<Image> decodePvr(const uint8_t* d, std::size_t n, std::string& why) {
    PvrHeader h;
    Header read = readPvrHeader(d, n, h, why);
    if (read == Header::Short) why = "a PVR cut short";
    if (read != Header::Read) return std::nullopt;
    const std::size_t count = std::size_t{h.width} * h.height, bytes = h.format->bytes;
    if (h.dataAt > n || (n - h.dataAt) / bytes < count) {
        why = "a PVR cut short";
        return std::nullopt;
    }
    Image image(static_cast<int>(h.width), static_cast<int>(h.height));
    uint8_t lowestAlpha = 255;
    const uint8_t* texels = d + h.dataAt;
    for (uint32_t y = 0; y < h.height; ++y) {
        const uint8_t* row = texels + std::size_t{h.flippedRows ? h.height - 1 - y : y} * h.width * bytes;
        uint32_t* to = image.pixels.data() + std::size_t{y} * h.width;
        for (uint32_t x = 0; x < h.width; ++x, row += bytes) {
            const uint32_t p = h.format->texel(row);
            const uint8_t a = alpha(p);
            lowestAlpha = std::min(lowestAlpha, a);
            // Premultiplied colour is never above its alpha; a file that says otherwise is held to it.
            to[x] = h.premultiplied ? packRgba(std::min(red(p), a), std::min(green(p), a), std::min(blue(p), a), a)
                                    : premultiplied(red(p), green(p), blue(p), a);
        }
    }
    image.opaque = lowestAlpha == 255;
    return image;
}

// --- CCZ ---

namespace {

constexpr std::size_t kCczHeader = 16;  // "CCZ!", compression (2), version (2), reserved (4), length (4)
constexpr uint32_t kCczZlib = 0;
constexpr uint32_t kCczNewestVersion = 2;

// The container's zlib stream, inflated as far as asked.
class CczStream {
public:
    ~CczStream() {
        if (open_) inflateEnd(&z_);
    }

    Header open(const uint8_t* d, std::size_t n, std::string& why) {
        if (n >= 4 && std::memcmp(d, "CCZp", 4) == 0) {
            why = "an encrypted CCZ";
            return Header::Refused;
        }
        if (n < kCczHeader) {
            why = "a CCZ cut short";
            return Header::Short;
        }
        if (be16(d + 4) != kCczZlib || be16(d + 6) > kCczNewestVersion) {
            why = "a CCZ of an unknown compression or version";
            return Header::Refused;
        }
        length_ = be32(d + 12);
        std::memset(&z_, 0, sizeof z_);
        if (inflateInit(&z_) != Z_OK) {
            why = "zlib did not start";
            return Header::Refused;
        }
        open_ = true;
        z_.next_in = const_cast<uint8_t*>(d + kCczHeader);
        z_.avail_in = static_cast<uInt>(std::min<std::size_t>(n - kCczHeader, UINT32_MAX));
        return Header::Read;
    }

    // Inflates until `wanted` bytes are out (never past the length the header gives, plus one to tell
    // a longer stream) or the stream ends; false when the data is damaged.
    bool inflateTo(std::size_t wanted, std::string& why) {
        wanted = std::min<std::size_t>(wanted, std::size_t{length_} + 1);
        while (!ended_ && out_.size() < wanted) {
            const std::size_t have = out_.size();
            out_.resize(std::min(wanted, std::max<std::size_t>(have * 2, 64 * 1024)));
            z_.next_out = out_.data() + have;
            z_.avail_out = static_cast<uInt>(out_.size() - have);
            const int result = inflate(&z_, Z_NO_FLUSH);
            out_.resize(out_.size() - z_.avail_out);
            if (result == Z_STREAM_END) {
                ended_ = true;
            } else if (result == Z_BUF_ERROR && z_.avail_in == 0) {
                short_ = true;
                return true;
            } else if (result != Z_OK) {
                why = "a CCZ of damaged data";
                return false;
            }
        }
        return true;
    }

    const std::vector<uint8_t>& out() const { return out_; }
    uint32_t length() const { return length_; }
    bool ended() const { return ended_; }
    // The input ran out before the stream's end.
    bool cutShort() const { return short_; }

private:
    z_stream z_;
    bool open_ = false;
    bool ended_ = false;
    bool short_ = false;
    uint32_t length_ = 0;
    std::vector<uint8_t> out_;
};

}  // namespace

bool isCcz(const uint8_t* d, std::size_t n) {
    return n >= 4 && (std::memcmp(d, "CCZ!", 4) == 0 || std::memcmp(d, "CCZp", 4) == 0);
}

Header cczSize(const uint8_t* d, std::size_t n, PictureSize& out, std::string& why) {
    CczStream ccz;
    if (Header opened = ccz.open(d, n, why); opened != Header::Read) return opened;
    if (!ccz.inflateTo(kPvrHeader, why)) return Header::Refused;
    if (ccz.out().size() < kPvrHeader && ccz.cutShort()) return Header::Short;
    if (ccz.out().size() < kPvrHeader) {
        why = "a CCZ too short for a PVR";
        return Header::Refused;
    }
    return pvrSize(ccz.out().data(), ccz.out().size(), out, why);
}

std::optional<Image> decodeCcz(const uint8_t* d, std::size_t n, std::string& why) {
    CczStream ccz;
    if (ccz.open(d, n, why) != Header::Read) return std::nullopt;
    // The picture's header first: a refused one is not inflated further.
    PictureSize size;
    if (!ccz.inflateTo(kPvrHeader, why)) return std::nullopt;
    if (pvrSize(ccz.out().data(), ccz.out().size(), size, why) == Header::Refused) return std::nullopt;
    if (!ccz.inflateTo(std::size_t{ccz.length()} + 1, why)) return std::nullopt;
    if (ccz.cutShort()) {
        why = "a CCZ cut short";
        return std::nullopt;
    }
    if (!ccz.ended() || ccz.out().size() != ccz.length()) {
        char text[96];
        std::snprintf(text, sizeof text, "a CCZ whose length (%u) is not what inflates", ccz.length());
        why = text;
        return std::nullopt;
    }
    return decodePvr(ccz.out().data(), ccz.out().size(), why);
}

}  // namespace eng::picture_codecs
