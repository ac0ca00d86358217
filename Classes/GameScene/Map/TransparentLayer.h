#pragma once
// The touch shield: claims and swallows every touch at the scenes' priority and draws nothing, so no
// touch reaches the HUD or the map while it lies over them.

#include "engine/scene/Layer.h"

class TransparentLayer : public eng::Layer {
public:
    static TransparentLayer* create();
    bool init() override;
    bool touchBegan(eng::Touch*) override { return true; }

protected:
    TransparentLayer() = default;
};
