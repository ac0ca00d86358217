#pragma once
// Unpacks a zip archive (the zlib package's zip reader) into a folder. Entry names are outside
// input: one that would land outside the folder is skipped.

#include <string>

class UnZipFile {
public:
    // 0 when the archive was opened and walked (also when the walk stopped at an error), 1 when
    // neither the name nor the name with ".zip" opened.
    int unzip(const char* archive, const char* folder);
    // One entry into the folder: 0 done, 1 not found or not written.
    int extractOne(const char* archive, const char* entry, const char* folder);
    // Logs every entry with its size.
    int list(const char* archive);
};
