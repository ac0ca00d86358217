#include "Common/csv.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Owns the text the table points into.
struct Table {
    explicit Table(std::string text) : buf(text.begin(), text.end()) {
        csv = parse_csv(buf.data(), static_cast<uint32_t>(buf.size()));
    }
    ~Table() { free_csv(csv); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    std::vector<char> buf;
    csv_s* csv;
};

std::string cell(const char* c) { return c ? c : "<null>"; }

TEST(CsvTest, GameTableWithCrlf) {
    Table t("id,name\r\nint,string\r\ndesc,desc\r\n1001,Sword\r\n");
    ASSERT_NE(t.csv, nullptr);
    EXPECT_EQ(t.csv->columns, 2u);
    EXPECT_EQ(t.csv->rows, 4u);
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
    ASSERT_NE(hash_bucket(ids, "1"), hash_bucket(ids, "k"));
    // The first row with id 1 heads its bucket, so it is the one found.
    EXPECT_EQ(cell(csv_data_fid(t.csv, "1", "v")), "first");

    // "1" and "8" share a bucket of 7 (49 % 7 == 56 % 7): "8" then lands behind the head "1",
    // and of two rows "8" the later one is found.
    Table u("k,v\n1,one\n8,early\n8,late\n");
    ASSERT_EQ(hash_bucket(u.csv->id_index, "1"), hash_bucket(u.csv->id_index, "8"));
    EXPECT_EQ(cell(csv_data_fid(u.csv, "8", "v")), "late");
    EXPECT_EQ(cell(csv_data_fid(u.csv, "1", "v")), "one");
}

TEST(CsvTest, EmptyAndMissingTables) {
    Table empty("no line feed");
    ASSERT_NE(empty.csv, nullptr);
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
        const char* name_col = std::string(c.col) == "count" ? "name" : c.col;
        EXPECT_STREQ(csv_text_fid(c.csv, c.id, name_col, "dflt"), c.text) << c.id << " " << c.col;
    }
    EXPECT_EQ(csv_int_f(t.csv, 3, "count", 0), 12);
    EXPECT_EQ(csv_int_f(t.csv, 99, "count", 4), 4);
    EXPECT_STREQ(csv_text_f(t.csv, 3, "name", ""), "Fan");
    EXPECT_STREQ(csv_text_f(nullptr, 3, "name", "none"), "none");
    Table big("id,n\n1,99999999999\n");
    EXPECT_EQ(csv_int_fid(big.csv, "1", "n", 0), 2147483647);
}

}  // namespace
