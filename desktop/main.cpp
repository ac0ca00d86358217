// Desktop host standing in for the Android app.
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    eng::log("game-desktop: no client yet");
    return 0;
}
