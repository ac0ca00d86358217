#pragma once
// The parts of the sample art set, each written through the set's writers.

#include "Art.h"

namespace sample_art {

// Map tiles and whole-map pictures of every map of the map table.
void writeMaps(Art& art);
// The unit sheets: players, monsters, NPCs and pets.
void writeUnits(Art& art);
// The effect, mark and icon sheets (the loading screen's start-up list and the others the game loads).
void writeEffects(Art& art);
// The single pictures: windows, buttons, frames, bars, icons, backgrounds.
void writePictures(Art& art);
// The bitmap fonts with their pictures.
void writeFonts(Art& art);

}  // namespace sample_art
