#pragma once
// Layers: window-sized nodes that take touches and keys, and a layer of one solid colour.

#include "engine/base/Geometry.h"
#include "engine/events/KeypadDispatcher.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    enum class TouchMode { OneByOne, AllAtOnce };

    static Layer* create();
    ~Layer() override;
    bool init() override;
    // Test hook: the next initialisation fails, as it may when the device runs out of resources.
    static void failNextInit();

    // Registers at once while running, otherwise on entering; off unregisters.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode) { touchMode_ = mode; }
    TouchMode touchMode() const { return touchMode_; }
    // Read at registration: a new priority takes effect when touch is switched off and on again.
    void setTouchPriority(int priority) { touchPriority_ = priority; }
    int touchPriority() const { return touchPriority_; }
    // Also changes a live registration.
    void setSwallowsTouches(bool on);
    bool swallowsTouches() const { return swallows_; }
    // What registration does; subclasses replace it to register their own way.
    virtual void registerWithTouchDispatcher();

    // Back and menu keys, while running.
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;

private:
    void unregisterTouch();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::OneByOne;
    int touchPriority_ = 0;
    bool swallows_ = false;
    bool keypadEnabled_ = false;
};

// Draws one rectangle of its content size in its displayed colour and opacity.
class ColorLayer : public Layer {
public:
    // Width and height default to the window's (a non-positive value means the window's).
    static ColorLayer* create(Color4B color, float width = 0, float height = 0);
    // Test hook: the next creation fails, as it may when the device runs out of resources.
    static void failNextCreation();

    void draw(Renderer& renderer) override;

protected:
    ColorLayer() = default;
    bool initWithColor(Color4B color, float width, float height);
};

}  // namespace eng
