#include "Common/ResourcePath.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Reset.h"
#include "support/LogCapture.h"

namespace {

TEST(ResourcePathTest, RefusesNamesThatLeaveTheFolder) {
    struct Case {
        std::string name;
        bool safe;
    };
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
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "refused resource name: ../a\\x0A.png");
    EXPECT_EQ(log.lines()[1], "refused resource name: /b.png");
    eng::resetEngine();
}

}  // namespace
