#include "Login/UpdateScene.h"

bool UpdateScene::init() { return eng::Scene::init(); }
