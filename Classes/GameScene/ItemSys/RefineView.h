#pragma once
#include "GameScene/ItemSys/WorkshopKit.h"
class EquipViewController;
class RefineView : public WorkshopPane {
public:
    static RefineView* create(EquipViewController* host);
    void doGuideByID(int step) {}
};
