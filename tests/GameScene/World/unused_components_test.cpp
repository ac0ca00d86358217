// The world components nothing in the running flows creates: the line through two points, the
// camera helper's grid and moves, the sprite with its own menu, the item that keeps the player record,
// the fight-logic singleton.

#include <gtest/gtest.h>

#include "GameScene/Map/MonsterFightLogic.h"
#include "GameScene/Map/TouchMoveHandle.h"
#include "GameScene/Map/TwoPointLine.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/sprites/Texture.h"
#include "support/WorldFixture.h"

namespace {

using world_test::kFieldMap;

// Calls these components directly and checks their geometry, timing and lifetime, with no server
// involved. The camera helper and the fight logic are singletons, so state left in them could
// reach a later test; the tests end by clearing, destroying or purging them. The helper needs
// ReSetData with the map and layer before it can move anything, and RemoveData takes them away
// again.
class UnusedComponentsTest : public world_test::WorldTest {};

TEST_F(UnusedComponentsTest, ALineGivesWholeNumbers) {
    TwoPointLine slanted({0, 1}, {4, 3});  // y = x / 2 + 1
    EXPECT_FALSE(slanted.isVertical());
    EXPECT_EQ(slanted.GetLineY(3), 2);  // 2.5 cut
    EXPECT_EQ(slanted.GetLineX(2.9f), 3);  // 3.8 cut
    // An upright line has no slope to divide by, so its x is the same for any y. The 100 lies
    // beyond the end point at 9: the line is not limited to the stretch between its two points.
    TwoPointLine upright({5, 0}, {5, 9});
    EXPECT_TRUE(upright.isVertical());
    EXPECT_EQ(upright.GetLineX(100), 5);
    TwoPointLine flat({0, 7}, {10, 7});
    EXPECT_EQ(flat.GetLineY(3), 7);
}

TEST_F(UnusedComponentsTest, TheCameraHelperLaysOutNineRectanglesAndMovesInsideTheMap) {
    eng::Layer* layer = eng::Layer::create();
    eng::Sprite* map = eng::Sprite::create();
    map->setContentSize({2000, 1000});
    layer->addChild(map);
    director().runningScene()->addChild(layer);
    TouchMoveHandle* h = TouchMoveHandle::sharedBagGlobalDataLogic();
    EXPECT_EQ(TouchMoveHandle::sharedBagGlobalDataLogic(), h);
    EXPECT_TRUE(eng::NotificationCenter::shared().hasObserver(h, "playerIdle"));
    // The grid and the camera moves work without a player, so null is passed for it.
    h->ReSetData(nullptr, map, layer);
    // The inner borders lie half a window from the map's edges, 400 and 240 for a window of 800 ×
    // 480. Only in rectangle 5 can the window be centred on a point without showing anything
    // outside the map. Numbers run left to right, from the bottom row up.
    const float columns[] = {0, 400, 1600, 2000}, rows[] = {0, 240, 760, 1000};
    for (int n = 1; n <= 9; ++n) {
        const int row = (n - 1) / 3, column = (n - 1) % 3;
        EXPECT_EQ(h->rectangle(n), eng::Rect(columns[column], rows[row], columns[column + 1] - columns[column],
                                             rows[row + 1] - rows[row]))
            << n;
    }
    // Left and bottom borders belong to a rectangle, right and top ones do not: x 400 is already
    // the second column, and x 2000 is off the map, which gives 0.
    EXPECT_EQ(h->rectangleOf({0, 0}), 1);
    EXPECT_EQ(h->rectangleOf({400, 239}), 2);
    EXPECT_EQ(h->rectangleOf({1999, 500}), 6);
    EXPECT_EQ(h->rectangleOf({1000, 500}), 5);
    EXPECT_EQ(h->rectangleOf({1600, 760}), 9);
    EXPECT_EQ(h->rectangleOf({2000, 500}), 0);

    EXPECT_EQ(h->clampedLayerPosition({100, 50}), eng::Vec2(0, 0));
    // The lowest position is window minus map: 800 − 2000 = −1200 and 480 − 1000 = −520.
    EXPECT_EQ(h->clampedLayerPosition({-5000, -5000}), eng::Vec2(-1200, -520));
    // The centre brings the target to the window's centre, at 130 px/s.
    h->ChooseMoveWithPoint({1000, 500}, {1010, 500});
    // The layer goes to {400 − 1010, 240 − 500} = {−610, −260}, about 663 px away. At 130 px/s
    // that takes 5.1 s, just inside the 5.2 s of the two waits.
    advance(1000000);
    EXPECT_NEAR(TouchMoveHandle::getDistance(layer->position(), {0, 0}), 130, 3);
    advance(4200000);
    EXPECT_EQ(layer->position(), eng::Vec2(-610, -260));
    // The bottom middle shifts x only, by from.x − to.x, kept inside the map.
    h->ChooseMoveWithPoint({1000, 100}, {1100, 100});
    advance(1000000);
    EXPECT_EQ(layer->position(), eng::Vec2(-710, -260));
    // The rectangle of the target picks the rule, not that of the start: the start lies in 4, the
    // target in 2, and only x moves. −710 − 1500 = −2210 is held at −1200.
    h->ChooseMoveWithPoint({0, 500}, {1500, 100});
    advance(12000000);
    EXPECT_EQ(layer->position(), eng::Vec2(-1200, -260));
    // The left middle y only; a corner leaves the layer where it is.
    h->ChooseMoveWithPoint({100, 400}, {100, 700});
    // −260 + 400 − 700 = −560 is held at −520.
    advance(3000000);
    EXPECT_EQ(layer->position(), eng::Vec2(-1200, -520));
    h->ChooseMoveWithPoint({500, 500}, {1900, 900});
    advance(1000000);
    EXPECT_EQ(layer->position(), eng::Vec2(-1200, -520));
    EXPECT_EQ(TouchMoveHandle::GetMoveTime({0, 0}, {260, 0}), 2);
    EXPECT_TRUE(TouchMoveHandle::_IsWithinDist(0, 0, 10, 10, 5, 5));
    EXPECT_FALSE(TouchMoveHandle::_IsWithinDist(0, 0, 10, 10, 10, 5));
    // After RemoveData a move request has to be harmless, because the helper stays reachable
    // without a map or layer.
    h->RemoveData();
    EXPECT_TRUE(h->mapPath().empty());
    h->ChooseMoveWithPoint({1000, 500}, {1010, 500});  // nothing to move any more
    h->destroy();
    EXPECT_FALSE(eng::NotificationCenter::shared().hasObserver(h, "playerIdle"));
}

TEST_F(UnusedComponentsTest, TheCameraHelperWalksThePlayerAlongAPathAcrossTheGrid) {
    Player* p = enterWorld(kFieldMap, 300, 500);
    openGrid();
    TouchMoveHandle* h = TouchMoveHandle::sharedBagGlobalDataLogic();
    h->ReSetData(p, map_->tileContainer(), container());
    h->handle({{900, 500}}, {900, 500});
    EXPECT_EQ(h->mapPath(), (PointPath{{900, 500}}));
    // Whatever handle() set going is stopped and the player put back, so the times below count
    // from x 300.
    p->stopAllActions();
    p->setPosition(300, 500);
    h->MapMoveWithArrPath();  // to the border at x 400 first, then on
    EXPECT_EQ(h->walkPath(), (PointPath{{900, 500}}));
    // At 130 px/s the player is near x 391 after 0.7 s, still short of the border. By 0.8 s it has
    // passed 400, and the last leg has been taken off walkPath.
    advance(700000);
    EXPECT_GT(p->position().x, 380);
    EXPECT_LT(p->position().x, 400);
    advance(100000);
    EXPECT_TRUE(h->walkPath().empty());
    advance(4000000);
    EXPECT_EQ(p->position(), eng::Vec2(900, 500));
    PointPath path = {{900, 500}};
    // The new points go in front of the old path, nearest to the given start first: 400 is 100 px
    // from x 300 and 600 is 300 px, so their order is turned round.
    TouchMoveHandle::SequenceInsertWithDis(path, {{600, 500}, {400, 500}}, {300, 500});
    EXPECT_EQ(path, (PointPath{{400, 500}, {600, 500}, {900, 500}}));
    // The helper would otherwise keep the player and containers of a world that ends with this
    // test.
    h->RemoveData();
}

TEST_F(UnusedComponentsTest, TheSpriteWithItsMenuAndTheItemWithThePlayerRecord) {
    auto& pictures = eng::TextureCache::shared();
    // Sizes are registered in place of picture files. The expected positions follow from the
    // body's 80 × 120: the item sits at its middle, {40, 60}, and the shadow at half its width.
    pictures.registerPictureSize("test/npc_body.png", 80, 120);
    pictures.registerPictureSize("test/npc_tap.png", 60, 100);
    pictures.registerPictureSize(PlayerMonsterNPC::kShadow, 60, 30);
    PlayerMonsterNPC* s = PlayerMonsterNPC::create("test/npc_body.png", "test/npc_tap.png", nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), eng::Size(80, 120));
    ASSERT_NE(s->item(), nullptr);
    EXPECT_EQ(s->item()->position(), eng::Vec2(40, 60));
    EXPECT_EQ(s->item()->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    auto* menu = dynamic_cast<GxMenuEx*>(s->item()->parent());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->priority(), -1);
    EXPECT_EQ(menu->zOrder(), 1);
    EXPECT_EQ(menu->position(), eng::Vec2(0, 0));
    bool shadow = false;
    // The shadow is recognised among the children by its texture key.
    for (eng::Node* c : s->children())
        if (auto* sp = dynamic_cast<eng::Sprite*>(c); sp && sp->texture() && sp->texture()->key() == PlayerMonsterNPC::kShadow) {
            shadow = true;
            EXPECT_EQ(sp->position(), eng::Vec2(40, 35));
        }
    EXPECT_TRUE(shadow);
    EXPECT_EQ(s->npc(), nullptr);
    EXPECT_EQ(s->player(), nullptr);
    EXPECT_EQ(s->otherPlayer(), nullptr);
    // The record is held by pointer and not copied, so later changes to it show through the
    // sprite.
    s->initPlayerStruct(me());
    EXPECT_EQ(s->player(), me());
    // A body picture that is not registered makes create return null instead of a sprite without a
    // picture.
    EXPECT_EQ(PlayerMonsterNPC::create("test/none.png", "test/npc_tap.png", nullptr, nullptr), nullptr);

    ActorClass* item = ActorClass::create("test/npc_tap.png", "test/npc_tap.png");
    ASSERT_NE(item, nullptr);
    // Unlike the sprite above, the item has the player record straight from create, with no init
    // call.
    EXPECT_EQ(item->player(), me());
}

TEST_F(UnusedComponentsTest, TheFightLogicIsMadeOnFirstUseAndGoesWithItsPurge) {
    // exists() must not make the instance itself, and this first check relies on no earlier test
    // having left one behind.
    EXPECT_FALSE(MonsterFightLogic::exists());
    MonsterFightLogic* logic = MonsterFightLogic::sharedMonsterFightLogic();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(MonsterFightLogic::sharedMonsterFightLogic(), logic);
    MonsterFightLogic::purgeMonsterFightLogic();
    EXPECT_FALSE(MonsterFightLogic::exists());
}

}  // namespace
