#include "PlayScript.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "desktop/Script.h"
#include "support/TempDir.h"

extern char** environ;

namespace road {
namespace {

// A program whose standard output goes to a file; stopped (SIGTERM) when the handle goes.
class Program {
public:
    Program(std::vector<std::string> args, const std::string& out) : out_(out) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ <= 0 || exited_) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }
    // The first line of its output (a stand-in's port), waiting up to 10 s.
    std::string firstLine() const {
        for (int i = 0; i < 200; ++i) {
            std::ifstream in(out_);
            std::string line;
            if (std::getline(in, line) && in) return line;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    // Its exit status once it ends within the limit; -1 when it does not.
    int waitExit(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    std::string output(const char* suffix = "") const {
        std::ifstream in(out_ + suffix);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string out_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

}  // namespace

Played playScript(const std::string& script, Art art) {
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
    const int status = client.waitExit(std::chrono::seconds(60));
    EXPECT_EQ(status, 0) << client.output();
    if (status != 0) return {};
    std::ifstream settings(dir.str() + "data/settings.dat");
    std::stringstream stored;
    stored << settings.rdbuf();
    const std::string said = client.output() + client.output(".err");
    // Every window the road opens is the real one: an empty slot opens nothing.
    const size_t empty = said.find("no window installed: ");
    EXPECT_EQ(empty, std::string::npos) << script << ": " << lineAt(said, empty == std::string::npos ? 0 : empty);
    return {game.output(), said, stored.str(), web.output()};
}


std::string lineAt(const std::string& text, size_t at) { return text.substr(at, text.find('\n', at) - at); }

size_t count(const std::string& text, const std::string& fragment) {
    size_t n = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

}  // namespace road
