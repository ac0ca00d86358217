/*
 * Drives the handlers for bag, equipment, money, item use and sale by feeding encoded packets into
 * buf_ and calling the handler on it. A test then looks at the bytes the handler returned, the
 * records in the store or on the player, and the notifications collected in posts_. The lists and
 * balances belong to shared singletons, so tests that run through a table reset what they compare
 * before each row. The two tables at the end go across the handlers: one splits a packet one byte
 * before its end, the other goes through the dispatcher instead of calling the handler directly.
 */
#include "Net/handlers/BagHandlers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Common/BagGlobalDataLogic.h"
#include "ReplyFixture.h"
#include "Net/handlers/PlayerHandlers.h"
#include "engine/base/String.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Audio.h"

namespace {

using reply_test::SplitPacket;

// A notification has to be registered in SetUp to turn up in posts_, so a check that posts_ is
// empty speaks only for the names registered there.
class BagHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        for (const char* name : {"equip_info", "remove_bag_goods", "SORT_BAG_GOODS"}) observe(name);
        // Where a size is given, the payload points at a record of that type, which the tests read
        // back with as<T>(). showFloatingMsg and OperateGoods share one type because both carry
        // the same operate_goods_res_s.
        observe("showAttrubuteFloatingMsg", sizeof(float_msg_s));
        observe("ArmsEquip", sizeof(arms_equip_res_s));
        observe("OpenCell", sizeof(open_cell_res_s));
        observe("showFloatingMsg", sizeof(operate_goods_res_s));
        observe("OperateGoods", sizeof(operate_goods_res_s));
        observe("OperiteMoney", sizeof(operate_money_res_s));
        observe("update_money", sizeof(update_money_res_s));
        observe("treasure_map_notice", sizeof(treasure_res_s));
        observe("UseProp", sizeof(use_prop_res_s));
        watch("wm_task_show_uilayer_tips");
    }
    // The goods operation test creates the shared BagGlobalDataLogic; purging it here keeps that
    // instance from living on into the next test.
    void TearDown() override {
        BagGlobalDataLogic::purgeBagGlobalDataLogic();
        ReplyTest::TearDown();
    }

    // Asks store() afresh on each call, so a test that purges GlobalDataMgr halfway does not go on
    // using a list from before the purge.
    OwnedList<bag_goods_s>& bag() { return *store()->getBagGoodsVec(); }
    OwnedList<player_equip_res_s>& equips() { return *store()->getEquipVec(); }

    // Keeps only the balance and recharge reports, in the order they were made, so that other
    // analytics calls cannot upset an exact comparison.
    std::vector<eng::Analytics::Call> coinCalls() const {
        std::vector<eng::Analytics::Call> out;
        for (const auto& call : eng::Analytics::shared().calls())
            if (call.op == "onCoinBalance" || call.op == "onChargeSuccess") out.push_back(call);
        return out;
    }
};

// Derives the other fields from equip_id so that a value decoded into the wrong field shows up.
// For piece(302, 7) the key is 2, the attributes run from 302 to 315 and the unique id is 3020.
player_equip_res_s piece(uint32_t equip_id, uint16_t inten, uint16_t refine = 0) {
    player_equip_res_s p{};
    p.quality = 5;
    p.key = static_cast<uint16_t>(equip_id % 100);
    p.inten_level = inten;
    p.refine_level = refine;
    for (uint32_t i = 0; i < 14; ++i) p.attributes[i] = equip_id + i;
    p.equip_id = equip_id;
    p.e_unique_id = equip_id * 10;
    return p;
}

// A location of 0 marks an entry that headlerBagGoods keeps; the tests use 1 for an entry it must
// drop.
bag_goods_s goods(uint16_t cell, uint16_t location, uint32_t id, uint16_t count = 1) {
    return bag_goods_s{cell, location, 1, 0, count, id};
}

TEST_F(BagHandlersTest, EquipmentListIsRefilledAndSortedByEnhancementLevel) {
    // Left over from before the packet. With level 9 it would sort to the front if the handler did
    // not clear the list first.
    equips().push_back(std::make_unique<player_equip_res_s>(piece(99, 9)));
    feed(0xF201, std::vector{piece(301, 3), piece(302, 7), piece(303, 5)}, kPlayerEquipResDesc);
    EXPECT_GT(handlerEquipInfo(buf_), 0);
    ASSERT_EQ(equips().size(), 3u);
    EXPECT_EQ(equips()[0]->inten_level, 7u);
    EXPECT_EQ(equips()[1]->inten_level, 5u);
    EXPECT_EQ(equips()[2]->inten_level, 3u);
    // Rebuilds the expected piece and compares it field by field through the descriptor, which
    // shows that sorting moved whole records and not just their levels.
    const player_equip_res_s top = piece(302, 7);
    EXPECT_TRUE(reply_test::sameFields(equips()[0].get(), &top, kPlayerEquipResDesc));
    ASSERT_EQ(names(), std::vector<std::string>{"equip_info"});
    EXPECT_EQ(posts_[0].payload.pointer(), nullptr);

    // An empty list is a valid answer: it takes 20 bytes, empties the equipment and still posts,
    // which brings the count of posts to two.
    feed(0xF201, std::vector<player_equip_res_s>{}, kPlayerEquipResDesc);
    EXPECT_EQ(handlerEquipInfo(buf_), 20);
    EXPECT_TRUE(equips().empty());
    EXPECT_EQ(posts_.size(), 2u);
}

TEST_F(BagHandlersTest, SortOrdersPutTheHighestLevelFirstAndEmptyEntriesLast) {
    // The two pieces rank in opposite order by the two levels: enhancement is 2 against 6,
    // refinement 8 against 1. A comparator that read the wrong level would fail.
    const player_equip_res_s low = piece(1, 2, 8), high = piece(2, 6, 1);
    EXPECT_TRUE(descSortByIntenLevel(&high, &low));
    EXPECT_FALSE(descSortByIntenLevel(&low, &high));
    // Equal elements must compare false in both directions, since the standard sort algorithms
    // need a strict ordering. The same holds for two null pointers below.
    EXPECT_FALSE(descSortByIntenLevel(&low, &low));
    EXPECT_TRUE(descSortByRefineLevel(&low, &high));
    EXPECT_FALSE(descSortByRefineLevel(&high, &low));
    EXPECT_TRUE(descSortByIntenLevel(&low, nullptr));
    EXPECT_FALSE(descSortByIntenLevel(nullptr, &low));
    EXPECT_FALSE(descSortByRefineLevel(nullptr, nullptr));

    OwnedList<player_equip_res_s> list;
    // The null entry starts at the front, so it can only reach the end if the sort moves it there.
    list.push_back(nullptr);
    list.push_back(std::make_unique<player_equip_res_s>(low));
    list.push_back(std::make_unique<player_equip_res_s>(high));
    sortByIntenLevel(&list);
    EXPECT_EQ(list[0]->equip_id, 2u);
    EXPECT_EQ(list[1]->equip_id, 1u);
    EXPECT_EQ(list[2], nullptr);
}

// These handlers copy the answer into a record the store already holds and post the address of
// that record, not of a temporary.
TEST_F(BagHandlersTest, AnswersKeptInTheStoreArePostedWithTheStoreRecord) {
    struct Case {
        const char* name;
        int (*handler)(buf_s*);
        const void* record;
        size_t size;
    };
    arms_equip_res_s arms{1, 2, 3, 4567, 5, 6, 7, 8};
    open_cell_res_s cell{1, 2, 3, 4, 50};
    operate_money_res_s money{0, 0, 1, 1, 300};
    // The three packets are queued before a handler runs, and each handler takes the one at the
    // front. The order here must therefore match the order of the cases.
    feed(0xF202, arms, kArmsEquipResDesc);
    feed(0xF206, cell, kOpenCellResDesc);
    feed(0xF209, money, kOperateMoneyResDesc);
    const Case cases[] = {
        {"ArmsEquip", handlerArmsEquip, &arms, sizeof arms},
        {"OpenCell", handlerOpenCell, &cell, sizeof cell},
        {"OperiteMoney", headlerOperateMoney, &money, sizeof money},
    };
    // The addresses are taken before the handlers run, so the checks below also show that the
    // records are filled in place and not replaced.
    const void* kept[] = {store()->getArmsEquipRes(), store()->getOpenCellRes(), store()->getOperateMoneyRes()};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        posts_.clear();
        EXPECT_GT(c.handler(buf_), 0);
        EXPECT_EQ(std::memcmp(kept[i], c.record, c.size), 0);
        ASSERT_EQ(names(), std::vector<std::string>{c.name});
        EXPECT_EQ(posts_[0].payload.pointer(), kept[i]);
    }
    EXPECT_EQ(store()->getArmsEquipRes()->role_combat, 4567u);
    // Zero bytes left means that each handler consumed its own packet and nothing beyond it.
    EXPECT_EQ(buf_->size, 0u);
}

// Unlike the equipment and bag lists, these two are not cleared by a new packet. Two rounds of 4
// and 3 records therefore leave 8 and 6.
TEST_F(BagHandlersTest, CellInformationPushesAppendToWhatEarlierPushesLeft) {
    for (int push = 0; push < 2; ++push) {
        feed(0xF204, std::vector<bag_sys_s>(4, bag_sys_s{{1, 2, 3, 4, 5}}), kBagSysDesc);
        EXPECT_GT(handlerBagInfo(buf_), 0);
        feed(0xF211, std::vector<moneyshop_res_s>(3, moneyshop_res_s{{6, 5, 4, 3, 2, 1}}), kMoneyshopResDesc);
        EXPECT_GT(handlerMoneyshopInfo(buf_), 0);
    }
    ASSERT_EQ(store()->getBagInfoVec()->size(), 8u);
    EXPECT_EQ(store()->getBagInfoVec()->back()->values[4], 5u);
    ASSERT_EQ(store()->getMoneyshopInfoVec()->size(), 6u);
    EXPECT_EQ(store()->getMoneyshopInfoVec()->front()->values[0], 6u);
    EXPECT_TRUE(posts_.empty());
}

TEST_F(BagHandlersTest, BagContentsKeepOnlyTheBagEntriesBetweenTheTwoPosts) {
    // Goods 999 must be gone after the packet, because the handler replaces the contents instead
    // of merging them.
    bag().push_back(std::make_unique<bag_goods_s>(goods(9, 0, 999)));
    feed(0xF205, std::vector{goods(0, 0, 1001, 3), goods(1, 1, 1002), goods(2, 0, 1003, 20)}, kBagGoodsDesc);
    EXPECT_GT(headlerBagGoods(buf_), 0);
    ASSERT_EQ(bag().size(), 2u);
    EXPECT_EQ(bag()[0]->goods_id, 1001u);
    EXPECT_EQ(bag()[0]->count, 3u);
    EXPECT_EQ(bag()[1]->goods_id, 1003u);
    // The cell number comes from the packet and not from the position in the list: the entry at
    // index 1 still has cell 2 after the one with location 1 was dropped.
    EXPECT_EQ(bag()[1]->cell, 2u);
    EXPECT_EQ(names(), (std::vector<std::string>{"remove_bag_goods", "SORT_BAG_GOODS"}));
    EXPECT_EQ(posts_[0].payload.intValue(), 0);

    posts_.clear();
    // With no entries the bag is emptied and both notifications are still posted, so listeners
    // also learn of a bag that has become empty.
    feed(0xF205, std::vector<bag_goods_s>{}, kBagGoodsDesc);
    EXPECT_EQ(headlerBagGoods(buf_), 20);
    EXPECT_TRUE(bag().empty());
    EXPECT_EQ(names(), (std::vector<std::string>{"remove_bag_goods", "SORT_BAG_GOODS"}));
}

// The old contents may only be cleared once the whole packet has arrived; clearing earlier would
// leave the player with an empty bag until the rest came in.
TEST_F(BagHandlersTest, BagContentsNotCompleteYetLeaveTheBagAlone) {
    bag().push_back(std::make_unique<bag_goods_s>(goods(9, 0, 999)));
    SplitPacket packet(0xF205, goods(0, 0, 1001), kBagGoodsDesc);
    packet.feedAllButLast(buf_);
    EXPECT_EQ(headlerBagGoods(buf_), -1);
    ASSERT_EQ(bag().size(), 1u);
    EXPECT_EQ(bag()[0]->goods_id, 999u);
    EXPECT_TRUE(posts_.empty());

    // The first call consumed nothing, so the second one reads the packet from its start and
    // returns its full length.
    packet.feedLast(buf_);
    EXPECT_EQ(headlerBagGoods(buf_), packet.length());
    ASSERT_EQ(bag().size(), 1u);
    EXPECT_EQ(bag()[0]->goods_id, 1001u);
    EXPECT_EQ(names(), (std::vector<std::string>{"remove_bag_goods", "SORT_BAG_GOODS"}));
}

TEST_F(BagHandlersTest, GoodsOperationIsShownThenAppliedToTheBag) {
    // The shared instance is created before the packet is handled, and TearDown purges it again.
    BagGlobalDataLogic::sharedBagGlobalDataLogic();
    bag().push_back(std::make_unique<bag_goods_s>(goods(4, 0, 1001, 3)));
    operate_goods_res_s op{0, 1, 7, 4, 0, 0, 1, 1001};
    feed(0xF207, op, kOperateGoodsResDesc);
    EXPECT_GT(headlerOperateGoods(buf_), 0);
    // The floating message is posted ahead of the operation itself, and both posts carry the same
    // record from the store.
    EXPECT_EQ(names(), (std::vector<std::string>{"showFloatingMsg", "OperateGoods"}));
    for (const auto& post : posts_) {
        EXPECT_EQ(post.payload.pointer(), store()->getOperateGoodsRes());
        EXPECT_EQ(post.as<operate_goods_res_s>().count, 7u);
    }
    ASSERT_EQ(bag().size(), 1u);
    // The count in the answer is the new total, not an addition: the stack goes from 3 to 7 and
    // not to 10.
    EXPECT_EQ(bag()[0]->count, 7u);
}

// The type decides what the player sees: 2 shows the differences, 0 shows nothing, and 1 shows
// nothing but reports a recharge. The balances are set and update_money is posted for all three.
TEST_F(BagHandlersTest, MoneyPushAnnouncesOnlyWhenAskedAndAlwaysSetsTheBalances) {
    struct Case {
        const char* what;
        uint32_t type, silver, yuanbao;
        std::vector<float_msg_s> shown;
        bool charged;
    };
    // Each amount is the new balance minus the old one, starting from 15000 silver and 88 yuanbao.
    // A balance of 100 yuanbao gives 12, and 14000 silver with 80 yuanbao gives -1000 and then -8.
    // An unchanged balance gets no message.
    const Case cases[] = {
        {"announced, silver unchanged", 2, 15000, 100, {{12, kFloatYuanbao}}, false},
        {"announced, both changed", 2, 14000, 80, {{-1000, kFloatSilver}, {-8, kFloatYuanbao}}, false},
        {"silent", 0, 20000, 500, {}, false},
        {"recharge", 1, 15000, 1088, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        // Posts, analytics calls and balances are reset for each row; otherwise the differences
        // would be taken from the balances the previous row left.
        eng::Analytics::shared().clear();
        player()->bag_silver = 15000;
        player()->bag_yuanbao = 88;
        // Every row sends an order number, so it is the type alone that leads to the recharge
        // report.
        update_money_res_s res{c.silver, c.yuanbao, c.type, "PO-20261226-7", 1};
        feed(0xF208, res, kUpdateMoneyResDesc);
        EXPECT_GT(handlerUseOrGetMoney(buf_), 0);

        EXPECT_EQ(player()->bag_silver, c.silver);
        EXPECT_EQ(player()->bag_yuanbao, c.yuanbao);
        // The extra post is update_money, which comes after the floating messages.
        ASSERT_EQ(posts_.size(), c.shown.size() + 1);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(posts_[i].name, "showAttrubuteFloatingMsg");
            EXPECT_EQ(posts_[i].as<float_msg_s>().amount, c.shown[i].amount);
            EXPECT_EQ(posts_[i].as<float_msg_s>().kind, c.shown[i].kind);
        }
        EXPECT_EQ(posts_.back().name, "update_money");
        auto posted = posts_.back().as<update_money_res_s>();
        EXPECT_EQ(posted.silver, c.silver);
        EXPECT_STREQ(posted.order_num, "PO-20261226-7");

        // Both balances are reported in every row, silver first, even when the amount is unchanged
        // or nothing is shown to the player.
        std::vector<eng::Analytics::Call> expected{
            {"onCoinBalance", {std::to_string(c.silver), "yinliang"}},
            {"onCoinBalance", {std::to_string(c.yuanbao), "yuanbao"}},
        };
        if (c.charged) expected.push_back({"onChargeSuccess", {"PO-20261226-7"}});
        EXPECT_EQ(coinCalls(), expected);
    }
}

// The second field works as a silencer: with 1 the packet is consumed without a post, with 0 the
// notice goes out.
TEST_F(BagHandlersTest, TreasureNoticeIsPostedOnlyWhenAnnounced) {
    feed(0xF259, treasure_res_s{35001, 1}, kTreasureResDesc);
    EXPECT_GT(handlerTreasurRes(buf_), 0);
    EXPECT_TRUE(posts_.empty());
    feed(0xF259, treasure_res_s{35002, 0}, kTreasureResDesc);
    EXPECT_GT(handlerTreasurRes(buf_), 0);
    ASSERT_EQ(names(), std::vector<std::string>{"treasure_map_notice"});
    EXPECT_EQ(posts_[0].as<treasure_res_s>().unknown0, 35002u);
}

TEST_F(BagHandlersTest, ItemUseAnnouncesEachStoreThatChanged) {
    struct Case {
        const char* what;
        uint32_t hp, mp;
        std::vector<float_msg_s> shown;
    };
    // Amounts are again new minus old, from 700 hp and 300 mp, so 900 hp gives 200. When both
    // change, mp is announced before hp; both amounts are -50 there, so only the kind tells the
    // two posts apart.
    const Case cases[] = {
        {"hp only", 900, 300, {{200, kFloatHp}}},
        {"both", 650, 250, {{-50, kFloatMp}, {-50, kFloatHp}}},
        {"neither", 700, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        player()->hp_store = 700;
        player()->mp_store = 300;
        feed(0xF402, use_prop_res_s{c.hp, c.mp}, kUsePropResDesc);
        EXPECT_GT(handlerUseProp(buf_), 0);
        EXPECT_EQ(player()->hp_store, c.hp);
        EXPECT_EQ(player()->mp_store, c.mp);
        // UseProp is posted last even when neither store changed.
        ASSERT_EQ(posts_.size(), c.shown.size() + 1);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(posts_[i].as<float_msg_s>().amount, c.shown[i].amount);
            EXPECT_EQ(posts_[i].as<float_msg_s>().kind, c.shown[i].kind);
        }
        EXPECT_EQ(posts_.back().name, "UseProp");
        EXPECT_EQ(posts_.back().payload.pointer(), store()->getUsePropRes());
    }
}

// Result 0 means the sale went through: the coin sound plays and no tip appears. Other results
// give the tip and no sound.
TEST_F(BagHandlersTest, OnlyASaleMadePlaysTheCoinsARefusalIsSaid) {
    feed(0xF403, sale_prop_res_s{0}, kSalePropResDesc);
    EXPECT_GT(handlerSalePropRes(buf_), 0);
    const auto& calls = eng::AudioRecorder::current()->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "playEffect");
    EXPECT_EQ(calls[0].path, "music/effect/coins.mp3");
    EXPECT_TRUE(posts_.empty());

    // Two different refusals are tried because the text does not depend on the code.
    for (uint8_t result : {1, 5}) {
        SCOPED_TRACE(int(result));
        eng::AudioRecorder::current()->clearCalls();
        posts_.clear();
        feed(0xF403, sale_prop_res_s{result}, kSalePropResDesc);
        EXPECT_GT(handlerSalePropRes(buf_), 0);
        EXPECT_TRUE(eng::AudioRecorder::current()->calls().empty());
        ASSERT_EQ(names(), std::vector<std::string>{"wm_task_show_uilayer_tips"});
        auto* tip = dynamic_cast<eng::String*>(posts_[0].payload.object());
        // Has to be an ASSERT: the next line dereferences tip, which is null if the payload is not
        // an eng::String.
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->str(), "出售失败");
    }
}

// This decoder neither clears the bag nor filters by location, unlike headlerBagGoods. One old
// entry plus two new ones gives three, including the one with location 1.
TEST_F(BagHandlersTest, PurseGoodsDecoderAppendsEveryEntryWithoutPosting) {
    bag().push_back(std::make_unique<bag_goods_s>(goods(9, 0, 999)));
    feed(0xF212, std::vector{goods(0, 1, 1001), goods(1, 0, 1002)}, kBagGoodsDesc);
    EXPECT_GT(handlerMoneyshopGoods(buf_), 0);
    ASSERT_EQ(bag().size(), 3u);
    EXPECT_EQ(bag()[1]->location, 1u);
    EXPECT_EQ(bag()[2]->goods_id, 1002u);
    EXPECT_TRUE(posts_.empty());
    clearBagGoods();
    EXPECT_TRUE(bag().empty());
}

// Every handler, fed its packet one byte short and then whole.
TEST_F(BagHandlersTest, AnIncompletePacketChangesNothingAndIsHandledOnceComplete) {
    struct Case {
        uint16_t cmd;
        int (*handler)(buf_s*);
        bool posts;
    };
    const Case cases[] = {
        {0xF201, handlerEquipInfo, true},     {0xF202, handlerArmsEquip, true},
        {0xF204, handlerBagInfo, false},      {0xF205, headlerBagGoods, true},
        {0xF206, handlerOpenCell, true},      {0xF207, headlerOperateGoods, true},
        {0xF208, handlerUseOrGetMoney, true}, {0xF209, headlerOperateMoney, true},
        {0xF211, handlerMoneyshopInfo, false}, {0xF259, handlerTreasurRes, true},
        {0xF402, handlerUseProp, true},       {0xF403, handlerSalePropRes, false},
    };
    // A body every table reads as something: the first fields are non-zero.
    const player_equip_res_s body = piece(0, 4, 2);
    // The same body serves all the commands. Whatever size of record a handler reads, it must
    // return the length of the whole packet, or the next packet in the buffer would be read from
    // the wrong place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        posts_.clear();
        // Starts each row from a fresh store, so that the zeros and empty lists expected below
        // cannot be upset by an earlier row. The entries after it have to be added again for the
        // same reason.
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::Analytics::shared().clear();
        eng::AudioRecorder::current()->clearCalls();
        bag().push_back(std::make_unique<bag_goods_s>(goods(9, 0, 999)));
        equips().push_back(std::make_unique<player_equip_res_s>(piece(99, 9)));
        player()->bag_silver = 15000;
        player()->hp_store = 700;
        SplitPacket packet(c.cmd, body, kPlayerEquipResDesc);

        packet.feedAllButLast(buf_);
        EXPECT_EQ(c.handler(buf_), -1);
        // The bytes received so far must stay in the buffer, since the second call needs them
        // again.
        EXPECT_EQ(buf_->size, static_cast<uint32_t>(packet.length() - 1));
        EXPECT_TRUE(posts_.empty());
        ASSERT_EQ(bag().size(), 1u);
        EXPECT_EQ(bag()[0]->goods_id, 999u);
        ASSERT_EQ(equips().size(), 1u);
        EXPECT_EQ(equips()[0]->equip_id, 99u);
        EXPECT_TRUE(store()->getBagInfoVec()->empty());
        EXPECT_TRUE(store()->getMoneyshopInfoVec()->empty());
        EXPECT_EQ(player()->bag_silver, 15000u);
        EXPECT_EQ(player()->hp_store, 700u);
        // Fresh records hold zeros here, so a non-zero field would mean that a handler had decoded
        // into the store before the packet was complete.
        EXPECT_EQ(store()->getArmsEquipRes()->unknown2, 0u);
        EXPECT_EQ(store()->getOpenCellRes()->store_kind, 0u);
        EXPECT_EQ(store()->getOperateGoodsRes()->operation, 0u);
        EXPECT_EQ(store()->getOperateMoneyRes()->unknown2, 0u);
        EXPECT_TRUE(coinCalls().empty());
        EXPECT_TRUE(eng::AudioRecorder::current()->calls().empty());

        packet.feedLast(buf_);
        EXPECT_EQ(c.handler(buf_), packet.length());
        EXPECT_EQ(buf_->size, 0u);
        // Compares whether anything was posted, not what; the names and payloads are checked in
        // the tests above.
        EXPECT_EQ(!posts_.empty(), c.posts);
    }
}

TEST_F(BagHandlersTest, TheDispatcherRoutesEveryBagAnswerToItsHandler) {
    struct Case {
        uint16_t cmd;
        const char* last;  // null: the handler posts nothing, reached() shows it ran
        // A plain function pointer, so the lambdas cannot capture the fixture and have to reach
        // the store through sharedGlobalDataMgr().
        bool (*reached)();
    };
    // Fills the field in rows that name a notification; it is not called for them.
    auto none = [] { return false; };
    const Case cases[] = {
        {0xF201, "equip_info", none},
        {0xF202, "ArmsEquip", none},
        {0xF204, nullptr, [] { return GlobalDataMgr::sharedGlobalDataMgr()->getBagInfoVec()->size() == 1; }},
        {0xF205, "SORT_BAG_GOODS", none},
        {0xF206, "OpenCell", none},
        {0xF207, "OperateGoods", none},
        {0xF208, "update_money", none},
        {0xF209, "OperiteMoney", none},
        {0xF211, nullptr, [] { return GlobalDataMgr::sharedGlobalDataMgr()->getMoneyshopInfoVec()->size() == 1; }},
        {0xF259, "treasure_map_notice", none},
        {0xF402, "UseProp", none},
        {0xF403, "wm_task_show_uilayer_tips", none},  // the body's first byte refuses the sale
    };
    const treasure_res_s body{7, 0};  // announced, and one record of every list
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        posts_.clear();
        // The rows without a notification expect exactly one entry in their list, which holds only
        // if the store starts out empty.
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::AudioRecorder::current()->clearCalls();
        feed(c.cmd, body, kTreasureResDesc);
        EXPECT_EQ(dispatch(), 0);
        EXPECT_EQ(buf_->size, 0u);
        if (c.last) {
            ASSERT_FALSE(posts_.empty());
            // Only the last post is compared because some handlers post more than once: the bag
            // contents, for example, post remove_bag_goods first.
            EXPECT_EQ(posts_.back().name, c.last);
        } else {
            EXPECT_TRUE(posts_.empty());
            EXPECT_TRUE(c.reached());
        }
    }
}

}  // namespace
