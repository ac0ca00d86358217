/*
 * Builds the waiting overlay and removes it on request. create makes the coloured layer and then
 * initWait stores the arguments, enables touches and adds the loading picture, which turns once a
 * second without end. Nothing here ends the wait, so CloseTipsLayer or a removal from outside has
 * to do it.
 */
#include "UIComponent/WaitLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"

namespace {
constexpr float kPictureY = 50;
constexpr float kTurnSeconds = 1.0f;
}  // namespace

WaitLayer* WaitLayer::create(eng::Size size, int priority) {
    auto* layer = new WaitLayer;
    // The covered area is always the whole window, whatever size the user gives.
    if (!layer->initWithColor(kColour, 0, 0) || !layer->initWait(size, priority)) {
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

bool WaitLayer::initWait(eng::Size size, int priority) {
    // Only kept for sizeGiven; the layout does not use it.
    m_size = size;
    m_nPriority = priority;
    setTouchEnabled(true);
    eng::Sprite* loading = eng::Sprite::create(kLoadingPicture);
    if (!loading) {
        // Still modal without its picture.
        eng::log("wait layer: no picture %s", kLoadingPicture);
        return true;
    }
    // Centred across the window, at a fixed height above the bottom.
    loading->setPosition(eng::Director::instance().winSize().width / 2, kPictureY);
    loading->runAction(eng::RepeatForever::create(eng::RotateBy::create(kTurnSeconds, 360)));
    addChild(loading);
    return true;
}

void WaitLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

void WaitLayer::CloseTipsLayer(eng::Ref* sender) {
    // Leaving the parent may drop the last reference, so the layer holds itself until the end.
    eng::RefPtr<WaitLayer> keep(this);
    removeAllChildren(true);
    removeFromParent(true);
}
