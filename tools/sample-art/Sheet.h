#pragma once
// Sprite sheets as the game ships them: the frames trimmed to what they show, packed into one
// texture, and a property list (format 2: frame, offset, rotated, sourceColorRect, sourceSize) whose
// metadata names the texture beside it.

#include <string>
#include <vector>

#include "Canvas.h"

namespace sample_art {

struct SheetFrame {
    std::string name;  // the frame's key, e.g. "hsnan_36_2_w_t_01.png"
    Canvas picture;    // transparent margins are trimmed away
    // The source size, when the picture is only the part of it from (atX, atY); 0: the picture's own.
    int sourceW = 0, sourceH = 0;
    int atX = 0, atY = 0;
};

struct Sheet {
    std::string plist;    // path below the art root, e.g. "animation/actor_animate/hsnan_36_2.plist"
    std::string texture;  // the texture's file name beside it, e.g. "hsnan_36_2.pvr.ccz" (or ".png")
    std::vector<SheetFrame> frames;
};

// Where a trimmed frame went in the texture.
struct PackedFrame {
    int x = 0, y = 0;           // its rectangle in the texture
    Canvas::Box trim;           // what of the source it keeps, in the source's pixels
    int sourceW = 0, sourceH = 0;
};

// Shelf packing, tallest first (ties by name), two pixels apart; the texture is as wide as needed
// up to 2048 and as tall as the shelves.
struct Packing {
    int width = 0, height = 0;
    std::vector<PackedFrame> frames;  // in the sheet's frame order
};
Packing pack(const std::vector<SheetFrame>& frames);

// The property list text for a packing.
std::string sheetPlist(const Sheet& sheet, const Packing& packing);

// Writes the texture (".pvr.ccz" or ".png" by its name) and the property list under root.
bool writeSheet(const std::string& root, const Sheet& sheet);

}  // namespace sample_art
