/*
 * Checks what the map layer builds and how it reacts: tiles, camera, NPCs, effects, music, the own
 * player with its pet, and the notifications it observes. Rows added to csv/MapInfo.csv give maps
 * of chosen sizes, which InitMap builds directly, while enterWorld goes through the player record
 * and also brings the own player. The fixture holds the layer in map_, and dropMapLayer clears it
 * between direct InitMap calls so that each map starts on a new layer. Results are read from the
 * container's children, the unit registry and the recorded posts and audio calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/PetObject.h"
#include "engine/render/PixelRenderer.h"
#include "support/PictureBytes.h"
#include "support/WorldFixture.h"

namespace {

using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::kVillageMap;
using world_test::PostLog;
using world_test::PostOrder;

class MapLayerTest : public world_test::WorldTest {
protected:
    // The tiles of the container as (picture name, position), in order.
    std::vector<std::pair<std::string, eng::Vec2>> tiles() const {
        // The cast is unchecked and relies on the tile container holding nothing but sprites. A
        // tile without a texture gets an empty name, so it fails the name check instead of
        // crashing.
        std::vector<std::pair<std::string, eng::Vec2>> out;
        for (eng::Node* n : map_->tileContainer()->children()) {
            auto* tile = static_cast<eng::Sprite*>(n);
            out.emplace_back(tile->texture() ? tile->texture()->key() : "", tile->position());
        }
        return out;
    }
    // Also finds objects of classes derived from T, in child order.
    template <class T>
    std::vector<T*> childrenOf() const {
        std::vector<T*> out;
        for (eng::Node* n : container()->children())
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }
};

TEST_F(MapLayerTest, TilesAreLaidRowByRowFromTheBottomLeft) {
    // A tile is 1024 pixels square and a partly filled one counts in full. 2048 x 1500 needs 2
    // columns and 2 rows, 1024 x 1024 exactly one tile, and 1025 x 600 a second column for its
    // last pixel.
    addRows("csv/MapInfo.csv",
            "990001,t1,2048,1500,heifengling,0,,0,0\n"
            "990002,t2,1024,1024,heifengling,0,,0,0\n"
            "990003,t3,1025,600,heifengling,0,,0,0\n"
            "990004,t4,100000,100000,heifengling,0,,0,0\n");
    struct Case {
        int32_t map;
        std::vector<eng::Vec2> positions;
    };
    const Case cases[] = {
        {990001, {{0, 0}, {1024, 0}, {0, 1024}, {1024, 1024}}},
        {990002, {{0, 0}}},
        {990003, {{0, 0}, {1024, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        dropMapLayer();
        mapLayer()->InitMap(c.map, {100, 100});
        auto laid = tiles();
        ASSERT_EQ(laid.size(), c.positions.size());
        for (size_t i = 0; i < laid.size(); ++i) {
            char name[96];
            // Pictures are numbered from 1 in laying order, left to right and then upwards, with
            // at least two digits.
            std::snprintf(name, sizeof name, "scene/map/heifengling/heifengling_%02d.jpg", static_cast<int>(i + 1));
            EXPECT_NE(laid[i].first.find(name), std::string::npos) << laid[i].first;
            EXPECT_EQ(laid[i].second, c.positions[i]);
        }
    }
    // A size from the table is laid at most 32 tiles per axis (the pictures past 8 are missing here,
    // so only the names that exist become tiles).
    dropMapLayer();
    // 100000 / 1024 would need 98 tiles per axis, and the limit makes it 32. The limit only
    // concerns the tiles, as the map keeps its full size from the table.
    mapLayer()->InitMap(990004, {100, 100});
    EXPECT_EQ(tiles().size(), 8u);
    EXPECT_EQ(map_->mapSize(), eng::Size(100000, 100000));
}

// Tiles from JPEG files draw where they are laid: each tile a flat colour of its own, and every pixel of
// the screen (but near the tiles' edges) shows the colour of the tile the rule puts under it.
TEST_F(MapLayerTest, JpegTilesDrawWhereTheyAreLaid) {
    testing_support::TempDir art;
    eng::FileUtils::shared().addSearchPath(art.str());
    // In laying order: bottom left, bottom right, top left, top right.
    const uint32_t colours[] = {eng::packRgba(200, 40, 40, 255), eng::packRgba(40, 200, 40, 255),
                                eng::packRgba(40, 40, 200, 255), eng::packRgba(200, 200, 40, 255)};
    for (int i = 1; i <= 4; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "scene/map/heifengling/heifengling_%02d.jpg", i);
        art.write(name, testing_support::jpegOf(eng::Image(1024, 1024, colours[i - 1])));
    }
    addRows("csv/MapInfo.csv", "990008,t8,2048,1500,heifengling,0,,0,0\n");
    auto renderer = std::make_unique<eng::PixelRenderer>();
    eng::PixelRenderer* pixels = renderer.get();
    director().setRenderer(std::move(renderer));
    dropMapLayer();
    // With the player at (1000, 1000) the camera is at (400 - 1000, 240 - 1000) = (-600, -760).
    // The corner at (1024, 1024) then appears at (424, 264), close to the middle of the screen.
    mapLayer()->InitMap(990008, {1000, 1000});  // the four tiles' corner on the screen
    // Everything but the tiles is hidden, so no other child of the container can cover the pixels
    // compared below.
    for (eng::Node* n : container()->children()) n->setVisible(n == map_->tileContainer());
    advance(16667);

    const eng::Image& frame = pixels->frame();
    // The frame may be larger or smaller than the 800 logical pixels, so screen points are scaled
    // before the frame is read.
    const float scale = frame.width / 800.0f;
    const eng::Vec2 camera = container()->position();
    int checked = 0;
    for (int y = 2; y < 480; y += 7)
        for (int x = 2; x < 800; x += 7) {
            // Turns the centre of a screen pixel into a map point by taking the container's
            // position away. At x = 2 with the camera at -600 this is 2.5 + 600 = 602.5.
            const float mx = x + 0.5f - camera.x, my = y + 0.5f - camera.y;
            // Close to a seam two colours may mix, so 3 pixels on either side are left out, as are
            // points outside the map.
            if (std::abs(mx - 1024) < 3 || std::abs(my - 1024) < 3 || mx < 0 || my < 0 || mx >= 2048 || my >= 1500) continue;
            // The upper row adds 2 and the right column adds 1, the same order in which the tiles
            // were laid.
            const uint32_t want = colours[(my >= 1024 ? 2 : 0) + (mx >= 1024 ? 1 : 0)];
            // The picture's rows count from the top while screen y counts from the bottom, so the
            // row is turned over.
            const uint32_t got = frame.at(static_cast<int>(x * scale), frame.height - 1 - static_cast<int>(y * scale));
            // Compares the three colour channels and leaves alpha out. JPEG is lossy, so a
            // difference of up to 4 per channel is accepted.
            for (int shift = 0; shift < 24; shift += 8)
                ASSERT_LE(std::abs(static_cast<int>((got >> shift) & 0xff) - static_cast<int>((want >> shift) & 0xff)), 4)
                    << x << "," << y << std::hex << " got " << got << " want " << want;
            ++checked;
        }
    // The grid has 114 x 69 = 7866 points. The lower bound makes sure the skipping above hasn't
    // emptied the test.
    EXPECT_GT(checked, 5000);
    EXPECT_GT(camera.x, -1024 + 3);  // all four tiles are on the screen
    EXPECT_LT(camera.x, -1024 + 797);
    EXPECT_GT(camera.y, -1024 + 3);
    EXPECT_LT(camera.y, -1024 + 477);
}

TEST_F(MapLayerTest, AMapWithoutASizeIsBuiltAtTheScreenSize) {
    addRows("csv/MapInfo.csv", "990005,t5,0,700,heifengling,0,,0,0\n");
    // The first id has no row at all and the second has a width of 0. One missing side is enough
    // for both to fall back, so the 700 of the second is not used.
    for (int32_t id : {999999, 990005}) {
        dropMapLayer();
        mapLayer()->InitMap(id, {100, 100});
        EXPECT_EQ(container()->contentSize(), eng::Size(800, 480)) << id;
    }
}

// The camera centres the player on the 800 x 480 screen and is then held at the map's borders. For
// 2000 x 1000 it runs from 0 down to 800 - 2000 = -1200 across and 480 - 1000 = -520 in height.
TEST_F(MapLayerTest, TheCameraKeepsTheVisibleAreaInsideTheMap) {
    addRows("csv/MapInfo.csv",
            "990006,t6,2000,1000,heifengling,0,,0,0\n"
            "990007,t7,600,300,heifengling,0,,0,0\n");
    mapLayer()->InitMap(990006, {1000, 500});
    EXPECT_EQ(container()->position(), eng::Vec2(-600, -260));
    map_->SetMapPosition({100, 100});
    // Centring would give (300, 140) and show space outside the map, so both axes are held at 0.
    EXPECT_EQ(container()->position(), eng::Vec2(0, 0));
    map_->SetMapPosition({1990, 990});
    EXPECT_EQ(container()->position(), eng::Vec2(-1200, -520));
    dropMapLayer();
    mapLayer()->InitMap(990007, {10, 10});
    for (eng::Vec2 p : {eng::Vec2{10, 10}, eng::Vec2{300, 150}, eng::Vec2{590, 290}}) {
        map_->SetMapPosition(p);
        // A map smaller than the screen doesn't move at all: 800 - 600 = 200 and 480 - 300 = 180
        // for every position of the player.
        EXPECT_EQ(container()->position(), eng::Vec2(200, 180)) << p.x;
    }
}

TEST_F(MapLayerTest, TheVillageHasItsNpcsEffectsAndMusic) {
    auto* audio = eng::AudioRecorder::current();
    // Some older music has to be playing so that the change of track can show its stop. The log is
    // cleared next, leaving only the calls made by the map.
    audio->playBackgroundMusic("music/background/old.mp3", true);
    audio->clearCalls();
    enterWorld(kVillageMap, 1200, 700);

    auto npcs = childrenOf<NPCObject>();
    ASSERT_EQ(npcs.size(), 68u);
    for (NPCObject* npc : npcs) {
        EXPECT_EQ(map_->findUnit(npc->GetGuid()), npc);
        // The lower a unit stands on the map, the higher its order, so it is sorted in front of
        // those behind it.
        EXPECT_EQ(npc->zOrder(), static_cast<int>(std::trunc(2048 - npc->position().y)));
    }
    // The registry holds the map's NPCs and the own player.
    EXPECT_EQ(map_->unitMap().size(), 69u);

    // Position, scale and rotation of each effect sprite, in the order in which the map adds them.
    struct Effect {
        eng::Vec2 at;
        float scale;
        float rotation;
    };
    const Effect expected[] = {{{800, 1850}, 0.7f, -45}, {{2218, 1050}, 1, 0},  {{1627, 1800}, 1, 0},
                               {{2060, 1063}, 1, 0},     {{470, 1805}, 1, 0},   {{1000, 1000}, 1, 0},
                               {{993, 395}, 0.8f, 0},    {{1184, 321}, 1, 0},   {{1211, 480}, 0.8f, 0},
                               {{1352, 397}, 0.3f, 0},   {{1376, 375}, 1, 0},   {{1385, 417}, 0.5f, 0},
                               {{1443, 261}, 0.7f, 0},   {{1517, 210}, 0.9f, 0}, {{1532, 240}, 0.9f, 0}};
    std::vector<eng::Sprite*> effects;
    for (eng::Node* n : container()->children())
        if (n != map_->tileContainer() && !dynamic_cast<Unit*>(n) && dynamic_cast<eng::Sprite*>(n) &&
            !dynamic_cast<eng::SpriteBatchNode*>(n))
            effects.push_back(static_cast<eng::Sprite*>(n));
    ASSERT_EQ(effects.size(), std::size(expected));
    for (size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(effects[i]->position(), expected[i].at);
        EXPECT_FLOAT_EQ(effects[i]->scale(), expected[i].scale);
        EXPECT_FLOAT_EQ(effects[i]->rotation(), expected[i].rotation);
        // Same rule as for units plus 150, so an effect sorts above units standing up to 150
        // pixels lower. The first one has 2048 - 1850 + 150 = 348.
        EXPECT_EQ(effects[i]->zOrder(), static_cast<int>(2048 - expected[i].at.y) + 150);
    }

    auto stops = world_test::WorldTest::audioCalls("stopBackgroundMusic");
    auto plays = world_test::WorldTest::audioCalls("playBackgroundMusic");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0].releaseData);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "music/background/bg_lihuacun.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(audio->music().path, "music/background/bg_lihuacun.mp3");

    audio->clearCalls();
    // Neither id leads to a track, and then even the stop is left out, so the current music plays
    // on.
    map_->RunBackMusic(0);
    map_->RunBackMusic(999999);
    EXPECT_TRUE(audio->calls().empty());
}

// Both cells come from a table and are used to form paths. A value that climbs out with ".." gives
// no tiles and no audio call, not even a stop, and the map is still built.
TEST_F(MapLayerTest, AMusicOrFolderCellThatLeavesItsFolderIsTakenAsMissing) {
    addRows("csv/MapInfo.csv", "990008,t8,2048,1024,../secret,0,../../x.mp3,0,0\n");
    auto* audio = eng::AudioRecorder::current();
    audio->clearCalls();
    mapLayer()->InitMap(990008, {100, 100});
    EXPECT_TRUE(map_->tileContainer()->children().empty());
    EXPECT_TRUE(audio->calls().empty());
}

// MonsterInMapWithId looks only at the last five digits of an id, so all three ids in the loop are
// kind 21008. The largest, 4200021008, is beyond the signed 32-bit range and must be handled as
// unsigned.
TEST_F(MapLayerTest, QueriesOfTheMapTables) {
    mapLayer();
    EXPECT_EQ(map_->GetMapType(522101), 3);
    EXPECT_EQ(map_->GetMapType(999999), 0);
    enterWorld(kFieldMap, 600, 500);
    for (uint32_t id : {21008u, 100021008u, 4200021008u}) EXPECT_TRUE(map_->MonsterInMapWithId(id)) << id;
    EXPECT_FALSE(map_->MonsterInMapWithId(22001));
    EXPECT_TRUE(map_->MonsterInMapWithId(29037));
    // Changing the id alone is enough to switch the answers, so the query reads the table for the
    // current id and not the units on the map.
    map_->SetMapId(kVillageMap);
    EXPECT_FALSE(map_->MonsterInMapWithId(21008));
    EXPECT_TRUE(map_->MonsterInMapWithId(300029037));
}

TEST_F(MapLayerTest, PracticeExperienceShowsOnlyOnThePracticeMap) {
    Player* player = enterWorld(kFieldMap, 600, 500);
    size_t before = player->childrenCount();
    eng::NotificationCenter::shared().post("practice_exp", eng::NotificationPayload::ofInt(35));
    EXPECT_EQ(player->childrenCount(), before);

    player = enterWorld(500001, 600, 500);
    // Counted again because the player was built anew for this map.
    before = player->childrenCount();
    eng::NotificationCenter::shared().post("practice_exp", eng::NotificationPayload::ofInt(35));
    ASSERT_EQ(player->childrenCount(), before + 1);
    auto* label = dynamic_cast<eng::TextLabel*>(player->children().back());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "+35");
    EXPECT_EQ(label->position(), eng::Vec2(0, 50));
    advance(1000000);
    // The label rises 25 pixels in the first second, from 50 to 75, and has to be gone by 2.05 s.
    EXPECT_NEAR(label->position().y, 75, 0.5);
    // Holds the label so that its parent can be read after it has left the player.
    eng::RefPtr<eng::TextLabel> keep(label);
    advance(1050000);
    EXPECT_EQ(label->parent(), nullptr);
}

// Each aura needs three more pieces than the last: tag 20 from 3, tag 21 from 6, tag 22 from 9.
// With 10 pieces all three still show, with 11 none does.
TEST_F(MapLayerTest, OrangeEquipmentShowsItsAuraByCount) {
    Player* player = enterWorld();
    struct Case {
        int count;
        std::vector<int> tags;
    };
    const Case cases[] = {{2, {}}, {11, {}}, {3, {20}}, {6, {20, 21}}, {9, {20, 21, 22}}, {10, {20, 21, 22}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Auras of the previous case are taken off first, so shown holds only what this round's
        // post adds.
        for (int tag : {20, 21, 22})
            if (eng::Node* old = player->getBatchNode()->getChildByTag(tag)) player->getBatchNode()->removeChild(old);
        store()->getEquipVec()->clear();
        // Two more pieces of quality 4 are always added. They must not count: with 2 of quality 5
        // there are 4 pieces in all and still no aura.
        for (int i = 0; i < c.count + 2; ++i) {
            auto equip = std::make_unique<player_equip_res_s>();
            equip->quality = i < c.count ? 5 : 4;
            store()->getEquipVec()->push_back(std::move(equip));
        }
        eng::NotificationCenter::shared().post("equip_info");
        std::vector<int> shown;
        for (int tag : {20, 21, 22})
            if (player->getBatchNode()->getChildByTag(tag)) shown.push_back(tag);
        EXPECT_EQ(shown, c.tags);
    }
}

// A walk runs as actions on two nodes, the player and the container that acts as the camera.
// Stopping only one would let the view drift away from the player, so both must be idle
// afterwards.
TEST_F(MapLayerTest, AStopOrderStopsThePlayerAndTheCamera) {
    Player* player = enterWorld();
    openGrid();
    map_->TouchCallBack({900, 500});
    advance(100000);
    ASSERT_GT(player->numberOfRunningActions(), 0u);
    ASSERT_GT(container()->numberOfRunningActions(), 0u);
    eng::NotificationCenter::shared().post("wm_task_auto_stop");
    EXPECT_EQ(player->numberOfRunningActions(), 0u);
    EXPECT_EQ(container()->numberOfRunningActions(), 0u);
    EXPECT_EQ(player->GetStateType(), kMotionWait);
}

// A build posts its two completion names first. A record with no health adds the stop of automatic
// fighting and then the death, so observers of the death already find a complete player.
TEST_F(MapLayerTest, TheFirstBuildPostsCompletionAndADeadRecordItsDeath) {
    PostOrder posts({"RES_PLAYER_COMPLATE", "INIT_PLAYER_COMPLATE", "STOPAUTOFIGHT", "PLAYER_DEATH"});
    enterWorld();
    EXPECT_EQ(posts.order, (std::vector<std::string>{"RES_PLAYER_COMPLATE", "INIT_PLAYER_COMPLATE"}));
    posts.order.clear();
    me()->hp = 0;
    enterWorld();
    EXPECT_EQ(posts.order, (std::vector<std::string>{"RES_PLAYER_COMPLATE", "INIT_PLAYER_COMPLATE", "STOPAUTOFIGHT",
                                                     "PLAYER_DEATH"}));
}

// Entering the same map twice must leave one of everything, both among the container's children
// and in the registry.
TEST_F(MapLayerTest, ASecondPlayerRecordRebuildsTheMapInsteadOfStackingIt) {
    store()->getPetAttrRes()->face_id = 80001;
    enterWorld(kVillageMap, 1200, 700);
    // The selected ring belongs to an NPC that the second build replaces, so the selection has to
    // be cleared with it or it would point to a removed unit.
    map_->selectRing(static_cast<Unit*>(map_->findUnit(16001))->ring());
    enterWorld(kVillageMap, 1200, 700);

    size_t tileContainers = 0, players = 0, npcs = 0, pets = 0;
    for (eng::Node* n : container()->children()) {
        if (n == map_->tileContainer()) ++tileContainers;
        if (dynamic_cast<Player*>(n)) ++players;
        if (dynamic_cast<NPCObject*>(n)) ++npcs;
        if (dynamic_cast<PetObject*>(n)) ++pets;
    }
    EXPECT_EQ(tileContainers, 1u);
    EXPECT_EQ(players, 1u);
    EXPECT_EQ(npcs, 68u);
    EXPECT_EQ(pets, 1u);
    EXPECT_EQ(container()->getChildByTag(MapManagerLayer::kOwnPlayerTag), own());
    // 68 NPCs and the own player. The pet is a child of the container but is not counted in the
    // registry.
    EXPECT_EQ(map_->unitMap().size(), 69u);
    EXPECT_EQ(map_->findUnit(static_cast<int32_t>(kRoleId)), own());
    EXPECT_EQ(map_->selectedRing(), nullptr);
    // One observer left means that the first player's registration went away with it and a post
    // doesn't act twice.
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("TOUCH_AUTO_START"), 1u);
}

// A pet known before the build is placed 20 pixels up and to the right of the player, at (620,
// 520). One announced later stands 20 pixels down and to the left, as the next test shows.
TEST_F(MapLayerTest, TheOwnPlayerStandsWithItsPetAndTheMapTakesTouches) {
    store()->getPetAttrRes()->face_id = 80011;
    Player* player = enterWorld(kFieldMap, 600, 500);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), MapManagerLayer::kOwnPlayerTag);
    EXPECT_EQ(player->position(), eng::Vec2(600, 500));
    EXPECT_TRUE(player->GetGm());
    EXPECT_EQ(player->nameLabel()->getString(), "林风");
    ASSERT_NE(map_->ownPet(), nullptr);
    EXPECT_EQ(map_->ownPet()->position(), eng::Vec2(620, 520));
    EXPECT_EQ(player->getPet(), map_->ownPet());
    EXPECT_TRUE(map_->isTouchEnabled());
    EXPECT_EQ(map_->returnPoint().mapId, static_cast<uint32_t>(kFieldMap));
}

// The first announcement carries a face id that yields no pet. Announcing the same pet twice keeps
// the existing object instead of adding a second.
TEST_F(MapLayerTest, APetAnnouncedLaterStandsBesideTheOwnPlayer) {
    Player* player = enterWorld();
    EXPECT_EQ(map_->ownPet(), nullptr);
    player_pet_res_s pet{};
    pet.face_id = 80101;
    eng::NotificationCenter::shared().post("pet_attr_data", eng::NotificationPayload::ofPointer(&pet));
    EXPECT_EQ(map_->ownPet(), nullptr);
    pet.face_id = 80001;
    eng::NotificationCenter::shared().post("pet_attr_data", eng::NotificationPayload::ofPointer(&pet));
    ASSERT_NE(map_->ownPet(), nullptr);
    EXPECT_EQ(map_->ownPet()->position(), player->position() - eng::Vec2(20, 20));
    PetObject* first = map_->ownPet();
    eng::NotificationCenter::shared().post("pet_attr_data", eng::NotificationPayload::ofPointer(&pet));
    EXPECT_EQ(map_->ownPet(), first);
}

// The newest layer is the one GetMapManager returns. When an older one is destroyed it may only
// clear that pointer if it still refers to itself, otherwise the second layer would become
// unreachable.
TEST_F(MapLayerTest, ASecondLayerBuiltBeforeTheFirstIsGoneStaysReachable) {
    eng::RefPtr<MapManagerLayer> first(MapManagerLayer::create());
    eng::RefPtr<MapManagerLayer> second(MapManagerLayer::create());
    EXPECT_EQ(MapManagerLayer::GetMapManager(), second.get());
    first.reset();
    advance(16667);
    EXPECT_EQ(MapManagerLayer::GetMapManager(), second.get());
    second.reset();
    advance(16667);
    EXPECT_EQ(MapManagerLayer::GetMapManager(), nullptr);
}

TEST_F(MapLayerTest, TheLayerObservesItsSeventeenNotificationsUntilItGoes) {
    // The names have to match the posted strings letter for letter, including their unusual
    // spellings.
    const char* names[] = {"REPLACE_MAP",      "wm_auto_move_s", "MOVETOPOINT",        "player_level_up",
                           "FightRes",         "PlayerInfo",     "wm_task_auto_stop",  "revivie_noty",
                           "COMPETIVE_FIGHT",  "ROBOT_DATA",     "compitive_over",     "add_hp_mp",
                           "pet_attr_data",    "severs_replace_map", "practice_exp",   "eqForgePacketRcv",
                           "equip_info"};
    mapLayer();
    for (const char* n : names) EXPECT_TRUE(eng::NotificationCenter::shared().hasObserver(map_.get(), n)) << n;
    // Kept only as an address to look up in the notification centre. The object is gone by the
    // last loop, so it must not be dereferenced there.
    const MapManagerLayer* gone = map_.get();
    dropMapLayer();
    advance(16667);
    for (const char* n : names) EXPECT_FALSE(eng::NotificationCenter::shared().hasObserver(gone, n)) << n;
}

}  // namespace
