// Parsing a 1 MB data table, beside reading the file alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Common/csv.h"
#include "Common/helpers.h"

namespace {

// A game-like table of about 1 MB in a temporary file, removed at exit.
struct TableFile {
    TableFile() {
        char name[] = "/tmp/csv_bench_XXXXXX";
        int fd = mkstemp(name);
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

void BM_ReadAndParse(benchmark::State& state) {
    int32_t len = 0;
    for (auto _ : state) {
        char* text = filedata(table_file().path.c_str(), &len);
        csv_s* csv = parse_csv(text, static_cast<uint32_t>(len));
        benchmark::DoNotOptimize(csv_data_fid(csv, "10500", "price"));
        free_csv(csv);
        free(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * len);
}

}  // namespace

BENCHMARK(BM_ReadFile);
BENCHMARK(BM_ReadAndParse);
