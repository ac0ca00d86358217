/*
 * Sets up a root node with the window's size as it is at initialisation; later size changes do not
 * reach it.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

Scene* Scene::create() { return initAndAutorelease(new Scene); }

bool Scene::init() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorForPosition(true);
    setContentSize(Director::instance().winSize());
    return true;
}

}  // namespace eng
