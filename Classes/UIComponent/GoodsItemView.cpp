/*
 * Builds a panel of goods buttons spread over pages that stand in a row. The factory makes the
 * tinted layer and then calls initGoods, which needs the content size to be set. Each page is a
 * layer with a menu of its own, and pages_ lists the pages in order beside the child list.
 */
#include "UIComponent/GoodsItemView.h"

#include <string>
#include <utility>
#include <vector>

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

GoodsItemView* GoodsItemView::instanse(eng::Size size, int) {
    auto* view = new GoodsItemView();
    if (!view->initWithColor(eng::Color4B{0, 34, 50, 128}, size.width, size.height)) {
        view->release();
        return nullptr;
    }
    eng::autoreleased(view);
    view->initGoods();
    return view;
}

GoodsItemView::~GoodsItemView() = default;

void GoodsItemView::initGoods() {
    const eng::Size size = contentSize();
    if (eng::Sprite* box = eng::Sprite::create("images/ui/baitan/box_goods.png")) {
        box->setPosition(size.width / 2, size.height / 2);
        addChild(box, 0);
    }

    pages_ = eng::RefPtr<eng::Array>(eng::Array::create(kPageCount));
    // Shared by all pages, so a missing picture is logged once and not for every button.
    bool missingLogged = false;
    int number = 1;
    for (int i = 0; i < kPageCount; ++i) {
        eng::ColorLayer* page = eng::ColorLayer::create(eng::Color4B{0, 20, 90, 128}, size.width, size.height);
        if (!page) return;
        page->setPosition(i * size.width, 0);
        addChild(page, 1);
        pages_->addObject(page);

        std::vector<eng::MenuItem*> items;
        // The number moves on even when a button is skipped, so a tag always names the same slot:
        // the fifth button of the second page is 12 + 5 = 17.
        for (int k = 0; k < kButtonsPerPage; ++k, ++number) {
            const int column = k % kColumns;
            const int row = k / kColumns;
            const std::string picture = "images/ui/baitan/skill_" + std::to_string(column + 1);
            eng::MenuItemImage* button =
                eng::MenuItemImage::create(picture, picture, this, &GoodsItemView::goodsItemClickCallback);
            if (!button) {
                if (!std::exchange(missingLogged, true)) eng::log("goods button picture missing: %s", picture.c_str());
                continue;
            }
            button->setTag(number);
            button->setAnchorPoint({0, 0});
            const eng::Size b = button->contentSize();
            // Rows fill from the top. With 80 × 60 buttons in a view 300 high, the fifth button is
            // in column 1, row 1, at x = 85 and y = 300 - 120 - 5 = 175.
            button->setPosition(column * (b.width + kButtonGap), size.height - (row + 1) * b.height - kButtonGap * row);
            items.push_back(button);
        }
        GxMenuEx* menu = GxMenuEx::create(kMenuPriority);
        if (!menu) continue;
        menu->initWithArray(items);
        menu->setPosition(0, 0);
        page->addChild(menu);
    }
}

void GoodsItemView::goodsItemClickCallback(eng::Ref*) {}

bool GoodsItemView::touchBegan(eng::Touch* touch) {
    touchStart_ = touch->location();
    return true;
}
