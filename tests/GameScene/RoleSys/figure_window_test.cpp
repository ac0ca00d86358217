/*
 * Drives the character window by taps, notifications, guide steps and server replies, and checks
 * which panels show, which tab is marked and which badges are lit. makeWindow stores the new
 * window in the fixture, and shown() and tips() read it from there, so it has to be called first.
 * Tabs have an opening level: a refused switch leaves marker and panels alone and adds a tip to
 * the window. The player's level, bag, talent points and meridian state are shared store data that
 * the tests change directly, before or after the window is built.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GameScene/ItemSys/BagBgLayer.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/RoleSys/Attribute.h"
#include "GameScene/RoleSys/FigureL.h"
#include "GameScene/RoleSys/FigureSys.h"
#include "GameScene/RoleSys/TalentSys.h"
#include "GameScene/RoleSys/vesselSys.h"
#include "RoleWindowsTest.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/UniformTipsLayer.h"
#include "UIComponent/WidgetKitTest.h"
#include "engine/ui/MenuItem.h"

namespace {

using world_test::PostLog;

constexpr const char* kClick = "music/effect/dianji.mp3";

// What the tab table says is shown, as five flags and the divider.
struct Shown {
    // The constants below and shown() fill these flags by position, so a new or moved field has to
    // be changed in all of them together.
    bool equipment, attribute, bag, talent, meridian, divider;
    bool operator==(const Shown&) const = default;
};

class FigureWindowTest : public role_windows_test::RoleWindowsTest {
protected:
    FigureSys* makeWindow() {
        FigureSys* w = FigureSys::create({726, 470}, -132);
        EXPECT_NE(w, nullptr);
        // Centres the window on an 800 x 480 screen: (800 - 726) / 2 = 37 and (480 - 470) / 2 = 5.
        w->setPosition(37, 5);
        host->addChild(w, 15);
        window = w;
        return w;
    }
    // Asks the host's children instead of the window pointer, which is not reset when the window
    // closes and must not be used after that.
    bool isOpen() const { return !childrenOf<FigureSys>(host).empty(); }
    Shown shown() const {
        return {window->equipmentPanel()->isVisible(), window->attributePanel()->isVisible(),
                window->bagPanel()->isVisible(),       window->talentPanel()->isVisible(),
                window->meridianPanel()->isVisible(),  window->divider()->isVisible()};
    }
    std::vector<UniformTipsLayer*> tips() const { return childrenOf<UniformTipsLayer>(window); }
    FigureSys* window = nullptr;
};

// The equipment panel stays for both the property and the bag tab; only its right-hand neighbour
// changes. The talent view is the one without the divider.
constexpr Shown kPropertyView{true, true, false, false, false, true};
constexpr Shown kBagView{true, false, true, false, false, true};
constexpr Shown kTalentView{false, false, false, true, false, false};
constexpr Shown kMeridianView{false, false, false, false, true, true};

TEST_F(FigureWindowTest, ItOpensOnThePropertyTab) {
    makeWindow();
    EXPECT_EQ(window->markedTab(), FigureSys::kProperty);
    EXPECT_EQ(shown(), kPropertyView);
    for (int i = 0; i < FigureSys::kTabCount; ++i) {
        // Tabs stand 103 apart: tab 2 is at 101.5 + 206 = 307.5.
        EXPECT_EQ(window->tab(i)->position(), eng::Vec2(101.5f + 103 * i, 434));
        EXPECT_EQ(window->tab(i)->tag(), i);
    }
    EXPECT_TRUE(hasText(window->tab(2), "天 赋"));
    // The property tab has no badge at all, so badge(0) is null and the badge tests begin at 1.
    EXPECT_EQ(window->badge(0), nullptr);
}

TEST_F(FigureWindowTest, AClosedTabShowsItsOpeningLevelAndKeepsTheMarker) {
    makeWindow();  // level 12: talents open at 16, meridians at 22
    // Has to exist before the tap, as it is to catch the line logged when the tip opens.
    testing_support::LogCapture log;
    tap(window->tab(FigureSys::kTalent));
    EXPECT_EQ(played(kClick), 0u);
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0]->value(), 1016);
    EXPECT_EQ(tips()[0]->zOrder(), FigureSys::kTipZ);
    EXPECT_TRUE(log.contains("tip: 人物16级后开启,再不升级你就OUT了！"));
    EXPECT_EQ(window->markedTab(), FigureSys::kProperty);
    EXPECT_EQ(shown(), kPropertyView);

    // Selects a tab by its index without a tap. The level gate still applies, so 2 is refused with
    // a second tip, while 1 opens the bag.
    auto post = [](int tab) { eng::NotificationCenter::shared().post("go_playerSys_m", eng::NotificationPayload::ofInt(tab)); };
    post(2);
    EXPECT_EQ(tips().size(), 2u);
    EXPECT_EQ(window->markedTab(), FigureSys::kProperty);
    post(1);
    EXPECT_EQ(shown(), kBagView);
    EXPECT_EQ(window->markedTab(), FigureSys::kBag);
    // Indexes outside the tabs are ignored: no tip, no marker change.
    post(7);
    post(-1);
    EXPECT_EQ(shown(), kBagView);
    EXPECT_EQ(window->markedTab(), FigureSys::kBag);
    post(0);  // the marker moves, no panel changes
    EXPECT_EQ(window->markedTab(), FigureSys::kProperty);
    EXPECT_EQ(shown(), kBagView);
    // Neither the refused tap nor the switches by notification play the click.
    EXPECT_EQ(played(kClick), 0u);
}

TEST_F(FigureWindowTest, OpenTabsSwitchTheirPanelsWithAClick) {
    // Above both opening levels, 16 and 22, so no tab is refused.
    me()->level = 30;
    makeWindow();
    struct Case {
        int tab;
        Shown view;
    };
    // The property tab comes last because the window opens on it; tapped first, it would change
    // nothing and prove little.
    for (const Case& c : {Case{FigureSys::kBag, kBagView}, Case{FigureSys::kTalent, kTalentView},
                          Case{FigureSys::kMeridian, kMeridianView}, Case{FigureSys::kProperty, kPropertyView}}) {
        SCOPED_TRACE(c.tab);
        // Cleared on each pass, so the count of one belongs to this tap alone.
        eng::AudioRecorder::current()->clearCalls();
        tap(window->tab(c.tab));
        EXPECT_EQ(played(kClick), 1u);
        EXPECT_EQ(window->markedTab(), c.tab);
        EXPECT_EQ(shown(), c.view);
    }
}

TEST_F(FigureWindowTest, TheTaskDialogueAndTheBagClosingCloseIt) {
    for (const char* name : {"show_task_talk_wnd", "close_bag_layer"}) {
        SCOPED_TRACE(name);
        // Each notification closes the window, so each pass needs a new one.
        makeWindow();
        eng::AudioRecorder::current()->clearCalls();
        eng::NotificationCenter::shared().post(name);
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(played("music/effect/close.mp3"), 1u);
    }
}

TEST_F(FigureWindowTest, EveryControlAnswersTapsAndNothingBelowTheWindowDoes) {
    me()->level = 30;
    openCells(4);
    addGoods(1, 93011, 3);
    // A HUD button under the window.
    auto* hud = widget_test::Window::create();
    eng::MenuItem* hudButton = eng::MenuItem::create(hud, &widget_test::Window::onItem);
    // Covers the whole 800 x 480 screen, so a tap that gets through the window anywhere ends up in
    // hud->fired.
    hudButton->setContentSize({800, 480});
    hudButton->setTag(99);
    GxMenuEx* hudMenu = GxMenuEx::create(-2, hudButton);
    hudMenu->setPosition(0, 0);
    director().runningScene()->addChild(hud);
    director().runningScene()->addChild(hudMenu);
    makeWindow();

    tap(window->tab(FigureSys::kBag));
    EXPECT_EQ(window->markedTab(), FigureSys::kBag);
    tap(window->bagPanel()->cellAt(1));
    advance(500000);
    auto opened = childrenOf<EquipTipsLayer>(window);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->itemId(), 93011);
    // Closed by a direct call, so that the following taps meet the window with no tip above it.
    opened[0]->CloseTips(nullptr);
    eng::AudioRecorder::current()->clearCalls();
    tap(window->bagPanel()->sortButton());
    EXPECT_EQ(played("music/effect/beibaozhengli.mp3"), 1u);
    tap(window->tab(FigureSys::kTalent));
    EXPECT_EQ(window->markedTab(), FigureSys::kTalent);
    tap(window->tab(FigureSys::kMeridian));
    EXPECT_EQ(window->markedTab(), FigureSys::kMeridian);
    tap(window->tab(FigureSys::kProperty));
    EXPECT_EQ(window->markedTab(), FigureSys::kProperty);
    // Taps on empty parts of the window must be swallowed too, not only those on its controls.
    tapAt(window->convertToWorldSpace({300, 200}));  // on the window, no control there
    tapAt(window->convertToWorldSpace({5, 5}));
    EXPECT_TRUE(hud->fired.empty());
    // The close button, at the background's top right corner.
    tapAt(window->convertToWorldSpace({726 - 20, 470 - 20}));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(hud->fired.empty());
}

TEST_F(FigureWindowTest, BadgesFollowTheirChecksAtEveryRefresh) {
    makeWindow();
    auto badges = [&] {
        return std::vector<bool>{window->badge(1)->isVisible(), window->badge(2)->isVisible(),
                                 window->badge(3)->isVisible()};
    };
    EXPECT_EQ(badges(), (std::vector<bool>{false, false, false}));
    addGoods(0, 93022, 1);
    me()->level = 40;
    store()->getPlayerTalentPointStruct()->free_points = 2;
    // Entry 10 is the cost of the next cultivation. Having exactly that much, 300 of 300, is
    // enough to light the meridian badge.
    store()->getAcupointRes()->attributes[10] = 300;
    me()->cultivation = 300;
    // Hidden behind another window, the refresh still reaches the badges.
    window->setVisible(false);
    window->updateCanOperateTip();
    EXPECT_EQ(badges(), (std::vector<bool>{true, true, true}));
    struct Case {
        std::function<void()> change;
        std::vector<bool> badges;
    };
    // The changes add up, each row starting from the state the row before left. So at level 30 the
    // two talent points are still free, yet the talent badge goes out, and in the last row the
    // meridian badge lights again because 5000 covers the cost of 10 set one row earlier.
    const Case cases[] = {
        {[] { store()->getBagGoodsVec()->clear(); }, {false, true, true}},
        {[] { me()->level = 30; }, {false, false, true}},
        {[] { me()->cultivation = 299; }, {false, false, false}},
        {[] { me()->cultivation = 5000; store()->getAcupointRes()->attributes[10] = 0; }, {false, false, false}},
        {[] { store()->getAcupointRes()->attributes[10] = 10; me()->level = 25; }, {false, false, false}},
        {[] { me()->level = 35; store()->getPlayerTalentPointStruct()->free_points = 0; }, {false, false, true}},
    };
    for (const Case& c : cases) {
        c.change();
        window->updateCanOperateTip();
        EXPECT_EQ(badges(), c.badges);
    }
}

TEST_F(FigureWindowTest, TheBagBadgeFollowsEveryGoodsReply) {
    serve();
    openCells(4);
    addGoods(2, 93011, 1);
    makeWindow();
    EXPECT_TRUE(window->badge(1)->isVisible());
    // The reply alone has to update the badge: this test never calls updateCanOperateTip.
    push(0xF207, wire::Record().u(0).u(1).u(0).u(2).u(0).u(0).u(1).u(93011), "OperateGoods");
    EXPECT_FALSE(window->badge(1)->isVisible());
    push(0xF207, wire::Record().u(0).u(0).u(2).u(3).u(0).u(0).u(1).u(93021), "OperateGoods");
    EXPECT_TRUE(window->badge(1)->isVisible());
}

TEST_F(FigureWindowTest, GuideStepsOpenTheMeridiansCultivateAndClose) {
    serve();
    me()->level = 30;
    makeWindow();
    // An unknown step number does nothing.
    window->doGuideByID(9);
    EXPECT_EQ(window->markedTab(), FigureSys::kProperty);
    window->doGuideByID(1);
    EXPECT_EQ(window->markedTab(), FigureSys::kMeridian);
    EXPECT_EQ(shown(), kMeridianView);
    // Step 2 cultivates through the panel, which needs enough cultivation: 500 against a cost of
    // 100.
    store()->getAcupointRes()->attributes[10] = 100;
    store()->getAcupointRes()->acupoint = 2;
    store()->getAcupointRes()->level = 1;
    me()->cultivation = 500;
    window->doGuideByID(2);
    auto sent = requestsOf(0x0250, 2);
    ASSERT_EQ(sent.size(), 2u);  // the query when built, then one cultivation
    // The last two bytes are the role id 1001 in groups of seven bits: 7 * 128 + 0x69 = 896 + 105.
    EXPECT_EQ(bodyOf(sent[1]), item_windows_test::Bytes({0x00, 0x01, 0x87, 0x69}));
    window->doGuideByID(3);
    EXPECT_FALSE(isOpen());

    me()->level = 12;
    // Step 3 closed the first window, so the gate is tried on a new one.
    makeWindow();
    window->doGuideByID(1);  // through the gate: closed at this level
    EXPECT_EQ(window->markedTab(), FigureSys::kProperty);
    EXPECT_EQ(tips().size(), 1u);
}

}  // namespace
