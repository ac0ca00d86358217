#pragma once
// The picture formats behind PictureFile.h, one reader each: whether bytes are of the format, the size
// from the header, and the decoding.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/PictureFile.h"

namespace eng::picture_codecs {

// How far a header took a size reader.
enum class Header {
    Read,     // the size is known
    Short,    // the bytes end inside the header: more of the file may give it
    Refused,  // `why` says what
};

bool isPng(const uint8_t* data, std::size_t size);
Header pngSize(const uint8_t* data, std::size_t size, PictureSize& out, std::string& why);
std::optional<Image> decodePngPicture(const uint8_t* data, std::size_t size, std::string& why);

bool isJpeg(const uint8_t* data, std::size_t size);
Header jpegSize(const uint8_t* data, std::size_t size, PictureSize& out, std::string& why);
std::optional<Image> decodeJpeg(const uint8_t* data, std::size_t size, std::string& why);

bool isPvr(const uint8_t* data, std::size_t size);
Header pvrSize(const uint8_t* data, std::size_t size, PictureSize& out, std::string& why);
std::optional<Image> decodePvr(const uint8_t* data, std::size_t size, std::string& why);

// A CCZ container ("CCZ!"), or the encrypted kind ("CCZp", refused by both readers).
bool isCcz(const uint8_t* data, std::size_t size);
Header cczSize(const uint8_t* data, std::size_t size, PictureSize& out, std::string& why);
std::optional<Image> decodeCcz(const uint8_t* data, std::size_t size, std::string& why);

// A side the readers take: 1 to kLargestPictureSide.
inline bool acceptedSide(uint64_t side) { return side >= 1 && side <= kLargestPictureSide; }
// The common refusal of a size, naming it.
std::string sizeRefused(uint64_t width, uint64_t height);

}  // namespace eng::picture_codecs
