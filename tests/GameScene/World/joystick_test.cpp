// The joystick: which touches it claims, where the knob goes, and the walk orders it posts every
// 0.1 s from the own player's position.

#include <gtest/gtest.h>

#include <vector>

#include "GameScene/Map/RockerLayer.h"
#include "GameScene/MyScene.h"
#include "GameScene/UI/UILayer.h"
#include "Login/ReplaceMapLayer.h"
#include "support/WorldFixture.h"

namespace {

using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::kVillageMap;
using world_test::PostLog;
using world_test::PostOrder;

// The knob's place when nothing is held, in the rocker's own coordinates. Offsets are measured
// from it, so a drag to {197, 97} is 100 pixels to the right.
constexpr eng::Vec2 kRest{97, 97};

class JoystickTest : public world_test::WorldTest {
protected:
    // The picture sizes must be known before RockerLayer::create runs. BareJoystickTest leaves
    // this step out and gets a rocker whose knob() is null.
    void SetUp() override {
        WorldTest::SetUp();
        eng::TextureCache::shared().registerPictureSize(RockerLayer::kPadPicture, 180, 180);
        eng::TextureCache::shared().registerPictureSize(RockerLayer::kKnobPicture, 80, 80);
        orders = PostLog::observe("MOVETOPOINT");
        // The point is copied while the post is still running, because the payload carries only a
        // pointer to the poster's value. Each entry in targets is therefore one walk order, in the
        // order posted.
        orders->onPost = [this](const eng::NotificationPayload& p) {
            targets.push_back(*static_cast<const eng::Vec2*>(p.pointer()));
        };
    }
    // Anchor and position are both zero so that screen points and rocker points coincide, which
    // lets the tests inject touches straight at kRest.
    RockerLayer* addRocker() {
        RockerLayer* r = RockerLayer::create(director().winSize(), -3);
        EXPECT_NE(r, nullptr);
        r->setAnchorPoint({0, 0});
        r->setPosition(0, 0);
        director().runningScene()->addChild(r, 5);
        return r;
    }
    static eng::TouchDispatcher& touches() { return director().touchDispatcher(); }

    eng::RefPtr<PostLog> orders;
    std::vector<eng::Vec2> targets;
};

TEST_F(JoystickTest, OnlyATouchOnTheKnobIsClaimedAndItStopsAutomaticPlayAtOnce) {
    enterWorld(kFieldMap, 600, 500);
    openGrid();
    RockerLayer* rocker = addRocker();
    PostOrder stops({"STOPAUTOFIGHT", "TOUCH_AUTO_STOP"});
    // On the pad, outside the knob (97 ± 28): the map below gets it.
    touches().injectBegin(1, {50, 50});
    // The claim is decided when the touch begins. This touch began outside the knob, so moving it
    // afterwards must not drag the knob along.
    touches().injectMove(1, {150, 50});
    EXPECT_EQ(rocker->knob()->position(), kRest);
    touches().injectEnd(1, {150, 50});
    EXPECT_TRUE(stops.order.empty());
    EXPECT_TRUE(targets.empty());
    EXPECT_GT(own()->numberOfRunningActions(), 0u);  // the map walked there

    // The walk that the first touch started is cleared here, otherwise the last check could not
    // tell whether the tap reached the map.
    own()->stopAllActions();
    // 120 is 23 pixels from 97 on both axes, inside the 28 allowed. A tap has no drag, so it stops
    // automatic play but orders no walk.
    touches().injectTap(2, {120, 120});
    EXPECT_EQ(stops.order, (std::vector<std::string>{"STOPAUTOFIGHT", "TOUCH_AUTO_STOP"}));
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(own()->numberOfRunningActions(), 0u);  // claimed: the map saw nothing
}

// The knob may go 40 pixels from its rest point, while an order lies 80 pixels from the player
// whatever the length of the drag. A drag of (-300, 400) is 500 long, so it scales to (-24, 32),
// which is 40 long.
TEST_F(JoystickTest, TheKnobStaysOnItsCircleAndOrdersGoEightyPixelsAhead) {
    enterWorld(kFieldMap, 600, 500);
    RockerLayer* rocker = addRocker();
    struct Case {
        eng::Vec2 drag;
        eng::Vec2 knob;
    };
    // The first drag is 100 pixels and is cut to 97 + 40 = 137. The second is 10 pixels, within
    // the circle, so the knob follows it to 107. Both order 600 + 80 = 680.
    for (Case c : {Case{{197, 97}, {137, 97}}, {{107, 97}, {107, 97}}}) {
        own()->stopAllActions();
        own()->setPosition(600, 500);
        targets.clear();
        touches().injectBegin(1, kRest);
        touches().injectMove(1, c.drag);
        EXPECT_EQ(rocker->knob()->position(), c.knob);
        ASSERT_EQ(targets.size(), 1u);  // at once
        EXPECT_EQ(targets[0], eng::Vec2(680, 500));
        EXPECT_TRUE(rocker->isMoving());
        // The player is put back by hand so that the timed order starts from 600 again and gives
        // the same 680, even if the first order has set it walking.
        own()->stopAllActions();
        own()->setPosition(600, 500);
        // advance counts in microseconds, so this is exactly one 0.1 s interval.
        advance(100000);
        ASSERT_EQ(targets.size(), 2u);  // and every 0.1 s
        EXPECT_EQ(targets[1], eng::Vec2(680, 500));
        touches().injectEnd(1, c.drag);
        EXPECT_EQ(rocker->knob()->position(), kRest);
        EXPECT_FALSE(rocker->isMoving());
        advance(300000);
        EXPECT_EQ(targets.size(), 2u);
    }
    // Up and to the left: the same 80 pixels in that direction.
    EXPECT_EQ(rocker->GetRockerPoint({97 - 300, 97 + 400}), eng::Vec2(97 - 24, 97 + 32));
}

// Steering starts with the first move that leaves the start point. Once started it lasts until the
// touch ends, even with the knob back at rest, where the direction is zero and the order is the
// player's own position.
TEST_F(JoystickTest, AMoveBackOntoTheStartStartsNothingAndTheRestPointOrdersTheOwnPosition) {
    enterWorld(kFieldMap, 600, 500);
    RockerLayer* rocker = addRocker();
    touches().injectBegin(1, kRest);
    touches().injectMove(1, kRest);
    EXPECT_FALSE(rocker->isMoving());
    advance(300000);
    EXPECT_TRUE(targets.empty());

    touches().injectMove(1, {117, 97});
    ASSERT_EQ(targets.size(), 1u);
    touches().injectMove(1, kRest);  // back on the rest point while steering
    EXPECT_TRUE(rocker->isMoving());
    own()->stopAllActions();
    // The player is moved between two orders to show that the position is read when the order is
    // posted, not remembered from the start of the drag.
    own()->setPosition(640, 520);
    advance(100000);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1], eng::Vec2(640, 520));
    // A cancelled touch ends it as a release does.
    touches().injectCancel(1);
    EXPECT_EQ(rocker->knob()->position(), kRest);
    advance(300000);
    EXPECT_EQ(targets.size(), 2u);
}

// The rocker is created before there is a player, so it has to pick one up from the notification,
// change to the new one after a map change, and let go when that one disappears.
TEST_F(JoystickTest, OrdersComeFromTheOwnPlayerOfTheMomentOrNotAtAll) {
    mapLayer();  // no own player yet
    RockerLayer* rocker = addRocker();
    touches().injectBegin(1, kRest);
    touches().injectMove(1, {197, 97});
    EXPECT_TRUE(rocker->isMoving());
    advance(300000);
    EXPECT_TRUE(targets.empty());
    touches().injectEnd(1, {197, 97});

    enterWorld(kFieldMap, 600, 500);  // "INIT_PLAYER_COMPLATE"
    EXPECT_EQ(rocker->player(), own());
    replace_map_req_s change{1200, 800, kRoleId, static_cast<uint32_t>(kVillageMap)};
    // The request lives on the stack and is passed by pointer. That works because the observers
    // run inside post, as the checks right after it rely on.
    eng::NotificationCenter::shared().post("REPLACE_MAP", eng::NotificationPayload::ofPointer(&change));
    ASSERT_NE(own(), nullptr);
    EXPECT_EQ(rocker->player(), own());
    touches().injectBegin(2, kRest);
    touches().injectMove(2, {97, 197});
    ASSERT_EQ(targets.size(), 1u);
    // The drag is straight up, so only y changes: 800 + 80 = 880, counted from where the new map
    // put the player.
    EXPECT_EQ(targets[0], eng::Vec2(1200, 880));
    touches().injectEnd(2, {97, 197});

    // The own player gone: the joystick's hold on it lapses.
    map_->ClearMapContent();
    // One frame at 60 per second, the time given for the removed player to be destroyed before the
    // rocker is asked for it.
    advance(16667);
    EXPECT_EQ(rocker->player(), nullptr);
    touches().injectBegin(3, kRest);
    touches().injectMove(3, {197, 97});
    advance(200000);
    EXPECT_EQ(targets.size(), 1u);
}

TEST_F(JoystickTest, TheHudHoldsTheJoystickAndTheMapChangeLayer) {
    MyScene* root = MyScene::create();
    director().runningScene()->addChild(root, 1);
    auto* hud = dynamic_cast<UILayer*>(root->children().back());
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->joystickLayer(), nullptr);
    ASSERT_EQ(hud->joystickLayer()->children().size(), 1u);
    auto* rocker = dynamic_cast<RockerLayer*>(hud->joystickLayer()->children()[0]);
    ASSERT_NE(rocker, nullptr);
    EXPECT_EQ(rocker->anchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(rocker->position(), eng::Vec2(0, 0));
    EXPECT_EQ(rocker->touchPriority(), -3);
    EXPECT_EQ(rocker->contentSize(), director().winSize());
    ReplaceMapLayer* change = nullptr;
    // The layer is looked up by its type, so the test doesn't depend on its place among the HUD's
    // children.
    for (eng::Node* n : hud->children())
        if (auto* c = dynamic_cast<ReplaceMapLayer*>(n)) change = c;
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->zOrder(), 50);
    EXPECT_FALSE(change->ignoresAnchorForPosition());
    EXPECT_EQ(change->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(change->position(), eng::Vec2(400, 240));
    EXPECT_EQ(change->contentSize(), eng::Size(800, 480));
    EXPECT_EQ(change->touchPriority(), 50);
    EXPECT_FALSE(change->swallowsTouches());
    EXPECT_TRUE(change->isKeypadEnabled());
}

// Uses the world fixture as it is, without the picture sizes that JoystickTest registers.
class BareJoystickTest : public world_test::WorldTest {};

TEST_F(BareJoystickTest, WithoutItsKnobPictureTheJoystickClaimsNothing) {
    enterWorld(kFieldMap, 600, 500);
    openGrid();
    auto stops = PostLog::observe("STOPAUTOFIGHT");
    RockerLayer* rocker = RockerLayer::create(director().winSize(), -3);
    ASSERT_NE(rocker, nullptr);
    director().runningScene()->addChild(rocker, 5);
    EXPECT_EQ(rocker->knob(), nullptr);
    director().touchDispatcher().injectBegin(1, kRest);
    director().touchDispatcher().injectMove(1, {197, 97});
    advance(200000);
    director().touchDispatcher().injectEnd(1, {197, 97});
    EXPECT_EQ(stops->count(), 0u);
    EXPECT_FALSE(rocker->isMoving());
    EXPECT_GT(own()->numberOfRunningActions(), 0u);  // the touch went on to the map
}

}  // namespace
