/*
 * Checks a reader of "key=value" files with "[section]" lines by writing small texts to a
 * temporary directory, loading them and comparing the resulting entries in file order. Loading
 * yields either an object that conf_free releases or null, and null also stands for a file that
 * gives no entry. The entry array may have more slots than entries, so the tests go through a
 * helper that stops at the first empty slot.
 */
#include "Common/conf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempDir.h"

namespace {

using ConfPtr = std::unique_ptr<conf_s, decltype(&conf_free)>;

// Each call writes the same file name, so a later load in one directory replaces the earlier text.
// A null result makes an empty ConfPtr, whose deleter is then not run.
ConfPtr load(const testing_support::TempDir& dir, const std::string& text) {
    return ConfPtr(conf_init(dir.write("game.conf", text).c_str()), conf_free);
}

struct Entry {
    std::string section, key, value;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const conf_s* c) {
    std::vector<Entry> out;
    // count is the number of slots, not of filled entries, so the null key has to end the walk
    // too.
    for (int i = 0; i < c->count && c->entries[i].key; ++i)
        out.push_back({c->entries[i].section, c->entries[i].key, c->entries[i].value});
    return out;
}

TEST(Conf, SectionsEntriesAndLookup) {
    testing_support::TempDir dir;
    auto c = load(dir, "  port = 8080 \n# a comment\n[net]\nhost=server1\n\t[net] # main\nport2=1\n");
    ASSERT_TRUE(c);
    EXPECT_EQ(entries(c.get()), (std::vector<Entry>{{"", "port", "8080"}, {"net", "host", "server1"},
                                                    {"net", "port2", "1"}}));
    // A null section finds the key under "net", while "" names only entries ahead of any section
    // line. Keys match whole: "port" is not found in "net" although "port2" is there.
    EXPECT_STREQ(conf_get(c.get(), nullptr, "host"), "server1");
    EXPECT_STREQ(conf_get(c.get(), "", "port"), "8080");
    EXPECT_EQ(conf_get(c.get(), "net", "port"), nullptr);
    EXPECT_EQ(conf_get(c.get(), "NET", "host"), nullptr);
    EXPECT_EQ(conf_get(c.get(), nullptr, "Host"), nullptr);
    EXPECT_EQ(conf_get(nullptr, nullptr, "host"), nullptr);
}

TEST(Conf, LineShapes) {
    struct Case {
        const char* line;
        std::vector<Entry> want;
    };
    const Case cases[] = {
        {"=x\n", {}},
        {"x=\n", {}},
        {"x = \n", {}},
        {"a=b#c\n", {{"", "a", "b"}}},
        {"a = b = c\n", {{"", "a", "b = c"}}},
        {"#a=b\n", {}},
        {"[]\nk=v", {{"", "k", "v"}}},  // last line without a line feed
        {"k=v\r\n", {{"", "k", "v"}}},
    };
    testing_support::TempDir dir;
    for (const auto& c : cases) {
        // A leading valid entry keeps the file from having no entry at all.
        auto conf = load(dir, std::string("first=1\n") + c.line);
        ASSERT_TRUE(conf) << c.line;
        auto got = entries(conf.get());
        ASSERT_FALSE(got.empty());
        // Drops the "first" entry added above, leaving what the line under test produced. The
        // check before it matters because erasing from an empty vector is undefined.
        got.erase(got.begin());
        EXPECT_EQ(got, c.want) << c.line;
    }
}

TEST(Conf, NothingWithoutEntryLines) {
    testing_support::TempDir dir;
    EXPECT_FALSE(load(dir, "[net]\n=x\nx=\n  y =  \r\n"));
    EXPECT_FALSE(load(dir, ""));
    EXPECT_EQ(conf_init(nullptr), nullptr);
    EXPECT_EQ(conf_init((dir.str() + "missing.conf").c_str()), nullptr);
}

TEST(Conf, SlotsCountedButUnfilledStayEmptyAtTheEnd) {
    testing_support::TempDir dir;
    // Counted on the first pass, but the comment cut leaves nothing to enter.
    auto c = load(dir, "a=1\n#b=2\nx=\n");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->count, 2);
    EXPECT_EQ(entries(c.get()).size(), 1u);
    EXPECT_EQ(c->entries[1].key, nullptr);
    EXPECT_EQ(std::string(c->path), dir.str() + "game.conf");
}

TEST(Conf, LongSectionNamesAndLinesStayBounded) {
    testing_support::TempDir dir;
    // The three-byte character takes bytes 63 to 65. A plain cut at 63 bytes would keep a third of
    // it, so the whole character is dropped and 62 remain.
    std::string name = std::string(62, 's') + "\xE6\xAD\xA6" + "more";  // a character across byte 63
    std::string longvalue(3000, 'v');
    auto c = load(dir, "[" + name + "]\nk=" + longvalue + "\n");
    ASSERT_TRUE(c);
    auto got = entries(c.get());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].section, std::string(62, 's'));
    EXPECT_EQ(got[0].key, "k");
    // "k=" uses 2 of the 1023 characters, which leaves 1021 for the value.
    EXPECT_EQ(got[0].value, std::string(1021, 'v'));  // the line's first piece of 1023 characters
}

}  // namespace
