/*
 * Covers the handlers for chat, mail, notices and gifts: packets are fed into buf_, the handler
 * runs, and the store and the collected posts are compared. One handler, handlerMailList, serves
 * all the mail commands and picks its work by the command in the header, so the tests pass it the
 * result of head(); the others take only the buffer. The mail tests start from a known mailbox and
 * read back ids and read flags in list order. The last two tests cover split packets and a run
 * through the dispatcher.
 */
#include "Net/handlers/ChatMailHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ReplyFixture.h"

namespace {


class ChatMailHandlersTest : public reply_test::ReplyTest {
protected:
    // Appends without clearing and accepts repeated ids, which the read and delete cases rely on.
    void fillMailbox(std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) store()->getMailListVec()->push_back(std::make_unique<mail_t>(mail(id)));
    }
    std::vector<uint32_t> mailIds() {
        std::vector<uint32_t> out;
        for (const auto& m : *store()->getMailListVec()) out.push_back(m->mail_id);
        return out;
    }
    // Returns the flags as int so that they compare and print as numbers.
    std::vector<int> readFlags() {
        std::vector<int> out;
        for (const auto& m : *store()->getMailListVec()) out.push_back(m->read);
        return out;
    }
    // Title and silver follow from the id, so mail 7 is titled 信7 and holds 70 silver. The read
    // flag starts at 0.
    static mail_t mail(uint32_t id) {
        mail_t m{};
        m.mail_id = id;
        std::snprintf(m.title, sizeof m.title, "信%u", id);
        m.silver = id * 10;
        return m;
    }
};

TEST_F(ChatMailHandlersTest, ChatKeepsMessagesOnAChannelAndPostsTheLastEitherWay) {
    watchRecord<message_chat>("chatMessageRcvUILayer");
    watchRecord<message_chat>("chatMessageRcv");
    // The first field decides whether a message is stored: 1 and 2 are kept, 0 is not. The one
    // that is not kept comes last on purpose, because the last message is posted whether it was
    // stored or not.
    message_chat world{1, 0, 2, "甲:你好"};
    message_chat system{0, 0, 0, "系统:不留"};
    feed(0xF110, std::vector{world, system}, kMessageChatDesc);
    head();
    EXPECT_GT(handlerChatMessage(buf_), 0);
    ASSERT_EQ(store()->getMessageChat()->size(), 1u);
    EXPECT_STREQ(store()->getMessageChat()->front()->text, "甲:你好");
    ASSERT_EQ(names(), (std::vector<std::string>{"chatMessageRcvUILayer", "chatMessageRcv"}));
    for (const auto& post : posts_) EXPECT_STREQ(post.item<message_chat>().text, "系统:不留");

    // The list is never emptied here; a kept last message is posted as the stored one.
    posts_.clear();
    feed(0xF110, std::vector{message_chat{2, 1, 3, "乙:在"}}, kMessageChatDesc);
    head();
    EXPECT_GT(handlerChatMessage(buf_), 0);
    ASSERT_EQ(store()->getMessageChat()->size(), 2u);
    EXPECT_EQ(posts_[0].payload.pointer(), store()->getMessageChat()->back().get());

    posts_.clear();
    // A packet without messages still triggers both posts, with a null payload, so listeners must
    // be ready for null. The two stored messages stay.
    feed(0xF110, std::vector<message_chat>{}, kMessageChatDesc);
    head();
    EXPECT_EQ(handlerChatMessage(buf_), 20);
    ASSERT_EQ(posts_.size(), 2u);
    EXPECT_EQ(posts_[0].payload.pointer(), nullptr);
    EXPECT_EQ(store()->getMessageChat()->size(), 2u);
}

TEST_F(ChatMailHandlersTest, MailListIsRefilledWithoutEntriesOfIdZero) {
    watch("gmm_cs_update_email_list_data");
    fillMailbox({99});
    // The old mail 99 must go and the entry with id 0 must be skipped. In read and delete answers
    // id 0 stands for the whole mailbox, so it cannot name a single mail.
    feed(0xF421, std::vector{mail(5), mail(0), mail(7)}, kMailDesc);
    auto h = head();
    EXPECT_GT(handlerMailList(&h, buf_), 0);
    EXPECT_EQ(mailIds(), (std::vector<uint32_t>{5, 7}));
    EXPECT_STREQ(store()->getMailListVec()->back()->title, "信7");
    EXPECT_EQ(store()->getMailListVec()->back()->silver, 70u);
    ASSERT_EQ(posts_.size(), 1u);
    // The payload is the command number itself, which lets a listener tell a new list from a read
    // or a delete.
    EXPECT_EQ(posts_[0].payload.intValue(), 0xF421);
}

// An answer is a mail id and a result, where 0 means success and id 0 addresses every mail. With
// several answers in one packet only the last is kept and applied.
TEST_F(ChatMailHandlersTest, MailReadAndDeleteApplyTheKeptAnswerOnlyOnSuccess) {
    struct Case {
        const char* what;
        uint16_t cmd;
        std::vector<mail_operate_res_s> answer;
        std::vector<uint32_t> ids;
        std::vector<int> read;
        bool posts;
    };
    // The mailbox holds 12, 13, 12, which shows that a single id affects only the first match:
    // reading 12 gives flags 1, 0, 0 and deleting it leaves 13, 12. Deleting the unknown id 40
    // changes nothing but still posts, as the result was a success.
    const Case cases[] = {
        {"read all", 0xF422, {{0, 0}}, {12, 13, 12}, {1, 1, 1}, true},
        {"read one", 0xF422, {{12, 0}}, {12, 13, 12}, {1, 0, 0}, true},
        {"read refused", 0xF422, {{12, 5}}, {12, 13, 12}, {0, 0, 0}, false},
        {"the last answer counts", 0xF422, {{13, 0}, {12, 5}}, {12, 13, 12}, {0, 0, 0}, false},
        {"delete all", 0xF423, {{0, 0}}, {}, {}, true},
        {"delete one", 0xF423, {{12, 0}}, {13, 12}, {0, 0}, true},
        {"delete unknown", 0xF423, {{40, 0}}, {12, 13, 12}, {0, 0, 0}, true},
        {"delete refused", 0xF423, {{0, 1}}, {12, 13, 12}, {0, 0, 0}, false},
    };
    watch("gmm_cs_update_email_list_data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posts_.clear();
        // fillMailbox only appends, so the mails of the previous row have to be removed first.
        store()->getMailListVec()->clear();
        fillMailbox({12, 13, 12});
        feed(c.cmd, c.answer, kMailOperateResDesc);
        auto h = head();
        EXPECT_GT(handlerMailList(&h, buf_), 0);
        // The answer is stored even when it is a refusal. Calling back() needs at least one answer
        // in each row; the empty packet has its own test below.
        EXPECT_EQ(store()->m_MailOperateRes.mail_id, c.answer.back().mail_id);
        EXPECT_EQ(store()->m_MailOperateRes.result, c.answer.back().result);
        EXPECT_EQ(mailIds(), c.ids);
        EXPECT_EQ(readFlags(), c.read);
        ASSERT_EQ(posts_.size(), c.posts ? 1u : 0u);
        if (c.posts) EXPECT_EQ(posts_[0].payload.intValue(), c.cmd);
    }
}

TEST_F(ChatMailHandlersTest, AnEmptyMailAnswerDoesNotRepeatTheLastOne) {
    watch("gmm_cs_update_email_list_data");
    fillMailbox({12, 13});
    store()->m_MailOperateRes = {0, 0};  // a "delete all" answered earlier
    // With no record to decode, the kept answer must not be applied again: the {0, 0} left above
    // would wipe both mails. The handler just takes the 20 bytes and posts nothing.
    feed(0xF423, std::vector<mail_operate_res_s>{}, kMailOperateResDesc);
    auto h = head();
    EXPECT_EQ(handlerMailList(&h, buf_), 20);
    EXPECT_EQ(mailIds(), (std::vector<uint32_t>{12, 13}));
    EXPECT_TRUE(posts_.empty());
}

TEST_F(ChatMailHandlersTest, UnreadCountKeepsTheLastValueAndPostsNothing) {
    watch("gmm_cs_update_email_list_data");
    // Two counts in one packet: the later one, 3, overwrites the 4.
    feed(0xF424, std::vector{mail_unread_res_s{4}, mail_unread_res_s{3}}, kMailUnreadResDesc);
    auto h = head();
    EXPECT_GT(handlerMailList(&h, buf_), 0);
    EXPECT_EQ(store()->m_nUnReadEmailCount, 3);
    EXPECT_TRUE(posts_.empty());

    // A command the handler does not know leaves the buffer unread.
    feed(0xF425, std::vector{mail_unread_res_s{9}}, kMailUnreadResDesc);
    h = head();
    EXPECT_GT(handlerMailList(&h, buf_), 0);
    // The packet with the unknown command has left the buffer, and its 9 did not reach the count.
    EXPECT_EQ(buf_->size, 0u);
    EXPECT_EQ(store()->m_nUnReadEmailCount, 3);
}

TEST_F(ChatMailHandlersTest, NoticesAreRefilledAndTheGiftResultIsPostedAsAnInteger) {
    watch("notice_sys_res");
    watch("get_gift_res");
    // Each of the three lists starts with one old entry, so that a handler which appended instead
    // of refilling would leave one entry too many.
    store()->getNoticeSysVec()->push_back(std::make_unique<notice_t>());
    store()->getRollingNoticeVec()->push_back(std::make_unique<rolling_notice_t>());
    store()->getWarmPromptNoticeVec()->push_back(rolling_notice_t{});

    auto n = std::make_unique<notice_t>();
    n->unknown0 = 1;
    std::strcpy(n->title, "公告");
    std::strcpy(n->content, "第一行#第二行");
    feed(0xF120, std::vector{*n, *n}, kNoticeDesc);
    head();
    EXPECT_GT(handlerNoticeSysRes(buf_), 0);
    ASSERT_EQ(store()->getNoticeSysVec()->size(), 2u);
    // The # in the content is stored as it came; the handler does not split the text into lines.
    EXPECT_STREQ(store()->getNoticeSysVec()->front()->content, "第一行#第二行");

    feed(0xF121, std::vector{rolling_notice_t{1, "滚动"}}, kRollingNoticeDesc);
    head();
    EXPECT_GT(handlerRollingNoticeRes(buf_), 0);
    ASSERT_EQ(store()->getRollingNoticeVec()->size(), 1u);
    EXPECT_STREQ(store()->getRollingNoticeVec()->front()->text, "滚动");

    feed(0xF122, std::vector{rolling_notice_t{1, "提示一"}, rolling_notice_t{2, "提示二"}}, kRollingNoticeDesc);
    head();
    EXPECT_GT(handlerWarmPromptNoticeRes(buf_), 0);
    ASSERT_EQ(store()->getWarmPromptNoticeVec()->size(), 2u);
    // This list holds the notices by value, while the other two hold pointers, hence the different
    // access.
    EXPECT_STREQ((*store()->getWarmPromptNoticeVec())[1].text, "提示二");

    feed(0xF408, gift_res_s{2}, kGiftResDesc);
    head();
    EXPECT_GT(handlerGiftRes(buf_), 0);
    // Four packets were handled but only two names appear: the rolling and warm prompt handlers
    // add nothing to either of the watched notifications.
    ASSERT_EQ(names(), (std::vector<std::string>{"notice_sys_res", "get_gift_res"}));
    EXPECT_EQ(posts_[0].payload.intValue(), 0);
    EXPECT_TRUE(posts_[1].payload.isInt());
    EXPECT_EQ(posts_[1].payload.intValue(), 2);
}

TEST_F(ChatMailHandlersTest, AnIncompletePacketChangesNothingAndOnlyTheNoticesStillPost) {
    // Each row gives the command, the handler and the notification expected, null for none; the
    // notice row is marked as posting on the short packet too. bufferOnly adapts handlers that
    // take just the buffer to the two-argument form of handlerMailList. The first lambda seeds the
    // store, the second states what a short packet must leave untouched.
    checkShortThenWhole(
        {
            {0xF110, bufferOnly<handlerChatMessage>, "chatMessageRcv"},
            {0xF120, bufferOnly<handlerNoticeSysRes>, "notice_sys_res", &ReplyTest::watch, true},
            {0xF121, bufferOnly<handlerRollingNoticeRes>, nullptr},
            {0xF122, bufferOnly<handlerWarmPromptNoticeRes>, nullptr},
            {0xF408, bufferOnly<handlerGiftRes>, "get_gift_res"},
            {0xF421, handlerMailList, "gmm_cs_update_email_list_data"},
            {0xF422, handlerMailList, "gmm_cs_update_email_list_data"},
            {0xF423, handlerMailList, "gmm_cs_update_email_list_data"},
            {0xF424, handlerMailList, nullptr},
        },
        [&] {
            fillMailbox({0x31});
            store()->getNoticeSysVec()->push_back(std::make_unique<notice_t>());
            store()->getRollingNoticeVec()->push_back(std::make_unique<rolling_notice_t>());
        },
        [&] {
            EXPECT_EQ(mailIds(), std::vector<uint32_t>{0x31});
            EXPECT_EQ(readFlags(), std::vector<int>{0});
            EXPECT_TRUE(store()->getMessageChat()->empty());
            // The notice handler may post early, but it must not clear the old notice before the
            // packet is complete.
            EXPECT_EQ(store()->getNoticeSysVec()->size(), 1u);
            EXPECT_EQ(store()->getRollingNoticeVec()->size(), 1u);
            EXPECT_TRUE(store()->getWarmPromptNoticeVec()->empty());
            EXPECT_EQ(store()->m_MailOperateRes.mail_id, 0u);
            EXPECT_EQ(store()->m_nUnReadEmailCount, 0);
        });
}

// All five packets are queued first and handled by one dispatch() call, so their order matters:
// the list brings mails 3 and 4, then 4 is marked read, then 3 is deleted.
TEST_F(ChatMailHandlersTest, TheDispatcherRoutesChatAndEveryMailCommand) {
    watch("chatMessageRcv");
    watch("gmm_cs_update_email_list_data");
    feed(0xF110, std::vector{message_chat{1, 0, 1, "a:b"}}, kMessageChatDesc);
    feed(0xF421, std::vector{mail(3), mail(4)}, kMailDesc);
    feed(0xF422, std::vector{mail_operate_res_s{4, 0}}, kMailOperateResDesc);
    feed(0xF423, std::vector{mail_operate_res_s{3, 0}}, kMailOperateResDesc);
    feed(0xF424, std::vector{mail_unread_res_s{1}}, kMailUnreadResDesc);
    EXPECT_EQ(dispatch(), 0);
    // One post each for chat, list, read and delete. The unread count posts nothing, and the
    // second chat notification is not watched here.
    ASSERT_EQ(posts_.size(), 4u);
    EXPECT_EQ(posts_[3].payload.intValue(), 0xF423);
    EXPECT_EQ(mailIds(), std::vector<uint32_t>{4});
    EXPECT_EQ(readFlags(), std::vector<int>{1});
    EXPECT_EQ(store()->m_nUnReadEmailCount, 1);
}

}  // namespace
