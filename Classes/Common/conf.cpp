#include "Common/conf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/helpers.h"
#include "Common/utf8fit.h"

namespace {

constexpr size_t kLine = 1024;     // lines are read in pieces of at most 1023 characters
constexpr size_t kSection = 64;    // section names keep at most 63 bytes

// An entry line holds "=" neither as its first nor as its last character.
char* inner_equals(char* line) {
    char* eq = strchr(line, '=');
    return eq && eq != line && eq[1] != '\0' ? eq : nullptr;
}

// Comments are not cut here, so this may count lines the second pass then skips.
int32_t count_entry_lines(FILE* f) {
    char line[kLine];
    int32_t count = 0;
    while (fgets(line, sizeof line, f)) {
        if (inner_equals(trim(line)) && count < INT32_MAX) ++count;
    }
    return count;
}

char* dup_trimmed(char* text) { return strdup(trim(text)); }

// Fills the slots from the file's lines; never more than the slots there are. False when memory
// runs out.
bool read_entries(FILE* f, conf_s* conf) {
    char line[kLine];
    char section[kSection] = "";
    int32_t used = 0;
    while (used < conf->count && fgets(line, sizeof line, f)) {
        char* text = trim(line);
        if (char* hash = strchr(text, '#')) *hash = '\0';
        size_t len = strlen(text);
        if (len == 0) continue;
        if (text[0] == '[' && text[len - 1] == ']') {
            utf8_copy(section, sizeof section, text + 1, len - 2);
            continue;
        }
        char* eq = inner_equals(text);
        if (!eq) continue;
        *eq = '\0';
        conf_item_s& item = conf->entries[used++];
        item.section = strdup(section);
        item.key = dup_trimmed(text);
        item.value = dup_trimmed(eq + 1);
        if (!item.section || !item.key || !item.value) return false;
    }
    return true;
}

}  // namespace

conf_s* conf_init(const char* path) {
    if (!path) return nullptr;
    FILE* f = fopen(path, "r");
    if (!f) return nullptr;
    int32_t count = count_entry_lines(f);
    conf_s* conf = count > 0 ? static_cast<conf_s*>(calloc(1, sizeof(conf_s))) : nullptr;
    if (conf) {
        conf->count = count;
        conf->path = strdup(path);
        conf->entries = static_cast<conf_item_s*>(calloc(static_cast<size_t>(count), sizeof(conf_item_s)));
        rewind(f);
        if (!conf->path || !conf->entries || !read_entries(f, conf)) {
            conf_free(conf);
            conf = nullptr;
        }
    }
    fclose(f);
    return conf;
}

const char* conf_get(const conf_s* conf, const char* section, const char* key) {
    if (!conf || !key || !conf->entries) return nullptr;
    for (int32_t i = 0; i < conf->count && conf->entries[i].key; ++i) {
        const conf_item_s& item = conf->entries[i];
        if (strcmp(item.key, key) == 0 && (!section || strcmp(item.section, section) == 0)) return item.value;
    }
    return nullptr;
}

void conf_free(conf_s* conf) {
    if (!conf) return;
    for (int32_t i = 0; conf->entries && i < conf->count; ++i) {
        free(conf->entries[i].section);
        free(conf->entries[i].key);
        free(conf->entries[i].value);
    }
    free(conf->entries);
    free(conf->path);
    free(conf);
}
