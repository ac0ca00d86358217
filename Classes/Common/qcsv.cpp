/*
 * Loads a comma-separated file into memory and serves its cells as text or integers by zero-based
 * row and column. The constructor runs loadData, which passes each non-empty line to parseLine and
 * numbers the resulting rows consecutively. The getters then read only that map, so the file isn't
 * touched again.
 */
#include "Common/qcsv.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Common/utf8fit.h"
#include "engine/base/Log.h"

ReadCSV::ReadCSV(const std::string& path) { loadData(path); }

ReadCSV::~ReadCSV() = default;

void ReadCSV::loadData(const std::string& path) {
    m_file.open(path, std::ios::in | std::ios::binary);
    if (!m_file.is_open()) {
        // The reader stays usable after a failed open: the getters find no row and give empty text
        // or 0.
        eng::log("open file %s is fiald", path.c_str());
        return;
    }
    eng::log("open file %s is open", path.c_str());
    std::string line;
    while (std::getline(m_file, line)) {
        if (line.empty()) continue;
        m_rows[m_nLineCount] = parseLine(line);
        ++m_nLineCount;
    }
    m_file.close();
    eng::log("close file %s is close", path.c_str());
}

// Inside quotes a comma is plain text and a doubled quote stands for one: a,"b,""c" yields a and
// b,"c. Also widens the column count to the longest row seen.
std::vector<std::string> ReadCSV::parseLine(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // An empty last field is not stored: "a,,b" gives three fields, but "a,b," gives two.
    if (!field.empty()) fields.push_back(std::move(field));
    if (static_cast<int>(fields.size()) > m_nColumnCount) m_nColumnCount = static_cast<int>(fields.size());
    return fields;
}

std::string ReadCSV::getString(int row, int column) const {
    if (row < 0 || row >= m_nLineCount || column < 0 || column >= m_nColumnCount) return {};
    auto it = m_rows.find(row);
    // The column count is that of the widest row, so a shorter row needs its own check.
    if (it == m_rows.end() || it->second.size() < static_cast<size_t>(column) + 1) return {};
    return it->second[column];
}

const char* ReadCSV::Get_string(int row, int column) {
    const std::string cell = getString(row, column);
    return utf8_copy(m_szText, sizeof m_szText, cell.data(), cell.size());
}

int ReadCSV::getIntValue(int row, int column) const {
    // atoi's reading, without its undefined result for numbers beyond int.
    long long v = strtoll(getString(row, column).c_str(), nullptr, 10);
    // 3000000000 becomes INT_MAX; empty or non-numeric text gives 0.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
