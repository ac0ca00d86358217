// Fight results on the map: numbers, marks, bars, control states, MP and serials, deaths, other
// units' fights, hits on the own player, skill effects and the screen shake.

#include <gtest/gtest.h>

#include "GameScene/Map/PetObject.h"
#include "Net/CTimeSync.h"
#include "engine/platform/Audio.h"
#include "FightFixture.h"

namespace {

using namespace fight_test;

// Fixture with the own player at (600, 500) and a monster 300 px to its right, so floating and
// knock-back away from the player show as a growing x. Skill 200001 costs 50 MP here and 200004
// costs 20; other skills count as not owned.
class FightDisplayTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        enter(kFieldMap, 600, 500);
        openGrid();
        monster = addMonster(kMonsterId, {900, 500});
        setSkills({skill(200001, 1, 1, 50), skill(200004, 1, 15, 20)});
    }
    // The own player last used the skill this many ms ago, with this damage delay.
    void usedAgo(uint32_t skillId, uint64_t ms, uint32_t delay) {
        // Changes the stored entry itself, which the map reads again when a result arrives. The
        // ASSERT leaves only this helper, so a test with an unowned skill would run on after the
        // failure.
        skill_sys_s* entry = map_->GetUseSkillWithId(skillId);
        ASSERT_NE(entry, nullptr);
        entry->time_d = delay;
        // Both values are in milliseconds: usedAgo(200001, 200, 500) leaves 500 - 200 = 300 ms
        // until the blow lands.
        entry->sk_use_time = CTimeSync::getSystemTime() - ms;
    }
    // Reports a wrong count but does not stop the test, and returns null when there is no number;
    // callers therefore assert on the pointer before using it.
    eng::Node* onlyNumber() {
        auto nodes = numberNodes();
        EXPECT_EQ(nodes.size(), 1u);
        return nodes.empty() ? nullptr : nodes.back();
    }
    MonsterObject* monster = nullptr;
};

TEST_F(FightDisplayTest, AnOwnHitShowsTheBarAndTheNumberWhenTheBlowLands) {
    usedAgo(200001, 200, 500);
    // The arguments are attacker, target, damage, skill, kind of result, HP percent left and
    // serial. The kinds used in these tests are 0 for a plain hit, 1 for a dodge, 2 for a critical
    // hit and 12 for a control effect.
    post(result(kRoleId, kMonsterId, 123456, 200001, 0, 40, 1));
    // The bar follows the result at once, 40 percent giving 0.4, while the number still waits for
    // the blow.
    EXPECT_FLOAT_EQ(monster->getBar()->scaleX(), 0.4f);
    eng::Node* node = onlyNumber();
    ASSERT_NE(node, nullptr);
    // The number removes itself at the end of its float, and this reference lets the last check
    // still read its parent.
    eng::RefPtr<eng::Node> keep(node);
    EXPECT_EQ(node->position(), (eng::Vec2{900, 530}));
    EXPECT_FALSE(node->isVisible());
    using G = std::pair<std::string, float>;
    // At most the last five digits are shown: 123456 loses its leading 1. The sign stands at 0 and
    // each further glyph 15 px to the right.
    EXPECT_EQ(glyphsOf(node), (std::vector<G>{{"red_cut.png", 0}, {"red_2.png", 15}, {"red_3.png", 30},
                                              {"red_4.png", 45}, {"red_5.png", 60}, {"red_6.png", 75}}));
    // 290 ms is just short of the 300 ms that are left, and the next step to 310 ms is just past
    // them.
    advance(290000, 1000);
    EXPECT_FALSE(node->isVisible());
    advance(20000, 1000);
    EXPECT_TRUE(node->isVisible());
    advance(100000, 1000);  // floated 80 px away from the own player
    EXPECT_NEAR(node->position().x, 980, 0.5);
    EXPECT_NEAR(node->position().y, 530, 0.5);
    // Now at 890 ms, 590 ms after the blow landed, the number is still there; at 920 ms it is
    // gone. Its life after landing is thus about 0.6 s.
    advance(480000, 1000);
    EXPECT_NE(node->parent(), nullptr);
    advance(30000, 1000);
    EXPECT_EQ(node->parent(), nullptr);
}

// The wait is the skill's delay minus the time since its use, in seconds, and never below 0. For
// example, 500 ms with 200 ms gone gives 0.3, while 600 ms or exactly 500 ms gone gives 0.
TEST_F(FightDisplayTest, TheDamageDelayIsWhatIsLeftOfTheSkillsDelay) {
    usedAgo(200001, 600, 500);
    EXPECT_FLOAT_EQ(map_->GetDamageDelayTimeWithId(200001), 0);
    usedAgo(200001, 200, 500);
    EXPECT_NEAR(map_->GetDamageDelayTimeWithId(200001), 0.3f, 1e-6);
    usedAgo(200001, 500, 500);
    EXPECT_FLOAT_EQ(map_->GetDamageDelayTimeWithId(200001), 0);
    EXPECT_FLOAT_EQ(map_->GetDamageDelayTimeWithId(200006), 0);  // not the player's
    EXPECT_FLOAT_EQ(map_->GetDamageDelayTimeWithId(0), 0);
    // A use stamped in the future waits nothing.
    map_->GetUseSkillWithId(200001)->sk_use_time = CTimeSync::getSystemTime() + 100;
    // The delay is still 500 ms here, so a plain subtraction would give 500 + 100 = 600 ms; a use
    // time ahead of the clock must count as no wait instead.
    EXPECT_FLOAT_EQ(map_->GetDamageDelayTimeWithId(200001), 0);

    usedAgo(200001, 600, 500);
    post(result(kRoleId, kMonsterId, 7, 200001, 0, 40, 1));
    eng::Node* node = onlyNumber();
    ASSERT_NE(node, nullptr);
    // With no wait left the number appears within a single frame.
    advance(16667);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(FightDisplayTest, ACriticalHitShakesAndShowsTheGreenNumberOverTheOwnPlayer) {
    // A delay of 0 keeps the numbers from being held back, so the times below count from the
    // result itself.
    usedAgo(200001, 1000, 0);
    eng::Sprite* tiles = map_->tileContainer();
    post(result(kRoleId, kMonsterId, 88, 200001, 2, 40, 1));
    auto nodes = numberNodes();
    ASSERT_EQ(nodes.size(), 2u);
    // The green number first, over the own player; then the target's with the mark.
    EXPECT_EQ(nodes[0]->position(), (eng::Vec2{600, 550}));
    using G = std::pair<std::string, float>;
    EXPECT_EQ(glyphsOf(nodes[0]), (std::vector<G>{{"green_plus.png", 0}, {"green_8.png", 15}, {"green_8.png", 30}}));
    // The mark stands 39 px to the left of the sign; the glyphs after it keep their usual places.
    EXPECT_EQ(glyphsOf(nodes[1]), (std::vector<G>{{"knocking.png", -39}, {"red_cut.png", 0}, {"red_8.png", 15},
                                                  {"red_8.png", 30}}));
    eng::RefPtr<eng::Node> green(nodes[0]);
    advance(110000, 1000);
    // The green number rises by 75 px, from 550 to 625, where the target's number moves sideways.
    EXPECT_NEAR(green->position().y, 625, 0.5);
    // The shake: still for 0.7 s, down 10 in 0.01 s, and back where it started.
    advance(585000, 1000);
    // 110 + 585 = 695 ms have passed, just short of the 0.7 s pause. The next 15 ms reach 710 ms,
    // which covers the whole 0.01 s drop.
    EXPECT_EQ(tiles->position(), (eng::Vec2{0, 0}));
    advance(15000, 1000);
    EXPECT_NEAR(tiles->position().y, -10, 0.01);
    advance(100000, 1000);
    EXPECT_NEAR(tiles->position().y, 0, 0.01);
    // An action left running could move the tiles again later, so the shake must end by itself.
    EXPECT_EQ(tiles->numberOfRunningActions(), 0u);
}

TEST_F(FightDisplayTest, AControlResultPutsTheSkillsStateOnTheTargetWithoutShake) {
    // Supplies the pictures of the stun effect, so the control state can show it on the monster.
    registerFrames("test/stun_fx", "a_xuanyun_%d.png", 1, 2);
    post(result(kRoleId, kMonsterId, 30, 200004, 12, 50, 1));
    auto nodes = numberNodes();
    ASSERT_EQ(nodes.size(), 1u);  // no green number
    // A control result shares its mark picture with the critical hit; what sets the two apart is
    // the missing green number and the missing shake.
    EXPECT_EQ(glyphsOf(nodes[0]).front().first, "knocking.png");
    EXPECT_EQ(monster->GetStunStatus(), 1);
    EXPECT_EQ(map_->tileContainer()->numberOfRunningActions(), 0u);
}

TEST_F(FightDisplayTest, ADodgeWithoutDamageShowsOnlyItsMark) {
    post(result(kRoleId, kMonsterId, 0, 200001, 1, 100, 1));
    eng::Node* node = onlyNumber();
    ASSERT_NE(node, nullptr);
    using G = std::pair<std::string, float>;
    // Without damage neither a sign nor a zero is drawn, and the mark stands alone at its usual
    // offset.
    EXPECT_EQ(glyphsOf(node), (std::vector<G>{{"dodge.png", -39}}));
    // A plain hit without damage shows nothing at all, and a huge damage is still a number.
    post(result(kRoleId, kMonsterId, 0, 200001, 0, 100, 2));
    // The count stays at 1 because the dodge's number is still floating; the plain result added
    // nothing.
    EXPECT_EQ(numberNodes().size(), 1u);
    // This value has its top bit set. Read as signed it would be negative and could pass for no
    // damage, so it has to stay unsigned all the way to the digits.
    post(result(kRoleId, kMonsterId, 0x80000005u, 200001, 0, 100, 3));
    EXPECT_EQ(glyphsOf(numberNodes().back()).size(), 6u);  // 2147483653 shows 83653
}

// The server may send several results for one use of a skill, and the serial tells them apart. A
// serial already seen charges nothing, while serial 0 is charged each time.
TEST_F(FightDisplayTest, ANewSerialChargesTheSkillsMpOnce) {
    struct Case {
        uint32_t serial;
        uint32_t skillId;
        uint32_t mpAfter;
        size_t posts;
    };
    auto mp = PostLog::observe("UPDATA_MP");
    // Enough for two uses at 50 MP but not for three: 120, 70, 20, and then 0 instead of -30.
    me()->mp = 120;
    const Case cases[] = {
        {7, 200001, 70, 1},   // a new serial
        {7, 200001, 70, 1},   // the same again: nothing
        {0, 200001, 20, 2},   // serial 0 every time
        {0, 200001, 0, 3},    // never below 0
        {8, 200006, 0, 4},    // a skill the player does not have charges nothing
    };
    // The rows run in order on the same player: mpAfter builds on the row before, and posts is the
    // running total, not the count of one row.
    for (const Case& c : cases) {
        post(result(kRoleId, kMonsterId, 5, c.skillId, 0, 90, c.serial));
        EXPECT_EQ(me()->mp, c.mpAfter) << "serial " << c.serial;
        EXPECT_EQ(mp->count(), c.posts) << "serial " << c.serial;
    }
}

TEST_F(FightDisplayTest, AKilledMonsterLeavesTheRegistryAndDiesKnockedBack) {
    auto dead = PostLog::observe("DESTDEAD");
    // The monster is selected first, so that the death has a ring to hide and a selection to
    // clear.
    monster->TouchCallBack(nullptr);  // selected
    ASSERT_EQ(map_->selectedRing(), monster->ring());
    // The dying node leaves its parent at the end of the test; this reference keeps it readable
    // until then.
    eng::RefPtr<MonsterObject> keep(monster);
    usedAgo(200001, 1000, 0);
    post(result(kRoleId, kMonsterId, 99, 200001, 0, 0, 1));
    EXPECT_FLOAT_EQ(monster->getBar()->scaleX(), 0);
    EXPECT_FALSE(monster->touchMenu()->isEnabled());
    EXPECT_FALSE(monster->ring()->isVisible());
    EXPECT_EQ(map_->selectedRing(), nullptr);
    // The unit leaves the registry at once although its node still plays the death, so a later
    // result with this id no longer finds it.
    EXPECT_EQ(map_->findUnit(kMonsterId), nullptr);
    EXPECT_EQ(numberNodes().size(), 1u);
    ASSERT_EQ(dead->count(), 1u);
    EXPECT_EQ(dead->payloads[0].object(), monster);
    advance(100000, 1000);
    // Knocked back 80 px away from the own player: 900 + 80 = 980.
    EXPECT_NEAR(monster->position().x, 980, 0.5);
    // Four dead frames at 0.5 s, then 0.5 s more.
    advance(2350000);
    EXPECT_NE(monster->parent(), nullptr);
    advance(100000);
    EXPECT_EQ(monster->parent(), nullptr);
}

// Unlike a killed monster, a killed player is not knocked back. The pet has no death of its own
// and must go together with its owner.
TEST_F(FightDisplayTest, AKilledPlayerDiesInPlaceAndItsPetGoes) {
    Player* other = addPlayer(kOtherRole, {700, 500});
    PetObject* pet = PetObject::create(map_.get(), 80011, other);
    container()->addChild(pet);
    other->SetPet(pet);
    eng::RefPtr<Player> keep(other);
    auto dead = PostLog::observe("DESTDEAD");
    post(result(kRoleId, kOtherRole, 50, 200001, 0, 0, 1));
    // The registry is keyed by signed ids while role ids are unsigned, hence the cast.
    EXPECT_EQ(map_->findUnit(static_cast<int32_t>(kOtherRole)), nullptr);
    EXPECT_EQ(dead->count(), 1u);
    EXPECT_EQ(pet->parent(), nullptr);
    advance(100000);
    EXPECT_EQ(other->position(), (eng::Vec2{700, 500}));
    // 2.2 s after the result the dead player has left the map.
    advance(2100000);
    EXPECT_EQ(other->parent(), nullptr);
}

TEST_F(FightDisplayTest, AResultOfAnUnknownAttackerChangesNothing) {
    auto dead = PostLog::observe("DESTDEAD");
    // HP percent 0 would kill the monster if the attacker were known. Since it is not, the unit
    // stays, its bar stays full and not even the serial is remembered.
    post(result(999999, kMonsterId, 50, 200001, 0, 0, 1));
    EXPECT_EQ(map_->findUnit(kMonsterId), monster);
    EXPECT_FLOAT_EQ(monster->getBar()->scaleX(), 1);
    EXPECT_TRUE(numberNodes().empty());
    EXPECT_EQ(dead->count(), 0u);
    EXPECT_TRUE(map_->fightSerials().empty());
    // A pending monster it kills is dropped; one it only hurts stays pending.
    map_monster_r pending{};
    pending.id = 221008;
    // A pending monster has a record but no node on the map yet, so a result can act on it only
    // through this table, under the same id as in the record.
    map_->tempMonsterMap()[221008] = pending;
    post(result(999999, 221008, 50, 200001, 0, 20, 2));
    EXPECT_EQ(map_->tempMonsterMap().count(221008), 1u);
    // Dropping the record matters: kept, it could later put a monster on the map that is already
    // dead.
    post(result(999999, 221008, 50, 200001, 0, 0, 3));
    EXPECT_EQ(map_->tempMonsterMap().count(221008), 0u);
}

TEST_F(FightDisplayTest, FightsBetweenOtherUnitsShowEffectsOncePerSerialAndNoNumber) {
    registerFrames("test/att_r", "a_jdt__r_%02d.png", 1, 3);
    registerFrames("test/ball", "skill_ball__%02d.png", 1, 3);
    Player* other = addPlayer(kOtherRole, {800, 500});
    other->setOrientation(kFacingRight);
    // Taken before the first result, so the counts below measure just the effects that were added.
    const size_t before = other->children().size();
    post(result(kOtherRole, kMonsterId, 40, 200001, 0, 60, 5));
    EXPECT_TRUE(numberNodes().empty());
    EXPECT_FLOAT_EQ(monster->getBar()->scaleX(), 0.6f);
    EXPECT_EQ(monster->hpPercent(), 60u);
    EXPECT_EQ(other->GetStateType(), kMotionAttack);
    // The attacker's effect on the attacker, the target's inside the target (range 0).
    EXPECT_EQ(other->children().size(), before + 1);
    // The same serial 5 again, now with HP 50, adds no second effect to the attacker.
    post(result(kOtherRole, kMonsterId, 40, 200001, 0, 50, 5));
    EXPECT_EQ(other->children().size(), before + 1);
    // The self skill shows its effects on the attacker.
    registerFrames("test/buff", "skill_buff__%02d.png", 1, 3);
    registerFrames("test/buff_r", "skill_buff__r_%02d.png", 1, 3);
    // Taken anew, because the self skill must add nothing to the monster even though the result
    // names it as the target.
    const size_t monsterChildren = monster->children().size();
    post(result(kOtherRole, kMonsterId, 0, 200003, 0, 50, 6));
    EXPECT_EQ(monster->children().size(), monsterChildren);
    EXPECT_GE(other->children().size(), before + 2);
    // Killed by another: out of the registry, dying in place.
    eng::RefPtr<MonsterObject> keep(monster);
    post(result(kOtherRole, kMonsterId, 40, 200001, 0, 0, 7));
    EXPECT_EQ(map_->findUnit(kMonsterId), nullptr);
    advance(100000);
    // The knock-back belongs to kills by the own player; killed by another, the monster stays at x
    // = 900.
    EXPECT_EQ(monster->position(), (eng::Vec2{900, 500}));
}

TEST_F(FightDisplayTest, AnotherPlayersJumpLandsOnTheLastWalkablePointTowardsThePackedPoint) {
    Player* other = addPlayer(kOtherRole, {800, 500});
    setCell({1100, 500}, 1);
    // For a jump the target field carries the landing point instead of a unit id: 1300 * 65536 +
    // 500 = 85197300.
    post(result(kOtherRole, MapManagerLayer::packPoint({1300, 500}), 0, 200002, 0, 100, 1));
    advance(1000000);
    // The blocked cell at x = 1100 stands before the requested 1300, so the jump ends short of it.
    // The lower bound of 1000 shows that it went as near as it could instead of being cancelled.
    EXPECT_LT(other->position().x, 1100);
    EXPECT_GT(other->position().x, 1000);
    EXPECT_FLOAT_EQ(other->position().y, 500);
}

// Skill id 0 has no entry among the player's skills and therefore no delay, so the number shows on
// the first frame.
TEST_F(FightDisplayTest, AMonsterHittingTheOwnPlayerSoundsTurnsAndShowsTheNumberAtOnce) {
    post(result(kMonsterId, kRoleId, 40, 0, 0, 95, 1));
    auto effects = audioCalls("playEffect");
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back().path, "music/effect/hit_dao.mp3");
    EXPECT_EQ(monster->GetStateType(), kMotionAttack);
    // The monster stands at x = 900 and the player at 600, so it has to turn left to strike.
    EXPECT_EQ(monster->getOrientation(), kFacingLeft);
    eng::Node* node = onlyNumber();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->position(), (eng::Vec2{600, 530}));
    advance(16667);
    EXPECT_TRUE(node->isVisible());
    advance(100000);
    // Numbers over the own player float straight up by 75 px, from 530 to 605.
    EXPECT_NEAR(node->position().y, 605, 0.5);
    EXPECT_FLOAT_EQ(own()->getBar()->scaleX(), 0.95f);
    // The bar and the record must agree, since the record keeps the HP percent that was received.
    EXPECT_EQ(own()->record().hp_percent, 95);
}

TEST_F(FightDisplayTest, TheOwnPlayersDeathStopsItAndPostsInOrder) {
    PostOrder order{"STOPAUTOFIGHT", "PLAYER_DEATH"};
    // The player is set walking first, so the unchanged position further down proves that the
    // death stopped it.
    own()->MovePath({{900, 800}});
    advance(100000);
    post(result(kMonsterId, kRoleId, 40, 0, 0, 0, 1));
    // Automatic fighting has to be stopped before the death is announced; the other way round,
    // listeners to PLAYER_DEATH would still find it running.
    EXPECT_EQ(order.order, (std::vector<std::string>{"STOPAUTOFIGHT", "PLAYER_DEATH"}));
    const eng::Vec2 at = own()->position();
    advance(500000);
    EXPECT_EQ(own()->position(), at);
    // HP 0 in the record counts as well.
    me()->hp = 0;
    post(result(kMonsterId, kRoleId, 40, 0, 0, 30, 2));
    // The result leaves 30 percent, but the record's HP of 0 decides, and both posts go out again:
    // 2 + 2 = 4.
    EXPECT_EQ(order.order.size(), 4u);
}

TEST_F(FightDisplayTest, OnTheArenaMapTheAttackerDoesNotTurnToAttack) {
    enter(500000, 300, 200);
    Player* robot = addPlayer(0x50000777, {400, 200});
    // Gives the attacker a known state, so that kMotionWait below means it was left alone.
    robot->stateToStand(kFacingDown);
    post(result(0x50000777, kRoleId, 40, 200001, 0, 80, 1));
    EXPECT_EQ(robot->GetStateType(), kMotionWait);
    // Just the turn to attack is suppressed on this map; the damage number still appears.
    EXPECT_EQ(numberNodes().size(), 1u);
}

TEST_F(FightDisplayTest, EffectsWaitTheirDelayPlayOnceAndGo) {
    // 200004: attacker effect "skill_claw_" prefix, target "skill_claw_" in the map (range 1), ground "_map".
    registerFrames("test/claw", "skill_claw__%02d.png", 1, 3);
    registerFrames("test/claw_map", "skill_claw__map_%02d.png", 1, 2);
    registerFrames("test/claw_d", "a_xuanyun__d_%02d.png", 1, 2);
    own()->setOrientation(kFacingUp);
    const size_t before = container()->children().size();
    // Calls the effects directly, without a result, so no damage number or bar change mixes with
    // the child counts.
    map_->SkillSpecial(200004, static_cast<int32_t>(kRoleId), kMonsterId);
    // In the map: the target's effect at z 2048 and the ground effect below the units.
    ASSERT_EQ(container()->children().size(), before + 2);
    eng::Node* targetFx = nullptr;
    eng::Node* groundFx = nullptr;
    for (eng::Node* n : container()->children()) {
        // The monster itself is ruled out, so that a unit at the same z order is not mistaken for
        // its effect.
        if (n->zOrder() == 2048 && n != monster) targetFx = n;
        // The ground effect shares z order 0 with other nodes, so it is recognised by its place:
        // 500 - 80 = 420.
        if (n->zOrder() == 0 && dynamic_cast<eng::Sprite*>(n) && n->position() == (eng::Vec2{900, 420})) groundFx = n;
    }
    ASSERT_NE(targetFx, nullptr);
    EXPECT_EQ(targetFx->position(), (eng::Vec2{900, 450}));  // y − t (0) − 50
    ASSERT_NE(groundFx, nullptr);                               // y − t (80)
    EXPECT_EQ(targetFx->anchorPoint(), (eng::Vec2{0.5f, 0}));
    // Behind the body in facing 1, at (10, −40).
    eng::Node* attFx = nullptr;
    for (eng::Node* n : own()->children())
        if (n->zOrder() == -1 && n->position() == (eng::Vec2{10, -40})) attFx = n;
    ASSERT_NE(attFx, nullptr);
    // Both nodes remove themselves when they finish, and these references let the parent checks
    // below read them afterwards.
    eng::RefPtr<eng::Node> keepTarget(targetFx), keepGround(groundFx);
    // Target: no delay, three frames of 100 ms; ground: 200 ms then two frames.
    advance(320000, 1000);
    EXPECT_EQ(targetFx->parent(), nullptr);
    EXPECT_NE(groundFx->parent(), nullptr);
    advance(100000, 1000);
    EXPECT_EQ(groundFx->parent(), nullptr);
}

TEST_F(FightDisplayTest, TheStunEffectAndTheDelayedRemovalThatNothingCallsYet) {
    registerFrames("test/dizzy", "a_xuanyun_%02d.png", 1, 2);
    const size_t before = monster->children().size();
    // The skill's type decides: type 1 gives no effect, while types 11 and 12 each add one to the
    // unit.
    map_->RunSpecialDizzinessAnimate(200001, monster);  // type 1: none
    EXPECT_EQ(monster->children().size(), before);
    map_->RunSpecialDizzinessAnimate(200004, monster);  // type 11
    map_->RunSpecialDizzinessAnimate(200005, monster);  // type 12
    EXPECT_EQ(monster->children().size(), before + 2);
    // Two frames are over by 250 ms, and both effects must then have removed themselves.
    advance(250000);
    EXPECT_EQ(monster->children().size(), before);
    eng::RefPtr<eng::Node> node(eng::Node::create());
    container()->addChild(node.get());
    map_->RemoveMonsterObjectAction(node.get());
    // The removal is delayed by about half a second: the node is there at 450 ms and gone at 550
    // ms.
    advance(450000);
    EXPECT_NE(node->parent(), nullptr);
    advance(100000);
    EXPECT_EQ(node->parent(), nullptr);
}

}  // namespace
