#pragma once
// Playing a desktop script as a person does: the client program against both stand-in programs on
// 127.0.0.1, with the scenario the script's header names.

#include <chrono>
#include <string>

namespace road {

// What a played script leaves: the stand-in game server's log, what the client said, the settings
// it stored in its data folder, the stand-in web service's log, the stand-in game server's standard
// error and the level the client recorded in its data folder ("playerLevelRecord"); all "" when
// something did not start or end (the failure is reported).
struct Played {
    std::string server;
    std::string client;
    std::string settings;
    std::string web;
    std::string serverErrors;
    std::string levelRecord;
};

// The pictures the client draws: the stand-ins of 64 × 64 for every missing picture, or the
// generated sample art searched after Resources/ as `./dev run` does.
enum class Art { StandIns, Sample };

// Plays the script of desktop/scripts; the client is given `limit` to end it.
Played playScript(const std::string& script, Art art, std::chrono::seconds limit = std::chrono::seconds(60));

// The distinct lines of the client's log about a picture, sprite sheet or sprite frame that neither
// Resources/ nor the art holds, one a line; "" when it found everything it asked for.
std::string missingArt(const std::string& client);

// The line of the text that starts at `at`, without its end.
std::string lineAt(const std::string& text, size_t at);
size_t count(const std::string& text, const std::string& fragment);

}  // namespace road
