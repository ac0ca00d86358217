// The world boss window: the boss of the local time, the pager and what follows it, the drops, the
// challenge and the server's answers, closing.

#include <fstream>
#include <sstream>

#include "BossBeastTest.h"
#include "GameScene/ActivitySys/WorldBossSys.h"
#include "UIComponent/GridView.h"
#include "UIComponent/PageView.h"
#include "UIComponent/PropTipsLayer.h"
#include "UIComponent/ScrollView.h"

namespace activity_test {
namespace {

// Drives the world boss window with a pinned clock, injected touches, pressed items and posted
// server answers, then checks what it shows, posts and plays. A test starts from open(), which
// puts a fresh window into the scene and keeps it in the fixture; the helpers read that window's
// panels, so they have to run after it. Tests that need other table rows edit the tables before
// opening. The reference held here keeps a closed window alive, so its parent and children can
// still be read.
class WorldBossTest : public BossBeastTest {
protected:
    // The clock is pinned before the window is created, because the boss is worked out once and
    // later changes of the time are not seen. An earlier window is taken out of the scene first,
    // so a test can open several in turn.
    WorldBossSys* open(int hour, int minute) {
        pinTime(hour, minute);
        if (window) window->removeFromParent();
        window = WorldBossSys::create({726, 470}, kPriority);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // pointer, hence the expectation followed by a null check.
        EXPECT_NE(window.get(), nullptr);
        if (window) scene()->addChild(window.get());
        return window.get();
    }
    // Looked up by tag on each call, so no pointer is held across a page switch. The result is
    // null when no such label exists.
    eng::TextLabel* description() const {
        return dynamic_cast<eng::TextLabel*>(window->upperPanel()->getChildByTag(WorldBossSys::kDescriptionTag));
    }
    // The goods ids of the drop icons, in grid order.
    std::vector<int> drops() const {
        // A missing view or grid gives an empty list, just as a grid without cells does.
        std::vector<int> out;
        auto* view = dynamic_cast<ScrollView*>(window->lowerPanel()->getChildByTag(WorldBossSys::kDropsTag));
        auto* grid = view ? dynamic_cast<GridView*>(view->gridView()) : nullptr;
        for (int i = 0; grid && i < grid->getGridCellAmout(); ++i) {
            // Each cell needs at least one child, since front() of an empty list is undefined. The
            // goods id is stored in the user data pointer itself, so it is cast back and not
            // dereferenced.
            eng::Node* item = grid->getGridCellAtIndex(i)->children().front();
            out.push_back(static_cast<int>(reinterpret_cast<intptr_t>(item->userData())));
        }
        return out;
    }
    // The callback receives a row's text and returns what takes its place; tests return an empty
    // string to do away with a row.
    void editGameCopies(const std::function<std::string(const std::string&)>& edit) {
        editTable("csv/GameCopy.csv", edit);
    }
    eng::RefPtr<WorldBossSys> window;
};

TEST_F(WorldBossTest, TheBossFollowsTheLocalTimeOfDay) {
    struct Case {
        int hour, minute, boss;
    };
    // The pairs sit on both sides of each change: 12:30 still belongs to boss 1 and 12:31 to boss
    // 2, 16:30 to boss 2 and 16:31 to boss 3. Midnight and 23:59 cover the ends of the day.
    for (const Case& c : {Case{12, 30, 1}, Case{12, 31, 2}, Case{16, 30, 2}, Case{16, 31, 3}, Case{0, 0, 1},
                          Case{23, 59, 3}}) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        open(c.hour, c.minute);
        EXPECT_EQ(window->currentBoss(), c.boss);
        // The button's tag is the boss's map id, 535102 for boss 2, and the challenge later sends
        // it as map_id.
        EXPECT_EQ(window->challengeButton()->tag(), 535100 + c.boss);
        EXPECT_EQ(description()->getString(), window->bossDescription(c.boss));
    }
    // Computed once: the clock moving on changes nothing.
    pinTime(16, 0);
    // The last case opened at 23:59 with boss 3; a new calculation at 16:00 would give 2.
    EXPECT_EQ(window->currentBoss(), 3);
}

TEST_F(WorldBossTest, ItsFrameAndPages) {
    open(12, 0);
    EXPECT_STREQ(window->bossName(1), "魔教长老#世界首领");
    EXPECT_EQ(window->bossLevel(3), 50);
    EXPECT_STREQ(window->bossDrops(3), "95101#96401");
    EXPECT_EQ(window->contentSize(), eng::Size(726, 470));
    EXPECT_EQ(window->bossPanel()->position(), eng::Vec2(52, 30));
    EXPECT_EQ(window->bossPanel()->zOrder(), 10);
    EXPECT_EQ(window->upperPanel()->position(), eng::Vec2(368, 293));
    EXPECT_EQ(window->lowerPanel()->position(), eng::Vec2(368, 100));
    EXPECT_EQ(window->pageDot()->position(), eng::Vec2(145, 400));
    EXPECT_EQ(window->closeButton()->position(), eng::Vec2(726, 470));
    EXPECT_EQ(window->challengeButton()->position(), eng::Vec2(530, 30));
    EXPECT_EQ(captionOf(window->challengeButton()), "挑  战");
    PageView* pager = window->pageView();
    ASSERT_NE(pager, nullptr);
    EXPECT_TRUE(pager->isVisible());
    EXPECT_EQ(pager->pageCount(), 3);
    EXPECT_EQ(pager->getCurrentPageIndex(), 0);
    // Bosses count from 1 but pages and their labels from 0, so label 1 belongs to boss 2.
    EXPECT_EQ(window->nameLabel(1)->getString(), "血刀老祖#世界首领");
    EXPECT_EQ(window->levelLabel(1)->getString(), "LV.45");
    EXPECT_TRUE(labelWith(pager, "16:00-16:30"));
    EXPECT_TRUE(labelWith(window.get(), "BOSS介绍:"));
}

TEST_F(WorldBossTest, TheEveningOpensOnTheFirstPageWithTheThirdBossUntilTheFirstSwitch) {
    open(20, 0);
    EXPECT_EQ(window->pageView()->getCurrentPageIndex(), 0);
    EXPECT_EQ(description()->getString(), "万毒教主炼制毒人，必须阻止他。");
    EXPECT_EQ(drops(), (std::vector<int>{95101, 96401}));
    EXPECT_EQ(window->challengeButton()->tag(), 535103);

    // A swipe to the second page.
    auto& td = director().touchDispatcher();
    // The touch starts inside the boss panel and is released 150 pixels further left, which turns
    // to the next page; 0.3 seconds then let the page settle.
    const eng::Vec2 from = window->bossPanel()->convertToWorldSpace({200, 200});
    td.injectBegin(1, from);
    td.injectMove(1, from - eng::Vec2(60, 0));
    td.injectEnd(1, from - eng::Vec2(150, 0));
    advance(300000);
    ASSERT_EQ(window->pageView()->getCurrentPageIndex(), 1);
    EXPECT_EQ(effects().back(), "music/effect/dianji.mp3");
    // The dot moves 15 pixels per page: 145 + 15 = 160 here and 145 + 30 = 175 on the third page.
    EXPECT_EQ(window->pageDot()->position(), eng::Vec2(160, 400));
    EXPECT_EQ(window->challengeButton()->tag(), 535102);
    EXPECT_EQ(window->levelLabel(1)->getString(), "Lv.45");
    // A level label gets the "Lv." spelling when its page is switched to. Page 0 was only shown at
    // opening, so it still has "LV.".
    EXPECT_EQ(window->levelLabel(0)->getString(), "LV.40");
    EXPECT_EQ(description()->getString(), "血刀老祖为祸江湖，人人得而诛之。");
    EXPECT_EQ(drops(), (std::vector<int>{95002, 96201}));

    // Pages 0 and 2 come up twice, so the tag counts below would exceed one if a switch left the
    // old description or drop view behind.
    for (int page : {0, 2, 1, 0, 2}) window->PageHandler(page);
    EXPECT_EQ(window->pageDot()->position(), eng::Vec2(175, 400));
    EXPECT_EQ(window->challengeButton()->tag(), 535103);
    EXPECT_EQ(countTagged(window->upperPanel(), WorldBossSys::kDescriptionTag), 1);
    EXPECT_EQ(countTagged(window->lowerPanel(), WorldBossSys::kDropsTag), 1);
    EXPECT_EQ(window->levelLabel(0)->getString(), "Lv.40");
}

TEST_F(WorldBossTest, ADropListEndingInACarriageReturnGivesTheSameIcons) {
    // rfind(..., 0) == 0 tests for a prefix, and the comma keeps longer ids from matching. The
    // drop list is the last column, so the text appended lands in it.
    editGameCopies([](const std::string& line) {
        return line.rfind("535102,", 0) == 0 ? line + "\r" : line.rfind("535103,", 0) == 0 ? line + "#12345" : line;
    });
    open(16, 0);
    EXPECT_STREQ(window->bossDrops(2), "95002#96201");
    EXPECT_EQ(drops(), (std::vector<int>{95002, 96201}));
    window->PageHandler(0);
    EXPECT_EQ(drops(), (std::vector<int>{95002, 91204}));
    window->PageHandler(2);  // a goods id without a row is left out
    EXPECT_EQ(drops(), (std::vector<int>{95101, 96401}));

    // An icon opens the item tips on the window's parent.
    auto* view = dynamic_cast<ScrollView*>(window->lowerPanel()->getChildByTag(WorldBossSys::kDropsTag));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->position(), eng::Vec2(22, 10));
    auto* grid = dynamic_cast<GridView*>(view->gridView());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnNum(), 5);
    EXPECT_EQ(grid->gridCellSize(), eng::Size(62, 62));
    press(dynamic_cast<eng::MenuItem*>(grid->getGridCellAtIndex(1)->children().front()));
    std::vector<PropTipsLayer*> tips = all<PropTipsLayer>(scene());
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->parent(), scene());
    EXPECT_EQ(tips[0]->anchorPoint(), eng::Vec2(1, 0.5f));
    EXPECT_EQ(tips[0]->zOrder(), 100);
}

TEST_F(WorldBossTest, TheChallengePostsTheMapChangeAndShowsTheServersAnswer) {
    open(20, 0);
    auto changes = watch<replace_map_req_s>("replace_map_req");
    press(window->challengeButton());
    ASSERT_EQ(changes->records.size(), 1u);
    const replace_map_req_s& c = changes->records[0];
    EXPECT_EQ(c.x, 570);
    EXPECT_EQ(c.y, 330);
    EXPECT_EQ(c.role_id, kRoleId);
    EXPECT_EQ(c.map_id, 535103u);
    EXPECT_EQ(effects().back(), "music/effect/dianji.mp3");
    press(window->challengeButton());  // no pending flag
    EXPECT_EQ(changes->records.size(), 2u);

    // Answers 0 and 1 only show a tip and leave the window open; answer 2 closes it, without the
    // closing sound that the close button plays.
    serverMove(535103, 0);
    EXPECT_EQ(tips(), std::vector<std::string>{"BOSS暂未复活，请耐心等待！"});
    serverMove(535103, 1);
    EXPECT_EQ(tips().back(), "网络不稳定，请重试！");
    EXPECT_EQ(window->parent(), scene());
    const size_t sounds = effects().size();
    serverMove(535103, 2);
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_TRUE(window->children().empty());
    EXPECT_EQ(effects().size(), sounds);
}

TEST_F(WorldBossTest, ABossWithoutRowsShowsNothingAndLongTextsAreCutOnACharacter) {
    const std::string longName(40, 'x');
    std::string longDescription;
    for (int i = 0; i < 100; ++i) longDescription += "魔";  // 300 bytes
    // Boss 1 loses its row, boss 2 gets the long description, and the other rows pass through
    // unchanged.
    editGameCopies([&](const std::string& line) {
        if (line.rfind("535101,", 0) == 0) return std::string();
        if (line.rfind("535102,", 0) != 0) return line;
        return std::string("535102,血刀门,世界首领,61,45,16031,1800,#570#330#600#360#,") + longDescription +
               ",s_gc_icon04.png,95002#96201";
    });
    editTable("csv/MonsterBase.csv", [&](const std::string& line) {
        return line.rfind("29002,", 0) == 0 ? "29002,boss," + longName + ",1,45,20,160,hit_boss.mp3," : line;
    });
    editTable("csv/MapInfo.csv",
              [](const std::string& line) { return line.rfind("535101,", 0) == 0 ? std::string() : line; });
    open(12, 0);
    EXPECT_STREQ(window->bossDescription(1), "");
    EXPECT_STREQ(window->bossDrops(1), "");
    EXPECT_TRUE(drops().empty());
    EXPECT_EQ(description()->getString(), "");
    // A 67th character would need 201 bytes, so the cut falls after a whole character and not
    // inside its three bytes.
    EXPECT_EQ(std::strlen(window->bossDescription(2)), 198u);  // 66 characters of 3 bytes
    EXPECT_EQ(std::string(window->bossDescription(2)), longDescription.substr(0, 198));
    // The name is cut at 31 bytes, which here also drops the "#" and the title after it.
    EXPECT_EQ(std::string(window->bossName(2)), longName.substr(0, 31));
    auto changes = watch<replace_map_req_s>("replace_map_req");
    // Without rows the challenge is still posted: the map id comes from the button's tag, and the
    // coordinates are zero.
    press(window->challengeButton());
    ASSERT_EQ(changes->records.size(), 1u);
    EXPECT_EQ(changes->records[0].x, 0);
    EXPECT_EQ(changes->records[0].y, 0);
    EXPECT_EQ(changes->records[0].map_id, 535101u);
}

TEST_F(WorldBossTest, ItClosesOnTheDialogueAndThenHearsNothing) {
    open(12, 0);
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/close.mp3"});
    // The fixture still holds the closed window, so silence here shows that closing itself ended
    // its listening, not its destruction. Answer 0 would otherwise show a tip.
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    serverMove(535101, 0);
    EXPECT_TRUE(tips().empty());
    EXPECT_EQ(effects().size(), 1u);

    open(12, 0);
    press(window->closeButton());
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
}

}  // namespace
}  // namespace activity_test
