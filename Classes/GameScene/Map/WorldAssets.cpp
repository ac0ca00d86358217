/*
 * Helpers that read table cells by row and turn table values into sheet paths and frame
 * animations, keeping no state of their own.
 */
#include "GameScene/Map/WorldAssets.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Common/ResourcePath.h"
#include "Common/csv.h"

namespace world_assets {

int rowCount(const csv_s* table) { return table ? static_cast<int>(table->rows) : 0; }

// Text after the digits is ignored, so "12abc" gives 12, while "abc" fails because strtol consumes
// nothing. On failure out keeps its old value.
bool cellNumber(const csv_s* table, int row, const char* column, long* out) {
    const char* text = csv_data_f(table, row, column);
    if (!text || !*text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text) return false;
    *out = v;
    return true;
}

// A missing or non-numeric cell matches no value, not even 0.
bool cellIs(const csv_s* table, int row, const char* column, long value) {
    long v = 0;
    return cellNumber(table, row, column, &v) && v == value;
}

std::string monsterSheetStem(const csv_s* monsters, long kind) {
    std::string key = std::to_string(kind);
    std::string wait = ResourcePath::checked(csv_text_fid(monsters, key.c_str(), "monster_wait", ""));
    // A missing "monster_type" reads as 0, so such a kind still gets its sheet.
    if (wait.empty() || csv_int_fid(monsters, key.c_str(), "monster_type", 0) == 2) return {};
    return "animation/monsteraction/" + wait;
}

// The pattern must take a string and then an int, in that order. With first above last the name
// list is empty.
eng::Animation* numberedFrames(const char* pattern, const char* stem, int first, int last, float delay,
                               eng::Animation::Missing missing) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        char name[256];
        std::snprintf(name, sizeof name, pattern, stem, i);
        names.push_back(name);
    }
    return eng::Animation::createWithFrameNames(names, delay, missing);
}

}  // namespace world_assets
