#pragma once
// A horizontal or vertical bar of picture buttons that may hold more than fit: the buttons stand in a
// clipped viewport between a back and a next arrow. Holding an arrow moves them towards it until the
// first or last button reaches its edge; releasing (or a cancelled touch) stops them. The buttons'
// menus sit one step less urgent than the bar.

#include <functional>

#include "UIComponent/ButtonListScrollController.h"
#include "engine/scene/Layer.h"

class ButtonList : public eng::ColorLayer {
public:
    static constexpr const char* kEndPicture = "images/ui/fightSys/bg0.png";
    enum Orientation { kHorizontal = 0, kVertical = 1 };

    static ButtonList* instance(eng::Size size, float margin, int orientation, int priority);
    ~ButtonList() override;

    using eng::ColorLayer::init;
    bool init(eng::Size size, int orientation, float margin, int priority);

    void setBackButton(const char* picture);
    void setNextButton(const char* picture);
    void addChildButton(const char* normal, const char* selected, eng::Ref* target, eng::ObjectSel selector);
    void addChildButton(const char* normal, const char* selected, const char* progress, void* userData,
                        eng::Ref* target, eng::ObjectSel selector);
    template <class T>
    void addChildButton(const char* normal, const char* selected, T* target, void (T::*selector)(eng::Ref*)) {
        addChildButton(normal, selected, static_cast<eng::Ref*>(target), eng::sel(selector));
    }
    static eng::Vec2 convertToScreenPoint(const eng::Node* node) {
        return ButtonListScrollController::convertToScreenPoint(node);
    }

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    ButtonListScrollController* viewport() const { return viewport_; }
    int lastArrow() const { return lastArrow_; }

private:
    ButtonList() = default;
    bool horizontal() const { return orientation_ == kHorizontal; }
    // The arrow the touch is on (kBack, kNext) or -1.
    int arrowAt(eng::Vec2 location) const;
    // Adds the arrow picture where `place` puts a picture of its size, and stores the size.
    void addArrow(const char* picture, eng::Size& size, const std::function<eng::Vec2(eng::Size)>& place);

    ButtonListScrollController* viewport_ = nullptr;  // a child
    int orientation_ = kHorizontal;
    int lastArrow_ = ButtonListScrollController::kNext;
    int priority_ = 0;
    eng::Size backSize_;
    eng::Size nextSize_;
};
