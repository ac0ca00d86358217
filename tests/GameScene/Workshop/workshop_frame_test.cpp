/*
 * Checks the workshop window as a frame: which view each number opens, which tab is lit, and how
 * the window is closed. Views are switched by tab taps, by view numbers and by guide steps, and
 * each way ends in one current view that the tests read back. Apart from the opening query, no
 * server is needed here.
 */
#include <gtest/gtest.h>

#include "GameScene/ItemSys/CompoundView.h"
#include "GameScene/ItemSys/EnhanceView.h"
#include "GameScene/ItemSys/ForgeView.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/Workshop/WorkshopTest.h"
#include "engine/ui/MenuItem.h"

namespace {

using workshop_test::Bytes;

class WorkshopFrameTest : public workshop_test::WorkshopTest {
protected:
    // Returns null without touching host when the window refuses the view number.
    EquipViewController* open(int tab) {
        EquipViewController* w = EquipViewController::create(tab);
        if (w) host->addChild(w);
        return w;
    }
};

TEST_F(WorkshopFrameTest, OpeningSendsTheVersionQueryAndShowsTheEnhanceTab) {
    serve();
    EquipViewController* w = open(1);
    ASSERT_NE(w, nullptr);
    auto sent = packetsOf(0x0015, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The length 0x001A is the whole packet of 26 bytes, and the command 0x0015 follows it.
    EXPECT_EQ(sent[0], hex("FF FF 00 1A 00 15 D4 8D 00 00 00 07 00 00 04 D2 00 00 10 01 00 01 03 31 2E 30"));
    EXPECT_EQ(w->shownView(), EquipViewController::kEnhance);
    EXPECT_NE(dynamic_cast<EnhanceView*>(w->currentView()), nullptr);
    EXPECT_EQ(w->highlightedTab(), EquipViewController::kEnhanceTab);
    // Tab k at 55 + k × (tab width + 20).
    for (int k = 0; k < EquipViewController::kTabCount; ++k)
        EXPECT_FLOAT_EQ(w->tab(k)->position().x, 55 + k * (100 + 20)) << k;

    // Numbers outside 1 to 4 give no window, and they must not send a query either: the count
    // stays at one.
    for (int bad : {0, 5}) EXPECT_EQ(EquipViewController::create(bad), nullptr) << bad;
    EXPECT_EQ(requestsOf(0x0015, 2, 200).size(), 1u);
}

TEST_F(WorkshopFrameTest, TheGemCompoundViewHighlightsNoTabAndATabTapReplacesIt) {
    addPiece(11001, 2, 3);
    EquipViewController* w = open(2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shownView(), EquipViewController::kCompound);
    EXPECT_NE(dynamic_cast<CompoundView*>(w->currentView()), nullptr);
    // -1 means that no tab is lit, since the compound view has none of its own.
    EXPECT_EQ(w->highlightedTab(), -1);
    tap(w->tab(EquipViewController::kEnhanceTab));
    EXPECT_EQ(w->shownView(), EquipViewController::kEnhance);
    EXPECT_EQ(w->highlightedTab(), EquipViewController::kEnhanceTab);
    EXPECT_EQ(played("music/effect/dianji.mp3"), 1u);
    for (int tab : {EquipViewController::kRefineTab, EquipViewController::kMountTab, EquipViewController::kForgeTab}) {
        tap(w->tab(tab));
        EXPECT_EQ(w->highlightedTab(), tab);
    }
    EXPECT_NE(dynamic_cast<ForgeView*>(w->currentView()), nullptr);
}

// A tap on the lit tab is not ignored. The view is built anew, which drops the choice of 12001 and
// returns to the first piece.
TEST_F(WorkshopFrameTest, ChoosingTheShownTabRebuildsItsView) {
    addPiece(11001, 2, 3);
    addPiece(12001, 3, 1);
    EquipViewController* w = open(1);
    auto* first = dynamic_cast<EnhanceView*>(w->currentView());
    ASSERT_NE(first, nullptr);
    first->selectCard(first->list().cards()[1].button);
    EXPECT_EQ(first->selectedId(), 12001u);
    tap(w->tab(EquipViewController::kEnhanceTab));
    auto* again = dynamic_cast<EnhanceView*>(w->currentView());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->selectedId(), 11001u);  // the default selection again
}

// Unknown numbers leave the very same view object in place. Steps 9 and 3 switch to the mount and
// compound views, and step 12 takes the window off its parent.
TEST_F(WorkshopFrameTest, OtherViewNumbersAndGuideStepsDoNothing) {
    EquipViewController* w = open(1);
    eng::Node* view = w->currentView();
    w->showViewLayer(6);
    w->showViewLayer(0);
    for (int step : {0, 1, 2, 14, 99}) w->doGuideByID(step);
    EXPECT_EQ(w->currentView(), view);
    EXPECT_EQ(w->parent(), host);
    w->doGuideByID(9);
    EXPECT_EQ(w->shownView(), EquipViewController::kMount);
    w->doGuideByID(3);
    EXPECT_EQ(w->shownView(), EquipViewController::kCompound);
    w->doGuideByID(12);
    EXPECT_EQ(w->parent(), nullptr);
}

// Hiding is one-way: the badge goes when the materials are gone, and a later setCanOperateTip()
// does not bring it back although they have returned. The forge tab has no badge at all.
TEST_F(WorkshopFrameTest, AHiddenBadgeStaysHiddenWhileTheWindowIsOpen) {
    me()->level = 40;
    addPiece(11001, 2, 3);
    openCells(10);
    addGoods(0, 91101, 20);
    me()->bag_silver = 100000;
    EquipViewController* w = open(1);
    ASSERT_TRUE(w->badge(EquipViewController::kEnhanceTab)->isVisible());
    store()->getBagGoodsVec()->clear();
    w->setCanOperateTip();
    EXPECT_FALSE(w->badge(EquipViewController::kEnhanceTab)->isVisible());
    addGoods(0, 91101, 20);
    w->setCanOperateTip();
    EXPECT_FALSE(w->badge(EquipViewController::kEnhanceTab)->isVisible());
    EXPECT_EQ(w->badge(EquipViewController::kForgeTab), nullptr);
}

TEST_F(WorkshopFrameTest, TheNpcDialogClosesItOnceWithTheCloseSound) {
    EquipViewController* w = open(1);
    // Holds the window, so that it can still be read and closed a second time after it has left
    // host.
    eng::RefPtr<EquipViewController> keep(w);
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_EQ(w->parent(), nullptr);
    EXPECT_EQ(played("music/effect/close.mp3"), 1u);
    // Closing a window that is already closed must not play the sound again.
    w->closeGemView();
    EXPECT_EQ(played("music/effect/close.mp3"), 1u);
}

}  // namespace
