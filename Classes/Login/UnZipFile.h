#pragma once
// Unpacks a zip archive (the zlib package's zip reader) into a folder, whole or not at all: the
// entries go into a scratch folder beside it first and move in only once every one has passed.
// Entry names are outside input: a name that would land outside the folder stops the walk like any
// broken entry.

class UnZipFile {
public:
    // 0 when every entry was unpacked, 1 when neither the name nor the name with ".zip" opened,
    // 2 when the walk stopped at an error (the folder is left as it was).
    int unzip(const char* archive, const char* folder);
    // One entry into the folder: 0 done, 1 not found or not written.
    int extractOne(const char* archive, const char* entry, const char* folder);
    // Logs every entry with its size: 0, or 1 when the archive did not open.
    int list(const char* archive);
};
