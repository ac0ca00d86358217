// The arena and game-copy windows against the stand-in game server's world model: its arena and
// copy lines, the answers to the challenge, the claim and the clearing, and the pushes after entering
// the world, a copy and the arena.

#include "CompetitionTest.h"
#include "Common/helpers.h"
#include "Common/records/login_requests.h"
#include "Net/CTimeSync.h"
#include "GameScene/ActivitySys/GameCopyLayer.h"
#include "GameScene/ActivitySys/TianBangLayer.h"
#include "GameScene/ActivitySys/competitiveSys.h"
#include "GameScene/UI/SystemWindows.h"
#include "UIComponent/challengeLayer.h"

namespace activity_test {
namespace {

class CompetitionsStandinTest : public CompetitionTest {
protected:
    void SetUp() override {
        CompetitionTest::SetUp();
        // Empties the goods window slot for these tests, after the base fixture has done its own
        // setup.
        SystemWindows::goodsLayer.install(nullptr);
    }
    std::string scenarioLines() const override {
        // The numbers return in the checks below: rank 12, streak 6, 4 challenges left and 125
        // seconds of cooldown. copy_state counts from 1, so "copy_state 4 321" ends up in
        // values[3].
        return "player role_id 1001\n"
               "arena challenges_left 4\n"
               "arena win_streak 6\n"
               "arena rank 12\n"
               "arena cooldown_in 125\n"
               "opponent 2001 1 1 28 8 铁手\n"
               "opponent 2002 2 2 30 9 柳烟\n"
               "opponent 2003 1 2 33 10 孤鸿\n"
               "ranking 3001 1 1 45 1 剑圣\n"
               "ranking 3002 2 2 43 2 琴仙\n"
               "copy_state 4 321\n"
               "copy_state 8 3\n"
               "copy_award 1 500 0 20 91101#91201\n"
               "arena_result 0 300 100 10\n";
    }
    // The clock-sync record of a server whose clock is the wall clock, as the stand-in's is.
    static void syncClockWithServer() {
        // Has to run before the window opens, because the cooldown shown depends on the clock
        // difference taken from this record. t2 and t3 share one reading.
        time_sync_s* s = store()->getTimeSync();
        s->t1 = CTimeSync::getSystemTime();
        s->t2 = s->t3 = static_cast<uint64_t>(tm64());
    }
    static bool arrived(const eng::RefPtr<PostLog>& log, size_t n) {
        // The count is the total since the observer was made, so waiting for a further post takes
        // a higher n.
        return pollUntil([&] { return log->count() >= n; });
    }
    competitiveSys* open() {
        // The member keeps the window alive after it leaves the scene, which the challenge test
        // relies on.
        window = competitiveSys::create({726, 470}, kPriority);
        scene()->addChild(window.get());
        return window.get();
    }
    eng::RefPtr<competitiveSys> window;
};

TEST_F(CompetitionsStandinTest, TheArenaShowsTheServersStateOpponentsAndRanking) {
    syncClockWithServer();
    auto opponents = PostLog::observe("competitive_sys_init");
    open();
    ASSERT_TRUE(arrived(opponents, 1));
    EXPECT_EQ(window->upperValue(0)->getString(), "12");
    EXPECT_EQ(window->upperValue(2)->getString(), "6");
    EXPECT_EQ(window->lowerValue(1)->getString(), "4");
    const std::string left = window->lowerValue(0)->getString();
    // 125 s of cooldown counted on the wall clock: a loaded machine may take a few seconds to get here,
    // and the stand-in's clock counts whole seconds, so its cooldown may start in the second after the one
    // the clocks were set by (02:06).
    EXPECT_TRUE(left >= "02:00" && left <= "02:06" && left.size() == 5) << left;
    // One figure for each "opponent" line. With a streak of 6 the first two awards glow and the
    // third does not.
    EXPECT_EQ(window->figures().size(), 3u);
    EXPECT_TRUE(window->glows(0) && window->glows(1) && !window->glows(2));

    // The ranking is asked for when its tab is pressed, so the observer is made just before.
    auto ranking = PostLog::observe("competitive_TBplayer_init");
    press(window->tab(1));
    ASSERT_TRUE(arrived(ranking, 1));
    EXPECT_EQ(window->rankingPage()->rowItems().size(), 2u);
    EXPECT_TRUE(labelWith(window->rankingPage(), "剑圣"));
}

TEST_F(CompetitionsStandinTest, ClaimsClearingAndTheChallengeAreAnswered) {
    syncClockWithServer();
    auto opponents = PostLog::observe("competitive_sys_init");
    open();
    ASSERT_TRUE(arrived(opponents, 1));
    auto claims = PostLog::observe("win_streak_res");
    // Two claims succeed and the third is refused, which gives claimed() 2 and a single tip. Each
    // round waits for its answer, since a press during an open claim would send nothing.
    for (size_t i = 1; i <= 3; ++i) {
        press(window->claimButton());
        ASSERT_TRUE(arrived(claims, i));  // one claim out at a time
    }
    EXPECT_EQ(window->claimed(), 2);
    EXPECT_EQ(tips(), std::vector<std::string>{"领取失败：未达到领取条件！"});

    auto cleared = PostLog::observe("clear_cooltime");
    press(window->clearButton());
    // The confirm dialog of the clearing is a child of the window, while the one of the challenge
    // below is found under the scene.
    press(all<challengeLayer>(window.get()).at(0)->confirmItem());
    ASSERT_TRUE(arrived(cleared, 1));
    EXPECT_EQ(window->lowerValue(0)->getString(), "00:00");

    // Both observers are made before the confirmation, as the answer and the opponent's data come
    // from the same request.
    auto answers = PostLog::observe("heromeet_challenge_res");
    auto robots = PostLog::observe("ROBOT_DATA");
    press(window->figures()[2]);
    press(all<challengeLayer>(scene()).at(0)->confirmItem());
    ASSERT_TRUE(arrived(answers, 1));
    // The third figure is the third "opponent" line, role 2003. After the answer the window has
    // left the scene, and the fixture's reference keeps it valid for the last check.
    EXPECT_EQ(store()->getHeromeetChallengeRes()->value3, 2003u);
    EXPECT_EQ(robots->count(), 1u);
    EXPECT_EQ(window->parent(), nullptr);
}

TEST_F(CompetitionsStandinTest, EnteringTheWorldPushesTheCopyStateAndEntriesEndInTheirResults) {
    choose_role_req_s req{1, 4242};
    // Choosing a role enters the world, and the copy state is then pushed without being asked for.
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0012, 1, &req, kChooseRoleReqDesc, 2);
    ASSERT_TRUE(pollUntil([&] { return store()->getGameCopyInfo()->values[3] == 321; }));
    EXPECT_EQ(store()->getGameCopyInfo()->values[7], 3u);
    me()->level = 50;
    auto frame = eng::RefPtr<GameCopyLayer>(GameCopyLayer::create(kPriority, {16031, 535103}));
    EXPECT_EQ(frame->list()->lastCount(), 3);

    auto awards = PostLog::observe("award_notice");
    game_copy_enter_req_s enter{1001, 535103, 570, 330};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0509, 1, &enter, kGameCopyEnterReqDesc,
                                                               field_count(kGameCopyEnterReqDesc));
    award_res_s award{};
    // The payload is a bare pointer, so the record is copied while the post is running. The
    // handler is set after the send but before arrived() polls for the answer.
    awards->onPost = [&](const eng::NotificationPayload& p) { award = *static_cast<award_res_s*>(p.pointer()); };
    ASSERT_TRUE(arrived(awards, 1));
    // The second number of the copy_award line, 500, lands in values[4], so the record's order
    // differs from that of the line.
    EXPECT_EQ(award.values[4], 500u);
    EXPECT_STREQ(award.text, "91101#91201");

    auto results = PostLog::observe("compitive_over");
    // Enters against role 2002 of the opponent lines. The result line "0 300 100 10" is found in
    // values 0, 4, 1 and 3.
    arena_enter_req_s arena{1001, 2002, 500000};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0507, 1, &arena, kArenaEnterReqDesc,
                                                               field_count(kArenaEnterReqDesc));
    award_res_s result{};
    results->onPost = [&](const eng::NotificationPayload& p) { result = *static_cast<award_res_s*>(p.pointer()); };
    ASSERT_TRUE(arrived(results, 1));
    EXPECT_EQ(result.values[0], 0u);
    EXPECT_EQ(result.values[4], 300u);
    EXPECT_EQ(result.values[1], 100u);
    EXPECT_EQ(result.values[3], 10u);
}

}  // namespace
}  // namespace activity_test
