#include "Login/UnZipFile.h"

#include <minizip/unzip.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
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

// The entry's place in the folder; "" for a name that would leave it (a ".." part, a drive or a
// backslash), which the walk treats as a broken archive.
std::string targetPath(const char* folder, std::string_view entry) {
    std::string_view base(folder);
    while (!entry.empty() && isSeparator(entry.front())) entry.remove_prefix(1);
    std::string_view inner = entry;
    if (!inner.empty() && inner.back() == '/') inner.remove_suffix(1);
    if (!ResourcePath::check(inner)) return {};
    std::string path(base);
    if (!base.empty() && !isSeparator(base.back())) path += '/';
    path += entry;
    return path;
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

Step extractCurrent(void* zip, const char* folder, std::vector<char>& piece) {
    char name[kMaxEntryName];
    unz_file_info64 info{};
    int err = entryInfo(zip, info, name);
    if (err != UNZ_OK) return Step::Stop;
    std::string path = targetPath(folder, name);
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
    std::vector<char> piece(kPieceSize);
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (extractCurrent(zip.get(), folder, piece) == Step::Stop) return 2;
        if (i + 1 == global.number_entry) break;
        err = unzGoToNextFile(zip.get());
        if (err != UNZ_OK) {
            eng::log("error %d with zipfile in unzGoToNextFile\n", err);
            return 2;
        }
    }
    return 0;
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
