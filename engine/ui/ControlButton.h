#pragma once
// A button drawn as a stretchable background with a title on top, each with a look per state. It has
// its own targeted touch handler (swallowing) and fires "touch up inside" when a touch that began on it
// ends on it.

#include <array>
#include <optional>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {

class NineSliceSprite;

enum class ControlState { Normal, Highlighted, Disabled };
enum class ControlEvent : unsigned { TouchUpInside = 1u << 5 };
// Handlers get the button and the event.
using ControlHandler = void (Ref::*)(Ref* sender, ControlEvent event);

class ControlButton : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    // The title may be null (a background-only button); the background may not.
    static ControlButton* create(Node* title, NineSliceSprite* background);

    void setBackgroundSpriteForState(NineSliceSprite* background, ControlState state);
    // The background shown in a state: its own, else the normal one.
    NineSliceSprite* backgroundSpriteForState(ControlState state) const;
    void setTitleColorForState(Color3B color, ControlState state);
    Color3B titleColorForState(ControlState state) const;
    Node* titleNode() const { return title_; }

    // A zero size means the normal background's own size.
    void setPreferredSize(Size s);
    Size preferredSize() const { return preferred_; }

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    ControlState state() const;

    // The target is not retained; one that is gone is not called.
    void addTargetWithActionForControlEvents(Ref* target, ControlHandler handler, ControlEvent event);
    template <class T>
    void addTargetWithActionForControlEvents(T* target, void (T::*handler)(Ref*, ControlEvent), ControlEvent event) {
        addTargetWithActionForControlEvents(static_cast<Ref*>(target), static_cast<ControlHandler>(handler), event);
    }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

protected:
    ControlButton() = default;
    bool initWithTitleAndBackground(Node* title, NineSliceSprite* background);

private:
    static std::size_t index(ControlState s) { return static_cast<std::size_t>(s); }
    void setHighlighted(bool on);
    // Sizes the backgrounds and centres them and the title; shows the current state's look.
    void layout();
    void fire(ControlEvent event);

    Node* title_ = nullptr;  // a child
    std::array<RefPtr<NineSliceSprite>, 3> backgrounds_;
    std::array<std::optional<Color3B>, 3> titleColors_;
    Size preferred_;
    bool enabled_ = true;
    bool highlighted_ = false;
    WeakHandle<Ref> target_;
    ControlHandler handler_ = nullptr;
};

}  // namespace eng
