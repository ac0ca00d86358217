// The tracker's list: the display records, the items and the NPC task markers.

#include "TrackerTest.h"

namespace {

using namespace tracker_test;

// Gives the tests a view of the record cache in the store, so the data can be checked apart from
// the labels that show it.
class TrackerList : public TrackerTest {
protected:
    // Returns null when the cache holds no record for the id. The map keeps ownership, so look the
    // record up again after a push instead of keeping the pointer.
    const tagTASKITEMDATA* record(int id) const {
        auto& cache = *store()->getTaskItemDataMap();
        auto it = cache.find(id);
        return it == cache.end() ? nullptr : it->second.get();
    }
    // The ids come in the map's own iteration order, so a comparison with a fixed vector also
    // checks that order.
    std::vector<int> cachedIds() const {
        std::vector<int> out;
        for (const auto& [id, r] : *store()->getTaskItemDataMap()) out.push_back(id);
        return out;
    }
};

// The main entry 17000 gets no record but still counts as an item, hence three cached ids against
// four items.
TEST_F(TrackerList, MainRecordsComeFromTheFirstDataRowOnward) {
    makeTracker();
    setMain({{17000, 2}, {17001, 2}});
    setDaily({{40001, 0, 1, 4}});
    setEvent({{50018, 0, 1, 2}});
    reply(0xF601);
    EXPECT_EQ(cachedIds(), (std::vector<int>{17001, 40001, 50018}));
    EXPECT_EQ(items().size(), 4u);
    const tagTASKITEMDATA* r = record(17001);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->strName, "初入江湖");
    EXPECT_EQ(r->strSceneName, "梨花村");
    EXPECT_EQ(r->strKindText, "主");
    EXPECT_EQ((std::vector<int>{r->nKind, r->nSubType, r->nTargetID, r->nAcceptNpc, r->nReplyNpc, r->nLowLevel,
                                r->nRequired, r->nState}),
              (std::vector<int>{1, 5, 16002, 16001, 16002, 1, 1, 2}));
    // The entry supplies the progress of 4; the other values are not in the pushed entry's id,
    // state or progress.
    const tagTASKITEMDATA* d = record(40001);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ((std::vector<int>{d->nKind, d->nSubType, d->nTargetID, d->nRequired, d->nProgress, d->nQuality,
                                d->nCounter1, d->nCounter2, d->nFreeFlush}),
              (std::vector<int>{3, 1, 21017, 10, 4, 2, 1, 5, 1}));
    const tagTASKITEMDATA* e = record(50018);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->strName, "乾坤历练");
    EXPECT_EQ((std::vector<int>{e->nKind, e->nTargetID, e->nRequired, e->nSubType, e->nReplyNpc}),
              (std::vector<int>{4, 21008, 10, 0, 0}));
    EXPECT_TRUE(e->strKindText.empty());
}

// These tables leave out the required count. With a progress of 3 in each entry, the main record
// takes 3 as its requirement, while the daily and event records stay at 0.
TEST_F(TrackerList, AMissingRequiredCountReadsTheProgressForMainTasksOnly) {
    writeTable("csv/task.csv", "task_id,task_name,task_subtype\nint\n名\n17001,甲,5\n");
    writeTable("csv/rtask.csv", "task_id,task_name,task_subtype\nint\n名\n40001,乙,1\n");
    writeTable("csv/yzqktask.csv", "task_id,task_name\nint\n名\n50018,丙\n");
    makeTracker();
    setMain({{17001, 0, 1, 3}});
    setDaily({{40001, 0, 1, 3}});
    setEvent({{50018, 0, 1, 3}});
    reply(0xF621);
    ASSERT_TRUE(record(17001) && record(40001) && record(50018));
    EXPECT_EQ(record(17001)->nRequired, 3);
    EXPECT_EQ(record(17001)->nLowLevel, 0);
    EXPECT_EQ(record(40001)->nRequired, 0);
    EXPECT_EQ(record(50018)->nRequired, 0);
    // The items show no counter without a required count.
    EXPECT_EQ(texts(items()[0]), (std::vector<std::string>{"[主]甲", "已接", ""}));
}

TEST_F(TrackerList, AGameCopyTaskWithoutEntriesLeftIsComplete) {
    makeTracker();
    struct Case {
        uint32_t counter;  // the copy's counter: its units digit is the entries left
        int state;
    };
    // Counter 0 has units digit 0, so no entries are left and the state becomes 1. Counter 21 has
    // units digit 1, so one entry is left and the state stays 0.
    for (const Case& c : {Case{0, 1}, Case{21, 0}}) {
        store()->getGameCopyInfo()->values[7] = c.counter;
        // Set again in each round because the reply writes state and flag back into the stored
        // entry; the 1 from the first round would otherwise be the input of the second.
        setMain({{17004, 0, 0, 0}});
        reply(0xF601);
        ASSERT_NE(record(17004), nullptr);
        EXPECT_EQ(record(17004)->nState, c.state);
        EXPECT_EQ(record(17004)->nFlag, c.state);
        EXPECT_EQ(store()->getTaskItemListVec()->front()->state, c.state);
        EXPECT_EQ(store()->getTaskItemListVec()->front()->flag, c.state);
    }
}

// Record 99 is planted to show that a push with nothing in it still clears old records. The
// embedded record is held apart from the map and must keep its name and id.
TEST_F(TrackerList, EmptyListsGiveAnEmptyCacheAndLeaveTheEmbeddedRecord) {
    store()->getTaskItemData()->strName = "box";
    store()->getTaskItemData()->nTaskID = 7;
    store()->getTaskItemDataMap()->emplace(99, std::make_unique<tagTASKITEMDATA>());
    makeTracker();
    setMain({});
    setDaily({});
    setEvent({});
    reply(0xF601);
    EXPECT_TRUE(store()->getTaskItemDataMap()->empty());
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(store()->getTaskItemData()->strName, "box");
    EXPECT_EQ(store()->getTaskItemData()->nTaskID, 7);
}

// A fight pushes the list at every kill; each push builds new items, and the ones before go.
TEST_F(TrackerList, ItemsOfEarlierPushesDoNotPileUp) {
    makeTracker();
    setMain({{17002, 0, 1, 0}});
    setDaily({{40001, 0, 1, 0}});
    reply(0xF601);
    const std::vector<CTaskListItemUI*> shown = items();
    ASSERT_FALSE(shown.empty());
    // Weak handles turn null once their item is destroyed, whereas the raw pointers in shown
    // dangle after the pushes and must not be followed.
    std::vector<eng::WeakHandle<CTaskListItemUI>> first(shown.begin(), shown.end());
    for (int push = 0; push < 12; ++push) {
        // Cycles through 1, 2, 3, 4, below the required 5. The last push has index 11, and 1 + 11
        // % 4 = 4, which gives the [4/5] checked below.
        const auto kills = static_cast<uint16_t>(1 + push % 4);
        setMain({{17002, 0, 1, kills}});
        setDaily({{40001, 0, 1, kills}});
        reply(0xF611);
    }
    advance(16667);
    for (const auto& item : first) EXPECT_EQ(item.get(), nullptr);
    EXPECT_EQ(texts(items()[0]).back(), "击败山贼喽啰[4/5]");
    // Bounds the reuse queue as well, since replaced items could pile up there instead of in the
    // visible list.
    EXPECT_LE(tracker()->taskList()->reuseQueue().count(), items().size());
}

// Items follow the order main, daily, event. State 2 reads as open to accept, 0 as accepted and 1
// as complete; the event state 7 has no text and leaves the label empty. Kill goals carry a
// progress counter, talk goals do not.
TEST_F(TrackerList, ItemsShowKindNameStateAndGoal) {
    makeTracker();
    setMain({{17001, 2}, {17002, 0, 1, 3}});
    setDaily({{40001, 1, 1, 10}, {40002, 0, 0, 0}});
    setEvent({{50001, 2}, {50018, 7, 1, 0}});
    reply(0xF601);
    auto all = items();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(texts(all[0]), (std::vector<std::string>{"[主]初入江湖", "可接", "与铁匠王交谈"}));
    EXPECT_EQ(texts(all[1]), (std::vector<std::string>{"[主]山贼横行", "已接", "击败山贼喽啰[3/5]"}));
    EXPECT_EQ(texts(all[2]), (std::vector<std::string>{"[日常]除暴安良", "完成", "击败黑风狼[10/10]"}));
    EXPECT_EQ(texts(all[3]), (std::vector<std::string>{"[日常]送信", "已接", "与药婆婆交谈"}));
    EXPECT_EQ(texts(all[4]), (std::vector<std::string>{"[游走乾坤]乾坤挪移", "可接", "与日常使者交谈"}));
    EXPECT_EQ(texts(all[5]), (std::vector<std::string>{"[游走乾坤]乾坤历练", "", "击败山贼喽啰[0/10]"}));
    for (CTaskListItemUI* item : all) EXPECT_EQ(item->contentSize(), eng::Size(189, 48));

    // The state label is laid out by kind: right-aligned in a 50-wide box for a main task,
    // left-aligned in a 40-wide box further right for a daily one.
    eng::TextLabel* mainState = labelAt(all[0], 1);
    EXPECT_EQ(mainState->dimensions(), eng::Size(50, 20));
    EXPECT_EQ(mainState->position(), eng::Vec2(131, 23));
    EXPECT_EQ(mainState->horizontalAlignment(), eng::TextAlignment::Right);
    eng::TextLabel* dailyState = labelAt(all[2], 1);
    EXPECT_EQ(dailyState->dimensions(), eng::Size(40, 20));
    EXPECT_EQ(dailyState->position(), eng::Vec2(153, 23));
    EXPECT_EQ(dailyState->horizontalAlignment(), eng::TextAlignment::Left);
    EXPECT_EQ(labelAt(all[0], 0)->position(), eng::Vec2(6, 23));
    EXPECT_EQ(labelAt(all[0], 2)->anchorPoint(), eng::Vec2(0, 1));

    // The node attached to an item carries task id, kind and raw state, so 7 is kept here although
    // its label is blank.
    const std::vector<int> ids{17001, 17002, 40001, 40002, 50001, 50018};
    const std::vector<int> kinds{1, 1, 3, 3, 4, 4};
    const std::vector<int> states{2, 0, 1, 0, 2, 7};
    for (size_t i = 0; i < all.size(); ++i) {
        const ::Node* node = all[i]->getNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ((std::vector<int>{node->m_uId, node->m_nKind, node->m_nValue}),
                  (std::vector<int>{ids[i], kinds[i], states[i]}));
    }
}

TEST_F(TrackerList, TheCurrentTaskMarkerUpToLevelThirty) {
    for (int level : {30, 31}) {
        me()->level = static_cast<uint16_t>(level);
        makeTracker();
        setMain({{17001, 2}, {17002, 0}});
        setDaily({{40001, 0}});
        reply(0xF601);
        auto all = items();
        ASSERT_EQ(all.size(), 4u);
        // At level 30 both main items carry the child tagged 2222, whatever their state, and the
        // daily items do not. At level 31 no item has it.
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->getChildByTag(2222) != nullptr, level == 30 && i < 2) << level << " item " << i;
        tracker_->removeFromParent();
    }
}

TEST_F(TrackerList, ALevelLockedTaskOpensOnTheLevelUpThatReachesIt) {
    writeMain({{.id = 17001, .low = 30}});
    me()->level = 29;
    qzCTaskTipView* t = makeTracker();
    setMain({{17001, 2}});
    reply(0xF601);
    EXPECT_EQ(texts(items()[0])[1], "不可接");
    EXPECT_EQ(t->levelLockState(), 1);
    // The payload is 0 in every post, so the result follows me()->level: at 29 the task stays
    // locked, at 30 it opens and the lock state goes from 1 to -1.
    post("player_level_up", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(texts(items()[0])[1], "不可接");
    me()->level = 30;
    post("player_level_up", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(texts(items()[0])[1], "可接");
    EXPECT_EQ(t->levelLockState(), -1);

    // A rebuild without main items leaves no label to write.
    me()->level = 29;
    // Locks the task again at level 29, so that the empty push after it has a lock and a label to
    // drop.
    reply(0xF601);
    setMain({});
    reply(0xF611);
    // Puts the entry back in the store without a reply, so no item is built for it. The level-up
    // then meets a task that qualifies but has no label.
    setMain({{17001, 2}});
    me()->level = 30;
    post("player_level_up", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(t->levelLockState(), -1);
}

// --- markers on the village map ---

class TrackerMarkers : public TrackerList {
protected:
    MapManagerLayer* village() {
        enterWorld(world_test::kVillageMap, 600, 500);
        return map_.get();
    }
    // Returns -1 for an NPC that is not on the map, which keeps a missing NPC apart from the
    // marker values expected here.
    int mark(int id) {
        NPCObject* n = npc(map_.get(), id);
        return n ? n->status() : -1;
    }
};

TEST_F(TrackerMarkers, MainTasksMarkTheirNpcs) {
    // Builds a chain 17001, 17002, 17003 in which each task names the one before it, so an update
    // can also touch the reply NPC of the previous task.
    writeMain({{.id = 17001, .reply = 16005},
               {.id = 17002, .accept = 16003, .reply = 16003, .prev = 17001},
               {.id = 17003, .accept = 16004, .reply = 16006, .prev = 17002}});
    village();
    makeTracker();
    struct Case {
        Entry entry;
        std::vector<std::pair<int, int>> marks;  // NPC -> marker after the update
    };
    // State 0 puts marker 2 on the reply NPC, state 1 puts 1 there, and state 2 puts 3 on the
    // accept NPC. In the last case 16003, reply NPC of the previous task 17002, is cleared to 10.
    const Case cases[] = {
        {{17002, 0}, {{16003, 2}, {16005, 1}}},  // accept and reply NPC the same: cleared, then marked
        {{17002, 1}, {{16003, 1}}},
        {{17002, 2}, {{16003, 3}, {16005, 1}}},  // a previous task of 17001 clears nothing
        {{17003, 2}, {{16004, 3}, {16003, 10}}},
    };
    for (const Case& c : cases) {
        // Every case starts from marker 1, so nothing carries over from the case before, and a 1
        // on 16005 means the update left it alone.
        for (int id : {16003, 16004, 16005}) npc(map_.get(), id)->SetStatusFrame(1);
        setMain({c.entry});
        setDaily({});
        tracker()->updateNpcTaskState(0, 0, 1);
        for (auto [id, want] : c.marks) EXPECT_EQ(mark(id), want) << c.entry.id << " state " << int(c.entry.state) << " npc " << id;
    }
}

// Both tasks claim 16003: the main task would give 3 and the daily one 2, and the daily marker is
// the one that stands.
TEST_F(TrackerMarkers, ADailyTaskWinsOverAMainTaskOnTheSameNpc) {
    village();
    makeTracker();
    setMain({{17003, 2}});    // offers at 16003
    setDaily({{40002, 0}});  // under way, handed in at 16003
    tracker()->updateNpcTaskState(0, 0, 1);
    EXPECT_EQ(mark(16003), 2);
    EXPECT_EQ(mark(16043), 10);
    setDaily({{40001, 2}});
    tracker()->updateNpcTaskState(0, 0, 1);
    EXPECT_EQ(mark(16043), 3);
}

TEST_F(TrackerMarkers, TheShortFormHidesOneNpc) {
    village();
    makeTracker();
    setMain({{17002, 0}});
    setDaily({});
    npc(map_.get(), 16043)->SetStatusFrame(3);
    npc(map_.get(), 16002)->SetStatusFrame(3);
    // An NPC id found on the map ends the work there: 16043 goes to 10, and 16002 keeps its 3
    // although the running task 17002 would mark it.
    tracker()->updateNpcTaskState(16043, 2, 3);
    EXPECT_EQ(mark(16043), 10);
    EXPECT_EQ(mark(16002), 3);
    tracker()->updateNpcTaskState(99999, 2, 3);  // not on the map: the full update
    EXPECT_EQ(mark(16002), 2);
}

// The table has no previous-task column. The update stops at the main task, so 16002 does not get
// the 2 of a running task, and 16043 keeps its 1 because the daily task 40001 is not reached.
TEST_F(TrackerMarkers, AnUnreadablePreviousTaskEndsTheUpdate) {
    writeTable("csv/task.csv", "task_id,task_name,task_acceptnpc,task_replynpc\nint\n名\n17001,甲,16001,16002\n");
    village();
    makeTracker();
    setMain({{17001, 0}});
    setDaily({{40001, 2}});
    npc(map_.get(), 16043)->SetStatusFrame(1);
    tracker()->updateNpcTaskState(0, 0, 1);
    EXPECT_EQ(mark(16002), 0);
    EXPECT_EQ(mark(16043), 1);
}

TEST_F(TrackerMarkers, NoUnitsNoMarkers) {
    makeTracker();
    setMain({{17002, 0}});
    tracker()->updateNpcTaskState(0, 0, 1);  // no map layer: nothing to reach, nothing breaks
    village();
    // Fetched before the unit map is cleared, since a lookup through the map would not find it
    // later. The last check reads through this pointer, so the NPC has to outlive the clearing.
    NPCObject* smith = npc(map_.get(), 16002);
    smith->SetStatusFrame(3);
    map_->clearUnitMap();
    tracker()->updateNpcTaskState(0, 0, 1);
    EXPECT_EQ(smith->status(), 3);
}

}  // namespace
