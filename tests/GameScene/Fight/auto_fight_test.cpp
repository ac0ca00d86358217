// Automatic fighting: the target search, the skill loop, the task fight, the game-copy walk and the
// arena robot.

#include <gtest/gtest.h>

#include "FightFixture.h"

namespace {

using namespace fight_test;

// Checks the fight layer's automatic modes against a running map and a linked server. The fixture
// enters the world with one skill and creates the layer; tests then place units around the player
// at (600, 500), post notifications or call the layer directly, and move the clock with advance(),
// which counts microseconds. Results are read from the layer's target, its flags and paths, and
// the 0x0701 fight requests that reach the server. The arena tests reuse this setup, move to
// another map and hand the layer a second player to run as a robot.
constexpr uint32_t kJob2Role = 0x60000123;
// The leading hex digit of a role id goes with its job: 5 for job 1, 6 for job 2 and 7 for job 3.
constexpr uint32_t kRobotJob1 = 0x50000777;
constexpr uint32_t kRobotJob2 = 0x60000777;
constexpr uint32_t kRobotJob3 = 0x70000777;

class AutoFightTest : public FightTest {
protected:
    // The order matters: the skill list is stored before the world is entered, and the fight layer
    // comes last because it is created over an existing map and own player. The single skill costs
    // 10 of the 300 MP that enter() grants.
    void SetUp() override {
        FightTest::SetUp();
        linkServer();
        setSkills({skill(200001, 1, 1, 10)});
        enter(kFieldMap, 600, 500);
        openGrid();
        fightLayer();
    }
    // Returns the total number of fight requests so far, not the new ones. With a count it waits
    // longer for that many to arrive; without one it looks only briefly, which suits checks that
    // nothing more was sent.
    size_t fights(size_t atLeast = 0) { return requestsOf(0x0701, atLeast, atLeast ? 1000 : 100).size(); }
};

TEST_F(AutoFightTest, TheSearchTakesTheNearestMonsterWithinReach) {
    addMonster(121008, {900, 500});                        // 300
    MonsterObject* near = addMonster(221008, {600, 700});  // 200
    addMonster(129037, {700, 500});                        // the divine beast, 100
    // The unit 100 pixels away is passed over although it is closest, so the one at 200 wins over
    // the one at 300. Choosing a target also moves the map's selection ring to it.
    fight_->SearchDestObject();
    EXPECT_EQ(fight_->target(), near);
    EXPECT_EQ(map_->selectedRing(), near->ring());
}

TEST_F(AutoFightTest, ReachIsStrictlyUnderFiveHundredPixels) {
    struct Case {
        float distance;
        bool found;
    };
    for (const Case c : {Case{499, true}, Case{500, false}}) {
        MonsterObject* m = addMonster(121008, {600 + c.distance, 500});
        fight_->SearchDestObject();
        EXPECT_EQ(fight_->target() == m, c.found) << c.distance;
        // The next case uses the same id again, so the old monster is removed and one frame, 16667
        // microseconds, is run first.
        m->removeFromParent();
        advance(16667);
    }
}

TEST_F(AutoFightTest, OfTwoAtTheSameDistanceTheLowerIdStays) {
    MonsterObject* low = addMonster(121008, {800, 500});
    addMonster(221008, {400, 500});
    // Both monsters are 200 pixels from the player's x of 600, one on each side, so only the tie
    // rule decides.
    fight_->SearchDestObject();
    EXPECT_EQ(fight_->target(), low);
}

TEST_F(AutoFightTest, PlayersAreChosenOnlyWhereTheyMayBeAttacked) {
    Player* other = addPlayer(kOtherRole, {700, 500}, 3);
    fight_->SearchDestObject();
    EXPECT_EQ(fight_->target(), other);
    // In the village no player is ever chosen, whatever the modes.
    enter(520001, 600, 500);
    // The layer was created on the earlier map, so it is told by hand about the new player and the
    // map change. The other player has to be added again for the new map.
    fight_->InitPlayerComplate();
    fight_->ReplaceMap();
    other = addPlayer(kOtherRole, {700, 500}, 3);
    me()->pk_mode = 3;
    fight_->SearchDestObject();
    EXPECT_EQ(fight_->target(), nullptr);
    EXPECT_FALSE(fight_->PlayerBeAttack(other));
    EXPECT_FALSE(fight_->PlayerBeAttack(own()));
}

TEST_F(AutoFightTest, SkillsAreTriedLongestCoolDownFirst) {
    std::vector<eng::WeakHandle<SkillClass>> list;
    // The sorted list holds weak handles only, so this vector owns the buttons until the
    // comparison is done.
    std::vector<eng::RefPtr<SkillClass>> keep;
    for (uint16_t cd : {10, 2, 5, 5}) {
        SkillClass* s = SkillClass::create();
        s->initSkillStruct(skill(200001 + static_cast<uint32_t>(keep.size()), 1, cd));
        keep.emplace_back(s);
        // SortSkill inserts one button at a time. Cool-downs 10 and 2 give [10, 2], the first 5
        // goes between them, and the second 5 goes in front of the first, which yields the indexes
        // 0, 3, 2, 1.
        ActorFightLogicLayer::SortSkill(list, s);
    }
    std::vector<SkillClass*> order;
    for (auto& h : list) order.push_back(h.get());
    // Among equal cool-downs the later one comes first.
    EXPECT_EQ(order, (std::vector<SkillClass*>{keep[0].get(), keep[3].get(), keep[2].get(), keep[1].get()}));
}

TEST_F(AutoFightTest, StartingFindsATargetAndUsesAReadySkillEverySecond) {
    addMonster(121008, {700, 500});
    auto stopWalk = PostLog::observe("TOUCH_AUTO_STOP");
    eng::NotificationCenter::shared().post("STARTAUTOFIGHT");
    EXPECT_TRUE(fight_->GetAutoFightType());
    EXPECT_EQ(stopWalk->count(), 1u);
    EXPECT_TRUE(fight_->cancelItem()->isVisible());
    EXPECT_NE(fight_->target(), nullptr);
    EXPECT_EQ(fights(1), 1u);
    // The skill's second ends in the same tick as the loop's: it is taken in the next.
    advance(2050000);
    // The tick at one second finds the skill still cooling and the tick at two seconds sends the
    // second request, so 2.05 seconds add exactly one.
    EXPECT_EQ(fights(2), 2u);
    // HP 0 stops the loop.
    me()->hp = 0;
    // The HP is looked at when the loop ticks, so a further second has to pass before the flag
    // falls.
    advance(1000000);
    EXPECT_FALSE(fight_->GetAutoFightType());
    EXPECT_EQ(fights(), 2u);
}

TEST_F(AutoFightTest, StopPostAndCancelItemEndTheLoop) {
    addMonster(121008, {700, 500});
    fight_->StartAutoFight();
    eng::NotificationCenter::shared().post("STOPAUTOFIGHT");
    EXPECT_FALSE(fight_->GetAutoFightType());
    EXPECT_TRUE(fight_->startItem()->isVisible());
    // Waits for the request sent at the start, so that a late arrival is not taken for one sent
    // after the stop.
    const size_t sent = fights(1);
    advance(3000000);
    EXPECT_EQ(fights(), sent);
    fight_->StartAutoFight();
    tapNode(fight_->cancelItem(), {30, 30});
    EXPECT_FALSE(fight_->GetAutoFightType());
}

TEST_F(AutoFightTest, ADeadTargetRestartsTheSearch) {
    MonsterObject* first = addMonster(121008, {700, 500});
    fight_->StartAutoFight();
    ASSERT_EQ(fight_->target(), first);
    MonsterObject* second = addMonster(221008, {650, 600});
    // A result with 0 HP left for the target counts as its death. The target is dropped at once,
    // while the new search runs on a timer and is done within 0.11 seconds.
    post(result(kRoleId, 121008, 90, 200001, 0, 0, 1));
    EXPECT_EQ(fight_->target(), nullptr);
    advance(110000);
    EXPECT_EQ(fight_->target(), second);
}

TEST_F(AutoFightTest, WithTheJumpReadyTheLoopJumpsUpTo270Pixels) {
    setSkills({skill(200002, 1, 8, 10), skill(200006, 1, 1, 10)});
    setPlayer(kFieldMap, 600, 500, kJob2Role);
    enter();
    openGrid();
    // The layer has existed since SetUp with the old skill list, so this post makes it take up the
    // new one, including the jump.
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    ASSERT_NE(fight_->jumpSkill(), nullptr);
    MonsterObject* m = addMonster(121008, {871, 500});
    eng::NotificationCenter::shared().post("destMonster", eng::NotificationPayload::ofObject(m));
    fight_->StartAutoFightSchedule(0);  // 271: the first ready skill (200006, out of range: a walk)
    // GetCDIndex() is true while a skill is ready and false while it cools down, so the jump is
    // still unused here.
    EXPECT_TRUE(fight_->jumpSkill()->GetCDIndex());
    EXPECT_FALSE(fight_->fightPath().empty());
    // The first call set the player walking. The walk is stopped and the position restored so that
    // the distance is exactly 870 - 600 = 270.
    own()->stopAllActions();
    own()->setPosition(600, 500);
    m->setPosition(870, 500);
    fight_->StartAutoFightSchedule(0);  // 270: the jump
    EXPECT_FALSE(fight_->jumpSkill()->GetCDIndex());
}

TEST_F(AutoFightTest, TheTaskFightTakesTheFirstMonsterOfItsKindInIdOrder) {
    // The kind is the id without its leading digit: 101001 and 201001 are both kind 1001, while
    // 121008 is kind 21008. Unlike the free search, this one goes by id order and not by distance.
    MonsterObject* first = addMonster(101001, {1000, 500});  // 400
    addMonster(201001, {700, 500});                         // nearer, later id
    addMonster(121008, {650, 500});                         // another kind
    auto stopWalk = PostLog::observe("TOUCH_AUTO_STOP");
    eng::NotificationCenter::shared().post("wm_task_auto_kill_monster_begin", eng::NotificationPayload::ofInt(1001));
    EXPECT_TRUE(fight_->GetAutoFightType());
    EXPECT_EQ(fight_->taskMonsterKind(), 1001);
    EXPECT_EQ(stopWalk->count(), 1u);
    // The post only sets the mode and the kind; the target is found by the timer shortly after.
    EXPECT_EQ(fight_->target(), nullptr);
    advance(110000);
    EXPECT_EQ(fight_->target(), first);
    // The end stops automatic fighting outside game copies.
    eng::NotificationCenter::shared().post("wm_task_auto_kill_monster_end");
    EXPECT_FALSE(fight_->GetAutoFightType());
}

TEST_F(AutoFightTest, TheTaskEndLeavesAGameCopyFighting) {
    enter(522101, 400, 200);
    // Makes the layer take in the game copy just entered, which decides how the end of the task is
    // handled.
    fight_->InitPlayerComplate();
    fight_->StartAutoFight();
    eng::NotificationCenter::shared().post("wm_task_auto_kill_monster_end");
    EXPECT_TRUE(fight_->GetAutoFightType());
}

TEST_F(AutoFightTest, GameCopyPathTexts) {
    struct Case {
        const char* text;
        PointPath points;
    };
    // The case below keeps only the pointer from c_str(), so this string has to outlive the table.
    const std::string longText = "#" + std::string(200, '1');
    // Numbers are read in x, y pairs. A zero in either place ends the path: "#1200#800#0#900#"
    // keeps (1200, 800) and drops the second pair. A number without a partner, such as the last
    // 1500, adds no point.
    const Case cases[] = {
        {"#1200#800#1500#900#", {{1200, 800}, {1500, 900}}},
        {"#1200#0#1500#900#", {}},
        {"#1200#800#0#900#", {{1200, 800}}},
        {"##", {}},
        {"#99999999999#800#", {}},  // a number that does not fit ends the path
        {"#1200#800#1500", {{1200, 800}}},
        {longText.c_str(), {}},
    };
    for (const Case& c : cases) {
        fight_->InitGameCopyPath(c.text);
        EXPECT_EQ(fight_->gameCopyPath(), c.points) << c.text;
    }
}

TEST_F(AutoFightTest, TheGameCopyWalkFollowsThePathAndEndsItsSearch) {
    std::vector<eng::Vec2> walks;
    auto moves = PostLog::observe("MOVETOPOINT");
    // The payload is only a pointer to the poster's point, so the value is copied during the post.
    moves->onPost = [&](const eng::NotificationPayload& p) { walks.push_back(*static_cast<eng::Vec2*>(p.pointer())); };
    enter(522101, 200, 200);
    openGrid();
    // In a game copy this notification starts the walk along the copy's path, and the first order
    // goes out during the post.
    eng::NotificationCenter::shared().post("LEAVE_NOW_MAP");
    ASSERT_EQ(walks.size(), 1u);
    EXPECT_EQ(walks[0], (eng::Vec2{400, 300}));
    EXPECT_TRUE(fight_->GetAutoFightType());
    own()->stopAllActions();
    // The player is placed 40 pixels short of or past each point in place of a real walk. The next
    // check, about 0.1 seconds later, counts the point as reached and orders the next one.
    own()->setPosition(440, 300);  // within 60 px of the first point
    advance(110000);
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[1], (eng::Vec2{800, 400}));
    own()->stopAllActions();
    own()->setPosition(760, 400);
    advance(110000);
    EXPECT_TRUE(fight_->gameCopyPath().empty());
    EXPECT_TRUE(fight_->GetAutoFightType());
    advance(500000);
    // With the path used up no order follows in half a second, although automatic fighting stays
    // on.
    EXPECT_EQ(walks.size(), 2u);
    // "start_game_copy_fight" with an empty path starts nothing.
    fight_->StopAutoFight();
    eng::NotificationCenter::shared().post("start_game_copy_fight");
    EXPECT_FALSE(fight_->GetAutoFightType());
}

// A walk order that the map refused (the player stunned) is given again until the player walks.
TEST_F(AutoFightTest, AGameCopyWalkRefusedWhileStunnedIsOrderedAgain) {
    std::vector<eng::Vec2> walks;
    auto moves = PostLog::observe("MOVETOPOINT");
    moves->onPost = [&](const eng::NotificationPayload& p) { walks.push_back(*static_cast<eng::Vec2*>(p.pointer())); };
    enter(522101, 200, 200);
    openGrid();
    own()->ControlSkill(200004);  // stun
    ASSERT_EQ(own()->GetStunStatus(), 1);
    eng::NotificationCenter::shared().post("LEAVE_NOW_MAP");
    ASSERT_FALSE(walks.empty());
    EXPECT_NE(own()->GetStateType(), kMotionRun);
    // Steps through the stun in tenths of a second, with a limit of 40 steps so that a stun that
    // never ends fails the test and does not hang it.
    for (int i = 0; i < 40 && own()->GetStunStatus(); ++i) advance(100000);
    ASSERT_EQ(own()->GetStunStatus(), 0);
    EXPECT_GT(walks.size(), 2u);  // asked again while refused
    advance(200000);
    EXPECT_EQ(walks.back(), (eng::Vec2{400, 300}));
    EXPECT_EQ(own()->GetStateType(), kMotionRun);
    // The count is taken once the player runs; it must then stay the same, since orders repeat
    // only while the player is not walking.
    const size_t ordered = walks.size();
    advance(500000);
    EXPECT_EQ(walks.size(), ordered);  // walking to it: no more orders
}

TEST_F(AutoFightTest, TheMapChangeClearsTheTargetAndShowsTheStartItem) {
    MonsterObject* m = addMonster(121008, {700, 500});
    fight_->StartAutoFight();
    ASSERT_EQ(fight_->target(), m);
    eng::NotificationCenter::shared().post("LEAVE_NOW_MAP");
    EXPECT_EQ(fight_->target(), nullptr);
    EXPECT_TRUE(fight_->startItem()->isVisible());
    EXPECT_EQ(fight_->lastFightPosition(), own()->position());
    EXPECT_TRUE(fight_->GetAutoFightType());  // the flag is the map layer's "STOPAUTOFIGHT" to end
}

// --- the arena robot ---

class ArenaRobotTest : public AutoFightTest {
protected:
    // The base setup builds the fight layer on the field map. The arena is entered afterwards, so
    // its grid is opened anew and the layer is told about the new player.
    void SetUp() override {
        AutoFightTest::SetUp();
        enter(500000, 300, 200);
        openGrid();
        fight_->InitPlayerComplate();
    }
    // The post carries the robot itself, and the layer takes it both as its target and as the
    // robot it controls. The map's container holds the player, so the returned pointer is valid
    // while it stays there.
    Player* beginWith(uint32_t robotId, eng::Vec2 at) {
        Player* robot = addPlayer(robotId, at, 3);
        eng::NotificationCenter::shared().post("BEGAIN_COMPETITIVE", eng::NotificationPayload::ofObject(robot));
        return robot;
    }
};

TEST_F(ArenaRobotTest, TheRobotTablesComeFromTheSkillTable) {
    // The tables are looked up by job. The counts follow the sample skill table, so a further job
    // 2 row there changes the second one.
    const auto& one = fight_->robotTable(1);
    const auto& two = fight_->robotTable(2);
    EXPECT_EQ(one.size(), 2u);  // the job-1 attack skills 200001 and 200003
    EXPECT_TRUE(one.count(200001) && one.count(200003));
    EXPECT_EQ(two.size(), 3u);  // every job-2 row
    EXPECT_EQ(two.at(200002).type, 3);
    EXPECT_EQ(two.at(200005).distance, 150);
    EXPECT_EQ(one.at(200003).sk_cd, 30);
}

TEST_F(ArenaRobotTest, InRangeTheRobotsSkillGoesOutTwice) {
    // The robot stands on the player's own position, so the distance is 0 and no chase comes
    // first.
    Player* robot = beginWith(kRobotJob1, {300, 200});
    EXPECT_EQ(fight_->target(), robot);
    EXPECT_EQ(fight_->robot(), robot);
    // 200003 first (longest cool-down), on the robot itself.
    auto sent = requestsOf(0x0701, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(bodyOf(sent[0]),
              (Bytes{0x00, 0x85, 0x80, 0x80, 0x8E, 0x77, 0x85, 0x80, 0x80, 0x82, 0x23, 0xC9, 0x9F, 0x03}));
    EXPECT_EQ(bodyOf(sent[0]), bodyOf(sent[1]));
    // Then 200001 a second later.
    advance(1050000);
    // Each use of a skill sends two equal requests, so the total goes from 2 to 4.
    EXPECT_EQ(requestsOf(0x0701, 4).size(), 4u);
    EXPECT_EQ(fight_->robotFightRequest().skill_key, 1200001u);
}

TEST_F(ArenaRobotTest, OutOfRangeTheRobotChasesThePlayer) {
    // At 400 pixels the robot is out of range: nothing is sent at first, and its x falls below 700
    // as it closes in.
    Player* robot = beginWith(kRobotJob1, {700, 200});
    EXPECT_EQ(requestsOf(0x0701, 0, 100).size(), 0u);
    advance(350000);
    EXPECT_LT(robot->position().x, 700);
    // Caught up, it fights.
    advance(4000000);
    EXPECT_GE(requestsOf(0x0701, 2).size(), 2u);
}

TEST_F(ArenaRobotTest, ARobotOfJobThreeHasNoSkills) {
    beginWith(kRobotJob3, {300, 200});
    EXPECT_TRUE(fight_->robotList().empty());
    advance(3000000);
    EXPECT_EQ(requestsOf(0x0701, 0, 100).size(), 0u);
}

TEST_F(ArenaRobotTest, AJobTwoRobotJumpsFromAFar) {
    Player* robot = beginWith(kRobotJob2, {500, 200});  // 200 away
    ASSERT_NE(fight_->robotJumpSkill(), nullptr);
    // The jump is already cooling down when the post returns, so it was used at once and not on a
    // later tick.
    EXPECT_FALSE(fight_->robotJumpSkill()->GetCDIndex());
    advance(500000);
    EXPECT_LT(robot->position().x, 500);
    // Its jump goes out under the robot's id.
    auto sent = requestsOf(0x0701, 1);
    // The jump is sent once, unlike the doubled requests of the job 1 robot.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0])[4], 0x8E);
}

TEST_F(ArenaRobotTest, WithTheOwnHpAtZeroTheRobotStops) {
    me()->hp = 0;
    // The robot is in range at distance 0, so the lack of requests comes from the player's HP
    // alone.
    beginWith(kRobotJob1, {300, 200});
    advance(3000000);
    EXPECT_EQ(requestsOf(0x0701, 0, 100).size(), 0u);
}

TEST_F(ArenaRobotTest, TheArenaResultEndsEveryFightTimer) {
    beginWith(kRobotJob1, {700, 200});
    fight_->StartAutoFight();
    // Three things are under way when the result arrives: the robot's chase, the player's
    // automatic fight and this walk. The position is read after the post and has to hold for three
    // seconds.
    own()->MovePath({{300, 400}});
    eng::NotificationCenter::shared().post("compitive_over");
    const eng::Vec2 at = own()->position();
    advance(3000000);
    EXPECT_EQ(own()->position(), at);
    EXPECT_EQ(requestsOf(0x0701, 0, 100).size(), 0u);
}

TEST_F(ArenaRobotTest, TheRobotsDeathEndsItsTimers) {
    Player* robot = beginWith(kRobotJob1, {700, 200});
    eng::NotificationCenter::shared().post("DESTDEAD", eng::NotificationPayload::ofObject(robot));
    EXPECT_EQ(fight_->robot(), nullptr);
    EXPECT_EQ(fight_->target(), nullptr);
    // The robot's node is still on the map after the death post, so its position can be read to
    // show that the chase has ended.
    const eng::Vec2 at = robot->position();
    advance(2000000);
    EXPECT_EQ(robot->position(), at);
}

}  // namespace
