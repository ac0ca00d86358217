// The pending mark of a paid or claim control: what frees it (the reply to its own command, the link
// closing, the time-out) and what does not.

#include "ConnectionFixture.h"
#include "Common/records/activity.h"
#include "Net/PendingRequest.h"
#include "engine/time/Clock.h"

namespace conn_test {
namespace {

constexpr uint16_t kShake = 0x0641;

Bytes shakeReply(uint16_t cmd) {
    money_tree_res_s res{1, 0, 500, 0};
    return frame(cmd, res, kMoneyTreeResDesc);
}
Bytes stateReply() {
    money_tree_info_res_s res{1, 1};
    return frame(0xF640, res, kMoneyTreeInfoResDesc);
}

TEST_F(ConnectionTest, AMarkWaitsForTheReplyToItsOwnCommand) {
    link();
    PendingRequest shake;
    PendingRequest other;
    EXPECT_FALSE(shake.pending());
    ASSERT_TRUE(shake.begin(kShake));
    ASSERT_TRUE(other.begin(0x0640));
    EXPECT_FALSE(shake.begin(kShake)) << "a second tap while the first is out";
    EXPECT_TRUE(shake.pending());

    // Another command's reply, and a request id coming from the server, answer nothing of this mark.
    peer_.send(stateReply() + shakeReply(0x0641));
    pollWhenReadable();
    EXPECT_TRUE(shake.pending());
    EXPECT_FALSE(other.pending());

    peer_.send(shakeReply(0xF641));
    pollWhenReadable();
    EXPECT_FALSE(shake.pending()) << "an answer or a refusal alike frees it";
    EXPECT_TRUE(shake.begin(kShake));
    shake.end();
    EXPECT_FALSE(shake.pending());
}

TEST_F(ConnectionTest, AMarkLapsesAfterFiveSecondsWithoutAnswer) {
    link();
    PendingRequest shake;
    ASSERT_TRUE(shake.begin(kShake));
    eng::Clock::advance(PendingRequest::kTimeoutMicros - 1);
    EXPECT_TRUE(shake.pending());
    eng::Clock::advance(1);
    EXPECT_FALSE(shake.pending());
    EXPECT_TRUE(shake.begin(kShake));

    // A payment that no reply names is freed by time alone.
    PendingRequest pay;
    ASSERT_TRUE(pay.begin(PendingRequest::kNoReply));
    peer_.send(shakeReply(0xF641) + shakeReply(0xF000));
    pollWhenReadable();
    EXPECT_TRUE(pay.pending());
    eng::Clock::advance(PendingRequest::kTimeoutMicros);
    EXPECT_FALSE(pay.pending());
}

TEST_F(ConnectionTest, TheLinkClosingClearsEveryMark) {
    link();
    PendingRequest shake;
    PendingRequest pay;
    ASSERT_TRUE(shake.begin(kShake));
    ASSERT_TRUE(pay.begin(PendingRequest::kNoReply));
    peer_.closeClient();
    pollWhenReadable();
    EXPECT_FALSE(shake.pending());
    EXPECT_FALSE(pay.pending());

    // So does a new link (the relogin), which drops whatever the old one had on its way.
    link();
    ASSERT_TRUE(shake.begin(kShake));
    link();
    EXPECT_FALSE(shake.pending());
}

}  // namespace
}  // namespace conn_test
