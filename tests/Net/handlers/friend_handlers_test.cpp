/*
 * Checks the replies for the friend list, the blacklist, the friend search and the friend
 * operations. All of them post under one name with their command number as the payload, so an
 * observer learns from the number which part of the store to read again. Packets are built either
 * from structs and their field tables or, through feedWire, field by field in wire order, which
 * also tests the tables themselves. Except where a broken body is tested, the packets go through
 * the dispatcher.
 */
#include "Net/handlers/FriendHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ReplyFixture.h"
#include "WireBytes.h"

namespace {

constexpr const char* kFriendPost = "gmm_cs_update_friend_list";

// Level and number are derived from the id, so that rows differ: 303 gives level 13 and number
// 606. The names are cut to their room and always terminated.
friend_listsres_s friendRow(uint32_t id, const char* name, uint8_t state = 0) {
    friend_listsres_s row{};
    row.player_id = id;
    row.level = 10 + id % 10;
    row.state = state;
    std::snprintf(row.name, sizeof row.name, "%s", name);
    std::snprintf(row.sect, sizeof row.sect, "华山");
    row.number = id * 2;
    return row;
}

friend_looksres_s searchRow(uint32_t found, uint32_t id, const char* name) {
    friend_looksres_s row{};
    row.found = found;
    row.player_id = id;
    std::snprintf(row.name, sizeof row.name, "%s", name);
    row.level = 30;
    return row;
}

class FriendHandlersTest : public reply_test::ReplyTest {
protected:
    void SetUp() override {
        ReplyTest::SetUp();
        watch(kFriendPost);
    }
    // Appends to the buffer and does not dispatch, so a test can queue several packets and handle
    // them in one go.
    void feedWire(uint16_t cmd, const std::vector<wire::Record>& rows) {
        wire::Bytes bytes = wire::packet(cmd, wire::body(rows));
        buf_append(buf_, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    // Works for friend rows and search rows alike, as both have a player_id. Each entry is
    // dereferenced, so the list must not contain null pointers.
    template <class T>
    static std::vector<uint32_t> ids(const OwnedList<T>& list) {
        std::vector<uint32_t> out;
        for (const auto& row : list) out.push_back(row->player_id);
        return out;
    }
    // Gives the posted command numbers in the order of the posts.
    std::vector<int> postedIds() const {
        std::vector<int> out;
        for (const auto& p : posts_) out.push_back(static_cast<int>(p.payload.intValue()));
        return out;
    }
};

TEST_F(FriendHandlersTest, ListRepliesReplaceTheirListWithoutRowsOfIdZeroAndPostTheirCommand) {
    struct Case {
        uint16_t cmd;
        // A pointer to the getter lets the same steps run against either list.
        OwnedList<friend_listsres_s>* (GlobalDataMgr::*list)();
    };
    for (const Case& c : {Case{0xF302, &GlobalDataMgr::getFriendList}, Case{0xF303, &GlobalDataMgr::getFriendBlackList}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cmd);
        posts_.clear();
        // The reference is taken before the dispatch and read after it, so the handler has to
        // refill this list in place.
        OwnedList<friend_listsres_s>& list = *(store()->*c.list)();
        // Row 999 stands for an older reply and must not survive the new one.
        list.push_back(std::make_unique<friend_listsres_s>(friendRow(999, "旧")));
        // The row with id 0 is skipped on storing, so 303 moves up from the third place to index
        // 1.
        feed(c.cmd, std::vector{friendRow(301, "张三"), friendRow(0, "无"), friendRow(303, "李四", 2)},
             kFriendListsResDesc);
        dispatch();
        EXPECT_EQ(ids(list), (std::vector<uint32_t>{301, 303}));
        EXPECT_STREQ(list[1]->name, "李四");
        EXPECT_EQ(list[1]->state, 2);
        // The braces make a vector with one element, the command, and not a vector of that size.
        EXPECT_EQ(postedIds(), std::vector<int>{c.cmd});

        // An empty reply empties the list and still posts.
        posts_.clear();
        feed(c.cmd, std::vector<friend_listsres_s>{}, kFriendListsResDesc);
        dispatch();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(postedIds(), std::vector<int>{c.cmd});
    }
}

TEST_F(FriendHandlersTest, AListBodyThatDoesNotDecodeLeavesTheListEmptyAndPostsNothing) {
    struct Case {
        uint16_t cmd;
        int (*handler)(pkt_head_s*, buf_s*);
    };
    for (const Case& c : {Case{0xF302, friendHandler}, Case{0xF303, friendBlackHandler}, Case{0xF305, friendSearchHandler}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.cmd);
        posts_.clear();
        // The store lives on through the loop, so each case starts again with exactly one row in
        // each of the three lists.
        store()->getFriendList()->clear();
        store()->getFriendBlackList()->clear();
        store()->getSearchFriendList()->clear();
        store()->getFriendList()->push_back(std::make_unique<friend_listsres_s>(friendRow(1, "甲")));
        store()->getFriendBlackList()->push_back(std::make_unique<friend_listsres_s>(friendRow(2, "乙")));
        store()->getSearchFriendList()->push_back(std::make_unique<friend_looksres_s>(searchRow(1, 3, "丙")));
        const size_t before = store()->getFriendList()->size() + store()->getFriendBlackList()->size() +
                              store()->getSearchFriendList()->size();
        // The own list is cleared before its body is decoded, so a short body costs the old rows:
        // the total falls from 3 to 2. Nothing is posted at that point, so observers are not told.
        feedShortThenWhole(c.cmd, c.handler, [&] {
            EXPECT_TRUE(posts_.empty());
            const size_t after = store()->getFriendList()->size() + store()->getFriendBlackList()->size() +
                                 store()->getSearchFriendList()->size();
            EXPECT_EQ(after, before - 1);  // only the reply's own list was emptied
        });
    }
}

TEST_F(FriendHandlersTest, FriendAndSearchRowsWrittenFromTheWireTables) {
    // The values follow the wire order: id, level, state, name, sect, number and the two small
    // ones. The large id would be damaged by a decoder that kept only 16 bits.
    feedWire(0xF302, {wire::Record().u(0x50000123).u(42).u(1).text("王五").text("日月神教").u(7).u(3).u(4)});
    // Search rows have another order, with the found flag before the id and the name before the
    // level.
    feedWire(0xF305, {wire::Record().u(0).u(0).text("").u(0).u(0).u(0).u(0).u(0),
                      wire::Record().u(1).u(305).text("abc").u(31).u(8).u(1).u(2).u(9)});
    dispatch();

    ASSERT_EQ(store()->getFriendList()->size(), 1u);
    const friend_listsres_s& f = *store()->getFriendList()->front();
    EXPECT_EQ(f.player_id, 0x50000123u);
    EXPECT_EQ(f.level, 42u);
    EXPECT_EQ(f.state, 1);
    EXPECT_STREQ(f.name, "王五");
    EXPECT_STREQ(f.sect, "日月神教");
    EXPECT_EQ(f.number, 7u);
    EXPECT_EQ(f.small1, 3);
    EXPECT_EQ(f.small2, 4);

    // Every search row stays, found 0 included.
    ASSERT_EQ(store()->getSearchFriendList()->size(), 2u);
    EXPECT_EQ(store()->getSearchFriendList()->at(0)->found, 0u);
    const friend_looksres_s& s = *store()->getSearchFriendList()->at(1);
    EXPECT_EQ(s.found, 1u);
    EXPECT_EQ(s.player_id, 305u);
    EXPECT_STREQ(s.name, "abc");
    EXPECT_EQ(s.level, 31u);
    EXPECT_EQ(s.number, 8u);
    EXPECT_EQ(s.sex, 1);
    EXPECT_EQ(s.job, 2);
    EXPECT_EQ(s.last, 9);
    // One dispatch handled both queued packets, in the order in which they arrived.
    EXPECT_EQ(postedIds(), (std::vector<int>{0xF302, 0xF305}));
}

TEST_F(FriendHandlersTest, OperationRepliesKeepTheLastRowAndPostTheirOwnCommandAfterIt) {
    // What an observer sees while the post runs.
    std::vector<friend_operate_res_s> seen;
    // Copies the stored record at the moment of the post. That proves the store is written first,
    // and it saves a value which the next command overwrites, since all five commands share this
    // one record.
    struct Seer : eng::Ref {
        std::vector<friend_operate_res_s>* seen;
        void on(const eng::NotificationPayload&) {
            seen->push_back(GlobalDataMgr::sharedGlobalDataMgr()->m_FriendOperateRes);
        }
    };
    auto seer = eng::RefPtr<Seer>::adopt(new Seer);
    // Has to be set before the dispatch, as the callback writes through this pointer without
    // checking it.
    seer->seen = &seen;
    eng::NotificationCenter::shared().addObserver(seer.get(), &Seer::on, kFriendPost);

    const std::vector<uint16_t> cmds = {0xF300, 0xF301, 0xF304, 0xF306, 0xF308};
    for (uint16_t cmd : cmds)
        feed(cmd, std::vector{friend_operate_res_s{1, "先"}, friend_operate_res_s{cmd + 1000u, "赵六"}},
             kFriendOperateResDesc);
    dispatch();
    // The observer writes into a local vector, so it must be unregistered before the test ends.
    eng::NotificationCenter::shared().removeAllObservers(seer.get());

    EXPECT_EQ(postedIds(), std::vector<int>(cmds.begin(), cmds.end()));
    ASSERT_EQ(seen.size(), cmds.size());
    for (size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(seen[i].result, cmds[i] + 1000u);
        EXPECT_STREQ(seen[i].text, "赵六");
    }
}

}  // namespace
