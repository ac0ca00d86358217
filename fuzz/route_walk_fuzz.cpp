// Arbitrary bodies for every routed command, through the dispatcher into the world scene with its map
// layer and HUD running (fuzz/support/RouteWalk.h), no window opened beyond what the HUD shows.

#include "support/RouteWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const route_walk::Target kWorld{};
    return route_walk::run(data, size, kWorld);
}
