#pragma once
// A short warning box without buttons: a stretchable picture in the middle of the screen with a
// centred, wrapped message, removed after a number of whole seconds. It declines every touch, so the
// window below stays usable.

#include <string_view>

#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"

class GxMenuEx;
namespace eng {
class SpriteFrame;
class NineSliceSprite;
}  // namespace eng

class DialogWarning : public eng::ColorLayer {
public:
    // A new dialog of the window's size each call.
    static DialogWarning* instance(std::string_view file, int priority);
    static DialogWarning* instance(eng::Size size, eng::SpriteFrame* frame, int priority, float inset);
    static DialogWarning* instance(eng::Size size, std::string_view file, int priority, float inset);
    ~DialogWarning() override = default;

    bool initLayer(std::string_view file, int priority);
    bool initLayer(std::string_view file, eng::SpriteFrame* frame, int priority, float inset);

    void setCountDownTime(int seconds);
    void countDownStart(float dt);
    void setInformation(std::string_view text, std::string_view font, int size, eng::Color3B colour);

    void setIcon(std::string_view file, eng::Size size);
    GxMenuEx* initMenu(eng::Size size, std::string_view normal, std::string_view selected, eng::Ref* target,
                       eng::ObjectSel selector);
    eng::ControlButton* initControlButton(eng::Node* title, eng::NineSliceSprite* normal,
                                          eng::NineSliceSprite* highlighted, eng::Color3B titleColour,
                                          eng::Ref* target, eng::ControlHandler handler);

    void onExit() override { ColorLayer::onExit(); }
    bool touchBegan(eng::Touch* touch) override { return false; }
    void registerWithTouchDispatcher() override;

    int remainingSeconds() const { return m_nRemaining; }

protected:
    DialogWarning() = default;

private:
    static DialogWarning* make(eng::Color4B colour, eng::Size size);
    void enableTouches(int priority);
    void addBackground(eng::NineSliceSprite* background);

    int m_nPriority = 0;
    int m_nRemaining = 0;
};
