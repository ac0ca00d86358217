/*
 * Sets up the shield in init: priority and swallowing come first, then touch input is turned on.
 */
#include "GameScene/Map/TransparentLayer.h"

#include "GameScene/Map/CutScene.h"

TransparentLayer* TransparentLayer::create() { return eng::initAndAutorelease(new TransparentLayer); }

bool TransparentLayer::init() {
    if (!Layer::init()) return false;
    setTouchPriority(CutScene::kScenePriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}
