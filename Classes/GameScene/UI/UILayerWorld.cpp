// The world's own layers on the HUD: fight layer, joystick, gathering bar, map-change layer, death
// dialog and the scripted scenes.

#include "GameScene/UI/UILayer.h"

#include "GameScene/UI/HudSceneHooks.h"

// The gathering bar comes with the scene hooks.
void UILayer::buildWorldLayers() { m_sceneHooks = HudSceneHooks::attach(this, m_priority); }

void UILayer::addFightLayer() {}

eng::Node* UILayer::makeJoystick() { return nullptr; }

eng::Node* UILayer::makeOpening() { return nullptr; }

eng::Node* UILayer::makeDeathDialog() { return nullptr; }

eng::Node* UILayer::makeStoryLayer(int) { return nullptr; }

eng::Node* UILayer::makeGuideScene(int) { return nullptr; }

eng::Node* UILayer::makeTouchShield() { return nullptr; }
