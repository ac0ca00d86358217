// JPEG pictures through libjpeg(-turbo): the header walked by hand for the size, the pixels decoded by
// the library straight into RGBA rows.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/render/PictureCodecs.h"

namespace eng::picture_codecs {
namespace {

// A progressive picture keeps every coefficient until its last scan; past this the library gives up
// (it has no backing store) rather than take what a huge claimed size asks for.
constexpr long kDecoderMemory = 512L << 20;

struct ErrorJump {
    jpeg_error_mgr manager;  // first: the library's pointer to it is a pointer to this
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr c) {
    auto* e = reinterpret_cast<ErrorJump*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings pass, except running out of data: the library would make up the rest of the picture.
void onMessage(j_common_ptr c, int level) {
    if (level != -1 || c->err->msg_code != JWRN_JPEG_EOF) return;
    auto* e = reinterpret_cast<ErrorJump*>(c->err);
    std::snprintf(e->message, sizeof e->message, "a JPEG cut short");
    std::longjmp(e->jump, 1);
}

// The library's part, kept apart from every object with a destructor: a jump out of the library
// comes back here, and `image` is only written through.
bool decodeInto(const uint8_t* data, std::size_t size, Image* image, std::string* why) {
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = onError;
    error.manager.emit_message = onMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        *why = error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kDecoderMemory;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        *why = "a CMYK JPEG";
        return false;
    }
    if (!acceptedSide(info.image_width) || !acceptedSide(info.image_height)) {
        jpeg_destroy_decompress(&info);
        *why = sizeRefused(info.image_width, info.image_height);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;  // grey as well: R = G = B, full alpha
    jpeg_start_decompress(&info);
    const std::size_t width = info.output_width;
    image->width = static_cast<int>(info.output_width);
    image->height = static_cast<int>(info.output_height);
    // Rows are added as they come, so a file cut short costs only what it held.
    image->pixels.reserve(width * info.output_height);
    while (info.output_scanline < info.output_height) {
        const std::size_t row = info.output_scanline;
        image->pixels.resize((row + 1) * width);
        auto* line = reinterpret_cast<JSAMPROW>(image->pixels.data() + row * width);
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool isJpeg(const uint8_t* d, std::size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

Header jpegSize(const uint8_t* d, std::size_t n, PictureSize& out, std::string& why) {
    // Segments after the start of the picture: 0xFF (repeated as fill), the marker, and for most a
    // big-endian length that counts itself. The frame header (SOFn) holds the size.
    for (std::size_t at = 2;;) {
        if (at >= n) return Header::Short;
        if (d[at] != 0xFF) {
            why = "a JPEG with damaged markers";
            return Header::Refused;
        }
        while (at < n && d[at] == 0xFF) ++at;
        if (at >= n) return Header::Short;
        const uint8_t marker = d[at++];
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) {
            why = "a JPEG without a frame header";
            return Header::Refused;
        }
        if (at + 2 > n) return Header::Short;
        const std::size_t length = std::size_t{d[at]} << 8 | d[at + 1];
        if (length < 2) {
            why = "a JPEG with damaged markers";
            return Header::Refused;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // length (2), precision (1), height (2), width (2)
            if (at + 7 > n) return Header::Short;
            const uint32_t height = uint32_t{d[at + 3]} << 8 | d[at + 4];
            const uint32_t width = uint32_t{d[at + 5]} << 8 | d[at + 6];
            if (!acceptedSide(width) || !acceptedSide(height)) {
                why = sizeRefused(width, height);
                return Header::Refused;
            }
            out = {static_cast<int>(width), static_cast<int>(height)};
            return Header::Read;
        }
        at += length;
    }
}

std::optional<Image> decodeJpeg(const uint8_t* data, std::size_t size, std::string& why) {
    Image image;
    if (!decodeInto(data, size, &image, &why)) return std::nullopt;
    image.opaque = true;
    return image;
}

}  // namespace eng::picture_codecs
