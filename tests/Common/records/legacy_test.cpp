/*
 * Checks the line that Gxlog_Time hands to the log: its prefix, its printf-style formatting and
 * how it shortens text that is too long.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/records/legacy.h"
#include "support/LogCapture.h"

namespace {

TEST(GxlogTime, LogsATabAColonAndTheMessage) {
    testing_support::LogCapture log;
    Gxlog_Time("flashsaleLayer::init 1");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "\t:flashsaleLayer::init 1");
}

TEST(GxlogTime, CutsALongMessageToTheLineBuffer) {
    testing_support::LogCapture log;
    const std::string ascii(150, 'a');
    Gxlog_Time("%s", ascii.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    // The tab and colon use 2 of the 99 bytes kept, which leaves 97 for the message.
    EXPECT_EQ(log.lines()[0], "\t:" + std::string(97, 'a'));
}

TEST(GxlogTime, NeverCutsInsideACharacter) {
    testing_support::LogCapture log;
    std::string wide;
    // 120 bytes in all, so the cut is certain to happen.
    for (int i = 0; i < 40; ++i) wide += "\xE4\xB8\xAD";  // 3 bytes each
    Gxlog_Time("%s", wide.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    // 97 bytes of room hold 32 whole characters.
    EXPECT_EQ(log.lines()[0], "\t:" + wide.substr(0, 96));
}

}  // namespace
