/*
 * Makes a uniquely named folder under the system's temporary directory, fills it on request and
 * deletes it on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace testing_support {

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "gametest-XXXXXX").string();
    // mkdtemp overwrites the X's in templ's own buffer, so the string has to be writable.
    char* made = mkdtemp(templ.data());
    path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without a filesystem exception leaving the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& relative, const std::string& content) const {
    std::filesystem::path p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << content;
    return p.string();
}

}  // namespace testing_support
