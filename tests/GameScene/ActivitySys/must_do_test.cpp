// The daily must-do list: its rows from the daily work table, the level gate and where each go-to
// button takes the player.

#include "BossBeastTest.h"
#include "GameScene/ActivitySys/mustDoEveryDaySys.h"
#include "UIComponent/GridView.h"

namespace activity_test {
namespace {

// Builds the daily list from a table and follows each go-to button to its outcome: a walk to an
// NPC, a notification that opens a system, a plain close or a refusal. Every table starts with
// three heading rows (names, types, captions), which kHeader supplies and which do not count as
// entries. open() replaces any earlier window, because a successful go-to closes it, and go()
// activates the button of a row by its id. The outcome is then read from recorded posts, tips,
// sounds and whether the window still has a parent.
constexpr const char* kHeader =
    "meiribz_id,meiribz_name,meiribz_introduction,meiribz_openlv,meiribz_system,meiribz_acceptnpc\n"
    "int,string,string,int,int,int\n"
    "编号,名称,介绍,开放等级,系统,接取NPC\n";

class MustDoTest : public BossBeastTest {
protected:
    mustDoEveryDaySys* open() {
        if (window) window->removeFromParent();
        window = mustDoEveryDaySys::create({726, 470}, kPriority);
        EXPECT_NE(window.get(), nullptr);
        if (window) scene()->addChild(window.get());
        return window.get();
    }
    void go(int row) {
        eng::MenuItemSprite* item = window->gotoButton(row);
        // Buttons are looked up by row id, starting at 1, while the grid's cells are indexed from
        // 0. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_NE(item, nullptr) << row;
        item->activate();
    }
    eng::RefPtr<mustDoEveryDaySys> window;
};

TEST_F(MustDoTest, OneRowPerIdWithABlankCellForAMissingOne) {
    replaceTable("csv/every_day_work_table.csv",
                 std::string(kHeader) + "1,日常任务,每日一做。,8,0,0\n2,竞技场,挑战。,20,4,0\n4,第四,四。,1,0,0\n");
    open();
    GridView* grid = window->grid();
    // Six table rows minus three headings give three cells. Ids 1 and 2 fill the first two, id 3
    // is missing and leaves a blank cell, and id 4 lies past the end and is not shown.
    ASSERT_EQ(grid->getGridCellAmout(), 3);  // ids 1 to R - 3
    EXPECT_TRUE(labelWith(grid->getGridCellAtIndex(0), "日常任务"));
    EXPECT_TRUE(labelWith(grid->getGridCellAtIndex(1), "挑战。"));
    EXPECT_TRUE(grid->getGridCellAtIndex(2)->children().empty());
    EXPECT_EQ(window->gotoButton(4), nullptr);
    eng::MenuItemSprite* second = window->gotoButton(2);
    ASSERT_NE(second, nullptr);
    // The button's user data holds the opening level itself, stored as an integer in the pointer:
    // 20 for row 2.
    EXPECT_EQ(reinterpret_cast<intptr_t>(second->userData()), 20);
    EXPECT_EQ(second->position(), eng::Vec2(573, 23));
    EXPECT_TRUE(labelWith(second, "前往"));
    EXPECT_EQ(grid->columnNum(), 1);
    EXPECT_EQ(grid->gridCellSize(), eng::Size(613, 46));

    // With headings alone, R - 3 is 0: the window still opens, with an empty grid.
    replaceTable("csv/every_day_work_table.csv", kHeader);
    open();
    EXPECT_EQ(window->grid()->getGridCellAmout(), 0);
}

TEST_F(MustDoTest, TheLevelGateLetsTheOpeningLevelThrough) {
    open();
    ASSERT_EQ(window->grid()->getGridCellAmout(), 9);
    auto arena = world_test::PostLog::observe("go_competiveSys_m");
    // Row 2 opens at level 20. At 19 the click sounds and the tip appears, but nothing is posted
    // and the window stays open. At exactly 20 the same button works, so the comparison must let
    // equality through.
    me()->level = 19;
    go(2);
    EXPECT_EQ(tips(), std::vector<std::string>{"等级不够！"});
    EXPECT_EQ(window->parent(), scene());
    EXPECT_EQ(arena->count(), 0u);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/dianji.mp3"});
    me()->level = 20;
    go(2);
    EXPECT_EQ(arena->count(), 1u);
    // The post carries 0 as its integer payload.
    EXPECT_EQ(arena->payloads[0].intValue(), 0);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
}

TEST_F(MustDoTest, EachRowGoesWhereItsNpcOrSystemSays) {
    // High enough that the level gate does not get in the way of the rows tested here.
    me()->level = 40;
    auto walks = watch<auto_move_point_s>("wm_auto_move_s");
    auto arena = world_test::PostLog::observe("go_competiveSys_m");
    auto boss = world_test::PostLog::observe("go_worldboss_m");

    open();
    go(1);  // NPC 16043
    ASSERT_EQ(walks->records.size(), 1u);
    EXPECT_EQ(walks->records[0].x, 1250);
    EXPECT_EQ(walks->records[0].y, 700);
    EXPECT_EQ(walks->records[0].map_id, 520001u);
    EXPECT_EQ(window->parent(), nullptr);
    // The click sounds first and the close after it. Both are heard once, so the window must not
    // close twice.
    EXPECT_EQ(effects(), (std::vector<std::string>{"music/effect/dianji.mp3", "music/effect/close.mp3"}));

    open();
    // An NPC takes precedence: the system is consulted only when a row names no NPC.
    go(3);  // NPC 16031: its system 12 is not looked at
    ASSERT_EQ(walks->records.size(), 2u);
    EXPECT_EQ(walks->records[1].x, 1900);
    EXPECT_EQ(walks->records[1].y, 820);
    EXPECT_EQ(boss->count(), 0u);

    open();
    go(5);  // no NPC, system 0: only closes
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(walks->records.size(), 2u);
    EXPECT_EQ(arena->count() + boss->count(), 0u);
}

TEST_F(MustDoTest, AnNpcWithoutARowOrAMapDoesNothingAfterTheClick) {
    // Gives NPC 16999 a row of its own, so that it fails for another reason than 99999, which has
    // no row at all.
    addRows("csv/NPC_BaseInfo.csv",
            "16999,无处,无处,0,100,100,x,1,0,1,0,0,10,x,tx,120,0\n");
    // Rows 1 and 2 also name system 12, which shows that a failed NPC lookup does not fall back to
    // the system. Row 3 names the same system with NPC 0 and does post.
    replaceTable("csv/every_day_work_table.csv",
                 std::string(kHeader) + "1,无人,无。,1,12,99999\n2,无图,无。,1,12,16999\n3,首领,去。,1,12,0\n");
    setPlayer(world_test::kFieldMap, 600, 500, kRoleId);
    me()->level = 10;
    auto walks = watch<auto_move_point_s>("wm_auto_move_s");
    auto boss = world_test::PostLog::observe("go_worldboss_m");
    open();
    go(1);
    go(2);
    // A destination that cannot be resolved leaves the window open, with only the click heard for
    // each press.
    EXPECT_EQ(window->parent(), scene());
    EXPECT_TRUE(walks->records.empty());
    EXPECT_EQ(boss->count(), 0u);
    EXPECT_EQ(effects(), (std::vector<std::string>{"music/effect/dianji.mp3", "music/effect/dianji.mp3"}));
    go(3);
    EXPECT_EQ(boss->count(), 1u);
    EXPECT_EQ(window->parent(), nullptr);
}

TEST_F(MustDoTest, ItClosesOnTheDialogueAndThenHearsNothing) {
    open();
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/close.mp3"});
    // The fixture's reference keeps the closed window alive, so a subscription left behind would
    // play the close sound a second time.
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_EQ(effects().size(), 1u);
}

}  // namespace
}  // namespace activity_test
