#pragma once
// An empty role-choice layer that nothing opens; it only takes every touch.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class qzChooseRole : public eng::Layer {
public:
    static qzChooseRole* create();
    static eng::Scene* scene();
    bool init() override;
    bool touchBegan(eng::Touch*) override { return true; }

protected:
    qzChooseRole() = default;
};
