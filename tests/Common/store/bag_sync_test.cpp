/*
 * Checks how goods and money reports change the bag and purse lists and the four balances in the
 * data store. A report is written into a record and posted by name through MessageHandler; the
 * BagGlobalDataLogic instance observes those names and edits the store. Tests fill the lists, post
 * reports and compare whole lists by value. The set-up creates the store before the logic, and the
 * tear-down removes the logic first. Later tests cover a second observer, a replaced store, no
 * store at all and a purged logic.
 */
#include "Common/BagGlobalDataLogic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "StoreFixture.h"
#include "engine/events/NotificationCenter.h"

// Found by argument lookup: the record lives in the global namespace.
static bool operator==(const bag_goods_s& a, const bag_goods_s& b) {
    // Lists are compared with all six of these fields, so an unwanted change in one fails a test
    // that is about another.
    return a.cell == b.cell && a.location == b.location && a.type == b.type &&
           a.unknown6 == b.unknown6 && a.count == b.count && a.goods_id == b.goods_id;
}

// GoogleTest also finds this by argument lookup and uses it to print the records of lists that
// differ.
static void PrintTo(const bag_goods_s& g, std::ostream* os) {
    *os << "{cell " << g.cell << ", location " << g.location << ", type " << g.type << ", "
        << g.unknown6 << ", count " << g.count << ", id " << g.goods_id << "}";
}

namespace {

using store_test::StderrCapture;
using store_test::StoreTest;

// Goods ids used throughout: the potion goes with type 3, the gem with type 50.
constexpr uint32_t kPotion = 93011;
constexpr uint32_t kGem = 95001;

// Copies the records out of their owning pointers, so comparisons look at values and not at
// addresses.
std::vector<bag_goods_s> contents(const OwnedList<bag_goods_s>& list) {
    std::vector<bag_goods_s> result;
    for (const auto& goods : list) result.push_back(*goods);
    return result;
}

// Replaces whatever the list held; the list owns fresh copies, so the caller's vector stays usable
// as the expected value.
void fill(OwnedList<bag_goods_s>& list, const std::vector<bag_goods_s>& goods) {
    list.clear();
    for (const bag_goods_s& g : goods) list.push_back(std::make_unique<bag_goods_s>(g));
}

class BagSyncTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = quietStore();
        // The first access creates the instance and registers it for the reports; without it,
        // posting would change nothing.
        BagGlobalDataLogic::sharedBagGlobalDataLogic();
    }
    void TearDown() override {
        // Ends the observation while the store and the engine still exist; the base class then
        // takes both down.
        BagGlobalDataLogic::purgeBagGlobalDataLogic();
        StoreTest::TearDown();
    }

    // As the goods handler does: decode into the store's record, then post it.
    void reportGoods(uint16_t operation, uint16_t count, uint16_t cell, uint16_t src, uint16_t dst,
                     uint16_t type, uint32_t goodsId) {
        operate_goods_res_s* report = store->getOperateGoodsRes();
        *report = {0, operation, count, cell, src, dst, type, goodsId};
        MessageHandler::sharedMessageHandler()->handle("OperateGoods", report);
    }
    void reportMoney(uint16_t currency, uint16_t direction, uint16_t amount) {
        operate_money_res_s* report = store->getOperateMoneyRes();
        *report = {7, 9, currency, direction, amount};
        // The name has to match the observed one letter for letter, odd spelling included.
        MessageHandler::sharedMessageHandler()->handle("OperiteMoney", report);
    }
    // Asks for the current store on each call, so it stays right after a store is replaced. The
    // access creates a store when there is none, so a test that needs none must not call it.
    OwnedList<bag_goods_s>& bag() { return *GlobalDataMgr::sharedGlobalDataMgr()->getBagGoodsVec(); }
    OwnedList<bag_goods_s>& purse() { return *GlobalDataMgr::sharedGlobalDataMgr()->getMoneyshopGoodsVec(); }
    void setMoney(uint32_t bagGold, uint32_t bagSilver, uint32_t purseGold, uint32_t purseSilver) {
        player_subset* p = store->getPlayer();
        p->bag_yuanbao = bagGold;
        p->bag_silver = bagSilver;
        p->purse_yuanbao = purseGold;
        p->purse_silver = purseSilver;
    }
    // Lists the balances in the parameter order of setMoney, which is also the order of the before
    // and after vectors.
    std::vector<uint32_t> money() const {
        const player_subset* p = store->getPlayer();
        return {p->bag_yuanbao, p->bag_silver, p->purse_yuanbao, p->purse_silver};
    }

    // A test that purges the store must renew or clear this pointer, since reportGoods,
    // reportMoney and the money helpers go through it.
    GlobalDataMgr* store = nullptr;
};

TEST_F(BagSyncTest, CountReportChangesOnlyTheReportedCell) {
    // Operations 0 and 1 act alike here. The count is the new total, not a difference: cell 2 goes
    // from 5 to 3, while the same goods in cell 1 keep 5.
    for (uint16_t operation : {0, 1}) {
        fill(bag(), {{1, 0, 3, 0, 5, kPotion}, {2, 0, 3, 0, 5, kPotion}});
        reportGoods(operation, 3, 2, 0, 0, 3, kPotion);
        EXPECT_EQ(contents(bag()), (std::vector<bag_goods_s>{{1, 0, 3, 0, 5, kPotion}, {2, 0, 3, 0, 3, kPotion}}))
            << "operation " << operation;
    }
}

TEST_F(BagSyncTest, CountZeroRemovesExactlyThatRecord) {
    fill(bag(), {{1, 0, 3, 0, 5, kPotion}, {2, 0, 3, 0, 5, kPotion}, {3, 0, 50, 0, 1, kGem}});
    reportGoods(0, 0, 2, 0, 0, 3, kPotion);
    const std::vector<bag_goods_s> left{{1, 0, 3, 0, 5, kPotion}, {3, 0, 50, 0, 1, kGem}};
    EXPECT_EQ(contents(bag()), left);
    // The repeated report finds cell 2 gone and must not take the same goods from cell 1 instead.
    reportGoods(0, 0, 2, 0, 0, 3, kPotion);
    EXPECT_EQ(contents(bag()), left);
}

TEST_F(BagSyncTest, UnknownGoodsAndCellIsAppendedAtTheDestination) {
    fill(bag(), {{1, 0, 3, 0, 5, kPotion}});
    reportGoods(1, 4, 6, 0, 1, 3, kPotion);  // same goods, another cell; destination the purse
    reportGoods(0, 0, 9, 0, 0, 50, kGem);    // count 0 for what the bag lacks: nothing
    // The new record carries location 1 from the destination, yet it is added to the bag list and
    // the purse stays empty.
    EXPECT_EQ(contents(bag()), (std::vector<bag_goods_s>{{1, 0, 3, 0, 5, kPotion}, {6, 1, 3, 0, 4, kPotion}}));
    EXPECT_TRUE(purse().empty());
}

TEST_F(BagSyncTest, MoveTakesTheFirstRecordWithTheGoodsId) {
    fill(bag(), {{1, 0, 50, 0, 1, kGem}, {4, 0, 3, 0, 2, kPotion}, {5, 0, 50, 0, 3, kGem}});
    // Gems lie in cells 1 and 5, and the first in list order moves. It takes cell 7 and location 1
    // from the report but keeps its own count of 1, although the report says 0.
    reportGoods(2, 0, 7, 0, 1, 50, kGem);
    EXPECT_EQ(contents(bag()), (std::vector<bag_goods_s>{{4, 0, 3, 0, 2, kPotion}, {5, 0, 50, 0, 3, kGem}}));
    EXPECT_EQ(contents(purse()), (std::vector<bag_goods_s>{{7, 1, 50, 0, 1, kGem}}));

    // The way back works alike: the gem joins the end of the bag list with cell 8 and location 0.
    reportGoods(2, 0, 8, 1, 0, 50, kGem);
    EXPECT_EQ(contents(bag()), (std::vector<bag_goods_s>{
                                   {4, 0, 3, 0, 2, kPotion}, {5, 0, 50, 0, 3, kGem}, {8, 0, 50, 0, 1, kGem}}));
    EXPECT_TRUE(purse().empty());
}

TEST_F(BagSyncTest, MovesThatNameNothingChangeNothing) {
    const std::vector<bag_goods_s> inBag{{1, 0, 50, 0, 1, kGem}};
    const std::vector<bag_goods_s> inPurse{{2, 1, 3, 0, 1, kPotion}};
    fill(bag(), inBag);
    fill(purse(), inPurse);
    reportGoods(2, 0, 7, 0, 1, 50, 12345);  // in neither list
    reportGoods(2, 0, 7, 1, 0, 50, kGem);   // in the bag, not the purse
    // With equal source and destination not even the new cell 7 is taken over, whether in the bag
    // (0) or the purse (1).
    reportGoods(2, 0, 7, 0, 0, 50, kGem);
    reportGoods(2, 0, 7, 1, 1, 3, kPotion);
    reportGoods(3, 9, 1, 0, 0, 50, kGem);   // no such operation
    EXPECT_EQ(contents(bag()), inBag);
    EXPECT_EQ(contents(purse()), inPurse);
}

// Currency 0 is gold and 1 silver; direction 0 moves from purse to bag and 1 from bag to purse.
// Other values must change nothing.
struct MoneyCase {
    const char* name;
    uint16_t currency;
    uint16_t direction;
    uint16_t amount;
    std::vector<uint32_t> before;  // bag gold, bag silver, purse gold, purse silver
    std::vector<uint32_t> after;
};

class BagMoneyTest : public BagSyncTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(BagMoneyTest, MovesMoneyBetweenBagAndPurse) {
    const MoneyCase& c = GetParam();
    setMoney(c.before[0], c.before[1], c.before[2], c.before[3]);
    reportMoney(c.currency, c.direction, c.amount);
    EXPECT_EQ(money(), c.after);
}

// Upper limit of a balance. In fullDestination the bag's silver is 3 below it and gains 10: it
// stops at the limit, while the purse still pays the full 10.
constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();

// silverOutOfPurse moves the largest 16-bit amount: 70000 - 65535 leaves 4465. The names become
// part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Transfers, BagMoneyTest,
    ::testing::Values(
        MoneyCase{"goldOutOfPurse", 0, 0, 30, {100, 200, 300, 400}, {130, 200, 270, 400}},
        MoneyCase{"silverIntoPurse", 1, 1, 50, {100, 200, 300, 400}, {100, 150, 300, 450}},
        MoneyCase{"goldIntoPurse", 0, 1, 100, {100, 200, 300, 400}, {0, 200, 400, 400}},
        MoneyCase{"silverOutOfPurse", 1, 0, 65535, {0, 0, 0, 70000}, {0, 65535, 0, 4465}},
        // The source is short: it empties, never wraps, and the destination is still credited.
        MoneyCase{"shortSource", 0, 0, 30, {5, 0, 10, 0}, {35, 0, 0, 0}},
        MoneyCase{"emptySource", 1, 1, 1, {0, 0, 0, 0}, {0, 0, 0, 1}},
        MoneyCase{"fullDestination", 1, 0, 10, {0, kMax - 3, 0, 20}, {0, kMax, 0, 10}},
        MoneyCase{"otherCurrency", 2, 0, 30, {1, 2, 300, 4}, {1, 2, 300, 4}},
        MoneyCase{"otherDirection", 0, 2, 30, {1, 2, 300, 4}, {1, 2, 300, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

class WindowObserver : public eng::Ref {
public:
    // Reads the bag during the notification itself, so the size shows whether the logic has
    // already handled the same report.
    void onGoods(const eng::NotificationPayload&) {
        seenBagSize = GlobalDataMgr::sharedGlobalDataMgr()->getBagGoodsVec()->size();
    }
    size_t seenBagSize = 0;
};

TEST_F(BagSyncTest, AWindowObservingTheSameReportFindsTheBagUpdated) {
    // adopt takes over the reference that new created, so the window is released at the end of the
    // test.
    eng::RefPtr<WindowObserver> window = eng::RefPtr<WindowObserver>::adopt(new WindowObserver());
    eng::NotificationCenter::shared().addObserver(window.get(), &WindowObserver::onGoods, "OperateGoods");
    // The bag starts empty and the report adds one record. Had the window been called before the
    // logic, it would have seen 0.
    reportGoods(0, 2, 1, 0, 0, 3, kPotion);
    EXPECT_EQ(window->seenBagSize, 1u);
    eng::NotificationCenter::shared().removeAllObservers(window.get());
}

TEST_F(BagSyncTest, ReportsReachTheStoreCreatedAnew) {
    fill(bag(), {{1, 0, 3, 0, 5, kPotion}});
    {
        StderrCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    store = quietStore();
    // The logic instance is still the one from the set-up, so it has to find the new store by
    // itself. Cell 2 exists only in the new bag.
    fill(bag(), {{2, 0, 3, 0, 5, kPotion}});
    setMoney(0, 0, 40, 0);
    reportGoods(0, 1, 2, 0, 0, 3, kPotion);
    reportMoney(0, 0, 40);
    EXPECT_EQ(contents(bag()), (std::vector<bag_goods_s>{{2, 0, 3, 0, 1, kPotion}}));
    EXPECT_EQ(money(), (std::vector<uint32_t>{40, 0, 0, 0}));
}

// The reports' records live on the handler's stack here: there is no store to decode into.
TEST_F(BagSyncTest, AReportWhileNoStoreExistsChangesNothingAndLoadsNoStore) {
    {
        StderrCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    // The old pointer is dead after the purge; clearing it keeps the helpers from writing through
    // it.
    store = nullptr;
    operate_goods_res_s goods{0, 0, 2, 1, 0, 0, 3, kPotion};
    operate_money_res_s money{0, 0, 0, 0, 40};
    operate_goods_res_s move{0, 2, 1, 1, 0, 1, 3, kPotion};
    // Capturing starts after the purge, so only output caused by the reports below is examined.
    StderrCapture err;
    testing_support::LogCapture log;
    MessageHandler::sharedMessageHandler()->handle("OperateGoods", &goods);
    MessageHandler::sharedMessageHandler()->handle("OperiteMoney", &money);
    MessageHandler::sharedMessageHandler()->handle("OperateGoods", &move);
    EXPECT_EQ(BagGlobalDataLogic::sharedBagGlobalDataLogic()->GetTheSameGoodsId(&goods), nullptr);
    // This accessor only looks; sharedGlobalDataMgr would create the very store whose absence is
    // being checked.
    EXPECT_EQ(GlobalDataMgr::currentGlobalDataMgr(), nullptr);
    EXPECT_FALSE(log.contains("load csv resource"));
    EXPECT_EQ(err.countPrefix("filedata"), 0u);
}

TEST_F(BagSyncTest, OneInstanceThatStopsObservingWhenPurged) {
    BagGlobalDataLogic* logic = BagGlobalDataLogic::sharedBagGlobalDataLogic();
    EXPECT_EQ(BagGlobalDataLogic::sharedBagGlobalDataLogic(), logic);
    // Still one observer after repeated access: only the creation registers, so a report is not
    // applied twice.
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("OperateGoods"), 1u);
    BagGlobalDataLogic::purgeBagGlobalDataLogic();
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("OperateGoods"), 0u);
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("OperiteMoney"), 0u);
    fill(bag(), {{1, 0, 3, 0, 5, kPotion}});
    // A count of 0 would remove this record if the purged logic were still listening.
    reportGoods(0, 0, 1, 0, 0, 3, kPotion);
    EXPECT_EQ(bag().size(), 1u);
    // Purging with no instance left must do nothing; TearDown relies on that as well.
    BagGlobalDataLogic::purgeBagGlobalDataLogic();
}

}  // namespace
