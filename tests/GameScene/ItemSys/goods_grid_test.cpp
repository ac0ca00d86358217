#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/buyGoodsLayer.h"
#include "GameScene/ItemSys/goodsLayer.h"
#include "UIComponent/PageView.h"
#include "UIComponent/TableCellView.h"

namespace {

using shop_test::Bytes;

class GoodsGridTest : public shop_test::ShopTest {
protected:
    goodsLayer* openGrid(int kind, eng::Size size = {445, 301}, int priority = -137) {
        goodsLayer* grid = goodsLayer::create(size, priority, kind);
        host->addChild(grid, 10);
        return grid;
    }
    static int blankCells(const goodsLayer* grid) {
        int n = 0;
        for (const auto& cell : grid->pageCells()) n += pictureOf(cell->background()) == "ui/TradeSys/non.png";
        return n;
    }
    static std::vector<eng::Vec2> dotPositions(const goodsLayer* grid) {
        std::vector<eng::Vec2> out;
        for (eng::Sprite* dot : grid->pageDots()) out.push_back(dot->position());
        return out;
    }
    static std::vector<std::string> namesOf(const goodsLayer* grid) {
        std::vector<std::string> out;
        for (const shop_goods_s& g : grid->goods()) out.push_back(g.name);
        return out;
    }
    // A VIP list pushed by the stand-in: goods, count left, price, seconds per row.
    void pushVipList(const std::vector<std::vector<uint32_t>>& rows) {
        Bytes body;
        for (const auto& r : rows) {
            Bytes b = wire::Record().u(r[0]).u(r[1]).u(r[2]).u(r[3]).bytes();
            body.insert(body.end(), b.begin(), b.end());
        }
        push(0xF434, body, "gmm_cs_update_server_response_data");
    }
    // Steps the clock one second: one countdown tick.
    void tick() { advance(1000000); }
};

const std::vector<uint32_t> kPriced = {91101, 91201, 91202, 91203, 91204, 93011, 93012,
                                       93021, 93022, 95001, 95002, 95101, 96101};

TEST_F(GoodsGridTest, PricedGoodsFillPagesOfSixAndTheLastPageIsPaddedWithBlankCells) {
    writeTradeGoods(std::vector<uint32_t>(kPriced.begin(), kPriced.begin() + 12));
    goodsLayer* grid = openGrid(kShopYuanbao);
    EXPECT_EQ(grid->pageView()->pageCount(), 2);
    EXPECT_EQ(grid->pageDots().size(), 2u);
    EXPECT_EQ(grid->pageCells().size(), 12u);
    EXPECT_EQ(blankCells(grid), 0);
    grid->removeFromParent();

    writeTradeGoods(kPriced);
    grid = openGrid(kShopYuanbao);
    EXPECT_EQ(grid->pageView()->pageCount(), 3);
    EXPECT_EQ(dotPositions(grid), (std::vector<eng::Vec2>{{185, 290}, {200, 290}, {215, 290}}));
    EXPECT_EQ(grid->highlightedDot()->position(), eng::Vec2(185, 290));
    ASSERT_EQ(grid->pageCells().size(), 18u);
    EXPECT_EQ(blankCells(grid), 5);
    EXPECT_EQ(grid->pageCells().back()->contentSize(), eng::Size(210, 90));
    TableView* last = grid->pageView()->pageAt(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(grid->pageCells()[12]->parent() != nullptr, true);
    grid->PageHandler(2);
    EXPECT_EQ(grid->highlightedDot()->position(), eng::Vec2(215, 290));
}

// Price 0 and ids without a goods row: no cell; they count only in the token kinds.
TEST_F(GoodsGridTest, UnpricedAndUnknownGoodsCountOnlyWhereTheRowItselfHoldsThePrice) {
    writeTradeGoods({501, 91101, 502, 91201, 12345, 91202, 501, 91203, 502, 91204, 12345, 93011});
    goodsLayer* grid = openGrid(kShopYuanbao);
    EXPECT_EQ(grid->pricedCount(), 6);
    EXPECT_EQ(grid->pageView()->pageCount(), 1);
    EXPECT_EQ(grid->pageCells().size(), 6u);
    EXPECT_EQ(blankCells(grid), 0);

    std::vector<std::vector<uint32_t>> rows;
    for (int i = 0; i < 12; ++i) rows.push_back({i == 10 ? 12345u : kPriced[i], i % 2 ? 0u : 5u, LINGPAI_GOODS_ID});
    writeTupuGoods(rows);
    grid = openGrid(kShopTokens);
    EXPECT_EQ(grid->pricedCount(), 12);
    EXPECT_EQ(grid->pageView()->pageCount(), 2);
    EXPECT_EQ(blankCells(grid), 0);
    ASSERT_EQ(grid->pageCells().size(), 6u);
    EXPECT_EQ(grid->goods().back().goods_id, 12345u);
    EXPECT_STREQ(grid->goods().back().name, "");  // a cell without name or picture
    EXPECT_EQ(grid->goods().back().token_goods_id, LINGPAI_GOODS_ID);
}

TEST_F(GoodsGridTest, TheVipGridWaitsForItsListCountsDownAndAsksOncePerList) {
    standin_game::Scenario quiet;
    quiet.ignored = {0x0434};  // the lists come from the test
    serve(quiet);
    goodsLayer* grid = openGrid(kShopVip);
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_TRUE(grid->goods().empty());
    EXPECT_TRUE(packetsOf(0x0434, 0, 200).empty());

    pushVipList({{93011, 2, 30, 5}, {95002, 1, 88, 125}});
    ASSERT_EQ(grid->goods().size(), 2u);
    EXPECT_STREQ(grid->goods()[0].name, "金疮药");
    EXPECT_EQ(grid->pageCells().size(), 6u);
    EXPECT_EQ(blankCells(grid), 4);
    tick();
    EXPECT_EQ(grid->countdownLabel()->getString(), "02 : 05");

    // A purchase answer changes nothing until the next list.
    push(0xF401, wire::Record().u(0).u(0).u(2), "tradeSys_buy_goods");
    EXPECT_EQ(grid->goods()[0].count_left, 2u);

    pushVipList({{93011, 1, 30, 1}});
    tick();
    EXPECT_EQ(grid->countdownLabel()->getString(), "00 : 01");
    tick();
    EXPECT_EQ(grid->countdownLabel()->getString(), "");
    EXPECT_TRUE(packetsOf(0x0434, 0, 200).empty());
    tick();
    tick();
    tick();
    auto sent = packetsOf(0x0434, 1);
    EXPECT_EQ(sent.size(), 1u);

    // An empty list clears the grid, leaves one lit dot and asks again at the next tick.
    pushVipList({});
    EXPECT_TRUE(grid->goods().empty());
    EXPECT_TRUE(grid->pageCells().empty());
    EXPECT_TRUE(grid->pageDots().empty());
    EXPECT_NE(grid->highlightedDot(), nullptr);
    tick();
    EXPECT_EQ(packetsOf(0x0434, 2).size(), 2u);

    // Out of the scene it neither observes nor counts.
    grid->retain();
    grid->removeFromParent();
    pushVipList({{93011, 1, 30, 0}});
    EXPECT_TRUE(grid->goods().empty());
    grid->release();
}

TEST_F(GoodsGridTest, TheArenaHonourGridAnswersOnlyHonourResultsAndHonourPushes) {
    serve();
    me()->honour = 40;
    goodsLayer* grid = openGrid(kShopArenaHonour, {726, 470}, -132);
    EXPECT_EQ(grid->gridItems().size(), 4u);
    EXPECT_EQ(textOf(grid->balanceLabel()), "40");
    push(0xF401, wire::Record().u(0).u(99).u(0), "tradeSys_buy_goods");
    EXPECT_TRUE(tipsIn(host.get()).empty());
    EXPECT_EQ(textOf(grid->balanceLabel()), "40");
    push(0xF401, wire::Record().u(0).u(25).u(1), "tradeSys_buy_goods");
    EXPECT_EQ(lastTip(host.get()), "购买成功！");
    EXPECT_EQ(textOf(grid->balanceLabel()), "25");
    EXPECT_EQ(me()->honour, 25u);
    push(0xF401, wire::Record().u(1).u(0).u(1), "tradeSys_buy_goods");
    EXPECT_EQ(lastTip(host.get()), "购买失败：荣誉不足！");
    me()->honour = 70;
    eng::NotificationCenter::shared().post("update_player_honour");
    EXPECT_EQ(textOf(grid->balanceLabel()), "70");
}

TEST_F(GoodsGridTest, TheTupuExchangeOpensItsDialogByGuideStepsAndClosesByItsButton) {
    standin_game::Scenario quiet;
    quiet.ignored = {0x0407};  // the answers come from the test
    serve(quiet);
    addGoods(3, LINGPAI_GOODS_ID, 50);
    goodsLayer* grid = openGrid(kShopTupu, {726, 480}, -132);
    EXPECT_EQ(grid->gridItems().size(), 3u);
    EXPECT_EQ(textOf(grid->balanceLabel()), "50");

    grid->doGuideByID(4);  // no dialog yet
    grid->doGuideByID(1);
    buyGoodsLayer* dialog = grid->currentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->goods().goods_id, 95002u);
    EXPECT_EQ(dialog->position(), eng::Vec2(726 / 2 + 115, 480 / 2 + 5));
    grid->doGuideByID(4);
    EXPECT_EQ(grid->currentDialog(), nullptr);
    grid->doGuideByID(2);  // the dialog is gone: nothing is sent
    grid->doGuideByID(1);
    grid->doGuideByID(2);
    EXPECT_EQ(grid->currentDialog(), nullptr);
    auto sent = packetsOf(0x0407, 1);
    ASSERT_EQ(sent.size(), 1u);

    push(0xF407, wire::Record().u(0), "exchange_tupu_result");
    EXPECT_EQ(lastTip(host.get()), "购买成功！");
    push(0xF407, wire::Record().u(1), "exchange_tupu_result");
    EXPECT_EQ(lastTip(host.get()), "购买失败！");

    eng::MenuItem* close = nullptr;
    for (eng::Node* n : grid->children())
        if (auto* m = dynamic_cast<GxMenuEx*>(n); m && m->priority() == -142) close = itemTagged(m, -1);
    ASSERT_NE(close, nullptr);
    tap(close);
    EXPECT_EQ(grid->parent(), nullptr);
}

}  // namespace
