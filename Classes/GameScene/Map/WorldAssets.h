#pragma once
// What the world's parts read the same way: cells of the data tables by row, the monster sheet of a
// kind, and frame animations of numbered frame names.

#include <string>

#include "Common/csv.h"
#include "engine/sprites/Animation.h"

struct csv_s;

namespace world_assets {

// Data rows of a table start at row 3 (the first three lines are its header).
constexpr int kFirstDataRow = static_cast<int>(kCsvFirstDataRow);

int rowCount(const csv_s* table);
// A cell read as a whole number; false for a missing table, row or cell, or a cell without digits.
bool cellNumber(const csv_s* table, int row, const char* column, long* out);
bool cellIs(const csv_s* table, int row, const char* column, long value);
// "animation/monsteraction/<monster_wait>" of a kind; "" without a usable "monster_wait" (a name that
// leaves its folder counts as missing) or for a monster of type 2, which has no sheet.
std::string monsterSheetStem(const csv_s* monsters, long kind);
// The frames named by pattern (one %s for the stem, one number) from first to last.
eng::Animation* numberedFrames(const char* pattern, const char* stem, int first, int last, float delay,
                               eng::Animation::Missing missing);

}  // namespace world_assets
