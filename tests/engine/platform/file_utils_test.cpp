/*
 * Checks how short file names become full paths and how whole files are read and written. A lookup
 * tries the search paths in order, then the package root, then the fallback roots, and gives an
 * empty string when nothing matches. Hits may be remembered between lookups, so several tests
 * change the files on disk and look the same name up again. Real temporary folders stand for the
 * writable folder, the package and the extra roots.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Reset.h"
#include "support/TempDir.h"

namespace eng {
namespace {

// Sets up the usual arrangement: installed files under "Resources/" in the writable folder come
// first, the package after them. The writable path must be set before the search path, which is
// built from it.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        files().setWritablePath(writable.path().string());  // no trailing separator on purpose
        files().setPackageRoot(package.str());
        files().setSearchPaths({files().writablePath() + "Resources/"});
    }
    void TearDown() override { resetEngine(); }
    static FileUtils& files() { return FileUtils::shared(); }

    testing_support::TempDir writable;
    testing_support::TempDir package;
};

TEST_F(FileUtilsTest, WritablePathEndsWithSeparator) {
    EXPECT_EQ(files().writablePath(), writable.str());
    // With the configured path gone, the built-in default must keep the same promise of a closing
    // separator, since callers append names directly to it.
    resetEngine();
    const std::string& fallback = files().writablePath();
    ASSERT_FALSE(fallback.empty());
    EXPECT_EQ(fallback.back(), '/');
}

TEST_F(FileUtilsTest, WritableResourcesWinOverPackageAndMissingIsEmpty) {
    std::string packaged = package.write("csv/item.csv", "package");
    EXPECT_EQ(files().fullPathForFilename("csv/item.csv"), packaged);

    // The same name was just found in the package, so this also shows that the earlier answer does
    // not stick once the search paths are set again.
    std::string installed = writable.write("Resources/csv/item.csv", "writable");
    files().setSearchPaths({files().writablePath() + "Resources/"});  // start-up order, cache cleared
    EXPECT_EQ(files().fullPathForFilename("csv/item.csv"), installed);
    auto data = files().getFileData("csv/item.csv");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), "writable");

    // An empty string is how a failed lookup is told, for an unknown name and for an empty one.
    EXPECT_EQ(files().fullPathForFilename("music/background/denglu.mp3"), "");
    EXPECT_FALSE(files().isFileExist("music/background/denglu.mp3"));
    EXPECT_EQ(files().fullPathForFilename(""), "");
}

TEST_F(FileUtilsTest, MissesAreNotCachedAndVanishedHitsAreSearchedAgain) {
    EXPECT_EQ(files().fullPathForFilename("xml/strings.xml"), "");
    // The file appears after a failed lookup of the same name. If misses were remembered, the next
    // lookup would still give an empty string.
    std::string later = package.write("xml/strings.xml", "<r/>");
    EXPECT_EQ(files().fullPathForFilename("xml/strings.xml"), later);

    std::string installed = writable.write("Resources/xml/a.xml", "1");
    std::string packaged = package.write("xml/a.xml", "2");
    EXPECT_EQ(files().fullPathForFilename("xml/a.xml"), installed);
    // Removes the copy that the previous lookup returned. The remembered path must be checked
    // against the disk, so the search runs again and falls through to the package copy.
    std::filesystem::remove(installed);
    EXPECT_EQ(files().fullPathForFilename("xml/a.xml"), packaged);
}

TEST_F(FileUtilsTest, SearchPathsInOrderThenPackageRootLast) {
    testing_support::TempDir first;
    package.write("sub/x.png", "relative search path below the package root");
    package.write("x.png", "root");
    first.write("y.png", "first");
    // "sub" is relative and is taken below the package root, so "x.png" is found as "sub/x.png"
    // before the package's own "x.png" is reached.
    files().setSearchPaths({first.str(), "sub"});
    files().addSearchPath(writable.str());

    EXPECT_EQ(files().searchPaths().back(), writable.str());
    EXPECT_EQ(files().fullPathForFilename("x.png"), package.str() + "sub/x.png");
    EXPECT_EQ(files().fullPathForFilename("y.png"), first.str() + "y.png");
    // Put both in the last search path and in the package root, to show that even an added path is
    // tried before the package.
    writable.write("z.png", "");
    package.write("z.png", "");
    EXPECT_EQ(files().fullPathForFilename("z.png"), writable.str() + "z.png");
}

TEST_F(FileUtilsTest, FallbackRootsComeAfterThePackageInOrderAndNeverShadowIt) {
    testing_support::TempDir art, more;
    art.write("scene/login/bg1.jpg", "art");
    more.write("scene/login/bg1.jpg", "more");
    more.write("font/font20.fnt", "more");
    package.write("ui/a.png", "package");
    art.write("ui/a.png", "art");
    // The first root is passed without a closing separator, which the setter has to add, as the
    // next check on fallbackRoots() shows.
    files().setFallbackRoots({art.path().string(), more.str()});

    EXPECT_EQ(files().fallbackRoots().front(), art.str());
    EXPECT_EQ(files().fullPathForFilename("scene/login/bg1.jpg"), art.str() + "scene/login/bg1.jpg");
    // Only the second root has this font, so the search must go on past the first.
    EXPECT_EQ(files().fullPathForFilename("font/font20.fnt"), more.str() + "font/font20.fnt");
    // The package copy wins although a fallback root has a file of the same name.
    EXPECT_EQ(files().fullPathForFilename("ui/a.png"), package.str() + "ui/a.png");
    // What the game installs into its writable folder wins over both.
    std::string installed = writable.write("Resources/scene/login/bg1.jpg", "installed");
    // The art copy still exists and was already found under this name, so a remembered hit could
    // hide the newly installed file until the entries are purged.
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathForFilename("scene/login/bg1.jpg"), installed);
    // An empty list takes the roots away, so a font that is still on disk can no longer be found.
    files().setFallbackRoots({});
    EXPECT_EQ(files().fullPathForFilename("font/font20.fnt"), "");
}

TEST_F(FileUtilsTest, AbsoluteNames) {
    std::string abs = writable.write("abs.txt", "a");
    EXPECT_TRUE(FileUtils::isAbsolutePath(abs));
    EXPECT_FALSE(FileUtils::isAbsolutePath("ui/a.png"));
    EXPECT_FALSE(FileUtils::isAbsolutePath(""));
    // An absolute name skips the search and comes back unchanged, but only if it names an existing
    // file.
    EXPECT_EQ(files().fullPathForFilename(abs), abs);
    EXPECT_EQ(files().fullPathForFilename(abs + ".missing"), "");
    EXPECT_EQ(files().fullPathForFilename(writable.path().string()), "");  // a folder is no file
}

TEST_F(FileUtilsTest, WholeFileReadKeepsEveryByte) {
    std::string big(100000, 'x');
    // Since 97 is odd, the values i % 256 run through all 256 byte values, starting with a NUL at
    // index 0. A read in text mode or one that stops at NUL would change the result.
    for (size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>(i % 256);  // NULs, CRs
    package.write("big.bin", big);
    auto data = files().getFileData("big.bin");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), big);

    package.write("empty.txt", "");
    // An empty file gives a result that holds no bytes, while a missing file gives no result at
    // all. Callers must test the result itself, not its size.
    auto empty = files().getFileData("empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(files().getFileData("nothing.bin"));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFileAndReportsFailure) {
    // Neither "deep" nor "folder" exists yet, so the first write has to create both.
    std::string path = writable.str() + "deep/folder/file.txt";
    EXPECT_TRUE(writeFileAtomically(path, "first"));
    EXPECT_TRUE(writeFileAtomically(path, "second"));
    auto data = readWholeFile(path);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), "second");
    // The temporary neighbour must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A regular file stands where the parent folder should be, so the folder cannot be created and
    // the write has to return false.
    std::string blocker = writable.write("blocker", "a file where a folder should be");
    EXPECT_FALSE(writeFileAtomically(blocker + "/child.txt", "x"));
}

}  // namespace
}  // namespace eng
