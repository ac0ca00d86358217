/*
 * Tests a log that writes to one file per day and moves to a new file when the day changes. The
 * fixture replaces the log's clock with fixed_clock, so a test moves time by setting g_now before
 * it opens or writes. Entries then go through log_printf, which adds a stamp and the process id,
 * or data_printf, which writes the text alone. The resulting files are read back from a temporary
 * folder and compared.
 */
#include "Common/logfile.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/LogCapture.h"
#include "support/ScopedTz.h"
#include "support/TempDir.h"

namespace {

constexpr time_t kMidnight = 1393977600;  // 2014-03-05 00:00:00 UTC
time_t g_now = 0;
// The clock is passed as a plain function, so the time it reports has to live outside the fixture.
time_t fixed_clock() { return g_now; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFile : public testing::Test {
protected:
    void SetUp() override {
        previous_ = log_set_clock(fixed_clock);
        folder_ = dir_.str() + "logs/";
        std::filesystem::create_directories(folder_);
        // The record is given a pointer into folder_, so folder_ must have its final value first
        // and stay unchanged while log_ is in use. A descriptor of -1 marks a log that is not
        // open.
        log_ = {-1, 0, folder_.c_str(), "game_", ".log"};
    }
    // Puts the earlier clock back, so later tests in the same program do not run on g_now.
    void TearDown() override {
        log_close(&log_);
        log_set_clock(previous_);
    }
    std::string file(const char* date) const { return folder_ + "game_" + date + ".log"; }

    // Under UTC the local day starts exactly at kMidnight, which the file names and day_start rely
    // on.
    testing_support::ScopedTz tz_{"UTC0"};
    testing_support::TempDir dir_;
    std::string folder_;
    log_s log_{};
    log_clock_fn previous_ = nullptr;
};

TEST_F(LogFile, EntryCarriesStampAndPidInTodaysFile) {
    g_now = kMidnight + 9 * 3600 + 7 * 60 + 3;
    ASSERT_GE(log_open(&log_), 0);
    EXPECT_EQ(log_.day_start, kMidnight);
    std::string want = "[140305090703][" + std::to_string(getpid()) + "] x=5\n";
    // The result counts the stamp and process id as well as the message.
    EXPECT_EQ(log_printf(&log_, "x=%d\n", 5), static_cast<int>(want.size()));
    EXPECT_EQ(data_printf(&log_, "raw %s", "text"), 8);
    EXPECT_EQ(read_file(file("20140305")), want + "raw text");
}

TEST_F(LogFile, MovesOnOnlyAfterTheDayHasPassed) {
    g_now = kMidnight + 3600;
    ASSERT_GE(log_open(&log_), 0);
    g_now = kMidnight + 86400;  // midnight of the next day still counts as the old day
    log_printf(&log_, "a\n");
    // One second past midnight makes the next write open the new file, and its stamp reads
    // 140306000001.
    g_now = kMidnight + 86401;
    log_printf(&log_, "b\n");
    data_printf(&log_, "c");
    EXPECT_NE(read_file(file("20140305")).find("] a\n"), std::string::npos);
    std::string next = read_file(file("20140306"));
    EXPECT_EQ(next.find("] a\n"), std::string::npos);
    EXPECT_NE(next.find("[140306000001]"), std::string::npos);
    EXPECT_EQ(next.substr(next.size() - 3), "b\nc");
}

TEST_F(LogFile, NoRecordAndUnopenableFile) {
    EXPECT_EQ(log_open(nullptr), -1);
    EXPECT_EQ(log_printf(nullptr, "x"), -1);
    EXPECT_EQ(data_printf(nullptr, "x"), -1);
    log_close(nullptr);

    g_now = kMidnight;
    std::string missing = dir_.str() + "no/such/folder/";
    log_s bad = {-1, 0, missing.c_str(), "p", ".log"};
    EXPECT_EQ(log_open(&bad), -1);
    EXPECT_EQ(bad.fd, -1);
    testing_support::LogCapture capture;
    EXPECT_EQ(log_printf(&bad, "lost\n"), -1);
    EXPECT_EQ(data_printf(&bad, "lost"), -1);
    EXPECT_TRUE(capture.contains("log_printf err fd:-1"));
}

TEST_F(LogFile, OverlongPathIsRefusedAndMessagesAreCut) {
    g_now = kMidnight;
    // The file name alone would have 250 + 8 + 4 = 262 characters.
    std::string prefix(250, 'p');
    log_s longpath = {-1, 0, folder_.c_str(), prefix.c_str(), ".log"};
    EXPECT_EQ(log_open(&longpath), -1);

    ASSERT_GE(log_open(&log_), 0);
    std::string big(1022, 'm');
    // 1022 bytes and a 3-byte character: the character does not fit in 1023 bytes.
    EXPECT_EQ(data_printf(&log_, "%s\xE6\xAD\xA6tail", big.c_str()), 1022);
    std::string huge(5000, 'h');
    int n = log_printf(&log_, "%s", huge.c_str());
    // The literal holds the 17 characters around the process id. Only the message is held to 1023
    // bytes; the prefix is added on top.
    EXPECT_EQ(n, static_cast<int>(std::string("[140305000000][] ").size() + std::to_string(getpid()).size() + 1023));
    EXPECT_EQ(read_file(file("20140305")).size(), 1022u + static_cast<size_t>(n));
}

}  // namespace
