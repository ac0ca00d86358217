/*
 * Opens an SDL window on a real display, copies finished frames to it and translates SDL events
 * into script events. Opening gives back an object only once the window exists. Polling drains the
 * event queue, and pressed_ carries the left button's state from one poll to the next, so that a
 * drag can span several calls.
 */
#include "desktop/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace desktop {

// Owns both the window and one start of SDL's video subsystem; the window goes first because it
// depends on that subsystem.
struct Window::Handles {
    SDL_Window* window = nullptr;
    ~Handles() {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {
bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

std::unique_ptr<Window> Window::open(eng::Size frame, std::string& why) {
    why.clear();
    std::string drivers;
    // With both variables set the hint is "x11,wayland", which SDL tries from left to right.
    if (set("DISPLAY")) drivers = "x11";
    if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) return nullptr;
    // Only the display named; never a stand-in driver that opens nothing to look at.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    // From here on the destructor of Handles undoes the subsystem start, also when the window
    // cannot be created.
    auto handles = std::make_unique<Handles>();
    handles->window = SDL_CreateWindow("game-desktop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       static_cast<int>(frame.width), static_cast<int>(frame.height), SDL_WINDOW_SHOWN);
    if (!handles->window) {
        why = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(std::move(handles)));
}

Window::Window(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

// Defined here because unique_ptr needs the complete Handles to delete it.
Window::~Window() = default;

uint32_t Window::id() const { return SDL_GetWindowID(handles_->window); }

std::vector<ScriptEvent> Window::poll() {
    std::vector<ScriptEvent> out;
    auto event = [&](ScriptEvent::Kind kind, int x = 0, int y = 0) {
        ScriptEvent e;
        e.kind = kind;
        e.finger = kMouseFinger;
        e.pixels = {static_cast<float>(x), static_cast<float>(y)};
        out.push_back(e);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button != SDL_BUTTON_LEFT || pressed_) break;
                pressed_ = true;
                event(ScriptEvent::Kind::TouchDown, ev.button.x, ev.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (pressed_) event(ScriptEvent::Kind::TouchMove, ev.motion.x, ev.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button != SDL_BUTTON_LEFT || !pressed_) break;
                pressed_ = false;
                event(ScriptEvent::Kind::TouchUp, ev.button.x, ev.button.y);
                break;
            case SDL_KEYDOWN:
                // Key repeat is ignored, so holding Escape gives one Back.
                if (ev.key.keysym.sym == SDLK_ESCAPE && !ev.key.repeat) event(ScriptEvent::Kind::Back);
                break;
            // SDL follows the close of the last window with SDL_QUIT, so one close can yield two
            // Exit events.
            case SDL_QUIT:
                event(ScriptEvent::Kind::Exit);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) event(ScriptEvent::Kind::Exit);
                break;
            default:
                break;
        }
    }
    return out;
}

void Window::show(const eng::Image& frame) {
    SDL_Surface* screen = SDL_GetWindowSurface(handles_->window);
    if (!screen || frame.empty()) return;
    // The frame's bytes are R, G, B, A in memory order.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.pixels.data()), frame.width,
                                                          frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!src) return;
    // Surfaces with alpha blend by default; without this, translucent pixels would mix with what
    // the window showed before.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, nullptr, screen, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(handles_->window);
}

}  // namespace desktop
