#include "GameScene/ItemSys/ForgeView.h"
ForgeView* ForgeView::create() { return nullptr; }
