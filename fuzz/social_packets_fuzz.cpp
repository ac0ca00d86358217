// Arbitrary bodies of the social replies (friends, gang, team, mail, gift and chat) through the
// dispatcher into the world scene (fuzz/support/RouteWalk.h), with the windows that read them open on
// the HUD: the chat window, the social window, the friend window, the gang window in both its modes
// and the team panel.

#include <cstdint>

#include "GameScene/SocialSys/GroupUILayer.h"
#include "support/RouteWalk.h"

namespace {

constexpr eng::Size kWideWindow{736, 480};
constexpr int kWindowPriority = -132;
constexpr int kWindowZ = 20;

// The windows as the HUD opens them, each on the HUD.
void openWindows(UILayer& hud) {
    eng::Node* made[] = {
        SystemWindows::ChatView.create(2),
        SystemWindows::qzSocialWnd.create(),
        SystemWindows::qzFriendWnd.create(0),
        SystemWindows::LeagueSys.create(kWideWindow, kWindowPriority, false),
        SystemWindows::LeagueSys.create(kWideWindow, kWindowPriority, true),
        GroupUILayer::create(kWindowPriority),
    };
    for (eng::Node* window : made)
        if (window) hud.addChild(window, kWindowZ);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const route_walk::Target kSocial{
        .open = openWindows,
        .commands = {
            // chat, gift and mail
            0xF110, 0xF408, 0xF421, 0xF422, 0xF423, 0xF424,
            // friends
            0xF300, 0xF301, 0xF302, 0xF303, 0xF304, 0xF305, 0xF306, 0xF308,
            // gang
            0xF310, 0xF311, 0xF312, 0xF313, 0xF314, 0xF315, 0xF316, 0xF317, 0xF318, 0xF319, 0xF320, 0xF321,
            0xF322, 0xF323, 0xF324, 0xF326, 0xF327,
            // team
            0xF550, 0xF551, 0xF552, 0xF554, 0xF555, 0xF556, 0xF557, 0xF558, 0xF559, 0xF560, 0xF562,
        },
    };
    return route_walk::run(data, size, kSocial);
}
