// The fight over loopback with the stand-in game server's default world: a tapped monster and skill,
// the stand-in's results and counter-hits, the death dialog and the revive.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Common/records/login_requests.h"
#include "GameScene/Map/DeathLayer.h"
#include "FightFixture.h"

namespace {

using namespace fight_test;

constexpr uint32_t kBandit = 121008;
constexpr uint32_t kSecondBandit = 221008;

class FightLoopbackTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        standin_game::Scenario scenario;
        std::string error;
        const std::string path = GAME_SOURCE_DIR "/tools/standin-server/default.scenario";
        ASSERT_TRUE(standin_game::loadScenario(path.c_str(), &scenario, &error)) << error;
        scenario.player.hp = 150;  // three counter-hits leave 30
        scenario.wanders.clear();
        linkServer(scenario);
        mapLayer();
        makeHud();
        fight = hudFightLayer();
        fight_ = fight;  // the fixture's taps go to the HUD's fight layer
        choose_role_req_s enter{1, 4242};
        ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0012, 1, &enter, kChooseRoleReqDesc,
                                                                   field_count(kChooseRoleReqDesc));
        // The world arrives over several polls, so wait for the second monster, the second skill
        // slot and the bag goods before a test relies on them.
        ASSERT_TRUE(pollUntil([&] { return map_->findUnit(kSecondBandit) && fight->slotButton(2) && !store()->getBagGoodsVec()->empty(); }));
        openGrid();
    }
    // One frame step of 0.1 s with the connection polled.
    static void step() {
        advance(100000);
        // advance moves only the engine's clock; the loopback exchange needs real time as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        ConnectionHandler::sharedConnectionHandler()->updateData(0);
    }
    // Taps the monster, then the first skill whenever it is ready, until done() (bounded).
    bool fightUntil(uint32_t monsterId, const std::function<bool()>& done) {
        // The pointer serves the one tap before the loop. The monster may die during the loop, so
        // nothing there touches it.
        Unit* m = map_->findUnit(static_cast<int32_t>(monsterId));
        if (!m) return false;
        tapNode(m, {0, 40});
        for (int i = 0; i < 400 && !done(); ++i) {
            SkillClass* skill = fight->slotButton(1);
            if (skill && skill->GetCDIndex() && fight->publicReady() && !own()->numberOfRunningActions()) tapSlot(1);
            step();
        }
        return done();
    }
    ActorFightLogicLayer* fight = nullptr;
};

TEST_F(FightLoopbackTest, AMonsterDiesThePlayerDiesAndRevivesInPlace) {
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->slotButton(1)->getSkillStruct()->sk_id, 200001u);
    EXPECT_EQ(fight->slotButton(2)->getSkillStruct()->sk_id, 200003u);
    // Taken before the fight, because a dead monster can no longer be found on the map while its
    // node still plays out its death.
    eng::WeakHandle<Unit> bandit(map_->findUnit(kBandit));
    auto dead = PostLog::observe("DESTDEAD");
    ASSERT_TRUE(fightUntil(kBandit, [&] { return dead->count() > 0; }));
    EXPECT_EQ(map_->findUnit(kBandit), nullptr);
    ASSERT_NE(bandit.get(), nullptr);  // dying
    EXPECT_FLOAT_EQ(bandit->getBar()->scaleX(), 0);
    EXPECT_EQ(me()->hp, 30u);
    EXPECT_GE(requestsOf(0x0701).size(), 4u);

    auto death = PostLog::observe("PLAYER_DEATH");
    ASSERT_TRUE(fightUntil(kSecondBandit, [&] { return death->count() > 0; }));
    EXPECT_EQ(me()->hp, 0u);
    auto* dialog = dynamic_cast<DeathLayer*>(hud_->deathDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(fight->skillBar()->isVisible());

    auto revived = PostLog::observe("revivie_noty");
    // The tap closes the dialog at once, before the server has answered, so dialog must not be
    // used after this line. Hp is checked only once the revive notice is in.
    tapNode(dialog->reviveItem(), {60, 25});
    EXPECT_EQ(hud_->deathDialog(), nullptr);
    ASSERT_TRUE(pollUntil([&] { return revived->count() == 1; }));
    EXPECT_EQ(bodyOf(requestsOf(0x0704, 1).at(0)), (Bytes{0x00, 0x01, 0x85, 0x80, 0x80, 0x82, 0x23}));
    EXPECT_EQ(me()->hp, me()->hp_max);
    EXPECT_FLOAT_EQ(own()->getBar()->scaleX(), 1);
    EXPECT_TRUE(fight->skillBar()->isVisible());
}

TEST_F(FightLoopbackTest, AKilledMonsterComesBackAfterItsHeartbeats) {
    auto dead = PostLog::observe("DESTDEAD");
    ASSERT_TRUE(fightUntil(kBandit, [&] { return dead->count() > 0; }));
    advance(3000000);
    // Heartbeats one after the other (a heartbeat waits for the answer to the one before).
    time_sync_s* sync = store()->getTimeSync();
    for (int beat = 0; beat < 5 && !map_->findUnit(kBandit); ++beat) {
        ConnectionHandler::sharedConnectionHandler()->getTimeSync(0);
        // Keeps this beat's send time; the beat counts as answered when t4 has reached it.
        const uint64_t sent = sync->t1;
        ASSERT_TRUE(pollUntil([&] { return sync->t4 >= sent; })) << beat;
    }
    ASSERT_TRUE(pollUntil([&] { return map_->findUnit(kBandit) != nullptr; }));
    EXPECT_FLOAT_EQ(map_->findUnit(kBandit)->getBar()->scaleX(), 1);
}

}  // namespace
