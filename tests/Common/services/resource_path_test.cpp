/*
 * Checks which resource names are refused because they could lead out of the resource folder, and
 * how a refusal is logged. The tests go through three entry points: isSafe only answers, checked
 * hands back the name or an empty string, and check also writes the log. The record of names
 * already logged is shared between threads, so the logging tests reset the engine before they
 * count lines.
 */
#include "Common/ResourcePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Reset.h"
#include "support/LogCapture.h"

namespace {

TEST(ResourcePathTest, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        std::string name;
        bool safe;
    };
    // A ".." is refused only as a whole path segment, which is why a..b.png and ..png pass.
    // Absolute paths, backslashes and control characters are refused too. The name with a zero
    // byte is built with its length, 11, because a plain literal would end at that byte.
    const Case cases[] = {
        {"icon/10001.png", true},
        {"ui/a..b.png", true},  // dots inside a name are fine
        {"..png", true},
        {"./icon/a.png", true},
        {"", false},
        {"..", false},
        {"../settings.dat", false},
        {"icon/../../x.png", false},
        {"icon/..", false},
        {"/etc/passwd", false},
        {"icon\\a.png", false},
        {"icon/a.png\r", false},
        {std::string("icon/a\0.png", 11), false},
        {"icon/\x7F.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResourcePath::isSafe(c.name), c.safe);
        EXPECT_EQ(ResourcePath::checked(c.name), c.safe ? c.name : "");
    }
}

TEST(ResourcePathTest, RefusedNameIsLoggedOncePrintably) {
    eng::resetEngine();
    testing_support::LogCapture log;
    EXPECT_FALSE(ResourcePath::check("../a\n.png"));
    EXPECT_FALSE(ResourcePath::check("../a\n.png"));
    EXPECT_FALSE(ResourcePath::check("/b.png"));
    EXPECT_FALSE(ResourcePath::check(""));
    EXPECT_TRUE(ResourcePath::check("icon/ok.png"));
    // Five checks leave two lines: the repeated name is logged once, the empty name is refused
    // silently and the good name logs nothing.
    ASSERT_EQ(log.lines().size(), 2u);
    // The line feed is written as \x0A, so a refused name cannot break the log into extra lines.
    EXPECT_EQ(log.lines()[0], "refused resource name: ../a\\x0A.png");
    EXPECT_EQ(log.lines()[1], "refused resource name: /b.png");
    eng::resetEngine();
}

// A download worker checks the name it saves under while the game thread checks icon names.
TEST(ResourcePathTest, NamesRefusedOnTwoThreadsAreEachLoggedOnce) {
    eng::resetEngine();
    testing_support::LogCapture log;
    constexpr int kPerThread = 100;
    auto refuse = [](const char* prefix) {
        // The second round offers the same names again, so a lost record of the first round would
        // show up as extra lines.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kPerThread; ++i) ResourcePath::check(std::string("../") + prefix + std::to_string(i));
        }
    };
    std::thread worker(refuse, "worker");
    refuse("game");
    // The worker must end before the lines are counted, or some of its refusals could still be on
    // their way.
    worker.join();
    EXPECT_EQ(log.lines().size(), size_t{2 * kPerThread});
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "refused resource name: ../worker7"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "refused resource name: ../game42"), 1);
    eng::resetEngine();
}

}  // namespace
