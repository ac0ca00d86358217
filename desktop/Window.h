#pragma once
// The host's window, when a display is there: shows each frame at the frame's size and turns the
// mouse and keys into the app's input (one finger: press, drag and release; Escape is the back key;
// closing the window ends the app).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/Script.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace desktop {

class Window {
public:
    // The finger the mouse stands for.
    static constexpr int kMouseFinger = 0;

    // Nothing without a display (DISPLAY and WAYLAND_DISPLAY unset: `why` left empty) or when one
    // cannot be opened (`why` says so).
    static std::unique_ptr<Window> open(eng::Size frame, std::string& why);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The input that arrived since the last call, as script events (device pixels, top left origin).
    std::vector<ScriptEvent> poll();
    void show(const eng::Image& frame);
    // SDL's id of the window (input injected for it must carry it).
    uint32_t id() const;

private:
    struct Handles;
    explicit Window(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
    bool pressed_ = false;
};

}  // namespace desktop
