/*
 * Checks the talent panel: two trees of eight cells, ids 1-8 and 9-16, their unlocking rules, and
 * the learn and reset requests. setTalents writes the same levels and points into the client's
 * store and the fixture's scenario; it has to run before serve(scenario), which hands them to the
 * server, and before makePanel, which builds the cells from the store. Tests then tap real menu
 * items through select, learn and button, wait for the reply's post where one is expected, and
 * compare panel, store and packets.
 */
#include <gtest/gtest.h>

#include <map>

#include "GameScene/RoleSys/FigureSys.h"
#include "GameScene/RoleSys/TalentSys.h"
#include "RoleWindowsTest.h"
#include "UIComponent/DialogWarning.h"
#include "UIComponent/GridView.h"
#include "Net/PendingRequest.h"
#include "engine/base/String.h"
#include "engine/time/Clock.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

using item_windows_test::Bytes;

// The result is a plain char pointer, so the checks wrap it in std::string before joining anything
// to it with +.
const char* text(const char* key) { return XMLParser::textOf(GlobalDataMgr::sharedGlobalDataMgr()->getStrXML(), key); }

class TalentTest : public role_windows_test::RoleWindowsTest {
protected:
    // The talent list as the server pushes it (ids 1-16 in order) and the points; the stand-in gets the same.
    void setTalents(std::map<int, int> levels, uint32_t points) {
        // The map is taken by value because levels[id] inserts a 0 for each id a test left out;
        // the test's own table of cases stays as it was. Ids go in ascending, so id n is entry n -
        // 1 of the list.
        store()->getPlayerTalentList()->clear();
        scenario.world.talents.clear();
        for (int id = 1; id <= 16; ++id) {
            talent_base_res t{static_cast<uint32_t>(id), static_cast<uint8_t>(levels[id])};
            store()->getPlayerTalentList()->push_back(std::make_unique<talent_base_res>(t));
            scenario.world.talents.push_back(t);
        }
        store()->getPlayerTalentPointStruct()->free_points = points;
        scenario.world.talentPoints = points;
        scenario.world.hasTalentPoints = true;
    }
    TalentSys* makePanel(eng::Node* owner = nullptr) {
        TalentSys* panel = TalentSys::create(-132, owner);
        EXPECT_NE(panel, nullptr);
        host->addChild(panel);
        return panel;
    }
    void select(TalentSys* panel, int id) {
        eng::Node* cell = panel->cellOf(id);
        // ASSERT_NE needs a void function and leaves this helper alone, not the test that called
        // it. A missing cell therefore fails the test but does not end it.
        ASSERT_NE(cell, nullptr) << id;
        eng::Node* item = cell->getChildByTag(TalentSys::kMenuTag)->getChildByTag(TalentSys::kItemTag);
        tap(item);
        advance(1100000);  // past the hold of a warning the detail may show
    }
    eng::Node* button(TalentSys* panel, const char* key) const {
        // Looks at menus that are direct children of the panel; those of the talent cells sit
        // deeper and are not searched. The item is recognised by its text, and nullptr comes back
        // when none carries it.
        for (eng::Node* child : panel->children())
            if (dynamic_cast<eng::Menu*>(child))
                for (eng::Node* item : child->children())
                    if (hasText(item, text(key))) return item;
        return nullptr;
    }
    void learn(TalentSys* panel) { tap(button(panel, "learnTalent")); }
    // The texts of the warnings shown in the panel, in order.
    std::vector<std::string> warnings(TalentSys* panel) const {
        std::vector<std::string> out;
        for (auto* w : childrenOf<DialogWarning>(panel))
            for (const std::string& t : textsUnder(w)) out.push_back(t);
        return out;
    }
    static std::string levelOfCell(TalentSys* panel, int id) {
        return textOf(panel->cellOf(id)->getChildByTag(TalentSys::kLevelTag));
    }
    // Tests may still change this between setTalents and serve(scenario), for example to make
    // commands fail. Calling serve() without it leaves the levels set here unknown to the server.
    standin_game::Scenario scenario;
};

TEST_F(TalentTest, TheTreesHoldTheSchoolsTalentsWithTheirLevels) {
    setTalents({{1, 2}, {2, 1}}, 3);
    TalentSys* panel = makePanel();
    EXPECT_EQ(panel->grid(0)->getGridCellAmout(), 8);
    EXPECT_EQ(panel->grid(1)->getGridCellAmout(), 8);
    // The second tree starts over at index 0 with id 9, so a cell's index in its grid is not its
    // id.
    EXPECT_EQ(panel->grid(0)->getGridCellAtIndex(0), panel->cellOf(1));
    EXPECT_EQ(panel->grid(1)->getGridCellAtIndex(0), panel->cellOf(9));
    EXPECT_EQ(panel->grid(0)->position(), eng::Vec2(44, 352));
    EXPECT_EQ(panel->grid(1)->position(), eng::Vec2(249, 352));
    EXPECT_EQ(panel->cellOf(2)->position().x - panel->cellOf(1)->position().x, 69 + 55);
    // Level held, then the talent's top level. Talent 8 has a top of 1, which is why a single
    // point completes it.
    EXPECT_EQ(levelOfCell(panel, 1), "2/5");
    EXPECT_EQ(levelOfCell(panel, 8), "0/1");
    EXPECT_TRUE(panel->isIconNormal(1));
    EXPECT_TRUE(panel->isIconNormal(3));   // 2#1 met
    EXPECT_FALSE(panel->isIconNormal(4));  // 3#1 not met
    EXPECT_FALSE(panel->isIconNormal(9));  // talent 1 started, 8 not at its top
    // The panel selects talent 1 by itself when it is built; nothing has been tapped yet.
    EXPECT_EQ(panel->selectedTalent(), 1);
    EXPECT_TRUE(panel->cellOf(1)->getChildByTag(TalentSys::kFrameTag)->isVisible());
    EXPECT_EQ(textOf(panel->pointsLabel()), std::string(text("currentTalentPoint")) + " 3");
}

TEST_F(TalentTest, TheDescriptionFillsItsValuesIntoACopyOfTheText) {
    setTalents({}, 1);
    TalentSys* panel = makePanel();
    // The table's text reads XX in two places; the two values, 16 and 21, replace them from left
    // to right.
    EXPECT_EQ(textOf(panel->detail(4)), "攻击提高16点，防御提高21点");
    EXPECT_EQ(textOf(panel->detail(1)), "紫霞");
    EXPECT_EQ(textOf(panel->detail(2)), std::string(text("talentLevel")) + " : 0/5");
    // A condition that does not exist has no label at all, instead of an empty one.
    EXPECT_EQ(panel->detail(5), nullptr);  // no condition
    select(panel, 2);
    EXPECT_EQ(textOf(panel->detail(4)), "暴击提高10点");
    EXPECT_EQ(textOf(panel->detail(6)), std::string("紫霞") + text("talentLevel") + "1");
    EXPECT_EQ(panel->detail(7), nullptr);  // condition B names no talent
    EXPECT_FALSE(panel->cellOf(1)->getChildByTag(TalentSys::kFrameTag)->isVisible());
    select(panel, 1);
    EXPECT_EQ(textOf(panel->detail(4)), "攻击提高16点，防御提高21点");
    // The table must keep its XX marks. Values filled into it directly would leave nothing to
    // replace when the talent is shown again at another level.
    EXPECT_STREQ(csv_text_fid(store()->getTalentHuaShanTable(), "1", "tianf_describe", ""), "攻击提高XX点，防御提高XX点");
}

TEST_F(TalentTest, LearnChecksItsRulesInOrderBeforeSending) {
    struct Case {
        const char* name;
        std::map<int, int> levels;
        uint32_t points;
        int selected;
        const char* warning;  // nullptr: sent
    };
    // The first case breaks two rules at once, with no points and the other tree begun, and
    // expects the tree's warning; that fixes the order of the two checks. In "after the first
    // tree" talents 2, 3, 5 and 6 stand at 0, so talent 8 at its top of 1 is what opens talent 9.
    const Case cases[] = {
        {"cross-tree before points", {{1, 1}}, 0, 9, "talentPreconditionsAreNotMet"},
        {"cross-tree", {{1, 1}}, 4, 9, "talentPreconditionsAreNotMet"},
        {"no points", {{1, 1}}, 0, 2, "talentPointNotEnough"},
        {"top level", {{1, 5}}, 3, 1, "talentReachTop"},
        {"unmet", {{1, 1}}, 3, 3, "talentPreconditionsAreNotMet"},
        {"root of the second tree", {}, 3, 9, nullptr},
        {"after the first tree", {{1, 5}, {4, 3}, {7, 1}, {8, 1}}, 3, 9, nullptr},
        {"next in the tree", {{1, 1}}, 3, 2, nullptr},
    };
    standin_game::Scenario quiet;
    quiet.ignored.insert(0x0263);  // no reply reaches the panels of later cases
    serve(quiet);
    size_t sends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTalents(c.levels, c.points);
        // The quiet server leaves a sent request unanswered, which would hold that panel's button,
        // so each case gets a panel of its own.
        TalentSys* panel = makePanel();
        select(panel, c.selected);
        // Selecting may bring up a warning too. Removing it leaves the one from learn as the sole
        // warning that can be found below.
        for (auto* w : childrenOf<DialogWarning>(panel)) w->removeFromParent();
        learn(panel);
        if (c.warning) {
            EXPECT_EQ(warnings(panel), std::vector<std::string>{text(c.warning)});
        } else {
            EXPECT_TRUE(warnings(panel).empty());
            ++sends;
        }
        panel->removeFromParent();
    }
    // Counted over all cases together: three of the eight expect a request, so one sent by a case
    // that should only warn would be seen here.
    EXPECT_EQ(requestsOf(0x0263, sends).size(), sends);
}

TEST_F(TalentTest, AWarningHoldsForASecondAndNoSelectionDoesNothing) {
    serve();
    setTalents({{1, 1}}, 0);
    TalentSys* panel = makePanel();
    select(panel, 2);
    learn(panel);
    learn(panel);
    // Two presses, one text: while a warning is held, the next press adds none.
    EXPECT_EQ(warnings(panel), std::vector<std::string>{text("talentPointNotEnough")});
    advance(1100000);
    learn(panel);
    EXPECT_EQ(childrenOf<DialogWarning>(panel).size(), 1u);  // the first went after its second

    // An empty list: no cells, nothing selected, learn does nothing.
    store()->getPlayerTalentList()->clear();
    TalentSys* empty = makePanel();
    EXPECT_EQ(empty->grid(0)->getGridCellAmout(), 0);
    // Ids start at 1, so 0 is free to mean that no talent is selected.
    EXPECT_EQ(empty->selectedTalent(), 0);
    learn(empty);
    EXPECT_TRUE(warnings(empty).empty());
    EXPECT_TRUE(requestsOf(0x0263, 1, 100).empty());
}

TEST_F(TalentTest, LearningRootNineSendsItsIdAndTheReplyRedrawsTheTree) {
    setTalents({}, 10);
    serve(scenario);
    TalentSys* panel = makePanel();
    select(panel, 9);
    learn(panel);
    auto sent = packetsOf(0x0263, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 18 02 63 BB 53 00 00 00 07 00 00 04 D2 00 00 10 01 00 87 69 09"));
    // Levels, colours and points are redrawn from the reply and not from the tap, so this wait has
    // to come before the checks.
    ASSERT_TRUE(awaitPost("talentLearnResPacketRcv"));
    EXPECT_EQ(levelOfCell(panel, 9), "1/5");
    EXPECT_EQ(panel->levelOf(9), 1);
    EXPECT_TRUE(panel->isIconNormal(10));   // 9#1 now met
    EXPECT_FALSE(panel->isIconNormal(11));  // 10#1 still not
    EXPECT_FALSE(panel->isIconNormal(1));   // the first tree closes while 8 is not complete
    // One of the 10 points was spent.
    EXPECT_EQ(textOf(panel->pointsLabel()), std::string(text("currentTalentPoint")) + " 9");
    EXPECT_EQ(textOf(panel->detail(2)), std::string(text("talentLevel")) + " : 1/5");
    // The success message uses the same dialog as the warnings, so it turns up in their list.
    EXPECT_EQ(warnings(panel), std::vector<std::string>{std::string("清风") + text("talentUpgradeTo") + "1"});
    EXPECT_EQ(played("music/effect/xuexi.mp3"), 1u);
}

TEST_F(TalentTest, LearningTheLastOfATreeReopensTheOtherRoot) {
    setTalents({{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}, 3);
    serve(scenario);
    TalentSys* panel = makePanel();
    // Talents 1 to 7 are at 5 but 8 is still at 0, so the second tree's root stays closed until
    // the learn below brings 8 to 1/1.
    EXPECT_FALSE(panel->isIconNormal(9));
    select(panel, 8);
    learn(panel);
    ASSERT_TRUE(awaitPost("talentLearnResPacketRcv"));
    EXPECT_EQ(levelOfCell(panel, 8), "1/1");
    EXPECT_TRUE(panel->isIconNormal(9));
}

TEST_F(TalentTest, ResetSendsAndTheReplyLeavesOnlyTheRootsInColour) {
    me()->level = 40;
    setTalents({{1, 3}, {2, 2}, {3, 1}}, 0);
    serve(scenario);
    // Here the panel comes from its window rather than from makePanel, because the window's badge
    // on the talent tab is checked along with it.
    FigureSys* window = FigureSys::create({726, 470}, -132);
    host->addChild(window);
    TalentSys* panel = window->talentPanel();
    // No free points, no badge. After the reset the points are back and the badge shows.
    EXPECT_FALSE(window->badge(FigureSys::kTalent)->isVisible());
    tap(window->tab(FigureSys::kTalent));
    tap(button(panel, "resetTalent"));
    auto sent = requestsOf(0x0264, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), Bytes({0x00, 0x87, 0x69}));
    ASSERT_TRUE(awaitPost("talentResetResPacketRcv"));
    for (int id = 1; id <= 16; ++id) {
        EXPECT_EQ(panel->levelOf(id), 0) << id;
        // With all levels at 0 neither tree has been started, so both roots are open, while the
        // other talents wait for one before them.
        EXPECT_EQ(panel->isIconNormal(id), id == 1 || id == 9) << id;
    }
    EXPECT_EQ(levelOfCell(panel, 1), "0/5");
    // The reset hands back every point spent: 3 + 2 + 1 = 6 on top of the 0 that were free.
    EXPECT_EQ(textOf(panel->pointsLabel()), std::string(text("currentTalentPoint")) + " 6");
    EXPECT_EQ(textOf(panel->detail(2)), std::string(text("talentLevel")) + " : 3/5");  // left as it was
    EXPECT_TRUE(window->badge(FigureSys::kTalent)->isVisible());
}

// Learning and resetting against the stand-in's refusals: a double tap sends once; a refusal (the
// learn answered with the level held, the reset with a result other than 0) changes no level, plays
// no success and says so through the HUD; the button sends again after the answer or the time-out.
TEST_F(TalentTest, EachButtonSendsOnceAndARefusalKeepsTheTree) {
    struct Row {
        const char* name;
        uint16_t cmd;
        const char* button;
    };
    for (const Row& row : {Row{"learn", 0x0263, "learnTalent"}, Row{"reset", 0x0264, "resetTalent"}}) {
        SCOPED_TRACE(row.name);
        setTalents({{1, 3}, {2, 2}}, 4);
        // Both commands fail in both rows. The set belongs to the scenario, so it has to be filled
        // before serve takes it.
        scenario.world.failing = {0x0263, 0x0264};
        serve(scenario);
        TalentSys* panel = makePanel();
        select(panel, 2);
        // Created after the selection and before the taps, so that the single post counted below
        // belongs to the refusal.
        auto hud = world_test::PostLog::observe("wm_task_show_uilayer_tips");
        eng::AudioRecorder::current()->clearCalls();
        tap(button(panel, row.button));
        tap(button(panel, row.button));
        ASSERT_EQ(requestsOf(row.cmd, 1).size(), 1u);
        EXPECT_EQ(requestsOf(row.cmd, 2, 100).size(), 1u) << "a double tap sends once";
        // Ends once an answer to this command has been read, which gives the test a point to wait
        // for although the refusal changes nothing in the tree.
        PendingRequest probe;
        probe.begin(row.cmd);
        ASSERT_TRUE(pollUntil([&] { return !probe.pending(); }));
        EXPECT_EQ(panel->levelOf(1), 3);
        EXPECT_EQ(panel->levelOf(2), 2);
        EXPECT_EQ(levelOfCell(panel, 2), "2/5");
        // Entry 1 is talent 2, the selected one; the store has to keep its level just as the panel
        // does.
        EXPECT_EQ(store()->getPlayerTalentList()->at(1)->level, 2);
        EXPECT_EQ(played(TalentSys::kLearnSound), 0u);
        EXPECT_TRUE(warnings(panel).empty());
        ASSERT_EQ(hud->count(), 1u);
        EXPECT_EQ(dynamic_cast<eng::String*>(hud->payloads[0].object())->str(), "操作失败");

        tap(button(panel, row.button));
        EXPECT_EQ(requestsOf(row.cmd, 2).size(), 2u) << "the refusal frees the button";
        eng::Clock::advance(PendingRequest::kTimeoutMicros);  // unanswered, as nothing is read
        tap(button(panel, row.button));
        EXPECT_EQ(requestsOf(row.cmd, 3).size(), 3u) << "the time-out frees the button";
        panel->removeFromParent();
        ConnectionHandler::purgeConnectionHandler();
    }
}

TEST_F(TalentTest, ALaterPushOfTheListIsReadByIdTheLastEntryWinning) {
    setTalents({}, 2);
    // Appends a second full set to the one from setTalents, giving 32 entries. Talent 1 is now
    // entry 0 with level 0 and entry 16 with level 4.
    for (int id = 1; id <= 16; ++id)
        store()->getPlayerTalentList()->push_back(
            std::make_unique<talent_base_res>(talent_base_res{static_cast<uint32_t>(id), static_cast<uint8_t>(id == 1 ? 4 : 0)}));
    serve();
    TalentSys* panel = makePanel();
    EXPECT_EQ(levelOfCell(panel, 1), "4/5");
    // Repeated ids add no cells: still eight in the tree, not sixteen.
    EXPECT_EQ(panel->grid(0)->getGridCellAmout(), 8);
    EXPECT_TRUE(panel->isIconNormal(2));
    // The learn reply writes into that entry; an id outside 1-16 is ignored.
    push(0xF263, wire::Record().u(1).u(5).u(1), "talentLearnResPacketRcv");
    // Entry 16 took the new level while the last entry of the list, talent 16, kept its 0: the
    // reply goes to the last entry with its id, not to the end of the list.
    EXPECT_EQ(store()->getPlayerTalentList()->back()->level, 0);
    EXPECT_EQ((*store()->getPlayerTalentList())[16]->level, 5);
    EXPECT_EQ(levelOfCell(panel, 1), "5/5");
    push(0xF263, wire::Record().u(40).u(2).u(0), "talentLearnResPacketRcv");
    // The reply for id 40 also brought 0 points, yet the label keeps the 1 from the reply before
    // it, so an unknown id discards the whole reply.
    EXPECT_EQ(textOf(panel->pointsLabel()), std::string(text("currentTalentPoint")) + " 1");
}

TEST_F(TalentTest, ASchoolWithoutATableShowsNoCellsButStillResets) {
    me()->job = 3;
    setTalents({}, 5);
    serve();
    TalentSys* panel = makePanel();
    EXPECT_EQ(panel->grid(0)->getGridCellAmout(), 0);
    EXPECT_EQ(panel->grid(1)->getGridCellAmout(), 0);
    // Without cells nothing is selected, so learn returns without a warning or a request. Reset
    // names no talent and therefore still goes out.
    learn(panel);
    EXPECT_TRUE(warnings(panel).empty());
    tap(button(panel, "resetTalent"));
    EXPECT_EQ(requestsOf(0x0264, 1).size(), 1u);
    EXPECT_TRUE(requestsOf(0x0263, 1, 100).empty());
}

}  // namespace
