#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "GameScene/ItemSys/BagBgLayer.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowsTest.h"
#include "GameScene/ItemSys/SalePropLayer.h"
#include "Net/PendingRequest.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/base/String.h"
#include "UIComponent/WidgetKitTest.h"
#include "engine/ui/MenuItem.h"

namespace {

using world_test::PostLog;

class SellTest : public item_windows_test::ItemWindowsTest {
protected:
    void SetUp() override {
        ItemWindowsTest::SetUp();
        host = eng::Node::create();
        director().runningScene()->addChild(host);
    }
    SalePropLayer* dialog() const {
        auto all = childrenOf<SalePropLayer>(host);
        return all.empty() ? nullptr : all.back();
    }
    SalePropLayer* openDialog(int price, int maximum, int goods) {
        SalePropLayer* d = SalePropLayer::create({319, 243}, -132, price, maximum, goods);
        host->addChild(d, 100);
        return d;
    }
    eng::Node* buttonOf(SalePropLayer* d, int tag) const {
        for (eng::Node* child : d->children())
            for (eng::Node* item : child->children())
                if (dynamic_cast<eng::MenuItem*>(item) && item->tag() == tag) return item;
        return nullptr;
    }
    eng::Node* confirm(SalePropLayer* d) const { return buttonNamed(d, "确认"); }
    eng::Node* cancel(SalePropLayer* d) const { return buttonNamed(d, "取消"); }
    eng::Node* buttonNamed(SalePropLayer* d, const std::string& caption) const {
        for (eng::Node* child : d->children())
            for (eng::Node* item : child->children())
                if (dynamic_cast<eng::MenuItem*>(item) && hasText(item, caption)) return item;
        return nullptr;
    }
    // The installed goods table with one price changed, loaded again; the stand-in reads the same copy.
    void setPrice(const std::string& id, int price) {
        const std::string path = writable.str() + "/Resources/csv/propbase.csv";
        std::ifstream in(path);
        std::stringstream out;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(id + ",", 0) == 0) {
                std::vector<std::string> cells;
                std::stringstream row(line);
                for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
                cells[6] = std::to_string(price);
                line.clear();
                for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
            }
            out << line << "\n";
        }
        in.close();
        std::ofstream(path) << out.str();
        addRows("csv/propbase.csv", "");
        me()->role_id = item_windows_test::kRole;
        item_windows_test::registerWindowPictures();
    }
    // The bag with 20 stones of price 15 in cell 3 and 1000 silver, and the stand-in's world the same
    // (refusing the command given).
    BagBgLayer* bagOfStones(uint16_t failing = 0) {
        setPrice("93011", 15);
        standin_game::Scenario scenario;
        scenario.world.bag = {{3, 0, 1, 0, 20, 93011}};
        scenario.player.bag_silver = 1000;
        if (failing) scenario.world.failing.insert(failing);
        scenario.data = writable.str() + "/Resources";
        serve(scenario);
        openCells(8);
        addGoods(3, 93011, 20);
        me()->bag_silver = 1000;
        BagBgLayer* bag = BagBgLayer::create({327, 399}, -132, nullptr);
        host->addChild(bag);
        return bag;
    }
    eng::Node* host = nullptr;
};

TEST_F(SellTest, SellingAWholeStackSendsTheSaleAndTheServersAnswersShowInTheBag) {
    BagBgLayer* bag = bagOfStones();
    EquipTipsLayer* tips = EquipTipsLayer::create({266, 387}, -132, 93011, EquipTipsLayer::kGoods, 3);
    host->addChild(tips);
    eng::Node* sell = nullptr;
    for (eng::Node* b : tips->buttons())
        if (b->tag() == EquipTipsLayer::kSell) sell = b;
    ASSERT_NE(sell, nullptr);
    tap(sell);
    SalePropLayer* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->zOrder(), 100);
    EXPECT_EQ(d->anchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(d->position(), eng::Vec2(400 - 65, 240));
    EXPECT_EQ(textOf(d->titleLabel()), "出售数量");
    EXPECT_EQ(textOf(d->quantityLabel()), "1");
    EXPECT_EQ(textOf(d->totalLabel()), "15");

    tap(buttonOf(d, SalePropLayer::kMaximum));
    EXPECT_EQ(textOf(d->quantityLabel()), "20");
    EXPECT_EQ(textOf(d->totalLabel()), "300");
    eng::AudioRecorder::current()->clearCalls();
    tap(confirm(d));
    EXPECT_EQ(effects(), (std::vector<std::string>{"music/effect/dianji.mp3"}));
    EXPECT_EQ(dialog(), nullptr);
    auto sent = packetsOf(0x0403, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1B 04 03 0B 92 00 00 00 07 00 00 04 D2 00 00 10 01 00 14 85 D6 53 87 69"));

    ASSERT_TRUE(awaitPost("update_money"));
    EXPECT_EQ(played("music/effect/coins.mp3"), 1u);
    EXPECT_TRUE(bag->cellAt(3)->isCellEmpty());
    EXPECT_EQ(textOf(bag->silverLabel()), "1300");
}

TEST_F(SellTest, ARefusedSaleLeavesTheBagAsItWasAndSaysSo) {
    BagBgLayer* bag = bagOfStones(0x0403);
    auto hud = PostLog::observe("wm_task_show_uilayer_tips");
    SalePropLayer* d = openDialog(15, 20, 93011);
    tap(buttonOf(d, SalePropLayer::kMaximum));
    eng::AudioRecorder::current()->clearCalls();
    tap(confirm(d));
    ASSERT_EQ(packetsOf(0x0403, 1).size(), 1u);
    PendingRequest answer;
    answer.begin(0x0403);
    ASSERT_TRUE(pollUntil([&] { return !answer.pending(); }));
    EXPECT_EQ(played("music/effect/coins.mp3"), 0u);
    EXPECT_FALSE(bag->cellAt(3)->isCellEmpty());
    EXPECT_EQ(store()->getBagGoodsVec()->front()->count, 20u);
    EXPECT_EQ(textOf(bag->silverLabel()), "1000");
    ASSERT_EQ(hud->count(), 1u);
    EXPECT_EQ(dynamic_cast<eng::String*>(hud->payloads[0].object())->str(), "出售失败");
}

TEST_F(SellTest, TheQuantityStaysBetweenOneAndTheStack) {
    SalePropLayer* d = openDialog(15, 1, 93011);
    tap(buttonOf(d, SalePropLayer::kPlus));
    auto tips = childrenOf<UniformTipsLayer>(host);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->text(), "数量已达上限！");
    EXPECT_EQ(tips[0]->value(), 3);
    EXPECT_EQ(tips[0]->zOrder(), 100);
    tap(buttonOf(d, SalePropLayer::kMaximum));
    EXPECT_EQ(d->quantity(), 1);
    tap(buttonOf(d, SalePropLayer::kMinus));
    EXPECT_EQ(d->quantity(), 1);
    EXPECT_EQ(textOf(d->totalLabel()), "15");

    SalePropLayer* big = openDialog(1000000, 60000, 93011);
    tap(buttonOf(big, SalePropLayer::kMaximum));
    EXPECT_EQ(big->total(), 60000000000LL);
    EXPECT_EQ(textOf(big->totalLabel()), "60000000000");
    tap(buttonOf(big, SalePropLayer::kMinus));
    EXPECT_EQ(big->quantity(), 59999);
}

TEST_F(SellTest, ANotForSaleStackOpensTheUseFormWhichUsesTheItems) {
    serve();
    eng::RefPtr<PostLog> bars = PostLog::observe("mp_hp_change");
    SalePropLayer* d = openDialog(0, 5, 98031);
    EXPECT_TRUE(d->isUseForm());
    EXPECT_EQ(textOf(d->titleLabel()), "使用数量");
    EXPECT_EQ(d->totalLabel(), nullptr);
    EXPECT_FALSE(hasText(d, "获得金钱:"));
    tap(buttonOf(d, SalePropLayer::kMaximum));
    tap(confirm(d));
    auto sent = packetsOf(0x0402, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1B 04 02 10 53 00 00 00 07 00 00 04 D2 00 00 10 01 20 85 FD 6F 87 69 05"));
    EXPECT_EQ(bars->count(), 1u);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(SellTest, CancelClosesWithTheCloseSoundAndSendsNothing) {
    serve();
    SalePropLayer* d = openDialog(10, 3, 93011);
    tap(cancel(d));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(played("music/effect/close.mp3"), 1u);
    EXPECT_TRUE(requestsOf(0x0403, 1, 100).empty());
}

TEST_F(SellTest, TheDialogSwallowsEveryTouchWhileOpen) {
    auto* below = widget_test::Probe::create(0);
    host->addChild(below);
    openDialog(10, 3, 93011);
    tapAt({5, 5});
    tapAt({790, 470});
    EXPECT_TRUE(below->events.empty());
}

}  // namespace
