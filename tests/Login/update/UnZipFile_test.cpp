// Unpacking a resource archive into a folder.
#include "Login/UnZipFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "ZipFixture.h"
#include "engine/base/Reset.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::LogCapture;
using update_test::readFile;
using update_test::writeZip;

// Archives are written to one temporary folder and unpacked into another, so a listing of the
// target never includes the archive itself. Across the cases unzip() answers 0 for success, 1 when
// the archive does not open and 2 when an entry stops the walk.
class UnZipFileTest : public ::testing::Test {
protected:
    void TearDown() override { eng::resetEngine(); }
    // Joined without a separator because str() already ends in one; path() does not, and the first
    // test uses that difference.
    std::string archive(const std::string& name) const { return source.str() + name; }

    testing_support::TempDir source;
    testing_support::TempDir target;
    UnZipFile unzipper;
};

TEST_F(UnZipFileTest, FoldersAndFilesLandInsideTheFolderWithTheirDates) {
    // "dir/sub/" has no entry of its own, so the unpacker has to create it for file.txt. The
    // leading slash of "/lead.txt" is dropped, and the file lands in the target, not at the root
    // of the disk.
    writeZip(archive("a.zip"), {{"dir/", ""}, {"dir/sub/file.txt", "inside"}, {"/lead.txt", "lead"},
                                {"big.bin", std::string(20000, 'b')}});
    LogCapture log;
    // Without its ".zip" the name is tried with it; a folder without its separator gets one.
    EXPECT_EQ(unzipper.unzip(archive("a").c_str(), target.path().string().c_str()), 0);
    EXPECT_TRUE(log.contains("creating directory: "));
    EXPECT_TRUE(fs::is_directory(target.path() / "dir"));
    EXPECT_EQ(readFile(target.path() / "dir/sub/file.txt"), "inside");
    EXPECT_EQ(readFile(target.path() / "lead.txt"), "lead");
    EXPECT_EQ(readFile(target.path() / "big.bin"), std::string(20000, 'b'));
    struct stat st {};
    ASSERT_EQ(stat((target.path() / "dir/sub/file.txt").c_str(), &st), 0);
    std::tm when{};
    // Zip entries keep local time without a zone, hence localtime_r. tm_year counts from 1900 and
    // tm_mon from 0, so 5 is the sixth month.
    localtime_r(&st.st_mtime, &when);
    EXPECT_EQ(when.tm_year, 123);
    EXPECT_EQ(when.tm_mon, 5);
    EXPECT_EQ(when.tm_mday, 1);
}

TEST_F(UnZipFileTest, AnArchiveThatDoesNotOpenAnswersOne) {
    LogCapture log;
    EXPECT_EQ(unzipper.unzip(archive("none").c_str(), target.str().c_str()), 1);
    EXPECT_TRUE(log.contains("Cannot open " + archive("none") + " or " + archive("none") + ".zip"));
    // This file exists but is no archive, which gives the same answer as a file that cannot be
    // found, for unpacking and listing alike.
    source.write("junk.zip", "not an archive");
    EXPECT_EQ(unzipper.unzip(archive("junk.zip").c_str(), target.str().c_str()), 1);
    EXPECT_EQ(unzipper.list(archive("junk.zip").c_str()), 1);
}

// The folder's entries: names and contents, folders with a trailing "/".
std::map<std::string, std::string> contents(const fs::path& folder) {
    // A map is sorted by name, so two snapshots compare equal whatever order the directory walk
    // returns.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        out[e.is_directory() ? name + "/" : name] = e.is_directory() ? "" : readFile(e.path());
    }
    return out;
}

// An entry that would leave the folder stops the walk, and the folder stays as it was: the good
// entries before it are not written either, and no scratch folder is left beside it.
TEST_F(UnZipFileTest, EntriesLeavingTheFolderStopTheWalk) {
    target.write("kept.txt", "old");
    const auto before = contents(target.path());
    // Three ways up: straight to the parent, down one folder and up two, and the same with
    // backslashes. All of them would end at out.txt beside the target, the place checked below.
    for (const char* hostile : {"../out.txt", "dir/../../out.txt", "dir\\..\\..\\out.txt"}) {
        fs::remove(archive("h.zip"));
        // kept.txt comes before the bad entry with new content, so an unpacker writing straight
        // into the target would already have replaced "old" when it stopped.
        writeZip(archive("h.zip"), {{"first.txt", "1"}, {"kept.txt", "new"}, {"sub/", ""}, {hostile, "x"},
                                    {"last.txt", "2"}});
        EXPECT_EQ(unzipper.unzip(archive("h.zip").c_str(), target.str().c_str()), 2) << hostile;
        EXPECT_EQ(contents(target.path()), before) << hostile;
        EXPECT_FALSE(fs::exists(target.path().parent_path() / "out.txt")) << hostile;
    }
    EXPECT_FALSE(fs::exists(target.path().string() + ".unpacking"));
}

// A good archive replaces what it names and leaves the rest.
TEST_F(UnZipFileTest, AGoodArchiveReplacesItsEntriesAndKeepsTheRest) {
    target.write("kept.txt", "old");
    target.write("other.txt", "mine");
    // kept.txt is in the archive twice and the later entry wins, so "newer" is expected.
    writeZip(archive("g.zip"), {{"kept.txt", "new"}, {"dir/a.txt", "A"}, {"kept.txt", "newer"}});
    EXPECT_EQ(unzipper.unzip(archive("g.zip").c_str(), target.str().c_str()), 0);
    EXPECT_EQ(contents(target.path()), (std::map<std::string, std::string>{
                                           {"dir/", ""}, {"dir/a.txt", "A"}, {"kept.txt", "newer"}, {"other.txt", "mine"}}));
}

// A name that fills the reader's buffer comes back unterminated: it is refused, never read past.
TEST_F(UnZipFileTest, AnEntryNameTooLongForTheReaderStopsTheWalk) {
    // 1100 letters and the extension make 1104 characters.
    const std::string longName = std::string(1100, 'n') + ".txt";
    writeZip(archive("long.zip"), {{"first.txt", "1"}, {longName, "x"}, {"last.txt", "2"}});
    EXPECT_EQ(unzipper.unzip(archive("long.zip").c_str(), target.str().c_str()), 2);
    EXPECT_FALSE(fs::exists(target.path() / "first.txt"));
    EXPECT_FALSE(fs::exists(target.path() / "last.txt"));
    // Listing fails on the same name, but with 1 where unpacking answers 2.
    EXPECT_EQ(unzipper.list(archive("long.zip").c_str()), 1);
}

TEST_F(UnZipFileTest, OneEntryCanBeTakenAlone) {
    writeZip(archive("one.zip"), {{"a.txt", "A"}, {"b/c.txt", "C"}});
    EXPECT_EQ(unzipper.extractOne(archive("one.zip").c_str(), "b/c.txt", target.str().c_str()), 0);
    EXPECT_EQ(readFile(target.path() / "b/c.txt"), "C");
    EXPECT_FALSE(fs::exists(target.path() / "a.txt"));
    // Opened only after the first extraction, so the "b/c.txt" found at the end was logged by a
    // later call, not by that one.
    LogCapture log;
    EXPECT_EQ(unzipper.extractOne(archive("one.zip").c_str(), "nope.txt", target.str().c_str()), 1);
    EXPECT_TRUE(log.contains("file nope.txt not found in the zipfile"));
    EXPECT_EQ(unzipper.list(archive("one.zip").c_str()), 0);
    EXPECT_TRUE(log.contains("b/c.txt"));
}

}  // namespace
