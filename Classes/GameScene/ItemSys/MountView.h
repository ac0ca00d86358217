#pragma once
#include "GameScene/ItemSys/WorkshopKit.h"
class EquipViewController;
class MountView : public WorkshopPane {
public:
    static MountView* create(EquipViewController* host);
    void doGuideByID(int step) {}
};
