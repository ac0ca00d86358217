#pragma once
// The workshop's gem compound view: the gem panel's parts without the amount chooser, the lines and
// the burst: one card per bag entry whose goods column 5 holds 51-59, counts per entry, a request
// always with amount 0 and a success message of its own; the button comes back 1 s after a success.

#include "GameScene/ItemSys/CompoundPanel.h"

namespace eng {
class Sprite;
}

class CompoundView : public CompoundPanel {
public:
    static CompoundView* create(eng::Sprite* background);
    static Policy workshopPolicy();

private:
    CompoundView() : CompoundPanel(workshopPolicy()) {}
};
