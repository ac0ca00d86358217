#pragma once
// A colour layer that draws its children, and itself, only inside its own rectangle. The clipping steps
// are operations of their own, so a derived class may replace them. No creation function and no touch
// handling: derived classes initialise the colour layer themselves.

#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

class VisbileController : public eng::ColorLayer {
public:
    void visit(eng::Renderer& renderer) override;
    // Clips to the layer's position converted to world by its parent and its size, both times its own
    // scale (the parents' scale is left out), within the clip already in force.
    virtual void beforeDraw(eng::Renderer& renderer);
    // Restores the clip that was in force before.
    virtual void afterDraw(eng::Renderer& renderer);

protected:
    VisbileController() = default;
};
