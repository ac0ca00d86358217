// Changing maps on the map layer: the server's move (pending mode, the return point, game copies and
// their teams), the rebuild on "REPLACE_MAP" with the units kept aside, and the arena robot.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/records/fight.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/PetObject.h"
#include "GameScene/UI/LoadingProgressLayer.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "support/WorldFixture.h"

namespace {

using world_test::Bytes;
using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::kVillageMap;
using world_test::PostLog;
using world_test::PostOrder;

constexpr int32_t kCave = 522101;  // a game copy (type 3): bandits (21008) and snakes (22001)
constexpr int32_t kArena = 500000;
constexpr int32_t kPractice = 500001;
constexpr int32_t kBeastGround = 500002;

class MapChangeTest : public world_test::WorldTest {
protected:
    // Posts the server's answer to a map move. An errorCode of 1 means the move is granted, and
    // the tests use 0 and 3 for answers that move nobody. This is the first of two steps: it sets
    // the pending mode and the return point but leaves the current map standing until rebuild.
    void move(int32_t to, uint32_t errorCode = 1, uint32_t x = 300, uint32_t y = 300) {
        force_scene_move_res res{static_cast<uint32_t>(to), x, y, errorCode};
        eng::NotificationCenter::shared().post("severs_replace_map", eng::NotificationPayload::ofPointer(&res));
    }
    // The second step, which tears the old map down and builds the destination with the own player
    // at (x, y). It can be posted without a move before it, and then the pending mode is whatever
    // the test has set.
    void rebuild(int32_t to, uint16_t x, uint16_t y) {
        replace_map_req_s req{x, y, kRoleId, static_cast<uint32_t>(to)};
        eng::NotificationCenter::shared().post("REPLACE_MAP", eng::NotificationPayload::ofPointer(&req));
    }
    // The last five digits of the id give the kind of monster, so 121008 is a 21008. Fields not
    // set here stay zero.
    static map_monster_r monster(uint32_t id, uint32_t x, uint32_t y) {
        map_monster_r m{};
        m.id = id;
        m.level = 5;
        m.x = x;
        m.y = y;
        m.hp_percent = 100;
        return m;
    }
    // The name is copied with its terminating zero and must fit the record's field, so callers
    // pass short ones.
    static map_player_r_subset player(uint32_t role, uint16_t x, uint16_t y, const char* name, uint32_t pet = 0) {
        map_player_r_subset p{};
        p.pk_mode = 1;
        p.level = 20;
        p.x = x;
        p.y = y;
        p.role_id = role;
        p.pet_id = pet;
        std::strcpy(p.name, name);
        return p;
    }
    // Counts by actual type, because the registry also holds players and monsters under their own
    // ids.
    size_t npcCount() const {
        size_t n = 0;
        for (const auto& [id, unit] : map_->unitMap()) n += dynamic_cast<NPCObject*>(unit) != nullptr;
        return n;
    }
    // Rows are keyed by player id, and the code under test looks for the own one. A gameCopy other
    // than zero marks a game copy team, while 0 makes it an ordinary row.
    void inTeam(uint32_t teamValue, uint32_t gameCopy) {
        group_list_member row{};
        row.player_id = kRoleId;
        row.team_id = teamValue;
        row.game_copy = gameCopy;
        (*store()->getGameCopyGroupListMemberMap())[kRoleId] = row;
    }
};

// The request names other coordinates than the player's, so a rebuild or a mere repositioning
// would both show up in the checks.
TEST_F(MapChangeTest, ARebuildForTheCurrentMapChangesNothing) {
    enterWorld(kFieldMap, 600, 500);
    Player* me = own();
    PostOrder posts({"TOUCH_AUTO_STOP", "INIT_PLAYER_COMPLATE", "LEAVE_NOW_MAP"});
    rebuild(kFieldMap, 900, 600);
    EXPECT_EQ(own(), me);
    EXPECT_EQ(me->position(), eng::Vec2(600, 500));
    EXPECT_TRUE(posts.order.empty());
}

// Follows one rebuild from start to end. The stop orders go out while the old units still stand,
// then the old map is dropped, the new one is built, and the units kept aside are placed if they
// belong there. The pending mode ends with it.
TEST_F(MapChangeTest, ARebuildStopsFirstThenBuildsTheDestinationWithWhatBelongsThere) {
    enterWorld(kFieldMap, 600, 500);
    map_->AddMonster(monster(121008, 900, 500));
    // Weak handles turn false once their object is destroyed, so they show later that the old
    // units are really gone and not just taken off the map.
    eng::WeakHandle<Unit> oldMonster(map_->findUnit(121008));
    eng::WeakHandle<Player> oldMe(own());
    map_->SetInsertType(true);
    auto& players = map_->tempPlayerMap();
    players[0x90000456] = player(0x90000456, 500, 300, "甲", 80011);
    // A second record for the same role replaces the first, so the player must appear at the later
    // position and with the later name.
    players[0x90000456] = player(0x90000456, 520, 310, "乙", 80011);
    auto& monsters = map_->tempMonsterMap();
    // 121017 % 100000 = 21017 is not a kind of the cave, but 22001 is. The wolf has the smaller
    // key, and skipping it must not end the placing of those that follow.
    monsters[121017] = monster(121017, 600, 300);  // a wolf: not of the cave
    monsters[122001] = monster(122001, 800, 400);  // a snake of the cave, after it

    bool stoodAtStop = false;
    PostOrder posts({"TOUCH_AUTO_STOP", "STOPAUTOFIGHT", "INIT_PLAYER_COMPLATE", "CHANGE_MAP_NAME", "LEAVE_NOW_MAP"});
    auto stop = PostLog::observe("TOUCH_AUTO_STOP");
    // The callbacks run inside the post, so they see the map as it is at that moment. A unit that
    // still has a parent has not been removed yet.
    stop->onPost = [&](const eng::NotificationPayload&) { stoodAtStop = oldMonster && oldMonster->parent(); };
    auto fight = PostLog::observe("STOPAUTOFIGHT");
    // Combined with the earlier result, so the flag ends true only if the monster stood at the
    // first post and the player at the second.
    fight->onPost = [&](const eng::NotificationPayload&) { stoodAtStop = stoodAtStop && oldMe && oldMe->parent(); };
    rebuild(kCave, 400, 320);

    EXPECT_TRUE(stoodAtStop);
    EXPECT_EQ(posts.order, (std::vector<std::string>{"TOUCH_AUTO_STOP", "STOPAUTOFIGHT", "INIT_PLAYER_COMPLATE",
                                                     "CHANGE_MAP_NAME", "LEAVE_NOW_MAP"}));
    EXPECT_EQ(map_->GetMapId(), kCave);
    ASSERT_NE(own(), nullptr);
    // The own player is created anew for each map, so pointers to it must not be kept across a
    // rebuild.
    EXPECT_NE(own(), oldMe.get());
    EXPECT_EQ(own()->position(), eng::Vec2(400, 320));
    EXPECT_EQ(me()->x, 400);
    EXPECT_EQ(me()->y, 320);
    EXPECT_EQ(map_->findUnit(static_cast<int32_t>(kRoleId)), own());
    EXPECT_EQ(map_->findUnit(121008), nullptr);
    EXPECT_EQ(map_->findUnit(121017), nullptr);
    ASSERT_NE(dynamic_cast<MonsterObject*>(map_->findUnit(122001)), nullptr);
    EXPECT_EQ(map_->findUnit(122001)->position(), eng::Vec2(800, 400));
    auto* other = dynamic_cast<Player*>(map_->findUnit(0x90000456));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->position(), eng::Vec2(520, 310));
    EXPECT_STREQ(other->record().name, "乙");
    EXPECT_NE(other->getPet(), nullptr);
    EXPECT_TRUE(map_->tempPlayerMap().empty());
    EXPECT_TRUE(map_->tempMonsterMap().empty());
    EXPECT_FALSE(map_->GetInsertType());
    EXPECT_EQ(map_->mapLayer()->contentSize(), eng::Size(1080, 660));
    // The old units leave the map during the rebuild, but their memory is only required to be gone
    // after the next frame.
    advance(16667);
    EXPECT_FALSE(oldMonster);
    EXPECT_FALSE(oldMe);
}

TEST_F(MapChangeTest, TheVillageComesWithItsNpcsAndNoPlayerLimit) {
    enterWorld(kFieldMap, 600, 500);
    map_->SetInsertType(true);
    map_->tempPlayerMap()[0x90000456] = player(0x90000456, 1300, 820, "白衣客");
    rebuild(kVillageMap, 1200, 800);
    // These 68 NPCs, the own player and the one kept aside make the 70 units on the map.
    EXPECT_EQ(npcCount(), 68u);
    EXPECT_NE(map_->findUnit(0x90000456), nullptr);  // 70 units: only the push has a limit
    EXPECT_EQ(own()->position(), eng::Vec2(1200, 800));
}

TEST_F(MapChangeTest, TheServersMoveKeepsUnitsAsideAndTheReturnPoint) {
    enterWorld(kFieldMap, 600, 500);
    // The return point holds whole numbers with the fraction dropped, so 610.7 becomes 610 and
    // 505.2 becomes 505.
    own()->setPosition(610.7f, 505.2f);
    auto enter = PostLog::observe("ENTER_GAMOCOPY");
    PostOrder order({"ENTER_GAMOCOPY", "close_copy_group_layer"});
    move(kCave);
    EXPECT_TRUE(map_->GetInsertType());
    EXPECT_EQ(map_->returnPoint().x, 610);
    EXPECT_EQ(map_->returnPoint().y, 505);
    EXPECT_EQ(map_->returnPoint().mapId, static_cast<uint32_t>(kFieldMap));
    ASSERT_EQ(enter->count(), 1u);
    EXPECT_EQ(enter->payloads[0].intValue(), kCave);
    EXPECT_EQ(order.order, (std::vector<std::string>{"ENTER_GAMOCOPY", "close_copy_group_layer"}));

    // Between game copies the return point stays on the last ordinary map.
    rebuild(kCave, 300, 300);
    // The player now stands in the cave at (300, 300), so a return point taken afresh would show
    // the cave and 300 instead of the field and 610.
    move(kArena);
    EXPECT_EQ(map_->returnPoint().mapId, static_cast<uint32_t>(kFieldMap));
    EXPECT_EQ(map_->returnPoint().x, 610);
}

// If no rebuild is going to follow, nothing else would place the units kept aside. The answer
// itself has to end the pending mode and put them on the map that stays.
TEST_F(MapChangeTest, AMoveThatChangesNothingReleasesThePendingUnitsAtOnce) {
    enterWorld(kFieldMap, 600, 500);
    for (uint32_t errorCode : {0u, 3u}) {
        map_->SetInsertType(true);
        // Gives each round its own id of the same kind: 121008 for error 0 and 421008 for error 3.
        // Both are 21008, which lives on the field map, so both must be placed.
        const uint32_t id = 121008 + 100000 * errorCode;
        map_->tempMonsterMap()[static_cast<int32_t>(id)] = monster(id, 900, 500);
        move(kVillageMap, errorCode);
        EXPECT_FALSE(map_->GetInsertType());
        EXPECT_NE(map_->findUnit(static_cast<int32_t>(id)), nullptr) << errorCode;
        EXPECT_TRUE(map_->tempMonsterMap().empty());
    }
    map_->SetInsertType(true);
    map_->tempMonsterMap()[521008] = monster(521008, 900, 500);
    // The move is granted, but its destination is the map the player already stands on, so it is
    // treated like a refused one.
    move(kFieldMap, 1);  // the current map
    EXPECT_FALSE(map_->GetInsertType());
    EXPECT_NE(map_->findUnit(521008), nullptr);
}

// Leaving a game copy for an ordinary map sends two requests, 0x0557 for the team and 0x0224 for
// the copy, and posts the removal of the leave button. Moving from one copy to another sends
// neither.
TEST_F(MapChangeTest, LeavingAGameCopyLeavesItsTeamAndTheCopy) {
    linkServer();
    setPlayer(kCave, 300, 300);
    enterWorld();
    inTeam(9, 1);
    auto removeButton = PostLog::observe("REMOVE_LEAVE_BTN");
    move(kFieldMap);
    auto leaveTeam = requestsOf(0x0557, 1);
    ASSERT_EQ(leaveTeam.size(), 1u);
    // The last byte is the team value 9 given to inTeam. Without it the body equals that of the
    // 0x0224 request below.
    EXPECT_EQ(bodyOf(leaveTeam[0]), (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x09}));
    EXPECT_EQ(removeButton->count(), 1u);
    auto leaveCopy = requestsOf(0x0224, 1);
    ASSERT_EQ(leaveCopy.size(), 1u);
    EXPECT_EQ(bodyOf(leaveCopy[0]), (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23}));
    // Sending the request does not touch the local list, so the own row is still there.
    EXPECT_EQ(store()->getGameCopyGroupListMemberMap()->size(), 1u);

    // Into another game copy: nothing is sent, the team stays.
    rebuild(kCave, 300, 300);
    // Cleared by hand so that the next check can only pass if the move sets the pending mode
    // itself.
    map_->SetInsertType(false);
    move(kBeastGround);
    EXPECT_TRUE(map_->GetInsertType());
    // Asks for two requests and still finds the single one from the first move, as the next line
    // does for the team.
    EXPECT_EQ(requestsOf(0x0224, 2, 100).size(), 1u);
    EXPECT_EQ(requestsOf(0x0557, 2, 100).size(), 1u);
    EXPECT_EQ(removeButton->count(), 1u);
}

// DismissGameCopyGroup acts on the own row only when it is marked as a game copy team.
// DismissOtherGroup works on the separate list of the ordinary team and chooses its request by the
// captain flag.
TEST_F(MapChangeTest, TheGameCopyTeamIsLeftOnlyByAMemberOfAGameCopyTeam) {
    linkServer();
    setPlayer(kCave, 300, 300);
    enterWorld();
    // An ordinary team row: nothing; no team: nothing; a team without the own row: emptied.
    inTeam(9, 0);
    map_->DismissGameCopyGroup();
    store()->getGameCopyGroupListMemberMap()->clear();
    map_->DismissGameCopyGroup();
    group_list_member someone{};
    someone.player_id = 77;
    someone.game_copy = 1;
    (*store()->getGameCopyGroupListMemberMap())[77] = someone;
    map_->DismissGameCopyGroup();
    EXPECT_TRUE(store()->getGameCopyGroupListMemberMap()->empty());
    inTeam(4, 2);
    map_->DismissGameCopyGroup();
    // One request after four calls proves that the first three sent nothing.
    auto sent = requestsOf(0x0557, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]).back(), 0x04);

    // The ordinary team: a captain dismisses it, a member leaves it.
    group_list_member row{};
    row.player_id = kRoleId;
    row.team_id = 5;
    row.captain = 1;
    (*store()->getGroupListMemberMap())[kRoleId] = row;
    map_->DismissOtherGroup();
    ASSERT_EQ(requestsOf(0x0554, 1).size(), 1u);
    (*store()->getGroupListMemberMap())[kRoleId].captain = 0;
    map_->DismissOtherGroup();
    // The first 0x0557 came from the game copy team above and the second from this member, so both
    // kinds of team are left with the same request.
    EXPECT_EQ(requestsOf(0x0557, 2).size(), 2u);
}

// The announcements are made by the move, before any rebuild, from the map being left and the one
// being entered. On get_exp_map the value 2 means leaving the practice ground and 1 means entering
// it. On enter_shenshou_map 1 means entering.
TEST_F(MapChangeTest, PracticeAndDivineBeastGroundsAreAnnouncedOnTheWayInAndOut) {
    enterWorld(kPractice, 900, 480);
    auto exp = PostLog::observe("get_exp_map");
    auto beast = PostLog::observe("enter_shenshou_map");
    move(kBeastGround);
    ASSERT_EQ(exp->count(), 1u);
    EXPECT_EQ(exp->payloads[0].intValue(), 2);
    ASSERT_EQ(beast->count(), 1u);
    EXPECT_EQ(beast->payloads[0].intValue(), 1);

    // The rebuild really changes the current map. Without it the next move would still count as
    // coming from the practice ground.
    rebuild(kFieldMap, 600, 500);
    move(kPractice);
    EXPECT_EQ(exp->payloads.back().intValue(), 1);
    EXPECT_EQ(beast->count(), 1u);
}

// Two posts prepare the fight: ROBOT_DATA keeps the looks of the opponent and COMPETIVE_FIGHT the
// id, place and level of the robot. Building the arena joins them into a Player registered under
// the robot's id, in place of a monster.
TEST_F(MapChangeTest, OnTheArenaTheKeptRobotStandsAsThePlayerItStandsFor) {
    enterWorld(kFieldMap, 600, 500);
    heromeet_info_s opponent{};
    opponent.sex = 2;
    opponent.job = 2;
    std::strcpy(opponent.name, "剑客");
    eng::NotificationCenter::shared().post("ROBOT_DATA", eng::NotificationPayload::ofPointer(&opponent));
    map_monster_r robot = monster(0x40000123, 700, 400);
    robot.level = 300;  // cut to 8 bits
    eng::NotificationCenter::shared().post("COMPETIVE_FIGHT", eng::NotificationPayload::ofPointer(&robot));
    auto begin = PostLog::observe("BEGAIN_COMPETITIVE");

    rebuild(kArena, 570, 330);
    auto* fighter = dynamic_cast<Player*>(map_->findUnit(0x40000123));
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->position(), eng::Vec2(700, 400));
    EXPECT_EQ(fighter->record().pk_mode, 3);
    // The level keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(fighter->record().level, 300 % 256);
    EXPECT_EQ(fighter->record().orange_count, 0);
    EXPECT_STREQ(fighter->record().name, "剑客");
    EXPECT_EQ(fighter->nameLabel()->getString(), "剑客");
    EXPECT_EQ(fighter->modelName(), Player::bodyModel(2, 2));
    ASSERT_EQ(begin->count(), 1u);
    EXPECT_EQ(begin->payloads[0].object(), fighter);

    // The robot's id is already registered, so a second call neither builds another fighter nor
    // announces the fight again.
    map_->InitRobot(map_->arenaRobot());
    EXPECT_EQ(begin->count(), 1u);
    EXPECT_EQ(map_->findUnit(0x40000123), fighter);
}

// The field has no terminating zero at all, so reading the name must be bounded by the size of the
// field. The expected text is 28 letters plus one character of 3 bytes in UTF-8, 31 bytes
// together, with that character whole.
TEST_F(MapChangeTest, AnOpponentsNameFillingItsFieldIsCutInside) {
    heromeet_info_s opponent{};
    std::memset(opponent.name, 'a', sizeof opponent.name);  // no end
    std::memcpy(opponent.name + 28, "林", 3);               // a character across the last byte
    enterWorld(kFieldMap, 600, 500);
    eng::NotificationCenter::shared().post("ROBOT_DATA", eng::NotificationPayload::ofPointer(&opponent));
    EXPECT_EQ(map_->arenaOpponent().name, std::string(28, 'a') + "林");
    // A payload without a record must be accepted, and the arena is still built afterwards.
    map_->InitServceRobotData(eng::NotificationPayload::ofPointer(nullptr));
    rebuild(kArena, 570, 330);
    auto* fighter = dynamic_cast<Player*>(map_->findUnit(0));
    EXPECT_EQ(fighter, nullptr);  // no robot kept: id 0 is none of the registry's
}

// Creating and showing the screen drops the monster sheets of the old map, then one sheet of the
// new map is handled every 0.1 s. Three sheets need three ticks, and the fourth finds none left,
// posts PROGRESS_OVER and removes the screen.
TEST_F(MapChangeTest, TheMapChangeScreenSwapsTheMonsterSheetsOnePerTick) {
    enterWorld(kCave, 300, 300);
    auto& frames = eng::SpriteFrameCache::shared();
    // A made-up frame in a sheet of the cave acts as a marker: once its name can't be found, the
    // sheet has been dropped.
    frames.addTestSheet("animation/monsteraction/txh010.plist", "animation/monsteraction/txh010.png",
                        {{"cave_snake_probe.png", eng::Size{10, 10}}});
    ASSERT_NE(frames.spriteFrameByName("cave_snake_probe.png"), nullptr);
    auto over = PostLog::observe("PROGRESS_OVER");
    // The reference keeps the screen alive after it removes itself, so its parent can still be
    // read at the end.
    eng::RefPtr<LoadingProgressLayer> screen(LoadingProgressLayer::create(director().winSize(), -146, 4, kFieldMap));
    ASSERT_TRUE(screen);
    director().runningScene()->addChild(screen.get(), 50);
    // The cave's sheets go; the field's come in kind order (the herb has none, the boss is a kind of the map).
    EXPECT_EQ(frames.spriteFrameByName("cave_snake_probe.png"), nullptr);
    std::vector<std::string> sheets;
    for (const auto& [kind, sheet] : screen->monsterSheets()) sheets.push_back(sheet);
    EXPECT_EQ(sheets, (std::vector<std::string>{"animation/monsteraction/txh005.plist",
                                                "animation/monsteraction/txh006.plist",
                                                "animation/monsteraction/txh008.plist"}));
    for (size_t tick = 1; tick <= 3; ++tick) {
        advance(100000);
        // One entry leaves the list per tick, so 2, 1 and 0 remain. An empty list alone doesn't
        // end the screen, since that takes a further tick.
        EXPECT_EQ(screen->monsterSheets().size(), 3 - tick);
        EXPECT_EQ(over->count(), 0u);
    }
    advance(100000);
    EXPECT_EQ(over->count(), 1u);
    EXPECT_EQ(screen->parent(), nullptr);
}

// The test keeps its own references to both textures. A lookup that finds nothing therefore means
// the cache has dropped its entry, not that the texture died for lack of users.
TEST_F(MapChangeTest, TheRebuildDropsThePicturesOfEveryMap) {
    enterWorld(kFieldMap, 600, 500);
    auto& textures = eng::TextureCache::shared();
    textures.registerPictureSize("scene/map/lihuacun.jpg", 512, 256);
    eng::RefPtr<eng::Texture> whole(textures.addImage("scene/map/lihuacun.jpg"));
    ASSERT_TRUE(whole);
    eng::RefPtr<eng::Texture> tile(textures.addImage("scene/map/lihuacun/lihuacun_02.jpg"));
    ASSERT_TRUE(tile);
    rebuild(kCave, 300, 300);
    EXPECT_EQ(textures.textureForKey("scene/map/lihuacun.jpg"), nullptr);
    EXPECT_EQ(textures.textureForKey("scene/map/lihuacun/lihuacun_02.jpg"), nullptr);
}

}  // namespace
