#pragma once
// A logo scene that nothing opens: the logo fades in, out and blinks, then the loading-bar scene
// follows.

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

class qzEnterAnimation : public eng::Node {
public:
    static qzEnterAnimation* create();
    static eng::Scene* scene();
    bool init() override;
    void finish(float dt);

protected:
    qzEnterAnimation() = default;

private:
    eng::Size m_size;
};
