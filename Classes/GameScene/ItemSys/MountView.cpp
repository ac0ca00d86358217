#include "GameScene/ItemSys/MountView.h"
MountView* MountView::create(EquipViewController* host) { return nullptr; }
