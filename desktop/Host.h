#pragma once
// The desktop host: stands in for the phone app. It owns the process, the real-time frame loop and the
// app's life-cycle events, and hands everything else to the game's start-up.

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <jni.h>

#include "desktop/Script.h"
#include "engine/base/Geometry.h"

namespace desktop {

struct Options {
    eng::Size frame{800, 480};  // device pixels
    std::string resources;      // the package's assets folder
    std::string art;            // assets searched after it (the generated sample art); empty: none
    std::string data;           // the writable folder; empty: the user's data folder for the host
    double seconds = 3;         // how long the loop runs; 0 runs until a signal or the game ends it
    bool javaBridge = true;     // start the JVM with the app's Java stand-in (the phone's Java side)
    std::string gameServer;     // "host:port" stored as the game server's address; empty keeps the stored one
    std::string webService;     // "host:port" stored as the web service's address; empty keeps the stored one
    std::vector<ScriptEvent> script;  // input played in real time while the loop runs
    ScriptHeader scriptHeader;        // its header: the settings are stored at launch
    std::string shots = "build/release/shots";  // where the script's shots are written
    bool headless = false;            // no window even when a display is there
};

// Parses --frame WxH, --resources DIR, --art DIR, --data DIR, --seconds N, --game-server HOST:PORT,
// --web-service HOST:PORT, --script FILE (read at once), --shots DIR and --headless. On a bad
// argument returns false with a message.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);

// The game's native entry points the host forwards the app's life cycle to. Without them the host
// only drives the engine (its own tests run that way).
struct AppHooks {
    void (*init)(int width, int height) = nullptr;  // the first call starts the app; later ones: GL recreated
    void (*background)() = nullptr;
    void (*foreground)() = nullptr;
    int (*load)(JavaVM* vm) = nullptr;  // the library is loaded: it is handed the Java side's VM (or none)
};

class Window;

// Frames are drawn in pixels when there is a window to show them or a script takes shots; otherwise
// the headless recorder stays, as in the engine's tests.
class Host {
public:
    explicit Host(Options options, AppHooks hooks = {});
    ~Host();
    Host(Host&&) noexcept;

    // The app starts with its surface size: sizes, design resolution and frame interval; its assets
    // and writable folders; clock readings from the time of day; stand-in pictures for missing ones;
    // and, as on the phone, its Java side running (one JVM per process: one that exists is kept).
    void launch();
    // Runs frames in real time until the span is over, a stop is requested or the game ends the loop.
    // Returns the process exit code: 0, or 1 when a script's wait ran out.
    int run();

    // Life-cycle events of the app.
    void enterBackground();
    void enterForeground();
    // The GL context was lost and made again while the app lived.
    void recreateGlContext();
    // The phone's back and menu keys, delivered between frames.
    void pressBack();
    void pressMenu();
    // Carries out one scripted event now.
    void play(const ScriptEvent& event);
    // Writes the frame just drawn to <shots>/<name>.png; false (logged) when there is none or it
    // cannot be written.
    bool shoot(const std::string& name);
    // Text and a backward delete for the attached text field, through the headless keyboard.
    void typeText(const std::string& text);
    void typeDelete();
    bool hasWindow() const { return window_ != nullptr; }
    Window* window() const { return window_.get(); }

    // Safe from a signal handler: ends the loop after the current frame.
    static void requestStop();
    // SIGINT and SIGTERM end the loop cleanly.
    static void installSignalHandlers();

    const Options& options() const { return options_; }

private:
    using Clock = std::chrono::steady_clock;
    struct LineWatch;

    // Opens the window when a display is there and picks the renderer.
    void openDisplay();
    // Plays the script's events that are due by the script's clock; a wait holds the rest.
    void playScript(Clock::time_point now);
    // Whether the wait's line has come; false while it holds, and when it has run out (the script
    // then ends).
    bool waitOver(const ScriptEvent& wait, Clock::time_point now);
    // Starts watching for the lines of the waits that follow the event, if any do.
    void watchAfter(std::size_t event);

    Options options_;
    AppHooks hooks_;
    std::unique_ptr<Window> window_;
    std::size_t nextEvent_ = 0;
    bool scriptEnds_ = false;
    bool waitRanOut_ = false;
    Clock::time_point scriptStart_;
    double held_ = 0;  // seconds the waits held the script's clock
    bool holding_ = false;
    Clock::time_point holdStart_;
    std::shared_ptr<LineWatch> watch_;
};

}  // namespace desktop
