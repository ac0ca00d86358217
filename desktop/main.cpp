// Desktop host standing in for the Android app.
#include <string>

#include "NativeEntry.h"
#include "desktop/Host.h"
#include "desktop/JavaVm.h"
#include "engine/platform/Jni.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        eng::log("game-desktop: %s", error.c_str());
        eng::log("usage: game-desktop [--frame WxH] [--resources DIR] [--data DIR] [--seconds N]"
                 " [--game-server HOST:PORT] [--script FILE]");
        return 2;
    }
    // The app's Java side: the desktop stand-in of its class, in a JVM of our own.
    if (!desktop::startJavaVm(desktop::standInClassPath()))
        eng::log("game-desktop: no Java side; the bridge answers with its defaults");
    native_entry::onLoad(eng::javaVm());
    desktop::Host host(options, {&native_entry::init, &native_entry::enterBackground, &native_entry::enterForeground,
                                 &desktop::javaExitRequested});
    desktop::Host::installSignalHandlers();
    host.launch();  // the game's start-up runs its first scene

    int code = host.run();
    native_entry::shutdown();
    native_entry::onUnload(nullptr);
    return code;
}
