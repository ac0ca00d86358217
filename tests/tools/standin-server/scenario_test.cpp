#include "Scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StandinScenario, ReadsEveryKindOfLine) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("# comment\n"
                                       "server 7 2 1 一区 青龙  # trailing comment\r\n"
                                       "server 8 4 0 二区\n"
                                       "player role_id 1001\n"
                                       "player level 0x0c\n"
                                       "player role_name 林风\n"
                                       "login E002\n"
                                       "create_role 1\n"
                                       "push connect 0xF120 00 01\n"
                                       "downline 0x0001 2\n"
                                       "close 0x0010\n"
                                       "raw connect FF FF 00\n"
                                       "ignore 0x0007\n",
                                       &s, &error))
        << error;
    ASSERT_EQ(s.servers.size(), 2u);
    EXPECT_EQ(s.servers[0].server_id, 7u);
    EXPECT_EQ(s.servers[0].state, 2u);
    EXPECT_EQ(s.servers[0].has_role, 1u);
    EXPECT_STREQ(s.servers[0].name, "一区 青龙");
    EXPECT_EQ(s.servers[1].state, 4u);
    EXPECT_EQ(s.player.role_id, 1001u);
    EXPECT_EQ(s.player.level, 12u);
    EXPECT_STREQ(s.player.role_name, "林风");
    EXPECT_EQ(s.loginCode, "E002");
    EXPECT_EQ(s.createRoleResult, 1u);
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[3].kind, standin_game::Event::Kind::Raw);
    EXPECT_EQ(s.events[3].body, (std::vector<uint8_t>{0xFF, 0xFF, 0x00}));
    EXPECT_EQ(s.events[0].kind, standin_game::Event::Kind::Push);
    EXPECT_EQ(s.events[0].after, standin_game::Event::kOnConnect);
    EXPECT_EQ(s.events[0].cmd, 0xF120);
    EXPECT_EQ(s.events[0].body, (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(s.events[1].kind, standin_game::Event::Kind::DownLine);
    EXPECT_EQ(s.events[1].after, 0x0001);
    EXPECT_EQ(s.events[1].reason, 2u);
    EXPECT_EQ(s.events[2].kind, standin_game::Event::Kind::Close);
    EXPECT_EQ(s.events[2].after, 0x0010);
    EXPECT_EQ(s.ignored.count(0x0007), 1u);
}

TEST(StandinScenario, ALongNameIsCutOnACharacterBoundary) {
    standin_game::Scenario s;
    // Eleven three-byte characters: 33 bytes, more than the 31 the name holds.
    ASSERT_TRUE(standin_game::parseScenario("server 1 2 1 一二三四五六七八九十百\n", &s, nullptr));
    EXPECT_STREQ(s.servers[0].name, "一二三四五六七八九十");
}

TEST(StandinScenario, ABadLineIsNamedAndNothingIsTaken) {
    const char* bad[] = {
        "server 1 2\n",            // too few words
        "server 1 300 1 x\n",      // state does not fit a byte
        "player nosuch 1\n",       // unknown field
        "player level 70000\n",    // does not fit the field
        "player level -1\n",
        "push 0x0001 0xF120 0\n",  // odd hex digits
        "push later 0xF120\n",     // unknown trigger
        "close\n",
        "raw connect\n",          // nothing to send
        "login E0012345\n",        // longer than the verify code holds
        "teleport 1\n",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        standin_game::Scenario s;
        s.loginCode = "kept";
        std::string error;
        EXPECT_FALSE(standin_game::parseScenario(std::string("server 1 2 1 ok\n") + line, &s, &error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_TRUE(s.servers.empty());
        EXPECT_EQ(s.loginCode, "kept");
    }
}

TEST(StandinScenario, TheSampleFileLoads) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &s, &error)) << error;
    EXPECT_FALSE(s.servers.empty());
    EXPECT_NE(s.player.role_id, 0u);
    EXPECT_FALSE(standin_game::loadScenario("/nonexistent/x.scenario", &s, &error));
}

}  // namespace
