#pragma once
// Installs the data files from the package into the writable folder's "Resources/" (where a
// downloaded resource archive can replace them later) and builds the paths every reader uses.

#include <array>
#include <string>
#include <string_view>
#include <vector>

class ResourcesManager {
public:
    static constexpr size_t kDataFileCount = 69;
    // In copy order, relative to the data folder.
    static const std::array<const char*, kDataFileCount> sDataFileList;

    static ResourcesManager* sharedResoucesManager();
    static void purgeSharedResourcesManager();

    // Writable path + "Resources/" + name; the file need not exist.
    std::string getAbsulotePath(std::string_view name) const;
    std::vector<std::string> getResourcesDir() const;

    // One folder, mode 0775; the result of the system call.
    int mymkdir(const char* path) const;
    // The folder and every missing parent: 1 done, 0 empty path or a parent could not be made.
    int makedir(const char* path) const;
    // Copies one data file into destDir (through a temporary name and a rename). False when the file
    // is missing or unreadable, or the copy could not be written, flushed or renamed whole; an empty
    // file is logged and skipped (true: there is nothing to install).
    bool copyFile(const std::string& destDir, const char* name) const;
    // 1 when the files are installed (now or on an earlier run), 0 when any copy failed; then
    // "isInitApp" stays false so the next start tries again.
    int initApp();

private:
    static bool writeThroughTemp(const std::string& dest, const std::vector<char>& data);
};
