/*
 * Shows a logo for three seconds and then swaps in the loading scene. A timer drives the swap, not
 * the end of the animation, so it happens even when the picture is missing.
 */
#include "Login/qzEnterAnimation.h"

#include "Login/LoginWidgets.h"

#include "Login/qzCLoadProgress.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"

qzEnterAnimation* qzEnterAnimation::create() { return eng::initAndAutorelease(new qzEnterAnimation); }

eng::Scene* qzEnterAnimation::scene() { return LoginWidgets::sceneOf<qzEnterAnimation>(); }

bool qzEnterAnimation::init() {
    if (!eng::Node::init()) return false;
    m_size = eng::Director::instance().winSize();
    setContentSize(m_size);
    if (eng::Sprite* logo = eng::Sprite::create("common/company_logo.png")) {
        logo->setAnchorPoint({0, 0});
        logo->setPosition({0, 0});
        addChild(logo);
        // One second each, 3 in total: keep this in step with the 3.0 timer below.
        logo->runAction(eng::Sequence::create({eng::FadeIn::create(1), eng::FadeOut::create(1),
                                               eng::Blink::create(1, 2)}));
    }
    schedule(&qzEnterAnimation::finish, 3.0f);
    return true;
}

void qzEnterAnimation::finish(float) {
    // Stopped first, so the swap is tried once; if no scene comes back, the logo scene stays.
    unschedule(&qzEnterAnimation::finish);
    if (eng::Scene* next = qzCLoadProgress::scene()) eng::Director::instance().replaceScene(next);
}
