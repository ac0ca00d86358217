/*
 * Wraps one UpdateLayer in a scene; init reports failure when the base scene or the layer cannot
 * be set up.
 */
#include "Login/UpdateScene.h"

#include "Login/UpdateLayer.h"

eng::Scene* UpdateScene::scene() { return create(); }

UpdateScene* UpdateScene::create() { return eng::initAndAutorelease(new UpdateScene); }

bool UpdateScene::init() {
    if (!eng::Scene::init()) return false;
    UpdateLayer* layer = UpdateLayer::create();
    if (!layer) return false;
    addChild(layer);
    return true;
}
