#include "GameScene/UI/HudStandIn.h"

HudStandIn* HudStandIn::create(eng::Size size, int touchPriority) {
    return eng::initAndAutorelease(new HudStandIn, &HudStandIn::initWithSize, size, touchPriority);
}

bool HudStandIn::initWithSize(eng::Size size, int touchPriority) {
    if (!Layer::init()) return false;
    setContentSize(size);
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    return true;
}
