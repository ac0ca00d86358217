#pragma once
// The game's data tables as the art reads them: the maps, NPCs, monsters and pets the sample data
// names, so that a row added to a table gets its pictures on the next build.

#include <memory>
#include <string>
#include <vector>

struct csv_s;

namespace sample_art {

// One table of <data>/csv, parsed by the game's own reader; empty (no rows) when it cannot be read.
class Table {
public:
    Table(const std::string& dataRoot, const std::string& name);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Data rows only (the three header lines are skipped).
    int rows() const;
    std::string text(int row, const char* column) const;
    int number(int row, const char* column, int otherwise = 0) const;
    // A cell by the row's id (its first cell).
    std::string textOf(const std::string& id, const char* column) const;
    int numberOf(const std::string& id, const char* column, int otherwise = 0) const;
    bool readable() const { return csv_ != nullptr; }

private:
    std::vector<char> bytes_;
    csv_s* csv_ = nullptr;
};

}  // namespace sample_art
