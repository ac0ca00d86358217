/*
 * Runs one desktop script end to end and gathers what it leaves as text that the tests search.
 * playScript starts the two servers first, because the client's arguments need the ports they
 * print, then waits for the client to exit before collecting logs and stored files. The other
 * functions work on such text: missingArt filters a client log, while lineAt and count help to
 * check single lines and repeats.
 */
#include "PlayScript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "desktop/Script.h"
#include "support/ChildProgram.h"
#include "support/TempDir.h"

namespace road {

using Program = testing_support::ChildProgram;

namespace {

// A file that cannot be opened yields "", the same as an empty one.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

Played playScript(const std::string& script, Art art, std::chrono::seconds limit) {
    // Declared before the programs, so it is destroyed after them: their logs and the client's
    // data lie in it.
    testing_support::TempDir dir;
    const std::string src = GAME_SOURCE_DIR;
    const std::string path = src + "/desktop/scripts/" + script;
    std::vector<desktop::ScriptEvent> events;
    desktop::ScriptHeader header;
    std::string error;
    EXPECT_TRUE(desktop::loadScript(path, events, error, &header)) << error;
    Program game({STANDIN_SERVER_PATH, "--port", "0", "--scenario", src + "/tools/standin-server/" + header.scenario,
                  "--data", src + "/Resources"},
                 dir.str() + "standin-server.log");
    Program web({STANDIN_WEB_PATH, "--port", "0", "--root", src + "/Resources"}, dir.str() + "standin-web.log");
    EXPECT_TRUE(game.started());
    EXPECT_TRUE(web.started());
    // Port 0 lets the system pick a free port; each server's first output line is taken as that
    // port.
    const std::string gamePort = game.firstLine(), webPort = web.firstLine();
    EXPECT_FALSE(gamePort.empty());
    EXPECT_FALSE(webPort.empty());
    if (gamePort.empty() || webPort.empty()) return {};

    // The client stores the header's settings itself.
    std::vector<std::string> args{GAME_DESKTOP_PATH, "--resources", src + "/Resources", "--data", dir.str() + "data",
                                  "--game-server", "127.0.0.1:" + gamePort, "--web-service", "127.0.0.1:" + webPort,
                                  "--seconds", "0", "--script", path, "--headless", "--shots", dir.str() + "shots"};
    if (art == Art::Sample) args.insert(args.end(), {"--art", SAMPLE_ART_DIR});
    Program client(args, dir.str() + "client.log");
    EXPECT_TRUE(client.started());
    const int status = client.waitExit(limit);
    EXPECT_EQ(status, 0) << client.output() << client.output(".err");
    if (status != 0) return {};
    const std::string said = client.output() + client.output(".err");
    // Every window the road opens is the real one: an empty slot opens nothing.
    const size_t empty = said.find("no window installed: ");
    EXPECT_EQ(empty, std::string::npos) << script << ": " << lineAt(said, empty == std::string::npos ? 0 : empty);
    // Filled by position: all members of Played are strings, so a swapped order would still
    // compile.
    return {game.output(), said, fileText(dir.str() + "data/settings.dat"), web.output(), game.output(".err"),
            fileText(dir.str() + "data/playerLevelRecord")};
}

std::string missingArt(const std::string& client) {
    // The set drops repeats and sorts, so the result does not follow log order.
    std::set<std::string> lines;
    std::istringstream in(client);
    for (std::string line; std::getline(in, line);)
        for (const char* missing : {"picture not found", "sprite sheet not readable", "sprite frame not found"})
            if (line.find(missing) != std::string::npos) lines.insert(line);
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Without a later newline the length exceeds the text and substr stops at its end; `at` past the
// end throws.
std::string lineAt(const std::string& text, size_t at) { return text.substr(at, text.find('\n', at) - at); }

size_t count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    // Stepping by one counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

}  // namespace road
