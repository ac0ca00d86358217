// Replies fed as bytes written from the wire tables (WireBytes.h), not encoded with the client's own
// field tables, and checked field by field in the store: a table whose fields of one type are
// swapped, or which follows the offset order where the wire does not, fails here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ReplyFixture.h"
#include "WireBytes.h"
#include "engine/platform/FileUtils.h"

namespace {

using wire::Bytes;
using wire::Record;

class ReplyBytesTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        eng::FileUtils::shared().setWritablePath(writable_.str());  // the level file goes there
    }
    // The packet through the dispatcher, as the network poll hands it over.
    void receive(uint16_t cmd, const std::vector<Record>& records) {
        Bytes p = wire::packet(cmd, wire::body(records));
        ASSERT_GE(buf_append(buf_, p.data(), static_cast<uint32_t>(p.size())), 0);
        dispatch();
        EXPECT_EQ(buf_->size, 0u);
    }
};

// The encoder itself, against the codec's worked example: {u16 0, u16 5, u32 300, "ab"} as
// command 0x0415, sequence 7, user id 1234, version 0x1001.
TEST(WireBytes, WritesTheWorkedExampleByteForByte) {
    const Bytes body = Record().u(0).u(5).u(300).text("ab").bytes();
    EXPECT_EQ(body, (Bytes{0x80, 0x05, 0x82, 0x2C, 0x02, 0x61, 0x62}));
    const Bytes head = {0xFF, 0xFF, 0x00, 0x1B, 0x04, 0x15, 0x71, 0x13, 0x00, 0x00,
                        0x00, 0x07, 0x00, 0x00, 0x04, 0xD2, 0x00, 0x00, 0x10, 0x01};
    Bytes expected = head;
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(wire::packet(0x0415, body, 7, 1234, 0x1001), expected);
    // Nine fields take two bitmap bytes; field 8 is the top bit of the second.
    EXPECT_EQ(Record().u(1).u(1).u(1).u(1).u(1).u(1).u(1).u(1).u(0).bytes(),
              (Bytes{0x00, 0x80, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Record().i(-1).i(64).bytes(), (Bytes{0x00, 0x01, 0x81, 0x00}));
}

// 0xF200: 48 fields in offset order, every one with its own value.
TEST_F(ReplyBytesTest, PlayerRecordFillsEveryFieldFromItsWirePlace) {
    Record r;
    r.u(3).u(2).u(1).u(5).u(47);                               // pk mode, sex, job, vip, level
    r.u(1010).u(1012).u(1014).u(1016).u(1018);                 // the five u16 not read
    r.u(321).u(654);                                           // x, y
    for (uint32_t i = 0; i < 30; ++i) r.u(100000 + 7 * i);     // u32 at 24 ... 140
    r.text("t144").text("t176").text("青龙帮").text("t240").text("林风").text("icon_07");
    receive(0xF200, {r});

    const player_subset& p = *player();
    EXPECT_EQ(p.pk_mode, 3u);
    EXPECT_EQ(p.sex, 2u);
    EXPECT_EQ(p.job, 1u);
    EXPECT_EQ(p.vip_level, 5u);
    EXPECT_EQ(p.level, 47u);
    EXPECT_EQ(p.unknown10, 1010u);
    EXPECT_EQ(p.unknown12, 1012u);
    EXPECT_EQ(p.unknown14, 1014u);
    EXPECT_EQ(p.unknown16, 1016u);
    EXPECT_EQ(p.unknown18, 1018u);
    EXPECT_EQ(p.x, 321u);
    EXPECT_EQ(p.y, 654u);
    const uint32_t* words[] = {&p.reputation, &p.honour,       &p.combat_power,  &p.attack,       &p.defence,
                               &p.mp_max,     &p.mp,           &p.hp_max,        &p.hp,           &p.crit_resist,
                               &p.crit,       &p.pierce,       &p.hit,           &p.block,        &p.dodge,
                               &p.attribute12, &p.gang_id,     &p.unknown92,     &p.role_id,      &p.map_id,
                               &p.bag_yuanbao, &p.bag_silver,  &p.purse_yuanbao, &p.purse_silver, &p.exp,
                               &p.exp_next,   &p.cultivation,  &p.gang_contribution, &p.mp_store, &p.hp_store};
    for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(*words[i], 100000 + 7 * i) << "u32 number " << i;
    EXPECT_STREQ(p.text144, "t144");
    EXPECT_STREQ(p.text176, "t176");
    EXPECT_STREQ(p.gang_name, "青龙帮");
    EXPECT_STREQ(p.text240, "t240");
    EXPECT_STREQ(p.role_name, "林风");
    EXPECT_STREQ(p.icon, "icon_07");
}

// 0xF231: the wire carries the u32 at 28 before the defence at 24.
TEST_F(ReplyBytesTest, LevelUpReadsTheDefenceAfterTheWordAtTwentyEight) {
    player()->hp = 1;
    receive(0xF231, {Record().u(11).u(22).u(33).u(44).u(5555).u(6666).u(777).u(888).u(999).u(1010).u(21)});
    const level_up_res_s& l = *store()->getLevelUpRes();
    EXPECT_EQ(l.crit, 11u);
    EXPECT_EQ(l.dodge, 22u);
    EXPECT_EQ(l.unknown4, 33u);
    EXPECT_EQ(l.unknown8, 44u);
    EXPECT_EQ(l.hp_max, 5555u);
    EXPECT_EQ(l.mp_max, 6666u);
    EXPECT_EQ(l.attack, 777u);
    EXPECT_EQ(l.unknown28, 888u);
    EXPECT_EQ(l.defence, 999u);
    EXPECT_EQ(l.unknown32, 1010u);
    EXPECT_EQ(l.level, 21u);
    const player_subset& p = *player();
    EXPECT_EQ(p.crit, 11u);
    EXPECT_EQ(p.dodge, 22u);
    EXPECT_EQ(p.hp_max, 5555u);
    EXPECT_EQ(p.hp, 5555u);
    EXPECT_EQ(p.mp_max, 6666u);
    EXPECT_EQ(p.mp, 6666u);
    EXPECT_EQ(p.attack, 777u);
    EXPECT_EQ(p.defence, 999u);
    EXPECT_EQ(p.level, 21u);
}

// 0xF207: seven u16 and the goods id, a swap of any two of them shows.
TEST_F(ReplyBytesTest, GoodsOperationKeepsEachSmallFieldInItsPlace) {
    receive(0xF207, {Record().u(0).u(2).u(17).u(9).u(1).u(0).u(4).u(3000123)});
    const operate_goods_res_s& g = *store()->getOperateGoodsRes();
    EXPECT_EQ(g.del_err, 0u);
    EXPECT_EQ(g.operation, 2u);
    EXPECT_EQ(g.count, 17u);
    EXPECT_EQ(g.cell, 9u);
    EXPECT_EQ(g.src_location, 1u);
    EXPECT_EQ(g.dst_location, 0u);
    EXPECT_EQ(g.type, 4u);
    EXPECT_EQ(g.goods_id, 3000123u);
}

// 0xF014, a list: fields 4 and 5 travel as the u16 at 8, then the one at 6; the last record stays.
TEST_F(ReplyBytesTest, RoleCreationReadsTheWordAtEightBeforeTheOneAtSix) {
    auto role = [](uint16_t result, const char* name) {
        return Record().u(result).u(2).u(4).u(8).u(6).text(name).u(44).u(48);
    };
    receive(0xF014, {role(0, "旧名"), role(1, "新人")});
    const create_role_res_s& c = store()->m_CreateRoleRes;
    EXPECT_EQ(c.result, 1u);
    EXPECT_EQ(c.unknown2, 2u);
    EXPECT_EQ(c.unknown4, 4u);
    EXPECT_EQ(c.unknown6, 6u);
    EXPECT_EQ(c.unknown8, 8u);
    EXPECT_STREQ(c.role_name, "新人");
}

// 0xF010, a list of servers in wire order.
TEST_F(ReplyBytesTest, ServerListKeepsEveryServerAndFieldInOrder) {
    auto server = [](uint32_t n, const char* name) {
        return Record().u(n).u(n + 1).u(n + 2).u(n + 3).u(n + 4).u(n + 5).u(1000 + n).u(n % 2).u(7000 + n).text(name);
    };
    receive(0xF010, {server(1, "一区"), server(10, "二区 白虎")});
    const OwnedList<serverres_s>& list = *store()->getServerListVec();
    ASSERT_EQ(list.size(), 2u);
    const uint32_t first[] = {1, 10};
    const char* names[] = {"一区", "二区 白虎"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const serverres_s& s = *list[i];
        const uint32_t n = first[i];
        EXPECT_EQ(s.state, n);
        EXPECT_EQ(s.shown, n + 1);
        EXPECT_EQ(s.unknown2, n + 2);
        EXPECT_EQ(s.role_sex, n + 3);
        EXPECT_EQ(s.role_job, n + 4);
        EXPECT_EQ(s.role_level, n + 5);
        EXPECT_EQ(s.last_login, 1000 + n);
        EXPECT_EQ(s.has_role, n % 2);
        EXPECT_EQ(s.server_id, 7000 + n);
        EXPECT_STREQ(s.name, names[i]);
    }
}

}  // namespace
