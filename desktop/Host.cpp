/*
 * Parses the command line, sets up the engine and the game, and drives frames in real time. launch
 * must come before run: it sets the clock, folders and settings, then the Java side, then the
 * renderer, and calls the game's init last because init relies on them all. Each pass of run plays
 * due script events and window input through play, checks the reasons to stop, sleeps until the
 * frame is due and steps the director. Script waits are answered by LineWatch, which the log feeds
 * while the loop runs.
 */
#include "desktop/Host.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "desktop/JavaVm.h"
#include "desktop/MixerAudio.h"
#include "desktop/Window.h"
#include "Net/ConnectionHandler.h"
#include "Net/HttpUtil.h"
#include "engine/base/Log.h"
#include "engine/events/KeypadDispatcher.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Jni.h"
#include "engine/platform/Settings.h"
#include "engine/render/PixelRenderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/TextureCache.h"
#include "engine/time/Clock.h"

namespace desktop {
namespace {

// A signal handler may write this type, and volatile makes the loop read it afresh on each pass.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

// The whole text must be a number from 0 to 1e7. The negated comparison turns NaN away, the upper
// bound infinity, and out is left untouched on failure.
bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0) || v > 1e7) return false;
    out = v;
    return true;
}

// Splits at the first x: "800x480" gives 800 and 480, while "800x480x2" fails because "480x2" is
// not wholly a number. Each side must lie between 1 and 16384.
bool parseFrame(const std::string& text, eng::Size& out) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    double w = 0, h = 0;
    std::string ws = text.substr(0, x), hs = text.substr(x + 1);
    if (!parseNumber(ws.c_str(), w) || !parseNumber(hs.c_str(), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
        return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// $XDG_DATA_HOME/game-desktop, else ~/.local/share/game-desktop; empty when neither is known.
std::string defaultDataFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/game-desktop";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/game-desktop";
    return {};
}

}  // namespace

// Options are written to out as they are met, so after a failure out holds those that came before
// the bad one. A repeated option overwrites the earlier value.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            out.headless = true;
            continue;
        }
        // Every option past this point takes a value, so a flag without one has to be handled
        // above.
        if (i + 1 >= argc) {
            error = "missing value after " + arg;
            return false;
        }
        const char* value = argv[++i];
        if (arg == "--frame") {
            if (!parseFrame(value, out.frame)) {
                error = "--frame wants WIDTHxHEIGHT in pixels";
                return false;
            }
        } else if (arg == "--resources") {
            out.resources = value;
        } else if (arg == "--art") {
            out.art = value;
        } else if (arg == "--data") {
            out.data = value;
        } else if (arg == "--game-server") {
            out.gameServer = value;
        } else if (arg == "--web-service") {
            out.webService = value;
        } else if (arg == "--script") {
            // The script is loaded during parsing, so a bad one is reported before anything is
            // launched.
            if (!loadScript(value, out.script, error, &out.scriptHeader)) return false;
        } else if (arg == "--shots") {
            out.shots = value;
        } else if (arg == "--seconds") {
            if (!parseNumber(value, out.seconds)) {
                error = "--seconds wants a number of seconds";
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

// The lines the script's next waits look for, by event index, offered every logged line (on any
// thread, under the log's lock).
struct Host::LineWatch {
    // The event is the wait's index in the script. Once seen is set it stays set until watch
    // replaces the list.
    struct Awaited {
        std::size_t event;
        std::string text;
        bool seen;
    };
    // Replaces the whole list, so lines seen for earlier waits are forgotten.
    void watch(std::vector<Awaited> texts) {
        std::lock_guard<std::mutex> lock(mutex);
        awaited = std::move(texts);
    }
    // Matches the text anywhere in the line. Logged lines arrive here during run, so nothing that
    // holds this mutex may log: it would lock the mutex again on the same thread.
    void offer(std::string_view line) {
        std::lock_guard<std::mutex> lock(mutex);
        for (Awaited& a : awaited)
            if (line.find(a.text) != std::string_view::npos) a.seen = true;
    }
    // An event that is not being watched counts as not come.
    bool came(std::size_t event) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Awaited& a : awaited)
            if (a.event == event) return a.seen;
        return false;
    }
    std::mutex mutex;
    std::vector<Awaited> awaited;
};

Host::Host(Options options, AppHooks hooks) : options_(std::move(options)), hooks_(hooks) {}
// Defined here because Window is only declared in the header, and deleting it through unique_ptr
// needs the full type.
Host::~Host() = default;
Host::Host(Host&&) noexcept = default;

void Host::openDisplay() {
    // An earlier window is closed before another is opened.
    window_.reset();
    if (!options_.headless) {
        std::string why;
        window_ = Window::open(options_.frame, why);
        if (!window_ && !why.empty()) eng::log("game-desktop: no window (%s); running headless", why.c_str());
    }
    // With neither a window nor shots, the director keeps the renderer it has.
    if (window_ || takesShots(options_.script))
        eng::Director::instance().setRenderer(std::make_unique<eng::PixelRenderer>());
    // Sounds are heard beside a window; headless they stay recorded.
    if (window_) {
        std::string why;
        if (std::unique_ptr<MixerAudio> mixer = MixerAudio::open(why))
            eng::Audio::install(std::move(mixer));
        else
            eng::log("game-desktop: no sound device (%s); sounds are recorded", why.c_str());
    }
}

void Host::launch() {
    // Drops a stop left from an earlier run in this process, which would otherwise end the next
    // loop on its first pass.
    g_stop = 0;
    eng::Director& d = eng::Director::instance();
    // The game's local times follow the machine's zone here; tests pin their own.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, the offset stays as it was.
    if (localtime_r(&now, &local)) eng::Clock::setUtcOffsetSeconds(static_cast<int32_t>(local.tm_gmtoff));
    // The time already elapsed is taken off so that base plus elapsed gives the time of day: at
    // 1000 s with 5 s elapsed, the base is 995 s.
    eng::Clock::setBaseMicros(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count() -
                              eng::Clock::elapsedMicros());
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);

    eng::FileUtils& files = eng::FileUtils::shared();
    if (!options_.resources.empty()) {
        // A missing folder is only logged; the path is set all the same.
        if (!std::filesystem::is_directory(options_.resources))
            eng::log("game-desktop: resources folder %s not found", options_.resources.c_str());
        files.setPackageRoot(options_.resources);
    }
    if (!options_.art.empty()) {
        if (!std::filesystem::is_directory(options_.art))
            eng::log("game-desktop: art folder %s not found", options_.art.c_str());
        files.setFallbackRoots({options_.art});
    }
    std::string data = options_.data.empty() ? defaultDataFolder() : options_.data;
    std::error_code ec;
    // create_directories also returns false for a folder that already exists, so its result is
    // discarded and is_directory decides.
    if (!data.empty() && (std::filesystem::create_directories(data, ec), std::filesystem::is_directory(data, ec)))
        files.setWritablePath(data);
    else
        eng::log("game-desktop: data folder %s cannot be made; using %s", data.c_str(), files.writablePath().c_str());

    // The setting lives in the writable folder, so it is stored once that folder is known.
    if (!options_.gameServer.empty())
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting, options_.gameServer);
    if (!options_.webService.empty()) eng::Settings::shared().setString(HttpUtil::kHostSetting, options_.webService);
    // Stored last, so a script's setting wins over an option that uses the same key.
    for (const auto& [key, value] : options_.scriptHeader.settings) eng::Settings::shared().setString(key, value);

    // A request left from an earlier run would end the new loop at once, since run checks it on
    // each pass.
    clearJavaExitRequest();
    if (options_.javaBridge && !eng::javaVm()) {
        if (startJavaVm(standInClassPath()))
            allowJavaDeleteIn(files.writablePath());  // downloaded archives and their side files land there
        else
            eng::log("game-desktop: the Java side did not start");
    }
    // Called even when no VM is running, after the attempt to start one and before init.
    if (hooks_.load) hooks_.load(eng::javaVm());
    // The renderer is chosen before the game builds anything that draws off-screen.
    openDisplay();

    // The folders are set before the game's start-up runs: it reads the data files at once.
    if (hooks_.init) {
        hooks_.init(static_cast<int>(options_.frame.width), static_cast<int>(options_.frame.height));
    } else {
        // Without a game, the host supplies the sizes and the frame interval itself; run takes its
        // pace from the director.
        d.setFrameSize(options_.frame);
        d.setDesignResolution({800, 480});
        d.setAnimationInterval(1.0 / 60);
    }
}

void Host::enterBackground() {
    if (hooks_.background)
        hooks_.background();
    else
        eng::Director::instance().stopAnimation();
}

void Host::enterForeground() {
    if (hooks_.foreground)
        hooks_.foreground();
    else
        eng::Director::instance().startAnimation();
}

void Host::recreateGlContext() {
    // The same entry point as at launch, called again with the same size; without the hook nothing
    // happens.
    if (hooks_.init) hooks_.init(static_cast<int>(options_.frame.width), static_cast<int>(options_.frame.height));
}

void Host::pressBack() { eng::Director::instance().keypadDispatcher().dispatchBack(); }

void Host::pressMenu() { eng::Director::instance().keypadDispatcher().dispatchMenu(); }

// Script events and window input both come through here, so they act alike. Positions arrive in
// frame pixels and are converted to design points before they reach the touch dispatcher.
void Host::play(const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    eng::TouchDispatcher& touches = eng::Director::instance().touchDispatcher();
    eng::Vec2 at = eng::TouchDispatcher::designPointFromPixels(e.pixels);
    switch (e.kind) {
        case Kind::Background: enterBackground(); break;
        case Kind::Foreground: enterForeground(); break;
        case Kind::GlRecreate: recreateGlContext(); break;
        case Kind::Back: pressBack(); break;
        case Kind::Menu: pressMenu(); break;
        // Only raises a flag; run ends the director later in the same pass. Events already due
        // after this one are still played.
        case Kind::Exit: scriptEnds_ = true; break;
        case Kind::TouchDown: touches.injectBegin(e.finger, at); break;
        case Kind::TouchMove: touches.injectMove(e.finger, at); break;
        case Kind::TouchUp: touches.injectEnd(e.finger, at); break;
        case Kind::Shot: shoot(e.name); break;
        case Kind::Type: typeText(e.name); break;
        case Kind::Delete: typeDelete(); break;
        case Kind::Wait: break;  // the script's clock holds it (playScript)
    }
}

// Plays events in list order and stops at the first that is not due, so the script must be sorted
// by time. nextEvent_ moves on only when an event is finished, which lets an unfinished wait be
// asked again on the next frame.
void Host::playScript(Clock::time_point now) {
    const std::vector<ScriptEvent>& script = options_.script;
    while (nextEvent_ < script.size()) {
        const ScriptEvent& e = script[nextEvent_];
        // Time spent in waits is taken off: an event set for 5 s plays at 7 s if earlier waits
        // held the script for 2 s.
        if (e.at > std::chrono::duration<double>(now - scriptStart_).count() - held_) return;
        if (e.kind == ScriptEvent::Kind::Wait) {
            if (!waitOver(e, now)) return;
        } else {
            // The waits after this event look at what the event itself logs too.
            watchAfter(nextEvent_);
            play(e);
        }
        ++nextEvent_;
    }
}

// The first call for a wait notes when the hold began, and later calls measure from there. If the
// line came before the wait was reached, the wait ends on that first call having held for 0 s.
bool Host::waitOver(const ScriptEvent& wait, Clock::time_point now) {
    if (!holding_) {
        holding_ = true;
        holdStart_ = now;
    }
    const double waited = std::chrono::duration<double>(now - holdStart_).count();
    // Tested before the limit, so a line that has come still counts when the frame that notices it
    // is late.
    if (watch_->came(nextEvent_)) {
        holding_ = false;
        // Moves the script's clock back by the hold, so later events keep their distance from the
        // wait.
        held_ += waited;
        eng::log("game-desktop: waited %.1f s for %s", waited, wait.name.c_str());
        return true;
    }
    if (waited > wait.limit) {
        eng::log("game-desktop: the script's wait for \"%s\" ran out after %g s", wait.name.c_str(), wait.limit);
        waitRanOut_ = true;
        scriptEnds_ = true;
        // Skips the rest of the script, so nothing is played after a failed wait.
        nextEvent_ = options_.script.size();
    }
    return false;
}

// Gathers the unbroken row of waits after the event: if 4 is a touch, 5 and 6 waits and 7 a shot,
// then 5 and 6 are watched together. Their lines may therefore come in either order, since the
// second is marked while the first still holds.
void Host::watchAfter(std::size_t event) {
    const std::vector<ScriptEvent>& script = options_.script;
    std::vector<LineWatch::Awaited> texts;
    for (std::size_t i = event + 1; i < script.size() && script[i].kind == ScriptEvent::Kind::Wait; ++i)
        texts.push_back({i, script[i].name, false});
    // With no wait next, the old list stays; its indices lie behind the script's position and are
    // not asked for again.
    if (!texts.empty()) watch_->watch(std::move(texts));
}

// Typed text goes through the headless keyboard when that is the one in use, as the tests type.
void Host::typeText(const std::string& text) {
    eng::TextInputDispatcher& input = eng::TextInputDispatcher::shared();
    if (eng::FakeKeyboard* keys = input.fakeKeyboard())
        keys->type(text);
    else
        input.insertText(text);
}

void Host::typeDelete() {
    eng::TextInputDispatcher& input = eng::TextInputDispatcher::shared();
    if (eng::FakeKeyboard* keys = input.fakeKeyboard())
        keys->pressDeleteBackward();
    else
        input.deleteBackward();
}

bool Host::shoot(const std::string& name) {
    // The cast gives null when the director draws with another kind of renderer, as in a headless
    // run without shots.
    auto* pixels = dynamic_cast<eng::PixelRenderer*>(&eng::Director::instance().renderer());
    if (!pixels || pixels->frame().empty()) {
        eng::log("game-desktop: shot %s: no frame drawn in pixels yet", name.c_str());
        return false;
    }
    // The error code keeps a failure here from throwing; writePng then reports whether the file
    // could be written.
    std::error_code ec;
    std::filesystem::create_directories(options_.shots, ec);
    std::string path = (std::filesystem::path(options_.shots) / (name + ".png")).string();
    if (!eng::writePng(path, pixels->frame(), true)) {
        eng::log("game-desktop: shot %s not written: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // With its time in the run, so that a session's summary can set its memory samples beside it.
    eng::log("game-desktop: shot %s at %.1f s", path.c_str(),
             std::chrono::duration<double>(Clock::now() - scriptStart_).count());
    return true;
}

void Host::requestStop() { g_stop = 1; }

void Host::installSignalHandlers() {
    struct sigaction sa {};
    // The handler only sets the flag, and the loop does the actual ending, outside signal context.
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int Host::run() {
    eng::Director& d = eng::Director::instance();
    // Read once, so the interval must be set before run, and a later change does not alter the
    // loop's pace.
    const auto frame = std::chrono::microseconds(d.frameMicros());
    const auto start = Clock::now();
    const auto span = std::chrono::duration<double>(options_.seconds);
    auto last = start;
    auto next = start;
    // Only compared: the scene shown before was alive when the next one was made, so no address is reused.
    const eng::Scene* shown = nullptr;
    // The script's state is reset here, so each call to run plays it from the start.
    nextEvent_ = 0;
    scriptEnds_ = false;
    waitRanOut_ = false;
    scriptStart_ = start;
    held_ = 0;
    holding_ = false;
    watch_ = std::make_shared<LineWatch>();
    // The watcher holds its own share of the LineWatch, which stays alive for as long as the log
    // can call it.
    eng::setLogWatcher([watch = watch_](std::string_view line) { watch->offer(line); });
    // Adding one to the largest index wraps to 0, so the scan begins at the first event.
    watchAfter(static_cast<std::size_t>(-1));  // the waits the script starts with
    while (!d.hasEnded()) {
        playScript(Clock::now());
        if (window_)
            for (const ScriptEvent& e : window_->poll()) play(e);
        // Ending is only seen at the top of the loop, so this pass still steps the director once
        // more. A span of 0 never ends the loop.
        if (g_stop || javaExitRequested() || scriptEnds_ || (options_.seconds > 0 && Clock::now() - start >= span))
            d.end();
        // Due times advance by a fixed interval rather than from the moment of waking, so small
        // oversleeps do not add up.
        next += frame;
        auto now = Clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
            now = Clock::now();
        } else if (now - next > 4 * frame) {
            // At 60 frames a second the limit is about 67 ms. A smaller lag keeps the schedule,
            // and the next frames run without sleeping until it is made up.
            next = now;  // fell far behind (debugger, suspended process): do not race to catch up
        }
        // Real time since the last step, sleep included. After a long stall it covers the whole
        // gap, as only the due time was reset.
        auto dt = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        d.step(dt);
        // The first frame of each scene, with every picture it shows drawn: what a loading screen hands
        // over to is on the screen then.
        if (d.runningScene() != shown) {
            // Noted after the step, so the time logged includes drawing that scene's first frame.
            shown = d.runningScene();
            eng::log("game-desktop: a new scene drawn at %.3f s (frame %llu)",
                     std::chrono::duration<double>(Clock::now() - start).count(),
                     static_cast<unsigned long long>(d.frameCount()));
        }
        // A script with shots may draw in pixels without a window, so both are checked.
        if (auto* pixels = dynamic_cast<eng::PixelRenderer*>(&d.renderer()); pixels && window_)
            window_->show(pixels->frame());
    }
    // Taken off before the closing lines, which are no longer offered to the script's waits.
    eng::setLogWatcher({});
    double ran = std::chrono::duration<double>(Clock::now() - start).count();
    eng::log("game-desktop: %llu frames in %.2f s", static_cast<unsigned long long>(d.frameCount()), ran);
    const eng::PixelRenderer::Decodes decodes = eng::PixelRenderer::decodes();
    eng::log("game-desktop: decoded %u pictures from %u files", decodes.pictures, decodes.files);
    return waitRanOut_ ? 1 : 0;
}

}  // namespace desktop
