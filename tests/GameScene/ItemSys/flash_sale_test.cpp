#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/buyGoodsLayer.h"
#include "GameScene/ItemSys/flashsaleLayer.h"
#include "support/LogCapture.h"

namespace {

class FlashSaleTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("ui/ui_bg_flashsale.png", 197, 315);
        cache.registerPictureSize("ui/ui_bg_flashsaleCell.png", 180, 100);
        for (const char* p : {"ui/ui_buy_btn_n.png", "ui/ui_buy_btn_t.png"}) cache.registerPictureSize(p, 60, 30);
        panel = flashsaleLayer::create({197, 315}, -140);
        host->addChild(panel, 5);
    }
    flashsaleLayer* panel = nullptr;
};

TEST_F(FlashSaleTest, TheRowsComeFromTheGoodsTableWithWholeGoodsIds) {
    ASSERT_FALSE(panel->rows().empty());
    std::vector<uint32_t> ids;
    for (const auto& r : panel->rows()) ids.push_back(r.goods_id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 96101u), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 99501u), ids.end());
    const auto row = std::find_if(panel->rows().begin(), panel->rows().end(), [](const auto& r) { return r.goods_id == 93011; });
    EXPECT_STREQ(row->name, "金疮药");
    EXPECT_EQ(row->price, 10u);
}

TEST_F(FlashSaleTest, TwoOffersFillTheCellsAndTheCountdownEndsOnceAtZero) {
    setClockOffset(2000);
    const int64_t now = flashsaleLayer::serverSeconds();
    panel->setOffers({
        {96101, 3, static_cast<uint32_t>(now + 999), 1},          // not a flash sale
        {96101, flashsaleLayer::kFlashSale, static_cast<uint32_t>(now + 3725), 1},
        {12345, flashsaleLayer::kFlashSale, static_cast<uint32_t>(now + 50), 2},  // no row: cell left
        {99501, flashsaleLayer::kFlashSale, static_cast<uint32_t>(now + 2), 7},
    });
    eng::NotificationCenter::shared().post("refresh_goods");
    EXPECT_EQ(textOf(panel->nameLabel(0)), "灵兽口粮");
    EXPECT_EQ(textOf(panel->regularPriceLabel(0)), "20");
    EXPECT_EQ(textOf(panel->currentPriceLabel(0)), "1");
    EXPECT_EQ(textOf(panel->nameLabel(1)), "GoodsName");  // the offer without a row leaves its cell
    EXPECT_EQ(textOf(panel->countdownLabel()), "1:2:5");

    panel->setOffers({{99501, flashsaleLayer::kFlashSale, static_cast<uint32_t>(now + 2), 7}});
    eng::NotificationCenter::shared().post("refresh_goods");
    EXPECT_EQ(textOf(panel->nameLabel(0)), "侠客令");
    EXPECT_EQ(textOf(panel->countdownLabel()), "0:0:2");
    auto refreshes = world_test::PostLog::observe("refresh_goods");
    testing_support::LogCapture log;
    auto second = [&] {
        advance(1000000);
        panel->RefreshTime(1);
    };
    second();
    EXPECT_EQ(textOf(panel->countdownLabel()), "0:0:1");
    second();
    second();
    second();
    EXPECT_EQ(textOf(panel->countdownLabel()), "0:0:0");
    EXPECT_EQ(log.count("活动结束！"), 1u);
    EXPECT_EQ(refreshes->count(), 1u);

    panel->setOffers({{99501, flashsaleLayer::kFlashSale, static_cast<uint32_t>(now - 100), 7}});
    eng::NotificationCenter::shared().post("refresh_goods");
    EXPECT_EQ(textOf(panel->countdownLabel()), "0:0:0");  // past its end
}

TEST_F(FlashSaleTest, ItsBuyButtonOpensTheBuyDialogAtTheOfferPrice) {
    const int64_t now = flashsaleLayer::serverSeconds();
    panel->setOffers({{96101, flashsaleLayer::kFlashSale, static_cast<uint32_t>(now + 60), 1}});
    eng::NotificationCenter::shared().post("refresh_goods");
    tap(panel->buyButton(0));
    auto dialogs = childrenOf<buyGoodsLayer>(host.get());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->createdSize(), eng::Size(337, 396));
    EXPECT_EQ(dialogs[0]->kind(), 0);
    EXPECT_EQ(dialogs[0]->goods().goods_id, 96101u);
    EXPECT_EQ(dialogs[0]->goods().price, 1u);
}

}  // namespace
