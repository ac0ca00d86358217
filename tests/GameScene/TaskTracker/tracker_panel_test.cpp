// The tracker's panel, its requests and its handling of "update_task_tip_wnd" and the replies.

#include "TrackerTest.h"

#include <thread>

#include "engine/actions/ActionManager.h"
#include "engine/base/String.h"

namespace {

using namespace tracker_test;
using Bytes = world_test::Bytes;

class TrackerPanel : public TrackerTest {};

// The HUD builds its tracker on "PlayerInfo"; the second post must find it in place and build no
// other. Level 30 is set first because the request takes the level at the time it is sent. In the
// body 0x87 0x68 is the role id in groups of seven bits, 7 * 128 + 104 = 1000, and 0x1E is the
// level 30.
TEST_F(TrackerPanel, TheHudsTrackerAsksForTheListOnceWithRoleAndLevel) {
    linkServer();
    setPlayer(world_test::kFieldMap, 600, 500, 1000);
    me()->level = 30;
    UILayer* h = makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto* made = dynamic_cast<qzCTaskTipView*>(h->taskTracker());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qzCTaskTipView::getInstance(), made);
    EXPECT_EQ(made->getDefaultTouchPriority(), -2);
    auto got = requestsOf(0x0601, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(bodyOf(got[0]), (Bytes{0x00, 0x87, 0x68, 0x1E}));

    // A level of 0 is left out of the body rather than sent as a zero byte: the leading byte turns
    // from 0x00 to 0x40 and the body ends after the role id.
    me()->level = 0;
    eng::RefPtr<qzCTaskTipView> second(qzCTaskTipView::create(0));
    got = requestsOf(0x0601, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(bodyOf(got[1]), (Bytes{0x40, 0x87, 0x68}));
}

// Init seeds the event list in the shared store, so a second tracker has to look for 50018 before
// adding it; otherwise the list would hold it twice.
TEST_F(TrackerPanel, InitPlacesTheFirstEventTaskOnlyWhenTheListLacksIt) {
    EXPECT_EQ(qzCTaskTipView::getInstance(), nullptr);
    makeTracker();
    auto& events = store()->m_YZQKTaskItemListVec;
    ASSERT_EQ(events.size(), 1u);
    const tasklistres_s& e = *events[0];
    EXPECT_EQ((std::vector<int>{e.task_id, e.state, e.flag, e.progress, e.kind}), (std::vector<int>{50018, 0, 1, 0, 4}));
    eng::RefPtr<qzCTaskTipView> second(qzCTaskTipView::create(0));
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(qzCTaskTipView::getInstance(), second.get());
    second.reset();
    // One frame of 16667 microseconds passes between dropping the handle and the check. The
    // pointer then goes to null and doesn't fall back to the first tracker, which the fixture
    // still holds.
    advance(16667);
    EXPECT_EQ(qzCTaskTipView::getInstance(), nullptr);  // the one that went was the live one
}

TEST_F(TrackerPanel, ThePanelsLayout) {
    qzCTaskTipView* t = makeTracker();
    EXPECT_EQ(t->contentSize(), eng::Size(189, 181));
    EXPECT_EQ(t->anchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(t->position(), eng::Vec2(0, 270));
    EXPECT_EQ(t->panelToggle()->position(), eng::Vec2(170, 162));
    EXPECT_EQ(t->taskTab()->position(), eng::Vec2(36, 162));
    EXPECT_EQ(t->teamTab()->position(), eng::Vec2(109, 162));
    CTaskListUI* list = t->taskList();
    EXPECT_EQ(list->viewSize(), eng::Size(189, 109));
    EXPECT_EQ(list->position(), eng::Vec2(2, 32));
    EXPECT_EQ(list->touchPriority(), -130);
    EXPECT_EQ(list->parent(), t);
    ASSERT_NE(t->teamPanel(), nullptr);  // the team panel, shown on the team tab only
    EXPECT_EQ(t->teamPanel()->position(), eng::Vec2(2, -22));
    EXPECT_EQ(t->teamPanel()->parent(), t);
    EXPECT_EQ(t->currentTab(), -1);
}

TEST_F(TrackerPanel, SlidingOutAndInWithTheToggle) {
    qzCTaskTipView* t = makeTracker();
    t->addGuideArrowAction();
    t->addGuideArrowAction();
    size_t arrows = 0;
    for (eng::Node* n : t->children()) arrows += n->tag() == qzCTaskTipView::kTagGuideArrow;
    EXPECT_EQ(arrows, 1u);
    ASSERT_NE(t->getChildByTag(1200), nullptr);
    EXPECT_EQ(t->getChildByTag(1200)->position(), eng::Vec2(229, 116.5f));

    t->btnCallback(t->panelToggle());
    advance(500000);
    // The slide takes the panel 149 of its 189 units to the left, so a strip of 40 stays on
    // screen. The toggle at x 170 lies in that strip, at 170 - 149 = 21, and can still be reached
    // to bring the panel back.
    EXPECT_EQ(t->position(), eng::Vec2(-149, 270));
    EXPECT_EQ(t->panelMode(), 2);
    // The list is taken out of the panel, not destroyed: the tracker still hands it out and puts
    // it back on sliding in.
    EXPECT_EQ(t->taskList()->parent(), nullptr);
    EXPECT_NE(t->taskList(), nullptr);
    EXPECT_EQ(t->getChildByTag(1200), nullptr);
    EXPECT_EQ(t->panelToggle()->selectedIndex(), 1u);

    t->btnCallback(t->taskTab());  // another sender
    advance(500000);
    EXPECT_EQ(t->position(), eng::Vec2(-149, 270));
    t->btnCallback(t->panelToggle());
    advance(500000);
    EXPECT_EQ(t->position(), eng::Vec2(0, 270));
    EXPECT_EQ(t->taskList()->parent(), t);
    EXPECT_EQ(t->panelToggle()->selectedIndex(), 0u);

    t->updateTaskTipPosition(4);
    t->btnCallback(t->panelToggle());  // at mode 4 it slides in without moving
    advance(250000);
    EXPECT_EQ(t->position(), eng::Vec2(0, 270));
    EXPECT_EQ(t->panelMode(), 1);
    advance(500000);

    t->updateTaskTipPosition(3);
    // Mode 3 places the panel at once, without a frame passing, at minus its full width of 189, so
    // nothing of it stays on screen. Mode 7 keeps that place, and the toggle still brings the
    // panel back to 0.
    EXPECT_EQ(t->position(), eng::Vec2(-189, 270));
    t->updateTaskTipPosition(7);
    advance(500000);
    EXPECT_EQ(t->panelMode(), 7);
    EXPECT_EQ(t->position(), eng::Vec2(-189, 270));
    t->btnCallback(t->panelToggle());
    advance(500000);
    EXPECT_EQ(t->position(), eng::Vec2(0, 270));
}

TEST_F(TrackerPanel, TheTabsAndTheTeamPanel) {
    std::vector<int> priorities;
    // The maker has to be set before makeTracker, because the tracker calls it once while it is
    // being built. The priority it receives is the one of the task list, -130.
    qzCTaskTipView::setTeamPanelMaker([&](int priority) -> eng::Node* {
        priorities.push_back(priority);
        return eng::Node::create();
    });
    qzCTaskTipView* t = makeTracker();
    ASSERT_NE(t->teamPanel(), nullptr);
    EXPECT_EQ(priorities, std::vector<int>{-130});
    EXPECT_EQ(t->teamPanel()->position(), eng::Vec2(2, -22));
    EXPECT_FALSE(t->teamPanel()->isVisible());

    t->addGuideArrowAction();
    t->goupCallBack(t->teamTab());
    EXPECT_EQ(t->currentTab(), 2);
    EXPECT_EQ(t->getChildByTag(1200), nullptr);
    EXPECT_FALSE(t->taskList()->isVisible());
    EXPECT_TRUE(t->teamPanel()->isVisible());
    // The team panel needs both mode 1 and the team tab to show. Mode 2 hides it without
    // forgetting the tab, so mode 1 brings it back; after the change to the task tab the same call
    // leaves it hidden.
    t->updateTaskTipPosition(2);
    EXPECT_FALSE(t->teamPanel()->isVisible());
    t->updateTaskTipPosition(1);
    EXPECT_TRUE(t->teamPanel()->isVisible());
    t->taskCallBack(t->taskTab());
    EXPECT_EQ(t->getChildByTag(1200), nullptr);
    EXPECT_TRUE(t->taskList()->isVisible());
    EXPECT_FALSE(t->teamPanel()->isVisible());
    t->updateTaskTipPosition(1);
    EXPECT_FALSE(t->teamPanel()->isVisible());
}

TEST_F(TrackerPanel, ATouchOnTheEmptyPanelReachesTheHud) {
    UILayer* h = makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));
    auto* t = dynamic_cast<qzCTaskTipView*>(h->taskTracker());
    ASSERT_NE(t, nullptr);
    auto stops = PostLog::observe("TOUCH_AUTO_STOP");
    // The point (100, 10) is inside the 189 by 181 panel but below the list, placed at y 32, and
    // the buttons at 162. It is converted because the dispatcher is given world coordinates. If
    // the panel swallowed this touch, the HUD would post no stop.
    director().touchDispatcher().injectTap(1, t->convertToWorldSpace({100, 10}));
    EXPECT_EQ(stops->count(), 1u);
}

// --- update_task_tip_wnd ---

TEST_F(TrackerPanel, AcceptAndHandInRequestsCarryRoleTaskAndKind) {
    // The arguments of tip are the task id, the kind, the action and the mode. Action 2 asks to
    // accept, 0 and 1 both ask to hand in, and 7 is answered without a request.
    linkServer();
    setPlayer(world_test::kFieldMap, 600, 500, 1000);
    makeTracker();
    auto answered = PostLog::observe("update_task_tip_wnd_r");
    tip(17001, 1, 2, 2);
    auto accepts = requestsOf(0x0602, 1);
    ASSERT_EQ(accepts.size(), 1u);
    // The task id is packed like the role id: 0x81 0x84 0x69 gives 1 * 16384 + 4 * 128 + 105 =
    // 17001. The last byte is the kind, 1 here and 3 for the hand-ins below.
    EXPECT_EQ(bodyOf(accepts[0]), (Bytes{0x00, 0x87, 0x68, 0x81, 0x84, 0x69, 0x01}));
    EXPECT_EQ(answered->count(), 1u);
    tip(40001, 3, 0, 1);
    tip(40001, 3, 1, 1);
    auto finishes = requestsOf(0x0608, 2);
    ASSERT_EQ(finishes.size(), 2u);
    EXPECT_EQ(bodyOf(finishes[0]), (Bytes{0x00, 0x87, 0x68, 0x82, 0xB8, 0x41, 0x03}));
    EXPECT_EQ(answered->count(), 3u);
    tip(40001, 3, 7, 1);
    EXPECT_EQ(answered->count(), 4u);
    EXPECT_EQ(requestsOf(0x0608).size(), 2u);
}

TEST_F(TrackerPanel, SelectShowsTheKindFirstAndGotoWalksWithoutAnAnswer) {
    qzCTaskTipView* t = makeTracker();
    auto answered = PostLog::observe("update_task_tip_wnd_r");
    Moves moves;
    std::vector<int> tagAtMove;
    // The hook runs while the move is being posted, so it sees the kind the list shows at that
    // moment; a check after tip would miss a list that changed too late. It copies the point
    // because the payload carries just a pointer.
    moves.log->onPost = [&](const eng::NotificationPayload& p) {
        tagAtMove.push_back(t->taskList()->tag());
        moves.points.push_back(*static_cast<const auto_move_point_s*>(p.pointer()));
    };
    tip(40001, 3, 3, 2);  // daily, acceptable: walks to 16043
    ASSERT_EQ(tagAtMove, std::vector<int>{3});
    EXPECT_EQ(answered->count(), 1u);
    EXPECT_EQ(qzCTaskTipView::m_nCurTaskID, 40001);

    tip(17001, 1, 4, 2);  // goto: mode 2 walks to the accept NPC
    ASSERT_EQ(moves.points.size(), 2u);
    EXPECT_EQ(moves.points[1].map_id, 520001u);
    EXPECT_EQ(answered->count(), 1u);
}

// The posted goods id is the part before the last one of the reward: "7#1" gives 7 and "7#8#9"
// gives 8, while "5" and "x#1" give none. The school picks the equipment: from "21#22" school 1
// gets 21 and school 2 gets 22. A lone "21" counts for school 2 but not for school 1, and "2"
// gives school 2 nothing.
TEST_F(TrackerPanel, TheHandInGuideReadsRewardAndEquipment) {
    struct Case {
        std::string reward;
        std::string equip;
        int school;
        std::vector<uint32_t> goods;  // {goods id, kind} posted
        int equipment;                // posted id, 0 for none
    };
    const Case cases[] = {
        {"7#1", "", 1, {7, 1}, 0},       {"5", "", 1, {}, 0},         {"7#8#9", "", 1, {8, 1}, 0},
        {"5", "21#22", 1, {}, 21},       {"5", "21#22", 2, {}, 22},   {"5", "21", 1, {}, 0},
        {"5", "21", 2, {}, 21},          {"5", "2", 2, {}, 0},        {"x#1", "#", 2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward + " / " + c.equip + " school " + std::to_string(c.school));
        writeMain({{.id = 17001, .reward = c.reward, .guide = 3, .equip = c.equip}});
        me()->job = static_cast<uint16_t>(c.school);
        // Cleared so that the values left by an earlier case can't satisfy the checks below.
        store()->m_GuideGoodsInfo = {};
        makeTracker();
        std::vector<uint32_t> goods;
        auto useGoods = PostLog::observe("wm_guide_use_good_notice");
        useGoods->onPost = [&](const eng::NotificationPayload& p) {
            const auto* v = static_cast<const uint32_t*>(p.pointer());
            goods = {v[0], v[1]};
        };
        auto equip = PostLog::observe("wm_guide_open_equip_notice");
        tip(17001, 1, 1, 1);
        EXPECT_EQ(goods, c.goods);
        if (!c.goods.empty()) {
            const guide_goods_info_s& info = store()->m_GuideGoodsInfo;
            EXPECT_EQ(info.task_id, 17001u);
            EXPECT_EQ(info.goods_id, c.goods[0]);
            EXPECT_EQ(info.kind, 5u);
        }
        ASSERT_EQ(equip->count(), c.equipment ? 1u : 0u);
        if (c.equipment) {
            EXPECT_EQ(equip->payloads[0].intValue(), c.equipment);
        }
        tracker_->removeFromParent();
        tracker_.reset();
    }
}

// The reward "7#1" with guide 3 does start the goods guide for kind 1, so here it is the kind, 3
// or 4, that keeps it quiet. The second half turns this round: kind 1, but guide 2 instead of 3.
TEST_F(TrackerPanel, DailyAndEventHandInsStartNoGuide) {
    writeMain({{.id = 17001, .reward = "7#1", .guide = 3, .equip = "21#22"}});
    makeTracker();
    auto useGoods = PostLog::observe("wm_guide_use_good_notice");
    auto equip = PostLog::observe("wm_guide_open_equip_notice");
    tip(17001, 3, 1, 1);
    tip(17001, 4, 0, 1);
    EXPECT_EQ(useGoods->count() + equip->count(), 0u);
    writeMain({{.id = 17001, .reward = "7#1", .guide = 2}});
    tracker_->removeFromParent();
    makeTracker();
    tip(17001, 1, 1, 1);
    EXPECT_EQ(useGoods->count(), 0u);
}

// --- replies ---

TEST_F(TrackerPanel, AcceptAndHandInRepliesPlayAndTellTheHud) {
    enterWorld(world_test::kVillageMap, 600, 500);
    makeTracker();
    auto changes = PostLog::observe("wm_task_current_state_change");
    reply(0xF602);
    auto plays = audioCalls("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, "music/effect/jiequrenwu.mp3");
    ASSERT_EQ(changes->count(), 1u);
    EXPECT_EQ(changes->payloads[0].intValue(), 0);

    NPCObject* daily = npc(map_.get(), 16043);
    NPCObject* other = npc(map_.get(), 16001);
    ASSERT_TRUE(daily && other);
    // Both NPCs start at 3 so that a change is visible: the hand-in sets 10 on the NPC of the
    // daily task and leaves the other alone. The task id goes into the store first, because the
    // reply given here names no task.
    daily->SetStatusFrame(3);
    other->SetStatusFrame(3);
    store()->getTaskConfirmRes()->task_id = 40001;
    reply(0xF608);
    plays = audioCalls("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].path, "music/effect/renwujiaofu.mp3");
    EXPECT_EQ(changes->payloads.back().intValue(), 4);
    EXPECT_EQ(daily->status(), 10);
    EXPECT_EQ(other->status(), 3);
}

TEST_F(TrackerPanel, ARefusedAcceptOrHandInShowsATipAndChangesNothing) {
    standin_game::Scenario scenario = defaultScenario();
    scenario.world.failing.insert(0x0602);
    scenario.world.failing.insert(0x0608);
    linkServer(scenario);
    makeTracker();
    auto changes = PostLog::observe("wm_task_current_state_change");
    auto tips = PostLog::observe("wm_task_show_uilayer_tips");
    auto answer = [] {
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ConnectionHandler::sharedConnectionHandler()->updateData(0);
        }
    };
    tip(17001, 1, 2, 2);
    ASSERT_EQ(requestsOf(0x0602, 1).size(), 1u);
    answer();
    EXPECT_EQ(store()->getTaskConfirmRes()->result, 1);
    tip(40001, 3, 1, 1);
    ASSERT_EQ(requestsOf(0x0608, 1).size(), 1u);
    answer();
    EXPECT_EQ(changes->count(), 0u);
    EXPECT_TRUE(audioCalls("playEffect").empty());
    std::vector<std::string> texts;
    for (const auto& p : tips->payloads)
        if (auto* text = dynamic_cast<eng::String*>(p.object())) texts.push_back(text->str());
    EXPECT_EQ(texts, (std::vector<std::string>{"任务接取失败", "任务交付失败"}));
}

TEST_F(TrackerPanel, TheFirstMainListBringsTheArrowOnceForBeginners) {
    struct Case {
        std::vector<uint16_t> firstLists;  // first ids of the lists in turn (0: empty)
        bool arrow;
    };
    // The first list with an entry decides, and does so once: 17017 at its head brings the arrow,
    // 17018 doesn't. An empty list decides nothing, so {0, 17005} still gets the arrow, while in
    // {17018, 17001} the first list has already used up the chance.
    const Case cases[] = {{{17017}, true}, {{17018}, false}, {{0, 17005}, true}, {{17018, 17001}, false}};
    for (const Case& c : cases) {
        qzCTaskTipView* t = makeTracker();
        for (uint16_t first : c.firstLists) {
            if (first)
                setMain({{first, 2}});
            else
                setMain({});
            reply(0xF601);
            EXPECT_EQ(t->firstTaskList(), first == 0);
        }
        EXPECT_EQ(t->getChildByTag(1200) != nullptr, c.arrow) << c.firstLists[0];
        t->removeFromParent();
        tracker_.reset();
    }
}

TEST_F(TrackerPanel, TheEventListKeepsACurrentTaskUnderWay) {
    struct Case {
        Entry first;
        bool kept;
    };
    // The current task survives when the first event entry has 1 right after its id, or 0 there
    // followed by 1 and a value above 0: {0, 1, 3} keeps it, while {0, 1, 0} and {0, 0, 3} clear
    // it. The tracker's static and the store hold the id separately and have to agree.
    const Case cases[] = {{{50018, 0, 1, 3}, true}, {{50018, 0, 1, 0}, false}, {{50018, 0, 0, 3}, false},
                          {{50018, 1, 0, 0}, true}};
    for (const Case& c : cases) {
        makeTracker();
        qzCTaskTipView::m_nCurTaskID = 17001;
        store()->setCurTaskID(17001);
        setEvent({c.first});
        reply(0xF621);
        EXPECT_EQ(qzCTaskTipView::m_nCurTaskID == 17001, c.kept);
        EXPECT_EQ(store()->getCurTaskID() == 17001, c.kept);
        EXPECT_EQ(tracker()->taskList()->tag(), 4);
        tracker_->removeFromParent();
        tracker_.reset();
    }
}

}  // namespace
