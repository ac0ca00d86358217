// The log's default sink: buffered, written whole at the frame's end, at exit and on abort, each line
// at once on a terminal; several threads never mix their lines.

#include "engine/base/Log.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Director.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

namespace {

// The children of these tests start afresh (exec), so that their log's default sink first meets
// the standard error the test gives it.
class LogDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// More than the sink's buffer holds, and a line longer than the stack's share of a line.
std::vector<std::string> childLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 1700; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "line %04d of a child that is about to end", i);
        lines.emplace_back(line);
        if (i == 850) lines.emplace_back(std::string(3000, 'w'));
    }
    return lines;
}

void logChildLines() {
    for (const std::string& line : childLines()) eng::log("%s", line.c_str());
}

// What the child's standard error holds, whole and in order.
std::string everyChildLine() {
    std::string all;
    for (const std::string& line : childLines()) all += line + "\n";
    return all;
}

// Logs one line with standard error sent to a fresh file, steps a frame: 0 when the line was
// waiting before the frame's end and written whole after it.
int frameChild() {
    char name[] = "/tmp/log_frame_XXXXXX";
    int file = mkstemp(name);
    if (file < 0) return 2;
    unlink(name);
    dup2(file, STDERR_FILENO);
    eng::log("in the frame");
    const off_t before = lseek(file, 0, SEEK_END);
    eng::Director::instance().step(16667);
    const off_t after = lseek(file, 0, SEEK_END);
    return before == 0 && after == static_cast<off_t>(std::strlen("in the frame\n")) ? 0 : 1;
}

// Logs one line with standard error on a terminal: 0 when the terminal shows it at once.
int terminalChild() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 2;
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0) return 2;
    dup2(terminal, STDERR_FILENO);
    eng::log("seen at once");
    std::string seen;
    pollfd p{master, POLLIN, 0};
    char chunk[256];
    while (seen.find("seen at once") == std::string::npos && poll(&p, 1, 2000) == 1) {
        ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) break;
        seen.append(chunk, static_cast<size_t>(n));
    }
    return seen.find("seen at once") != std::string::npos ? 0 : 1;
}

TEST_F(LogDeathTest, AbortAndExitWriteEveryLineLoggedBefore) {
    EXPECT_EXIT((logChildLines(), std::abort()), ::testing::KilledBySignal(SIGABRT), everyChildLine());
    EXPECT_EXIT((logChildLines(), std::exit(3)), ::testing::ExitedWithCode(3), everyChildLine());
}

TEST_F(LogDeathTest, LinesWaitForTheEndOfTheFrame) {
    EXPECT_EXIT(std::_Exit(frameChild()), ::testing::ExitedWithCode(0), "");
}

TEST_F(LogDeathTest, TerminalGetsEachLineAtOnce) {
    EXPECT_EXIT(std::_Exit(terminalChild()), ::testing::ExitedWithCode(0), "");
}

TEST(Log, ThreadsNeverMixTheirLines) {
    constexpr int kLines = 10000;
    auto lineOf = [](char who, int i) {
        // Every 997th line is longer than the buffer on the stack, one is longer than the sink's buffer.
        const size_t tail = i == 5000 ? 70000 : i % 997 == 0 ? 1500 : static_cast<size_t>(i % 61);
        return std::string("thread ") + who + " line " + std::to_string(i) + " " + std::string(tail, who);
    };
    testing_support::StderrCapture err;
    auto run = [&](char who) {
        for (int i = 0; i < kLines; ++i) eng::log("%s", lineOf(who, i).c_str());
    };
    std::thread a(run, 'a');
    std::thread b(run, 'b');
    a.join();
    b.join();

    std::istringstream in(err.text());
    int next[2] = {0, 0};
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        ASSERT_GE(line.size(), 8u) << lines;
        const char who = line[7];
        ASSERT_TRUE(who == 'a' || who == 'b') << line.substr(0, 40);
        int& expected = next[who - 'a'];
        ASSERT_EQ(line, lineOf(who, expected)) << "line " << lines;
        ++expected;
    }
    EXPECT_EQ(lines, 2 * kLines);
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST(Log, DiscardingSinkTakesNothingAndAssertionsStillCount) {
    testing_support::LogCapture capture;
    eng::resetAssertionCount();
    eng::LogSink previous = eng::setLogSink(&eng::discardLine);
    eng::log("dropped %d", 1);
    eng::logText("dropped too");
    eng::logAssert(false, "counted");
    EXPECT_EQ(eng::assertionCount(), 1u);
    eng::setLogSink(std::move(previous));
    eng::log("kept %d", 2);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"kept 2"});
}

TEST(Log, AWatcherSeesEveryLineBesideTheSinkUntilRemoved) {
    testing_support::LogCapture capture;
    std::vector<std::string> seen;
    eng::setLogWatcher([&](std::string_view line) { seen.emplace_back(line); });
    eng::log("one %d", 1);
    eng::logText("two");
    eng::setLogWatcher({});
    eng::log("three");
    EXPECT_EQ(seen, (std::vector<std::string>{"one 1", "two"}));
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"one 1", "two", "three"}));
}

}  // namespace
