/*
 * Drives units on a field map through walks, jumps and taps in simulated time and compares
 * positions, states, sounds and draw order with worked-out values. The tests begin with the player
 * at (600, 500) on an opened grid, and block cells where they need an obstacle. Orders enter by
 * direct calls on the unit or the map, or as posted notifications. They turn into running actions,
 * which move nothing until advance() lets microseconds pass, so a target can be checked right
 * after an order but an arrival only after an advance. Expected times rest on a walking speed of
 * 130 pixels a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/records/fight.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/PetObject.h"
#include "GameScene/Map/PositionWithAction.h"
#include "engine/actions/Follow.h"
#include "support/WorldFixture.h"

namespace {

using world_test::Bytes;
using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::kVillageMap;
using world_test::PostLog;

// One frame at sixty a second, in the microseconds that advance() takes.
constexpr int64_t kFrame = 16667;

// Gives the tests a player at (600, 500) and helpers to read sound calls, cell centres and
// movement. Many expected numbers below are worked out from that starting point, so moving it
// breaks them.
class WalkingTest : public world_test::WorldTest {
protected:
    // The grid is opened after the map is entered, since it belongs to the map just loaded. Tests
    // that enter a map again have to open it again.
    void SetUp() override {
        WorldTest::SetUp();
        enterWorld(kFieldMap, 600, 500);
        openGrid();
    }
    // Counts the recorded audio calls of one kind. A null path counts them whatever their file,
    // which suits calls such as stopAllEffects that are not about one file.
    static size_t countCalls(const char* op, const char* path) {
        size_t n = 0;
        for (const auto& c : audioCalls(op))
            if (!path || c.path == path) ++n;
        return n;
    }
    // The cell under a map point, and the centre of its diamond.
    eng::Vec2 cellCentre(eng::Vec2 p) {
        // The point goes to its cell and back, so different points of one cell give the same
        // centre. The fraction of the point is cut off first, because the grid conversion takes
        // whole pixels.
        map_info_s info = map_->walkGrid()->mapInfo();
        coordinte_s cell = AstarArr::screen_to_45(info, {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)});
        coordinte_s c = AstarArr::screen_from_45(info, cell);
        return {static_cast<float>(c.x), static_cast<float>(c.y)};
    }
    // Any running action counts, a jump as well as a walk.
    bool walking() const { return own()->numberOfRunningActions() > 0; }
};

// SimplifyThePath changes the path in place and drops a corner that lies on the straight line
// between its neighbours, the unit's own position being the neighbour of the first corner.
TEST_F(WalkingTest, PathsAreSimplifiedFromTheUnitsPosition) {
    struct Case {
        eng::Vec2 from;
        PointPath path;
        PointPath simplified;
    };
    // From (0, 0) the first three points lie on one line, so the last alone stays. From (0, 10)
    // the first leg is (100, 90) and the next (100, 100); their cross product is 1000, not 0, so
    // (100, 100) stays and just (200, 200) goes. In the far-away case products near 1e60 are
    // beyond the range of a float.
    const Case cases[] = {
        {{0, 0}, {{100, 100}, {200, 200}, {300, 300}}, {{300, 300}}},
        {{0, 10}, {{100, 100}, {200, 200}, {300, 300}}, {{100, 100}, {300, 300}}},
        {{0, 0}, {{50, 0}, {50, 50}}, {{50, 0}, {50, 50}}},
        {{0, 0}, {{40, 40}}, {{40, 40}}},
        {{0, 0}, {}, {}},
        // Far-away coordinates never overflow the cross product.
        {{0, 0}, {{1e30f, 1e30f}, {-1e30f, 3e30f}, {5, 5}}, {{1e30f, 1e30f}, {-1e30f, 3e30f}, {5, 5}}},
    };
    for (const Case& c : cases) {
        own()->setPosition(c.from);
        // The case is const and the call edits its argument, so it works on a copy.
        PointPath p = c.path;
        own()->SimplifyThePath(p);
        EXPECT_EQ(p, c.simplified);
    }
}

// The delay is the clock offset of 1000 ms plus the begin time of 500 ms, 1500 ms in all. The
// walker makes it up by skipping the time of whole stretches and then hurrying through the next
// one.
TEST_F(WalkingTest, AServerPathMakesUpTheSendersDelay) {
    setClockOffset(1000);
    Player* p = own();
    p->setPosition(100, 100);
    p->MoveWithServerPath({{230, 100}, {360, 100}}, 500);
    // 130 pixels take 1000 ms at walking speed, so 1500 - 1000 = 500 ms remain to be made up.
    EXPECT_FLOAT_EQ(p->timeDebt(), 500);  // the first 130-px stretch costs nothing
    advance(kFrame);
    EXPECT_EQ(p->position(), eng::Vec2(230, 100));
    advance(kFrame + 250000);
    // The second stretch should take 1000 ms but has 500 ms of debt to absorb, so its 130 pixels
    // pass in 500 ms, or 260 pixels a second. After about 267 ms that is 69 pixels, and 230 + 69 =
    // 299.
    EXPECT_NEAR(p->position().x, 299, 3);
    advance(260000);
    EXPECT_EQ(p->position(), eng::Vec2(360, 100));
}

TEST_F(WalkingTest, AStepTooShortOrOffTheMapEndsTheWalk) {
    Player* p = own();
    // The first points of the first two paths are both exactly 5 pixels away, (603, 504) by the
    // 3-4-5 triangle, so 5 still counts as too short. The other two leave the map at x = 0 and y =
    // -1. The second points are reachable, which shows that a bad first step drops the whole path.
    const PointPath paths[] = {{{605, 500}, {900, 700}}, {{603, 504}, {900, 500}}, {{0, 300}, {900, 700}},
                               {{700, -1}, {900, 500}}};
    for (const PointPath& path : paths) {
        p->WaitAction();
        // The run state is entered by hand so that the wait state checked below has to come from
        // MovePath and not from the WaitAction before it.
        p->stateToRun();
        p->MovePath(path);
        EXPECT_FALSE(walking()) << path[0].x;
        EXPECT_TRUE(p->path().empty());
        EXPECT_EQ(p->GetStateType(), kMotionWait);
    }
}

// The jump keeps its own target and nothing is queued for after the landing: the path stays empty.
TEST_F(WalkingTest, APathDuringAJumpIsIgnored) {
    Player* p = own();
    p->JumpAction({900, 500});
    ASSERT_EQ(p->GetStateType(), kMotionJump);
    p->MovePath({{600, 800}});
    EXPECT_TRUE(p->path().empty());
    EXPECT_NE(p->moveTarget(), eng::Vec2(600, 800));
}

// The second order arrives while the first walk is under way, and must not start a second loop
// over the first.
TEST_F(WalkingTest, TheOwnFootstepsLoopOnceAndStandingSilencesThem) {
    Player* p = own();
    eng::AudioRecorder::current()->clearCalls();
    p->MovePath({{700, 500}});
    p->MovePath({{800, 500}});
    ASSERT_EQ(countCalls("playEffect", WorldObject::kFootstepSound), 1u);
    EXPECT_TRUE(audioCalls("playEffect")[0].loop);
    // The walk is 200 pixels, about 1.54 s, so two seconds include the arrival and the silence
    // after it.
    advance(2000000);
    EXPECT_EQ(p->position(), eng::Vec2(800, 500));
    EXPECT_GE(countCalls("stopAllEffects", nullptr), 1u);
    EXPECT_TRUE(eng::AudioRecorder::current()->effects().empty());
}

// A walk cut off by a change of map or a relogin leaves no footstep loop behind.
TEST_F(WalkingTest, TheFootstepsEndWithTheWalkerOnAChangeOfMapOrARelogin) {
    // Looks at the tracks still playing, not at the calls made, so a loop that was started and
    // properly ended counts as zero.
    auto footsteps = [] {
        size_t n = 0;
        for (const auto& [id, track] : eng::AudioRecorder::current()->effects())
            n += track.path == WorldObject::kFootstepSound && track.loop;
        return n;
    };
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* name;
        void (*cut)();
    } cases[] = {
        {"change",
         [] {
             // The request lives on this lambda's stack, and the payload holds a bare pointer to
             // it that is good only until the lambda returns.
             replace_map_req_s change{1200, 800, kRoleId, static_cast<uint32_t>(kVillageMap)};
             eng::NotificationCenter::shared().post("REPLACE_MAP", eng::NotificationPayload::ofPointer(&change));
         }},
        {"relogin", [] { eng::NotificationCenter::shared().post("PlayerInfo", eng::NotificationPayload::ofInt(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cut before may have put the player on another map, so the grid is opened afresh and
        // the walk is given relative to wherever own() now stands.
        openGrid();
        own()->MovePath({{own()->position().x + 300, own()->position().y}});
        ASSERT_EQ(footsteps(), 1u);
        c.cut();
        // Ten seconds are far more than the 2.3 s of a 300-pixel walk, so a loop still playing
        // here has outlived its walker.
        advance(10000000);
        EXPECT_EQ(footsteps(), 0u);
    }
}

// The container moves against the player, limited so that the view stays within the map's bounds.
TEST_F(WalkingTest, TheCameraFollowsThePlayerInsideTheMap) {
    Player* p = own();
    p->MovePath({{1500, 900}});
    const eng::Rect bounds(0, 0, 3420, 1290);
    // Compared once a second on the way, so a camera that only jumps to the right place at the end
    // would fail.
    for (int i = 0; i < 5; ++i) {
        advance(1000000);
        EXPECT_EQ(container()->position(),
                  eng::Follow::clampedPosition(p->position(), director().visibleSize(), bounds));
    }
    // The walk is about 985 pixels, or 7.6 s, and nine seconds have now passed.
    advance(4000000);
    EXPECT_EQ(p->position(), eng::Vec2(1500, 900));
    // -1100 + 1500 = 400 and -660 + 900 = 240, so the player stands at (400, 240) of the view.
    EXPECT_EQ(container()->position(), eng::Vec2(-1100, -660));
}

// Both jumps cover 350 pixels, yet the one with a ghost takes 0.5 s instead of 0.35 s. The checks
// sit just before and just after the end: 340 ms is still a jump, 360 ms has landed.
TEST_F(WalkingTest, AJumpTakesItsTimeWithOrWithoutGhost) {
    Player* p = own();
    p->JumpAction({950, 500});
    EXPECT_FLOAT_EQ(p->jumpDuration(), 0.35f);
    advance(340000);
    EXPECT_EQ(p->GetStateType(), kMotionJump);
    advance(20000);
    EXPECT_EQ(p->position(), eng::Vec2(950, 500));
    EXPECT_EQ(p->GetStateType(), kMotionWait);

    p->JumpAction({600, 500}, true);
    EXPECT_FLOAT_EQ(p->jumpDuration(), 0.5f);
    EXPECT_FALSE(p->getShadow()->isVisible());
    ASSERT_NE(p->ghost(), nullptr);
    // Holds a reference of its own, so that the sprite can still be asked for its parent once the
    // player has let go of it.
    eng::RefPtr<eng::Sprite> ghost(p->ghost());
    advance(250000);
    EXPECT_GT(p->position().y, 500 + 80);  // half way: at the top of the arc
    // The ghost slides along the ground line while the player rises above it: half way between 950
    // and 600 is 775, and y stays at 500.
    EXPECT_NEAR(ghost->position().x, 775, 3);
    EXPECT_NEAR(ghost->position().y, 500, 0.01);
    advance(270000);
    EXPECT_EQ(p->position(), eng::Vec2(600, 500));
    EXPECT_TRUE(p->getShadow()->isVisible());
    EXPECT_EQ(ghost->parent(), nullptr);
}

// A jump with ghost stopped in flight lands on the line from its start to its target, its shadow
// shown and its ghost gone, and the player walks again.
TEST_F(WalkingTest, AJumpStoppedInFlightLandsOnItsLine) {
    // Four ways to end the actions of a jumping player. The landing cannot depend on the jump's
    // own last step, because that step never runs here.
    struct Case {
        const char* name;
        void (*stop)(Player*);
    } cases[] = {
        {"stun", [](Player* p) { p->WaitAction(); }},
        {"automatic stop", [](Player*) { eng::NotificationCenter::shared().post("wm_task_auto_stop"); }},
        {"plain stop", [](Player* p) { p->stopAllActions(); }},
        {"death", [](Player* p) { p->DeadAction(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case enters the map anew, since the jump before has moved the player and a dead one
        // could not jump. The player is fetched again afterwards.
        enterWorld(kFieldMap, 600, 500);
        openGrid();
        Player* p = own();
        p->JumpAction({1000, 600}, true);
        eng::RefPtr<eng::Sprite> ghost(p->ghost());
        ASSERT_NE(ghost.get(), nullptr);
        advance(250000);
        // Half way along the line the ground is at y = 550; being more than 60 above it proves
        // that the stop has a height to take away.
        ASSERT_GT(p->position().y, 550 + 60);  // high in the arc
        c.stop(p);
        const eng::Vec2 at = p->position();
        // The line climbs 100 over 400 pixels, a slope of 1/4, so a landing at x = 800 belongs at
        // y = 550. It is read before any time passes: the stop itself puts the player down.
        EXPECT_NEAR(at.y, 500 + (at.x - 600) / 4, 1.5f);  // on the line from (600, 500) to (1000, 600)
        EXPECT_GT(at.x, 650);
        EXPECT_LT(at.x, 950);
        EXPECT_TRUE(p->getShadow()->isVisible());
        EXPECT_EQ(ghost->parent(), nullptr);
        EXPECT_EQ(p->ghost(), nullptr);
        advance(kFrame * 2);
        // A dead player stays dead, so the checks for waiting and walking again do not apply to
        // it.
        if (p->GetStateType() == kMotionDead) continue;
        EXPECT_EQ(p->GetStateType(), kMotionWait);
        p->MovePath({{at.x + 100, at.y}});
        EXPECT_EQ(p->moveTarget(), eng::Vec2(at.x + 100, at.y));
    }
}

// The images live in a batch node of their own, so they can be counted there. A plain jump leaves
// at least five within 100 ms, one with a ghost no more than three in slightly longer.
TEST_F(WalkingTest, AfterimagesFollowAJumpAndFadeAway) {
    Player* p = own();
    eng::SpriteBatchNode* images = p->jumpBatchNode();
    ASSERT_NE(images, nullptr);
    p->JumpAction({950, 500});
    advance(100000);
    size_t plain = images->childrenCount();
    EXPECT_GE(plain, 5u);
    auto* first = static_cast<eng::Sprite*>(images->children().front());
    // Keeps the first image alive past its removal, so that its parent can be read below.
    eng::RefPtr<eng::Sprite> keep(first);
    EXPECT_GT(first->opacity(), 0);
    advance(900000);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(images->childrenCount(), 0u);

    p->JumpAction({600, 500}, true);
    advance(100000 + kFrame);
    EXPECT_LE(images->childrenCount(), 3u);
    EXPECT_GE(images->childrenCount(), 1u);
}

// The limit is on the distance from the player at x = 600: 649 is 49 pixels away and ignored, 650
// is exactly 50 and walks.
TEST_F(WalkingTest, ATapCloserThanFiftyPixelsDoesNothing) {
    tapMap({649, 500});
    EXPECT_FALSE(walking());
    ASSERT_NE(map_->tapMarker(), nullptr);  // the marker shows on every tap
    EXPECT_EQ(map_->tapMarker()->zOrder(), 2);
    tapMap({650, 500});
    EXPECT_TRUE(walking());
    EXPECT_EQ(own()->moveTarget(), eng::Vec2(650, 500));
}

// The line is sampled every 10 pixels along x, or along y when it is vertical, and the player goes
// to the last sample before the first blocked one.
TEST_F(WalkingTest, ABlockedTargetWalksToTheLastOpenSampleOnTheLine) {
    struct Case {
        eng::Vec2 target;
        bool vertical;
    };
    for (const Case& c : {Case{{800, 550}, false}, Case{{600, 700}, true}, Case{{600, 300}, true}}) {
        SCOPED_TRACE(c.target.y);
        // Undoes the cell blocked by the case before and ends its walk, so that the player can be
        // put back at the start.
        openGrid();
        own()->WaitAction();
        own()->setPosition(600, 500);
        setCell(c.target, 1);
        map_->TouchCallBack(c.target);
        ASSERT_TRUE(walking());
        eng::Vec2 to = own()->moveTarget();
        EXPECT_TRUE(map_->GetPointValueInMap(to));
        if (c.vertical) {
            EXPECT_EQ(to.x, 600);
            EXPECT_EQ(std::fmod(std::fabs(to.y - 500), 10.0f), 0);
            // The next sample toward the target must be blocked, otherwise the walk stopped too
            // early.
            EXPECT_FALSE(map_->GetPointValueInMap({600, to.y + (c.target.y > 500 ? 10 : -10)}));
        } else {
            EXPECT_EQ(std::fmod(to.x - 600, 10.0f), 0);
            EXPECT_LT(to.x, 800);
            // The line to (800, 550) rises 50 over 200 pixels, so the sample at x has y = 500 + (x
            // - 600) / 4; at x = 790 that is 547.5.
            EXPECT_FALSE(map_->GetPointValueInMap({to.x + 10, 500 + (to.x + 10 - 600) / 4}));
        }
    }
}

TEST_F(WalkingTest, TapsThatCannotBeWalkedDoNothing) {
    Player* p = own();
    tapMap({600, 1400});  // beyond the top edge
    map_->TouchCallBack({-5, 500});
    EXPECT_FALSE(walking());
    // A blocked cell right beside the player leaves it nowhere to go on the line.
    setCell({610, 500}, 1);
    // The target has to be blocked as well, so that the walk falls back to samples of the line;
    // the first of them, 610, is already closed.
    setCell({800, 500}, 1);
    map_->TouchCallBack({800, 500});
    EXPECT_FALSE(walking());
    openGrid();
    // After either control skill a tap on open ground that would otherwise be walked starts
    // nothing.
    p->ControlSkill(200004);
    map_->TouchCallBack({800, 500});
    EXPECT_FALSE(walking());
    advance(2100000);
    p->ControlSkill(200005);
    map_->TouchCallBack({800, 500});
    EXPECT_FALSE(walking());
}

// A clear line gives the tapped point itself as the whole path and no cells. A search gives one
// cell for each point and ends on the centre of the target's cell.
TEST_F(WalkingTest, AStarRunsOnlyWhenTheLineIsBlocked) {
    map_->TouchCallBack({900, 500});
    EXPECT_EQ(map_->pathPoints(), (PointPath{{900, 500}}));
    EXPECT_TRUE(map_->pathCells().empty());

    own()->WaitAction();
    // A wall across the line from (600, 500) to (900, 500), open further up.
    for (int y = 380; y <= 620; y += 10) setCell({750, static_cast<float>(y)}, 1);
    map_->TouchCallBack({900, 500});
    ASSERT_GT(map_->pathPoints().size(), 1u);
    EXPECT_EQ(map_->pathPoints().back(), cellCentre({900, 500}));
    EXPECT_EQ(map_->pathCells().size(), map_->pathPoints().size());
    for (eng::Vec2 point : map_->pathPoints()) EXPECT_TRUE(map_->GetPointValueInMap(point));
    EXPECT_TRUE(walking());
}

// The search has to fail here, and a failed search must leave neither points nor a walk toward the
// wall.
TEST_F(WalkingTest, AWalledInTargetLeavesThePlayerStanding) {
    const eng::Vec2 target = cellCentre({900, 500});
    for (int dx = -120; dx <= 120; dx += 10)
        for (int dy = -60; dy <= 60; dy += 5)
            if (std::abs(dx) > 40 || std::abs(dy) > 20) setCell(target + eng::Vec2(dx, dy), 1);
    // These two make sure that the search is what fails: the target itself is open, so the line
    // fallback for blocked targets does not apply, and the direct line is obstructed.
    ASSERT_TRUE(map_->GetPointValueInMap(target));
    ASSERT_TRUE(map_->DetermineTwoPointObstacle(own()->position(), target));
    map_->TouchCallBack(target);
    EXPECT_TRUE(map_->pathPoints().empty());
    advance(kFrame);
    EXPECT_FALSE(walking());
    EXPECT_EQ(own()->position(), eng::Vec2(600, 500));
}

TEST_F(WalkingTest, JoystickPointsWalkToo) {
    eng::Vec2 point{800, 600};
    eng::NotificationCenter::shared().post("MOVETOPOINT", eng::NotificationPayload::ofPointer(&point));
    EXPECT_EQ(own()->moveTarget(), point);
}

// The near order is about 36 pixels away. It is walked although a tap that close would be ignored,
// but it neither announces an automatic walk nor hangs the mark on the player.
TEST_F(WalkingTest, AWindowsOrderOnTheSameMapWalksAndMarksTheAutomaticWalk) {
    auto started = PostLog::observe("TOUCH_AUTO_START");
    auto_move_point_s near{630, 520, static_cast<uint32_t>(kFieldMap)};
    eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&near));
    EXPECT_EQ(own()->moveTarget(), eng::Vec2(630, 520));
    EXPECT_EQ(started->count(), 0u);
    EXPECT_EQ(own()->getChildByTag(Player::kAutoMoveTag), nullptr);

    auto_move_point_s far{1200, 800, static_cast<uint32_t>(kFieldMap)};
    eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&far));
    EXPECT_EQ(own()->moveTarget(), eng::Vec2(1200, 800));
    EXPECT_EQ(started->count(), 1u);
    eng::Node* mark = own()->getChildByTag(Player::kAutoMoveTag);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->position(), eng::Vec2(0, 140));
    eng::NotificationCenter::shared().post("TOUCH_AUTO_STOP");
    EXPECT_EQ(own()->getChildByTag(Player::kAutoMoveTag), nullptr);

    // The mark is put up a second time because either of the two stop notifications has to take it
    // down on its own.
    eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&far));
    ASSERT_NE(own()->getChildByTag(Player::kAutoMoveTag), nullptr);
    eng::NotificationCenter::shared().post("wm_task_auto_stop");
    EXPECT_EQ(own()->getChildByTag(Player::kAutoMoveTag), nullptr);
}

// A window's order around a wall ends on the order's own point, not on the centre of its cell.
TEST_F(WalkingTest, AWindowsOrderAroundAWallEndsOnItsOwnPoint) {
    for (int y = 380; y <= 620; y += 10) setCell({750, static_cast<float>(y)}, 1);
    const eng::Vec2 point{918, 512};
    // The point must be clearly off its cell's centre, or the extra last step from the centre to
    // the point would prove nothing.
    ASSERT_GT(map_point::wholeDistance(cellCentre(point), point), 12);
    auto_move_point_s order{point.x, point.y, static_cast<uint32_t>(kFieldMap)};
    eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&order));
    ASSERT_GT(map_->pathPoints().size(), 2u);
    EXPECT_EQ(map_->pathPoints().back(), point);
    EXPECT_EQ(map_->pathPoints()[map_->pathPoints().size() - 2], cellCentre(point));
    advance(8000000);
    EXPECT_EQ(own()->position(), point);
}

TEST_F(WalkingTest, AnOrderForAnotherMapAsksForTheChangeOutsideGameCopies) {
    auto changes = PostLog::observe("replace_map_req");
    replace_map_req_s seen{};
    // The payload's pointer is followed only during the post, so the request is copied here for
    // the checks below.
    changes->onPost = [&](const eng::NotificationPayload& p) {
        seen = *static_cast<const replace_map_req_s*>(p.pointer());
    };
    struct Case {
        int32_t from;
        bool asks;
    };
    // The source map decides: 520006-like fields and 500002 ask for the change, 522101 and 500000
    // stay silent for the very same order.
    for (const Case& c : {Case{kFieldMap, true}, Case{500002, true}, Case{522101, false}, Case{500000, false}}) {
        SCOPED_TRACE(c.from);
        changes->payloads.clear();
        map_->SetMapId(c.from);
        auto_move_point_s order{70000.5f, -3, 520001};
        eng::NotificationCenter::shared().post("wm_auto_move_s", eng::NotificationPayload::ofPointer(&order));
        ASSERT_EQ(changes->count(), c.asks ? 1u : 0u);
        if (!c.asks) continue;
        // Coordinates are held within 16 bits: 70000.5 becomes 65535 and -3 becomes 0, where a
        // plain cast could wrap to some other place.
        EXPECT_EQ(seen.x, 65535);
        EXPECT_EQ(seen.y, 0);
        EXPECT_EQ(seen.role_id, kRoleId);
        EXPECT_EQ(seen.map_id, 520001u);
    }
    EXPECT_FALSE(walking());
}

// The caller gets the path and decides what to do with it. A target off the map gives the player's
// own position, so the result is not empty even then.
TEST_F(WalkingTest, AFightMoveReturnsItsPathAndWalksNothing) {
    EXPECT_EQ(map_->FightMoveCallBack({0, 300}), (PointPath{{600, 500}}));
    EXPECT_EQ(map_->FightMoveCallBack({800, 500}), (PointPath{{800, 500}}));
    for (int y = 380; y <= 620; y += 10) setCell({700, static_cast<float>(y)}, 1);
    PointPath around = map_->FightMoveCallBack({800, 500});
    ASSERT_GT(around.size(), 1u);
    EXPECT_EQ(around.back(), cellCentre({800, 500}));
    EXPECT_FALSE(walking());
}

// The pet's path is the owner's position, then the owner's corners, with the last stretch cut in
// half: between (700, 500) and (900, 700) it ends at (800, 600).
TEST_F(WalkingTest, APetFollowsItsOwnersPathButStaysWhenClose) {
    store()->getPetAttrRes()->face_id = 80001;
    // The world is entered again after the pet's face id is set, so that the player comes in with
    // its pet.
    enterWorld(kFieldMap, 600, 500);
    openGrid();
    PetObject* pet = map_->ownPet();
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->GetThePetPathWithPlayerPath({{700, 500}, {900, 700}}),
              (PointPath{{600, 500}, {700, 500}, {800, 600}}));
    EXPECT_EQ(pet->GetThePetPathWithPlayerPath({{900, 700}}), (PointPath{{600, 500}, {750, 600}}));

    pet->setPosition(680, 560);  // 99 px from the destination
    own()->MovePath({{680, 461}});
    EXPECT_EQ(pet->numberOfRunningActions(), 0u);
    own()->WaitAction();
    own()->setPosition(600, 500);
    // (700, 500) lies on the line from (600, 500) to (800, 500) and is simplified away before the
    // pet gets the path. Half way from (800, 500) to (900, 700) is (850, 600).
    own()->MovePath({{700, 500}, {800, 500}, {900, 700}});
    // The owner's simplified path with its position in front, ending half way along the last stretch.
    EXPECT_EQ(pet->moveTarget(), eng::Vec2(600, 500));
    EXPECT_EQ(pet->path(), (PointPath{{800, 500}, {850, 600}}));
}

// Crossings are the multiples of 15 along the axis with the longer way, and each pass time is the
// distance walked so far divided by 130. The duration of 1 given to create() has no part in them.
TEST_F(WalkingTest, PassTimesMarkEveryFifteenPixelLine) {
    struct Case {
        eng::Vec2 from, to;
        std::vector<float> lines;  // the stepping coordinate of each crossing
        bool alongX;
    };
    const Case cases[] = {
        {{0, 0}, {60, 20}, {15, 30, 45, 60}, true},
        {{0, 0}, {10, 100}, {15, 30, 45, 60, 75, 90}, false},
        {{100, 100}, {40, 100}, {90, 75, 60, 45}, true},
        {{7, 7}, {7, 7}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.x);
        auto* action = PositionWithAction::create(1, c.from, c.to, own());
        ASSERT_EQ(action->passTimes().size(), c.lines.size());
        // In the first case the slope is 1/3, so each 15 pixels of x are 15.81 pixels of way,
        // about 0.122 s. A slope of 0 is never divided by, as such cases either step along x or
        // have no lines.
        double slope = c.to.x != c.from.x ? (c.to.y - c.from.y) / (c.to.x - c.from.x) : 0;
        eng::Vec2 prev = c.from;
        double sum = 0;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            eng::Vec2 at = c.alongX ? eng::Vec2{c.lines[i], static_cast<float>(c.from.y + slope * (c.lines[i] - c.from.x))}
                                    : eng::Vec2{static_cast<float>(c.from.x + (c.lines[i] - c.from.y) / slope), c.lines[i]};
            sum += std::hypot(at.x - prev.x, at.y - prev.y) / 130;
            EXPECT_NEAR(action->passTimes()[i], sum, 1e-4) << i;
            prev = at;
        }
    }
    // A step across a huge span keeps its crossings bounded.
    EXPECT_LE(PositionWithAction::create(1, {0, 0}, {0, 4e9f}, own())->passTimes().size(),
              PositionWithAction::kMaxPassTimes);
}

// The draw order is 2048 less y, so a unit lower on the map is drawn in front. It is refreshed
// only when a 15-pixel line was crossed, not at every call.
TEST_F(WalkingTest, TheStepActionReSortsAtItsFirstCallAndAfterEachCrossing) {
    Player* p = own();
    p->setPosition(500, 100);
    auto* action = PositionWithAction::create(90.0f / 130, {500, 100}, {500, 190}, p);
    eng::RefPtr<PositionWithAction> keep(action);
    action->startWithTarget(p);
    // A draw order of 0 and a cleared flag make the sort at the first call visible.
    container()->reorderChild(p, 0);
    p->SetZOrder(false);
    action->update(0);
    EXPECT_EQ(p->zOrder(), 1948);
    action->update(0.03f);  // not yet at the line y = 105
    EXPECT_EQ(p->zOrder(), 1948);
    // update() takes the fraction of the step done: 0.06 of 90 pixels is y = 105.4, past the line
    // at 105, while 0.03 was 102.7.
    action->update(0.06f);  // crosses it: sorted at the next call
    EXPECT_EQ(p->zOrder(), 1948);
    float yBefore = p->position().y;
    action->update(0.07f);
    // The sort uses the position from before this call moves the unit: 2048 - 105.4, cut to 1942.
    // The call after it crosses nothing and leaves that value.
    EXPECT_EQ(p->zOrder(), static_cast<int>(2048 - yBefore));
    action->update(0.08f);
    EXPECT_EQ(p->zOrder(), static_cast<int>(2048 - yBefore));
}

// A cell value of 2 can be walked through but lowers the body's opacity to 130.
TEST_F(WalkingTest, AUnitOnATranslucentCellIsDrawnTranslucent) {
    Player* p = own();
    setCell({700, 500}, 2);
    p->MovePath({{800, 500}});
    eng::Sprite* body = p->getSprite();
    int sawTranslucent = 0;
    // The 200 pixels take about 93 frames, so the limit of 100 lets the walk finish and still ends
    // the loop if it never does.
    for (int i = 0; i < 100; ++i) {
        advance(kFrame);
        bool onCell = map_->GetPointValueInMapOpacity(p->position());
        if (body->opacity() == 130) ++sawTranslucent;
        if (!walking()) break;
        (void)onCell;
    }
    EXPECT_GT(sawTranslucent, 0);
    EXPECT_EQ(body->opacity(), 255);
}

// With no duration there is no fraction to step through, so a single step(0) has to do both the
// move and the sort.
TEST_F(WalkingTest, AStepOfNoDurationMovesAtOnceAndSortsOnce) {
    Player* p = own();
    auto* action = PositionWithAction::create(0, {600, 500}, {600, 650}, p);
    eng::RefPtr<PositionWithAction> keep(action);
    action->startWithTarget(p);
    p->SetZOrder(false);
    action->step(0);
    EXPECT_EQ(p->position(), eng::Vec2(600, 650));
    // 2048 - 500: sorted by the y it started from, although the unit already stands at 650.
    EXPECT_EQ(p->zOrder(), 1548);
    EXPECT_TRUE(p->GetZOrder());
    // The multiples of 15 between 500 and 650 run from 510 to 645, which makes ten.
    EXPECT_EQ(action->passTimes().size(), 10u);
}

}  // namespace
