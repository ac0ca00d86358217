#include "GameScene/ItemSys/RefineView.h"
RefineView* RefineView::create(EquipViewController* host) { return nullptr; }
