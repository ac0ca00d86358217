// Writes the sample art set: make-sample-art --data RESOURCES --out DIR. The same tables give the
// same files, byte for byte.

#include <chrono>
#include <cstdio>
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
    const int files = sample_art::writeSampleArt(data, out);
    if (files < 0) return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("make-sample-art: %d files in %s (%.1f s)\n", files, out.c_str(), seconds);
    return 0;
}
