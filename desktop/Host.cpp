#include "desktop/Host.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "desktop/JavaVm.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Jni.h"
#include "engine/scene/Director.h"

namespace desktop {
namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0) || v > 1e7) return false;
    out = v;
    return true;
}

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

}  // namespace

bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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

void Host::launch() {
    g_stop = 0;
    eng::Director& d = eng::Director::instance();
    d.setFrameSize(options_.frame);
    d.setDesignResolution({800, 480});
    d.setAnimationInterval(1.0 / 60);
    if (!options_.resources.empty() && !std::filesystem::is_directory(options_.resources))
        eng::log("game-desktop: resources folder %s not found", options_.resources.c_str());
    clearJavaExitRequest();
    if (!options_.javaBridge || eng::javaVm()) return;
    if (!startJavaVm(standInClassPath())) {
        eng::log("game-desktop: the Java side did not start");
        return;
    }
    // Downloaded resource archives and their side files land in the writable folder.
    allowJavaDeleteIn(eng::FileUtils::shared().writablePath());
}

void Host::enterBackground() { eng::Director::instance().stopAnimation(); }

void Host::enterForeground() { eng::Director::instance().startAnimation(); }

void Host::requestStop() { g_stop = 1; }

void Host::installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int Host::run() {
    using Clock = std::chrono::steady_clock;
    eng::Director& d = eng::Director::instance();
    const auto frame = std::chrono::microseconds(d.frameMicros());
    const auto start = Clock::now();
    const auto span = std::chrono::duration<double>(options_.seconds);
    auto last = start;
    auto next = start;
    while (!d.hasEnded()) {
        if (g_stop || javaExitRequested() || (options_.seconds > 0 && Clock::now() - start >= span)) d.end();
        next += frame;
        auto now = Clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
            now = Clock::now();
        } else if (now - next > 4 * frame) {
            next = now;  // fell far behind (debugger, suspended process): do not race to catch up
        }
        auto dt = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        d.step(dt);
    }
    double ran = std::chrono::duration<double>(Clock::now() - start).count();
    eng::log("game-desktop: %llu frames in %.2f s", static_cast<unsigned long long>(d.frameCount()), ran);
    return 0;
}

}  // namespace desktop
