// Entering the world: the loading screen, the world scene root with its map layer and HUD,
// and the road from the server list's enter button to a built map over loopback.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/Map/PetObject.h"
#include "GameScene/MyScene.h"
#include "GameScene/Map/CollectProgressLayer.h"
#include "GameScene/UI/UILayer.h"
#include "GameScene/UI/LoadingProgressLayer.h"
#include "Login/WorldEntry.h"
#include "Login/qzCChooseServer.h"
#include "Login/qzCLoginBG.h"
#include "Scenario.h"
#include "engine/base/Random.h"
#include "support/WorldFixture.h"

namespace {

using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::PostLog;
using world_test::PostOrder;

// Fixture for the loading and world scene tests, with a finder for loading screens.
class EntryTest : public world_test::WorldTest {
protected:
    // Looks at the direct children alone, so a loading screen deeper in the tree is not found.
    static std::vector<LoadingProgressLayer*> loadingLayers(eng::Node* under) {
        std::vector<LoadingProgressLayer*> out;
        for (eng::Node* n : under->children())
            if (auto* l = dynamic_cast<LoadingProgressLayer*>(n)) out.push_back(l);
        return out;
    }
};

TEST_F(EntryTest, TheWorldRootHoldsTheMapBelowTheHud) {
    eng::Scene* scene = MyScene::scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->children().size(), 1u);
    auto* root = dynamic_cast<MyScene*>(scene->children()[0]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->zOrder(), 1);
    ASSERT_EQ(root->children().size(), 2u);
    auto* map = dynamic_cast<MapManagerLayer*>(root->children()[0]);
    auto* hud = dynamic_cast<UILayer*>(root->children()[1]);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(map->zOrder(), 0);
    EXPECT_EQ(hud->zOrder(), 1);
    // The HUD's touch priority. The gathering bar below has -3, the value just ahead of it, and
    // lets touches through to the HUD because it does not swallow them.
    EXPECT_EQ(hud->priority(), -2);
    EXPECT_EQ(hud->contentSize(), director().winSize());
    EXPECT_TRUE(hud->isTouchEnabled());
    // The gathering bar, centred, one priority above it.
    CollectProgressLayer* bar = nullptr;
    for (eng::Node* n : hud->children())
        if (auto* b = dynamic_cast<CollectProgressLayer*>(n)) bar = b;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->touchPriority(), -3);
    EXPECT_FALSE(bar->swallowsTouches());
    EXPECT_EQ(bar->contentSize(), director().winSize());
    // The anchor is in the middle and counts for the position, so (400, 240) puts the centre of
    // this full-size layer at the centre of the screen.
    EXPECT_EQ(bar->anchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(bar->ignoresAnchorForPosition());
    EXPECT_EQ(bar->position(), eng::Vec2(400, 240));
    EXPECT_EQ(MapManagerLayer::GetMapManager(), map);
}

// A maker that returns null leaves the root with its map alone; the root itself must still be
// created.
TEST_F(EntryTest, TheHudComesFromItsMakerAndWhatCannotBeBuiltIsLeftOut) {
    int made = 0;
    // The maker is called once for each root and is given the same priority, -2, that the built-in
    // HUD gets.
    MyScene::setHudMaker([&](eng::Size, int priority) -> eng::Layer* {
        ++made;
        EXPECT_EQ(priority, -2);
        return nullptr;
    });
    MyScene* root = MyScene::create();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_NE(dynamic_cast<MapManagerLayer*>(root->children()[0]), nullptr);
    eng::resetEngine();  // the reset empties the maker
    MyScene* again = MyScene::create();
    ASSERT_NE(again, nullptr);
    // With the maker gone the root builds its own HUD, added last and so above the map.
    EXPECT_NE(dynamic_cast<UILayer*>(again->children().back()), nullptr);
}

// Finishing does not hide the bar at once: it is still shown after 0.4 seconds and gone by 0.6.
// The holder stays and is merely emptied.
TEST_F(EntryTest, TheLoadingBarThatNothingStartsDrawsIntoItsOwnHolder) {
    MyScene* root = MyScene::create();
    director().runningScene()->addChild(root);
    root->StartLoadingProgress(10);
    ASSERT_NE(root->loadingHolder(), nullptr);
    EXPECT_TRUE(root->isLoadingShown());
    root->FinishLoadingProgress();
    advance(400000);
    EXPECT_TRUE(root->isLoadingShown());
    advance(200000);
    EXPECT_FALSE(root->isLoadingShown());
    EXPECT_TRUE(root->loadingHolder()->children().empty());
}

// Fifty sheets at one per tick of 0.1 seconds make 2% a tick. The bar is full at tick 50, but the
// world is let in on tick 51, so the full bar can be seen.
TEST_F(EntryTest, TheStartUpLoadFillsTheBarInFiftyTicksAndLetsTheWorldInOnTheNext) {
    auto begins = PostLog::observe("BEGIN_GAME");
    auto* loading = LoadingProgressLayer::create(director().winSize(), -130, 1);
    ASSERT_NE(loading, nullptr);
    director().runningScene()->addChild(loading, 13);
    EXPECT_EQ(LoadingProgressLayer::startUpSheets().size(), 50u);
    EXPECT_EQ(loading->sheetCount(), 50);
    EXPECT_EQ(loading->percentLabel()->getString(), "0%");
    EXPECT_EQ(loading->bar()->textureRect().size.width, 0);
    for (int tick = 1; tick <= 50; ++tick) {
        advance(100000);
        ASSERT_FLOAT_EQ(loading->percent(), 2.0f * tick) << tick;
        // Nothing may be posted while sheets are loading, not even on the tick that reaches 100%.
        ASSERT_EQ(begins->count(), 0u) << tick;
    }
    EXPECT_EQ(loading->percentLabel()->getString(), "100%");
    // 600 is the full width of the bar; the spark sits at its right end.
    EXPECT_FLOAT_EQ(loading->bar()->textureRect().size.width, 600);
    EXPECT_FLOAT_EQ(loading->spark()->position().x, 600);
    EXPECT_TRUE(loading->sheetList().empty());
    advance(100000);
    EXPECT_EQ(begins->count(), 1u);
    // Ten more ticks pass without a second post, as that would let the world in twice.
    advance(1000000);
    EXPECT_EQ(begins->count(), 1u);
    // The screen stores which of its four pictures it chose, counted from 1, so that cover mode
    // can show the same one later.
    uint8_t choice = *store()->getProgressType();
    EXPECT_GE(choice, 1);
    EXPECT_LE(choice, 4);
}

// The tap would start the player walking if it reached the map; no running action means that the
// loading screen kept it. The test of map 0 below makes the same tap without a screen in the way.
TEST_F(EntryTest, TheLoadingScreenTakesEveryTouch) {
    auto* loading = LoadingProgressLayer::create(director().winSize(), -130, 1);
    director().runningScene()->addChild(loading, 13);
    mapLayer();
    enterWorld();
    openGrid();
    tapMap({900, 500});
    EXPECT_EQ(own()->numberOfRunningActions(), 0u);
}

TEST_F(EntryTest, TheBackgroundAndTipDrawFromTheGamesRandomNumbers) {
    // Set before the screen is created, because it chooses its picture and tip while it is being
    // built.
    eng::Random::setSource([] { return 6; });  // 6 mod 4 = 2: the third picture
    store()->getWarmPromptNoticeVec()->push_back({0, "%s%n 提示"});
    store()->getWarmPromptNoticeVec()->push_back({0, "第二条"});
    auto* loading = LoadingProgressLayer::create(director().winSize(), -130, 2);
    director().runningScene()->addChild(loading);
    auto* bg = static_cast<eng::Sprite*>(loading->container()->getChildByTag(LoadingProgressLayer::kBackgroundTag));
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->texture()->key().find("common/loading_rynv_bg.png"), std::string::npos);
    // Stored from 1: index 2 becomes 3.
    EXPECT_EQ(*store()->getProgressType(), 3);
    auto* tip = dynamic_cast<eng::TextLabel*>(loading->getChildByTag(LoadingProgressLayer::kTipTag));
    ASSERT_NE(tip, nullptr);
    // The same 6 also gives the first of the two tips, in line with 6 mod 2 = 0.
    EXPECT_EQ(tip->getString(), "%s%n 提示");  // server text shown as it stands
    // After 3.5 seconds the tip has begun to fade.
    advance(3500000);
    EXPECT_LT(tip->opacity(), 255);
}

TEST_F(EntryTest, CoverModeShowsTheChosenPictureWithAFullBar) {
    *store()->getProgressType() = 4;
    // Mode 3 draws no picture of its own but takes the stored choice, here 4. The bar starts full
    // because nothing is left to load.
    auto* cover = LoadingProgressLayer::create(director().winSize(), -146, 3);
    auto* bg = static_cast<eng::Sprite*>(cover->container()->getChildByTag(LoadingProgressLayer::kBackgroundTag));
    EXPECT_NE(bg->texture()->key().find("common/loading_rynan_bg.png"), std::string::npos);
    EXPECT_EQ(cover->percentLabel()->getString(), "100%");
    EXPECT_FLOAT_EQ(cover->bar()->textureRect().size.width, 600);
    // With no tips in the store, no tip label may be made.
    EXPECT_FALSE(store()->getWarmPromptNoticeVec()->size());
    EXPECT_EQ(cover->getChildByTag(LoadingProgressLayer::kTipTag), nullptr);
}

// Mode 4 loads the monster sheets of the map in the last argument, one a tick, then posts and
// removes itself. A sheet counts once, however many monsters on the map use it.
TEST_F(EntryTest, MapChangeModeLoadsTheDestinationsMonsterSheetsOnce) {
    auto over = PostLog::observe("PROGRESS_OVER");
    // The player is still on another map, so the sheets must come from the destination and not
    // from the current map.
    mapLayer()->SetMapId(kFieldMap);
    auto* change = LoadingProgressLayer::create(director().winSize(), -146, 4, 522101);
    director().runningScene()->addChild(change);
    // The screen leaves its parent when done; this reference keeps it readable for the checks
    // after that.
    eng::RefPtr<LoadingProgressLayer> keep(change);
    // 522101 lists 22001 (txh010) and 21008 (txh005).
    ASSERT_EQ(change->monsterSheets().size(), 2u);
    EXPECT_EQ(change->monsterSheets().begin()->second, "animation/monsteraction/txh005.plist");
    // Two sheets make 50% a tick. The second is loaded at 0.2 seconds, and the post and the
    // removal come by 0.3.
    advance(100000);
    EXPECT_FLOAT_EQ(change->percent(), 50);
    advance(200000);
    EXPECT_EQ(over->count(), 1u);
    EXPECT_EQ(change->parent(), nullptr);

    auto* shared = LoadingProgressLayer::create(director().winSize(), -146, 4, 520006);
    // 21008 twice, 21017, 21022; the herb (type 2) has no sheet.
    EXPECT_EQ(shared->monsterSheets().size(), 3u);
    auto* beast = LoadingProgressLayer::create(director().winSize(), -146, 4, 500002);
    EXPECT_EQ(beast->monsterSheets().size(), 1u);

    // A map id without monsters gives no sheets. The bar is full from the start and the post comes
    // after a single tick, which keeps the map change from hanging.
    auto* empty = LoadingProgressLayer::create(director().winSize(), -146, 4, 999999);
    director().runningScene()->addChild(empty);
    EXPECT_EQ(empty->percentLabel()->getString(), "100%");
    advance(100000);
    EXPECT_EQ(over->count(), 2u);
}

// Map id 0 still gives an object, but an empty one that takes no touches. The tap gets through to
// the map and the player starts to walk.
TEST_F(EntryTest, MapChangeModeWithoutAMapClosesAndTakesNoTouch) {
    auto* none = LoadingProgressLayer::create(director().winSize(), -146, 4, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->children().empty());
    EXPECT_FALSE(none->isTouchEnabled());
    director().runningScene()->addChild(none);
    mapLayer();
    enterWorld();
    openGrid();
    tapMap({900, 500});
    EXPECT_GT(own()->numberOfRunningActions(), 0u);
}

// The whole road with a real connection: server list, loading screen, scene change, then the map,
// player and pet built from the server's answers.
TEST_F(EntryTest, TheEnterButtonLeadsIntoTheWorldOverLoopback) {
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    standin_game::Scenario scenario;
    std::string error;
    // The positions and ids expected at the end depend on this scenario file; a change there has
    // to be carried over here.
    ASSERT_TRUE(standin_game::loadScenario(GAME_SOURCE_DIR "/tools/standin-server/default.scenario", &scenario, &error))
        << error;
    linkServer(scenario);
    eng::Settings::shared().setInt("user_id", 4242);
    setPlayer(0, 0, 0);
    auto s = std::make_unique<serverres_s>();
    s->server_id = 1;
    s->state = 2;
    s->has_role = 1;
    s->shown = 1;
    std::strcpy(s->name, "一区");
    // The list takes ownership, so the entry must be filled in before it is moved.
    store()->getServerListVec()->push_back(std::move(s));

    auto* host = qzCLoginBG::create();
    director().runningScene()->addChild(host);
    auto* screen = qzCChooseServer::create();
    host->addChild(screen);
    // Taps the middle of the button, given in the button's own coordinates.
    eng::Size button = screen->enterButton()->contentSize();
    tapNode(screen->enterButton(), {button.width / 2, button.height / 2});
    auto loading = loadingLayers(screen);
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_EQ(loading[0]->mode(), 1);
    EXPECT_EQ(loading[0]->zOrder(), 13);
    EXPECT_EQ(loading[0]->position(), eng::Vec2(0, 0));

    // Starts listening before any time passes, so that neither post can be missed.
    PostOrder posts({"RES_PLAYER_COMPLATE", "INIT_PLAYER_COMPLATE"});
    eng::Scene* before = director().runningScene();
    const eng::RefPtr<eng::Scene> held(before);  // so that the world's scene cannot take its address
    // Five seconds are the 50 ticks that fill the bar. The old scene is still running then, and
    // the world's request 0x0012 has not been sent.
    advance(5000000);
    EXPECT_FLOAT_EQ(loading[0]->percent(), 100);
    EXPECT_EQ(director().runningScene(), before);
    EXPECT_TRUE(requestsOf(0x0012, 0, 50).empty());
    // The 51st tick, plus one frame at 60 a second in which the new scene takes over.
    advance(100000 + 16667);
    ASSERT_NE(director().runningScene(), before);

    auto* root = dynamic_cast<MyScene*>(director().runningScene()->children().at(0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->zOrder(), 1);
    auto* map = dynamic_cast<MapManagerLayer*>(root->children().at(0));
    auto* hud = dynamic_cast<UILayer*>(root->children().at(1));
    ASSERT_NE(map, nullptr);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->priority(), -2);

    ASSERT_EQ(requestsOf(0x0012, 1).size(), 1u);
    // The pet comes with the server's answers, so it is waited for; by then the map, its tiles and
    // the player have to be in place.
    ASSERT_TRUE(pollUntil([&] { return map->ownPet() != nullptr; }));
    EXPECT_EQ(map->GetMapId(), kFieldMap);
    EXPECT_EQ(map->mapLayer()->contentSize(), eng::Size(3420, 1290));
    ASSERT_EQ(map->tileContainer()->children().size(), 8u);
    // The tiles are children in the order of their numbers: child 0 shows picture 01 and child 7
    // picture 08.
    for (int i = 0; i < 8; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "scene/map/heifengling/heifengling_%02d.jpg", i + 1);
        auto* tile = static_cast<eng::Sprite*>(map->tileContainer()->children()[static_cast<size_t>(i)]);
        EXPECT_NE(tile->texture()->key().find(name), std::string::npos) << name;
    }
    // The map is shifted to put the player at the centre of the screen: 400 - 600 = -200 and 240 -
    // 500 = -260.
    EXPECT_EQ(map->mapLayer()->position(), eng::Vec2(-200, -260));
    Player* me = map->getPlayer();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->tag(), MapManagerLayer::kOwnPlayerTag);
    EXPECT_EQ(me->position(), eng::Vec2(600, 500));
    // The player is also found by role id, and it must be the same object as the one the map
    // returns.
    EXPECT_EQ(map->findUnit(static_cast<int32_t>(kRoleId)), me);
    EXPECT_EQ(posts.order, (std::vector<std::string>{"RES_PLAYER_COMPLATE", "INIT_PLAYER_COMPLATE"}));
    EXPECT_EQ(map->ownPet()->GetGuid(), 80001);
    // The pet stands 20 to the left of the player and 20 below: 600 - 20 and 500 - 20.
    EXPECT_EQ(map->ownPet()->position(), eng::Vec2(580, 480));
}

}  // namespace
