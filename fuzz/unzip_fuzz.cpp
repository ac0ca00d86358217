// Random bytes and mutated small archives through the unpacking of a resource archive into a
// scratch folder: whatever the archive's entries say, nothing is written outside that folder.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Login/UnZipFile.h"
#include "engine/base/Log.h"

namespace {

namespace fs = std::filesystem;

// root/archive.zip is the input; root/a/b/out/ the folder it is unpacked into, so an entry that
// climbs out lands in a/b, a or root, where it is seen.
fs::path g_root;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void removeRoot() {
    std::error_code ec;
    if (!g_root.empty()) fs::remove_all(g_root, ec);
}

// Every path under root is the archive, one of the folders on the way to out, or inside out; and
// nothing anywhere is a link (a link could lead a later write elsewhere).
void checkScratch(const fs::path& out) {
    const fs::path archive = g_root / "archive.zip";
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(g_root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        require(!it->is_symlink());
        if (p == archive || p == g_root / "a" || p == g_root / "a" / "b" || p == out) continue;
        auto rel = p.lexically_relative(out);
        require(!rel.empty() && *rel.begin() != "..");
    }
    require(!ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogSink([](std::string_view) {});
    std::string pattern = (fs::temp_directory_path() / "unzip_fuzz_XXXXXX").string();
    require(mkdtemp(pattern.data()) != nullptr);
    g_root = pattern;
    std::atexit(removeRoot);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path archive = g_root / "archive.zip";
    const fs::path out = g_root / "a" / "b" / "out";
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
    require(!ec);
    FILE* f = std::fopen(archive.c_str(), "wb");
    require(f != nullptr);
    require(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);

    UnZipFile unzip;
    const int result = unzip.unzip(archive.c_str(), (out.string() + "/").c_str());
    require(result >= 0 && result <= 2);
    checkScratch(out);
    return 0;
}
