// standin-web [--port N] [--root DIR] [--update LINE]... [--token ID] [--order TEXT]
//             [--scenario FILE] [--ignore-range] [--short-by N] [--silent] [--not-found]
// Prints the port it listens on (127.0.0.1) as its first line, then one line for each request and
// each answer, and serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>

#include "StandinWeb.h"

int main(int argc, char** argv) {
    standin_web::Options options;
    std::string error;
    if (!standin_web::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "standin-web: %s\n", error.c_str());
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server thread starts, so only sigwait below receives them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The log goes on when whoever reads it has gone.
    std::signal(SIGPIPE, SIG_IGN);

    standin_web::WebServer server(options.scenario);
    server.setLog([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!server.start(options.port)) {
        std::perror("standin-web: listen");
        return 1;
    }
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
    return 0;
}
