#include "GameScene/UI/HudStandIn.h"

#include "GameScene/Map/RockerLayer.h"
#include "Login/ReplaceMapLayer.h"

HudStandIn* HudStandIn::create(eng::Size size, int touchPriority) {
    return eng::initAndAutorelease(new HudStandIn, &HudStandIn::initWithSize, size, touchPriority);
}

bool HudStandIn::initWithSize(eng::Size size, int touchPriority) {
    if (!Layer::init()) return false;
    setContentSize(size);
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    if (ReplaceMapLayer* change = ReplaceMapLayer::create(kReplaceMapPriority)) {
        change->setIgnoreAnchorForPosition(false);
        change->setAnchorPoint({0.5f, 0.5f});
        change->setPosition(size.width / 2, size.height / 2);
        addChild(change, kReplaceMapZ);
        m_replaceMap = change;
    }
    if (RockerLayer* rocker = RockerLayer::create(size, kRockerPriority)) {
        rocker->setAnchorPoint({0, 0});
        rocker->setPosition(0, 0);
        addChild(rocker);
        m_rocker = rocker;
    }
    return true;
}
