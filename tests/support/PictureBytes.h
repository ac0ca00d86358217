#pragma once
// Picture files written in tests: JPEG through libjpeg, PVR headers field by field, CCZ by zlib.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace testing_support {

enum class JpegKind { Baseline, Progressive };

// The picture (colour as it stands, alpha dropped) as a JPEG: colour, grey (the red channel) or CMYK.
enum class JpegColours { Rgb, Grey, Cmyk };
std::string jpegOf(const eng::Image& picture, JpegKind kind = JpegKind::Baseline, JpegColours colours = JpegColours::Rgb,
                   int quality = 95);

// Little-endian fields, as a PVR header has them.
void putLe32(std::string& out, uint32_t v);
void putLe64(std::string& out, uint64_t v);

// A version 3 header: `format` is the 64-bit pixel format, `metadata` bytes follow it.
std::string pvr3Header(uint64_t format, uint32_t width, uint32_t height, uint32_t flags = 0, uint32_t mipLevels = 1,
                       const std::string& metadata = {});
// A legacy (version 2) header of the type in the low byte of `flags`.
std::string pvr2Header(uint32_t flags, uint32_t width, uint32_t height, uint32_t dataLength, uint32_t bitsPerTexel);
// A picture as RGBA 8888, straight alpha (the picture's premultiplied colour taken back), version 3.
std::string pvrRgba8888(const eng::Image& picture);

// The bytes in a CCZ container, the header giving `declaredLength` (default: the true length).
std::string cczOf(const std::string& content, int64_t declaredLength = -1);

}  // namespace testing_support
