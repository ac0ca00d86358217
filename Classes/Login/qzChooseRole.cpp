/*
 * Builds a layer that turns touch on and swallows what it claims, so touches stop here.
 */
#include "Login/qzChooseRole.h"

#include "Login/LoginWidgets.h"

qzChooseRole* qzChooseRole::create() { return eng::initAndAutorelease(new qzChooseRole); }

eng::Scene* qzChooseRole::scene() { return LoginWidgets::sceneOf<qzChooseRole>(); }

bool qzChooseRole::init() {
    if (!eng::Layer::init()) return false;
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}
