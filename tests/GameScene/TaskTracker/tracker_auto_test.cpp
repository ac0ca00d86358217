// Automatic task doing: the destination, the arrival check, taps, the list build's current task and
// the event tasks.

#include "TrackerTest.h"

#include "engine/base/String.h"

#include <array>
#include <functional>
#include <functional>

namespace {

using namespace tracker_test;

// The expected walks give maps by number: the field map is 520006 and the village map 520001.
constexpr int kField = world_test::kFieldMap;
constexpr int kVillage = world_test::kVillageMap;

// Daily and event tables of a few rows: id, subtype, target, reply, accept.
std::string sideTable(std::initializer_list<std::array<int, 5>> rows) {
    // The type and caption lines need one cell here, because writeTable repeats it up to the ten
    // columns of the header.
    std::string text =
        "task_id,task_name,task_scene_name,task_condition_description,task_desc,task_condition_munber,"
        "task_condition_target_id,task_subtype,task_replynpc,task_acceptnpc\nint\n名\n";
    for (const auto& r : rows) {
        char line[160];
        // The arguments are not in array order: the table has target before subtype, the array
        // subtype before target. {40001, 3, 28001, 16043, 16043} ends as "1,28001,3,16043,16043",
        // where the 1 is the required count.
        std::snprintf(line, sizeof line, "%d,任务%d,场景,目标,描述,1,%d,%d,%d,%d\n", r[0], r[0], r[2], r[1], r[3], r[4]);
        text += line;
    }
    return text;
}

class TrackerAuto : public TrackerTest {
protected:
    // What one call did: the walks, the posts of the other outcomes, and the arrival check.
    struct Outcome {
        // An empty list means the call did not post that outcome, so a test can tell "no walk"
        // from "walk to the wrong point".
        std::vector<auto_move_point_s> walks;
        std::vector<int> operations;
        std::vector<game_copy_npc_s> copies;
        std::vector<std::string> tips;
        bool checking = false;
    };
    // The observers are set up before the call and go at the end of this function, so an outcome
    // holds the posts of this call alone. A tracker must have been made first, since its check is
    // read at the end.
    Outcome run(const std::function<void()>& call) {
        Outcome out;
        Moves moves;
        auto operations = PostLog::observe("wm_guide_show_operate_wnd");
        auto copies = PostLog::observe("SHOW_GAMECOPY_WINDOW");
        copies->onPost = [&](const eng::NotificationPayload& p) {
            // The payload is a bare pointer, so the struct is copied during the post and not after
            // the call, when its owner may be gone.
            out.copies.push_back(*static_cast<const game_copy_npc_s*>(p.pointer()));
        };
        auto tips = PostLog::observe("wm_task_show_uilayer_tips");
        call();
        out.walks = moves.points;
        for (const auto& p : operations->payloads) out.operations.push_back(static_cast<int>(p.intValue()));
        for (const auto& p : tips->payloads) out.tips.push_back(dynamic_cast<eng::String*>(p.object())->str());
        // Read after the call, so it also tells whether a check from an earlier call was left
        // running or ended.
        out.checking = tracker()->arrivalCheckRunning();
        return out;
    }
    static bool walkedTo(const Outcome& o, float x, float y, uint32_t map) {
        // More than one walk fails as well as none. Comparing floats exactly works because the
        // expected coordinates are whole numbers.
        return o.walks.size() == 1 && o.walks[0].x == x && o.walks[0].y == y && o.walks[0].map_id == map;
    }
    // Puts the own player at a point, ending any walk it was on.
    void stand(float x, float y) {
        // Without this a walk still under way would move the player off the point at the next
        // frame, and the border checks at one pixel would fail.
        own()->stopAllActions();
        own()->setPosition(x, y);
    }
    // The item of a task in the tracker's list.
    CTaskListItemUI* itemOf(int id) {
        // Finds what the last list build made, so a task put into the store after that build has
        // no item yet.
        for (CTaskListItemUI* item : items())
            if (item->getNode()->m_uId == id) return item;
        return nullptr;
    }
    // Calls the list's handler directly, without a touch. For an id with no item it passes null,
    // which the handler takes as a tap on nothing.
    void tap(int id) { tracker()->listItemTouched(nullptr, tracker()->taskList(), itemOf(id)); }
};

TEST_F(TrackerAuto, MainTasksChooseTheirOutcome) {
    // Fields left out take the defaults of MainRow: 17010 is thus a subtype 5 task with target
    // 16002, and a level of 1 is enough for it. The table has to be written before enterWorld,
    // because the store is loaded anew.
    writeMain({{.id = 17001, .subtype = 9, .target = 15997},
               {.id = 17002, .subtype = 8, .target = 16100},
               {.id = 17003, .subtype = 6, .target = 21008, .accept = 16003},
               {.id = 17004, .subtype = 6, .target = 22001, .accept = 16003},
               {.id = 17005, .subtype = 17, .target = 22001, .accept = 16003},
               {.id = 17006, .subtype = 1, .target = 29999},
               {.id = 17007, .subtype = 3, .target = 28001, .reply = 16002},
               {.id = 17008, .subtype = 7, .target = 16100},
               {.id = 17009, .subtype = 17, .target = 22001},
               {.id = 17010, .accept = 16001},
               {.id = 17011, .accept = 16001},
               {.id = 17063, .accept = 16001},
               {.id = 17020, .accept = 16001, .low = 30}});
    enterWorld(kField, 600, 500);
    makeTracker();
    // The third argument is kind 1, the main tasks. States in these tests are 0 for under way, 1
    // for complete and 2 for acceptable.
    auto autoDo = [&](int id, int state, int mode = 1) { return run([&] { tracker()->autoDoTask(id, state, 1, mode); }); };

    Outcome o = autoDo(17001, 0);
    EXPECT_TRUE(o.walks.empty() && o.operations.empty() && !o.checking);
    o = autoDo(17002, 0);
    EXPECT_EQ(o.operations, std::vector<int>{8});
    EXPECT_TRUE(o.walks.empty() && !o.checking);
    o = autoDo(17003, 0);  // its monsters live on the player's map
    EXPECT_TRUE(o.walks.empty() && o.copies.empty());
    o = autoDo(17004, 0);
    ASSERT_EQ(o.copies.size(), 1u);
    // Subtypes 6 and 17 open the same copy, but for different NPCs: subtype 6 names 16027 although
    // its row has 16003 as accept NPC, while subtype 17 uses the row's 16003.
    EXPECT_EQ((std::pair{o.copies[0].npc_id, o.copies[0].game_copy}), (std::pair{16027u, 522101u}));
    o = autoDo(17005, 0);
    ASSERT_EQ(o.copies.size(), 1u);
    EXPECT_EQ((std::pair{o.copies[0].npc_id, o.copies[0].game_copy}), (std::pair{16003u, 522101u}));
    o = autoDo(17006, 0);
    // Target 29999 gives the point (0, 0) on map 20001, and the check starts all the same.
    EXPECT_TRUE(walkedTo(o, 0, 0, 20001));
    EXPECT_TRUE(o.checking);
    o = autoDo(17007, 1);
    EXPECT_TRUE(walkedTo(o, 1340, 810, 520001));  // the reply NPC's far point
    // Complete tasks of subtypes 7 and 17 stay put, unlike the gathering task above, which goes to
    // its reply NPC.
    for (int id : {17008, 17009}) EXPECT_TRUE(autoDo(id, 1).walks.empty()) << id;

    // For an acceptable task the mode decides: mode 1 does nothing, modes 2 and 5 lead to the
    // accept NPC 16001.
    EXPECT_TRUE(autoDo(17010, 2, 1).walks.empty());
    EXPECT_TRUE(walkedTo(autoDo(17010, 2, 2), 1140, 860, 520001));
    EXPECT_TRUE(walkedTo(autoDo(17010, 2, 5), 1140, 860, 520001));
    // These two rows hold the same values as 17010 apart from id, yet mode 2 does not walk either,
    // so the id itself makes the difference.
    for (int id : {17011, 17063})
        for (int mode : {1, 2}) EXPECT_TRUE(autoDo(id, 2, mode).walks.empty()) << id << " mode " << mode;

    // A stored goods record uses up one call: that call clears it instead of walking, even though
    // it names another task, and the next call walks again.
    store()->m_GuideGoodsInfo = {17009, 4, 93011, 5};
    EXPECT_TRUE(autoDo(17010, 2, 2).walks.empty());
    EXPECT_EQ(store()->m_GuideGoodsInfo.task_id, 0u);
    EXPECT_EQ(store()->m_GuideGoodsInfo.goods_id, 0u);
    EXPECT_EQ(autoDo(17010, 2, 2).walks.size(), 1u);

    // The row asks for level 30. One level less gives the tip and no walk; exactly 30 is enough.
    me()->level = 29;
    o = autoDo(17020, 2, 2);
    EXPECT_EQ(o.tips, std::vector<std::string>{"不够30级，未达到任务接取等级。"});
    EXPECT_TRUE(o.walks.empty());
    me()->level = 30;
    EXPECT_EQ(autoDo(17020, 2, 2).walks.size(), 1u);
}

TEST_F(TrackerAuto, TaskZeroIsStoredAndLeavesARunningCheck) {
    enterWorld(kField, 600, 500);
    makeTracker();
    tracker()->autoDoTask(17002, 0, 1, 1);  // kill: walks and checks
    ASSERT_TRUE(tracker()->arrivalCheckRunning());
    // The static id and both state fields take the new values, while the check started for 17002
    // goes on.
    tracker()->autoDoTask(0, 1, 1, 1);
    EXPECT_EQ(qzCTaskTipView::m_nCurTaskID, 0);
    EXPECT_EQ(tracker()->autoTaskState(), 1);
    EXPECT_EQ(tracker()->lastAutoState(), 1);
    EXPECT_TRUE(tracker()->arrivalCheckRunning());
    EXPECT_EQ(store()->getCurTaskID(), 0);
}

TEST_F(TrackerAuto, DailyEventAndOtherKinds) {
    writeTable("csv/rtask.csv", sideTable({{40001, 6, 21008, 16043, 16043}, {40002, 10, 16100, 16043, 16043}}));
    writeTable("csv/yzqktask.csv", sideTable({{50001, 5, 16043, 16043, 16043}}));
    enterWorld(kField, 600, 500);
    makeTracker();
    // A daily task of subtype 6 walks to its monster's area, where a main task of that subtype
    // opens the copy window or does nothing.
    EXPECT_TRUE(walkedTo(run([&] { tracker()->autoDoTask(40001, 0, 3, 1); }), 900, 500, 520006));
    // Subtype 10 posts no operation here; it walks to the same (0, 0) on map 20001 as the main
    // task with target 29999.
    Outcome o = run([&] { tracker()->autoDoTask(40002, 0, 3, 1); });
    EXPECT_TRUE(walkedTo(o, 0, 0, 20001));
    EXPECT_TRUE(o.operations.empty());
    // A complete event task does not walk. Under way it goes to NPC 16043, which the row names as
    // target, reply and accept NPC alike.
    EXPECT_TRUE(run([&] { tracker()->autoDoTask(50001, 1, 4, 1); }).walks.empty());
    EXPECT_TRUE(walkedTo(run([&] { tracker()->autoDoTask(50001, 0, 4, 1); }), 1190, 660, 520001));
    // Kind 2 is not looked up as a main task even with a main id: it walks to (0, 0) and starts no
    // check.
    o = run([&] { tracker()->autoDoTask(17001, 0, 2, 1); });
    EXPECT_TRUE(walkedTo(o, 0, 0, 20001));
    EXPECT_FALSE(o.checking);
}

TEST_F(TrackerAuto, AlreadyThereSkipsTheMoveInsideTheSquareTheCheckTests) {
    // The border belongs to the square: 1460 - 1400 = 60 counts as there, and 61 does not.
    enterWorld(kVillage, 1460, 850);
    makeTracker();
    auto talk = [&] { return run([&] { tracker()->autoDoTask(17001, 0, 1, 1); }); };  // talk to 16002 at (1400, 850)
    Outcome o = talk();
    EXPECT_TRUE(o.walks.empty());
    // Skipping the walk does not skip the arrival: the check is still started and hands over at a
    // later frame.
    EXPECT_TRUE(o.checking);
    stand(1461, 850);
    EXPECT_EQ(talk().walks.size(), 1u);
    // An NPC on another map: its far point, always walked to.
    dropMapLayer();
    // The player stands at the very coordinates of the far point, but on the field map, so the map
    // decides before the distance does.
    enterWorld(kField, 1340, 810);
    o = talk();
    EXPECT_TRUE(walkedTo(o, 1340, 810, 520001));

    // A kill task arrives only inside 25 px of its point, so inside 26 px it still walks.
    auto arrivals = PostLog::observe("wm_task_current_state_change");
    stand(925, 500);
    o = run([&] { tracker()->autoDoTask(17002, 0, 1, 1); });  // 21008 at (900, 500)
    // At 925 - 900 = 25 px no walk is posted, and the next frame already reports the arrival.
    EXPECT_TRUE(o.walks.empty());
    advance(16667);
    EXPECT_EQ(arrivals->count(), 1u);
    stand(926, 500);
    EXPECT_EQ(run([&] { tracker()->autoDoTask(17002, 0, 1, 1); }).walks.size(), 1u);
    stand(960, 500);
    EXPECT_EQ(run([&] { tracker()->autoDoTask(17003, 0, 1, 1); }).walks.size(), 1u);  // gathering, 60 px off
}

// --- arrival ---

class TrackerArrival : public TrackerAuto {
protected:
    void SetUp() override {
        TrackerAuto::SetUp();
        // One recorder for all six names gives their order relative to each other, which separate
        // logs could not. The two logs below are kept for the payloads.
        order = std::make_unique<PostOrder>(std::initializer_list<const char*>{
            "wm_task_current_state_change", "wm_task_auto_stop", "show_task_content_wnd", "wm_task_auto_collect",
            "wm_task_auto_kill_monster_begin", "SHOW_GAMECOPY_WINDOW"});
        content = PostLog::observe("show_task_content_wnd");
        kills = PostLog::observe("wm_task_auto_kill_monster_begin");
    }
    void frame() { advance(16667); }
    std::unique_ptr<PostOrder> order;
    eng::RefPtr<PostLog> content;
    eng::RefPtr<PostLog> kills;
};

TEST_F(TrackerArrival, AnotherMapWaitsForTheRecordedMap) {
    enterWorld(kField, 600, 500);
    makeTracker();
    // State 2 with mode 2 heads for the accept NPC, who stands on the village map while the player
    // is on the field.
    tracker()->autoDoTask(17001, 2, 1, 2);  // to 16001's far point (1140, 860)
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(order->order.empty());
    dropMapLayer();
    // A frame with no map layer at all must neither end the check nor count as arrival.
    frame();
    EXPECT_TRUE(tracker()->arrivalCheckRunning());
    // The new map puts the player right on the recorded point, so the next frame hands over
    // without any walk there.
    enterWorld(kVillage, 1140, 860);
    frame();
    EXPECT_EQ(order->order, (std::vector<std::string>{"wm_task_current_state_change", "wm_task_auto_stop",
                                                      "show_task_content_wnd"}));
    ASSERT_EQ(content->count(), 1u);
    // The dialog gets the NPC object of the newly entered map, not one from the map where the task
    // was started.
    EXPECT_EQ(content->payloads[0].object(), npc(map_.get(), 16001));
    EXPECT_FALSE(tracker()->arrivalCheckRunning());
    // The check has ended, so standing on the point for another frame posts nothing more.
    frame();
    EXPECT_EQ(order->order.size(), 3u);
}

TEST_F(TrackerArrival, TheSquareByTaskAndSubtype) {
    writeTable("csv/rtask.csv", sideTable({{40001, 6, 21008, 16043, 16043}}));
    struct Case {
        int id;
        int kind;
        int map;
        eng::Vec2 point;
        // Half the side of the arrival square, measured from the point along x in this test.
        float half;
    };
    const Case cases[] = {
        {17001, 1, kVillage, {1400, 850}, 60},  // talk to 16002
        {17003, 1, kField, {700, 400}, 25},     // gathering
        {40001, 3, kField, {900, 500}, 25},     // daily game-copy kind: its monster area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        dropMapLayer();
        enterWorld(c.map, 100, 100);
        makeTracker();
        tracker()->autoDoTask(c.id, 0, c.kind, 1);
        // One pixel outside, then on the border: for the talk task 1461 keeps the check running
        // and 1460 ends it, for gathering 726 and 725.
        stand(c.point.x + c.half + 1, c.point.y);
        frame();
        EXPECT_TRUE(tracker()->arrivalCheckRunning());
        stand(c.point.x + c.half, c.point.y);
        frame();
        EXPECT_FALSE(tracker()->arrivalCheckRunning());
        // Taken out of the scene before the next case makes its own tracker; otherwise two would
        // listen to the same posts.
        tracker_->removeFromParent();
    }
}

TEST_F(TrackerArrival, HandOversByCase) {
    // Monster 21008 has two rows, and their order matters: the first is on 520006, the last on the
    // village map 520001. Monster 22001 is placed on 522101 alone.
    writeTable("csv/MapMonster.csv",
               "mm_id,scene_id_monster,type_mo,moster_id,monster_x,monster_y\nint\n名\n1,520006,1,21008,900,500\n"
               "2,520001,1,21008,1000,780\n3,520006,0,28001,700,400\n4,522101,1,22001,800,400\n");
    writeMain({{.id = 17001, .subtype = 1, .target = 21008, .reply = 16002},
               {.id = 17002, .subtype = 3, .target = 28001},
               {.id = 17003, .subtype = 6, .target = 21008, .accept = 16003},
               {.id = 17004, .subtype = 6, .target = 22001, .accept = 16003}});
    setMain({{17001, 1}});
    enterWorld(kVillage, 100, 100);
    makeTracker();
    // A complete kill task at its reply NPC: the dialog, no fight.
    tracker()->autoDoTask(17001, 1, 1, 1);
    // The point of reply NPC 16002, not of the monster: state 1 sends the task to be handed in.
    stand(1400, 850);
    frame();
    EXPECT_EQ(order->order, (std::vector<std::string>{"wm_task_current_state_change", "wm_task_auto_stop",
                                                      "show_task_content_wnd"}));
    EXPECT_EQ(content->payloads.at(0).object(), npc(map_.get(), 16002));

    // A game-copy task whose destination map is the copy's (the last row of its monster): the fight.
    order->order.clear();
    // The entry is set twice because the build changes its state. The item made by the build stays
    // in the list, so the tap finds it and reads the state 0 put back afterwards.
    setMain({{17003, 0}});
    rebuild(1);
    setMain({{17003, 0}});  // the build counted it complete: its monster lives in no game copy
    tap(17003);  // its first row lies on 520006: walks to the accept NPC 16003
    // Accept NPC 16003 stands here, and the last row of 21008 has the same coordinates on this
    // map.
    stand(1000, 780);
    frame();
    EXPECT_EQ(order->order,
              (std::vector<std::string>{"wm_task_current_state_change", "wm_task_auto_kill_monster_begin"}));
    // The fight is started with the monster's id as payload.
    EXPECT_EQ(kills->payloads.back().intValue(), 21008);
    // Another copy: only its window.
    order->order.clear();
    setMain({{17004, 0}});
    rebuild(1);
    setMain({{17004, 0}});
    tap(17004);
    // The square around 16003 at x 1000 reaches 60 px: 1061 is outside, and 1060 is inside.
    stand(1061, 780);
    frame();
    EXPECT_TRUE(order->order.empty());
    stand(1060, 780);
    frame();
    // No state change is posted with it, unlike the other arrivals in this test.
    EXPECT_EQ(order->order, std::vector<std::string>{"SHOW_GAMECOPY_WINDOW"});

    // Gathering: no unit has the target.
    order->order.clear();
    dropMapLayer();
    enterWorld(kField, 700, 400);
    // Herb 28001 lies at (700, 400) on the field map, where the player already stands, so one
    // frame is enough.
    tracker()->autoDoTask(17002, 0, 1, 1);
    frame();
    EXPECT_EQ(order->order, (std::vector<std::string>{"wm_task_current_state_change", "wm_task_auto_stop",
                                                      "wm_task_auto_collect"}));
}

TEST_F(TrackerArrival, AnEmptyRegistryKeepsTheCheckRunning) {
    enterWorld(kVillage, 1400, 850);
    makeTracker();
    // Looked up before the registry is cleared, since npc() finds nobody afterwards.
    NPCObject* smith = npc(map_.get(), 16002);
    map_->clearUnitMap();
    tracker()->autoDoTask(17001, 0, 1, 1);
    frame();
    frame();
    // The player is on the point, but with no units registered the arrival is put off instead of
    // being used up.
    EXPECT_TRUE(order->order.empty());
    EXPECT_TRUE(tracker()->arrivalCheckRunning());
    map_->registerUnit(16002, smith);
    frame();
    // Once 16002 is registered again, the next frame posts the state change, the stop and the
    // dialog.
    EXPECT_EQ(order->order.size(), 3u);
}

TEST_F(TrackerArrival, KindsFollowTheIdRanges) {
    // Both borders are tested from each side: ids up to 40000 count as kind 1, 40001 to 50000 as
    // kind 3, and 50001 as kind 4.
    EXPECT_EQ(task_tables::kindOfId(40000), 1);
    EXPECT_EQ(task_tables::kindOfId(40001), 3);
    EXPECT_EQ(task_tables::kindOfId(50000), 3);
    EXPECT_EQ(task_tables::kindOfId(50001), 4);
}

// --- taps ---

TEST_F(TrackerAuto, TapsOnMainTasks) {
    writeMain({{.id = 17001, .subtype = 5, .target = 16002},
               {.id = 17005, .subtype = 9, .target = 16100},
               {.id = 17006, .subtype = 6, .target = 21008, .accept = 16003},
               {.id = 17007, .subtype = 17, .target = 21008, .accept = 16003},
               {.id = 17008, .subtype = 1, .target = 21008}});
    enterWorld(kField, 600, 500);
    qzCTaskTipView* t = makeTracker();
    auto kills = PostLog::observe("wm_task_auto_kill_monster_end");
    auto fights = PostLog::observe("start_game_copy_fight");

    t->addGuideArrowAction();
    // A tap without an item still takes away the guide arrow, tag 1200, but goes no further: the
    // end of a fight is not posted.
    t->listItemTouched(nullptr, t->taskList(), nullptr);
    EXPECT_EQ(t->getChildByTag(1200), nullptr);
    EXPECT_EQ(kills->count(), 0u);

    setMain({{17005, 0}, {17008, 0}});
    rebuild(1);
    const int current = store()->getCurTaskID();
    t->autoDoTask(17008, 0, 1, 1);
    ASSERT_TRUE(t->arrivalCheckRunning());
    // Tapping the task that is already being done stops it: the fight ends, the check goes off,
    // and no new walk starts. The store's current task stays as it was.
    Outcome o = run([&] { tap(17008); });
    EXPECT_EQ(kills->count(), 1u);
    EXPECT_TRUE(o.walks.empty());
    EXPECT_FALSE(o.checking);
    EXPECT_EQ(store()->getCurTaskID(), current);
    EXPECT_EQ(qzCTaskTipView::m_nCurTaskID, 17008);
    EXPECT_FALSE(t->autoDoHeld());

    o = run([&] { tap(17005); });
    // The tap itself posts the operation, with the subtype as its number. autoDoTask posts none
    // for subtype 9, as the first test shows.
    EXPECT_EQ(o.operations, std::vector<int>{9});
    EXPECT_TRUE(o.walks.empty());
    EXPECT_EQ(store()->getCurTaskID(), 17005);

    // The builds count these complete (their monster lives in no game copy): the taps see them under way.
    for (int id : {17006, 17007}) {
        setMain({{static_cast<uint16_t>(id), 0}});
        rebuild(1);
        setMain({{static_cast<uint16_t>(id), 0}});
        o = run([&] { tap(id); });
        EXPECT_TRUE(o.walks.empty()) << id;
    }
    // Both tasks were tapped on the map where 21008 lives, and one fight came of it.
    EXPECT_EQ(fights->count(), 1u);  // subtype 6 only
    dropMapLayer();
    enterWorld(kVillage, 1000, 780);  // next to 16003, away from the copy's map
    for (int id : {17006, 17007}) {
        setMain({{static_cast<uint16_t>(id), 0}});
        rebuild(1);
        setMain({{static_cast<uint16_t>(id), 0}});
        EXPECT_TRUE(walkedTo(run([&] { tap(id); }), 1000, 780, 520001)) << id;  // posted though standing there
    }

    // The first entry's state counts, not the item's.
    setMain({{17001, 0}});
    rebuild(1);
    // Item and store entry now disagree. By the item's 2 the walk would go to accept NPC 16001 at
    // (1140, 860); by the entry's 0 it goes to target 16002.
    itemOf(17001)->getNode()->m_nValue = 2;
    EXPECT_TRUE(walkedTo(run([&] { tap(17001); }), 1400, 850, 520001));
    EXPECT_EQ(t->autoTaskState(), 0);
}

TEST_F(TrackerAuto, TapsOnDailyAndEventTasks) {
    writeTable("csv/rtask.csv", sideTable({{40001, 3, 28001, 16043, 16043}, {40002, 5, 15997, 16043, 16043}}));
    writeTable("csv/yzqktask.csv", sideTable({{50001, 5, 15997, 16043, 16043}, {50018, 1, 21008, 16043, 16043}}));
    enterWorld(kField, 600, 500);
    qzCTaskTipView* t = makeTracker();
    PostOrder order({"wm_collect_task_begin", "wm_auto_move_s"});
    auto finished = PostLog::observe("msg_yzqk_finish_task_notice");
    setMain({});
    setDaily({{40001, 0}, {40002, 0}});
    setEvent({{50001, 0}, {50018, 1}});
    // Kind 3 is built with the main list empty, and the taps below find the event tasks' items as
    // well as the daily ones.
    rebuild(3);
    Outcome o = run([&] { tap(40001); });
    // Gathering is announced before the walk to the herbs is posted.
    EXPECT_EQ(order.order, (std::vector<std::string>{"wm_collect_task_begin", "wm_auto_move_s"}));
    EXPECT_TRUE(walkedTo(o, 700, 400, 520006));
    const auto_move_point_s before = t->autoMovePoint();

    o = run([&] { tap(40002); });  // no target: recorded, still checking against the last point
    EXPECT_TRUE(o.walks.empty());
    EXPECT_TRUE(o.checking);
    EXPECT_EQ(store()->getCurTaskID(), 40002);
    EXPECT_EQ(t->autoMovePoint().x, before.x);
    o = run([&] { tap(50001); });
    // An event task with no target ends the check, where the daily task before it left the old one
    // running.
    EXPECT_TRUE(o.walks.empty());
    EXPECT_FALSE(o.checking);
    EXPECT_EQ(store()->getCurTaskID(), 50001);

    o = run([&] { tap(50018); });
    // State 1 makes the tap post the finish notice instead of walking to the monster.
    EXPECT_EQ(finished->count(), 1u);
    EXPECT_TRUE(o.walks.empty());
}

// --- the list build ---

TEST_F(TrackerAuto, TheFirstMainTaskBecomesCurrentAndIsResumedOnceNotHeld) {
    enterWorld(kField, 600, 500);
    qzCTaskTipView* t = makeTracker();
    Moves moves;
    setMain({{17002, 0}});
    // The build makes the first main task current in both places, the store and the static id,
    // although the walk is still held back.
    reply(0xF601);
    EXPECT_EQ(store()->getCurTaskID(), 17002);
    EXPECT_EQ(qzCTaskTipView::m_nCurTaskID, 17002);
    EXPECT_TRUE(moves.points.empty());  // held until the first map change
    post("CHANGE_MAP_NAME");
    EXPECT_FALSE(t->autoDoHeld());
    // The list has not changed. The hold is gone, so this build resumes the task and walks to
    // monster 21008 at x 900.
    reply(0xF601);
    ASSERT_EQ(moves.points.size(), 1u);
    EXPECT_EQ(moves.points[0].x, 900);
}

TEST_F(TrackerAuto, TheNextTaskOfTheChainBecomesCurrentWithoutAWalk) {
    enterWorld(kField, 600, 500);
    makeTracker();
    // Releases the hold first. Otherwise the missing walk at the end could come from the hold and
    // not from the acceptable state.
    post("CHANGE_MAP_NAME");
    store()->setCurTaskID(17001);
    qzCTaskTipView::m_nCurTaskID = 17001;
    Moves moves;
    setMain({{17002, 2}});  // 17001 handed in, its successor arrives acceptable
    reply(0xF601);
    EXPECT_EQ(store()->getCurTaskID(), 17002);
    EXPECT_EQ(qzCTaskTipView::m_nCurTaskID, 17002);
    EXPECT_TRUE(moves.points.empty());
}

TEST_F(TrackerAuto, ACompleteGatheringTaskIsAnnouncedOnce) {
    writeMain({{.id = 17003, .subtype = 3, .target = 28001, .reply = 16003},
               {.id = 17004, .subtype = 5, .target = 16003, .reply = 16003}});
    enterWorld(kField, 600, 500);
    makeTracker();
    post("CHANGE_MAP_NAME");
    PostOrder order({"wm_task_current_state_change", "wm_update_scene_npc_status", "wm_collect_task_end"});
    // The gathering task and the talk task get the same two replies, so the difference in posts
    // comes from the subtype.
    for (int id : {17003, 17004}) {
        order.order.clear();
        store()->setCurTaskID(id);
        setMain({{static_cast<uint16_t>(id), 1}});
        reply(0xF601);
        reply(0xF601);
        if (id == 17003)
            EXPECT_EQ(order.order, (std::vector<std::string>{"wm_task_current_state_change", "wm_update_scene_npc_status",
                                                             "wm_collect_task_end", "wm_update_scene_npc_status",
                                                             "wm_collect_task_end"}));
        else
            EXPECT_EQ(order.order,
                      (std::vector<std::string>{"wm_update_scene_npc_status", "wm_update_scene_npc_status"}));
    }
}

TEST_F(TrackerAuto, AfterAMapChange) {
    writeMain({{.id = 17003, .subtype = 3, .target = 28001}, {.id = 17005, .subtype = 17, .target = 21008}});
    writeTable("csv/rtask.csv", sideTable({{40001, 3, 28001, 16043, 16043}}));
    enterWorld(kField, 600, 500);
    makeTracker();
    auto gathering = PostLog::observe("wm_collect_task_begin");
    setMain({{17003, 0}});
    setDaily({{40001, 0}});
    for (int id : {17003, 40001}) {
        qzCTaskTipView::m_nCurTaskID = id;
        // For both ids, one main and one daily, the map change itself starts the gathering again,
        // with the task id as payload.
        post("CHANGE_MAP_NAME");
        ASSERT_FALSE(gathering->payloads.empty());
        EXPECT_EQ(gathering->payloads.back().intValue(), id);
    }
    setMain({{17005, 0}});
    qzCTaskTipView::m_nCurTaskID = 17005;
    post("CHANGE_MAP_NAME");  // 21008's first area is this map
    // The map change writes the completion into the store's entry and rebuilds the item, whose
    // second label is the state.
    EXPECT_EQ(store()->getTaskItemListVec()->front()->state, 1);
    EXPECT_EQ(texts(items()[0])[1], "完成");
}

// --- event tasks ---

TEST_F(TrackerAuto, TheEventCheckFollowsTheFirstEventTask) {
    writeTable("csv/yzqktask.csv", sideTable({{50018, 3, 28001, 16043, 16043}, {50019, 2, 21008, 16043, 16043}}));
    enterWorld(kVillage, 600, 500);  // the herbs grow elsewhere: the gathering layer walks nowhere
    qzCTaskTipView* t = makeTracker();
    PostOrder order({"wm_collect_task_begin", "wm_task_auto_kill_monster_end", "wm_task_current_state_change",
                     "wm_auto_move_s"});
    setMain({});
    setDaily({});

    // The fields are id, state, flag and progress: state 0 with a progress of 3.
    setEvent({{50018, 0, 1, 3}});  // under way: the reply keeps it current
    qzCTaskTipView::m_nCurTaskID = 50018;
    reply(0xF621);  // held: only the gathering notice
    EXPECT_EQ(order.order, std::vector<std::string>{"wm_collect_task_begin"});
    post("CHANGE_MAP_NAME");
    // Cleared after the map change, which can post a gathering notice of its own.
    order.order.clear();
    reply(0xF621);
    EXPECT_EQ(order.order, (std::vector<std::string>{"wm_collect_task_begin", "wm_auto_move_s"}));
    EXPECT_EQ(t->autoTaskState(), 0);

    setEvent({{50019, 1}});
    qzCTaskTipView::m_nCurTaskID = 50019;
    order.order.clear();
    // The automatic state was 0 from the task before, so going to 1 is announced. The next reply
    // finds it at 1 already and posts the end of the fight alone.
    reply(0xF621);
    EXPECT_EQ(order.order, (std::vector<std::string>{"wm_task_auto_kill_monster_end", "wm_task_current_state_change"}));
    EXPECT_EQ(t->autoTaskState(), 1);
    EXPECT_EQ(qzCTaskTipView::m_nCurTaskID, 50019);
    order.order.clear();
    reply(0xF621);
    EXPECT_EQ(order.order, std::vector<std::string>{"wm_task_auto_kill_monster_end"});

    // The first event task is still 50019, but the static id names another task, so the reply
    // leaves it alone.
    qzCTaskTipView::m_nCurTaskID = 17001;
    order.order.clear();
    reply(0xF621);
    EXPECT_TRUE(order.order.empty());
}

TEST_F(TrackerAuto, TheEventWindowsButton) {
    writeTable("csv/yzqktask.csv", sideTable({{50018, 3, 28001, 16043, 16043}}));
    enterWorld(kField, 700, 400);  // on the herb point already
    qzCTaskTipView* t = makeTracker();
    PostOrder order({"wm_task_auto_kill_monster_end", "wm_collect_task_begin", "wm_auto_move_s"});
    setEvent({});
    // With no event task the button does nothing; not even the end of a fight is posted.
    t->autoDoYZQKTask();
    EXPECT_TRUE(order.order.empty());

    store()->setCurTaskID(17001);
    setEvent({{50018, 1}});
    // Gives the button a running check to end. Its own posts are cleared in the next line.
    t->autoDoTask(17002, 0, 1, 1);
    order.order.clear();
    t->autoDoYZQKTask();
    EXPECT_EQ(order.order, std::vector<std::string>{"wm_task_auto_kill_monster_end"});
    EXPECT_FALSE(t->arrivalCheckRunning());
    EXPECT_EQ(qzCTaskTipView::m_nCurTaskID, 50018);
    EXPECT_EQ(t->autoTaskState(), 1);
    // A complete event task changes the static id but not the store's current task; one under way,
    // below, changes both.
    EXPECT_EQ(store()->getCurTaskID(), 17001);

    order.order.clear();
    setEvent({{50018, 0}});
    Outcome o = run([&] { t->autoDoYZQKTask(); });
    EXPECT_EQ(order.order,
              (std::vector<std::string>{"wm_task_auto_kill_monster_end", "wm_collect_task_begin", "wm_auto_move_s"}));
    // The walk is posted although the player already stands at (700, 400), unlike a main task
    // started inside its square.
    EXPECT_TRUE(walkedTo(o, 700, 400, 520006));
    EXPECT_EQ(store()->getCurTaskID(), 50018);
    EXPECT_TRUE(o.checking);
}

}  // namespace
