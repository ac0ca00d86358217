#pragma once
// Picture files as a game ships them, told apart by their first bytes:
// - PNG of any colour type;
// - JPEG, baseline or progressive, grey or colour (opaque; CMYK is refused);
// - PVR, the 52-byte legacy header (version 2) or version 3, in the uncompressed pixel formats RGBA 8888,
//   BGRA 8888, RGBA 4444, RGBA 5551, RGB 565, RGB 888, A 8, L 8 and LA 88 (the GPU-compressed ones are
//   refused); version 3 says whether its colour is premultiplied, version 2 is taken as straight. Only
//   the first mip level is read;
// - a PVR in a CCZ container ("CCZ!", zlib): a 16-byte header whose big-endian length must be what
//   inflates. The encrypted "CCZp" is refused.
// Every picture comes out premultiplied, at most kLargestPictureSide a side. A file that is cut short,
// lies about its length or is larger is refused with the reason; nothing is read past its end.

#include <cstddef>
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace eng {

inline constexpr int kLargestPictureSide = 16384;

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The picture, or nothing with `why` saying what was refused (a few words, for a log line).
std::optional<Image> decodePicture(const void* data, std::size_t size, std::string& why);

// The size its header gives, without decoding (a CCZ is inflated only as far as the header). Nothing,
// with `why`, when the header is not one of the formats above, is cut short or gives a refused size.
std::optional<PictureSize> pictureSizeOf(const void* data, std::size_t size, std::string& why);
// The same for a file, reading little more of it than the header.
std::optional<PictureSize> readPictureSize(const std::string& path, std::string& why);

}  // namespace eng
