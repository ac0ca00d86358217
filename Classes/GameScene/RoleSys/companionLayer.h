#pragma once
// The partner hub's companion page: ten empty cells and the pad of six attributes, without values.

#include "engine/scene/Layer.h"

class companionLayer : public eng::Layer {
public:
    static constexpr int kCellCount = 10;

    static companionLayer* create(eng::Size size, int priority);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }
    void ShowCompanionInfo(eng::Ref*) {}

protected:
    companionLayer() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    int m_nPriority = 0;
};
