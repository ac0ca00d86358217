#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/buyGoodsLayer.h"
#include "Net/PendingRequest.h"
#include "engine/time/Clock.h"

namespace {

using shop_test::Bytes;

constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};

class BuyDialogTest : public shop_test::ShopTest {
protected:
    buyGoodsLayer* open(uint32_t goodsId, uint32_t price, int kind, uint32_t countLeft = 0, uint32_t token = 0) {
        shop_goods_s goods{};
        goods.goods_id = goodsId;
        goods.price = price;
        goods.count_left = countLeft;
        goods.token_goods_id = token;
        buyGoodsLayer* d = buyGoodsLayer::create({375, 207}, -148, goods, kind);
        d->setIgnoreAnchorForPosition(false);
        d->setAnchorPoint({0.5f, 0.5f});
        d->setPosition(400, 240);
        host->addChild(d, 100);
        return d;
    }
    // A quantity button: in the dialog's own menu, not in its item tips.
    void step(buyGoodsLayer* d, int tag) {
        eng::MenuItem* item = nullptr;
        for (eng::Node* n : d->children())
            if (auto* m = dynamic_cast<GxMenuEx*>(n)) item = itemTagged(m, tag);
        ASSERT_NE(item, nullptr) << tag;
        tap(item);
    }
    static std::pair<std::string, std::string> lines(const buyGoodsLayer* d) {
        return {textOf(d->costLabel()), textOf(d->balanceLabel())};
    }
    using Lines = std::pair<std::string, std::string>;
};

TEST_F(BuyDialogTest, CostAndBalanceFollowTheQuantityAndAShortBalanceRefusesInRed) {
    serve();
    me()->bag_yuanbao = 100;
    buyGoodsLayer* d = open(93011, 30, kShopYuanbao);
    EXPECT_EQ(lines(d), (Lines{"30", "70"}));
    step(d, 1);
    EXPECT_EQ(lines(d), (Lines{"60", "40"}));
    step(d, 1);
    EXPECT_EQ(lines(d), (Lines{"90", "10"}));
    EXPECT_EQ(d->balanceLabel()->color(), kYellow);
    step(d, 1);
    EXPECT_EQ(lines(d), (Lines{"120", "-20"}));
    EXPECT_EQ(d->balanceLabel()->color(), kRed);
    tap(itemNamed(d, "确 认"));
    EXPECT_EQ(lastTip(host.get()), "元宝不足，请充值！");
    EXPECT_EQ(tipsIn(host.get()).back()->zOrder(), 100);
    EXPECT_EQ(d->parent(), host.get());
    step(d, -1);
    EXPECT_EQ(lines(d), (Lines{"90", "10"}));
    EXPECT_EQ(d->balanceLabel()->color(), kYellow);
    EXPECT_TRUE(packetsOf(0x0401, 0, 200).empty());
}

// A u32 balance minus up to 99 u32 prices keeps its true sign.
TEST_F(BuyDialogTest, LargePricesNeverWrapTheBalance) {
    me()->bag_yuanbao = 5;
    buyGoodsLayer* d = open(93011, 4000000000u, kShopYuanbao);
    EXPECT_EQ(d->balanceAfter(), 5 - 4000000000LL);
    EXPECT_EQ(d->balanceLabel()->color(), kYellow);  // at opening, whatever the sign
    step(d, 10);
    EXPECT_EQ(d->totalCost(), 11 * 4000000000LL);
    EXPECT_EQ(textOf(d->balanceLabel()), std::to_string(5 - 11 * 4000000000LL));
    EXPECT_EQ(d->balanceLabel()->color(), kRed);
}

TEST_F(BuyDialogTest, QuantitiesOutsideOneToNinetyNineShowATipAndChangeNothing) {
    me()->bag_yuanbao = 100000;
    buyGoodsLayer* d = open(93011, 1, kShopYuanbao);
    for (int tag : {-1, -10}) {
        step(d, tag);
        EXPECT_EQ(d->quantity(), 1);
        EXPECT_EQ(lastTip(host.get()), "购买数量必须大于0小于100！");
    }
    for (int i = 0; i < 9; ++i) step(d, 10);
    for (int i = 0; i < 4; ++i) step(d, 1);
    EXPECT_EQ(d->quantity(), 95);
    size_t tips = tipsIn(host.get()).size();
    step(d, 10);
    EXPECT_EQ(d->quantity(), 95);
    EXPECT_EQ(tipsIn(host.get()).size(), tips + 1);
    for (int i = 0; i < 4; ++i) step(d, 1);
    EXPECT_EQ(d->quantity(), 99);
    step(d, 1);
    EXPECT_EQ(d->quantity(), 99);
    EXPECT_EQ(tipsIn(host.get()).size(), tips + 2);
}

TEST_F(BuyDialogTest, VipGoodsCheckTheCountLeftBeforeTheMoney) {
    serve();
    me()->bag_yuanbao = 1000;
    buyGoodsLayer* d = open(93011, 10, kShopVip, 2);
    EXPECT_EQ(textOf(d->balanceLabel()), "1");
    step(d, 1);
    EXPECT_EQ(textOf(d->balanceLabel()), "0");
    step(d, 1);
    EXPECT_EQ(textOf(d->balanceLabel()), "-1");
    EXPECT_EQ(d->balanceLabel()->color(), kYellow);  // the colour follows the yuanbao
    tap(itemNamed(d, "确 认"));
    EXPECT_EQ(lastTip(host.get()), "商品数量不足，不可购买！");
    step(d, -1);
    tap(itemNamed(d, "确 认"));
    EXPECT_EQ(d->parent(), nullptr);
    auto sent = packetsOf(0x0401, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Bytes(sent[0].begin() + 20, sent[0].end()),
              (Bytes{0x00, 0x02, 0x85, 0xD6, 0x53, 0x87, 0x69, 0x02}));
}

TEST_F(BuyDialogTest, ConfirmingSendsThePurchaseOrTheExchangeAndClosesAtOnce) {
    serve();
    me()->bag_yuanbao = 100;
    buyGoodsLayer* d = open(93011, 1, kShopYuanbao);
    step(d, 1);
    step(d, 1);
    tap(itemNamed(d, "确 认"));
    EXPECT_EQ(d->parent(), nullptr);
    auto sent = packetsOf(0x0401, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1B 04 01 A3 79 00 00 00 07 00 00 04 D2 00 00 10 01 10 03 85 D6 53 87 69"));

    addGoods(1, LINGPAI_GOODS_ID, 4);
    addGoods(6, LINGPAI_GOODS_ID, 7);
    store()->m_nPacketSeq = 7;
    d = open(95002, 5, kShopTupu, 0, LINGPAI_GOODS_ID);
    EXPECT_EQ(textOf(d->balanceLabel()), "6");  // 11 tokens over two stacks, less 5
    step(d, 1);
    tap(itemNamed(d, "确 认"));
    auto exchange = packetsOf(0x0407, 1);
    ASSERT_EQ(exchange.size(), 1u);
    EXPECT_EQ(exchange[0],
              hex("FF FF 00 1B 04 07 92 83 00 00 00 07 00 00 04 D2 00 00 10 01 00 85 E6 1A 87 69 02"));
}

TEST_F(BuyDialogTest, WhileAPurchaseIsOutAnotherDialogStaysOpenAndSendsNothing) {
    standin_game::Scenario s;
    s.world.failing.insert(0x0401);  // refused: the yuanbao stay
    serve(s);
    me()->bag_yuanbao = 100;
    tap(itemNamed(open(93011, 1, kShopYuanbao), "确 认"));
    ASSERT_EQ(requestsOf(0x0401, 1).size(), 1u);
    buyGoodsLayer* second = open(93011, 1, kShopYuanbao);
    tap(itemNamed(second, "确 认"));
    EXPECT_EQ(second->parent(), host.get());
    EXPECT_EQ(requestsOf(0x0401, 2, 100).size(), 1u) << "the first purchase is still out";

    PendingRequest answer;
    answer.begin(0x0401);
    ASSERT_TRUE(pollUntil([&] { return !answer.pending(); }));
    tap(itemNamed(second, "确 认"));
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(requestsOf(0x0401, 2).size(), 2u);
    buyGoodsLayer* third = open(93011, 1, kShopYuanbao);
    eng::Clock::advance(PendingRequest::kTimeoutMicros);  // no answer read
    tap(itemNamed(third, "确 认"));
    EXPECT_EQ(requestsOf(0x0401, 3).size(), 3u) << "the time-out frees the purchase";
}

TEST_F(BuyDialogTest, ADragMovesTheDialogAndItsTipsOnlyWhileTheFingerStaysInsideTheScreen) {
    me()->bag_yuanbao = 100;
    buyGoodsLayer* d = open(93011, 1, kShopYuanbao);
    ASSERT_NE(d->itemTips(), nullptr);
    EXPECT_EQ(d->itemTips()->parent(), d);
    auto& touches = director().touchDispatcher();
    const eng::Vec2 start = d->position();
    touches.injectBegin(7, {400, 300});
    touches.injectMove(7, {420, 310});
    EXPECT_EQ(d->position(), start + eng::Vec2(20, 10));
    touches.injectMove(7, {795, 310});  // 5 from the right edge
    EXPECT_EQ(d->position(), start + eng::Vec2(20, 10));
    touches.injectMove(7, {430, 320});
    EXPECT_EQ(d->position(), start + eng::Vec2(30, 20));
    touches.injectEnd(7, {430, 320});
    touches.injectBegin(8, {5, 5});  // outside the dialog
    touches.injectMove(8, {50, 50});
    touches.injectEnd(8, {50, 50});
    EXPECT_EQ(d->position(), start + eng::Vec2(30, 20));
}

}  // namespace
