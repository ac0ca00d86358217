// Writes the sample art set: make-sample-art --data RESOURCES --out DIR. The same tables give the
// same files, byte for byte.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Parts.h"

int main(int argc, char** argv) {
    std::string data, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--data")
            data = argv[i + 1];
        else if (arg == "--out")
            out = argv[i + 1];
    }
    if (data.empty() || out.empty()) {
        std::fprintf(stderr, "usage: make-sample-art --data RESOURCES --out DIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // A set made again starts empty, so that nothing of an older set stays behind; a folder that
    // holds anything else is left alone.
    const std::filesystem::path marker = std::filesystem::path(out) / ".sample-art";
    std::error_code ec;
    if (std::filesystem::exists(out, ec) && !std::filesystem::is_empty(out, ec) && !std::filesystem::exists(marker, ec)) {
        std::fprintf(stderr, "make-sample-art: %s holds other files; not writing there\n", out.c_str());
        return 1;
    }
    std::filesystem::remove_all(out, ec);
    std::filesystem::create_directories(out, ec);
    if (std::FILE* f = std::fopen(marker.c_str(), "w")) std::fclose(f);
    sample_art::Art art(out, data);
    sample_art::writeMaps(art);
    sample_art::writeUnits(art);
    sample_art::writeEffects(art);
    sample_art::writePictures(art);
    sample_art::writeFonts(art);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("make-sample-art: %d files in %s (%.1f s)\n", art.files(), out.c_str(), seconds);
    return art.failures() == 0 ? 0 : 1;
}
