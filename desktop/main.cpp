// Desktop host standing in for the Android app.
#include <string>

#include "desktop/Host.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(argc, argv, options, error)) {
        eng::log("game-desktop: %s", error.c_str());
        eng::log("usage: game-desktop [--frame WxH] [--resources DIR] [--data DIR] [--seconds N]");
        return 2;
    }
    desktop::Host host(options);
    desktop::Host::installSignalHandlers();
    host.launch();

    // The game's start-up hooks in here; until then the host runs an empty scene.
    eng::Director::instance().runWithScene(eng::Scene::create());

    return host.run();
}
