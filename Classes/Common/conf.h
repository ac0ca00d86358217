#pragma once
// Configuration files of "[section]" lines and "key = value" lines; "#" starts a comment.

#include <cstdint>

struct conf_item_s {
    char* section;
    char* key;
    char* value;
};

struct conf_s {
    char* path;
    int32_t count;         // slots; those no line filled stay empty at the end
    conf_item_s* entries;
};

// Nothing for no path, an unreadable file, a file without entry lines, or when memory runs out.
conf_s* conf_init(const char* path);
// The value of the first entry with the key, in the section (any section for none); or nothing.
const char* conf_get(const conf_s* conf, const char* section, const char* key);
void conf_free(conf_s* conf);
