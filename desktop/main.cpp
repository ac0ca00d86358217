// Desktop host standing in for the Android app.
#include <string>

#include "NativeEntry.h"
#include "desktop/Host.h"
#include "engine/base/Log.h"
#include "engine/platform/Jni.h"

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        eng::log("game-desktop: %s", error.c_str());
        eng::log("usage: game-desktop [--frame WxH] [--resources DIR] [--art DIR] [--data DIR] [--seconds N] [--game-server HOST:PORT] "
                 "[--web-service HOST:PORT] [--script FILE] [--shots DIR] [--headless]");
        // Bad options end the process with 2 before a host is built.
        return 2;
    }
    desktop::Host host(options, {&native_entry::init, &native_entry::enterBackground, &native_entry::enterForeground,
                                 &native_entry::onLoad});
    // Comes before launch, so that the handlers are in place while the game starts up.
    desktop::Host::installSignalHandlers();
    host.launch();  // the game's start-up runs its first scene

    int code = host.run();
    // The exit code is held while the game shuts down and then unloads; host is a local, so its
    // destructor runs after both.
    native_entry::shutdown();
    native_entry::onUnload(eng::javaVm());
    return code;
}
