/*
 * Feeds shop and VIP reply packets through the dispatcher and checks what stays in the store, what
 * reaches the player and what is posted. A test appends wire bytes to buf_, calls dispatch(), then
 * compares store() with what it sent and posts_ with the watched names. Both buf_ and posts_
 * outlive a dispatch, so a test with several rounds clears posts_ between them, and the
 * short-packet test relies on buf_ keeping its bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/records/shop.h"
#include "Net/handlers/ActivityHandlers.h"
#include "ReplyFixture.h"
#include "WireBytes.h"
#include "support/LogCapture.h"

namespace {

// Shared by the shop list and the VIP state; the integer it carries is the command, so 0xF434 and
// 0xF430 tell the two apart.
constexpr const char* kResponse = "gmm_cs_update_server_response_data";

// VIP shop row on the wire: goods id, count left, price, seconds left.
wire::Record shopRow(uint32_t goods, uint32_t left, uint32_t price, uint32_t seconds) {
    return wire::Record().u(goods).u(left).u(price).u(seconds);
}
// VIP state on the wire: u8 result, u16 level, u32 seconds left.
wire::Record openRow(uint8_t result, uint16_t level, uint32_t seconds) {
    return wire::Record().u(result).u(level).u(seconds);
}

class ShopHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        watch(kResponse);
    }
    void append(const wire::Bytes& bytes) { buf_append(buf_, bytes.data(), static_cast<uint32_t>(bytes.size())); }
    std::vector<intptr_t> postedIds() const {
        std::vector<intptr_t> out;
        for (const auto& p : posts_) out.push_back(p.payload.intValue());
        return out;
    }
    // Copies the owned rows into plain numbers, in the order m_VipShopResVec holds them, so one
    // comparison covers count, order and values.
    std::vector<std::vector<uint32_t>> shopRows() {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& r : store()->m_VipShopResVec) out.push_back({r->goods_id, r->count_left, r->price, r->seconds_left});
        return out;
    }
};

TEST_F(ShopHandlersTest, AShopListReplacesTheKeptRowsAndAnEmptyOneEmptiesThemAndStillPosts) {
    store()->m_VipShopResVec.push_back(std::make_unique<vip_shop_res_s>(vip_shop_res_s{1, 1, 1, 1}));
    testing_support::LogCapture log;
    append(wire::packet(0xF434, wire::body({shopRow(93011, 2, 30, 125), shopRow(95002, 0, 88, 60)})));
    EXPECT_EQ(dispatch(), 0);
    EXPECT_EQ(shopRows(), (std::vector<std::vector<uint32_t>>{{93011, 2, 30, 125}, {95002, 0, 88, 60}}));
    EXPECT_EQ(postedIds(), std::vector<intptr_t>{0xF434});
    EXPECT_TRUE(log.contains("the sturct of da: \n"));
    EXPECT_TRUE(log.contains("da_used 2"));

    posts_.clear();
    // A packet with no row still counts as an answer: the two rows kept above must go, and the
    // post must go out all the same.
    append(wire::packet(0xF434, {}));
    EXPECT_EQ(dispatch(), 0);
    EXPECT_TRUE(store()->m_VipShopResVec.empty());
    EXPECT_EQ(postedIds(), std::vector<intptr_t>{0xF434});
}

TEST_F(ShopHandlersTest, AStateListKeepsItsLastEntryAndGivesThePlayerItsLevel) {
    player()->vip_level = 0;
    // Three states in one packet, of which the third, {0, 2, 90061}, must win in m_VipOpenRes and
    // in the player's vip_level, not the one with the highest level, 3.
    append(wire::packet(0xF430, wire::body({openRow(2, 1, 10), openRow(4, 3, 86400), openRow(0, 2, 90061)})));
    EXPECT_EQ(dispatch(), 0);
    EXPECT_EQ(store()->m_VipOpenRes.result, 0);
    EXPECT_EQ(store()->m_VipOpenRes.vip_level, 2);
    EXPECT_EQ(store()->m_VipOpenRes.seconds_left, 90061u);
    EXPECT_EQ(player()->vip_level, 2);
    EXPECT_EQ(postedIds(), std::vector<intptr_t>{0xF430});
}

TEST_F(ShopHandlersTest, PurchaseAndExchangeResultsArePostedAsRecordsOfTheirOwn) {
    watchRecord<buy_goods_res_s>("tradeSys_buy_goods");
    watchRecord<exchange_prop_res_s>("exchange_tupu_result");
    // Both packets are queued before a single dispatch(), which works through the buffer in order,
    // so posts_[0] is the purchase and posts_[1] the exchange.
    append(wire::packet(0xF401, wire::body({wire::Record().u(0).u(4321).u(1)})));
    append(wire::packet(0xF407, wire::body({wire::Record().u(1)})));
    EXPECT_EQ(dispatch(), 0);
    ASSERT_EQ(names(), (std::vector<std::string>{"tradeSys_buy_goods", "exchange_tupu_result"}));
    const auto buy = posts_[0].item<buy_goods_res_s>();
    EXPECT_EQ(buy.result, 0);
    EXPECT_EQ(buy.value, 4321u);
    EXPECT_EQ(buy.shop_type, 1u);
    EXPECT_EQ(posts_[1].item<exchange_prop_res_s>().result, 1);
}

// One byte short, no reply posts or changes anything; its last byte completes it.
TEST_F(ShopHandlersTest, AShortReplyIsKeptUntilItCompletes) {
    struct Case {
        uint16_t cmd;
        wire::Bytes packet;
    };
    const std::vector<Case> cases = {
        {0xF434, wire::packet(0xF434, wire::body({shopRow(93011, 2, 30, 125)}))},
        {0xF430, wire::packet(0xF430, wire::body({openRow(4, 3, 500)}))},
        {0xF401, wire::packet(0xF401, wire::body({wire::Record().u(1).u(20).u(2)}))},
        {0xF407, wire::packet(0xF407, wire::body({wire::Record().u(3)}))},
    };
    watch("tradeSys_buy_goods");
    watch("exchange_tupu_result");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cmd);
        posts_.clear();
        // Without this the 0xF430 case would leave result 4 in m_VipOpenRes, and the check for 0
        // in the 0xF401 case would fail. The seed row and level below must come after it.
        GlobalDataMgr::purgeGlobalDataMgr();
        store()->m_VipShopResVec.push_back(std::make_unique<vip_shop_res_s>(vip_shop_res_s{7, 7, 7, 7}));
        player()->vip_level = 1;
        append(wire::Bytes(c.packet.begin(), c.packet.end() - 1));
        dispatch();
        EXPECT_TRUE(posts_.empty());
        EXPECT_EQ(buf_->size, c.packet.size() - 1);
        EXPECT_EQ(shopRows(), (std::vector<std::vector<uint32_t>>{{7, 7, 7, 7}}));
        EXPECT_EQ(player()->vip_level, 1);
        EXPECT_EQ(store()->m_VipOpenRes.result, 0);

        // Adds just the missing byte; the rest must still lie in buf_ from the first dispatch().
        append(wire::Bytes(c.packet.end() - 1, c.packet.end()));
        dispatch();
        EXPECT_EQ(buf_->size, 0u);
        ASSERT_EQ(posts_.size(), 1u);
        // The purchase and exchange replies post under their own names, so the command is looked
        // for just where kResponse was used.
        if (posts_[0].name == kResponse) EXPECT_EQ(posts_[0].payload.intValue(), c.cmd);
    }
}

}  // namespace
