// PVR pictures in CCZ containers arrive with downloaded resources: any bytes must decode or be refused
// cleanly. The first byte chooses what the rest is: a whole container as found in a file, or the PVR
// it holds, packed here into a sound container or one whose length is off by the second byte.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/PictureCodecs.h"

namespace {

std::vector<uint8_t> packed(const uint8_t* pvr, size_t size, int lengthOff) {
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(16 + bound);
    compress2(out.data() + 16, &bound, pvr, static_cast<uLong>(size), 1);
    out.resize(16 + bound);
    const auto length = static_cast<uint32_t>(static_cast<int64_t>(size) + lengthOff);
    const uint8_t header[16] = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0, static_cast<uint8_t>(length >> 24),
                                static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                                static_cast<uint8_t>(length)};
    std::copy(header, header + 16, out.begin());
    return out;
}

void check(const uint8_t* data, size_t size) {
    using namespace eng::picture_codecs;
    std::string why;
    eng::PictureSize header;
    const Header read = cczSize(data, size, header, why);
    std::optional<eng::Image> image = decodeCcz(data, size, why);
    if (!image) return;
    if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) std::abort();
    if (read != Header::Read || header.width != image->width || header.height != image->height) std::abort();
    for (uint32_t p : image->pixels)  // premultiplied
        if (eng::red(p) > eng::alpha(p) || eng::green(p) > eng::alpha(p) || eng::blue(p) > eng::alpha(p)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    if (data[0] & 1) {
        check(data + 1, size - 1);
        return 0;
    }
    const int lengthOff = data[1] < 240 ? 0 : static_cast<int>(data[1]) - 248;
    std::vector<uint8_t> ccz = packed(data + 2, size - 2, lengthOff);
    check(ccz.data(), ccz.size());
    return 0;
}
