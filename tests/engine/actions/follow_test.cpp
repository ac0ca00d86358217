// The camera follow action: clamping table and per-frame tracking.

#include "engine/actions/Follow.h"

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using eng::Follow;
using eng::Rect;
using eng::Size;
using eng::Vec2;

class FollowTest : public testing_support::EngineTest {};

TEST_F(FollowTest, ClampsToTheBoundsWithTheLowerBoundWinning) {
    struct Case {
        Vec2 at;
        Rect bounds;
        Vec2 expected;
    };
    const Size screen(800, 480);
    const Case cases[] = {
        {{1000, 1000}, {0, 0, 3000, 2000}, {-600, -760}},    // centred
        {{100, 100}, {0, 0, 3000, 2000}, {0, 0}},            // near the lower left: the map's corner stays put
        {{2950, 1990}, {0, 0, 3000, 2000}, {-2200, -1520}},  // near the upper right
        {{100, 100}, {0, 0, 600, 400}, {200, 80}},           // a map smaller than the screen
        {{500, 500}, {100, 50, 1000, 1000}, {-100, -260}},   // bounds not at the origin
    };
    for (const Case& c : cases) {
        Vec2 p = Follow::clampedPosition(c.at, screen, c.bounds);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.at.x << "," << c.at.y;
    }
}

TEST_F(FollowTest, TracksTheFollowedNodeEveryFrameAndHoldsIt) {
    eng::Scene* scene = eng::Scene::create();
    director().runWithScene(scene);
    eng::Node* map = eng::Node::create();
    scene->addChild(map);
    eng::Node* player = eng::Node::create();
    player->setPosition(1000, 1000);
    map->addChild(player);
    Follow* follow = Follow::create(player, Rect(0, 0, 3000, 2000));
    ASSERT_NE(follow, nullptr);
    map->runAction(follow);
    EXPECT_EQ(Follow::create(nullptr, Rect()), nullptr);

    advance(2 * 16667);
    EXPECT_EQ(map->position(), Vec2(-600, -760));
    player->setPosition(1400, 1000);
    player->removeFromParent();  // still followed: the action holds it
    advance(16667);
    EXPECT_EQ(map->position(), Vec2(-1000, -760));
    advance(10 * 1000000);
    EXPECT_EQ(map->numberOfRunningActions(), 1u);  // never done by itself
    EXPECT_EQ(follow->followed(), player);
}

}  // namespace
