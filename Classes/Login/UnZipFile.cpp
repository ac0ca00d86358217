#include "Login/UnZipFile.h"

#include <minizip/unzip.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/ResourcePath.h"
#include "Common/ResourcesManager.h"
#include "engine/base/Log.h"

namespace {

constexpr size_t kPieceSize = 8192;
constexpr size_t kMaxEntryName = 1024;

enum class Step { Next, Stop };

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

namespace fs = std::filesystem;

// The folder an archive is unpacked into first, beside the target (so that each entry moves in with
// one rename on the same file system); emptied when made and removed when it goes.
class Scratch {
public:
    explicit Scratch(std::string_view folder) {
        while (!folder.empty() && isSeparator(folder.back())) folder.remove_suffix(1);
        if (folder.empty()) return;
        path_ = std::string(folder) + ".unpacking/";
        std::error_code ec;
        fs::remove_all(path_, ec);
        if (!fs::create_directories(path_, ec)) path_.clear();
    }
    ~Scratch() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    // "" when it could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The current entry's info and name. The reader leaves a name as long as the buffer unterminated,
// so such a name is refused (UNZ_BADZIPFILE) rather than read past its end.
int entryInfo(void* zip, unz_file_info64& info, char (&name)[kMaxEntryName]) {
    int err = unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
    if (err == UNZ_OK && info.size_filename >= sizeof(name)) err = UNZ_BADZIPFILE;
    if (err != UNZ_OK) {
        name[0] = '\0';
        eng::log("error %d with zipfile in unzGetCurrentFileInfo\n", err);
    }
    return err;
}

Zip openArchive(const char* archive) {
    Zip zip(unzOpen64(archive));
    if (zip) return zip;
    std::string withZip = std::string(archive) + ".zip";
    zip.reset(unzOpen64(withZip.c_str()));
    if (!zip) eng::log("Cannot open %s or %s.zip\n", archive, archive);
    return zip;
}

// The entry's name inside the folder; "" for a name that would leave it (a ".." part, a drive or a
// backslash), which the walk treats as a broken archive.
std::string innerName(std::string_view entry) {
    while (!entry.empty() && isSeparator(entry.front())) entry.remove_prefix(1);
    std::string_view inner = entry;
    if (!inner.empty() && inner.back() == '/') inner.remove_suffix(1);
    if (!ResourcePath::check(inner)) return {};
    return std::string(entry);
}

std::string inFolder(std::string_view folder, std::string_view inner) {
    std::string path(folder);
    if (!folder.empty() && !isSeparator(folder.back())) path += '/';
    path += inner;
    return path;
}

std::string targetPath(const char* folder, std::string_view entry) {
    std::string inner = innerName(entry);
    return inner.empty() ? std::string() : inFolder(folder, inner);
}

void makeFolders(const std::string& path) {
    eng::log("dir %s", path.c_str());
    ResourcesManager::sharedResoucesManager()->makedir(path.c_str());
}

void setModificationTime(const std::string& path, const tm_unz& date) {
    std::tm when{};
    when.tm_sec = static_cast<int>(date.tm_sec);
    when.tm_min = static_cast<int>(date.tm_min);
    when.tm_hour = static_cast<int>(date.tm_hour);
    when.tm_mday = static_cast<int>(date.tm_mday);
    when.tm_mon = static_cast<int>(date.tm_mon);
    when.tm_year = static_cast<int>(date.tm_year > 1900 ? date.tm_year - 1900 : date.tm_year);
    when.tm_isdst = -1;
    utimbuf times{};
    times.actime = times.modtime = std::mktime(&when);
    utime(path.c_str(), &times);
}

File createFile(const std::string& path) {
    File out(std::fopen(path.c_str(), "wb"));
    if (out) return out;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return out;
    makeFolders(path.substr(0, slash));
    out.reset(std::fopen(path.c_str(), "wb"));
    return out;
}

// Copies the open entry into the file; Stop on a read or write error.
Step copyEntry(void* zip, FILE* out, std::vector<char>& piece) {
    for (;;) {
        int got = unzReadCurrentFile(zip, piece.data(), static_cast<unsigned>(piece.size()));
        if (got < 0) {
            eng::log("error %d with zipfile in unzReadCurrentFile\n", got);
            return Step::Stop;
        }
        if (got == 0) return Step::Next;
        if (std::fwrite(piece.data(), 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
            eng::log("error in writing extracted file\n");
            return Step::Stop;
        }
    }
}

// The current entry into the folder `into`; *inner (when given) takes its name inside the folder.
Step extractCurrent(void* zip, const char* into, std::vector<char>& piece, std::string* inner = nullptr) {
    char name[kMaxEntryName];
    unz_file_info64 info{};
    int err = entryInfo(zip, info, name);
    if (err != UNZ_OK) return Step::Stop;
    std::string path = targetPath(into, name);
    if (inner) *inner = innerName(name);
    if (path.empty()) {
        eng::log("entry refused, walk stopped\n");
        return Step::Stop;
    }
    std::string_view entry(name);
    if (!entry.empty() && isSeparator(entry.back())) {
        eng::log("creating directory: %s\n", path.c_str());
        makeFolders(path);
        return Step::Next;
    }
    err = unzOpenCurrentFilePassword(zip, nullptr);
    if (err != UNZ_OK) {
        eng::log("error %d with zipfile in unzOpenCurrentFilePassword\n", err);
        return Step::Stop;
    }
    File out = createFile(path);
    if (!out) {
        eng::log("error opening %s\n", path.c_str());
        unzCloseCurrentFile(zip);
        return Step::Stop;
    }
    eng::log(" extracting: %s\n", path.c_str());
    Step step = copyEntry(zip, out.get(), piece);
    out.reset();
    err = unzCloseCurrentFile(zip);
    if (err != UNZ_OK) {
        eng::log("error %d with zipfile in unzCloseCurrentFile\n", err);
        step = Step::Stop;
    }
    if (step == Step::Next) setModificationTime(path, info.tmu_date);
    return step;
}

// Moves the unpacked entries from the scratch folder into the folder, one rename each (replacing
// what is there), folders first made where an entry needs them.
bool moveIn(const std::string& scratch, const char* folder, const std::vector<std::string>& entries) {
    for (const std::string& inner : entries) {
        const fs::path to = inFolder(folder, inner);
        std::error_code ec;
        if (!inner.empty() && isSeparator(inner.back())) {
            fs::create_directories(to, ec);
        } else {
            if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
            fs::rename(inFolder(scratch, inner), to, ec);
        }
        if (ec) {
            eng::log("error moving %s into place: %s\n", inner.c_str(), ec.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int UnZipFile::unzip(const char* archive, const char* folder) {
    if (!archive || !folder) return 1;
    Zip zip = openArchive(archive);
    if (!zip) return 1;
    eng::log("%s opened\n", archive);
    unz_global_info64 global{};
    int err = unzGetGlobalInfo64(zip.get(), &global);
    if (err != UNZ_OK) {
        eng::log("error %d with zipfile in unzGetGlobalInfo \n", err);
        return 2;
    }
    // The folder changes only once every entry has passed.
    Scratch scratch(folder);
    if (scratch.path().empty()) {
        eng::log("no scratch folder beside %s\n", folder);
        return 2;
    }
    std::vector<char> piece(kPieceSize);
    std::vector<std::string> entries;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        std::string inner;
        if (extractCurrent(zip.get(), scratch.path().c_str(), piece, &inner) == Step::Stop) return 2;
        // A name that comes twice was overwritten in the scratch folder: it moves in once.
        if (std::find(entries.begin(), entries.end(), inner) == entries.end()) entries.push_back(std::move(inner));
        if (i + 1 == global.number_entry) break;
        err = unzGoToNextFile(zip.get());
        if (err != UNZ_OK) {
            eng::log("error %d with zipfile in unzGoToNextFile\n", err);
            return 2;
        }
    }
    return moveIn(scratch.path(), folder, entries) ? 0 : 2;
}

int UnZipFile::extractOne(const char* archive, const char* entry, const char* folder) {
    if (!archive || !entry || !folder) return 1;
    Zip zip = openArchive(archive);
    if (!zip) return 1;
    if (unzLocateFile(zip.get(), entry, 0) != UNZ_OK) {
        eng::log("file %s not found in the zipfile\n", entry);
        return 1;
    }
    std::vector<char> piece(kPieceSize);
    return extractCurrent(zip.get(), folder, piece) == Step::Next ? 0 : 1;
}

int UnZipFile::list(const char* archive) {
    if (!archive) return 1;
    Zip zip = openArchive(archive);
    if (!zip) return 1;
    unz_global_info64 global{};
    int err = unzGetGlobalInfo64(zip.get(), &global);
    if (err != UNZ_OK) {
        eng::log("error %d with zipfile in unzGetGlobalInfo \n", err);
        return 1;
    }
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        char name[kMaxEntryName];
        unz_file_info64 info{};
        if (entryInfo(zip.get(), info, name) != UNZ_OK) return 1;
        eng::log("%10llu  %s\n", static_cast<unsigned long long>(info.uncompressed_size),
                 ResourcePath::isSafe(name) ? name : "(unsafe name)");
        if (i + 1 < global.number_entry && unzGoToNextFile(zip.get()) != UNZ_OK) break;
    }
    return 0;
}
