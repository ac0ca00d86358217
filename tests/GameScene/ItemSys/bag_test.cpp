/*
 * Drives the bag panel by taps, swipes and server pushes and checks its cells, labels, tips and
 * sounds. Tests fill the store first and then call makeBag, so the panel starts from that data.
 * Later changes reach it through the notifications that follow a push or a reply, after which the
 * labels and the store are read again. Tests needing the server call serve before the panel is
 * made.
 */
#include <gtest/gtest.h>

#include "GameScene/ItemSys/BagBgLayer.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "UIComponent/PageView.h"
#include "UIComponent/TableView.h"

namespace {

using item_windows_test::Bytes;

constexpr const char* kSortSound = "music/effect/beibaozhengli.mp3";

// host stays null until makeBag runs, and tips() reads its children, so makeBag has to come first.
// Tips are looked for beside the panel, as children of host, not inside it.
class BagTest : public item_windows_test::ItemWindowsTest {
protected:
    // The panel as the bag frame makes it, in a host node of the scene.
    BagBgLayer* makeBag() {
        // A plain pointer is enough because the scene holds the node once it is added, and host in
        // turn holds the panel.
        host = eng::Node::create();
        director().runningScene()->addChild(host);
        BagBgLayer* bag = BagBgLayer::create({327, 399}, -132, nullptr);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and would not compile in
        // a function that returns a pointer.
        EXPECT_NE(bag, nullptr);
        host->addChild(bag);
        return bag;
    }
    std::vector<EquipTipsLayer*> tips() const { return childrenOf<EquipTipsLayer>(host); }
    // A tap on a cell, and the time its single-tap handler waits for a second tap.
    void tapCell(BagBgLayer* bag, int index) {
        tap(bag->cellAt(index));
        advance(500000);
    }
    // A cell without a count label gives an empty string, so it can be compared like any other.
    // The cell itself must exist.
    static std::string countOf(const TableCellView* cell) {
        eng::Node* label = cell->getChildByTag(BagBgLayer::kCountTag);
        return label ? textOf(label) : std::string();
    }
    eng::Node* host = nullptr;
};

TEST_F(BagTest, ThePagesHoldTheOpenedCellsAndTheGoodsInTheirCells) {
    openCells(20);
    addGoods(0, 93011, 1);
    addGoods(5, 91101, 12);
    addGoods(17, 95001, 3);
    addGoods(2, 11001, 1, 0);  // an equipment piece
    addGoods(30, 93021, 2);    // past the last opened cell
    me()->bag_silver = 4321;
    me()->bag_yuanbao = 88;
    BagBgLayer* bag = makeBag();

    PageView* pages = bag->pageView();
    ASSERT_NE(pages, nullptr);
    // The page count does not follow the cells: 20 cells give five pages here, and so does an
    // empty list in the next test.
    EXPECT_EQ(pages->pageCount(), 5);
    EXPECT_EQ(pages->pageAt(0)->column(), 4);
    EXPECT_EQ(bag->cellCount(), 20);
    EXPECT_EQ(bag->openedCellCount(), 20);

    EXPECT_EQ(countOf(bag->cellAt(0)), "1");
    EXPECT_FALSE(bag->cellAt(0)->isCellEmpty());
    EXPECT_EQ(pictureOf(bag->cellAt(0)->icon()), "icon/yao_hp1.png");
    EXPECT_EQ(countOf(bag->cellAt(5)), "12");
    TableCellView* gem = bag->cellAt(17);
    // The numbers fit sixteen cells to a page: 17 / 16 is page 1, counted from 0, and 17 % 16 is
    // position 1 on it.
    EXPECT_EQ(gem->pageIndex, 1);
    EXPECT_EQ(pages->pageAt(1)->getCellByIndex(17), gem);
    EXPECT_EQ(gem->sortedIndex % BagBgLayer::kCellsPerPage, 1);
    EXPECT_EQ(countOf(gem), "3");
    EXPECT_TRUE(bag->cellAt(2)->isCellEmpty());  // equipment takes no picture
    EXPECT_EQ(bag->cellAt(2)->icon(), nullptr);
    // Covers the piece in cell 2 and the goods for cell 30 too: neither may fill a cell, so 0, 5
    // and 17 remain the filled ones.
    for (int i = 0; i < bag->cellCount(); ++i) EXPECT_EQ(bag->cellAt(i)->isCellEmpty(), i != 0 && i != 5 && i != 17) << i;

    EXPECT_EQ(textOf(bag->silverLabel()), "4321");
    EXPECT_EQ(textOf(bag->yuanbaoLabel()), "88");

    // Three swipes to the left turn to page 3; the light follows the page.
    const eng::Vec2 from = bag->cellAt(0)->convertToWorldSpace({38, 35});
    // The start point was converted before the first swipe and stays a fixed world position,
    // although cell 0 moves away as the pages turn.
    for (int page = 1; page <= 3; ++page) {
        int id = ++touchId();
        director().touchDispatcher().injectBegin(id, from);
        director().touchDispatcher().injectMove(id, {from.x - 150, from.y});
        director().touchDispatcher().injectEnd(id, {from.x - 150, from.y});
        // Gives the page turn time to finish before the index is read and the next swipe begins.
        advance(500000);
        EXPECT_EQ(pages->getCurrentPageIndex(), page);
    }
    EXPECT_FLOAT_EQ(bag->light()->position().x, 180);
}

TEST_F(BagTest, AnEmptyCellListGivesFivePagesWithNothingToTap) {
    // SetUp left the cell list empty, so these goods have no cell to be drawn in.
    addGoods(0, 93011, 1);
    BagBgLayer* bag = makeBag();
    EXPECT_EQ(bag->cellCount(), 0);
    EXPECT_EQ(bag->pageView()->pageCount(), 5);
    tapAt(bag->convertToWorldSpace({100, 300}));
    advance(500000);
    EXPECT_TRUE(tips().empty());
}

TEST_F(BagTest, AGoodsTapOpensItsTipsBesideThePanel) {
    openCells(4);
    addGoods(1, 95001, 3);
    BagBgLayer* bag = makeBag();
    tapCell(bag, 1);
    ASSERT_EQ(tips().size(), 1u);
    EquipTipsLayer* t = tips()[0];
    EXPECT_EQ(t->itemId(), 95001);
    EXPECT_EQ(t->kind(), EquipTipsLayer::kGoods);
    EXPECT_EQ(t->context(), 1);
    EXPECT_EQ(t->anchorPoint(), eng::Vec2(1, 0.5f));
    EXPECT_FALSE(t->ignoresAnchorForPosition());
    // The anchor is the middle of the right edge and is not ignored, so the tips extend to the
    // left from x = 340 and are centred on y = 215.
    EXPECT_EQ(t->position(), eng::Vec2(400 - 60, 240 - 25));
    EXPECT_EQ(played("music/effect/dianji.mp3"), 1u);
}

TEST_F(BagTest, SortSendsTheRequestAndTheServersBagIsDrawnInItsNewCells) {
    standin_game::Scenario scenario;
    scenario.world.bag = {{4, 0, 1, 0, 2, 93021}, {9, 0, 1, 0, 5, 91101}, {12, 0, 1, 0, 1, 93011}};
    serve(scenario);
    openCells(16);
    // Gives the client the same goods the server holds, in the same cells; the first entry is two
    // of 93021 in cell 4.
    for (const bag_goods_s& g : scenario.world.bag) addGoods(g.cell, g.goods_id, g.count);
    BagBgLayer* bag = makeBag();
    ASSERT_EQ(countOf(bag->cellAt(9)), "5");

    tap(bag->sortButton());
    EXPECT_EQ(played(kSortSound), 1u);
    auto sent = packetsOf(0x0203, 1);
    ASSERT_EQ(sent.size(), 1u);
    // Readable parts: 00 17 is 23, the byte count of the whole packet, 02 03 is the command, 00 00
    // 00 07 the send counter and 00 00 04 D2 the user id 1234.
    EXPECT_EQ(sent[0], hex("FF FF 00 17 02 03 CF F9 00 00 00 07 00 00 04 D2 00 00 10 01 00 87 69"));

    ASSERT_TRUE(awaitPost("SORT_BAG_GOODS"));
    EXPECT_EQ(countOf(bag->cellAt(0)), "5");  // 91101
    EXPECT_EQ(countOf(bag->cellAt(1)), "1");  // 93011
    EXPECT_EQ(countOf(bag->cellAt(2)), "2");  // 93021
    // The old cells must be cleared as well as the new ones drawn, or the goods would show twice.
    for (int i : {4, 9, 12}) EXPECT_TRUE(bag->cellAt(i)->isCellEmpty()) << i;
    // One sound came from the tap and the second with the server's reply.
    EXPECT_EQ(played(kSortSound), 2u);
}

TEST_F(BagTest, AGoodsReplyEmptiesACellAtZeroAndALaterAddDrawsItAgain) {
    serve();
    openCells(8);
    addGoods(3, 93011, 2);
    BagBgLayer* bag = makeBag();
    // error, operation 1, count, cell, source bag, target bag, kind, goods
    push(0xF207, wire::Record().u(0).u(1).u(1).u(3).u(0).u(0).u(1).u(93011), "OperateGoods");
    EXPECT_EQ(countOf(bag->cellAt(3)), "1");
    // Shows that the count in a reply is the new total, not an amount to take off: the cell holds
    // 1, and taking off 0 would leave it filled.
    push(0xF207, wire::Record().u(0).u(1).u(0).u(3).u(0).u(0).u(1).u(93011), "OperateGoods");
    EXPECT_TRUE(bag->cellAt(3)->isCellEmpty());
    // The count label has to be gone, not merely blank.
    EXPECT_EQ(bag->cellAt(3)->getChildByTag(BagBgLayer::kCountTag), nullptr);
    tapCell(bag, 3);
    EXPECT_TRUE(tips().empty());

    // Added back (operation 0) into the same cell.
    push(0xF207, wire::Record().u(0).u(0).u(4).u(3).u(0).u(0).u(1).u(93011), "OperateGoods");
    EXPECT_FALSE(bag->cellAt(3)->isCellEmpty());
    EXPECT_EQ(countOf(bag->cellAt(3)), "4");
    // A reply naming a cell past the last changes no cell.
    push(0xF207, wire::Record().u(0).u(0).u(2).u(40).u(0).u(0).u(1).u(93021), "OperateGoods");
    // The panel has cells 0 to 7, so the reply for cell 40 must leave all of them as they were,
    // with 3 the filled one.
    for (int i = 0; i < bag->cellCount(); ++i) EXPECT_EQ(bag->cellAt(i)->isCellEmpty(), i != 3) << i;
}

TEST_F(BagTest, PurseMoneyShowsItsCaptionWhileTheMoneyPushShowsBareNumbers) {
    serve();
    me()->bag_yuanbao = 100;
    me()->purse_yuanbao = 50;
    me()->bag_silver = 700;
    me()->purse_silver = 0;
    BagBgLayer* bag = makeBag();
    // Five u16: two unread, currency (0 yuanbao), direction (0 out of the purse), amount.
    push(0xF209, wire::Record().u(0).u(0).u(0).u(0).u(30), "OperiteMoney");
    // Money leaving the purse goes to the bag: 100 + 30 = 130. The silver label was not touched
    // and keeps its bare number.
    EXPECT_EQ(textOf(bag->yuanbaoLabel()), "元宝:130");
    EXPECT_EQ(textOf(bag->silverLabel()), "700");
    // Currency 1 is silver and direction 1 is into the purse, so the bag falls from 700 to 500.
    push(0xF209, wire::Record().u(0).u(0).u(1).u(1).u(200), "OperiteMoney");
    EXPECT_EQ(textOf(bag->silverLabel()), "银两:500");

    // silver, yuanbao, type 0 (silent), order number, one unread byte
    push(0xF208, wire::Record().u(9000).u(77).u(0).text("").u(0), "update_money");
    // This push carries balances rather than differences, so 9000 and 77 replace the earlier
    // values and the captions disappear.
    EXPECT_EQ(textOf(bag->silverLabel()), "9000");
    EXPECT_EQ(textOf(bag->yuanbaoLabel()), "77");
}

TEST_F(BagTest, OpenCellRepliesOfTheBagEmptyTheCellAndSetTheBalance) {
    serve();
    openCells(6);
    addGoods(4, 93011, 2);
    addGoods(5, 93021, 2);
    me()->bag_silver = 1000;
    BagBgLayer* bag = makeBag();
    struct Case {
        uint16_t result, store, cell, currency;
        uint32_t balance;
        int emptied;  // the cell emptied, -1 none
        std::string silver;
        int opened;
    };
    // The cases run in order on one panel and build on each other: the opened count goes 6, 7, 8
    // and the silver 1000, 900, 800. A success adds one opened cell even when its index matches no
    // cell on the panel.
    const Case cases[] = {
        {1, 0, 4, 0, 10, -1, "1000", 6},       // failed: nothing changes
        {0, 0, 40, 0, 900, -1, "银两:900", 7},  // a cell past the last: no cell emptied
        {0, 0, 4, 0, 800, 4, "银两:800", 8},
    };
    for (const Case& c : cases) {
        // The balance differs in each case, so it tells which one failed.
        SCOPED_TRACE(c.balance);
        // result, store kind, cell index, currency, new balance
        push(0xF206, wire::Record().u(c.result).u(c.store).u(c.cell).u(c.currency).u(c.balance), "OpenCell");
        EXPECT_EQ(textOf(bag->silverLabel()), c.silver);
        EXPECT_EQ(bag->openedCellCount(), c.opened);
        EXPECT_EQ(bag->cellAt(4)->isCellEmpty(), c.emptied == 4);
        // Cell 5 is named in no reply and shows that emptying cell 4 leaves its neighbour alone.
        EXPECT_FALSE(bag->cellAt(5)->isCellEmpty());
    }
    // The store must follow the label; the balance 10 of the failed reply never counts.
    EXPECT_EQ(me()->bag_silver, 800u);
}

TEST_F(BagTest, TheUseReplyPlaysTheUseSound) {
    serve();
    makeBag();
    push(0xF402, wire::Record().u(100).u(50), "UseProp");
    EXPECT_EQ(played("music/effect/shiyong.mp3"), 1u);
}

}  // namespace
