/*
 * Drives the clock-sync exchange of a linked connection in simulated time and checks when requests
 * leave, when they are held back and what an answer stores. The fixture plays the server: it runs
 * the frame loop a second at a time, collects what the client sent and may answer it, so a test
 * needs link() before it counts requests. Other tests send one request by hand or call the
 * formulas directly. Local stamps t1 and t4 are in milliseconds, while t2 and t3 from the server
 * are in microseconds.
 */
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "ConnectionFixture.h"
#include "Net/CTimeSync.h"
#include "engine/time/Clock.h"

namespace conn_test {
namespace {

// In microseconds, so one simulated second is 100 frames of 10 ms.
constexpr int64_t kSecond = 1000000;
constexpr int64_t kFrame = 10000;

class HeartbeatTest : public ConnectionTest {
protected:
    // Runs the frame loop for whole seconds; after each second the peer answers every clock-sync
    // request it got (echoing t1, its stamps 10 ms apart) and the answer is waited for.
    void runSeconds(int seconds, bool answer = true) {
        for (int s = 0; s < seconds; ++s) {
            director().advance(kSecond, kFrame);
            for (const Bytes& p : splitPackets(peer_.read(20))) {
                // A failed ASSERT leaves only this helper; the calling test goes on with the
                // requests gathered so far.
                ASSERT_EQ(cmdOf(p), 0x0007);
                requests_.push_back(p);
                if (!answer) continue;
                buf_s* b = buf_calloc(1 << 12);
                buf_append(b, p.data(), static_cast<uint32_t>(p.size()));
                time_sync_s ts{};
                ASSERT_GT(depacket(b, kTimeSyncDesc, 4, &ts), 0);
                buf_free(b);
                ts.t2 = 5000000;
                ts.t3 = 5010000;
                peer_.send(frame(0xF007, ts, kTimeSyncDesc));
                // This waits for the answer to arrive but does not read it. The frames of the next
                // simulated second do that, so the client's t4 is taken then.
                ASSERT_TRUE(waitReadable(conn()->getSockfd(), 2000));
            }
        }
    }
    // Grows over all runSeconds calls of a test, so the expected sizes are running totals.
    std::vector<Bytes> requests_;
};

TEST_F(HeartbeatTest, EveryThreeSecondsAfterLinkingWithOnlyT1InTheFirst) {
    link();
    runSeconds(2);
    EXPECT_EQ(requests_.size(), 0u);
    runSeconds(1);
    ASSERT_EQ(requests_.size(), 1u);
    // Body: field bitmap 0x70 (t2, t3 and delay absent), then t1 alone.
    EXPECT_EQ(requests_[0][kPacketHeadSize], 0x70);
    // Nine seconds after linking in all: requests at 3, 6 and 9.
    runSeconds(6);
    EXPECT_EQ(requests_.size(), 3u);
}

TEST_F(HeartbeatTest, FiveSecondsAfterForegroundNoneInBackgroundThreeAfterRelinking) {
    link();
    runSeconds(3);
    ASSERT_EQ(requests_.size(), 1u);
    AppDelegate app;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    runSeconds(12);
    EXPECT_EQ(requests_.size(), 1u);

    app.applicationWillEnterForeground();
    runSeconds(4);
    EXPECT_EQ(requests_.size(), 1u);
    runSeconds(1);
    EXPECT_EQ(requests_.size(), 2u);
    runSeconds(5);
    EXPECT_EQ(requests_.size(), 3u);

    // A new link brings back the three-second interval, which the return to the foreground had
    // made five.
    link();
    runSeconds(3);
    EXPECT_EQ(requests_.size(), 4u);
    runSeconds(3);
    EXPECT_EQ(requests_.size(), 5u);
}

// The unanswered request also makes the link silent: ten seconds after it the link is closed as lost.
TEST_F(HeartbeatTest, NoSecondRequestBeforeTheFirstIsAnsweredAndTheSilentLinkIsLost) {
    auto lost = PostLog::observe("NO_NETWORK");
    link();
    runSeconds(12, false);
    EXPECT_EQ(requests_.size(), 1u);
    // While the request is out its t1 is newer than t4, so the unsigned delay wraps far above the
    // limit; nothing is sent and 200 is stored instead.
    EXPECT_EQ(store()->getTimeSync()->delay, 200u);
    EXPECT_EQ(lost->count(), 0u);
    // The request left at second 3, so its ten silent seconds end in second 13, not within the
    // first 12.
    runSeconds(1, false);
    EXPECT_EQ(lost->count(), 1u);
    EXPECT_EQ(conn()->getSockfd(), -1);
}

TEST_F(HeartbeatTest, AnswerEightyMsLaterWithStampsTenMsApartGivesDelay70Offset35) {
    link();
    auto ticks = PostLog::observe("gmm_cs_update_tick_packet");
    conn()->getTimeSync(0);
    auto sent = splitPackets(peer_.read());
    ASSERT_EQ(sent.size(), 1u);
    buf_s* b = buf_calloc(1 << 12);
    buf_append(b, sent[0].data(), static_cast<uint32_t>(sent[0].size()));
    time_sync_s ts{};
    ASSERT_GT(depacket(b, kTimeSyncDesc, 4, &ts), 0);
    buf_free(b);
    EXPECT_EQ(ts.t1, CTimeSync::getSystemTime());

    ts.t2 = 1700000000000000ull;
    ts.t3 = ts.t2 + 10000;
    peer_.send(frame(0xF007, ts, kTimeSyncDesc));
    // The clock moves only here, so t4 - t1 is 80 ms. The server held the request for 10000
    // microseconds, or 10 ms, which leaves a delay of 70 and an offset of half that, 35.
    eng::Clock::advance(80000);
    pollWhenReadable();

    const time_sync_s* got = store()->getTimeSync();
    EXPECT_EQ(got->delay, 70u);
    EXPECT_EQ(got->offset, 35u);
    EXPECT_EQ(got->t4, ts.t1 + 80);
    EXPECT_EQ(ticks->values, (std::vector<intptr_t>{35}));
}

TEST_F(HeartbeatTest, DelayLimitIsSixtySecondsInclusive) {
    link();
    struct Case {
        uint64_t t4;
        bool sends;
        uint64_t storedDelay;
    } cases[] = {{60000, true, 60000}, {60001, false, 200}};
    for (const Case& c : cases) {
        *store()->getTimeSync() = time_sync_s{};
        // With the other stamps zero, the delay is t4 itself.
        store()->getTimeSync()->t4 = c.t4;
        conn()->getTimeSync(0);
        EXPECT_EQ(!splitPackets(peer_.read(c.sends ? 100 : 20)).empty(), c.sends) << c.t4;
        if (!c.sends) {
            EXPECT_EQ(store()->getTimeSync()->delay, c.storedDelay);
        }
    }
}

TEST(TimeSyncFormulas, DelayOffsetAndDelta) {
    EXPECT_EQ(CTimeSync::calDelayTime(1000, 5000000, 5010000, 1080), 70u);
    EXPECT_EQ(CTimeSync::calOffsetTime(1000, 5000000, 5010000, 1080), 35u);
    // A request still out: t1 newer than t4 wraps.
    EXPECT_GT(CTimeSync::calDelayTime(2000, 0, 0, 1000), uint64_t(UINT32_MAX));
    int flag = 0;
    EXPECT_EQ(CTimeSync::delta_t(1000, 999000, 1000000, 1002, flag), 1u);
    EXPECT_EQ(flag, 1);
    flag = 7;
    // In milliseconds the server times are 1001 and 1003, later than 1000 and 1002. Starting from
    // 7 shows that the flag is not written, as 0 or 1 could be mistaken for a result.
    CTimeSync::delta_t(1000, 1001000, 1003000, 1002, flag);
    EXPECT_EQ(flag, 7);  // both server times later: left as it was
}

TEST(TimeSyncFormulas, SystemTimeFollowsTheEngineClockInMilliseconds) {
    eng::Clock::reset();
    uint64_t before = CTimeSync::getSystemTime();
    // 2.5 ms counts as 2, since the part below a millisecond is dropped.
    eng::Clock::advance(2500);
    EXPECT_EQ(CTimeSync::getSystemTime() - before, 2u);
    EXPECT_EQ(CTimeSync::getCTimeSync(), CTimeSync::getCTimeSync());
    CTimeSync::purgeCTimeSync();
    EXPECT_FALSE(CTimeSync::exists());
    eng::Clock::reset();
}

}  // namespace
}  // namespace conn_test
