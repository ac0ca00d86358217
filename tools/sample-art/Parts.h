#pragma once
// The parts of the sample art set, each written through the set's writers.

#include <string>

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

namespace sample_art {

// The whole set under `out` from the tables under `data`: the folder is emptied first (when it holds
// an earlier set, else it is refused). The number of files written; -1 when anything failed.
int writeSampleArt(const std::string& data, const std::string& out);

}  // namespace sample_art
