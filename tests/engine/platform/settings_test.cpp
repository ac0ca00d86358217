/*
 * Stores values through the shared Settings object and reads them back, often after a simulated
 * restart that leaves only the file in the writable folder. Setters write that file without a
 * separate flush, and getters return the caller's default when a key is missing or its value does
 * not fit the kind asked for. The file holds one key and value per line, parted by a tab, so the
 * tests also try keys and values that contain those characters. Settings takes its folder from
 * FileUtils, which therefore has to be set up after each reset.
 */
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Reset.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace eng {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetEngine();
        FileUtils::shared().setWritablePath(writable.str());
    }
    void TearDown() override { resetEngine(); }
    // A process restart: every singleton goes, the writable folder stays.
    void restart() {
        resetEngine();
        // The reset also forgot the writable path, and without it the next Settings object would
        // not look in this test's folder.
        FileUtils::shared().setWritablePath(writable.str());
    }

    testing_support::TempDir writable;
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
    Settings::shared().setBool("isInitApp", true);
    // 3000000000 does not fit a 32-bit int and becomes -1294967296. That negative number is what
    // gets stored, and the cast back to unsigned restores the id.
    Settings::shared().setInt("user_id", static_cast<int>(3000000000u));  // callers cast u32 ids
    Settings::shared().setString("resVer", "1.0.7");
    Settings::shared().setFloat("volume", 0.1f);
    Settings::shared().setDouble("ratio", 1.0 / 3.0);
    restart();

    Settings& s = Settings::shared();
    EXPECT_TRUE(s.getBool("isInitApp", false));
    EXPECT_EQ(static_cast<unsigned>(s.getInt("user_id", 0)), 3000000000u);
    EXPECT_EQ(s.getString("resVer", "0"), "1.0.7");
    // Exact equality on purpose: the stored text must carry enough digits to give back the same
    // float, and below the same double.
    EXPECT_EQ(s.getFloat("volume"), 0.1f);
    EXPECT_EQ(s.getDouble("ratio"), 1.0 / 3.0);
    EXPECT_EQ(s.getInt("has_first_enter_game", 2), 2);
    EXPECT_TRUE(std::filesystem::exists(s.filePath()));
    // A leftover temporary file would mean that the save was not completed.
    EXPECT_FALSE(std::filesystem::exists(s.filePath() + ".tmp"));
}

TEST_F(SettingsTest, AnyKeyAndValueRoundTrip) {
    // Tabs, line ends and backslashes matter most here, since they could be taken for the file's
    // own structure. The strings with a NUL are built with an explicit length, or they would end
    // at it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"quote\"key'", "say \"hi\" & 'bye'"},
        {"<tag attr=\"1\">", "</string><string name=\"x\">"},
        {"中文键", "武侠 — ✓"},
        {"tab\tand\nnewline\r", "line1\nline2\r\n\tindented"},
        {"back\\slash\\n", "\\t literal, not a tab\\"},
        {"empty value", ""},
        {"", "empty key"},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"trailing space ", "  both ends  "},
    };
    // Everything is stored before the restart, so a badly written entry could also spoil its
    // neighbours.
    for (const auto& [key, value] : cases) Settings::shared().setString(key, value);
    restart();
    for (const auto& [key, value] : cases) EXPECT_EQ(Settings::shared().getString(key, "?"), value) << key;
}

TEST_F(SettingsTest, DefaultsForMissingOrUnreadableValues) {
    Settings& s = Settings::shared();
    EXPECT_EQ(s.getInt("user_id", 0), 0);
    EXPECT_EQ(s.getString("resVer", "0"), "0");
    EXPECT_FALSE(s.getBool("isInitApp", false));
    s.setString("word", "abc");
    // "abc" is no number, so the caller's default of 5 comes back instead of 0.
    EXPECT_EQ(s.getInt("word", 5), 5);
    EXPECT_TRUE(s.getBool("word", true));
    s.setInt("n", 12);
    // Values can be read as text whichever setter stored them.
    EXPECT_EQ(s.getString("n"), "12");
    s.setInt("n", -7);  // a set replaces
    EXPECT_EQ(s.getInt("n", 0), -7);
}

TEST_F(SettingsTest, TornLinesInTheFileAreSkipped) {
    // Written before this test first uses Settings. The middle line has no tab and must be dropped
    // without losing the lines around it, and the last line counts although no line end closes it.
    writable.write(Settings::kFileName, "good\tyes\nno tab here\nother\t42");
    EXPECT_EQ(Settings::shared().getString("good"), "yes");
    EXPECT_EQ(Settings::shared().getInt("other", 0), 42);
    EXPECT_EQ(Settings::shared().getString("no tab here", "absent"), "absent");
}

TEST_F(SettingsTest, UnwritableFolderIsReportedAndValuesStayInMemory) {
    std::string blocker = writable.write("blocker", "");
    // The writable folder is now a regular file, so nothing can be created below it.
    FileUtils::shared().setWritablePath(blocker);
    testing_support::LogCapture log;
    Settings::shared().setInt("user_id", 9);
    EXPECT_TRUE(log.contains("cannot write"));
    // The failed save is logged, but the value can still be read in this run. flush() is the call
    // that tells the caller about the failure.
    EXPECT_EQ(Settings::shared().getInt("user_id", 0), 9);
    EXPECT_FALSE(Settings::shared().flush());
}

TEST_F(SettingsTest, FollowsTheWritableFolder) {
    Settings::shared().setInt("user_id", 1);
    testing_support::TempDir other;
    FileUtils::shared().setWritablePath(other.str());
    // The new folder has no settings, so the value held in memory for the old folder must not show
    // through.
    EXPECT_EQ(Settings::shared().getInt("user_id", 0), 0);
    FileUtils::shared().setWritablePath(writable.str());
    // Going back finds the value again, which shows that it had been saved in the first folder and
    // was not carried over to the second.
    EXPECT_EQ(Settings::shared().getInt("user_id", 0), 1);
}

}  // namespace
}  // namespace eng
