#pragma once
#include "GameScene/ItemSys/WorkshopKit.h"

class ForgeView : public WorkshopPane {
public:
    static ForgeView* create();
    void doGuideByID(int step) {}
};
