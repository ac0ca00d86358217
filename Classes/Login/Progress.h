#pragma once
// A loading bar that counts to 100 and then slides the server-list scene in.

#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

class Progress : public eng::Layer {
public:
    static Progress* create();
    bool init() override;

    void step(float dt);
    // Ends the engine's director.
    void menuCloseCallback(eng::Ref* sender);

    int count() const { return m_nCount; }
    eng::Sprite* bar() const { return m_pBar; }
    eng::TextLabel* label() const { return m_pLabel; }

protected:
    Progress() = default;

private:
    eng::Sprite* m_pBar = nullptr;
    eng::TextLabel* m_pLabel = nullptr;
    int m_nCount = 0;
};
