#pragma once
// How the flat pictures of windows and the HUD are drawn: each kind a clean shape in the tone of the
// window that lays it out, with the picture's name small in a corner so that a shot tells which
// picture stands where.

#include <string>

#include "Canvas.h"

namespace sample_art {

enum class Kind {
    Panel,       // a window's or a block's background: filled, rimmed, a title band
    Backdrop,    // a full-screen picture: a landscape under a sky
    Button,      // raised, rounded, with a lighter face
    Tab,         // a tab's face: rounded on top
    Frame,       // a rim around something laid on it, clear inside
    Cell,        // a slot for an icon: a sunken square
    Bar,         // a progress bar's fill
    BarFrame,    // a progress bar's groove
    Icon,        // an item, skill or function icon: an emblem on a disc
    Mark,        // a small sign: a dot with a rim
    Line,        // a divider
    Text,        // a word picture: a caption on a clear ground
    Portrait,    // a head in a frame
    Arrow,       // a pointer
    Shade,       // a dark veil stretched over what lies under a modal window
};

// The tone of the window or class that lays a picture out, and the picture's own name.
Canvas paintPicture(const std::string& name, int width, int height, Kind kind, const std::string& owner);

// The file's name without its folders and extension, as printed in a picture's corner.
std::string shortName(const std::string& name);

}  // namespace sample_art
