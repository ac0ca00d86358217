/*
 * Opens the shop window on a test host, drives it with taps, posted notifications and pushed
 * server answers, and reads back its tabs, grids, labels, tips, sounds and packets. The tests set
 * the VIP level or fill the bag before openShop, because the visible tabs and the first token
 * count are taken from the state found at opening. The window is a child of the host, so an empty
 * host is how a test sees that it closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/ItemSys/ShopTest.h"
#include "GameScene/ItemSys/TradeSys.h"
#include "GameScene/ItemSys/buyGoodsLayer.h"
#include "GameScene/ItemSys/goodsLayer.h"
#include "UIComponent/TableCellView.h"

namespace {

using world_test::PostLog;

class ShopWindowTest : public shop_test::ShopTest {
protected:
    // The host's tree holds the window and the caller only borrows the pointer, so it must not be
    // used once the window has closed or been removed.
    TradeSys* openShop() {
        TradeSys* shop = TradeSys::create({726, 470}, -137);
        host->addChild(shop, 5);
        return shop;
    }
    // Gives one flag per tab in index order, so comparing with a full literal catches a wrong grid
    // being shown as well as two shown at once.
    static std::vector<bool> visibleGrids(const TradeSys* shop) {
        std::vector<bool> out;
        for (int i = 0; i < TradeSys::kTabs; ++i) out.push_back(shop->grid(i)->isVisible());
        return out;
    }
};

TEST_F(ShopWindowTest, TheVipTabAndItsListRequestComeOnlyWithVipLevelsOneToThree) {
    serve();
    // 0 and 4 are the nearest levels outside the range that brings the VIP tab, so both ends are
    // checked from the outside.
    for (uint16_t level : {0, 4}) {
        SCOPED_TRACE(level);
        me()->vip_level = level;
        TradeSys* shop = openShop();
        EXPECT_TRUE(shop->tabButton(2)->isVisible());
        EXPECT_FALSE(shop->tabButton(3)->isVisible());
        shop->removeFromParent();
    }
    me()->vip_level = 2;
    TradeSys* shop = openShop();
    EXPECT_TRUE(shop->tabButton(3)->isVisible());
    // Serving began before the two windows without a VIP tab were opened, so a list request from
    // either of them would raise this count above one.
    auto sent = packetsOf(0x0434, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 17 04 34 CF F9 00 00 00 07 00 00 04 D2 00 00 10 01 00 87 69"));
}

TEST_F(ShopWindowTest, ATabTapMovesTheHighlightAndShowsOnlyItsGrid) {
    me()->vip_level = 2;
    TradeSys* shop = openShop();
    EXPECT_EQ(shop->highlight()->parent(), shop->tabFace(0));
    EXPECT_EQ(visibleGrids(shop), (std::vector<bool>{true, false, false, false}));

    // The VIP tab is tapped before an ordinary one because it has its own highlight picture: the
    // second tap must bring the ordinary picture back as well as move the node.
    tap(shop->tabButton(3));
    EXPECT_EQ(shop->highlight()->parent(), shop->tabFace(3));
    EXPECT_EQ(pictureOf(shop->highlight()), "ui/VipSys/vip_sys_tab_hot.png");
    EXPECT_EQ(visibleGrids(shop), (std::vector<bool>{false, false, false, true}));

    tap(shop->tabButton(1));
    EXPECT_EQ(shop->highlight()->parent(), shop->tabFace(1));
    EXPECT_EQ(pictureOf(shop->highlight()), "ui/public/ui_label_btn_t.png");
    EXPECT_EQ(visibleGrids(shop), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(played("music/effect/dianji.mp3"), 2u);
}

// The four grids share the window's priority and claim every touch: only the shown one may take it,
// or a hidden grid registered after the shown grid's pages keeps their cells from being tapped.
TEST_F(ShopWindowTest, ATapOnACellOfTheShownTabOpensItsBuyDialog) {
    me()->vip_level = 2;
    TradeSys* shop = openShop();
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        tap(shop->tabButton(tab));
        goodsLayer* grid = shop->grid(tab);
        ASSERT_FALSE(grid->pageCells().empty());
        tap(grid->pageCells().front().get());
        advance(500000);  // the page confirms a single tap
        ASSERT_NE(grid->currentDialog(), nullptr);
        EXPECT_EQ(grid->currentDialog()->goods().goods_id, grid->goods().front().goods_id);
        // A tap that reached a grid of another tab would leave a dialog there, so the other three
        // grids are checked too.
        for (int other : {0, 1, 2, 3})
            if (other != tab) EXPECT_EQ(shop->grid(other)->currentDialog(), nullptr) << other;
        // The dialog has to go before the next pass, which expects this grid to have none once tab
        // 1 is shown.
        grid->currentDialog()->removeFromParent();
    }
}

TEST_F(ShopWindowTest, TheTokenLabelSumsEveryStackOfTheTokens) {
    // Two stacks of tokens at 3 and 99 give 102; the 40 of goods 93011 between them must not be
    // counted.
    addGoods(2, LINGPAI_GOODS_ID, 3);
    addGoods(7, 93011, 40);
    addGoods(9, LINGPAI_GOODS_ID, 99);
    TradeSys* shop = openShop();
    EXPECT_EQ(textOf(shop->tokenLabel()), "102");
    EXPECT_EQ(shop->getLingpaiNumFromBag(), 102);
}

TEST_F(ShopWindowTest, TheLinksAndAnNpcDialogueCloseTheShop) {
    auto pay = PostLog::observe("show_pay_layer");
    TradeSys* shop = openShop();
    tap(shop->rechargeButton());
    EXPECT_EQ(pay->count(), 1u);
    EXPECT_TRUE(host->children().empty());

    shop = openShop();
    auto vip = PostLog::observe("ui_show_vip_wnd_msg");
    bool removedFirst = false;
    // The host is inspected during the post itself, since a check after the tap could not tell
    // whether the window left before or after the message went out.
    vip->onPost = [&](const eng::NotificationPayload&) { removedFirst = host->children().empty(); };
    tap(shop->vipButton());
    EXPECT_EQ(vip->count(), 1u);
    EXPECT_TRUE(removedFirst);

    openShop();
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_TRUE(host->children().empty());
    // Three windows have closed by now but the sound is counted once, so it does not come with
    // each closing.
    EXPECT_EQ(played("music/effect/close.mp3"), 1u);
}

// Each answer through the stand-in and the real dispatcher, the honour set from the answer alone.
TEST_F(ShopWindowTest, PurchaseAndExchangeResultsShowTheirTipsAndSetTheBalances) {
    serve();
    me()->honour = 500;
    struct Case {
        uint16_t cmd;
        uint32_t result, value, type;
        const char* tip;
        bool success;
        const char* honour;  // the honour label after it
    };
    // Type decides what an 0xF401 answer means. Types 1 and 7 are paid in honour: success makes
    // value the new balance (500 becomes 321) and result 1 reports too little honour. Types 0 and
    // 2 leave honour at 500, even with a value of 77, and result 1 reports too little yuanbao.
    // Other failures get the general text.
    const Case cases[] = {
        {0xF401, 0, 321, 1, "购买成功！", true, "321"},
        {0xF401, 1, 0, 1, "购买失败：荣誉不足！", false, "500"},
        {0xF401, 4, 0, 1, "购买失败！", false, "500"},
        {0xF401, 0, 77, 0, "购买成功！", true, "500"},
        {0xF401, 1, 0, 0, "购买失败：元宝不足！", false, "500"},
        {0xF401, 2, 0, 0, "购买失败！", false, "500"},
        {0xF401, 0, 0, 2, "购买成功！", true, "500"},
        {0xF401, 1, 0, 2, "购买失败：元宝不足！", false, "500"},
        {0xF401, 3, 0, 2, "购买失败！", false, "500"},
        {0xF401, 0, 654, 7, "购买成功！", true, "654"},
        {0xF401, 1, 0, 7, "购买失败：荣誉不足！", false, "500"},
        {0xF407, 0, 0, 0, "购买成功！", true, "500"},
        {0xF407, 2, 0, 0, "购买失败！", false, "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cmd << " " << c.result << " type " << c.type);
        me()->honour = 500;
        store()->getBagGoodsVec()->clear();
        addGoods(1, LINGPAI_GOODS_ID, 4);
        TradeSys* shop = openShop();
        addGoods(5, LINGPAI_GOODS_ID, 6);  // arrived before the answer
        // Drops the sounds recorded so far, so the count below belongs to this answer alone.
        eng::AudioRecorder::current()->clearCalls();
        // The two answers differ in layout: a purchase carries result, value and type, an exchange
        // the result alone.
        if (c.cmd == 0xF401)
            push(c.cmd, wire::Record().u(c.result).u(c.value).u(c.type), "tradeSys_buy_goods");
        else
            push(c.cmd, wire::Record().u(c.result), "exchange_tupu_result");
        auto tips = tipsIn(host.get());
        ASSERT_EQ(tips.size(), 1u);
        EXPECT_EQ(tips[0]->text(), c.tip);
        EXPECT_EQ(tips[0]->contentSize(), eng::Size(324, 41));
        EXPECT_EQ(tips[0]->zOrder(), 101);
        EXPECT_EQ(played("music/effect/BE004.wav"), c.success ? 1u : 0u);
        EXPECT_EQ(textOf(shop->honourLabel()), c.honour);
        EXPECT_EQ(std::to_string(me()->honour), c.honour);
        // The label was filled at opening with 4 tokens, and the 6 added later do not show by
        // themselves. A successful exchange counts the bag again and gives 10; the other answers
        // leave 4.
        EXPECT_EQ(textOf(shop->tokenLabel()), c.cmd == 0xF407 && c.success ? "10" : "4");
        // Removes the tip along with the window, because the next case expects to find exactly one
        // tip on the host.
        host->removeAllChildren();
        advance(16667);
    }
}

}  // namespace
