#pragma once
#include "GameScene/ItemSys/WorkshopKit.h"
namespace eng { class Sprite; }
class CompoundView : public WorkshopPane {
public:
    static CompoundView* create(eng::Sprite* background);
    void doGuideByID(int step) {}
};
