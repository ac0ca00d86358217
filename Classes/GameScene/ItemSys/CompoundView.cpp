#include "GameScene/ItemSys/CompoundView.h"
CompoundView* CompoundView::create(eng::Sprite* background) { return nullptr; }
