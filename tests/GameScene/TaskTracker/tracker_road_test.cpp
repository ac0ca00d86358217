// The tracker against the stand-in game server on 127.0.0.1 with its default task book: the lists on
// entering the world, a tap that walks the real player to the accept NPC, accepting, and the walk on.

#include "TrackerTest.h"

namespace {

using namespace tracker_test;
using Bytes = world_test::Bytes;

class TrackerRoad : public TrackerTest {
protected:
    // The HUD and the map of the player record, linked to the stand-in; the tracker's lists arrived.
    qzCTaskTipView* enter(int32_t map, uint16_t x, uint16_t y) {
        standin_game::Scenario scenario = defaultScenario();
        scenario.player.role_id = 1000;
        linkServer(scenario);
        setPlayer(map, x, y, 1000);
        UILayer* h = makeHud();
        enterWorld();
        openGrid();
        auto* t = dynamic_cast<qzCTaskTipView*>(h->taskTracker());
        EXPECT_NE(t, nullptr);
        if (!t) return nullptr;
        // The book has no event task: the reply 0xF621 empties the list the tracker's init seeded.
        EXPECT_TRUE(pollUntil([&] {
            return store()->getRTaskItemListVec()->size() == 1 && store()->m_YZQKTaskItemListVec.empty() &&
                   items().size() == 2;
        }));
        return t;
    }
    std::vector<CTaskListItemUI*> items() const { return hudTrackerItems(); }
};

TEST_F(TrackerRoad, TheFirstTaskIsWalkedToAcceptedAndFollowed) {
    qzCTaskTipView* t = enter(world_test::kVillageMap, 600, 500);
    ASSERT_NE(t, nullptr);
    auto lists = requestsOf(0x0601, 1);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(bodyOf(lists[0]), (Bytes{0x00, 0x87, 0x68, 0x0C}));
    auto all = items();
    EXPECT_EQ(texts(all[0])[0], "[主]初入江湖");
    EXPECT_EQ(texts(all[0])[1], "可接");
    EXPECT_EQ(texts(all[1])[0], "[日常]除暴安良");

    auto content = PostLog::observe("show_task_content_wnd");
    tapNode(all[0], {94, 24});
    ASSERT_TRUE(framesUntil([&] { return content->count() > 0; }));
    EXPECT_EQ(content->payloads[0].object(), npc(map_.get(), 16001));
    EXPECT_LE(std::abs(own()->position().x - 1200), 60);

    auto changes = PostLog::observe("wm_task_current_state_change");
    Moves moves;
    tip(17001, 1, 2, 2);
    auto accepts = requestsOf(0x0602, 1);
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(bodyOf(accepts[0]), (Bytes{0x00, 0x87, 0x68, 0x81, 0x84, 0x69, 0x01}));
    ASSERT_TRUE(pollUntil([&] { return !items().empty() && texts(items()[0])[1] == "已接"; }));
    ASSERT_FALSE(changes->payloads.empty());
    EXPECT_EQ(changes->payloads[0].intValue(), 0);
    bool accepted = false;
    for (const auto& play : audioCalls("playEffect")) accepted = accepted || play.path == "music/effect/jiequrenwu.mp3";
    EXPECT_TRUE(accepted);
    ASSERT_FALSE(moves.points.empty());
    EXPECT_EQ(moves.points.back().x, 1400);  // on to the smith, 16002
    EXPECT_EQ(moves.points.back().y, 850);
}

TEST_F(TrackerRoad, FromTheFieldTheTapChangesTheMapFirst) {
    qzCTaskTipView* t = enter(world_test::kFieldMap, 600, 500);
    ASSERT_NE(t, nullptr);
    auto content = PostLog::observe("show_task_content_wnd");
    tapNode(items()[0], {94, 24});
    auto changes = requestsOf(0x0500, 1);
    ASSERT_EQ(changes.size(), 1u);
    const Bytes body = bodyOf(changes[0]);
    ASSERT_GE(body.size(), 4u);
    ASSERT_TRUE(framesUntil([&] { return content->count() > 0; }));
    EXPECT_EQ(map_->GetMapId(), world_test::kVillageMap);
    EXPECT_EQ(own()->position(), eng::Vec2(1140, 860));
    EXPECT_EQ(content->payloads[0].object(), npc(map_.get(), 16001));
}

}  // namespace
