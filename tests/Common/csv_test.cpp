/*
 * Checks a comma-separated table parser that cuts cells inside the caller's text and finds them by
 * row number, by row id and by column name. Hand-written cases fix the rules for lines, trimming,
 * defaults and repeated ids. A second, slower parser written with ordinary strings then states the
 * same rules again, and random texts are run through both. That model borrows only the bucket
 * numbers from the real indexes, so a change to parsing or to chain order must be made in both
 * places.
 */
#include "Common/csv.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Owns the text the table points into.
struct Table {
    // The parser writes into the text, so it gets a private, writable copy. The size is passed
    // along, which lets the text contain zero bytes.
    explicit Table(std::string text) : buf(text.begin(), text.end()) {
        csv = parse_csv(buf.data(), static_cast<uint32_t>(buf.size()));
    }
    // The table goes first and buf is destroyed after this body, so the cells stay valid for as
    // long as the table exists.
    ~Table() { free_csv(csv); }
    // A copy would free the same table twice, and its cells would point into the other object's
    // buf.
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    std::vector<char> buf;
    csv_s* csv;
};

// Turns a missing cell into printable text, so that it can be compared and still differs from an
// empty cell.
std::string cell(const char* c) { return c ? c : "<null>"; }

TEST(CsvTest, GameTableWithCrlf) {
    Table t("id,name\r\nint,string\r\ndesc,desc\r\n1001,Sword\r\n");
    ASSERT_NE(t.csv, nullptr);
    EXPECT_EQ(t.csv->columns, 2u);
    EXPECT_EQ(t.csv->rows, 4u);
    // Only the line feed ends a line, so the carriage return stays in the last cell. The header
    // cell "name\r" is trimmed, which is why the lookup by "name" works.
    EXPECT_EQ(cell(csv_data_fid(t.csv, "1001", "name")), "Sword\r");
    EXPECT_EQ(cell(csv_data_f(t.csv, 3, "id")), "1001");
    EXPECT_EQ(cell(csv_data_id(t.csv, "1001", 1)), "Sword\r");
    EXPECT_EQ(cell(csv_data(t.csv, 0, 1)), "name");
    EXPECT_EQ(cell(csv_data_fid(t.csv, "id", "name")), "name");  // the first name is id row 0
    struct Miss {
        int row, col;
    } misses[] = {{4, 0}, {0, 2}, {-1, 0}, {0, -1}};
    for (const Miss& m : misses) EXPECT_EQ(csv_data(t.csv, m.row, m.col), nullptr) << m.row << "," << m.col;
    EXPECT_EQ(csv_data_fid(t.csv, "1002", "name"), nullptr);
    EXPECT_EQ(csv_data_fid(t.csv, "1001", "Name"), nullptr);
    EXPECT_EQ(csv_data_fid(t.csv, nullptr, "name"), nullptr);
    EXPECT_EQ(csv_data_f(t.csv, 3, nullptr), nullptr);
}

TEST(CsvTest, LinesAndCells) {
    // row counts kept lines only: in "k,v\n8\n9,b\n" the line "8" is skipped and row 1 is "9,b".
    // rows includes the header line.
    struct Case {
        const char* what;
        const char* text;
        int row, col;
        const char* want;
        uint32_t rows;
    } cases[] = {
        {"last line without LF ignored", "a,b\n1,2", 1, 0, "<null>", 1},
        {"extra commas stay in last cell", "k,v\n7,x,y,z\n", 1, 1, "x,y,z", 2},
        {"short line skipped", "k,v\n8\n9,b\n", 1, 0, "9", 2},
        {"empty line skipped", "k,v\n\n9,b\n", 1, 1, "b", 2},
        {"empty middle cell", "a,b,c\na,,b\n", 1, 1, "", 2},
        {"id trimmed", "k,v\n 42 ,x\n", 1, 0, "42", 2},
        {"other cells untrimmed", "k,v\n1, x \n", 1, 1, " x ", 2},
        {"no quoting", "k,v\n1,\"a,b\"\n", 1, 1, "\"a,b\"", 2},
        {"quotes split like text", "a,b,c\n1,\"a,b\"\n", 1, 2, "b\"", 2},
        {"names trimmed", " k , v \n1,2\n", 0, 1, "v", 2},
    };
    for (const Case& c : cases) {
        Table t(c.text);
        ASSERT_NE(t.csv, nullptr) << c.what;
        EXPECT_EQ(t.csv->rows, c.rows) << c.what;
        EXPECT_EQ(cell(csv_data(t.csv, c.row, c.col)), c.want) << c.what;
    }
    Table spaced("k,v\n 42 ,x\n");
    EXPECT_EQ(cell(csv_data_fid(spaced.csv, "42", "v")), "x");
    Table trimmed(" k , v \n1,2\n");
    EXPECT_EQ(cell(csv_data_fid(trimmed.csv, "1", "v")), "2");
    Table shortLine("a,b,c\n1,2\n");
    // "a,b,c\n" takes 6 bytes, so offset 6 is where the short line starts.
    EXPECT_EQ(std::string(shortLine.buf.data() + 6, 3), "1,2");  // a line that is no row keeps its commas
}

TEST(CsvTest, OneColumnTableHasNoDataIds) {
    Table t("name\nalpha\nbeta\n");
    ASSERT_NE(t.csv, nullptr);
    EXPECT_EQ(t.csv->rows, 3u);
    EXPECT_EQ(csv_data_fid(t.csv, "alpha", "name"), nullptr);
    EXPECT_EQ(cell(csv_data_f(t.csv, 1, "name")), "alpha");
    EXPECT_EQ(cell(csv_data_f(t.csv, 2, "name")), "beta");
}

TEST(CsvTest, SharedIdsFollowChainOrder) {
    // 4 lines -> 8 id buckets, modulus 7. "k" is row 0 and heads its own bucket.
    Table t("k,v\n1,first\n1,second\n1,third\n");
    ASSERT_NE(t.csv, nullptr);
    hash_s* ids = t.csv->id_index;
    // The expectation below holds only if "1" is the first key in its bucket. Here 49 % 7 = 0 and
    // 107 % 7 = 2 keep the two apart.
    ASSERT_NE(hash_bucket(ids, "1"), hash_bucket(ids, "k"));
    // The first row with id 1 heads its bucket, so it is the one found.
    EXPECT_EQ(cell(csv_data_fid(t.csv, "1", "v")), "first");

    // "1" and "8" share a bucket of 7 (49 % 7 == 56 % 7): "8" then lands behind the head "1",
    // and of two rows "8" the later one is found.
    Table u("k,v\n1,one\n8,early\n8,late\n");
    ASSERT_EQ(hash_bucket(u.csv->id_index, "1"), hash_bucket(u.csv->id_index, "8"));
    // The chain grows from "1" to "1", early and then to "1", late, early, so a search meets late
    // first.
    EXPECT_EQ(cell(csv_data_fid(u.csv, "8", "v")), "late");
    EXPECT_EQ(cell(csv_data_fid(u.csv, "1", "v")), "one");
}

TEST(CsvTest, EmptyAndMissingTables) {
    Table empty("no line feed");
    ASSERT_NE(empty.csv, nullptr);
    // Text without any line feed gives a table with no rows, not a null one; null is the answer to
    // null text.
    EXPECT_EQ(empty.csv->rows, 0u);
    EXPECT_EQ(csv_data(empty.csv, 0, 0), nullptr);
    EXPECT_EQ(csv_data_fid(empty.csv, "no line feed", "x"), nullptr);
    EXPECT_EQ(csv_data_f(empty.csv, 0, "no line feed"), nullptr);
    EXPECT_EQ(parse_csv(nullptr, 10), nullptr);
    EXPECT_EQ(csv_data_fid(nullptr, "1", "v"), nullptr);
    free_csv(nullptr);
}

TEST(CsvTest, NullSafeLookups) {
    Table t("id,count,name\nint,int,string\nx,x,x\n5,12,Fan\n6,,\n7,-3x,\n");
    // An empty cell is treated differently by the two getters: as a number it gives the default
    // -1, as text it stays "". "-3x" is read up to the first character that is no digit, giving
    // -3.
    struct Case {
        const csv_s* csv;
        const char* id;
        const char* col;
        int num;
        const char* text;
    } cases[] = {
        {t.csv, "5", "count", 12, "Fan"},  {t.csv, "6", "count", -1, ""},
        {t.csv, "7", "count", -3, ""},     {t.csv, "9", "count", -1, "dflt"},
        {t.csv, "5", "missing", -1, "dflt"}, {nullptr, "5", "count", -1, "dflt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csv_int_fid(c.csv, c.id, c.col, -1), c.num) << c.id << " " << c.col;
        // One col field serves both getters: "count" is swapped for the text column, while
        // "missing" is passed on to test the default.
        const char* name_col = std::string(c.col) == "count" ? "name" : c.col;
        EXPECT_STREQ(csv_text_fid(c.csv, c.id, name_col, "dflt"), c.text) << c.id << " " << c.col;
    }
    EXPECT_EQ(csv_int_f(t.csv, 3, "count", 0), 12);
    EXPECT_EQ(csv_int_f(t.csv, 99, "count", 4), 4);
    EXPECT_STREQ(csv_text_f(t.csv, 3, "name", ""), "Fan");
    EXPECT_STREQ(csv_text_f(nullptr, 3, "name", "none"), "none");
    Table big("id,n\n1,99999999999\n");
    // A number too large for int stops at the largest int and does not wrap.
    EXPECT_EQ(csv_int_fid(big.csv, "1", "n", 0), 2147483647);
}

// The plain form of the format: lines, cells and both indexes worked out one string at a time, to
// hold the parser's cut-in-place cells and pooled index entries to.
struct PlainTable {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> names, ids;  // index keys in the order they are entered

    static std::string trimmed(std::string cell) {
        const char* blanks = " \t\r\n";
        size_t first = cell.find_first_not_of(blanks);
        // An all-blank cell must return here, since substr would throw when started at npos.
        if (first == std::string::npos) return {};
        return cell.substr(first, cell.find_last_not_of(blanks) - first + 1);
    }

    explicit PlainTable(const std::string& text) {
        size_t columns = 0;
        for (size_t at = 0, lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1) {
            std::string line = text.substr(at, lf - at);
            const auto commas = static_cast<size_t>(std::count(line.begin(), line.end(), ','));
            // The first line fixes the column count and always passes the next test, even when
            // empty. After it columns is at least 1, so columns - 1 cannot wrap.
            if (rows.empty()) columns = commas + 1;
            if (commas < columns - 1) continue;
            std::vector<std::string> row;
            size_t from = 0;
            // Only the first columns - 1 commas split the line; what follows them, further commas
            // included, is the last cell.
            for (size_t c = 0; c + 1 < columns; ++c) {
                size_t comma = line.find(',', from);
                row.push_back(line.substr(from, comma - from));
                from = comma + 1;
            }
            row.push_back(line.substr(from));
            // The cut comes before trimming because a zero byte is not a blank: "a \0" becomes "a
            // " and then "a", whereas trimming first would leave "a ".
            for (std::string& cell : row) cell = cell.substr(0, cell.find('\0'));  // read as C text
            const bool header = rows.empty();
            for (size_t c = 0; c < (header ? columns : 1); ++c) row[c] = trimmed(row[c]);
            if (header) names = row;
            // With two or more columns each row enters an id, so a position in ids is also a row
            // number. With one column only the header enters, as position 0.
            if (header || columns > 1) ids.push_back(row[0]);
            rows.push_back(std::move(row));
        }
    }

    // The entry a search finds: entries join a chain behind its first, so of equal keys the first
    // entered is found when it heads the chain, otherwise the last entered.
    static std::optional<size_t> find(const std::vector<std::string>& keys, const hash_s* index,
                                      const std::string& key) {
        // The bucket comes from the real index, so collisions match the table under test; only the
        // order within a chain is modelled.
        const uint32_t bucket = hash_bucket(index, key.c_str());
        std::vector<size_t> chain;
        for (size_t i = 0; i < keys.size(); ++i)
            if (hash_bucket(index, keys[i].c_str()) == bucket) chain.push_back(i);
        // The head keeps its place and the rest turn round: keys entered as 0, 1, 2, 3 are
        // searched as 0, 3, 2, 1.
        if (chain.size() > 1) std::reverse(chain.begin() + 1, chain.end());
        for (size_t i : chain)
            if (keys[i] == key) return i;
        return std::nullopt;
    }
};

TEST(CsvTest, ParserAgreesWithThePlainFormOnRandomTexts) {
    std::mt19937 random(49);
    // The length is given because the last of the 12 characters is a zero byte, which a plain C
    // string would lose. Repeated commas and line feeds make rows with several cells more likely.
    const std::string alphabet("ab1 ,,,\n\n\r\t\0", 12);
    for (int round = 0; round < 3000; ++round) {
        std::string text(1 + random() % 160, ' ');
        for (char& ch : text) ch = alphabet[random() % alphabet.size()];
        const PlainTable plain(text);
        Table t(text);
        ASSERT_NE(t.csv, nullptr);
        const auto rows = static_cast<uint32_t>(plain.rows.size());
        const uint32_t columns = rows ? static_cast<uint32_t>(plain.names.size()) : 0;
        ASSERT_EQ(t.csv->rows, rows) << round;
        ASSERT_EQ(t.csv->columns, columns) << round;
        // Both loops run one step past the end, so the first row and column outside the table are
        // checked for null as well.
        for (uint32_t r = 0; r <= rows; ++r)
            for (uint32_t c = 0; c <= columns; ++c) {
                const bool inside = r < rows && c < columns;
                EXPECT_EQ(cell(csv_data(t.csv, static_cast<int>(r), static_cast<int>(c))),
                          inside ? plain.rows[r][c] : "<null>")
                    << round << ": " << r << "," << c;
            }
        for (const std::string& name : plain.names)
            for (const std::string& id : plain.ids) {
                auto col = PlainTable::find(plain.names, t.csv->col_index, name);
                auto row = PlainTable::find(plain.ids, t.csv->id_index, id);
                const std::string want = col && row ? plain.rows[*row][*col] : "<null>";
                EXPECT_EQ(cell(csv_data_fid(t.csv, id.c_str(), name.c_str())), want) << round << ": " << id;
            }
    }
}

}  // namespace
