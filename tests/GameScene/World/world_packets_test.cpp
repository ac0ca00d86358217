// The world pushes: other players and monsters entering view, stepping, walking server paths,
// changing mode and leaving, kept aside while a map change is pending; over loopback with the
// stand-in's default world. Packets are written from the wire tables (WireBytes.h).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "Common/buf.h"
#include "Common/records/login_requests.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/Map/PetObject.h"
#include "Net/CommandTable.h"
#include "Net/ConnectionHandler.h"
#include "Net/handlers/WireBytes.h"
#include "Net/handlers/WorldHandlers.h"
#include "Scenario.h"
#include "engine/base/Random.h"
#include "support/WorldFixture.h"

namespace {

using world_test::Bytes;
using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::PostLog;

constexpr uint32_t kOther = 0x90000456;  // sex 2, job 1
constexpr uint32_t kBandit = 121008;     // kind 21008, listed for 520006
// A monster's id is its kind plus a multiple of 100000, so this is the first of kind 21017 and
// 221017 would be the second.
constexpr uint32_t kWolf = 121017;

// Lets a unique_ptr release buffers through buf_free, so that they go even when a failed ASSERT
// leaves the test early.
struct BufFree {
    void operator()(buf_s* b) const { buf_free(b); }
};
using BufPtr = std::unique_ptr<buf_s, BufFree>;

// The fields follow each other in wire order, with the position before the pet and the role id
// after it. A pet of 0 means none.
Bytes playerBody(uint32_t role, uint32_t x, uint32_t y, uint32_t pet = 0, const char* name = "白衣客",
                 uint32_t pk = 1) {
    return wire::Record().u(pk).u(15).u(0).u(0).u(x).u(y).u(pet).u(role).u(0).text(name).bytes();
}
// The hp is a percentage, not a number of points.
Bytes monsterBody(uint32_t id, uint32_t x, uint32_t y, uint32_t level = 5, uint32_t hp = 100) {
    return wire::Record().u(id).u(level).u(x).u(y).u(0).u(hp).bytes();
}
Bytes moveBody(uint32_t id, uint32_t x, uint32_t y) { return wire::Record().u(id).u(x).u(y).bytes(); }
// The path is a string of raw bytes, two for each square, and the walker's name follows it.
Bytes pathBody(uint32_t role, uint32_t begin, const std::string& path) {
    return wire::Record().u(role).u(begin).text(path).text("白衣客").bytes();
}
Bytes pkBody(uint32_t mode, uint32_t id) { return wire::Record().u(mode).u(id).bytes(); }
Bytes removeBody(uint32_t id) { return wire::Record().u(id).bytes(); }

// Feeds packets to the client without a network, or over loopback in the first test, and looks up
// the units they leave on the map.
class WorldPacketsTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        registerFrames("test/practice", "a_xiulian_03_%d.png", 0, 9);
    }
    // The packet through the dispatcher, as the connection's poll hands it over.
    static void feed(uint16_t cmd, const Bytes& body) {
        // The frame is put around the body here, so tests deal with bodies only. The buffer is
        // freed when this returns, so whatever a handler wants to keep it has to copy.
        Bytes packet = wire::packet(cmd, body);
        BufPtr buf(buf_calloc(static_cast<uint32_t>(packet.size()) + 16));
        buf_append(buf.get(), packet.data(), static_cast<uint32_t>(packet.size()));
        ConnectionHandler::sharedConnectionHandler()->handlerServerInfo(buf.get());
    }
    // Units are keyed by signed ids. One with its top bit set, such as kOther, is a negative key,
    // and the same cast has to be used wherever the maps are searched.
    Unit* unit(uint32_t id) const { return map_->findUnit(static_cast<int32_t>(id)); }
    // Null both when nobody has the id and when the unit is of another type.
    Player* player(uint32_t id) const { return dynamic_cast<Player*>(unit(id)); }
    MonsterObject* monster(uint32_t id) const { return dynamic_cast<MonsterObject*>(unit(id)); }
    // Random numbers as the test lists them, in order.
    static void scriptRandom(std::vector<int> values) {
        // The position in the list is shared, so copies of the source continue one sequence
        // instead of each starting over. The remainder makes the list begin again when it runs
        // out.
        auto next = std::make_shared<size_t>(0);
        eng::Random::setSource([values, next] { return values[(*next)++ % values.size()]; });
    }
};

TEST_F(WorldPacketsTest, TheDefaultWorldStandsMovesAndLeavesOverLoopback) {
    linkServer(defaultScenario());
    mapLayer();
    sendEnterRequest();
    // Packets come in over several polls. Waiting for the other player and the last monster in the
    // list lets the loop below expect them all.
    ASSERT_TRUE(pollUntil([&] { return unit(kOther) && unit(121022); }));

    for (auto [id, x, y] : {std::tuple{121008u, 900.f, 500.f}, {221008u, 1000.f, 560.f}, {121017u, 1500.f, 700.f},
                            {121022u, 2000.f, 800.f}}) {
        MonsterObject* m = monster(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->position(), eng::Vec2(x, y)) << id;
        EXPECT_EQ(m->parent(), container());
    }
    MonsterObject* wolf = monster(kWolf);
    EXPECT_EQ(wolf->nameLabel()->getString(), "黑风狼");
    EXPECT_EQ(wolf->nameLabel()->color(), (eng::Color3B{255, 0, 0}));
    // The wolf carries a second label in white above its red name, so the two are told apart by
    // colour as well as by text.
    ASSERT_EQ(wolf->extraNameLabels().size(), 1u);
    EXPECT_EQ(wolf->extraNameLabels()[0]->getString(), "凶猛");
    EXPECT_EQ(wolf->extraNameLabels()[0]->color(), (eng::Color3B{255, 255, 255}));
    Player* other = player(kOther);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->position(), eng::Vec2(700, 540));
    EXPECT_EQ(other->nameLabel()->getString(), "白衣客");
    EXPECT_EQ(other->nameLabel()->color(), (eng::Color3B{255, 255, 255}));
    ASSERT_NE(other->getPet(), nullptr);
    EXPECT_EQ(other->getPet()->position(), eng::Vec2(700, 540));
    // Finding the text at position 0 means that the model's name begins with it.
    EXPECT_EQ(other->getPet()->modelName().rfind("cw02", 0), 0u);

    // The heartbeat: the wandering bandit steps to the stand-in's point, spread by the game's random numbers.
    scriptRandom({47, 65});
    // The random numbers must be listed before this request, because the step that answers it uses
    // them up.
    ConnectionHandler::sharedConnectionHandler()->getTimeSync(0);
    const standin_game::MapPoint to = standin_game::wanderPoint({900, 500}, 60, 0);
    MonsterObject* bandit = monster(kBandit);
    ASSERT_TRUE(pollUntil([&] { return bandit->numberOfRunningActions() > 0; }));
    // The spread is the random number's remainder by 30, first for x and then for y: 47 gives 17
    // and 65 gives 5.
    EXPECT_EQ(bandit->moveTarget(), eng::Vec2(static_cast<float>(to.x + 17), static_cast<float>(to.y + 5)));

    // Leaving: "DESTDEAD" while the player still stands, then it goes with its pet.
    auto dead = PostLog::observe("DESTDEAD");
    // Weak handles turn empty once their object is destroyed, which lets the end of the test prove
    // that player and pet are really gone.
    eng::WeakHandle<Player> gone(other);
    eng::WeakHandle<PetObject> pet(other->getPet());
    bool stoodWhenPosted = false;
    dead->onPost = [&](const eng::NotificationPayload& p) {
        // Checked inside the post, because afterwards the unit has left the map and its order of
        // leaving could no longer be seen.
        stoodWhenPosted = p.object() == gone.get() && gone->parent() == container() && unit(kOther) == gone.get();
    };
    game->sendNow(standin_game::Event{standin_game::Event::Kind::Push, 0, 0xF501, removeBody(kOther)});
    ASSERT_TRUE(pollUntil([&] { return dead->count() == 1; }));
    EXPECT_TRUE(stoodWhenPosted);
    // The map forgets the unit at once, while the objects are given a further frame to be
    // destroyed.
    EXPECT_EQ(unit(kOther), nullptr);
    advance(16667);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(pet);
}

TEST_F(WorldPacketsTest, PlayersComeUpToFortyUnitsOnceEachWithTheirPets) {
    enterWorld(kFieldMap, 600, 500);
    // The own player counts too, so fewer than forty monsters are needed. Each gets a new id of
    // the same kind, and the loop ends only because every one of them is accepted.
    for (uint32_t k = 1; map_->unitMap().size() < 40; ++k) feed(0xF514, monsterBody(k * 100000 + 21008, 900, 500));
    feed(0xF502, playerBody(kOther, 700, 540));
    ASSERT_NE(player(kOther), nullptr);  // 40 before it
    EXPECT_EQ(player(kOther)->position(), eng::Vec2(700, 540));
    // The limit is tested before adding: at 40 units one more still enters and makes 41, and the
    // next is refused.
    feed(0xF502, playerBody(kOther + 1, 700, 540));
    EXPECT_EQ(unit(kOther + 1), nullptr);  // 41 before it

}

// Pet ids from 80001 to 80100 bring a pet, with both ends tried from inside and outside. An id out
// of the range still brings the player, only alone.
TEST_F(WorldPacketsTest, APetIdOfThePetRangeBringsItsPet) {
    enterWorld(kFieldMap, 600, 500);
    struct Case {
        uint32_t pet;
        bool has;
    };
    uint32_t role = kOther;
    for (Case c : {Case{80000, false}, {80001, true}, {80100, true}, {80101, false}}) {
        // A new role id for each case, since a known one would be ignored.
        feed(0xF502, playerBody(++role, 720, 560, c.pet));
        Player* p = player(role);
        ASSERT_NE(p, nullptr) << c.pet;
        ASSERT_EQ(p->getPet() != nullptr, c.has) << c.pet;
        if (!c.has) continue;
        EXPECT_EQ(p->getPet()->position(), eng::Vec2(720, 560));
        EXPECT_EQ(p->getPet()->parent(), container());
        // The pet is reached through its owner and is not registered as a unit under its own id.
        EXPECT_EQ(map_->findUnit(static_cast<int32_t>(c.pet)), nullptr);
    }
    // A role id announced again keeps the first unit.
    Player* first = player(role);
    // This role is the last case's, which has no pet. The repeated record carries a valid pet and
    // another position, and neither is taken over.
    feed(0xF502, playerBody(role, 800, 600, 80001));
    EXPECT_EQ(player(role), first);
    EXPECT_EQ(first->position(), eng::Vec2(720, 560));
    EXPECT_EQ(first->getPet(), nullptr);
}

TEST_F(WorldPacketsTest, DuringAMapChangePlayersAreKeptAsideTheLaterRecordWinning) {
    enterWorld(kFieldMap, 600, 500);
    // Stands for a map change under way: records are stored in the temporary maps instead of
    // becoming units.
    map_->SetInsertType(true);
    feed(0xF502, playerBody(kOther, 700, 540, 80011, "甲"));
    feed(0xF502, playerBody(kOther, 710, 550, 0, "乙"));
    EXPECT_EQ(unit(kOther), nullptr);
    ASSERT_EQ(map_->tempPlayerMap().size(), 1u);
    const map_player_r_subset& kept = map_->tempPlayerMap().at(static_cast<int32_t>(kOther));
    // The later record replaces the earlier one as a whole, so the pet 80011 is gone too and not
    // merged in.
    EXPECT_EQ(kept.x, 710);
    EXPECT_EQ(kept.pet_id, 0u);
    EXPECT_STREQ(kept.name, "乙");
}

// Ids of the 0x40000000 kind are posted to listeners as a record and never become a unit.
TEST_F(WorldPacketsTest, MonstersOfTheMapAppearOnceAndTheRobotOnlyAnnouncesItself) {
    enterWorld(kFieldMap, 600, 500);
    auto robot = PostLog::observe("COMPETIVE_FIGHT");
    map_monster_r announced{};
    robot->onPost = [&](const eng::NotificationPayload& p) {
        // Copied during the post, since the pointer in the payload is not kept beyond it.
        announced = *static_cast<const map_monster_r*>(p.pointer());
    };
    feed(0xF514, monsterBody(0x40000000, 400, 300, 30));
    EXPECT_EQ(unit(0x40000000), nullptr);
    ASSERT_EQ(robot->count(), 1u);
    EXPECT_EQ(announced.id, 0x40000000u);
    EXPECT_EQ(announced.level, 30);
    EXPECT_EQ(announced.x, 400u);
    // Pending a map change the robot is still announced at once, and is not put aside as a monster
    // would be.
    map_->SetInsertType(true);
    feed(0xF514, monsterBody(0x40000001, 400, 300));
    EXPECT_EQ(robot->count(), 2u);
    EXPECT_TRUE(map_->tempMonsterMap().empty());
    map_->SetInsertType(false);

    feed(0xF514, monsterBody(122001, 900, 500));  // 22001 lives in 522101 only
    EXPECT_EQ(unit(122001), nullptr);
    // The second record for the same id is ignored completely: the unit stays where it was, with
    // 80 percent and not 20.
    feed(0xF514, monsterBody(kBandit, 900, 500, 5, 80));
    MonsterObject* bandit = monster(kBandit);
    ASSERT_NE(bandit, nullptr);
    EXPECT_EQ(bandit->hpPercent(), 80u);
    feed(0xF514, monsterBody(kBandit, 1000, 600, 5, 20));
    EXPECT_EQ(monster(kBandit), bandit);
    EXPECT_EQ(bandit->position(), eng::Vec2(900, 500));
    EXPECT_EQ(bandit->hpPercent(), 80u);
}

// The reverse of the players' rule: for a monster put aside twice the first record stays, so x is
// 1500 and not 1600.
TEST_F(WorldPacketsTest, PendingMonstersKeepTheFirstRecordUntilOneIsCreated) {
    enterWorld(kFieldMap, 600, 500);
    map_->SetInsertType(true);
    feed(0xF514, monsterBody(kWolf, 1500, 700, 8));
    feed(0xF514, monsterBody(kWolf, 1600, 720, 9));
    EXPECT_EQ(unit(kWolf), nullptr);
    ASSERT_EQ(map_->tempMonsterMap().count(static_cast<int32_t>(kWolf)), 1u);
    EXPECT_EQ(map_->tempMonsterMap().at(static_cast<int32_t>(kWolf)).x, 1500u);
    map_->SetInsertType(false);
    // Creating the unit also drops the pending record of the same id, which would otherwise bring
    // the monster a second time.
    feed(0xF514, monsterBody(kWolf, 1600, 720, 9));
    ASSERT_NE(monster(kWolf), nullptr);
    EXPECT_TRUE(map_->tempMonsterMap().empty());
}

// Each pair of bytes is a square's row and column, and a square is 30 pixels wide. (10, 20)
// becomes x = 20 * 30 = 600 and y = 10 * 30 = 300, and (10, 21) lies one square to the right.
TEST_F(WorldPacketsTest, AServerPathWalksTheCornersOfItsSquares) {
    enterWorld(kFieldMap, 600, 500);
    feed(0xF502, playerBody(kOther, 470, 300));
    Player* p = player(kOther);
    setClockOffset(1000);
    feed(0xF505, pathBody(kOther, 500, std::string{10, 20, 10, 21}));
    EXPECT_EQ(p->moveTarget(), eng::Vec2(600, 300));
    EXPECT_EQ(p->path(), (PointPath{{630, 300}}));
    EXPECT_FLOAT_EQ(p->timeDebt(), 500);  // 1500 less the first 130-pixel stretch
    // The remaining 30 pixels need about 231 ms, less than the 500 ms of debt, so they cost no
    // time either and a few frames reach the end.
    advance(3 * 16667);
    EXPECT_EQ(p->position(), eng::Vec2(630, 300));

    setClockOffset(0);
    feed(0xF505, pathBody(kOther, 0, std::string{20, 20, 10}));  // the last pair is incomplete
    // The pair (20, 20) is (600, 600). The single byte after it has no partner and adds no point.
    EXPECT_EQ(p->moveTarget(), eng::Vec2(600, 600));
    EXPECT_TRUE(p->path().empty());
    // A path for nobody walks nothing.
    feed(0xF505, pathBody(kOther + 1, 0, std::string{20, 20}));
    EXPECT_EQ(unit(kOther + 1), nullptr);
}

TEST_F(WorldPacketsTest, AFullPathFieldIsReadWithinItsBytes) {
    enterWorld(kFieldMap, 600, 500);
    feed(0xF502, playerBody(kOther, 470, 300));
    // Pairs (5, 5) and (6, 6) in turn, well past the field's 128 bytes.
    std::string path;
    // 84 pairs are 168 bytes, so the copy into the field has to be cut.
    for (int k = 0; k < 84; ++k) path += k % 2 ? std::string{6, 6} : std::string{5, 5};
    feed(0xF505, pathBody(kOther, 0, path));
    Player* p = player(kOther);
    EXPECT_EQ(p->moveTarget(), eng::Vec2(150, 150));
    // The field keeps 127 bytes and its end: 63 whole pairs, the first under way.
    ASSERT_EQ(p->path().size(), 62u);
    // Pair 63 has the even index 62 and so is a (5, 5), which is (150, 150); a read beyond the
    // field would show in the count or here.
    EXPECT_EQ(p->path().back(), eng::Vec2(150, 150));
}

// What a step does depends on who has the id: a unit walks, a pending record is changed, and both
// may happen to one id.
TEST_F(WorldPacketsTest, StepsSpreadByTheRandomNumbersWithoutWrapping) {
    enterWorld(kFieldMap, 600, 500);
    feed(0xF514, monsterBody(kBandit, 900, 500));
    MonsterObject* bandit = monster(kBandit);
    scriptRandom({37, 59});
    feed(0xF503, moveBody(kBandit, 1000, 600));
    // 37 leaves 7 and 59 leaves 29 when divided by 30, so (1000, 600) becomes (1007, 629).
    EXPECT_EQ(bandit->moveTarget(), eng::Vec2(1007, 629));
    // The older record with the sender's time steps to the point as sent.
    Bytes older = wire::packet(0xF503, wire::Record().u(kBandit).u(77).u(1100).u(650).bytes());
    BufPtr buf(buf_calloc(static_cast<uint32_t>(older.size())));
    buf_append(buf.get(), older.data(), static_cast<uint32_t>(older.size()));
    // The handler is called directly and answers with the number of bytes it has used. The 77
    // between id and position is the time, which must not be read as x.
    EXPECT_EQ(testhanderplayer_move_infomation_(buf.get()), static_cast<int>(older.size()));
    EXPECT_EQ(bandit->moveTarget(), eng::Vec2(1100, 650));

    // A registered unit with a pending record of its id: the record takes the spread point, held at the top.
    map_monster_r aside{};
    aside.id = kBandit;
    aside.level = 7;
    map_->tempMonsterMap()[static_cast<int32_t>(kBandit)] = aside;
    scriptRandom({29, 1});
    feed(0xF503, moveBody(kBandit, 0xFFFFFFF0u, 40));
    const map_monster_r& moved = map_->tempMonsterMap().at(static_cast<int32_t>(kBandit));
    // 0xFFFFFFF0 + 29 would pass the largest 32-bit value and wrap to a small x, so it is held at
    // the maximum. y has room and becomes 40 + 1. The level shows that only the position is
    // changed.
    EXPECT_EQ(moved.x, 0xFFFFFFFFu);
    EXPECT_EQ(moved.y, 41u);
    EXPECT_EQ(moved.level, 7);

    // Only pending: the point as sent; nobody: nothing at all.
    map_->SetInsertType(true);
    feed(0xF514, monsterBody(kWolf, 1500, 700, 8, 60));
    feed(0xF503, moveBody(kWolf, 1550, 720));
    const map_monster_r& wolf = map_->tempMonsterMap().at(static_cast<int32_t>(kWolf));
    EXPECT_EQ(wolf.x, 1550u);
    EXPECT_EQ(wolf.y, 720u);
    EXPECT_EQ(wolf.hp_percent, 60u);
    const size_t units = map_->unitMap().size();
    feed(0xF503, moveBody(4242, 1550, 720));
    EXPECT_EQ(map_->unitMap().size(), units);
    // The bandit's record set by hand and the wolf's; the step for the unknown id 4242 has added
    // none.
    EXPECT_EQ(map_->tempMonsterMap().size(), 2u);
}

// Values 1 to 3 are stored as the mode, while 4 and 5 are orders to sit down and stand up that
// share the same field.
TEST_F(WorldPacketsTest, ModesSetThePkModeSitAndStand) {
    enterWorld(kFieldMap, 600, 500);
    feed(0xF502, playerBody(kOther, 700, 540, 0, "白衣客", 1));
    Player* p = player(kOther);
    // Ends on 1 on purpose, so that the later check can tell that 4 and 6 did not overwrite the
    // stored mode.
    for (uint32_t mode : {2u, 3u, 1u}) {
        feed(0xF706, pkBody(mode, kOther));
        EXPECT_EQ(p->record().pk_mode, mode);
    }
    feed(0xF706, pkBody(4, kOther));
    EXPECT_EQ(p->GetStateType(), kMotionSit);
    eng::Node* practice = p->getChildByTag(WorldObject::kPracticeTag);
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(practice->position(), eng::Vec2(0, 30));
    // An unknown mode changes nothing: the player keeps sitting and keeps its mode.
    feed(0xF706, pkBody(6, kOther));
    EXPECT_EQ(p->GetStateType(), kMotionSit);
    EXPECT_EQ(p->record().pk_mode, 1);
    feed(0xF706, pkBody(5, kOther));
    EXPECT_EQ(p->GetStateType(), kMotionWait);
    feed(0xF706, pkBody(2, kOther + 1));  // nobody
}

TEST_F(WorldPacketsTest, LeavingForgetsTheRingAndTheOwnPlayerNeverLeaves) {
    enterWorld(kFieldMap, 600, 500);
    feed(0xF514, monsterBody(kBandit, 900, 500));
    MonsterObject* bandit = monster(kBandit);
    // The selected ring belongs to the monster, so the map has to let go of it before the monster
    // is destroyed, or it would point at a dead node.
    map_->selectRing(bandit->ring());
    eng::WeakHandle<MonsterObject> gone(bandit);
    feed(0xF501, removeBody(kBandit));
    EXPECT_EQ(map_->selectedRing(), nullptr);
    EXPECT_EQ(unit(kBandit), nullptr);
    advance(16667);
    EXPECT_FALSE(gone);

    auto dead = PostLog::observe("DESTDEAD");
    // A removal of the own id is ignored like one of an unknown id, and without even the
    // notification.
    feed(0xF501, removeBody(kRoleId));
    feed(0xF501, removeBody(4242));
    EXPECT_EQ(dead->count(), 0u);
    EXPECT_EQ(unit(kRoleId), own());
    EXPECT_EQ(own()->parent(), container());
}

// Each handler is tried in two ways: with a packet one byte short while the map is there, and with
// a whole packet after the map is gone.
TEST_F(WorldPacketsTest, WithoutAMapLayerOrAWholePacketNothingChanges) {
    using Handler = int (*)(buf_s*);
    // The handlers are called directly, so the command number in the header does not choose them.
    // Most bodies name units that would visibly change, and one is a robot, which would post.
    const std::vector<std::pair<Handler, Bytes>> pushes = {
        {&handerplayer_remove, removeBody(kBandit)},
        {&newhandlerplayer_information, playerBody(kOther, 700, 540, 80011)},
        {&newhanderplayer_move_infomation_, moveBody(kBandit, 950, 520)},
        {&handerplayer_move_path, pathBody(kOther, 0, std::string{10, 20})},
        {&newheadlerInitMonster, monsterBody(kWolf, 1500, 700)},
        {&newheadlerInitMonster, monsterBody(0x40000000, 400, 300)},
        {&handlerPkTypeRes, pkBody(4, kOther)},
        {&testhanderplayer_move_infomation_, wire::Record().u(kBandit).u(9).u(950).u(520).bytes()},
    };
    enterWorld(kFieldMap, 600, 500);
    feed(0xF514, monsterBody(kBandit, 900, 500));
    feed(0xF502, playerBody(kOther + 1, 700, 540));
    auto posts = PostLog::observe("COMPETIVE_FIGHT");
    auto dead = PostLog::observe("DESTDEAD");
    const size_t units = map_->unitMap().size();
    for (const auto& [handler, body] : pushes) {
        Bytes packet = wire::packet(0xF500, body);
        BufPtr buf(buf_calloc(static_cast<uint32_t>(packet.size())));
        buf_append(buf.get(), packet.data(), static_cast<uint32_t>(packet.size()) - 1);
        // -1 asks for more bytes. The buffer must keep its size, because the rest of the packet
        // will be appended to what is already there.
        EXPECT_EQ(handler(buf.get()), -1);
        EXPECT_EQ(buf->size, packet.size() - 1);
    }
    EXPECT_EQ(map_->unitMap().size(), units);
    EXPECT_EQ(monster(kBandit)->numberOfRunningActions(), 0u);
    EXPECT_EQ(monster(kBandit)->position(), eng::Vec2(900, 500));

    // From here on map_ must not be used, so the remaining checks rely on return values and posts.
    dropMapLayer();
    for (const auto& [handler, body] : pushes) {
        Bytes packet = wire::packet(0xF500, body);
        BufPtr buf(buf_calloc(static_cast<uint32_t>(packet.size())));
        buf_append(buf.get(), packet.data(), static_cast<uint32_t>(packet.size()));
        // A whole packet is used up even with no map to apply it to; left in the buffer it would
        // hold up the packets behind it.
        EXPECT_EQ(handler(buf.get()), static_cast<int>(packet.size()));
    }
    EXPECT_EQ(posts->count(), 0u);
    EXPECT_EQ(dead->count(), 0u);
}

// The lookup is asserted first, as a missing route would be a null pointer in the next check.
TEST_F(WorldPacketsTest, TheWorldPushesHaveTheirHandlers) {
    for (uint16_t cmd : {0xF501, 0xF502, 0xF503, 0xF505, 0xF514, 0xF706}) {
        const CommandRoute* r = command_table::find(cmd);
        ASSERT_NE(r, nullptr);
        EXPECT_NE(r->fn, nullptr) << std::hex << cmd;
    }
}

}  // namespace
