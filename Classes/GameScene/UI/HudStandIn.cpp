#include "GameScene/UI/HudStandIn.h"

#include "GameScene/UI/HudSceneHooks.h"

HudStandIn::HudStandIn() = default;
HudStandIn::~HudStandIn() = default;

HudStandIn* HudStandIn::create(eng::Size size, int touchPriority) {
    return eng::initAndAutorelease(new HudStandIn, &HudStandIn::initWithSize, size, touchPriority);
}

bool HudStandIn::initWithSize(eng::Size size, int touchPriority) {
    if (!Layer::init()) return false;
    setContentSize(size);
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    m_sceneHooks = HudSceneHooks::attach(this, touchPriority);
    return true;
}
