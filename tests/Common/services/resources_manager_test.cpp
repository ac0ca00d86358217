#include "Common/ResourcesManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ResourcesManagerTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { eng::resetEngine(); }
    // One start of the app: the data folder is searched before the package.
    void start() {
        eng::resetEngine();
        eng::FileUtils& files = eng::FileUtils::shared();
        files.setWritablePath(writable.str());
        files.setPackageRoot(package.str());
        files.setSearchPaths({writable.str() + "Resources/"});
    }
    void fillPackage() {
        for (const char* name : ResourcesManager::sDataFileList) {
            package.write(name, std::string("packaged ") + name + "\n");
        }
    }
    fs::path installed(const std::string& name) const { return writable.path() / "Resources" / name; }
    static ResourcesManager& manager() { return *ResourcesManager::sharedResoucesManager(); }

    testing_support::TempDir writable;
    testing_support::TempDir package;
};

TEST_F(ResourcesManagerTest, ListHoldsTheSixtyNineDataFilesOnce) {
    std::set<std::string> names(ResourcesManager::sDataFileList.begin(),
                                ResourcesManager::sDataFileList.end());
    EXPECT_EQ(names.size(), 69u);
    EXPECT_STREQ(ResourcesManager::sDataFileList.front(), "csv/keyword.csv");
    EXPECT_STREQ(ResourcesManager::sDataFileList.back(), "xml/activitySys.xml");
    EXPECT_EQ(names.count("xml/strings.xml"), 1u);
    EXPECT_EQ(names.count("xml/fonts.xml"), 1u);
}

TEST_F(ResourcesManagerTest, PathsAreBelowTheWritableDataFolder) {
    EXPECT_EQ(manager().getAbsulotePath("csv/task.csv"), writable.str() + "Resources/csv/task.csv");
    EXPECT_EQ(manager().getResourcesDir(), std::vector<std::string>{writable.str() + "Resources/"});
    EXPECT_EQ(ResourcesManager::sharedResoucesManager(), &manager());
}

TEST_F(ResourcesManagerTest, FirstStartInstallsEveryFileOnce) {
    fillPackage();
    testing_support::LogCapture log;
    EXPECT_EQ(manager().initApp(), 1);
    for (const char* name : ResourcesManager::sDataFileList) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(installed(name)), std::string("packaged ") + name + "\n");
    }
    EXPECT_TRUE(fs::is_directory(writable.path() / "Resources/csv/bill_map"));
    EXPECT_EQ(log.count("copying file: "), 69u);
    EXPECT_TRUE(log.contains("copying file: csv/bill_map/NPC.csv"));
    EXPECT_TRUE(eng::Settings::shared().getBool("isInitApp", false));
    // No temporary copy is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(writable.path() / "Resources")) {
        EXPECT_NE(entry.path().extension(), ".part");
    }
    // Readers now find the installed copy first.
    EXPECT_EQ(eng::FileUtils::shared().fullPathForFilename("csv/task.csv"),
              installed("csv/task.csv").string());

    // The second run of the same start, and later starts, copy nothing.
    package.write("csv/task.csv", "changed\n");
    log.clear();
    EXPECT_EQ(manager().initApp(), 1);
    start();
    EXPECT_EQ(manager().initApp(), 1);
    EXPECT_EQ(log.count("copying file: "), 0u);
    EXPECT_EQ(readFile(installed("csv/task.csv")), "packaged csv/task.csv\n");
}

TEST_F(ResourcesManagerTest, NewPackageReinstallsPreferringTheDataFolder) {
    fillPackage();
    ASSERT_EQ(manager().initApp(), 1);
    writable.write("Resources/csv/task.csv", "downloaded\n");
    fs::remove(installed("csv/rtask.csv"));
    package.write("csv/rtask.csv", "new package\n");

    eng::Settings::shared().setBool("isInitApp", false);  // the update screen saw a new package
    start();
    EXPECT_EQ(manager().initApp(), 1);
    EXPECT_EQ(readFile(installed("csv/task.csv")), "downloaded\n");  // rewritten from itself
    EXPECT_EQ(readFile(installed("csv/rtask.csv")), "new package\n");
}

TEST_F(ResourcesManagerTest, FailedCopyIsReportedAndRetriedNextStart) {
    fillPackage();
    fs::remove(package.path() / "csv/PayBase.csv");
    package.write("xml/fonts.xml", "");  // nothing read: never installed
    testing_support::LogCapture log;
    EXPECT_EQ(manager().initApp(), 0);
    EXPECT_TRUE(log.contains("copy csv/PayBase.csv failed due to NULL data "));
    EXPECT_TRUE(log.contains("copy xml/fonts.xml failed due to NULL data "));
    EXPECT_TRUE(log.contains("2 of 69 data files not installed: csv/PayBase.csv, xml/fonts.xml"));
    EXPECT_EQ(log.count("copying file: "), 69u);  // one failure does not stop the loop
    EXPECT_TRUE(fs::exists(installed("xml/activitySys.xml")));
    EXPECT_FALSE(eng::Settings::shared().getBool("isInitApp", false));

    package.write("csv/PayBase.csv", "pay\n");
    package.write("xml/fonts.xml", "<fonts/>");
    start();
    log.clear();
    EXPECT_EQ(manager().initApp(), 1);
    EXPECT_EQ(log.count("copying file: "), 69u);
    EXPECT_EQ(readFile(installed("csv/PayBase.csv")), "pay\n");
    EXPECT_TRUE(eng::Settings::shared().getBool("isInitApp", false));
}

TEST_F(ResourcesManagerTest, UnwritableDestinationFailsWithoutTouchingTheOldCopy) {
    fillPackage();
    ASSERT_EQ(manager().initApp(), 1);
    // A folder where the temporary copy would go: the write fails, for root too.
    fs::create_directories(installed("xml/strings.xml.part"));
    eng::Settings::shared().setBool("isInitApp", false);
    package.write("xml/strings.xml", "<r/>");
    start();
    testing_support::LogCapture log;
    EXPECT_EQ(manager().initApp(), 0);
    EXPECT_TRUE(log.contains("copy xml/strings.xml failed writing "));
    EXPECT_TRUE(log.contains("1 of 69 data files not installed: xml/strings.xml"));
    EXPECT_EQ(readFile(installed("xml/strings.xml")), "packaged xml/strings.xml\n");
    EXPECT_FALSE(eng::Settings::shared().getBool("isInitApp", false));
}

TEST_F(ResourcesManagerTest, MakedirCreatesEveryMissingParent) {
    const std::string base = writable.str();
    EXPECT_EQ(manager().makedir((base + "a/b/c/").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(base + "a/b/c"));
    EXPECT_EQ(manager().makedir((base + "a/b/c").c_str()), 1);  // already there
    EXPECT_EQ(manager().makedir(""), 0);
    EXPECT_EQ(manager().makedir(nullptr), 0);
    EXPECT_EQ(manager().mymkdir((base + "x/y").c_str()), -1);
    EXPECT_EQ(manager().mymkdir((base + "x").c_str()), 0);
    struct stat st {};
    ASSERT_EQ(stat((base + "x").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777 & ~0775u, 0u);
}

TEST_F(ResourcesManagerTest, BackslashAfterTheLastSlashCutsTheFolder) {
    package.write("csv/odd\\name.csv", "odd\n");
    const std::string dest = writable.str() + "Resources/";
    EXPECT_TRUE(manager().copyFile(dest, "csv/odd\\name.csv"));
    // The folder made is "csv/odd"; the file itself keeps its whole name.
    EXPECT_TRUE(fs::is_directory(dest + "csv/odd"));
    EXPECT_EQ(readFile(dest + "csv/odd\\name.csv"), "odd\n");
}

}  // namespace
