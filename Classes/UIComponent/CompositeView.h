#pragma once
// A tinted panel its caller assembles: a stretched background, image buttons in menus of their own
// one step more urgent than the panel, and any other nodes. Its own touch handler registers at the
// panel's priority, swallowing, once a caller switches touch handling on.

#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

class CompositeView : public eng::ColorLayer {
public:
    // The colour's four bytes are red, green, blue and opacity.
    static CompositeView* instance(eng::Size size, int priority, eng::Color4B colour);
    ~CompositeView() override;

    void registerWithTouchDispatcher() override;

    void setBackground(const char* picture);
    void setImageButton(const char* picture, const char* pressedPicture, eng::Vec2 position, int z,
                        eng::Ref* target, eng::ObjectSel callback);
    template <class T>
    void setImageButton(const char* picture, const char* pressedPicture, eng::Vec2 position, int z, T* target,
                        void (T::*callback)(eng::Ref*)) {
        setImageButton(picture, pressedPicture, position, z, target, eng::sel(callback));
    }
    void addChildView(eng::Node* node, eng::Vec2 position, int z);

    int priority() const { return priority_; }

private:
    CompositeView() = default;

    int priority_ = 0;
};
