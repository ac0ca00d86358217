// The game-copy window: packed counts, open state and badges, the initial selection and guide arrow,
// the detail panel, entering a copy and creating its team.

#include <cstring>

#include "CompetitionTest.h"
#include "GameScene/ActivitySys/GameCopyLayer.h"
#include "GameScene/UI/SystemWindows.h"
#include "Login/ReplaceMapLayer.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/GridView.h"
#include "engine/actions/Action.h"

namespace activity_test {
namespace {

// Must match the sixth column of the rows in addTestCopies(), which ties those copies to this NPC.
constexpr uint32_t kTestNpc = 16099;

// Fields are numbered from 1 here and stored at values[field - 1]; those not named stay 0. A field
// number of 0 would write before the array.
game_copy_res_s stateWith(std::initializer_list<std::pair<int, uint32_t>> fields) {
    game_copy_res_s s{};
    for (auto [field, value] : fields) s.values[field - 1] = value;
    return s;
}

// The last two digits of a copy id are its position, and the count is one decimal digit of a
// field, counted from the units. 523112 is position 12, so it reads the second digit of its field:
// 1203 gives 0. Each further ten positions of a type use another field.
TEST(GameCopyCounts, DigitsOfTheFieldOfTheTypeAndPosition) {
    struct Case {
        int type;
        uint32_t copy;
        int field;
        uint32_t value;
        int expect;  // with a last count of 4
    };
    const Case cases[] = {
        {21, 523112, 11, 1203, 0},        // digit 2 of field 11
        {61, 535103, 4, 321, 3},          // digit 3 of field 4
        {12, 522101, 8, 47, 7},           // the units of field 8, whatever the position
        {21, 523110, 7, 3234567890u, 3},  // digit 10 is v / 10^9
        {31, 524125, 13, 50000, 5},       // positions 21-30 of type 31
        {41, 525115, 9, 70000, 7},        // positions 11-20 of type 41
        {61, 535111, 4, 999, 4},          // type 61 has positions 1-10 only: the last count stays
        {21, 523100, 7, 9, 4},            // position 0 reads no digit
        {21, 523131, 14, 9, 4},           // nor does 31
        {51, 526101, 4, 9, 4},            // an unknown type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        // The last argument is the count returned when no digit applies. The final four cases hold
        // 9s in their fields, so a digit read by mistake would give 9 and not the expected 4.
        EXPECT_EQ(LimitAreaLayer::countOf(c.type, c.copy, stateWith({{c.field, c.value}}), 4), c.expect);
    }
}

// Types 41, 31 and 21 are open when field 1, 2 or 3 has reached the copy id; types 61 and 12
// compare the player's level with the needed one. The last two arguments are those levels, set to
// 1 and 99 where the level must not matter.
TEST(GameCopyCounts, ProgressFieldsOpenTheTypes) {
    EXPECT_TRUE(LimitAreaLayer::enabledOf(41, 525101, stateWith({{1, 525101}}), 1, 99));
    // Field 1 is one short of the copy id. The high values in fields 2 and 3 and the ample level
    // show that nothing else can open type 41.
    EXPECT_FALSE(LimitAreaLayer::enabledOf(41, 525101, stateWith({{1, 525100}, {2, 999999}, {3, 999999}}), 99, 1));
    EXPECT_TRUE(LimitAreaLayer::enabledOf(31, 524101, stateWith({{2, 524101}}), 1, 99));
    // 600000 is past 523101, so the field need not equal the copy id.
    EXPECT_TRUE(LimitAreaLayer::enabledOf(21, 523101, stateWith({{3, 600000}}), 1, 99));
    EXPECT_FALSE(LimitAreaLayer::enabledOf(61, 535101, {}, 39, 40));
    EXPECT_TRUE(LimitAreaLayer::enabledOf(12, 522101, {}, 8, 8));
    // Type 51 is known to neither rule and counts as open, even at level 1 of 99.
    EXPECT_TRUE(LimitAreaLayer::enabledOf(51, 526101, {}, 1, 99));
}

// Tests change the stored state, the player or the table first and then call open(), because the
// entries are built for the window that is being opened.
class GameCopyTest : public CompetitionTest {
protected:
    // A preselect of 0 means no guided copy. The former window leaves the scene first, so searches
    // in the scene cannot find two.
    GameCopyLayer* open(uint32_t npc, uint32_t preselect = 0) {
        if (frame) frame->removeFromParent();
        frame = GameCopyLayer::create(kPriority, game_copy_npc_s{npc, preselect});
        EXPECT_NE(frame.get(), nullptr);
        if (frame) scene()->addChild(frame.get(), 15);
        return frame.get();
    }
    // The list belongs to the frame, so a test that needs it after closing must hold its own
    // reference.
    LimitAreaLayer* list() const { return frame ? frame->list() : nullptr; }
    // Badge pictures of an entry's cell, in the order they were added.
    static std::vector<std::string> badges(const LimitAreaLayer::Entry& e) {
        std::vector<std::string> out;
        // The highlight is skipped so that the result does not depend on which entry is selected.
        // The path is cut after its last slash; a name without one is kept whole, since npos + 1
        // is 0.
        for (eng::Node* c : e.cell->children())
            if (std::string p = pictureOf(c); !p.empty() && !p.ends_with(LimitAreaLayer::kHighlight))
                out.push_back(p.substr(p.rfind('/') + 1));
        return out;
    }
    // Four copies of a test NPC: a closed type 41, an open type 21 without entries, then two type-61
    // copies with 2 and 3 entries.
    void addTestCopies() {
        // The order of these rows is the order of entries(), which the tests index. The fourth
        // column is the type, the fifth the needed level and the last the reward ids, separated by
        // #.
        addRows("csv/GameCopy.csv",
                "600003,闭关,乙,41,1,16099,900,#1#1#,闭,s_gc_icon01.png,91101\n"
                "600004,空谷,甲,21,1,16099,900,#1#1#,空,s_gc_icon02.png,91101\n"
                "600001,双剑,丙,61,1,16099,900,#1#1#,双,s_gc_icon03.png,91101#91201\n"
                "600002,三才,丁,61,50,16099,900,#1#1#,三,s_gc_icon04.png,91201\n");
        // In the state set next, field 3 equals 600004, which just opens that type 21 copy. Field
        // 4 is 32: its units digit gives 600001 a count of 2, its tens digit gives 600002 a count
        // of 3. Field 1 stays 0, so 600003 is closed.
        setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
        *store()->getGameCopyInfo() = stateWith({{3, 600004}, {4, 32}});
    }
    eng::RefPtr<GameCopyLayer> frame;
};

TEST_F(GameCopyTest, EntriesShowTheirOpenStateAndWhetherTheyWereUsed) {
    addTestCopies();
    open(kTestNpc);
    // This reference belongs to the list of the current window; after the second open() the
    // entries are fetched anew.
    const auto& e = list()->entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].copyId, 600003u);
    // A closed entry can carry both badges, since the open state and the use are judged apart: its
    // count of 0 adds the enter label. Among the type 61 copies a count of 2 has that label and a
    // count of 3 does not.
    EXPECT_EQ(badges(e[0]), (std::vector<std::string>{"s_gc_unenabled.png", "s_gc_enter_label.png"}));
    EXPECT_FALSE(e[0].item->isEnabled());
    EXPECT_EQ(badges(e[1]), std::vector<std::string>{"s_gc_enter_label.png"});  // type 21, count 0
    EXPECT_EQ(badges(e[2]), std::vector<std::string>{"s_gc_enter_label.png"});  // type 61, count 2
    EXPECT_EQ(badges(e[3]), std::vector<std::string>{"s_gc_unenabled.png"});    // level 50 needed
    for (size_t i : {1u, 2u}) EXPECT_TRUE(e[i].item->isEnabled());
    // The second names of types 21-41, the level of the others only while it is not reached.
    EXPECT_TRUE(labelWith(e[1].cell, "甲"));
    EXPECT_FALSE(labelWith(e[2].cell, "丙"));
    EXPECT_TRUE(labelWith(e[3].cell, "50级开启"));

    // Level 60 passes the 50 that 600002 needs, so its closed badge gives way to the open one.
    me()->level = 60;
    open(kTestNpc);
    EXPECT_EQ(badges(list()->entries()[3]), std::vector<std::string>{"s_gc_enabled.png"});  // count 3
}

TEST_F(GameCopyTest, WithoutAGuideTheFirstEnterableCopyIsSelected) {
    addTestCopies();
    open(kTestNpc, 535101);  // not one of this NPC's copies
    EXPECT_EQ(list()->guideArrow(), nullptr);
    // 600003 is closed and 600004 is open with a count of 0, so 600001, open with a count of 2, is
    // the first that can be entered.
    EXPECT_EQ(list()->selectedCopy(), 600001u);
    EXPECT_EQ(list()->nameLabel()->getString(), "双剑");
    EXPECT_EQ(list()->describeLabel()->getString(), "双");
    EXPECT_EQ(list()->countLabel()->getString(), "剩余次数:2次");
    ASSERT_NE(list()->enterButton(), nullptr);
    EXPECT_TRUE(list()->enterButton()->isVisible());
    // Type 61 offers the enter button alone; the type 12 copy in the team test offers the team
    // button alone.
    EXPECT_EQ(list()->teamButton(), nullptr);
    EXPECT_EQ(showing(list()->entries()[2].cell, "s_gamecopy_click.png").size(), 1u);
    // Its rewards: one icon per goods id, centred in cells of 78 x 50.
    auto* grid = dynamic_cast<GridView*>(list()->awardView()->gridView());
    ASSERT_NE(grid, nullptr);
    // The reward column of 600001 is 91101#91201, which makes two cells.
    EXPECT_EQ(grid->getGridCellAmout(), 2);
    EXPECT_EQ(grid->columnNum(), 2);

    // Nothing enterable: the first entry.
    *store()->getGameCopyInfo() = {};
    open(kTestNpc);
    EXPECT_EQ(list()->selectedCopy(), 600003u);
}

TEST_F(GameCopyTest, AGuidedCopyIsSelectedUnderTheArrow) {
    addTestCopies();
    // 600002 needs level 50 and is closed to this player. A guided copy is selected all the same,
    // ahead of the first enterable one.
    open(kTestNpc, 600002);
    EXPECT_EQ(list()->selectedCopy(), 600002u);
    eng::Sprite* arrow = list()->guideArrow();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->position(), eng::Vec2(433, 46));
    EXPECT_EQ(arrow->anchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(arrow->zOrder(), 5);
    auto frameShown = [&](const char* name) {
        return arrow->isFrameDisplayed(eng::SpriteFrameCache::shared().spriteFrameByName(name));
    };
    // Each picture lasts 200000, and the checks fall in the middle of a picture to stay clear of
    // the change. The total reaches 100000, 300000, 3900000 and 4100000; twenty pictures take
    // 4000000, so the last check is in the second round.
    advance(100000);
    EXPECT_TRUE(frameShown("task_guide_arrow_01.png"));
    advance(200000);
    EXPECT_TRUE(frameShown("task_guide_arrow_02.png"));
    advance(18 * 200000);
    EXPECT_TRUE(frameShown("task_guide_arrow_20.png"));
    advance(200000);
    EXPECT_TRUE(frameShown("task_guide_arrow_01.png"));  // forever
}

TEST_F(GameCopyTest, TappingAnEntryShowsItsDetails) {
    addTestCopies();
    open(kTestNpc);
    // Entry 1 is open but has no entries left: it can be looked at even though it was passed over
    // for the initial selection.
    press(list()->entries()[1].item);
    EXPECT_EQ(list()->selectedCopy(), 600004u);
    EXPECT_EQ(list()->countLabel()->getString(), "剩余次数:0次");
    // One highlight in the whole list shows that it left the entry selected before.
    EXPECT_EQ(showing(list(), "s_gamecopy_click.png").size(), 1u);
    EXPECT_EQ(effects().back(), "music/effect/dianji.mp3");
}

TEST_F(GameCopyTest, AnNpcWithoutCopiesShowsAnEmptyList) {
    open(16001);
    EXPECT_TRUE(list()->entries().empty());
    EXPECT_EQ(list()->nameLabel()->getString(), "");
    EXPECT_EQ(list()->enterButton(), nullptr);
    EXPECT_EQ(list()->teamButton(), nullptr);
    // With no copy there are no buttons to press, so the handlers are called directly. They must
    // return without a selected copy and leave the window open.
    list()->EnterGameCopy(nullptr);
    list()->CreateGroup(nullptr);
    EXPECT_EQ(frame->parent(), scene());
}

class GameCopyEnterTest : public GameCopyTest {
protected:
    // Level 40 is just enough for 535101. Field 4 gives that copy a count of 2, and field 8 gives
    // 522101 a count of 1.
    void SetUp() override {
        GameCopyTest::SetUp();
        me()->level = 40;
        *store()->getGameCopyInfo() = stateWith({{4, 2}, {8, 1}});
    }
};

TEST_F(GameCopyEnterTest, EachCheckRefusesWithItsCode) {
    auto refusals = PostLog::observe("group_create");
    auto changes = PostLog::observe("replace_map_req");
    struct Case {
        int32_t map;
        uint16_t level;
        uint32_t counts;
        int code;
    };
    // Each case breaks one condition and keeps the other two: standing on map 522101 gives 4,
    // level 39 gives 5, and a count of 0 gives 6.
    for (const Case c : {Case{522101, 40, 2, 4}, Case{world_test::kFieldMap, 39, 2, 5},
                         Case{world_test::kFieldMap, 40, 0, 6}}) {
        SCOPED_TRACE(c.code);
        enterWorld(c.map, 300, 300);
        setPlayer(c.map, 300, 300, kRoleId);
        me()->level = c.level;
        *store()->getGameCopyInfo() = stateWith({{4, c.counts}});
        open(16031);
        // The selection falls back to the first entry when nothing can be entered, so the button
        // is there to press and the refusal comes from the press itself.
        ASSERT_EQ(list()->selectedCopy(), 535101u);
        // Both observers outlive the loop pass. Clearing the refusals makes the count of 1 belong
        // to this press, while changes is left to show that no case so far asked for a map.
        refusals->payloads.clear();
        press(list()->enterButton());
        ASSERT_EQ(refusals->count(), 1u);
        EXPECT_EQ(refusals->payloads[0].intValue(), c.code);
        EXPECT_EQ(frame->parent(), scene());
        EXPECT_EQ(changes->count(), 0u);
        // The next pass enters a world again, so this pass's map layer is taken down first.
        dropMapLayer();
    }
}

TEST_F(GameCopyEnterTest, EnteringAsksForTheCopysMapAndCloses) {
    eng::RefPtr<ReplaceMapLayer> changer(ReplaceMapLayer::create(50));
    scene()->addChild(changer.get());
    enterWorld(world_test::kFieldMap, 600, 500);
    setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
    me()->level = 40;
    *store()->getGameCopyInfo() = stateWith({{4, 2}});
    PostOrder order{"replace_map_req", "close_game_copy"};
    replace_map_req_s asked{};
    auto changes = PostLog::observe("replace_map_req");
    // The request is copied while the post is being delivered, so the checks below do not depend
    // on how long the poster's struct lives.
    changes->onPost = [&](const eng::NotificationPayload& p) {
        asked = *static_cast<const replace_map_req_s*>(p.pointer());
    };
    open(16031);
    // list() goes through the frame; this reference keeps the inner layer readable after both have
    // closed.
    eng::RefPtr<LimitAreaLayer> inner(list());
    press(list()->enterButton());
    // The map request has to be posted before the close notice.
    EXPECT_EQ(order.order, (std::vector<std::string>{"replace_map_req", "close_game_copy"}));
    EXPECT_EQ(asked.x, 570);
    EXPECT_EQ(asked.y, 330);
    EXPECT_EQ(asked.role_id, kRoleId);
    EXPECT_EQ(asked.map_id, 535101u);
    EXPECT_EQ(inner->parent(), nullptr);
    EXPECT_EQ(frame->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
    EXPECT_EQ(bodies(0x0509, 1), (std::vector<Bytes>{{0x00, 0x87, 0x69, 0xA0, 0xD4, 0x3D, 0x84, 0x3A, 0x82, 0x4A}}));
}

// The same button has two outcomes. Without an own entry in the group member map it sends a
// request for 522101; once the player is listed there with a team for that copy, it opens the team
// window instead.
TEST_F(GameCopyEnterTest, CreatingATeamAsksTheServerOrOpensTheTeam) {
    open(16027);  // 522101, type 12
    ASSERT_EQ(list()->selectedCopy(), 522101u);
    ASSERT_NE(list()->teamButton(), nullptr);
    EXPECT_EQ(list()->enterButton(), nullptr);
    press(list()->teamButton());
    EXPECT_EQ(bodies(0x0558, 1), (std::vector<Bytes>{{0x00, 0x87, 0x69, 0x9F, 0xEE, 0x75}}));

    // With no real window installed and recording on, opening GroupInfoLayer leaves a record of
    // its name and arguments, and a RecordedWindow takes its place in the tree.
    SystemWindows::GroupInfoLayer.install(nullptr);
    SystemWindows::setRecording(true);
    group_list_member own{};
    own.player_id = kRoleId;
    own.team_id = 77;
    own.captain = 1;
    own.game_copy = 522101;
    (*store()->getGameCopyGroupListMemberMap())[kRoleId] = own;
    press(list()->teamButton());
    auto made = SystemWindows::creationsOf("GroupInfoLayer");
    ASSERT_EQ(made.size(), 1u);
    // The copy, the team 77 and the captain flag come from the member entry stored above; captain
    // 1 is passed on as true.
    EXPECT_EQ(made[0].arguments, (std::vector<std::string>{"-132", "522101", "77", "true"}));
    auto* team = dynamic_cast<RecordedWindow*>(all<RecordedWindow>(list()).front());
    ASSERT_NE(team, nullptr);
    EXPECT_EQ(team->parent(), list());
    EXPECT_EQ(team->zOrder(), 3);
    EXPECT_EQ(team->position(), eng::Vec2(0, 0));
    // The total is still the one request of the first press, so opening the window sent nothing.
    EXPECT_EQ(bodies(0x0558, 2, 100).size(), 1u);
}

TEST_F(GameCopyEnterTest, AFailedTeamShowsItsNoticeRisingAway) {
    open(16027);
    // The list shows this notice for code 0; code 3 under the same name leaves it alone.
    postInt("group_create", 3);
    EXPECT_TRUE(showing(list(), "ui_bg_warningBg.png").empty());
    postInt("group_create", 0);
    auto notices = showing(list(), "ui_bg_warningBg.png");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->position(), eng::Vec2(400, 240));
    EXPECT_EQ(notices[0]->zOrder(), 5);
    EXPECT_TRUE(labelWith(notices[0], "组队失败"));
    // The notice climbs 25 in the first 500000 and is gone by 1100000. After that it is searched
    // for again, since the old pointer may no longer be valid.
    advance(500000);
    EXPECT_EQ(notices[0]->position(), eng::Vec2(400, 265));
    advance(600000);
    EXPECT_TRUE(showing(list(), "ui_bg_warningBg.png").empty());
}

TEST_F(GameCopyEnterTest, TheFrameClosesOnItsButtonOrTheTeamWindowsNotice) {
    open(16027);
    press(frame->closeButton());
    EXPECT_EQ(frame->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
    open(16027);
    postInt("close_game_copy", 0);
    EXPECT_EQ(frame->parent(), nullptr);
    // The count is taken before the frame is released. Posts that still reached a listener of the
    // closed window could play its close sound again and raise the count.
    size_t sounds = effects().size();
    frame.reset();
    advance(16667);
    postInt("close_game_copy", 0);
    postInt("group_create", 0);
    EXPECT_EQ(effects().size(), sounds);
}

}  // namespace
}  // namespace activity_test
