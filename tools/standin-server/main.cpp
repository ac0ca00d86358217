// The stand-in game server as a program: standin-server [--port N] [--scenario FILE] [--data DIR]
// (DIR: the data folder whose tables it reads, e.g. the bundled Resources/).
// Its first output line is the port it listens on; then one line for each request it receives and
// each answer or push it sends. It serves until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "StandinServer.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    // Its output is its interface: the log goes to standard output, line by line.
    eng::setLogSink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    });
    long port = 0;
    const char* scenarioPath = nullptr;
    const char* dataPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (*end || port < 0 || port > 65535) {
                eng::log("bad port: %s\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--scenario") && i + 1 < argc) {
            scenarioPath = argv[++i];
        } else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            dataPath = argv[++i];
        } else {
            eng::log("usage: standin-server [--port N] [--scenario FILE] [--data DIR]\n");
            return 2;
        }
    }
    standin_game::Scenario scenario;
    std::string error;
    if (scenarioPath && !standin_game::loadScenario(scenarioPath, &scenario, &error)) {
        eng::logText(error + "\n");
        return 1;
    }
    if (dataPath) scenario.data = dataPath;
    // Blocked before the serving thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The log goes on when whoever reads it has gone.
    std::signal(SIGPIPE, SIG_IGN);

    standin_game::Server server(std::move(scenario));
    server.setLog([](const std::string& line) { eng::logText(line + "\n"); });
    if (!server.start(static_cast<uint16_t>(port))) {
        eng::log("cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    eng::log("%u\n", server.port());
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
