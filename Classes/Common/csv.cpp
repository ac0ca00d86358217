#include "Common/csv.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Common/dstr.h"
#include "Common/helpers.h"

namespace {

bool index_add(hash_s* index, const char* key, uint32_t num) {
    auto* entry = static_cast<csv_index_s*>(malloc(sizeof(csv_index_s)));
    if (!entry) return false;
    entry->key = key;
    entry->num = num;
    if (hash_insert(index, key, entry, HASH_AFTER_HEAD) == 0) return true;
    free(entry);
    return false;
}

const csv_index_s* index_find(const hash_s* index, const char* key) {
    return static_cast<const csv_index_s*>(hash_search(index, key));
}

uint32_t count_commas(const char* line, const char* end) {
    uint32_t n = 0;
    for (const char* p = line; p < end; ++p) n += *p == ',';
    return n;
}

// Cuts the line [line, end) at its first cuts commas into a new row of cuts + 1 cells.
darray_s* cut_row(char* line, char* end, uint32_t cuts) {
    darray_s* row = darray_calloc(cuts + 1, sizeof(char*));
    if (!row) return nullptr;
    char* cell = line;
    for (uint32_t c = 0; c <= cuts; ++c) {
        char* stop = c < cuts ? static_cast<char*>(memchr(cell, ',', static_cast<size_t>(end - cell))) : end;
        *static_cast<char**>(darray_pushback(row)) = cell;
        *stop = '\0';
        cell = stop + 1;
    }
    return row;
}

bool add_row(csv_s* csv, darray_s* row) {
    void* slot = row ? darray_pushback(csv->data) : nullptr;
    if (!slot) {
        darray_free(row);
        return false;
    }
    *static_cast<darray_s**>(slot) = row;
    ++csv->rows;
    return true;
}

bool parse_header(csv_s* csv, char* line, char* end) {
    csv->columns = count_commas(line, end) + 1;
    csv->col_index = hash_create(csv->columns);
    if (!csv->col_index) return false;
    darray_s* row = cut_row(line, end, csv->columns - 1);
    if (!add_row(csv, row)) return false;
    auto** cells = reinterpret_cast<char**>(row->data);
    for (uint32_t c = 0; c < csv->columns; ++c)
        if (!index_add(csv->col_index, trim(cells[c]), c)) return false;
    return index_add(csv->id_index, cells[0], 0);
}

bool parse_line(csv_s* csv, char* line, char* end) {
    uint32_t cuts = csv->columns - 1;
    if (count_commas(line, end) < cuts) return true;  // short lines get no row number
    darray_s* row = cut_row(line, end, cuts);
    uint32_t number = csv->rows;
    if (!add_row(csv, row)) return false;
    char* id = trim(*reinterpret_cast<char**>(row->data));
    // A one-column table has no data ids: its only index key is the column name.
    return csv->columns == 1 || index_add(csv->id_index, id, number);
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
    uint32_t lines = 0;
    for (uint32_t i = 0; i < length; ++i) lines += text[i] == '\n';
    auto* csv = static_cast<csv_s*>(calloc(1, sizeof(csv_s)));
    if (!csv) return nullptr;
    uint64_t id_buckets = uint64_t{2} * lines;
    csv->id_index = hash_create(id_buckets > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(id_buckets));
    csv->data = darray_calloc(lines, sizeof(darray_s*));
    if (!csv->id_index || !csv->data) {
        free_csv(csv);
        return nullptr;
    }
    // Lines are the byte ranges between line feeds; a NUL inside one only shortens its cells.
    char* line = text;
    bool header = true;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] != '\n') continue;
        char* end = text + i;
        *end = '\0';
        bool ok = header ? parse_header(csv, line, end) : parse_line(csv, line, end);
        if (!ok) {
            free_csv(csv);
            return nullptr;
        }
        header = false;
        line = end + 1;
    }
    return csv;
}

void free_csv(csv_s* csv) {
    if (!csv) return;
    hash_free_f(csv->col_index, HASH_FREE_VALUE);
    hash_free_f(csv->id_index, HASH_FREE_VALUE);
    for (uint32_t r = 0; csv->data && r < csv->data->count; ++r) {
        darray_s* row = reinterpret_cast<darray_s**>(csv->data->data)[r];
        for (uint32_t c = 0; csv->owned && c < row->count; ++c) dstrfree(reinterpret_cast<char**>(row->data)[c]);
        darray_free(row);
    }
    darray_free(csv->data);
    free(csv);
}

const char* csv_data(const csv_s* csv, int row, int col) {
    if (!csv || row < 0 || col < 0 || static_cast<uint32_t>(row) >= csv->rows ||
        static_cast<uint32_t>(col) >= csv->columns)
        return nullptr;
    const darray_s* cells = reinterpret_cast<darray_s**>(csv->data->data)[row];
    return reinterpret_cast<char**>(cells->data)[col];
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
