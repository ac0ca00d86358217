#include "Common/csv.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Common/dstr.h"
#include "Common/helpers.h"

// An index entry and its hash node side by side, in the table's one block of them.
struct csv_node_s {
    hash_entry_s link;
    csv_index_s index;
};

namespace {

const csv_index_s* index_find(const hash_s* index, const char* key) {
    return static_cast<const csv_index_s*>(hash_search(index, key));
}

uint32_t count_commas(const char* line, const char* end) {
    uint32_t n = 0;
    for (const char* p = line; (p = static_cast<const char*>(memchr(p, ',', static_cast<size_t>(end - p))));
         ++p)
        ++n;
    return n;
}

// The table being cut, with room for the cells of capacity rows.
struct Parser {
    csv_s* csv;
    size_t capacity = 0;
};

// Room for the cells of one more row (the block doubles); false when memory runs out.
bool reserve_row(Parser& p, size_t guess) {
    if (p.csv->rows < p.capacity) return true;
    const size_t want = p.capacity ? 2 * p.capacity : guess;
    if (want > SIZE_MAX / sizeof(char*) / p.csv->columns) return false;
    auto* cells = static_cast<char**>(realloc(p.csv->cells, want * p.csv->columns * sizeof(char*)));
    if (!cells) return false;
    p.csv->cells = cells;
    p.capacity = want;
    return true;
}

// Cuts the line [line, end) at its first cuts commas into row's cuts + 1 cells; false, with the
// line left as it was, when it has fewer commas.
bool cut_row(char** row, char* line, char* end, uint32_t cuts) {
    row[0] = line;
    for (uint32_t c = 1; c <= cuts; ++c) {
        auto* comma = static_cast<char*>(memchr(row[c - 1], ',', static_cast<size_t>(end - row[c - 1])));
        if (!comma) {
            for (uint32_t put = 1; put < c; ++put) row[put][-1] = ',';
            return false;
        }
        *comma = '\0';
        row[c] = comma + 1;
    }
    return true;
}

bool parse_header(Parser& p, char* line, char* end, uint32_t length) {
    csv_s* csv = p.csv;
    csv->columns = count_commas(line, end) + 1;
    csv->col_index = hash_create(csv->columns);
    // Rows about as long as the names: a first guess at the rows to come.
    const size_t guess = length / static_cast<size_t>(end - line + 1) + 1;
    if (!csv->col_index || !reserve_row(p, guess)) return false;
    cut_row(csv->cells, line, end, csv->columns - 1);
    for (uint32_t c = 0; c < csv->columns; ++c) trim(csv->cells[c]);
    csv->rows = 1;
    return true;
}

bool parse_line(Parser& p, char* line, char* end) {
    csv_s* csv = p.csv;
    if (!reserve_row(p, 0)) return false;
    char** row = csv->cells + static_cast<size_t>(csv->rows) * csv->columns;
    // Short lines get no row number.
    if (!cut_row(row, line, end, csv->columns - 1)) return true;
    trim(row[0]);
    ++csv->rows;
    return true;
}

bool index_add(hash_s* index, csv_node_s* node, const char* key, uint32_t num) {
    node->index = {key, num};
    node->link.key = key;
    node->link.value = &node->index;
    return hash_link(index, &node->link, HASH_AFTER_HEAD) == 0;
}

// Both indexes, entered in row order as the rows were cut: the column names, then the ids of row 0
// and of every data row. A one-column table has no data ids: its only id key is the column name.
bool build_indexes(csv_s* csv, uint32_t lines) {
    const uint64_t id_buckets = uint64_t{2} * lines;
    csv->id_index = hash_create(id_buckets > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(id_buckets));
    if (!csv->id_index) return false;
    if (csv->rows == 0) return true;
    const uint32_t ids = csv->columns == 1 ? 1 : csv->rows;
    csv->nodes = static_cast<csv_node_s*>(malloc((size_t{csv->columns} + ids) * sizeof(csv_node_s)));
    if (!csv->nodes) return false;
    csv_node_s* node = csv->nodes;
    for (uint32_t c = 0; c < csv->columns; ++c)
        if (!index_add(csv->col_index, node++, csv->cells[c], c)) return false;
    for (uint32_t r = 0; r < ids; ++r)
        if (!index_add(csv->id_index, node++, csv->cells[static_cast<size_t>(r) * csv->columns], r)) return false;
    return true;
}

const csv_index_s* column(const csv_s* csv, const char* name) {
    return csv && name ? index_find(csv->col_index, name) : nullptr;
}

const csv_index_s* row_of(const csv_s* csv, const char* id) {
    return csv && id ? index_find(csv->id_index, id) : nullptr;
}

int to_int(const char* cell, int def) {
    if (!cell) return def;
    char* end = nullptr;
    errno = 0;
    long v = strtol(cell, &end, 10);
    if (end == cell) return def;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

csv_s* parse_csv(char* text, uint32_t length) {
    if (!text) return nullptr;
    auto* csv = static_cast<csv_s*>(calloc(1, sizeof(csv_s)));
    if (!csv) return nullptr;
    Parser p{csv};
    // Lines are the byte ranges between line feeds; a NUL inside one only shortens its cells.
    uint32_t lines = 0;
    char* const stop = text + length;
    for (char* line = text; line < stop;) {
        auto* end = static_cast<char*>(memchr(line, '\n', static_cast<size_t>(stop - line)));
        if (!end) break;
        *end = '\0';
        bool ok = lines++ == 0 ? parse_header(p, line, end, length) : parse_line(p, line, end);
        if (!ok) {
            free_csv(csv);
            return nullptr;
        }
        line = end + 1;
    }
    if (!build_indexes(csv, lines)) {
        free_csv(csv);
        return nullptr;
    }
    return csv;
}

void free_csv(csv_s* csv) {
    if (!csv) return;
    hash_free_f(csv->col_index, HASH_KEEP_ENTRIES);
    hash_free_f(csv->id_index, HASH_KEEP_ENTRIES);
    free(csv->nodes);
    const size_t cells = static_cast<size_t>(csv->rows) * csv->columns;
    for (size_t c = 0; csv->owned && c < cells; ++c) dstrfree(csv->cells[c]);
    free(csv->cells);
    free(csv);
}

const char* csv_data(const csv_s* csv, int row, int col) {
    if (!csv || row < 0 || col < 0 || static_cast<uint32_t>(row) >= csv->rows ||
        static_cast<uint32_t>(col) >= csv->columns)
        return nullptr;
    return csv->cells[static_cast<size_t>(row) * csv->columns + static_cast<size_t>(col)];
}

const char* csv_data_f(const csv_s* csv, int row, const char* name) {
    const csv_index_s* c = column(csv, name);
    return c ? csv_data(csv, row, static_cast<int>(c->num)) : nullptr;
}

const char* csv_data_id(const csv_s* csv, const char* id, int col) {
    const csv_index_s* r = row_of(csv, id);
    return r ? csv_data(csv, static_cast<int>(r->num), col) : nullptr;
}

const char* csv_data_fid(const csv_s* csv, const char* id, const char* name) {
    const csv_index_s* r = row_of(csv, id);
    return r ? csv_data_f(csv, static_cast<int>(r->num), name) : nullptr;
}

int csv_int_fid(const csv_s* csv, const char* id, const char* name, int def) {
    return to_int(csv_data_fid(csv, id, name), def);
}

const char* csv_text_fid(const csv_s* csv, const char* id, const char* name, const char* def) {
    const char* cell = csv_data_fid(csv, id, name);
    return cell ? cell : def;
}

int csv_int_f(const csv_s* csv, int row, const char* name, int def) {
    return to_int(csv_data_f(csv, row, name), def);
}

const char* csv_text_f(const csv_s* csv, int row, const char* name, const char* def) {
    const char* cell = csv_data_f(csv, row, name);
    return cell ? cell : def;
}
