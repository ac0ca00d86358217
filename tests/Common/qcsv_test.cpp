/*
 * Checks how the CSV reader splits text into cells and how its accessors behave at the edges.
 * Single lines go straight through parseLine; whole files are written to a temporary directory,
 * loaded by the constructor and read back by row and column, both counted from zero. Cells outside
 * the data, and files that cannot be opened, give empty text and zero instead of an error.
 */
#include "Common/qcsv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "support/LogCapture.h"
#include "support/TempDir.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

struct LineCase {
    const char* line;
    std::vector<std::string> fields;
};

TEST(ReadCSV, ParseLineCases) {
    // Quotes shield commas, a doubled quote inside them stands for one, and text after a closing
    // quote joins the same field. An empty field is kept between commas but not after a trailing
    // one, so "a,b," gives two fields.
    const LineCase cases[] = {
        {"a,\"b,c\",d", {"a", "b,c", "d"}},
        {"\"x\"\"y\"", {"x\"y"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {"\"\",z", {"", "z"}},
        {"\"a\"b,c", {"ab", "c"}},
        {",", {""}},
        {"\"open,quote", {"open,quote"}},
        {"a,b\r", {"a", "b\r"}},
    };
    ReadCSV reader("");
    for (const auto& c : cases) EXPECT_THAT(reader.parseLine(c.line), ElementsAreArray(c.fields)) << c.line;
}

TEST(ReadCSV, LoadsNonEmptyLinesAsRows) {
    testing_support::TempDir dir;
    std::string path = dir.write("t.csv", "h1,h2\n\n1,2\r\n3,\"x,y\",z");
    // Capture starts before the reader exists because both the open and the close message come
    // from its constructor.
    testing_support::LogCapture log;
    ReadCSV reader(path);
    EXPECT_EQ(reader.getLineCount(), 3);
    EXPECT_EQ(reader.Get_lines(), 3);
    EXPECT_EQ(reader.getColumnCount(), 3);
    EXPECT_EQ(reader.Get_row(), 3);
    EXPECT_EQ(reader.getString(1, 0), "1");
    EXPECT_EQ(reader.getString(1, 1), "2\r");  // the carriage return stays with the last field
    EXPECT_EQ(reader.getString(2, 1), "x,y");  // a last line without a line feed still counts
    EXPECT_TRUE(log.contains("open file " + path + " is open"));
    EXPECT_TRUE(log.contains("close file " + path + " is close"));
}

TEST(ReadCSV, MissingCellsReadEmptyAndZero) {
    testing_support::TempDir dir;
    ReadCSV reader(dir.write("t.csv", "a,b,c\nd,e\n12abc,99999999999\n"));
    // Row 1 has only two cells, so column 2 is missing there although row 0 has it.
    for (auto [row, col] : {std::pair{1, 2}, {3, 0}, {-1, 0}, {0, -1}, {0, 3}}) {
        EXPECT_EQ(reader.getString(row, col), "") << row << "," << col;
        EXPECT_STREQ(reader.Get_string(row, col), "");
        EXPECT_EQ(reader.getIntValue(row, col), 0);
    }
    // Leading digits count and the rest is dropped; a value beyond int is clamped to INT_MAX.
    EXPECT_EQ(reader.getIntValue(2, 0), 12);
    EXPECT_EQ(reader.getIntValue(2, 1), INT_MAX);
    EXPECT_STREQ(reader.Get_string(1, 1), "e");
}

TEST(ReadCSV, UnopenableFileGivesEmptyReader) {
    testing_support::TempDir dir;
    std::string path = dir.str() + "missing.csv";
    testing_support::LogCapture log;
    ReadCSV reader(path);
    EXPECT_TRUE(log.contains("open file " + path + " is fiald"));
    EXPECT_EQ(reader.getLineCount(), 0);
    EXPECT_EQ(reader.getColumnCount(), 0);
    EXPECT_STREQ(reader.Get_string(0, 0), "");
}

TEST(ReadCSV, GetStringCutsLongCellOnCharacterBoundary) {
    testing_support::TempDir dir;
    // 1022 ASCII bytes then a 3-byte character: the character does not fit in 1023 bytes.
    std::string cell = std::string(1022, 'a') + "\xE6\xAD\xA6" + "tail";
    ReadCSV reader(dir.write("t.csv", cell + ",x\n"));
    EXPECT_EQ(reader.getString(0, 0), cell);
    EXPECT_EQ(std::string(reader.Get_string(0, 0)), std::string(1022, 'a'));
    std::string ascii(2000, 'b');
    ReadCSV plain(dir.write("u.csv", ascii + "\n"));
    EXPECT_EQ(std::string(plain.Get_string(0, 0)), ascii.substr(0, 1023));
}

}  // namespace
