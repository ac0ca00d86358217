/*
 * Turns a canvas or a string into file bytes and puts them on disk. PNG goes through eng::writePng
 * and JPEG row by row through libjpeg, while the texture path builds a PVR image in memory, wraps
 * it as CCZ and hands the result to the same byte writer as text. Each file writer creates the
 * parent folders before it opens anything, and returns false when that or the opening fails.
 */
#include "Formats.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include <jpeglib.h>
#include <zlib.h>

namespace sample_art {
namespace {

// Runs only for a non-null handle, as unique_ptr skips its deleter on null. The result of fclose
// is dropped, so the writers call fflush themselves to learn of a failed write.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

bool makeParent(const std::string& path) {
    std::error_code ec;
    // A bare file name has an empty parent: nothing is created, ec stays clear and the answer is
    // true. Folders that already exist are no error either.
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return !ec;
}

bool writeBytes(const std::string& path, const void* data, std::size_t size) {
    if (!makeParent(path)) return false;
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    return f && std::fwrite(data, 1, size, f.get()) == size && std::fflush(f.get()) == 0;
}

// Lowest byte first, whatever the host's byte order: 0x03525650 goes out as 50 56 52 03.
void putLittle32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putBig(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

bool writePngFile(const std::string& path, const Canvas& canvas) {
    return makeParent(path) && eng::writePng(path, canvas.image(), false);
}

bool writeJpegFile(const std::string& path, const Canvas& canvas, int quality) {
    if (canvas.width() <= 0 || canvas.height() <= 0 || !makeParent(path)) return false;
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = static_cast<JDIMENSION>(canvas.width());
    cinfo.image_height = static_cast<JDIMENSION>(canvas.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after them
    // because they would overwrite its tables.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(canvas.width()) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop; the one row
    // buffer is refilled each time.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < canvas.width(); ++x) {
            const Rgba p = canvas.at(x, y);
            row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Hands libjpeg's last buffered bytes to the FILE, so it has to precede the fflush below.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fflush(f.get()) == 0;
}

std::vector<uint8_t> pvrV3Rgba8888(const Canvas& canvas) {
    std::vector<uint8_t> out;
    putLittle32(out, 0x03525650);  // "PVR", 3
    putLittle32(out, 0);           // flags: colour not premultiplied
    // Pixel format: the channel names in the low word, their bit counts in the high one.
    out.insert(out.end(), {'r', 'g', 'b', 'a', 8, 8, 8, 8});
    putLittle32(out, 0);  // colour space: linear RGB
    putLittle32(out, 0);  // channel type: unsigned byte, normalised
    // Height comes before width in this header. All fields together take 52 bytes, so a 2 × 2
    // canvas yields 52 + 16 = 68.
    putLittle32(out, static_cast<uint32_t>(canvas.height()));
    putLittle32(out, static_cast<uint32_t>(canvas.width()));
    putLittle32(out, 1);  // depth
    putLittle32(out, 1);  // surfaces
    putLittle32(out, 1);  // faces
    putLittle32(out, 1);  // mip levels
    putLittle32(out, 0);  // metadata bytes
    for (const Rgba& p : canvas.pixels()) out.insert(out.end(), {p.r, p.g, p.b, p.a});
    return out;
}

std::vector<uint8_t> cczWrapped(const std::vector<uint8_t>& bytes) {
    uLongf packed = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out;
    out.insert(out.end(), {'C', 'C', 'Z', '!'});
    putBig(out, 0, 2);  // zlib
    putBig(out, 2, 2);  // version
    putBig(out, 0, 4);  // reserved
    putBig(out, static_cast<uint32_t>(bytes.size()), 4);
    const std::size_t head = out.size();
    // Room for zlib's worst case; compress2 then sets packed to the real length and the second
    // resize cuts the tail off.
    out.resize(head + packed);
    if (compress2(out.data() + head, &packed, bytes.data(), static_cast<uLong>(bytes.size()), 3) != Z_OK) return {};
    out.resize(head + packed);
    return out;
}

bool writePvrCczFile(const std::string& path, const Canvas& canvas) {
    const std::vector<uint8_t> file = cczWrapped(pvrV3Rgba8888(canvas));
    // A good result holds at least the 16 header bytes, so empty can only mean that compression
    // failed.
    return !file.empty() && writeBytes(path, file.data(), file.size());
}

bool writeTextFile(const std::string& path, const std::string& text) {
    return writeBytes(path, text.data(), text.size());
}

}  // namespace sample_art
