#pragma once
// A general confirm/cancel dialog: a stretchable background, an optional icon, a centred message and
// two buttons, each calling the caller's (target, callback) with the dialog and then closing it. The
// target is held weakly: one that is gone is not called, and the dialog still closes.
//
// It is not modal: its own handler declines every touch, so touches outside its buttons reach what
// lies below. Picture buttons sit in menus one step more urgent than the dialog; control buttons use
// their own touch handling.

#include <string_view>

#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"

class GxMenuEx;

namespace eng {
class NineSliceSprite;
class SpriteFrame;
class TextLabel;
}  // namespace eng

class DialogView : public eng::ColorLayer {
public:
    static DialogView* instance(eng::Size size, eng::SpriteFrame* frame, int priority, int inset);
    static DialogView* instance(eng::Size size, std::string_view file, int priority, int inset);
    ~DialogView() override;

    // A picture file, else a sprite frame, makes the background; false with neither.
    bool initLayer(std::string_view file, eng::SpriteFrame* frame, int priority, int inset);

    void setIcon(std::string_view file, eng::Size size);
    void setInformation(std::string_view text, std::string_view fontName, float fontSize, eng::Color3B colour);

    // Picture buttons; a zero size keeps the picture's own.
    void setConfirmButton(std::string_view normal, std::string_view selected, eng::Ref* target, eng::ObjectSel callback,
                          eng::Size size);
    void setCancelButton(std::string_view normal, std::string_view selected, eng::Ref* target, eng::ObjectSel callback,
                         eng::Size size);
    template <class T>
    void setConfirmButton(std::string_view normal, std::string_view selected, T* target, void (T::*callback)(eng::Ref*),
                          eng::Size size) {
        setConfirmButton(normal, selected, static_cast<eng::Ref*>(target), eng::sel(callback), size);
    }
    template <class T>
    void setCancelButton(std::string_view normal, std::string_view selected, T* target, void (T::*callback)(eng::Ref*),
                         eng::Size size) {
        setCancelButton(normal, selected, static_cast<eng::Ref*>(target), eng::sel(callback), size);
    }
    GxMenuEx* initMenu(eng::Size size, std::string_view normal, std::string_view selected, eng::Ref* target,
                       eng::ObjectSel selector);

    // Control buttons.
    void setConfirmButton(eng::Node* title, eng::NineSliceSprite* normal, eng::NineSliceSprite* highlighted,
                          eng::Color3B titleColour, eng::Ref* target, eng::ObjectSel callback);
    void setCancelButton(eng::Node* title, eng::NineSliceSprite* normal, eng::NineSliceSprite* highlighted,
                         eng::Color3B titleColour, eng::Ref* target, eng::ObjectSel callback);
    eng::ControlButton* initControlButton(eng::Node* title, eng::NineSliceSprite* normal,
                                          eng::NineSliceSprite* highlighted, eng::Color3B titleColour,
                                          eng::Ref* target, eng::ControlHandler handler);

    void onConfirmMenuButtonPressed(eng::Ref* sender);
    void onConfirmControlButtonPressed(eng::Ref* sender, eng::ControlEvent event);
    void onCancelMenuButtonPressed(eng::Ref* sender);
    void onCancelControlButtonPressed(eng::Ref* sender, eng::ControlEvent event);
    void excuteConfirmHandler();
    void excuteCancelHandler();

    void onExit() override;
    bool touchBegan(eng::Touch* touch) override { return false; }

    int priority() const { return priority_; }

protected:
    DialogView() = default;
    // The colour layer, then the rest of the set-up; the dialog autoreleased, or nothing.
    template <class D, class Init>
    static D* make(D* dialog, eng::Color4B colour, eng::Size size, Init&& initRest) {
        if (!dialog->initWithColor(colour, size.width, size.height) || !initRest(dialog)) {
            dialog->release();
            return nullptr;
        }
        return eng::autoreleased(dialog);
    }
    void setPriority(int priority);
    void addBackground(eng::NineSliceSprite* background);

    // Where the two classes lay out differently.
    virtual void placeInformation(eng::TextLabel* label);
    virtual eng::Vec2 controlConfirmPosition() const;
    virtual eng::Vec2 controlCancelPosition() const;
    virtual void shapeControlButton(eng::ControlButton* button) {}

private:
    struct Handler {
        eng::WeakHandle<eng::Ref> target;
        eng::ObjectSel callback = nullptr;
    };
    void runHandler(const Handler& handler);
    void addMenuButton(eng::Size size, std::string_view normal, std::string_view selected,
                       void (DialogView::*pressed)(eng::Ref*), eng::Vec2 position);
    void addControlButton(eng::Node* title, eng::NineSliceSprite* normal, eng::NineSliceSprite* highlighted,
                          eng::Color3B titleColour, void (DialogView::*pressed)(eng::Ref*, eng::ControlEvent),
                          eng::Vec2 position);

    int priority_ = 0;
    Handler confirm_;
    Handler cancel_;
};
