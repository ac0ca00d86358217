#pragma once
// Data tables: CSV text cut in place into NUL-terminated cells, with indexes from column name to
// column and from a row's first cell (its id) to its row. No quoting. The table never owns the
// text, which must outlive it unchanged. Row 0 holds the column names.
//
// A table is a few blocks whatever its size: its record, the cell pointers of every row, the
// entries of both indexes with their hash nodes, and the indexes' bucket arrays.

#include <cstdint>

#include "Common/hash.h"

// The game's tables carry two more header lines after the column names: data starts at this row.
constexpr uint32_t kCsvFirstDataRow = 3;

struct csv_index_s {
    const char* key;
    uint32_t num;
};

struct csv_node_s;

struct csv_s {
    int owned;          // cells are dynamic strings freed with the table
    uint32_t columns;
    uint32_t rows;
    hash_s* col_index;  // trimmed column name -> csv_index_s
    hash_s* id_index;   // trimmed first cell -> csv_index_s
    char** cells;       // rows x columns cell pointers, row r's from cells + r * columns
    csv_node_s* nodes;  // every entry of both indexes with its hash node
};

// Cuts text (length bytes) in place. Only lines ended by a line feed count.
csv_s* parse_csv(char* text, uint32_t length);
void free_csv(csv_s* csv);

// Cell text, or null for a missing table, row, column, id or name.
const char* csv_data(const csv_s* csv, int row, int col);
const char* csv_data_f(const csv_s* csv, int row, const char* name);
const char* csv_data_id(const csv_s* csv, const char* id, int col);
const char* csv_data_fid(const csv_s* csv, const char* id, const char* name);

// Lookups that never hand back null: the default stands in for a missing table, row or cell
// (and, for numbers, for a cell without digits).
int csv_int_fid(const csv_s* csv, const char* id, const char* name, int def);
const char* csv_text_fid(const csv_s* csv, const char* id, const char* name, const char* def);
int csv_int_f(const csv_s* csv, int row, const char* name, int def);
const char* csv_text_f(const csv_s* csv, int row, const char* name, const char* def);
