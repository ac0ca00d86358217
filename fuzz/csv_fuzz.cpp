// Arbitrary bytes as a data table: parse, then look up every cell by number, name and id.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    csv_s* csv = parse_csv(text.data(), static_cast<uint32_t>(text.size()));
    if (!csv) return 0;
    // Both loops run one past the table's counts on purpose, so lookups just outside the last row
    // and column are tried too. The cap of 64 bounds the work for a large table.
    for (uint32_t r = 0; r <= csv->rows && r < 64; ++r) {
        for (uint32_t c = 0; c <= csv->columns && c < 64; ++c) {
            const char* cell = csv_data(csv, static_cast<int>(r), static_cast<int>(c));
            const char* name = csv_data(csv, 0, static_cast<int>(c));
            const char* id = csv_data(csv, static_cast<int>(r), 0);
            // Building a string reads the cell up to its terminator, so a missing one shows up as
            // an overrun under a memory checker.
            if (cell) (void)std::string(cell);
            if (name) csv_data_f(csv, static_cast<int>(r), name);
            if (id && name) csv_int_fid(csv, id, name, -1);
            if (id) csv_data_id(csv, id, static_cast<int>(c));
        }
    }
    free_csv(csv);
    return 0;
}
