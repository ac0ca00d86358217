#pragma once
// The modal overlay shown while a request is on its way: a translucent layer over the whole window
// with a turning loading picture, taking every touch at its priority. Its user removes it.

#include "engine/scene/Layer.h"

class WaitLayer : public eng::ColorLayer {
public:
    static constexpr const char* kLoadingPicture = "ui/ui_loading.png";
    static constexpr eng::Color4B kColour{156, 25, 255, 48};

    static WaitLayer* create(eng::Size size, int priority);
    ~WaitLayer() override = default;

    void onEnter() override { ColorLayer::onEnter(); }
    void onExit() override { ColorLayer::onExit(); }
    bool touchBegan(eng::Touch* touch) override { return true; }
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}
    void registerWithTouchDispatcher() override;

    void CloseTipsLayer(eng::Ref* sender);

    int touchPriorityGiven() const { return m_nPriority; }
    eng::Size sizeGiven() const { return m_size; }

protected:
    WaitLayer() = default;
    bool initWait(eng::Size size, int priority);

private:
    int m_nPriority = 0;
    eng::Size m_size;
};
