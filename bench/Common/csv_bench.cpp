// Parsing a 1 MB data table, beside reading the file alone and beside reading it and cutting it into
// lines and cells with memchr, the least a parse of the format can do; and the same for the bundled
// tables of Resources/ as a whole, as the store loads them at start-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Common/csv.h"
#include "Common/helpers.h"
#include "bench/support/Ratios.h"

namespace {

// A game-like table of about 1 MB in a temporary file, removed at exit.
struct TableFile {
    // The size is tested before each row is added, so the last row is whole and the text ends just
    // past 1 MiB. Ids rise by one from 10001; the first row has level 10001 % 90 = 11 and price
    // 70007 % 10000 = 7.
    TableFile() {
        char name[] = "/tmp/csv_bench_XXXXXX";
        int fd = mkstemp(name);
        // Copied only now, because mkstemp puts the real name in place of the X's.
        path = name;
        std::string text = "id,name,level,kind,price,icon,desc\r\nint,string,int,int,int,string,string\r\n"
                           "ID,Name,Level,Kind,Price,Icon,Description\r\n";
        for (int id = 10001; text.size() < (1u << 20); ++id)
            text += std::to_string(id) + ",Item " + std::to_string(id) + "," + std::to_string(id % 90) + ",3," +
                    std::to_string(id * 7 % 10000) + ",icon/" + std::to_string(id) + ".png,A plain item of the game\r\n";
        if (fd >= 0) {
            ssize_t w = write(fd, text.data(), text.size());
            (void)w;
            close(fd);
        }
    }
    ~TableFile() { unlink(path.c_str()); }
    std::string path;
};

// The file is built on the first call and shared by the single-table benchmarks; the static's
// destructor removes it at normal exit.
const TableFile& table_file() {
    static TableFile file;
    return file;
}

void BM_ReadFile(benchmark::State& state) {
    int32_t len = 0;
    for (auto _ : state) {
        char* text = filedata(table_file().path.c_str(), &len);
        benchmark::DoNotOptimize(text);
        free(text);
    }
    // Each pass reads the same file, so the last length times the passes gives the total.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

void BM_ReadAndParse(benchmark::State& state) {
    int32_t len = 0;
    for (auto _ : state) {
        char* text = filedata(table_file().path.c_str(), &len);
        csv_s* csv = parse_csv(text, static_cast<uint32_t>(len));
        // Looking up one cell keeps the parse from being optimised away. Id 10500 must stay within
        // the generated range; its price is 73500 % 10000 = 3500.
        benchmark::DoNotOptimize(csv_data_fid(csv, "10500", "price"));
        // The table goes before the text it was parsed from, an order that holds even if its cells
        // point into that text.
        free_csv(csv);
        free(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

// Every line split at its commas, each cell's start and length noted; the line ends are cut off.
size_t split(const char* text, size_t len, std::vector<std::pair<const char*, size_t>>& cells) {
    // Clearing keeps the vector's capacity, so later passes over the same text don't pay for
    // growing it.
    cells.clear();
    const char* end = text + len;
    for (const char* line = text; line < end;) {
        const char* eol = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        const char* stop = eol ? eol : end;
        // The test against the line's start keeps an empty line from looking at the byte before
        // it.
        const char* last = stop > line && stop[-1] == '\r' ? stop - 1 : stop;
        // A line with n commas gives n + 1 cells: "a,,b" gives lengths 1, 0 and 1, and an empty
        // line gives one empty cell. Quotes get no special treatment.
        for (const char* cell = line;;) {
            const char* comma = static_cast<const char*>(memchr(cell, ',', static_cast<size_t>(last - cell)));
            const char* cellEnd = comma ? comma : last;
            cells.emplace_back(cell, static_cast<size_t>(cellEnd - cell));
            if (!comma) break;
            cell = comma + 1;
        }
        line = stop + 1;
    }
    return cells.size();
}

void BM_ReadAndSplit(benchmark::State& state) {
    int32_t len = 0;
    std::vector<std::pair<const char*, size_t>> cells;
    for (auto _ : state) {
        char* text = filedata(table_file().path.c_str(), &len);
        benchmark::DoNotOptimize(split(text, static_cast<size_t>(len), cells));
        free(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
    // The cells now point into freed text, so only their number may be used here.
    state.counters["cells"] = static_cast<double>(cells.size());
}

// Every bundled table, in name order.
const std::vector<std::string>& bundled_tables() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        std::error_code ec;
        const std::string root = std::string(GAME_SOURCE_DIR) + "/Resources";
        for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec))
            if (e.is_regular_file() && e.path().extension() == ".csv") out.push_back(e.path().string());
        // Directory iteration has no set order; sorting fixes it.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return paths;
}

// Reads every table in each pass and hands it to work, which must leave the text for this function
// to free. The bytes are summed over all passes, so they aren't multiplied by the iterations.
template <class Work>
void each_bundled_table(benchmark::State& state, Work work) {
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& path : bundled_tables()) {
            int32_t len = 0;
            char* text = filedata(path.c_str(), &len);
            work(text, len);
            free(text);
            bytes += len;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["tables"] = static_cast<double>(bundled_tables().size());
}

void BM_BundledReadAndSplit(benchmark::State& state) {
    // Kept outside the callback so that its capacity carries over from table to table.
    std::vector<std::pair<const char*, size_t>> cells;
    each_bundled_table(state, [&](char* text, int32_t len) {
        benchmark::DoNotOptimize(split(text, static_cast<size_t>(len), cells));
    });
}

void BM_BundledReadAndParse(benchmark::State& state) {
    each_bundled_table(state, [](char* text, int32_t len) {
        csv_s* csv = parse_csv(text, static_cast<uint32_t>(len));
        benchmark::DoNotOptimize(csv_data(csv, 3, 0));
        free_csv(csv);
    });
}

// The benchmarks are named by string, so renaming a function means changing its entries here too.
const bench::Ratio kRatios[] = {
    {"read and parse / read", "BM_ReadAndParse", "BM_ReadFile"},
    {"read and parse / read and split", "BM_ReadAndParse", "BM_ReadAndSplit", 2.0},
    {"bundled tables: read and parse / read and split", "BM_BundledReadAndParse", "BM_BundledReadAndSplit", 2.0},
};

}  // namespace

BENCHMARK(BM_ReadFile);
BENCHMARK(BM_ReadAndSplit);
BENCHMARK(BM_ReadAndParse);
BENCHMARK(BM_BundledReadAndSplit);
BENCHMARK(BM_BundledReadAndParse);
