#pragma once
// A stall's naming dialog: a 260 × 400 panel with a close button and a box for the stall's name. Its
// own touch handler sees touches at its priority without taking them from the handlers after it.

#include "engine/scene/Layer.h"

namespace eng {
class EditBox;
}

class SellGoodsView : public eng::ColorLayer {
public:
    static constexpr float kWidth = 260;
    static constexpr float kHeight = 400;
    static constexpr int kMenuPriority = -129;
    static constexpr int kNameMaxChars = 10;

    static SellGoodsView* instance(int priority);
    ~SellGoodsView() override;

    void initTextInput();
    void closeButtonCallback(eng::Ref* sender);

    eng::EditBox* nameBox() const { return nameBox_; }

private:
    SellGoodsView() = default;
    void build(int priority);

    eng::EditBox* nameBox_ = nullptr;  // a child
};
