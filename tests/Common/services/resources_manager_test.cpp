/*
 * Checks how ResourcesManager installs the packaged data files into the writable folder at the
 * start of the app. initApp copies the files of a fixed list, finding each source through the
 * search paths, and sets the isInitApp flag when no copy failed; while that flag is set, later
 * starts copy nothing. The tests play several starts by resetting the engine over the same two
 * temporary folders, then read the installed files, the log and the flag. The last tests cover the
 * folder helpers on which the copying rests.
 */
#include "Common/ResourcesManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Reads the file in binary, so line ends are compared as stored. A file that cannot be opened
// gives an empty string, so a test that expects a file to be absent must ask for its existence
// instead.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds one writable and one package folder for the length of a test. They outlive start(), so
// files installed by one start are still there in the next.
class ResourcesManagerTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { eng::resetEngine(); }
    // One start of the app: the data folder is searched before the package.
    void start() {
        // The reset comes first, so that the paths set below belong to the new start.
        eng::resetEngine();
        eng::FileUtils& files = eng::FileUtils::shared();
        files.setWritablePath(writable.str());
        files.setPackageRoot(package.str());
        files.setSearchPaths({writable.str() + "Resources/"});
    }
    // Each file holds its own name, so a copy that lands under the wrong name is noticed when it
    // is read back.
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

// The installed set in copy order, as the data tables ship.
const std::vector<std::string> kInstalledFiles = {
    "csv/keyword.csv", "csv/tradeGoods.csv", "csv/pet_face.csv", "csv/PetSkill.csv",
    "csv/talent_huashan.csv", "csv/talent_riyue.csv", "csv/GameCopy.csv", "csv/equipBase_new.csv",
    "csv/eqQuality.csv", "csv/eqRefine.csv", "csv/player_level_up.csv", "csv/eqUpgrade.csv",
    "csv/eqEnhance_new.csv", "csv/baginfo.csv", "csv/equip_enhance.csv", "csv/equip_strengthen.csv",
    "csv/equip_trengthen.csv", "csv/equipbase.csv", "csv/MapInfo.csv", "csv/MapMonster.csv",
    "csv/MonsterBase.csv", "csv/name.csv", "csv/NPC_BaseInfo.csv", "csv/propbase.csv",
    "csv/role_player.csv", "csv/skill_system.csv", "csv/skill_upgrade.csv", "csv/task.csv",
    "csv/rtask.csv", "csv/yzqktask.csv", "csv/vip_award.csv", "csv/vip_info.csv",
    "csv/vip_privilege.csv", "csv/league_skill.csv", "csv/active_level_award.csv",
    "csv/active_load_award.csv", "csv/active_signIn_award.csv", "csv/active_online_award.csv",
    "csv/active_points_award.csv", "csv/rtask_award_option.csv", "csv/bill_map/area_map_tab.csv",
    "csv/bill_map/world_map_tab.csv", "csv/bill_map/roleinformation.csv", "csv/bill_map/NPC_tab.csv",
    "csv/bill_map/leaf_map_tbl.csv", "csv/bill_map/NPC.csv", "csv/honourGoods.csv", "csv/tupuGoods.csv",
    "csv/activity_award_response.csv", "csv/equipTipsBtn.csv", "csv/answer_activity_table.csv",
    "csv/active_unfinish_task.csv", "csv/treasure_map.csv", "csv/competive_award.csv",
    "csv/gang_donate_table.csv", "csv/equip_forge.csv", "csv/FirdtPayAward.csv", "csv/PayBase.csv",
    "csv/ShenShouBase.csv", "csv/ShenShouMonster.csv", "csv/ShenShouRule.csv", "csv/OfflinePractice.csv",
    "csv/function_open_table.csv", "csv/MigQianKunBase.csv", "csv/MigQianKunReward.csv",
    "csv/every_day_work_table.csv", "xml/strings.xml", "xml/fonts.xml", "xml/activitySys.xml",
};

TEST_F(ResourcesManagerTest, TheFirstStartCopiesTheSixtyNineFilesInOrder) {
    ASSERT_EQ(kInstalledFiles.size(), 69u);
    fillPackage();
    testing_support::LogCapture log;
    ASSERT_EQ(manager().initApp(), 1);
    std::vector<std::string> copied;
    // The prefix "copying file: " is 14 characters long, so substr(14) leaves just the file name.
    for (const std::string& line : log.lines())
        if (line.starts_with("copying file: ")) copied.push_back(line.substr(14));
    // Comparing whole lists catches a missing, doubled or moved entry, which a count alone would
    // not.
    EXPECT_EQ(copied, kInstalledFiles);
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
    // The list has files one level deeper than csv, so the copying has to make nested folders by
    // itself.
    EXPECT_TRUE(fs::is_directory(writable.path() / "Resources/csv/bill_map"));
    EXPECT_EQ(log.count("copying file: "), 69u);
    EXPECT_TRUE(log.contains("copying file: csv/bill_map/NPC.csv"));
    EXPECT_TRUE(eng::Settings::shared().getBool("isInitApp", false));
    // No temporary copy is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(writable.path() / "Resources")) {
        // A copy is first written under the name with .part added, so a leftover would mean a copy
        // that never took its final name.
        EXPECT_NE(entry.path().extension(), ".part");
    }
    // Readers now find the installed copy first.
    EXPECT_EQ(eng::FileUtils::shared().fullPathForFilename("csv/task.csv"),
              installed("csv/task.csv").string());

    // The second run of the same start, and later starts, copy nothing.
    package.write("csv/task.csv", "changed\n");
    // The count further down has to cover only the runs from here on, not the 69 copies of the
    // first run.
    log.clear();
    EXPECT_EQ(manager().initApp(), 1);
    start();
    EXPECT_EQ(manager().initApp(), 1);
    EXPECT_EQ(log.count("copying file: "), 0u);
    // The package now holds other text, so the old text shows that the file was not copied again.
    EXPECT_EQ(readFile(installed("csv/task.csv")), "packaged csv/task.csv\n");
}

TEST_F(ResourcesManagerTest, NewPackageReinstallsPreferringTheDataFolder) {
    fillPackage();
    ASSERT_EQ(manager().initApp(), 1);
    // This copy lies in the folder that is searched first, so the reinstall takes it as its source
    // and the packaged file is not used.
    writable.write("Resources/csv/task.csv", "downloaded\n");
    // With the installed copy gone, the search falls through to the package, which is how the new
    // text gets in.
    fs::remove(installed("csv/rtask.csv"));
    package.write("csv/rtask.csv", "new package\n");

    // Clearing the flag is what makes the next initApp copy again; a new package alone does not.
    eng::Settings::shared().setBool("isInitApp", false);  // the update screen saw a new package
    start();
    EXPECT_EQ(manager().initApp(), 1);
    EXPECT_EQ(readFile(installed("csv/task.csv")), "downloaded\n");  // rewritten from itself
    EXPECT_EQ(readFile(installed("csv/rtask.csv")), "new package\n");
}

TEST_F(ResourcesManagerTest, FailedCopyIsReportedAndRetriedNextStart) {
    fillPackage();
    // The name stays in the list while its source is gone, so exactly one of the 69 copies must
    // fail.
    fs::remove(package.path() / "csv/PayBase.csv");
    testing_support::LogCapture log;
    EXPECT_EQ(manager().initApp(), 0);
    EXPECT_TRUE(log.contains("copy csv/PayBase.csv failed due to NULL data "));
    EXPECT_TRUE(log.contains("1 of 69 data files not installed: csv/PayBase.csv"));
    EXPECT_EQ(log.count("copying file: "), 69u);  // one failure does not stop the loop
    EXPECT_TRUE(fs::exists(installed("xml/activitySys.xml")));
    // One failed file is enough to keep the flag unset, and that is what brings about the retry at
    // the next start.
    EXPECT_FALSE(eng::Settings::shared().getBool("isInitApp", false));

    package.write("csv/PayBase.csv", "pay\n");
    start();
    log.clear();
    EXPECT_EQ(manager().initApp(), 1);
    // The retry goes through the whole list again, including the 68 files that were already
    // installed.
    EXPECT_EQ(log.count("copying file: "), 69u);
    EXPECT_EQ(readFile(installed("csv/PayBase.csv")), "pay\n");
    EXPECT_TRUE(eng::Settings::shared().getBool("isInitApp", false));
}

// An empty packaged file has nothing to install: it is logged and skipped, and the start goes on.
TEST_F(ResourcesManagerTest, AnEmptyFileIsSkippedNotFailed) {
    fillPackage();
    package.write("xml/fonts.xml", "");
    testing_support::LogCapture log;
    EXPECT_EQ(manager().initApp(), 1);
    // The line is the same as for a missing file, but here the result stays 1 and there is no
    // summary of files not installed.
    EXPECT_EQ(log.count("copy xml/fonts.xml failed due to NULL data "), 1u);
    EXPECT_FALSE(log.contains("not installed"));
    EXPECT_FALSE(fs::exists(installed("xml/fonts.xml")));
    EXPECT_TRUE(fs::exists(installed("xml/activitySys.xml")));
    EXPECT_TRUE(eng::Settings::shared().getBool("isInitApp", false));
    start();
    log.clear();
    EXPECT_EQ(manager().initApp(), 1);
    // Since the flag was set in spite of the skipped file, an empty file does not cause a full
    // reinstall at each start.
    EXPECT_EQ(log.count("copying file: "), 0u);
}

TEST_F(ResourcesManagerTest, AnUnreadableFileFails) {
    fillPackage();
    // A folder where the file should be: found, but nothing can be read from it.
    fs::remove(package.path() / "csv/task.csv");
    // This differs from an empty file: the path exists but reading it fails, so it counts as not
    // installed.
    fs::create_directories(package.path() / "csv/task.csv");
    testing_support::LogCapture log;
    EXPECT_EQ(manager().initApp(), 0);
    EXPECT_TRUE(log.contains("1 of 69 data files not installed: csv/task.csv"));
    EXPECT_FALSE(eng::Settings::shared().getBool("isInitApp", false));
}

TEST_F(ResourcesManagerTest, UnwritableDestinationFailsWithoutTouchingTheOldCopy) {
    fillPackage();
    // The first run has to succeed, so that there is an old copy that the failing run could
    // damage.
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
    // The new text goes to the .part file before the real name is touched, so a failed write
    // leaves the installed file whole.
    EXPECT_EQ(readFile(installed("xml/strings.xml")), "packaged xml/strings.xml\n");
    EXPECT_FALSE(eng::Settings::shared().getBool("isInitApp", false));
}

TEST_F(ResourcesManagerTest, MakedirCreatesEveryMissingParent) {
    const std::string base = writable.str();
    // Three levels are missing here, and the path ends in a slash.
    EXPECT_EQ(manager().makedir((base + "a/b/c/").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(base + "a/b/c"));
    EXPECT_EQ(manager().makedir((base + "a/b/c").c_str()), 1);  // already there
    // An empty or null path is reported as 0, while a folder that already exists counts as
    // success.
    EXPECT_EQ(manager().makedir(""), 0);
    EXPECT_EQ(manager().makedir(nullptr), 0);
    // mymkdir makes a single level, so it fails as long as the parent x is missing; the next call
    // makes x itself.
    EXPECT_EQ(manager().mymkdir((base + "x/y").c_str()), -1);
    EXPECT_EQ(manager().mymkdir((base + "x").c_str()), 0);
    struct stat st {};
    ASSERT_EQ(stat((base + "x").c_str(), &st), 0);
    // Masking leaves only the write bit for others, the one bit that 0775 lacks. The umask may
    // take away more bits, so the test does not ask for an exact mode: 0755 passes as well.
    EXPECT_EQ(st.st_mode & 0777 & ~0775u, 0u);
}

TEST_F(ResourcesManagerTest, BackslashAfterTheLastSlashCutsTheFolder) {
    package.write("csv/odd\\name.csv", "odd\n");
    const std::string dest = writable.str() + "Resources/";
    // The folder part ends at the last separator of either kind. In csv/odd\name.csv that is the
    // backslash, which leaves csv/odd as the folder to make.
    EXPECT_TRUE(manager().copyFile(dest, "csv/odd\\name.csv"));
    // The folder made is "csv/odd"; the file itself keeps its whole name.
    EXPECT_TRUE(fs::is_directory(dest + "csv/odd"));
    EXPECT_EQ(readFile(dest + "csv/odd\\name.csv"), "odd\n");
}

}  // namespace
