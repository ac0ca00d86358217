// JPEG files arrive with downloaded resources: any bytes must decode or be refused cleanly, the size
// from the header agreeing with the decoded picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/PictureCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace eng::picture_codecs;
    std::string why;
    eng::PictureSize header;
    const Header read = jpegSize(data, size, header, why);
    std::optional<eng::Image> image = decodeJpeg(data, size, why);
    if (image) {
        if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) std::abort();
        if (read == Header::Read && (header.width != image->width || header.height != image->height)) std::abort();
    }
    return 0;
}
