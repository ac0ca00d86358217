// The host's window on a display of its own: an Xvfb server this test starts (and skips without).

#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "desktop/Host.h"
#include "desktop/Window.h"
#include "engine/render/PixelRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

// An X server in memory on a display number it picks itself.
class Xvfb {
public:
    static constexpr const char* kProgram = "/usr/bin/Xvfb";

    // Starts the server and waits until it reports its display number through a pipe. On failure
    // display_ stays empty and why_ holds the reason, which the test uses to skip.
    Xvfb() {
        if (access(kProgram, X_OK) != 0) {
            why_ = "Xvfb is not installed (Debian package xvfb)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return;
        }
        // If fork fails, pid_ is -1: the child branch and the read loop are both passed over, and
        // the empty number ends in "did not start".
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 1), dup2(quiet, 2);
            std::string fd = std::to_string(fds[1]);
            // With -displayfd the server picks a free display and writes its number to the given
            // descriptor, here the pipe's write end, which stays open across exec.
            execl(kProgram, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit keeps the child from running the test process's
            // exit handlers and flushing its copied buffers.
            _exit(127);
        }
        // The parent's copy of the write end must go, or a server that dies early would never give
        // end of file and the read would sit out its timeout.
        close(fds[1]);
        // Reads one character at a time up to the newline, waiting up to 10 seconds for each;
        // "99\n" becomes display ":99".
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            stop();
            return;
        }
        display_ = ":" + number;
    }
    ~Xvfb() { stop(); }

    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

private:
    void stop() {
        // Guards the second call, from the destructor after a failed start, and keeps kill from
        // getting 0 or -1, which address whole groups of processes.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Reaps the child so that no zombie is left behind.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string display_;
    std::string why_;
};

struct Tapped : eng::Ref {
    void hit(eng::Ref*) { ++hits; }
    int hits = 0;
};

// Queues a left-button event for one window. SDL copies the event, so the local one may go out of
// scope.
void push(uint32_t window, uint32_t type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

class HostWindowTest : public testing_support::EngineTest {};

TEST_F(HostWindowTest, OpensOnADisplayShowsTheFrameAndTurnsAClickIntoATouch) {
    // Declared before the host so that the server outlives the window opened on it.
    Xvfb x;
    if (x.display().empty()) GTEST_SKIP() << x.why();
    // SDL reads these when it picks a video driver, so they are set before the host exists;
    // without WAYLAND_DISPLAY it can't turn to a Wayland session.
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    testing_support::TempDir data;
    desktop::Options o;
    o.seconds = 0.5;
    o.data = data.str();
    o.javaBridge = false;
    {
        desktop::Host host(o);
        host.launch();
        ASSERT_TRUE(host.hasWindow());
        ASSERT_NE(dynamic_cast<eng::PixelRenderer*>(&director().renderer()), nullptr);

        auto target = eng::RefPtr<Tapped>::adopt(new Tapped);
        eng::Scene* scene = eng::Scene::create();
        // A red corner to see on the window, and a button in the middle (design points, y up).
        eng::ColorLayer* corner = eng::ColorLayer::create(eng::Color4B{255, 0, 0, 255}, 20, 20);
        // With y up, a 20 point square at 460 reaches 480, the top edge, and so covers the
        // window's first rows.
        corner->setPosition(0, 460);
        scene->addChild(corner);
        eng::MenuItem* item = eng::MenuItem::create(target.get(), &Tapped::hit);
        item->setContentSize({100, 40});
        item->setPosition(400, 240);
        eng::Menu* menu = eng::Menu::createWithItems({item});
        menu->setPosition(0, 0);
        scene->addChild(menu);
        director().runWithScene(scene);
        director().step(0);

        // Window y runs down and design y up, but 240 is the middle of 480 either way. The release
        // is 2 and 1 pixels off and still on the button, so the pair counts as one tap.
        push(host.window()->id(), SDL_MOUSEBUTTONDOWN, 400, 240);
        push(host.window()->id(), SDL_MOUSEBUTTONUP, 402, 241);
        EXPECT_EQ(host.run(), 0);
        EXPECT_EQ(target->hits, 1);

        // The window holds the last frame: the red corner at the top left, black elsewhere.
        SDL_Surface* shown = SDL_GetWindowSurface(SDL_GetWindowFromID(host.window()->id()));
        ASSERT_NE(shown, nullptr);
        // Gives a pixel as 0xRRGGBB whatever the surface's format. Rows are pitch bytes apart,
        // which can be more than the width needs, and memcpy avoids an unaligned read.
        auto pixel = [&](int px, int py) {
            uint32_t v = 0;
            std::memcpy(&v, static_cast<uint8_t*>(shown->pixels) + py * shown->pitch + px * shown->format->BytesPerPixel,
                        shown->format->BytesPerPixel);
            uint8_t r, g, b;
            SDL_GetRGB(v, shown->format, &r, &g, &b);
            return (r << 16) | (g << 8) | b;
        };
        EXPECT_EQ(pixel(5, 5), 0xff0000);
        EXPECT_EQ(pixel(100, 100), 0x000000);
    }
    // The server stops when x goes out of scope, so later tests in this process must not find its
    // display in the environment.
    unsetenv("DISPLAY");
}

}  // namespace
