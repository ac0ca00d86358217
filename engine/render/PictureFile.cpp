/*
 * Tells the format of a picture from its leading bytes, then passes the bytes to that format's
 * size reader or decoder through one table of function pointers. The PNG header check lives here
 * too, while PNG decoding is handed on to decodePng. Callers can decode from memory, or ask only
 * for the size, from memory or from a path. Failures come back as an empty optional with the
 * reason in `why`.
 */
#include "engine/render/PictureFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/render/PictureCodecs.h"

namespace eng {

namespace picture_codecs {

bool isPng(const uint8_t* d, std::size_t n) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test comes first, so memcmp never reads past a shorter buffer.
    return n >= 8 && std::memcmp(d, kSignature, 8) == 0;
}

Header pngSize(const uint8_t* d, std::size_t n, PictureSize& out, std::string& why) {
    // Signature (8), then the first chunk, which must be IHDR: length (4), type (4), width, height.
    if (n < 24) return Header::Short;
    if (std::memcmp(d + 12, "IHDR", 4) != 0) {
        why = "a PNG without its header chunk";
        return Header::Refused;
    }
    // PNG stores its numbers big-endian: bytes 00 00 01 00 give 256. Each byte is widened before
    // its shift, so a high top byte cannot run into the sign bit of an int.
    auto be32 = [](const uint8_t* p) {
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
    };
    const uint32_t width = be32(d + 16), height = be32(d + 20);
    if (!acceptedSide(width) || !acceptedSide(height)) {
        why = sizeRefused(width, height);
        return Header::Refused;
    }
    // The casts to int come after the range check, since a 32-bit side from the file may not fit
    // an int.
    out = {static_cast<int>(width), static_cast<int>(height)};
    return Header::Read;
}

std::optional<Image> decodePngPicture(const uint8_t* d, std::size_t n, std::string& why) { return decodePng(d, n, &why); }

std::string sizeRefused(uint64_t width, uint64_t height) {
    char text[96];
    std::snprintf(text, sizeof text, "a size of %llu × %llu (1 to %d a side)", static_cast<unsigned long long>(width),
                  static_cast<unsigned long long>(height), kLargestPictureSide);
    return text;
}

}  // namespace picture_codecs

namespace {

using namespace picture_codecs;

struct Format {
    bool (*is)(const uint8_t*, std::size_t);
    Header (*size)(const uint8_t*, std::size_t, PictureSize&, std::string&);
    std::optional<Image> (*decode)(const uint8_t*, std::size_t, std::string&);
};

// Tried in order, and the first match wins. A new format needs its three functions in the order of
// Format's fields.
constexpr Format kFormats[] = {
    {isPng, pngSize, decodePngPicture},
    {isJpeg, jpegSize, decodeJpeg},
    {isPvr, pvrSize, decodePvr},
    {isCcz, cczSize, decodeCcz},
};

const Format* formatOf(const uint8_t* d, std::size_t n, std::string& why) {
    for (const Format& f : kFormats)
        if (f.is(d, n)) return &f;
    why = "not a picture format read here (PNG, JPEG, PVR, CCZ)";
    return nullptr;
}

Header sizeOf(const uint8_t* d, std::size_t n, PictureSize& out, std::string& why) {
    const Format* f = formatOf(d, n, why);
    return f ? f->size(d, n, out, why) : Header::Refused;
}

}  // namespace

std::optional<Image> decodePicture(const void* data, std::size_t size, std::string& why) {
    const auto* d = static_cast<const uint8_t*>(data);
    const Format* f = formatOf(d, size, why);
    return f ? f->decode(d, size, why) : std::nullopt;
}

std::optional<PictureSize> pictureSizeOf(const void* data, std::size_t size, std::string& why) {
    PictureSize out;
    Header read = sizeOf(static_cast<const uint8_t*>(data), size, out, why);
    // Short carries no message from pngSize, so the reason is given here.
    if (read == Header::Short) why = "a picture cut short in its header";
    if (read != Header::Read) return std::nullopt;
    return out;
}

std::optional<PictureSize> readPictureSize(const std::string& path, std::string& why) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        why = "not readable";
        return std::nullopt;
    }
    // Headers lie at the start: the first block nearly always holds them (a JPEG's can lie behind large
    // segments, a CCZ's behind more compressed bytes), so the block is read again twice as long while
    // that is all that is missing.
    std::vector<uint8_t> head;
    for (std::size_t block = 4096;; block *= 2) {
        const std::size_t had = head.size();
        head.resize(block);
        // Only the bytes past `had` are read, 4096 and then 4096 more, and the second resize drops
        // the unfilled tail.
        head.resize(had + std::fread(head.data() + had, 1, block - had, file.get()));
        // A short read means the end of the file or a read error. A file of exactly 4096 bytes
        // fills the first block, so its end shows only in the next round, which reads nothing.
        const bool whole = head.size() < block;
        PictureSize out;
        Header read = sizeOf(head.data(), head.size(), out, why);
        if (read == Header::Read) return out;
        if (read == Header::Refused) return std::nullopt;
        if (whole) {
            why = "a picture cut short in its header";
            return std::nullopt;
        }
    }
}

}  // namespace eng
