// The shop and the tupu exchange as the HUD opens them: its shop button's callback and the tupu
// market NPC's notification, with the real windows in their slots.

#include <gtest/gtest.h>

#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/TradeSys.h"
#include "GameScene/ItemSys/goodsLayer.h"
#include "GameScene/UI/UILayer.h"
#include "HudTest.h"

namespace {

class HudShop : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        item_windows_test::registerWindowPictures();
        shop_test::registerShopPictures();
        makeHud();
        advance(16667);
    }
    template <class T>
    T* windowIn() const {
        for (eng::Node* c : hud()->children())
            if (auto* w = dynamic_cast<T*>(c)) return w;
        return nullptr;
    }
};

TEST_F(HudShop, TheShopButtonOpensTheShopCentredAndScaled) {
    hud()->ShopCallBack(UILayer::Payload());
    TradeSys* shop = windowIn<TradeSys>();
    ASSERT_NE(shop, nullptr);
    EXPECT_FLOAT_EQ(shop->scale(), 0.86f);
    EXPECT_EQ(shop->contentSize(), eng::Size(726, 470));
    EXPECT_EQ(shop->grid(0)->kind(), 0);
    EXPECT_EQ(shop->grid(3)->kind(), 51);
}

TEST_F(HudShop, TheTupuMarketOpensTheExchangeGrid) {
    eng::NotificationCenter::shared().post("open_tupu_market");
    goodsLayer* grid = windowIn<goodsLayer>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->kind(), 4);
    EXPECT_EQ(grid->contentSize(), eng::Size(726, 480));
    EXPECT_FALSE(grid->gridItems().empty());
}

}  // namespace
