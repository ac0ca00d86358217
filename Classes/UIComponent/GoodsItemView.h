#pragma once
// A stall's goods grid: four pages of twelve goods buttons on a tinted panel. The pages stand side by
// side, each one view width to the right of the one before.

#include "engine/base/Array.h"
#include "engine/scene/Layer.h"

class GoodsItemView : public eng::ColorLayer {
public:
    static constexpr int kPageCount = 4;
    static constexpr int kButtonsPerPage = 12;
    static constexpr int kColumns = 3;
    static constexpr int kMenuPriority = -129;
    static constexpr float kButtonGap = 5;

    // The number is not read.
    static GoodsItemView* instanse(eng::Size size, int number);
    ~GoodsItemView() override;

    void initGoods();
    void goodsItemClickCallback(eng::Ref* sender);

    // Touch handling is never switched on by the view itself.
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override {}
    void touchEnded(eng::Touch* touch) override {}

    eng::Array* pages() const { return pages_.get(); }
    eng::Vec2 touchStart() const { return touchStart_; }

private:
    GoodsItemView() = default;

    eng::RefPtr<eng::Array> pages_;
    eng::Vec2 touchStart_;
};
