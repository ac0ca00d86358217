/*
 * Feeds script text and script files to the desktop script parser and checks the events, header
 * settings and error messages it returns. Text goes to parseScript for events and to
 * parseScriptHeader for the first line's settings; loadScript reads a file and can fill both. The
 * tests look at parsed values only and play no event. Results come back through out-parameters,
 * with a false return and a message in err on failure.
 */
#include "desktop/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

using desktop::ScriptEvent;
using Kind = ScriptEvent::Kind;

// The text is out of order on purpose: exit at 2.5 is the first event written and the last
// returned. Events that share a time must keep their written order, as the four at 1 show, so the
// sort has to be stable. A comment line, an empty line, a note after a touch and a CRLF ending add
// no event and no error.
TEST(HostScript, EventsComeInTimeOrderWithTheirTouches) {
    std::vector<ScriptEvent> events;
    std::string err;
    ASSERT_TRUE(desktop::parseScript("# start\n"
                                     "2.5 exit\n"
                                     "\n"
                                     "0.5 down 1 400 240   # finger one\n"
                                     "0.5 move 1 410.5 250\r\n"
                                     "0 background\n"
                                     "1 foreground\n1 gl\n1 back\n1 menu\n1.5 up 1 410 250\n"
                                     "2 shot login-screen_2.png\n",
                                     events, err))
        << err;
    std::vector<Kind> kinds;
    for (const auto& e : events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Background, Kind::TouchDown, Kind::TouchMove, Kind::Foreground,
                                        Kind::GlRecreate, Kind::Back, Kind::Menu, Kind::TouchUp, Kind::Shot,
                                        Kind::Exit}));
    EXPECT_DOUBLE_EQ(events[1].at, 0.5);
    EXPECT_EQ(events[2].finger, 1);
    EXPECT_EQ(events[2].pixels, (eng::Vec2{410.5f, 250}));
    EXPECT_DOUBLE_EQ(events.back().at, 2.5);
    EXPECT_EQ(events[8].name, "login-screen_2.png");
    // The shot at index 8 is the script's only one, so erasing it has to turn the answer to false.
    EXPECT_TRUE(desktop::takesShots(events));
    events.erase(events.begin() + 8);
    EXPECT_FALSE(desktop::takesShots(events));
}

// Only the line ending is cut from typed text, so the two spaces before CRLF stay. A # still
// starts a note here: "x # note" types "x " with its space.
TEST(HostScript, TypedTextIsTheRestOfTheLineAsItStands) {
    std::vector<ScriptEvent> events;
    std::string err;
    ASSERT_TRUE(desktop::parseScript("1 type 林风 说 hi  \r\n2 delete\n3 type x # note\n", events, err)) << err;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Type);
    EXPECT_EQ(events[0].name, "林风 说 hi  ");
    EXPECT_EQ(events[1].kind, Kind::Delete);
    EXPECT_EQ(events[2].name, "x ");
    EXPECT_FALSE(desktop::takesShots(events));
}

// The number after wait is its limit and what follows is the text to wait for. The second line has
// the earlier time, 1 against 3, so it becomes event 0.
TEST(HostScript, AWaitTakesItsLimitAndTheRestOfTheLine) {
    std::vector<ScriptEvent> events;
    std::string err;
    ASSERT_TRUE(desktop::parseScript("3 wait 20 scene: world # entered\n1 wait 0.5 recv 0xF602\n", events, err)) << err;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(events[0].limit, 0.5);
    EXPECT_EQ(events[0].name, "recv 0xF602");
    EXPECT_DOUBLE_EQ(events[1].at, 3);
    EXPECT_EQ(events[1].name, "scene: world ");
}

TEST(HostScript, ABadLineIsNamedAndNothingIsKept) {
    // The cases cover the time, the verb, missing or extra arguments, a finger that is no whole
    // number, and a limit that is not above zero. A shot name may hold no folder, leading dot or
    // space.
    const char* bad[] = {"x back",     "-1 back",       "1 jump",   "1 down 1 2",  "1 down 1.5 2 3", "1 back now", "1",
                         "1 shot",     "1 shot ../up",  "1 shot a/b", "1 shot .hidden", "1 shot a b",
                         "1 shot 01234567890123456789012345678901234567890123456789012345678901234",
                         "1 type", "1 type ", "1 delete 2", "1 wait", "1 wait 5", "1 wait 5 ", "1 wait x text",
                         "1 wait 0 text", "1 wait -1 text"};
    for (const char* line : bad) {
        std::vector<ScriptEvent> events;
        std::string err;
        EXPECT_FALSE(desktop::parseScript(std::string("0 back\n") + line + "\n", events, err)) << line;
        EXPECT_NE(err.find("line 2"), std::string::npos) << err;
        EXPECT_TRUE(events.empty()) << line;
    }
}

TEST(HostScript, TheHeaderNamesTheScenarioAndTheSettings) {
    desktop::ScriptHeader header;
    std::string err;
    // A setting splits at its first =, so a_b=x=y gives the key a_b and the value x=y. The
    // scenario gets its own field and does not appear among the settings.
    ASSERT_TRUE(desktop::parseScriptHeader("# run: scenario=events.scenario has_first_enter_game=1 a_b=x=y\r\n1 back\n",
                                           header, err))
        << err;
    EXPECT_EQ(header.scenario, "events.scenario");
    using Setting = std::pair<std::string, std::string>;
    EXPECT_EQ(header.settings, (std::vector<Setting>{{"has_first_enter_game", "1"}, {"a_b", "x=y"}}));
    // No header: the defaults; a header only counts on the first line.
    for (const char* text : {"1 back\n", "# runs: scenario=x\n", "1 back\n# run: scenario=gang.scenario\n", ""}) {
        // The same header object is used again and still holds events.scenario from the parse
        // above, so a text without a header must reset it to the defaults.
        ASSERT_TRUE(desktop::parseScriptHeader(text, header, err)) << text;
        EXPECT_EQ(header.scenario, "default.scenario") << text;
        EXPECT_TRUE(header.settings.empty()) << text;
    }
    // A scenario is a plain file name; a setting has a key and a value.
    for (const char* bad : {"# run: scenario=../x", "# run: scenario=a/b", "# run: scenario=", "# run: key",
                            "# run: =1", "# run: key=", "# run: bad-key=1"}) {
        // A refused header leaves the defaults in place, never a half-read scenario or setting.
        EXPECT_FALSE(desktop::parseScriptHeader(bad, header, err)) << bad;
        EXPECT_EQ(header.scenario, "default.scenario") << bad;
        EXPECT_TRUE(header.settings.empty()) << bad;
    }
}

TEST(HostScript, EveryDesktopScriptHasAHeaderThatParses) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GAME_SOURCE_DIR) + "/desktop/scripts")) {
        if (entry.path().extension() != ".script") continue;
        std::ifstream in(entry.path());
        std::string first;
        std::getline(in, first);
        // Checked apart from loadScript because a script without a header parses well and would
        // quietly get the default scenario.
        EXPECT_TRUE(first.starts_with("# run: scenario=")) << entry.path();
        std::vector<ScriptEvent> events;
        desktop::ScriptHeader header;
        std::string err;
        EXPECT_TRUE(desktop::loadScript(entry.path().string(), events, err, &header)) << err;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(GAME_SOURCE_DIR) + "/tools/standin-server/" +
                                                     header.scenario))
            << entry.path() << " names " << header.scenario;
    }
}

TEST(HostScript, LoadsAFileOrSaysItCannot) {
    testing_support::TempDir dir;
    std::string path = dir.write("input.txt", "0.25 back\n");
    std::vector<ScriptEvent> events;
    std::string err;
    ASSERT_TRUE(desktop::loadScript(path, events, err)) << err;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::Back);
    // The message has to carry the path, since the false return alone doesn't say which file
    // failed.
    EXPECT_FALSE(desktop::loadScript(dir.str() + "missing.txt", events, err));
    EXPECT_NE(err.find("missing.txt"), std::string::npos);
}

}  // namespace
