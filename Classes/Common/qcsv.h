#pragma once
// A comma-separated file read whole into rows of separate fields, double-quoted fields understood.
// Row 0 is the file's first non-empty line; header lines get no special treatment.

#include <fstream>
#include <map>
#include <string>
#include <vector>

class ReadCSV {
public:
    explicit ReadCSV(const std::string& path);
    virtual ~ReadCSV();

    void loadData(const std::string& path);
    std::vector<std::string> parseLine(const std::string& line);

    // Empty text for a cell the file lacks.
    std::string getString(int row, int column) const;
    // The cell in the reader's own buffer (cut to 1023 bytes), valid until the next call.
    const char* Get_string(int row, int column);
    int getIntValue(int row, int column) const;

    int getLineCount() const { return m_nLineCount; }
    int Get_lines() const { return m_nLineCount; }
    int getColumnCount() const { return m_nColumnCount; }
    int Get_row() const { return m_nColumnCount; }

private:
    std::ifstream m_file;
    int m_nLineCount = 0;
    int m_nColumnCount = 0;
    std::map<int, std::vector<std::string>> m_rows;
    char m_szText[1024] = {};
};
