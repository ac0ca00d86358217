// Every desktop script, played on the generated sample art as `./dev run` plays it, finds every
// picture, sprite sheet and sprite frame it asks for: the client logs none of the lines it writes for
// a missing one.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PlayScript.h"

namespace {

// Every script of desktop/scripts; a new script joins the list.
const char* const kScripts[] = {"bag.script",    "competitions.script", "events.script",  "gang.script",
                                "hud.script",    "login.script",        "minimap.script", "pet.script",
                                "rewards.script", "shop.script",        "social.script",  "task_accept.script",
                                "task_walk.script", "team.script",      "workshop.script", "world.script"};
// The whole sessions play for minutes in real time: session_test.cpp plays the short session and the
// task chain on the sample art with the same check, and ./dev play's summary counts these lines for
// the ten-minute session, which is made of the same steps.
const char* const kSessions[] = {"session.script", "session_short.script", "task_chain.script"};

TEST(SampleArt, TheListHoldsEveryDesktopScript) {
    std::set<std::string> listed(std::begin(kScripts), std::end(kScripts)), found;
    listed.insert(std::begin(kSessions), std::end(kSessions));
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GAME_SOURCE_DIR) + "/desktop/scripts"))
        if (entry.path().extension() == ".script") found.insert(entry.path().filename().string());
    EXPECT_EQ(listed, found);
}

class SampleArtScript : public testing::TestWithParam<const char*> {};

TEST_P(SampleArtScript, FindsEveryPictureSheetAndFrame) {
    const road::Played played = road::playScript(GetParam(), road::Art::Sample);
    ASSERT_FALSE(played.client.empty());
    EXPECT_EQ(road::missingArt(played.client), "");
}

std::string scriptName(const testing::TestParamInfo<const char*>& info) {
    std::string name = std::filesystem::path(info.param).stem().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, SampleArtScript, testing::ValuesIn(kScripts), scriptName);

}  // namespace
