/*
 * Plays whole purchases between the shop windows and a served world that keeps its own balances
 * and bag. A test calls serveWorld, opens the shop, buys through the dialog with buyFirst and
 * polls until the answer has been posted. Observers are registered before the purchase so that
 * their callbacks can record what the labels showed at the moment the result arrived, which is how
 * the order of pushes and results is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/TradeSys.h"
#include "GameScene/ItemSys/buyGoodsLayer.h"
#include "GameScene/ItemSys/goodsLayer.h"

namespace {

using world_test::PostLog;

// The shop against the stand-in's world model: the requests the windows send and the answers,
// pushes first, that come back through the real dispatcher.
class ShopWorldTest : public shop_test::ShopTest {
protected:
    // Writes the same balances, VIP level and 12 tokens to the served scenario and to the client's
    // own data, so both sides agree before the first purchase; a change to one needs the same
    // change in the other. Call it before openShop, since opening the window at VIP level 2
    // already requests the VIP list.
    void serveWorld(uint32_t yuanbao, uint32_t honour) {
        standin_game::Scenario s;
        s.player.role_id = item_windows_test::kRole;
        s.player.bag_yuanbao = yuanbao;
        s.player.honour = honour;
        s.player.vip_level = 2;
        s.world.vipShop = {{93011, 5, 3, 600}, {95002, 2, 40, 600}};
        bag_goods_s tokens{};
        tokens.goods_id = LINGPAI_GOODS_ID;
        tokens.count = 12;
        tokens.type = 1;
        s.world.bag = {tokens};
        serve(s);
        me()->bag_yuanbao = yuanbao;
        me()->honour = honour;
        me()->vip_level = 2;
        addGoods(0, LINGPAI_GOODS_ID, 12);
    }
    TradeSys* openShop() {
        TradeSys* shop = TradeSys::create({726, 470}, -137);
        host->addChild(shop, 5);
        return shop;
    }
    // Opens the dialog of a grid's first goods, steps the quantity up and confirms.
    static void buyFirst(goodsLayer* grid, int more) {
        // Opens the dialog directly instead of through a tap, so no time has to pass before it
        // exists.
        grid->doGuideByID(1);
        buyGoodsLayer* dialog = grid->currentDialog();
        // A failed ASSERT leaves this helper only; the calling test carries on and then fails at
        // its own poll for the result.
        ASSERT_NE(dialog, nullptr);
        // The dialog takes the direction of the step from the sender's tag, and tag 1 raises the
        // quantity. It starts at 1, so more = 1 buys two.
        eng::Node* step = eng::Node::create();
        step->setTag(1);
        for (int i = 0; i < more; ++i) dialog->ChangeBuyGoodsNum(step);
        dialog->AffirmBuyGoods(nullptr);
    }
    static int64_t held(uint32_t goods) { return shop_goods::bagCount(goods); }
};

TEST_F(ShopWorldTest, TheVipTabGetsTheScenarioRowsWhenTheShopOpens) {
    serveWorld(100, 0);
    TradeSys* shop = openShop();
    ASSERT_TRUE(awaitPost("gmm_cs_update_server_response_data"));
    ASSERT_EQ(shop->grid(3)->goods().size(), 2u);
    EXPECT_EQ(shop->grid(3)->goods()[1].goods_id, 95002u);
    EXPECT_EQ(shop->grid(3)->goods()[1].count_left, 2u);
    EXPECT_EQ(shop->grid(3)->goods()[1].price, 40u);
}

TEST_F(ShopWorldTest, AYuanbaoPurchaseBringsTheGoodsTheBalanceAndTheResult) {
    serveWorld(100, 0);
    TradeSys* shop = openShop();
    const int64_t before = held(93011);
    auto result = PostLog::observe("tradeSys_buy_goods");
    std::string yuanbaoAtResult;
    // Reads the label while the result is being posted. 100 less 2 at 1 yuanbao is 98, which can
    // show here only if the new balance was applied earlier.
    result->onPost = [&](const eng::NotificationPayload&) { yuanbaoAtResult = textOf(shop->yuanbaoLabel()); };
    buyFirst(shop->grid(0), 1);  // 2 of 93011 at 1 yuanbao
    ASSERT_TRUE(pollUntil([&] { return result->count() > 0; }));
    EXPECT_EQ(yuanbaoAtResult, "98");  // the money push came first
    EXPECT_EQ(held(93011), before + 2);
    EXPECT_EQ(lastTip(host.get()), "购买成功！");
}

TEST_F(ShopWorldTest, AnHonourPurchaseSetsTheHonourFromTheAnswerBeforeTheHonourPush) {
    serveWorld(0, 500);
    TradeSys* shop = openShop();
    auto result = PostLog::observe("tradeSys_buy_goods");
    auto honourPush = PostLog::observe("update_player_honour");
    std::string labelAtResult;
    // Starts at a value the check below rejects, so a callback that never ran cannot pass for zero
    // pushes.
    size_t pushesAtResult = 9;
    result->onPost = [&](const eng::NotificationPayload&) {
        labelAtResult = textOf(shop->honourLabel());
        pushesAtResult = honourPush->count();
    };
    buyFirst(shop->grid(2), 0);  // 91101 at 5 honour
    // Waits for the later of the two messages; by then the result callback has stored its
    // readings. The label must already show 500 - 5 = 495 with no honour push counted.
    ASSERT_TRUE(pollUntil([&] { return honourPush->count() > 0; }));
    EXPECT_EQ(labelAtResult, "495");
    EXPECT_EQ(pushesAtResult, 0u);
    EXPECT_EQ(me()->honour, 495u);
}

TEST_F(ShopWorldTest, AShortBalanceAndAnExchangeAreAnsweredByTheWorld) {
    serveWorld(0, 0);
    TradeSys* shop = openShop();
    auto result = PostLog::observe("tradeSys_buy_goods");
    shop->grid(0)->doGuideByID(1);
    buyGoodsLayer* dialog = shop->grid(0)->currentDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog refuses a short balance itself; the world refuses one that the client let through.
    EXPECT_EQ(dialog->balanceAfter(), -1);
    // Raises the client's balance alone while the world still holds 0, so the dialog accepts the
    // purchase and the refusal has to come from the world.
    me()->bag_yuanbao = 50;
    dialog->removeFromParent();
    buyFirst(shop->grid(0), 0);
    ASSERT_TRUE(pollUntil([&] { return result->count() > 0; }));
    EXPECT_EQ(lastTip(host.get()), "购买失败：元宝不足！");

    auto exchange = PostLog::observe("exchange_tupu_result");
    // Two at 5 tokens cost 10 of the 12 held, which leaves the 2 checked in the bag and on the
    // label.
    buyFirst(shop->grid(1), 1);  // 2 of 95002 at 5 tokens
    ASSERT_TRUE(pollUntil([&] { return exchange->count() > 0; }));
    EXPECT_EQ(lastTip(host.get()), "购买成功！");
    EXPECT_EQ(held(LINGPAI_GOODS_ID), 2);
    EXPECT_EQ(textOf(shop->tokenLabel()), "2");
    EXPECT_EQ(held(95002), 2);
}

}  // namespace
