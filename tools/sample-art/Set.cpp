#include <cstdio>
#include <filesystem>

#include "Parts.h"

namespace sample_art {

int writeSampleArt(const std::string& data, const std::string& out) {
    // A set made again starts empty, so that nothing of an older set stays behind; a folder that
    // holds anything else is left alone.
    const std::filesystem::path marker = std::filesystem::path(out) / ".sample-art";
    std::error_code ec;
    if (std::filesystem::exists(out, ec) && !std::filesystem::is_empty(out, ec) && !std::filesystem::exists(marker, ec)) {
        std::fprintf(stderr, "make-sample-art: %s holds other files; not writing there\n", out.c_str());
        return -1;
    }
    std::filesystem::remove_all(out, ec);
    std::filesystem::create_directories(out, ec);
    if (std::FILE* f = std::fopen(marker.c_str(), "w")) std::fclose(f);
    Art art(out, data);
    writeMaps(art);
    writeUnits(art);
    writeEffects(art);
    writePictures(art);
    writeFonts(art);
    return art.failures() == 0 ? art.files() : -1;
}

}  // namespace sample_art
