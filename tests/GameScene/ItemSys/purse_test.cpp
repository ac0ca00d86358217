#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameScene/ItemSys/AffirmTipsLayer.h"
#include "GameScene/ItemSys/PurseBgLayer.h"
#include "GameScene/ItemSys/ShopTest.h"
#include "UIComponent/NumberKeyboard.h"
#include "UIComponent/TableCellView.h"

namespace {

using world_test::PostLog;

class PurseTest : public shop_test::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        for (const char* p : {"ui/ui_bg_affirm.png", "scene/bagsys/scene_bag_smallbg.png"}) cache.registerPictureSize(p, 320, 200);
        for (const char* p : {"ui/public/ui_btn_n.png", "ui/public/ui_btn_t.png"}) cache.registerPictureSize(p, 90, 40);
        cache.registerPictureSize("scene/bagsys/scene_bag_bg_cell.png", 74, 65);
        cache.registerPictureSize("scene/bagsys/s_bag_lock.png", 30, 30);
        cache.registerPictureSize("scene/bagsys/scene_bag_btn_inputnumber.png", 120, 36);
        cache.registerPictureSize("ui/public/ui_icon_yuanbao_s.png", 20, 20);
    }
    AffirmTipsLayer* openPrompt(const bag_goods_s* goods, int storeKind, int mode, int opened) {
        AffirmTipsLayer* p = AffirmTipsLayer::create({800, 480}, -150, goods, storeKind, mode, opened);
        host->addChild(p, 100);
        return p;
    }
    static void confirm(AffirmTipsLayer* p) { tap(itemNamed(p, "确定")); }
    // Purse cells 0..n-1, the last `locked` of them locked.
    static void purseCells(int n, int locked) {
        store()->getMoneyshopInfoVec()->clear();
        for (int i = 0; i < n; ++i) {
            auto cell = std::make_unique<moneyshop_res_s>();
            cell->values[0] = static_cast<uint16_t>(i);
            cell->values[5] = i >= n - locked ? 1 : 0;
            store()->getMoneyshopInfoVec()->push_back(std::move(cell));
        }
    }
    PurseBgLayer* openPurse() {
        PurseBgLayer* purse = PurseBgLayer::create({320, 340}, -132);
        host->addChild(purse, 5);
        return purse;
    }
};

TEST_F(PurseTest, TheOpenCellPriceIsTheRowOfTheOpenedCountAndItsCurrencyIsChecked) {
    serve();
    int silver = 0, yuanbao = 0;
    AffirmTipsLayer::readCellPrice(0, 20, &silver, &yuanbao);  // the 21st data row: "21,第41格,21000,110"
    EXPECT_EQ(silver, 21000);
    EXPECT_EQ(yuanbao, 110);
    AffirmTipsLayer::readCellPrice(0, 500, &silver, &yuanbao);  // past the table
    EXPECT_EQ(silver, 0);
    EXPECT_EQ(yuanbao, 0);

    // The first row costs no silver and 50 yuanbao: yuanbao are shown and checked.
    auto waiting = PostLog::observe("showWaiteLayer");
    me()->bag_yuanbao = 49;
    me()->bag_silver = 100000;
    AffirmTipsLayer* p = openPrompt(nullptr, 0, AffirmTipsLayer::kOpenCells, 0);
    EXPECT_EQ(p->currency(), AffirmTipsLayer::kYuanbao);
    EXPECT_TRUE(hasText(p, "50 元宝"));
    confirm(p);
    ASSERT_NE(p->warning(), nullptr);
    EXPECT_TRUE(hasText(p->warning(), "钱不够"));
    advance(1500000);
    confirm(p);  // a second confirm replaces the warning and its two seconds
    advance(1500000);
    EXPECT_NE(p->warning(), nullptr);
    advance(600000);
    EXPECT_EQ(p->warning(), nullptr);
    EXPECT_EQ(p->parent(), host.get());
    EXPECT_EQ(waiting->count(), 0u);
    EXPECT_TRUE(packetsOf(0x0206, 0, 200).empty());

    me()->bag_silver = 21000;
    p = openPrompt(nullptr, 0, AffirmTipsLayer::kOpenCells, 20);
    EXPECT_EQ(p->currency(), AffirmTipsLayer::kSilver);
    store()->m_nPacketSeq = 7;
    confirm(p);
    auto sent = packetsOf(0x0206, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 18 02 06 9E 33 00 00 00 07 00 00 04 D2 00 00 10 01 40 14 87 69"));
    EXPECT_EQ(waiting->count(), 1u);
    EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(PurseTest, AMissingPriceTableGivesPricesZero) {
    std::filesystem::remove(writable.str() + "/Resources/csv/moneyshop.csv");
    int silver = 7, yuanbao = 7;
    AffirmTipsLayer::readCellPrice(1, 0, &silver, &yuanbao);
    EXPECT_EQ(silver, 0);
    EXPECT_EQ(yuanbao, 0);
}

TEST_F(PurseTest, DiscardingSendsTheEntryAndSortingThePurseSendsOperationThree) {
    serve();
    bag_goods_s goods{3, 0, 1, 0, 4, 93011};
    AffirmTipsLayer* p = openPrompt(&goods, 0, AffirmTipsLayer::kDiscard, 0);
    goods.count = 1;  // the popup keeps its own copy
    confirm(p);
    auto sent = packetsOf(0x0207, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1E 02 07 02 63 00 00 00 07 00 00 04 D2 00 00 10 01 18 01 04 03 01 85 D6 53 87 69"));

    store()->m_nPacketSeq = 7;
    purseCells(12, 0);
    PurseBgLayer* purse = openPurse();
    tap(purse->sortButton());
    auto sort = packetsOf(0x0207, 2);
    ASSERT_EQ(sort.size(), 2u);
    EXPECT_EQ(sort[1], hex("FF FF 00 19 02 07 6E 4F 00 00 00 07 00 00 04 D2 00 00 10 01 6E 03 01 87 69"));
}

TEST_F(PurseTest, ALockedCellOpensThroughThePromptAndIsEmptyAfterTheAnswer) {
    purseCells(12, 2);
    PurseBgLayer* purse = openPurse();
    EXPECT_EQ(purse->openedCells(), 10);
    TableCellView* locked = purse->cellAt(10);
    ASSERT_NE(locked->icon(), nullptr);
    EXPECT_EQ(pictureOf(locked->icon()), "scene/bagsys/s_bag_lock.png");
    EXPECT_EQ(purse->cellAt(9)->icon(), nullptr);

    locked->selected();
    locked->excuteHandler();
    auto prompts = childrenOf<AffirmTipsLayer>(purse);
    ASSERT_EQ(prompts.size(), 1u);

    open_cell_res_s bagAnswer{0, 0, 20, 0, 500};
    eng::NotificationCenter::shared().post("OpenCell", eng::NotificationPayload::ofPointer(&bagAnswer));
    EXPECT_NE(locked->icon(), nullptr);  // the bag's answer
    open_cell_res_s answer{0, 1, 10, 0, 500};
    eng::NotificationCenter::shared().post("OpenCell", eng::NotificationPayload::ofPointer(&answer));
    EXPECT_EQ(locked->icon(), nullptr);
    EXPECT_TRUE(locked->isCellEmpty());
    EXPECT_EQ(purse->openedCells(), 11);
}

TEST_F(PurseTest, GoodsArriveInTheirCellAndLeavingEmptiesIt) {
    purseCells(12, 0);
    PurseBgLayer* purse = openPurse();
    operate_goods_res_s in{0, 2, 6, 5, 0, 1, 1, 93011};
    eng::NotificationCenter::shared().post("OperateGoods", eng::NotificationPayload::ofPointer(&in));
    TableCellView* cell = purse->cellAt(5);
    ASSERT_FALSE(cell->isCellEmpty());
    EXPECT_EQ(textOf(cell->getChildByTag(PurseBgLayer::kCountTag)), "6");
    operate_goods_res_s out{0, 2, 6, 5, 1, 0, 1, 93011};
    eng::NotificationCenter::shared().post("OperateGoods", eng::NotificationPayload::ofPointer(&out));
    EXPECT_TRUE(cell->isCellEmpty());
    EXPECT_EQ(cell->getChildByTag(PurseBgLayer::kCountTag), nullptr);
}

TEST_F(PurseTest, TheAmountIsLoweredToWhatTheSourceHoldsAndZeroOnlyCloses) {
    serve();
    purseCells(12, 0);
    me()->bag_silver = 1200;
    me()->purse_silver = 300;
    PurseBgLayer* purse = openPurse();
    auto waiting = PostLog::observe("showWaiteLayer");

    tap(purse->buttonTagged(1));
    auto inputs = childrenOf<NumberInputLayer>(purse);
    ASSERT_EQ(inputs.size(), 1u);
    NumberInputLayer* input = inputs[0];
    input->AffirmCallback(nullptr);  // nothing entered
    EXPECT_EQ(input->parent(), nullptr);
    EXPECT_EQ(waiting->count(), 0u);

    tap(purse->buttonTagged(1));
    input = childrenOf<NumberInputLayer>(purse).back();
    input->ShowNumKeyboard(nullptr);
    ASSERT_NE(input->keyboard(), nullptr);
    input->AffirmNumber(reinterpret_cast<eng::Ref*>(static_cast<intptr_t>(5000)));
    EXPECT_EQ(input->keyboard()->parent(), nullptr);
    EXPECT_EQ(textOf(input->amountLabel()), "5000");
    input->AffirmCallback(nullptr);
    auto sent = packetsOf(0x0209, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1C 02 09 69 7E 00 00 00 07 00 00 04 D2 00 00 10 01 00 01 01 01 89 30 87 69"));
    EXPECT_EQ(waiting->count(), 1u);
    EXPECT_EQ(NumberInputLayer::available(0, 5000), 300);
}

}  // namespace
