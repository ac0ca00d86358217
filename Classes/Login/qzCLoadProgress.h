#pragma once
// A loading-bar scene that nothing opens: the bar fills in two steps, then the login background
// takes over.

#include <cstdint>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

class qzCLoadProgress : public eng::Node {
public:
    static qzCLoadProgress* create();
    static eng::Scene* scene();
    bool init() override;
    void onExit() override;
    void update(float dt) override;
    void step(float dt);

    int32_t percent() const { return m_nPercent; }
    eng::Sprite* bar() const { return m_pBar; }
    eng::TextLabel* label() const { return m_pLabel; }

protected:
    qzCLoadProgress() = default;

private:
    eng::Sprite* m_pBar = nullptr;
    eng::TextLabel* m_pLabel = nullptr;
    int32_t m_nPercent = 0;
    eng::Size m_size;
};
