// Every desktop script, played on the generated sample art as `./dev run` plays it, finds every
// picture, sprite sheet and sprite frame it asks for: the client logs none of the lines it writes for
// a missing one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PlayScript.h"

namespace {

// Every script of desktop/scripts; a new script joins the list.
const char* const kScripts[] = {"bag.script",    "competitions.script", "events.script",  "gang.script",
                                "hud.script",    "login.script",        "minimap.script", "pet.script",
                                "rewards.script", "shop.script",        "social.script",  "task_accept.script",
                                "task_walk.script", "team.script",      "workshop.script", "world.script"};
// The whole sessions, which play for minutes in real time (session_test.cpp plays them on the stand-ins).
const char* const kSessions[] = {"session.script", "session_short.script", "task_chain.script"};

TEST(SampleArt, TheListHoldsEveryDesktopScript) {
    std::set<std::string> listed(std::begin(kScripts), std::end(kScripts)), found;
    listed.insert(std::begin(kSessions), std::end(kSessions));
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GAME_SOURCE_DIR) + "/desktop/scripts"))
        if (entry.path().extension() == ".script") found.insert(entry.path().filename().string());
    EXPECT_EQ(listed, found);
}

// The distinct lines of the log that hold the fragment.
std::set<std::string> linesWith(const std::string& log, const std::string& fragment) {
    std::set<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(fragment) != std::string::npos) out.insert(line);
    return out;
}

class SampleArtScript : public testing::TestWithParam<const char*> {};

TEST_P(SampleArtScript, FindsEveryPictureSheetAndFrame) {
    const road::Played played = road::playScript(GetParam(), road::Art::Sample);
    ASSERT_FALSE(played.client.empty());
    for (const char* missing : {"picture not found", "sprite sheet not readable", "sprite frame not found"}) {
        const std::set<std::string> lines = linesWith(played.client, missing);
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        EXPECT_TRUE(lines.empty()) << lines.size() << " lines with \"" << missing << "\":\n" << all;
    }
}

std::string scriptName(const testing::TestParamInfo<const char*>& info) {
    std::string name = std::filesystem::path(info.param).stem().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SampleArtScript, testing::ValuesIn(kScripts), scriptName);

}  // namespace
