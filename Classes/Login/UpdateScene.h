#pragma once
// A scene holding one update screen.

#include "engine/scene/Scene.h"

class UpdateScene : public eng::Scene {
public:
    static eng::Scene* scene();
    static UpdateScene* create();
    bool init() override;

protected:
    UpdateScene() = default;
};
