/*
 * Resolves asset names to full paths and reads and writes whole files. fullPathForFilename() walks
 * the search paths, the package root and the fallback roots in that order, and isFileExist() and
 * getFileData() build on its answer. Hits are kept in cache_, so each setter of a searched folder
 * empties it. Folders are stored with a trailing slash, which lets a path be formed by plain
 * concatenation.
 */
#include "engine/platform/FileUtils.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"

namespace eng {
namespace {
std::string withSlash(std::string_view dir) {
    std::string s(dir);
    // "res" becomes "res/". An empty folder stays empty, since a lone "/" would turn a relative
    // name into an absolute one.
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a failed lookup read as false instead of throwing. Directories
    // do not count as files.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    // This only names the folder; writeFileAtomically() creates missing parents when something is
    // written.
    return withSlash((tmp / ("eng-writable-" + std::to_string(getpid()))).string());
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

FileUtils& FileUtils::shared() { return sharedInstance<FileUtils>(); }

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {}

void FileUtils::setWritablePath(std::string_view path) { writablePath_ = withSlash(path); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& p : paths) searchPaths_.push_back(withSlash(p));
    cache_.clear();
}

void FileUtils::addSearchPath(std::string_view path) {
    searchPaths_.push_back(withSlash(path));
    // The new path ranks before the package root, so a name remembered from there may now resolve
    // differently.
    cache_.clear();
}

void FileUtils::setPackageRoot(std::string_view path) {
    packageRoot_ = withSlash(path);
    cache_.clear();
}

void FileUtils::setFallbackRoots(const std::vector<std::string>& roots) {
    fallbackRoots_.clear();
    for (const std::string& r : roots) fallbackRoots_.push_back(withSlash(r));
    cache_.clear();
}

std::string FileUtils::resolveDir(std::string_view dir) const {
    // With root "/app/", "res/" gives "/app/res/". Without a root, a relative folder stays
    // relative to the working directory.
    if (isAbsolutePath(dir) || packageRoot_.empty()) return std::string(dir);
    return packageRoot_ + std::string(dir);
}

std::string FileUtils::fullPathForFilename(std::string_view name) {
    if (name.empty()) return "";
    std::string key(name);
    if (isAbsolutePath(name)) return isRegularFile(key) ? key : "";
    if (auto it = cache_.find(key); it != cache_.end()) {
        if (isRegularFile(it->second)) return it->second;
        cache_.erase(it);  // the file went away since it was found
    }
    std::vector<std::string> dirs;
    for (const std::string& sp : searchPaths_) dirs.push_back(resolveDir(sp));
    if (!packageRoot_.empty()) dirs.push_back(packageRoot_);
    dirs.insert(dirs.end(), fallbackRoots_.begin(), fallbackRoots_.end());
    for (const std::string& dir : dirs) {
        std::string candidate = dir + key;
        if (isRegularFile(candidate)) {
            cache_[key] = candidate;
            return candidate;
        }
    }
    return "";
}

bool FileUtils::isFileExist(std::string_view name) { return !fullPathForFilename(name).empty(); }

bool FileUtils::isAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::optional<std::vector<char>> FileUtils::getFileData(std::string_view name) {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return std::nullopt;
    return readWholeFile(full);
}

std::optional<std::vector<char>> readWholeFile(const std::string& path) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) return std::nullopt;
    std::vector<char> data;
    char buf[16384];
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f.get());
        data.insert(data.end(), buf, buf + n);
        // A short count means the end or an error, which ferror() tells apart below. A file of
        // exactly 16384 bytes takes a second, empty read.
        if (n < sizeof buf) break;
    }
    if (std::ferror(f.get())) return std::nullopt;
    return data;
}

bool writeFileAtomically(const std::string& path, std::string_view content) {
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary file lies beside the target, so the rename stays within one file system.
    std::string tmp = path + ".tmp";
    {
        std::unique_ptr<FILE, FileCloser> f(std::fopen(tmp.c_str(), "wb"));
        if (!f) {
            log("cannot write %s: errno %d", tmp.c_str(), errno);
            return false;
        }
        bool ok = std::fwrite(content.data(), 1, content.size(), f.get()) == content.size();
        // With ok on the right, the flush runs even after a failed write.
        ok = std::fflush(f.get()) == 0 && ok;
        // The data must reach the disk before the rename; otherwise a crash could leave the new
        // name on incomplete content.
        ok = fsync(fileno(f.get())) == 0 && ok;
        if (!ok) {
            // Logged first, as closing or removing the file may change errno.
            log("cannot write %s: errno %d", tmp.c_str(), errno);
            f.reset();
            std::remove(tmp.c_str());
            return false;
        }
    }
    // The file is closed by now. If the rename fails, the old target stays as it was.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        log("cannot replace %s: errno %d", path.c_str(), errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
