// Whole play sessions on the desktop, against the stand-ins with the session scenario: the sample task
// chain done by the task tracker's automatic doing (desktop/scripts/task_chain.script) and the short
// session (session_short.script: the chain's first task and a round of the windows, the world map and
// a death), both on the sample art as ./dev play plays them. Neither may leave a protocol error, an
// unanswered request, an empty window slot, a script wait that ran out, a missing picture or a
// sanitizer report.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>

#include "PlayScript.h"

namespace {

using road::count;
using road::Played;

// A session plays for a minute or two in real time; emulated or sanitized it takes longer. Its
// touches are placed for the windows as the sample art lays them out.
Played playSession(const char* script) {
    return road::playScript(script, road::Art::Sample, std::chrono::seconds(600));
}

// The start of the first line at or after `from` that holds every fragment; npos (reported) when none.
size_t lineWith(const std::string& log, size_t from, std::initializer_list<std::string> fragments) {
    for (size_t at = from; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        bool all = true;
        for (const std::string& f : fragments) all = all && line.find(f) != std::string::npos;
        if (all) return at;
        at = end + 1;
    }
    std::string wanted;
    for (const std::string& f : fragments) wanted += " [" + f + "]";
    ADD_FAILURE() << "no line with" << wanted << " after offset " << from;
    return std::string::npos;
}

void expectNoErrors(const Played& played) {
    for (const char* line : {"package data err.", "this cmdid is not exist", "no window installed", "runtime error:",
                             "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "the script's wait for"})
        EXPECT_EQ(count(played.client, line), 0u) << line;
    EXPECT_EQ(road::missingArt(played.client), "");
    EXPECT_EQ(count(played.server, "no answer to "), 0u) << played.server;
    for (const char* line : {"runtime error:", "ERROR: AddressSanitizer"})
        EXPECT_EQ(count(played.serverErrors, line), 0u) << played.serverErrors;
}

// The accept of a main task at its NPC: the request and its answer, then the list with the task taken.
size_t accepted(const std::string& log, size_t from, const std::string& task) {
    const size_t request = lineWith(log, from, {"recv 0x0602 ", "task_id=" + task + " kind=1"});
    if (request == std::string::npos) return request;
    return lineWith(log, request, {"send 0xF602 ", "task=" + task + " result=0"});
}

size_t handedIn(const std::string& log, size_t from, const std::string& task) {
    const size_t request = lineWith(log, from, {"recv 0x0608 ", "task_id=" + task + " kind=1"});
    if (request == std::string::npos) return request;
    return lineWith(log, request, {"send 0xF608 ", "task=" + task + " result=0"});
}

// The pushes of a goal's list after kills (seq 0) or gatherings (the gathering's seq), from the
// first to the count.
size_t goalPushes(const std::string& log, size_t from, const std::string& task, int count) {
    size_t at = from;
    for (int n = 1; n <= count && at != std::string::npos; ++n)
        at = lineWith(log, at, {"send 0xF601 seq ", task + " state " + (n < count ? "0" : "1") + " at " +
                                                        std::to_string(n)});
    return at;
}

TEST(DesktopSession, TheTaskChainIsDoneByAutomaticDoingFromItsFirstTask) {
    const Played played = playSession("task_chain.script");
    const std::string& log = played.server;
    ASSERT_FALSE(log.empty());
    // 初入江湖, a talk task: accepted at 村长, handed in at 铁匠王; the level it reaches follows.
    size_t at = accepted(log, 0, "17001");
    ASSERT_NE(at = handedIn(log, at, "17001"), std::string::npos);
    ASSERT_NE(at = lineWith(log, at, {"send 0xF231 ", "level=6"}), std::string::npos);
    ASSERT_NE(at = lineWith(log, at, {"send 0xF601 ", "17002 state 2"}), std::string::npos);
    // 山贼横行: five bandits, one goal push each, the last completing it.
    ASSERT_NE(at = accepted(log, at, "17002"), std::string::npos);
    ASSERT_NE(at = lineWith(log, at, {"recv 0x0500 ", "map_id=520006"}), std::string::npos);
    ASSERT_NE(at = goalPushes(log, at, "17002", 5), std::string::npos);
    ASSERT_NE(at = handedIn(log, at, "17002"), std::string::npos);
    // 采药救人: three herbs, gathered without a reply of their own, then handed in; 洞窟试炼 next.
    ASSERT_NE(at = accepted(log, at, "17003"), std::string::npos);
    ASSERT_NE(lineWith(log, at, {"recv 0x0607 ", "task_id=17003 kind=1 object_id=28001"}), std::string::npos);
    ASSERT_NE(at = goalPushes(log, at, "17003", 3), std::string::npos);
    ASSERT_NE(at = handedIn(log, at, "17003"), std::string::npos);
    EXPECT_NE(lineWith(log, at, {"send 0xF601 ", "tasks of kind 1: 17004 state 2 at 0"}), std::string::npos);

    // The client handled the level-up: its dispatcher's line and the level it recorded.
    EXPECT_NE(played.client.find("head->cmdid == f231"), std::string::npos);
    EXPECT_EQ(played.levelRecord, "6");
    expectNoErrors(played);
}

TEST(DesktopSession, TheShortSessionPlaysTheFirstTaskAndARoundOfTheWindowsCleanly) {
    const Played played = playSession("session_short.script");
    const std::string& log = played.server;
    ASSERT_FALSE(log.empty());
    size_t at = accepted(log, 0, "17001");
    ASSERT_NE(at = handedIn(log, at, "17001"), std::string::npos);
    // The bag's potion, the shop's purchase, the character window's query, a chat line, the world
    // map's change to 黑风岭, the fight that kills the player and the revive in place.
    const std::initializer_list<std::string> steps[] = {
        {"recv 0x0402 ", "goods=93011"}, {"send 0xF402 "},
        {"recv 0x0401 ", "count=1 goods=93011"}, {"send 0xF401 ", "result=0"},
        {"recv 0x0250 ", "operation=0"},
        {"recv 0x0110 ", "text=林风:大家好"}, {"send 0xF110 "},
        {"recv 0x0500 ", "map_id=520006"},
        {"send 0xF701 ", "target=1342177571 damage=800", "hp=0"},
        {"recv 0x0704 "}, {"send 0xF704 ", "mode=1"},
    };
    for (const auto& step : steps) ASSERT_NE(at = lineWith(log, at, step), std::string::npos);
    EXPECT_EQ(played.levelRecord, "6");
    expectNoErrors(played);
}

}  // namespace
