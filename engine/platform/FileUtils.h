#pragma once
// The writable folder, the search paths and whole-file reads.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& shared();

    FileUtils();

    // Always ends with "/". Until set, a per-process folder under the system's temporary folder.
    const std::string& writablePath() const { return writablePath_; }
    void setWritablePath(std::string_view path);

    // Relative names are tried against each search path in order, then against the package root,
    // then against the fallback roots. A relative search path is taken below the package root.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(std::string_view path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void setPackageRoot(std::string_view path);
    const std::string& packageRoot() const { return packageRoot_; }
    // Folders of assets searched after the package root, in order: a second package whose files
    // never shadow the first one's (generated sample art behind a game's own).
    void setFallbackRoots(const std::vector<std::string>& roots);
    const std::vector<std::string>& fallbackRoots() const { return fallbackRoots_; }

    // The full path of an existing file, or "" when it is found nowhere. Misses are not cached.
    std::string fullPathForFilename(std::string_view name);
    bool isFileExist(std::string_view name);
    static bool isAbsolutePath(std::string_view path);
    // The whole file (resolved like fullPathForFilename), or nothing when it cannot be read.
    std::optional<std::vector<char>> getFileData(std::string_view name);
    // Forgets the remembered lookups, e.g. after files were copied into the writable folder.
    void purgeCachedEntries() { cache_.clear(); }

private:
    std::string resolveDir(std::string_view dir) const;

    std::string writablePath_;
    std::string packageRoot_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> fallbackRoots_;
    std::unordered_map<std::string, std::string> cache_;
};

// Reads a file by its own path, looping until the end; nothing when it cannot be opened or read.
std::optional<std::vector<char>> readWholeFile(const std::string& path);
// Writes through a temporary file and a rename, so a crash never leaves a half-written file.
bool writeFileAtomically(const std::string& path, std::string_view content);

}  // namespace eng
