#pragma once
// The figures of the unit sheets: a simple body facing one of the three drawn facings and moving
// through the steps of one motion, so that standing, running, attacking, dying and sitting read at
// a glance on the map.

#include "Canvas.h"

namespace sample_art {

enum class BodyPlan { Biped, Quadruped };

struct FigureLook {
    BodyPlan plan = BodyPlan::Biped;
    Rgba body;           // clothes or fur
    Rgba accent;         // belt, mane, trim
    bool armed = false;  // carries a sword
};

// Where the figure stands in its frame: feet at (footX, footY) from the frame's top left, `height`
// pixels from the feet to the top of the head.
struct FigurePlace {
    int footX = 0, footY = 0, height = 0;
};

// motion: 'w' wait, 'r' run, 'a' attack, 'd' dead, 's' sit; facing: 'd' away (up the screen), 't'
// towards the viewer, 'r' to the right. step counts from 0 to steps - 1.
void paintFigure(Canvas& c, const FigureLook& look, const FigurePlace& at, char motion, char facing, int step,
                 int steps);

}  // namespace sample_art
