/*
 * Builds the scene the login screens hang from. scene() gives up with null when the scene or
 * background fails, but still returns a scene when only the update screen could not be made.
 */
#include "Login/qzCLoginBG.h"

#include "Login/UpdateLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"

eng::Scene* qzCLoginBG::scene() {
    eng::Scene* scene = eng::Scene::create();
    qzCLoginBG* background = create();
    if (!scene || !background) return nullptr;
    scene->addChild(background);
    if (UpdateLayer* update = UpdateLayer::create()) background->addChild(update);
    return scene;
}

qzCLoginBG* qzCLoginBG::create() { return eng::initAndAutorelease(new qzCLoginBG()); }

bool qzCLoginBG::init() {
    if (!Node::init()) return false;
    if (eng::Sprite* picture = eng::Sprite::create(kBackground)) {
        // Anchored at its bottom centre; -5 draws it behind the update screen.
        picture->setAnchorPoint({0.5f, 0});
        picture->setPosition(eng::Director::instance().visibleSize().width / 2, 0);
        addChild(picture, -5);
    }
    return true;
}
