#pragma once
// The desktop host: stands in for the phone app. It owns the process, the real-time frame loop and the
// app's life-cycle events, and hands everything else to the game's start-up.

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace desktop {

struct Options {
    eng::Size frame{800, 480};  // device pixels
    std::string resources;      // the package's assets folder
    double seconds = 3;         // how long the loop runs; 0 runs until a signal or the game ends it
    bool javaBridge = true;     // start the JVM with the app's Java stand-in (the phone's Java side)
};

// Parses --frame WxH, --resources DIR and --seconds N. On a bad argument returns false with a message.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);

class Host {
public:
    explicit Host(Options options) : options_(std::move(options)) {}

    // The app starts with its surface size: sizes, design resolution and frame interval; and, as on
    // the phone, with its Java side running (one JVM per process: one that exists already is kept).
    void launch();
    // Runs frames in real time until the span is over, a stop is requested (a signal, or the Java
    // side's exitGame) or the game ends the loop.
    // Returns the process exit code.
    int run();

    // Life-cycle events of the app.
    void enterBackground();
    void enterForeground();

    // Safe from a signal handler: ends the loop after the current frame.
    static void requestStop();
    // SIGINT and SIGTERM end the loop cleanly.
    static void installSignalHandlers();

    const Options& options() const { return options_; }

private:
    Options options_;
};

}  // namespace desktop
