#pragma once
// The confirm/cancel dialog with a window-sized form, its message in a 340 × 160 box at the centre and
// control buttons of 91 × 41 raised off the bottom edge.

#include <string_view>

#include "UIComponent/DialogView.h"

class DialogConfirmView : public DialogView {
public:
    static DialogConfirmView* instance(eng::Size size, eng::SpriteFrame* frame, int priority, int inset);
    static DialogConfirmView* instance(eng::Size size, std::string_view file, int priority, int inset);
    // Window-sized and fully transparent; the background keeps the picture's own size.
    static DialogConfirmView* instance(std::string_view file, int priority);
    ~DialogConfirmView() override;

    using DialogView::initLayer;
    // The frame is not used; false without a picture file.
    bool initLayer(std::string_view file, eng::SpriteFrame* frame, int priority);

protected:
    DialogConfirmView() = default;
    void placeInformation(eng::TextLabel* label) override;
    eng::Vec2 controlConfirmPosition() const override;
    eng::Vec2 controlCancelPosition() const override;
    void shapeControlButton(eng::ControlButton* button) override;
};
