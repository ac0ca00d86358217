#include <gtest/gtest.h>

#include "GameScene/ItemSys/CompoundPanel.h"
#include "GameScene/ItemSys/CompoundView.h"
#include "GameScene/ItemSys/CompoundViewController.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/Workshop/WorkshopTest.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

using workshop_test::PostLog;

// The panel posts this with 0 when the fourth slot fills and with -1 when a slot is emptied again;
// the window shows or hides its lines on it.
constexpr const char* kLines = "notifyRunCompoundLineAnimation";

class CompoundTest : public workshop_test::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        openCells(20);
    }
    CompoundViewController* open() {
        eng::Node* made = SystemWindows::CompoundViewController.create();
        window = dynamic_cast<CompoundViewController*>(made);
        EXPECT_NE(window, nullptr);
        if (window) host->addChild(window);
        return window;
    }
    CompoundPanel* panel() const { return window ? window->panel() : nullptr; }
    // Finds the first card of the goods, or null. The pointer leads into the panel's own list, so
    // look the card up again after anything that may rebuild or extend that list.
    const CompoundPanel::Card* card(uint32_t goods) const {
        for (const auto& c : panel()->cards())
            if (c.goodsId == goods) return &c;
        return nullptr;
    }
    void tapCard(uint32_t goods) { panel()->cardTapped(card(goods)->button); }
    // Two taps 0.1 s apart count as a double tap, which empties the slot.
    void doubleTapSlot(int slot) {
        panel()->slotTapped(panel()->slotItem(slot));
        advance(100000);
        panel()->slotTapped(panel()->slotItem(slot));
    }
    int filled() const { return filled(panel()); }
    static int filled(const CompoundPanel* p) {
        int n = 0;
        for (int i = 0; i < 4; ++i) n += p->slotGoods(i) != 0;
        return n;
    }
    std::vector<std::string> shown() const { return warnings(host); }
    int visibleLines() const {
        int n = 0;
        for (int i = 0; i < CompoundViewController::kLineCount; ++i) n += window->line(i) && window->line(i)->isVisible();
        return n;
    }
    CompoundViewController* window = nullptr;
};

TEST_F(CompoundTest, ItOpensOnTheGemTabWithoutAClickAndTheTabsRebuildTheirPanels) {
    addGoods(0, 95001, 9);
    addGoods(1, 91101, 8);
    open();
    EXPECT_EQ(window->currentKind(), CompoundViewController::kGem);
    EXPECT_NE(dynamic_cast<GemView*>(panel()), nullptr);
    EXPECT_EQ(played("music/effect/dianji.mp3"), 0u);
    tap(window->tab(1));
    EXPECT_EQ(window->currentKind(), CompoundViewController::kEnhanceStone);
    EXPECT_NE(dynamic_cast<EnhanceStone*>(panel()), nullptr);
    EXPECT_EQ(played("music/effect/dianji.mp3"), 1u);
    ASSERT_NE(card(91101), nullptr);
    tapCard(91101);
    EXPECT_EQ(filled(), 1);
    // A tap on the tab that is already current still builds the panel anew, so the piece placed
    // before is gone and the amount is back at 0.
    tap(window->tab(1));
    EXPECT_EQ(filled(), 0);
    EXPECT_EQ(panel()->amount(), 0u);
    // Guide steps 4-8 act on the gem panel only; 3 brings it back.
    for (int step = 4; step <= 8; ++step) window->doGuideByID(step);
    EXPECT_EQ(filled(), 0);
    window->doGuideByID(3);
    EXPECT_EQ(window->currentKind(), CompoundViewController::kGem);
    window->doGuideByID(4);
    EXPECT_EQ(panel()->slotGoods(0), 95001u);
}

TEST_F(CompoundTest, TheLinesShowAndHideOnTheirNotification) {
    open();
    EXPECT_EQ(visibleLines(), 0);
    eng::NotificationCenter::shared().post(kLines, eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(visibleLines(), 24);
    // The sign of the value decides, not its size: 0 and 5 both show the 24 lines and -1 hides
    // them.
    eng::NotificationCenter::shared().post(kLines, eng::NotificationPayload::ofInt(5));
    EXPECT_EQ(visibleLines(), 24);
    eng::NotificationCenter::shared().post(kLines, eng::NotificationPayload::ofInt(-1));
    EXPECT_EQ(visibleLines(), 0);
    EXPECT_EQ(window->linePoint(0), eng::Vec2(400 + 103, 258));
    EXPECT_FLOAT_EQ(window->line(5)->rotation(), 90);
    EXPECT_FLOAT_EQ(window->line(4)->rotation(), 0);
}

TEST_F(CompoundTest, TheBurstPlaysItsFramesAndGoes) {
    // The frames are registered before the post, since the burst is built from them when the
    // notification arrives. It is still there after 0.4 s and gone after 0.5 s.
    frames("animation/compound/compound_success", "a_hch_%02d.png", 20, 25);
    open();
    eng::NotificationCenter::shared().post(CompoundPanel::kSuccessNotification);
    ASSERT_NE(window->burst(), nullptr);
    EXPECT_EQ(window->burst()->position(), eng::Vec2(520, 230));
    advance(400000);
    EXPECT_NE(window->burst(), nullptr);
    advance(100000);
    EXPECT_EQ(window->burst(), nullptr);
}

TEST_F(CompoundTest, TouchesOutsideItsControlsAreSwallowed) {
    int taps = 0;
    struct Probe : eng::Ref {
        int* taps = nullptr;
        void hit(eng::Ref*) { ++*taps; }
    };
    eng::RefPtr<Probe> probe = eng::RefPtr<Probe>::adopt(new Probe);
    probe->taps = &taps;
    eng::MenuItem* item = eng::MenuItem::create(probe.get(), &Probe::hit);
    item->setContentSize({40, 40});
    item->setPosition(10, 10);
    GxMenuEx* under = GxMenuEx::create(0, item);
    under->setPosition(0, 0);
    host->addChild(under);
    // The first tap proves that the point hits the button under the window. Without it, the
    // unchanged count after opening would prove nothing.
    tapAt({30, 30});
    ASSERT_EQ(taps, 1);
    open();
    tapAt({30, 30});
    EXPECT_EQ(taps, 1);
}

TEST_F(CompoundTest, ThreePiecesFillThreeSlotsAndAreNotEnough) {
    addGoods(0, 95001, 3);
    open();
    // The fourth tap finds no piece left: 3 held less 3 placed is 0. Pressing compound still plays
    // its sound, although the warning is all that follows.
    for (int i = 0; i < 4; ++i) tapCard(95001);
    EXPECT_EQ(filled(), 3);
    EXPECT_EQ(panel()->cardCount(*card(95001)), "0");
    panel()->compoundPressed(nullptr);
    EXPECT_EQ(shown(), std::vector<std::string>{text("notEnoughMaterialForCompound")});
    EXPECT_EQ(played("music/effect/hecheng.mp3"), 1u);
    // A second warning within 1 s is not shown; after it, one is.
    advance(500000);
    panel()->compoundPressed(nullptr);
    EXPECT_EQ(shown().size(), 1u);
    advance(600000);
    EXPECT_TRUE(shown().empty());  // the first box went after its second
    panel()->compoundPressed(nullptr);
    EXPECT_EQ(shown().size(), 1u);
}

TEST_F(CompoundTest, TheAmountFollowsTheFilledSlots) {
    addGoods(0, 95001, 9);
    open();
    eng::RefPtr<PostLog> lines = PostLog::observe(kLines);
    for (int i = 0; i < 4; ++i) tapCard(95001);
    ASSERT_EQ(lines->count(), 1u);
    EXPECT_EQ(lines->payloads[0].intValue(), 0);
    EXPECT_EQ(textOf(panel()->amountLabel()), "1");
    // Nine pieces are enough for 9 / 4 = 2 compounds, so the second plus has no effect. With four
    // slots filled the amount doesn't go below 1 either, so the second minus has none.
    for (int i = 0; i < 2; ++i) panel()->plusPressed(nullptr);
    EXPECT_EQ(textOf(panel()->amountLabel()), "2");
    for (int i = 0; i < 2; ++i) panel()->minusPressed(nullptr);
    EXPECT_EQ(textOf(panel()->amountLabel()), "1");
    doubleTapSlot(2);
    EXPECT_EQ(panel()->slotGoods(2), 0u);
    EXPECT_EQ(lines->payloads.back().intValue(), -1);
    // Three slots are left with an amount of 1, so the card shows 9 - 3 = 6. Until the fourth slot
    // is filled again, plus and minus leave the amount at 0.
    EXPECT_EQ(panel()->cardCount(*card(95001)), "6");
    panel()->plusPressed(nullptr);
    panel()->minusPressed(nullptr);
    EXPECT_EQ(textOf(panel()->amountLabel()), "0");
}

TEST_F(CompoundTest, AnotherKindOfGemRestartsTheFilling) {
    addGoods(0, 95001, 9);
    addGoods(1, 95101, 4);
    addGoods(2, 95002, 4);
    open();
    tapCard(95001);
    tapCard(95001);
    EXPECT_EQ(panel()->cardCount(*card(95001)), "7");
    // The new gem can't share the slots with the old one: the two placed pieces go back to their
    // card, 7 + 2 = 9, and the tapped gem takes the first slot.
    tapCard(95101);
    EXPECT_EQ(panel()->cardCount(*card(95001)), "9");
    EXPECT_EQ(panel()->slotGoods(0), 95101u);
    EXPECT_EQ(filled(), 1);
    EXPECT_EQ(textOf(panel()->amountLabel()), "1");
    // The top grade is refused.
    tapCard(95002);
    for (int i = 0; i < 3; ++i) tapCard(95002);
    EXPECT_EQ(filled(), 4);
    panel()->compoundPressed(nullptr);
    EXPECT_EQ(shown(), std::vector<std::string>{text("cantCompoundReachTopLevel")});
}

TEST_F(CompoundTest, CompoundingSendsTheAmountAndASuccessKeepsWhatRemains) {
    addGoods(0, 95001, 9);
    me()->bag_silver = 500;
    serve(worldOfStore());
    open();
    for (int i = 0; i < 4; ++i) tapCard(95001);
    panel()->plusPressed(nullptr);
    eng::RefPtr<PostLog> fly = PostLog::observe("play_prop_animation");
    // The sequence number is part of the packet, so it is fixed here to make the bytes below
    // predictable.
    store()->m_nPacketSeq = 7;
    panel()->compoundPressed(nullptr);
    auto sent = packetsOf(0x0411, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The length 0x1B is the whole packet, 27 bytes. After the header, 0x02 is the amount and 0x85
    // 0xE6 0x19 the goods id in groups of seven bits: 5 * 16384 + 102 * 128 + 25 = 95001.
    EXPECT_EQ(sent[0], hex("FF FF 00 1B 04 11 BF F1 00 00 00 07 00 00 04 D2 00 00 10 01 00 02 85 E6 19 87 69"));
    EXPECT_FALSE(panel()->compoundButton()->isEnabled());
    ASSERT_TRUE(awaitPost("compoundPacketRcv"));
    // 9 - 8 = 1 left: slots 2-4 empty, the card at 0; two of 95002 made get a card at the end.
    EXPECT_EQ(filled(), 1);
    EXPECT_EQ(panel()->cardCount(*card(95001)), "0");
    ASSERT_NE(card(95002), nullptr);
    EXPECT_EQ(panel()->cards().back().goodsId, 95002u);
    EXPECT_EQ(panel()->cardCount(*card(95002)), "2");
    ASSERT_EQ(fly->count(), 1u);
    EXPECT_EQ(fly->payloads[0].intValue(), 95002);
    EXPECT_EQ(me()->bag_silver, 500u);
    // After a success the button stays locked for about two seconds: still disabled at 1.9 s,
    // enabled at 2.1 s.
    advance(1900000);
    EXPECT_FALSE(panel()->compoundButton()->isEnabled());
    advance(200000);
    EXPECT_TRUE(panel()->compoundButton()->isEnabled());
}

class CompoundLeftTest : public CompoundTest {
protected:
    // Compounds once with amount 1, which uses four of the held pieces, so held - 4 are left to
    // refill the slots. With 9 held, 5 are left: four go into the slots and one shows on the card.
    // With 6 the rest fills two slots, and with 4 nothing is left to keep the card.
    void compoundOnce(uint16_t held) {
        addGoods(0, 95001, held);
        serve(worldOfStore());
        open();
        for (int i = 0; i < 4; ++i) tapCard(95001);
        panel()->compoundPressed(nullptr);
        ASSERT_TRUE(awaitPost("compoundPacketRcv"));
        EXPECT_LE(panel()->amount(), 1u);
    }
};

TEST_F(CompoundLeftTest, FiveLeftKeepAllSlotsWithTheCardAtOne) {
    compoundOnce(9);
    EXPECT_EQ(filled(), 4);
    EXPECT_EQ(panel()->cardCount(*card(95001)), "1");
}

TEST_F(CompoundLeftTest, TwoLeftEmptySlotsThreeAndFourAndHideTheLines) {
    compoundOnce(6);
    EXPECT_EQ(filled(), 2);
    EXPECT_EQ(panel()->slotGoods(2), 0u);
    EXPECT_EQ(panel()->cardCount(*card(95001)), "0");
    EXPECT_EQ(visibleLines(), 0);
}

TEST_F(CompoundLeftTest, NoneLeftRemovesTheCard) {
    compoundOnce(4);
    EXPECT_EQ(filled(), 0);
    EXPECT_EQ(card(95001), nullptr);
}

// A result goods not listed yet gets its card at the end; the list moves to show it only when it then
// holds more than four cards.
class CompoundListTest : public CompoundTest {
protected:
    // Compounds four of eight 95001 with one of each other gem beside them; whether the list moved.
    bool movedBeside(std::initializer_list<uint32_t> others) {
        // Eight pieces leave four after the compound, so the card of 95001 stays and the result
        // adds one: others + 2 cards. Three others make five and the list moves; two make four and
        // it doesn't.
        addGoods(0, 95001, 8);
        uint16_t cell = 1;
        for (uint32_t gem : others) addGoods(cell++, gem, 1);
        serve(worldOfStore());
        open();
        const eng::Vec2 before = panel()->grid()->position();
        for (int i = 0; i < 4; ++i) tapCard(95001);
        panel()->compoundPressed(nullptr);
        EXPECT_TRUE(awaitPost("compoundPacketRcv"));
        EXPECT_EQ(panel()->cards().back().goodsId, 95002u);
        EXPECT_EQ(panel()->cards().size(), others.size() + 2);
        const eng::Vec2 after = panel()->grid()->position();
        if (after == before) return false;
        EXPECT_EQ(after, eng::Vec2(0, panel()->grid()->contentSize().height));
        return true;
    }
};

TEST_F(CompoundListTest, AFifthCardMovesTheListToIt) { EXPECT_TRUE(movedBeside({95101, 95201, 95301})); }

TEST_F(CompoundListTest, AFourthCardLeavesTheListWhereItIs) { EXPECT_FALSE(movedBeside({95101, 95201})); }

// The stone panel refills after a success from the first bag entry alone: four of its six taken, the
// two left keep two slots, although the second entry holds five more.
TEST_F(CompoundTest, TheStonePanelRefillsFromTheFirstEntryAfterASuccess) {
    addGoods(0, 91101, 6);
    addGoods(1, 91101, 5);
    serve(worldOfStore());
    open();
    tap(window->tab(1));
    for (int i = 0; i < 4; ++i) tapCard(91101);
    ASSERT_EQ(filled(), 4);
    panel()->compoundPressed(nullptr);
    ASSERT_EQ(requestsOf(0x0411, 1).size(), 1u);
    ASSERT_TRUE(awaitPost("compoundPacketRcv"));
    EXPECT_EQ(filled(), 2);
    EXPECT_EQ(panel()->slotGoods(2), 0u);
    EXPECT_EQ(panel()->cardCount(*card(91101)), "0");
}

TEST_F(CompoundTest, AFailureSaysSoAndReenablesAtOnce) {
    addGoods(0, 95001, 4);
    standin_game::Scenario s = worldOfStore();
    // The refusal is set on the scenario before it is served. A refused compound uses nothing, so
    // the four slots stay filled and the button needs no waiting time.
    s.world.failing.insert(0x0411);
    serve(s);
    open();
    for (int i = 0; i < 4; ++i) tapCard(95001);
    panel()->compoundPressed(nullptr);
    ASSERT_TRUE(awaitPost("compoundPacketRcv"));
    EXPECT_EQ(shown(), std::vector<std::string>{"合成失败"});
    EXPECT_TRUE(panel()->compoundButton()->isEnabled());
    EXPECT_EQ(filled(), 4);
}

TEST_F(CompoundTest, AnUnansweredCompoundFreesTheButtonAfterFiveSeconds) {
    addGoods(0, 95001, 9);
    standin_game::Scenario s = worldOfStore();
    s.ignored.insert(0x0411);
    serve(s);
    open();
    for (int i = 0; i < 4; ++i) tapCard(95001);
    panel()->compoundPressed(nullptr);
    panel()->compoundPressed(nullptr);  // the guide may press a disabled button
    ASSERT_EQ(requestsOf(0x0411, 1).size(), 1u);
    // Asks for two requests within a short wait and must still find one: the second press was
    // dropped while the first was pending.
    EXPECT_EQ(requestsOf(0x0411, 2, 100).size(), 1u);
    advance(4900000);
    EXPECT_FALSE(panel()->compoundButton()->isEnabled());
    advance(200000);
    EXPECT_TRUE(panel()->compoundButton()->isEnabled());
    panel()->compoundPressed(nullptr);
    EXPECT_EQ(requestsOf(0x0411, 2).size(), 2u);
}

TEST_F(CompoundTest, TheStonePanelCountsTheFirstEntry) {
    addGoods(0, 91101, 3);
    addGoods(1, 91101, 5);
    open();
    tap(window->tab(1));
    for (int i = 0; i < 4; ++i) tapCard(91101);
    EXPECT_EQ(filled(), 4);
    // Filling and compounding count differently here: the slots took four pieces, more than the
    // first entry holds, but the compound is judged by that entry's 3 and refused.
    panel()->compoundPressed(nullptr);  // the first entry holds 3
    EXPECT_EQ(shown(), std::vector<std::string>{text("notEnoughMaterialForCompound")});
    doubleTapSlot(0);
    EXPECT_EQ(panel()->cardCount(*card(91101)), "0");  // 3 - 3 still placed
}

TEST_F(CompoundTest, TheWorkshopViewListsEntriesAndSendsAmountZero) {
    addGoods(0, 95001, 9);  // type 50: not listed
    addGoods(1, 95101, 3);
    addGoods(2, 95101, 8);
    EquipViewController* w = EquipViewController::create(2);
    host->addChild(w);
    auto* view = dynamic_cast<CompoundView*>(w->currentView());
    ASSERT_NE(view, nullptr);
    // This view has a card for each bag entry, so 95101 appears twice, with 3 and with 8. Its
    // slots may mix pieces of both entries, as the fourth slot below shows.
    ASSERT_EQ(view->cards().size(), 2u);
    EXPECT_EQ(view->cardCount(view->cards()[0]), "3");
    EXPECT_EQ(view->cardCount(view->cards()[1]), "8");
    for (int i = 0; i < 4; ++i) view->cardTapped(view->cards()[0].button);
    EXPECT_EQ(view->slotGoods(3), 0u);  // three pieces in that entry
    view->cardTapped(view->cards()[1].button);
    EXPECT_EQ(view->slotGoods(3), 95101u);
    view->compoundPressed(nullptr);  // the first entry holds 3: nothing, no message
    EXPECT_TRUE(warnings(w).empty());
    EXPECT_TRUE(view->compoundButton()->isEnabled());
    view->autoCompoundPressed();  // does nothing
    EXPECT_EQ(view->slotGoods(0), 95101u);

    // With 10 in the first entry the request goes out, always with amount 0.
    (*store()->getBagGoodsVec())[1]->count = 10;
    standin_game::Scenario s = worldOfStore();
    s.world.compounds[95101] = 95201;
    serve(s);
    // The view is built again to read the new count, so the old view pointer must be replaced
    // before it is used.
    w->showCompoundView();
    view = dynamic_cast<CompoundView*>(w->currentView());
    for (int i = 0; i < 4; ++i) view->cardTapped(view->cards()[0].button);
    store()->m_nPacketSeq = 7;
    view->compoundPressed(nullptr);
    auto sent = packetsOf(0x0411, 1);
    ASSERT_EQ(sent.size(), 1u);
    // An amount of 0 is left out, not sent as a zero byte: the leading byte is 0x80 and the length
    // 0x1A, one less than with an amount. The goods id 0x85 0xE6 0x7D is 94976 + 125 = 95101.
    EXPECT_EQ(sent[0], hex("FF FF 00 1A 04 11 98 E1 00 00 00 07 00 00 04 D2 00 00 10 01 80 85 E6 7D 87 69"));
    ASSERT_TRUE(awaitPost("compoundPacketRcv"));
    EXPECT_EQ(view->cardCount(view->cards()[0]), "2");  // 6 left in the entry: 6 - 4
    EXPECT_EQ(filled(view), 4);
    EXPECT_EQ(view->cards().back().goodsId, 95201u);
    EXPECT_EQ(warnings(w), std::vector<std::string>{text("compoundSuccess")});
    // The lock after a success is about one second in this view, half of that in the compound
    // window.
    advance(900000);
    EXPECT_FALSE(view->compoundButton()->isEnabled());
    advance(200000);
    EXPECT_TRUE(view->compoundButton()->isEnabled());
}

}  // namespace
