// What the world sends: the path and position reports, checked where they arrive (the stand-in game
// server on 127.0.0.1), and the NPC taps that read the task list the server sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameScene/Map/NPCObject.h"
#include "GameScene/Map/PetObject.h"
#include "support/WorldFixture.h"

namespace {

using world_test::Bytes;
using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::kVillageMap;
using world_test::PostLog;

class ReportsTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        linkServer();
        enterWorld(kFieldMap, 600, 500);
        openGrid();
    }
    // The bodies of the 0x0505 or 0x0506 requests after the frames have run.
    std::vector<Bytes> bodies(uint16_t cmd, size_t atLeast = 0) {
        std::vector<Bytes> out;
        // A count asks for a wait of up to 1000 for that many requests; without one the wait is
        // 100, which suits checks that nothing more came.
        for (const auto& r : requestsOf(cmd, atLeast, atLeast ? 1000 : 100)) out.push_back(bodyOf(r));
        return out;
    }
};

// Points become cells of 30 px, written row first: {600, 300} gives row 10, column 20 (0x0A, 0x14)
// and {630, 300} gives 0x0A, 0x15. The 0x04 before them counts bytes, not points, and the name
// follows with its own length byte.
TEST_F(ReportsTest, APathReportCarriesTheRowsAndColumnsOfThePath) {
    setClockOffset(35);
    std::strcpy(me()->role_name, "ab");
    own()->MovePath({{600, 300}, {630, 300}});
    auto sent = bodies(0x0505, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x23, 0x04, 0x0A, 0x14, 0x0A, 0x15, 0x02, 0x61, 0x62}));
}

// A cell number has to fit one byte and 0 is refused: y 20 is row 0, so the path stops there and
// the valid third point is dropped too. A bad first point therefore leaves nothing. Seventy points
// are cut to 61 pairs, 122 bytes.
TEST_F(ReportsTest, PathBytesEndAtAPointOutOfRangeOrAfterSixtyOnePairs) {
    EXPECT_EQ(WorldObject::encodePath({{600, 300}, {630, 20}, {660, 300}}), (Bytes{10, 20}));
    PointPath seventy;
    for (int i = 0; i < 70; ++i) seventy.push_back({static_cast<float>(300 + 30 * i), 300});
    EXPECT_EQ(WorldObject::encodePath(seventy).size(), 122u);
    EXPECT_EQ(WorldObject::encodePath({{7680, 300}}), Bytes{});  // column 256
    EXPECT_EQ(WorldObject::encodePath({{-100, 300}, {600, 300}}), Bytes{});
    EXPECT_EQ(WorldObject::encodePath({{1e20f, -1e20f}}), Bytes{});
    EXPECT_EQ(WorldObject::encodePath({{29.9f, 300}}), Bytes{});
}

TEST_F(ReportsTest, LaterPathsGoOutAtMostOnceASecondTheNewestWinning) {
    Player* p = own();
    p->MovePath({{900, 500}});
    ASSERT_EQ(bodies(0x0505, 1).size(), 1u);
    // The first report went out at once and started the timer. The paths at 0.3 s and 0.6 s must
    // both wait for its tick, where the second replaces the first.
    advance(300000);
    p->MovePath({{900, 800}});
    advance(300000);
    p->MovePath({{600, 800}});
    EXPECT_EQ(bodies(0x0505).size(), 1u);
    advance(420000);  // the tick at 1 s
    auto sent = bodies(0x0505, 2);
    ASSERT_EQ(sent.size(), 2u);
    // The path field ends before the name "林风" (a length byte and six bytes).
    ASSERT_GE(sent[1].size(), 10u);
    // Counted from the end, seven bytes are the name field, and the three before it are the path:
    // length 2, row 800 / 30 = 26, column 600 / 30 = 20. That is the path to {600, 800}, so the
    // one to {900, 800} was never sent.
    EXPECT_EQ(std::vector<uint8_t>(sent[1].end() - 10, sent[1].end() - 7), (std::vector<uint8_t>{0x02, 26, 20}));
    advance(2000000);
    EXPECT_EQ(bodies(0x0505).size(), 2u);
    EXPECT_FALSE(p->isReportTimerRunning());
    // A new path after the timer stopped goes out at once again.
    p->MovePath({{900, 500}});
    EXPECT_EQ(bodies(0x0505, 3).size(), 3u);
}

TEST_F(ReportsTest, TwoTapsWithinASecondSendTheSecondAtTheNextTick) {
    tapMap({900, 500});
    ASSERT_EQ(bodies(0x0505, 1).size(), 1u);
    advance(500000);
    // The player is still walking from the first tap, so the second target takes its x from where
    // it stands now.
    tapMap({own()->position().x, 900});
    EXPECT_EQ(bodies(0x0505).size(), 1u);
    advance(520000);
    EXPECT_EQ(bodies(0x0505, 2).size(), 2u);
}

// The wait of 1.1 s runs past the one-second tick, so a report merely held back would show up as
// well.
TEST_F(ReportsTest, TheArenaMapReportsNoPath) {
    enterWorld(500000, 500, 300);
    openGrid();
    own()->MovePath({{800, 300}});
    advance(1100000);
    EXPECT_TRUE(bodies(0x0505).empty());
}

TEST_F(ReportsTest, ThePositionIsReportedOnceTheOwnPlayerHasMovedFarEnough) {
    advance(2000000);
    EXPECT_TRUE(bodies(0x0506).empty());
    // 121 px from the start at x 600 is enough for one report. Standing still for two more seconds
    // must not repeat it.
    own()->MovePath({{721, 500}});
    advance(1000000);
    auto sent = bodies(0x0506, 1);
    ASSERT_EQ(sent.size(), 1u);
    advance(2000000);
    EXPECT_EQ(bodies(0x0506).size(), 1u);

    own()->setPosition(610, 300);
    advance(1000000);
    sent = bodies(0x0506, 2);
    ASSERT_EQ(sent.size(), 2u);
    // Numbers go out in groups of seven bits, high group first, with the top bit set on all but
    // the last byte: 0x84 0x62 is 4 × 128 + 98 = 610 and 0x82 0x2C is 2 × 128 + 44 = 300.
    EXPECT_EQ(sent[1], (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x84, 0x62, 0x82, 0x2C}));
}

// Each of these places is hundreds of pixels from the start at {600, 500}, so the silence comes
// from the edge check and not from too short a move. The x of 5e9 is also beyond what 32 bits
// hold.
TEST_F(ReportsTest, NoPositionIsReportedOnOrOutsideTheMapEdge) {
    for (eng::Vec2 p : {eng::Vec2{0, 300}, eng::Vec2{3420, 300}, eng::Vec2{600, 1290}, eng::Vec2{-500, -500},
                        eng::Vec2{5e9f, 300}}) {
        own()->setPosition(p);
        advance(1000000);
    }
    EXPECT_TRUE(bodies(0x0506).empty());
}

TEST_F(ReportsTest, APetWalksButNeverReports) {
    // The pet's face has to be in the store before the world is entered again, since the map
    // entered in SetUp was built without it.
    store()->getPetAttrRes()->face_id = 80001;
    enterWorld(kFieldMap, 600, 500);
    openGrid();
    PetObject* pet = map_->ownPet();
    ASSERT_NE(pet, nullptr);
    own()->MovePath({{1000, 500}});
    EXPECT_GT(pet->numberOfRunningActions(), 0u);
    advance(1100000);
    // The one report is the owner's own; a pet that reported its walk would make it two.
    EXPECT_EQ(bodies(0x0505, 1).size(), 1u);
}

class NpcTapTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        enterWorld(kVillageMap, 1200, 700);
    }
    // The task list as the server sends it (0xF601), through the real handler.
    void sendTasks(std::vector<tasklistres_s> tasks) {
        game->sendNow(standin_game::Event::push(standin_game::Event::kOnConnect, 0xF601, tasks.data(), kTaskListResDesc,
                                                field_count(kTaskListResDesc)));
        auto* list = store()->getTaskItemListVec();
        // The state is compared as well as the id because a test may send the same task again in
        // another state. With size and id alone the poll would pass at once on the old list, and
        // the tap would run before the new one arrived.
        ASSERT_TRUE(pollUntil([&] { return list->size() == tasks.size() && (tasks.empty() || list->front()->task_id == tasks[0].task_id && list->front()->state == tasks[0].state); }));
    }
    NPCObject* npc(int32_t id) { return dynamic_cast<NPCObject*>(map_->findUnit(id)); }
    struct Heard {
        std::string name;
        game_copy_npc_s copy{};
        const void* object = nullptr;
    };
    // Taps the NPC and returns what it posted, in order of posting across the three names. The
    // observers are held in logs until the function returns, so they cover the whole tap and none
    // of them outlives the vector they write to.
    std::vector<Heard> tap(int32_t id) {
        std::vector<Heard> heard;
        std::vector<eng::RefPtr<PostLog>> logs;
        for (const char* name : {"SHOW_GAMECOPY_WINDOW", "show_task_content_wnd", "open_tupu_market"}) {
            auto log = PostLog::observe(name);
            log->onPost = [&heard, name](const eng::NotificationPayload& p) {
                Heard h{name};
                // The struct is copied during the post, so the result does not depend on how long
                // the sender keeps it. A post without a pointer leaves the copy zeroed.
                if (p.pointer()) h.copy = *static_cast<const game_copy_npc_s*>(p.pointer());
                h.object = p.object();
                heard.push_back(h);
            };
            logs.push_back(log);
        }
        NPCObject* n = npc(id);
        EXPECT_NE(n, nullptr);
        if (n) tapNode(n, {0, 30});
        return heard;
    }
};

TEST_F(NpcTapTest, TheGameCopyNpcOpensItsWindowOrTheTaskByTheFirstTask) {
    me()->level = 12;
    // With no task list sent, the window opens with no copy preselected, hence game_copy 0.
    auto heard = tap(16027);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "SHOW_GAMECOPY_WINDOW");
    EXPECT_EQ(heard[0].copy.npc_id, 16027u);
    EXPECT_EQ(heard[0].copy.game_copy, 0u);
    EXPECT_TRUE(npc(16027)->ring()->isVisible());

    sendTasks({{17004, 1, 0, 0, 1}});  // conditions met, handed in at 16027
    heard = tap(16027);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "show_task_content_wnd");
    EXPECT_EQ(heard[0].object, npc(16027));

    sendTasks({{17004, 0, 0, 0, 1}});  // accepted: the copy of the boss's map is preselected
    heard = tap(16027);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "SHOW_GAMECOPY_WINDOW");
    EXPECT_EQ(heard[0].copy.npc_id, 16027u);
    EXPECT_EQ(heard[0].copy.game_copy, 522101u);

    sendTasks({{17004, 2, 0, 0, 1}});  // can be accepted, but at 16003
    heard = tap(16027);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "SHOW_GAMECOPY_WINDOW");

    // Only the level changes here; the task list from the step before is still in the store. The
    // level check therefore comes ahead of the choice by task.
    me()->level = 7;  // below the copy's entry level 8: an ordinary NPC by its title
    heard = tap(16027);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "show_task_content_wnd");
}

// The limit for 16026 lies between 9 and 10: at level 10 a tap posts none of the three
// notifications, at 9 it opens the task window. 16068 opens the market at that same level.
TEST_F(NpcTapTest, OtherNpcsActByLevelAndTitle) {
    me()->level = 10;
    EXPECT_TRUE(tap(16026).empty());
    me()->level = 9;
    auto heard = tap(16026);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "show_task_content_wnd");

    heard = tap(16068);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name, "open_tupu_market");
    EXPECT_EQ(heard[0].object, npc(16068));
    EXPECT_TRUE(npc(16068)->ring()->isVisible());
    EXPECT_FALSE(npc(16027)->ring()->isVisible());
}

// The tap must neither pick the player as a target nor fall through to the ground and start a
// walk, which is why running actions are checked too.
TEST_F(NpcTapTest, ATapOnTheOwnPlayerDoesNothing) {
    auto picked = PostLog::observe("destPlayer");
    tapNode(own(), {0, 30});
    EXPECT_EQ(picked->count(), 0u);
    EXPECT_FALSE(own()->ring()->isVisible());
    EXPECT_EQ(own()->numberOfRunningActions(), 0u);
}

}  // namespace
