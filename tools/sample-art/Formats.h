#pragma once
// The file formats the game ships its art in, written from a canvas. Each writer makes the folders
// of its path and reports failure (logged by the caller with the path).

#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

namespace sample_art {

bool writePngFile(const std::string& path, const Canvas& canvas);
// Baseline JPEG of the colour (alpha ignored), quality 0..100.
bool writeJpegFile(const std::string& path, const Canvas& canvas, int quality);

// A PVR version 3 texture holding the canvas as RGBA 8888 (straight alpha, one surface, no mip
// levels), the bytes of the file as they stand.
std::vector<uint8_t> pvrV3Rgba8888(const Canvas& canvas);
// The CCZ container: "CCZ!", compression type 0 (zlib), version 2, a reserved word and the
// uncompressed length, every field big-endian, then the zlib stream.
std::vector<uint8_t> cczWrapped(const std::vector<uint8_t>& bytes);
bool writePvrCczFile(const std::string& path, const Canvas& canvas);

bool writeTextFile(const std::string& path, const std::string& text);

}  // namespace sample_art
