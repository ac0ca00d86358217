#include <gtest/gtest.h>

#include "GameScene/ItemSys/EnhanceView.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/ItemSys/WorkshopKit.h"
#include "GameScene/Workshop/WorkshopTest.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

using workshop_test::Bytes;
using workshop_test::PostLog;
namespace wk = workshop_kit;

// Notification posted when something is short; its integer says what. A plain or continuous
// enhance posts 1 for stones and 2 for silver. An upgrade posts 3 for stones (91101), 1 for iron
// (91202) and 2 for silver.
constexpr const char* kGuide = "wm_guide_show_not_enough_guide_wnd";

// Fixture for a level 40 player with 20 open cells. The level matters to the tests: it puts the
// enhance cap at 30, so a different value here moves the edge that the first test checks.
class EnhanceTest : public workshop_test::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        me()->level = 40;
        openCells(20);
    }
    // The window on its enhance tab, against a stand-in holding the store's world.
    EnhanceView* open(bool withServer = true) {
        // The server must be up before the window is created, since opening it leads to request
        // 0x0015. The sequence number is set to 7 after that request has been seen, so the next
        // packet can be compared byte for byte. Pass false when no server is needed or when the
        // test has already served its own scenario.
        if (withServer) serve(worldOfStore());
        window = EquipViewController::create(1);
        host->addChild(window);
        if (withServer) requestsOf(0x0015, 1);
        store()->m_nPacketSeq = 7;
        return dynamic_cast<EnhanceView*>(window->currentView());
    }
    void press(EnhanceView* v, bool continuous = false) { tap(continuous ? v->continuousButton() : v->enhanceButton()); }
    // Requests add up over a test. Asking for one more than expected, with a short wait, gives an
    // unwanted request time to show up before the count is compared.
    std::vector<standin_game::Request> enhances(size_t atLeast = 0, int ms = 300) const {
        return requestsOf(0x0415, atLeast, ms);
    }
    std::vector<std::string> shownWarnings() const { return warnings(window); }
    // The value labels of a panel in the order drawn.
    static std::vector<std::string> panelTexts(const eng::Node* panel) { return textsUnder(panel); }
    // Null until open() or the test itself creates the window, so shownWarnings() can be used only
    // after that.
    EquipViewController* window = nullptr;
};

// With the player at 40, a piece at 29 may still be enhanced and one at 30 may not. The first half
// compares the whole packet: its length field 0x19 is 25 bytes, and the 07 is the sequence number
// set in open().
TEST_F(EnhanceTest, TheLevelCapRefusesAtThirtyAndLetsTwentyNineThrough) {
    addPiece(11001, 2, 29);
    addGoods(0, 91101, 10);
    me()->bag_silver = 100000;
    EnhanceView* v = open();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->selectedId(), 11001u);
    press(v);
    auto sent = enhances(1, 1000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].packet, hex("FF FF 00 19 04 15 FB 69 00 00 00 07 00 00 04 D2 00 00 10 01 80 87 69 D5 79"));

    // At 30 the cap comes first, also with too little silver.
    store()->getEquipVec()->front()->inten_level = 30;
    // Silver is taken away so that two reasons to refuse hold at once; the text that appears then
    // shows which check runs first.
    me()->bag_silver = 0;
    window->showEnhanceView();
    // The view is fetched again after showEnhanceView(), so that the press goes to the current one
    // and not through the earlier pointer.
    v = dynamic_cast<EnhanceView*>(window->currentView());
    advance(3000000);
    press(v);
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("enhanceFailedLevelUpFirst")});
    // The total is still the one request sent at level 29.
    EXPECT_EQ(enhances(2, 100).size(), 1u);
}

// The box and the guide post follow different rules. Presses fall at 0 s, 2.5 s and 3.1 s: the
// first opens the box, the second falls inside the 3 s hold and only posts the guide, the third
// opens the box again.
TEST_F(EnhanceTest, ShortSilverWarnsOnceInThreeSecondsAndPostsTheGuideEachPress) {
    addPiece(11001, 2, 3);
    addGoods(0, 91101, 10);
    me()->bag_silver = 100;
    EnhanceView* v = open();
    eng::RefPtr<PostLog> guide = PostLog::observe(kGuide);
    press(v);
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("enhanceInsufficientMoney")});
    ASSERT_EQ(guide->count(), 1u);
    EXPECT_EQ(guide->payloads[0].intValue(), 2);
    advance(2500000);  // the box went after 2 s; the hold lasts 3 s
    press(v);
    EXPECT_EQ(guide->count(), 2u);
    EXPECT_TRUE(shownWarnings().empty());
    advance(600000);
    press(v);
    EXPECT_EQ(shownWarnings().size(), 1u);
    EXPECT_TRUE(enhances(1, 100).empty());
}

// The table row is replaced by one that lists 5 of stone 91101, and the bag holds two stacks of 3.
// Together they make 6, enough for the single enhance, but neither stack reaches 5 alone, so the
// continuous one is refused with kind 1.
TEST_F(EnhanceTest, StonesAddUpForTheSingleEnhanceButNotForTheContinuousOne) {
    replaceRow("csv/eqEnhance_new.csv", "11001", "11001,91101,5,0,0,500,5,2,5,20,2,1,1,1,1,1");
    me()->level = 40;
    openCells(20);
    addPiece(11001, 2, 3);
    addGoods(0, 91101, 3);
    addGoods(1, 91101, 3);
    me()->bag_silver = 100000;
    EnhanceView* v = open();
    eng::RefPtr<PostLog> guide = PostLog::observe(kGuide);
    press(v, true);
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("notEnoughMaterialEnhanceFailed")});
    ASSERT_EQ(guide->count(), 1u);
    EXPECT_EQ(guide->payloads[0].intValue(), 1);
    // The refused continuous press must leave the single button usable, or the next press would
    // send nothing.
    EXPECT_TRUE(v->enhanceButton()->isEnabled());
    press(v);
    auto sent = enhances(1, 1000);
    ASSERT_EQ(sent.size(), 1u);
    // These five bytes are the tail of the full packet in the first test, as the piece and the
    // button are the same.
    EXPECT_EQ(bodyOf(sent[0]), hex("80 87 69 D5 79"));
}

// Checks both sides of the half second: still disabled at 0.4 s, enabled at 0.500001 s. The
// scenario is served by hand because open() would serve the plain world, which answers the
// request.
TEST_F(EnhanceTest, TheButtonComesBackHalfASecondAfterASendAndAtOnceAfterARefusal) {
    addPiece(11001, 2, 3);
    addGoods(0, 91101, 10);
    me()->bag_silver = 100000;
    standin_game::Scenario s = worldOfStore();
    s.ignored.insert(0x0415);  // no answer comes to shorten the wait
    serve(s);
    window = EquipViewController::create(1);
    host->addChild(window);
    auto* v = dynamic_cast<EnhanceView*>(window->currentView());
    press(v);
    EXPECT_FALSE(v->enhanceButton()->isEnabled());
    press(v);  // a disabled button sends nothing
    advance(400000);
    EXPECT_FALSE(v->enhanceButton()->isEnabled());
    advance(100001);
    EXPECT_TRUE(v->enhanceButton()->isEnabled());
    // The first call waits for the request to arrive; the second gives a request from the press on
    // the disabled button time to appear.
    EXPECT_EQ(enhances(1, 1000).size(), 1u);
    EXPECT_EQ(enhances(2, 100).size(), 1u);

    me()->level = 10;  // below 10 + the level every enhance is refused
    press(v);
    // No time is advanced after the press, so a refusal must not start the half second wait.
    EXPECT_TRUE(v->enhanceButton()->isEnabled());
}

// The raised level in the store marks the moment the answer was taken in. From there the button is
// still disabled after 0.2 s and enabled after 0.300001 s.
TEST_F(EnhanceTest, ASuccessfulAnswerReenablesThreeTenthsOfASecondLater) {
    addPiece(11001, 2, 3);
    addGoods(0, 91101, 10);
    me()->bag_silver = 100000;
    EnhanceView* v = open();
    press(v);
    ASSERT_TRUE(pollUntil([&] { return store()->getEquipVec()->front()->inten_level == 4; }));
    advance(200000);
    EXPECT_FALSE(v->enhanceButton()->isEnabled());
    advance(100001);
    EXPECT_TRUE(v->enhanceButton()->isEnabled());
}

// Both pieces start at 5 and 12001 is listed first. The second card, 11001, is enhanced to 6 and
// has to move to the top, and the selection must follow the piece rather than stay at index 1.
TEST_F(EnhanceTest, AnEnhanceAnswerRedrawsTheCardPlaysAndResortsTheList) {
    frames("animation/enhance/enhanceSuccessAni", "a_qhcg_%d.png", 25, 30);
    addPiece(12001, 3, 5);
    addPiece(11001, 2, 5);
    addGoods(0, 91101, 10);
    me()->bag_silver = 100000;
    EnhanceView* v = open();
    ASSERT_EQ(v->selectedId(), 12001u);
    v->selectCard(v->list().cards()[1].button);
    ASSERT_EQ(v->selectedId(), 11001u);
    press(v);
    // The sound is used as the sign that the answer has been handled; looking at the cards earlier
    // could find the old list.
    ASSERT_TRUE(pollUntil([&] { return played("music/effect/qianghua.mp3") == 1; }));
    // 11001 went to 6, above 12001: the list was sorted again and rebuilt.
    ASSERT_EQ(v->list().cards().size(), 2u);
    EXPECT_EQ(v->list().cards()[0].equipId, 11001u);
    EXPECT_EQ(textOf(v->list().cards()[0].cell->getChildByTag(wk::kLevelTag)), "+ 6");
    EXPECT_EQ(v->selectedId(), 11001u);
    EXPECT_TRUE(v->list().cards()[0].frame->isVisible());
    EXPECT_FALSE(v->list().cards()[1].frame->isVisible());
    EXPECT_EQ(played("music/effect/BE003.wav"), 1u);
    // The success frames run up to the first missing one, then the sprite goes.
    bool animating = false;
    // The success sprite is recognised by its z order of 300 among the view's children, so another
    // child at 300 would upset both checks.
    for (eng::Node* c : v->children()) animating |= c->zOrder() == 300;
    EXPECT_TRUE(animating);
    advance(700000);
    animating = false;
    for (eng::Node* c : v->children()) animating |= c->zOrder() == 300;
    EXPECT_FALSE(animating);
}

// The server does answer here, but with a failure. The button is back without any advance of the
// clock, unlike the 0.3 s after a success, and the level and the sound stay untouched.
TEST_F(EnhanceTest, AFailedAnswerOnlyReenablesTheButton) {
    addPiece(11001, 2, 3);
    addGoods(0, 91101, 10);
    me()->bag_silver = 100000;
    standin_game::Scenario s = worldOfStore();
    s.world.failing.insert(0x0415);
    serve(s);
    window = EquipViewController::create(1);
    host->addChild(window);
    auto* v = dynamic_cast<EnhanceView*>(window->currentView());
    press(v);
    ASSERT_TRUE(awaitPost("enhancePacketRcv"));
    EXPECT_TRUE(v->enhanceButton()->isEnabled());
    EXPECT_EQ(played("music/effect/qianghua.mp3"), 0u);
    EXPECT_EQ(store()->getEquipVec()->front()->inten_level, 3u);
}

TEST_F(EnhanceTest, AtTheUpgradeLevelTheEnhanceButtonUpgrades) {
    // The upgrade turns id 11001 into 11002, so the card can't be found by its old id afterwards;
    // the key is what stays the same.
    addPiece(11001, 2, 10)->key = 1;
    addGoods(0, 91101, 10);
    addGoods(1, 91202, 2);
    me()->bag_silver = 100000;
    EnhanceView* v = open();
    ASSERT_TRUE(v->upgradeMode());
    EXPECT_EQ(textOf(v->enhanceLabel()), text("equipUpgradeTitle"));
    eng::RefPtr<PostLog> guide = PostLog::observe(kGuide);
    press(v);
    // At level 10 the same button sends 0x0417 in place of 0x0415. The body differs from that of
    // an enhance only in its first byte, 00 instead of 80.
    auto sent = requestsOf(0x0417, 1, 1000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), hex("00 87 69 D5 79"));
    EXPECT_EQ(guide->count(), 0u);
    EXPECT_TRUE(enhances(1, 100).empty());
    // The answer: the card now shows 11002 by its key, upgrade mode ends.
    ASSERT_TRUE(pollUntil([&] { return played("music/effect/BE003.wav") == 1; }));
    EXPECT_EQ(store()->getEquipVec()->front()->equip_id, 11002u);
    EXPECT_EQ(v->selectedId(), 11002u);
    EXPECT_FALSE(v->upgradeMode());
    EXPECT_EQ(v->list().cards()[0].equipId, 11002u);
    EXPECT_TRUE(hasText(v->list().cards()[0].cell, wk::equipName(11002)));
}

// An upgrade answer that still names the selected piece is a failure: "upgradeFailed" (held 3 s), and the
// card, the selection and the upgrade mode stay as they were.
TEST_F(EnhanceTest, AnUpgradeAnswerWithTheSameIdSaysTheUpgradeFailed) {
    addPiece(11001, 2, 10)->key = 1;
    addGoods(0, 91101, 10);
    addGoods(1, 91202, 2);
    me()->bag_silver = 100000;
    standin_game::Scenario s = worldOfStore();
    s.world.failing.insert(0x0417);  // answered with the piece unchanged
    serve(s);
    // The scenario with the failing upgrade is already being served; open(true) would serve the
    // plain world instead.
    EnhanceView* v = open(false);
    ASSERT_TRUE(v->upgradeMode());
    press(v);
    ASSERT_EQ(requestsOf(0x0417, 1, 1000).size(), 1u);
    ASSERT_TRUE(pollUntil([&] { return !shownWarnings().empty(); }));
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("upgradeFailed")});
    EXPECT_EQ(store()->getEquipVec()->front()->equip_id, 11001u);
    EXPECT_EQ(v->selectedId(), 11001u);
    EXPECT_TRUE(v->upgradeMode());
    EXPECT_EQ(v->list().cards()[0].equipId, 11001u);
    EXPECT_EQ(played("music/effect/BE003.wav"), 0u);
}

TEST_F(EnhanceTest, TheUpgradeCheckNamesWhatIsShort) {
    struct Case {
        uint16_t stones, iron;
        uint32_t silver;
        int kind;
    };
    // 10 stones, 2 iron and 100000 silver are enough for this upgrade, as the test above shows.
    // Each case cuts one of them: 1 stone gives kind 3, 1 iron gives kind 1, 10 silver gives kind
    // 2. The warning text is the same for all three, so only the guide's payload tells them apart.
    for (const Case& c : {Case{1, 2, 100000, 3}, Case{10, 1, 100000, 1}, Case{10, 2, 10, 2}}) {
        // The cases share one fixture, so the pieces, goods and windows of the case before are
        // removed; otherwise older stock or an older window would mix into the result.
        store()->getEquipVec()->clear();
        store()->getBagGoodsVec()->clear();
        addPiece(11001, 2, 10);
        addGoods(0, 91101, c.stones);
        addGoods(1, 91202, c.iron);
        me()->bag_silver = c.silver;
        for (auto* w : childrenOf<EquipViewController>(host)) w->removeFromParent();
        EnhanceView* v = open(false);
        eng::RefPtr<PostLog> guide = PostLog::observe(kGuide);
        press(v);
        EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("upgradeFailedInsufficientMaterial")}) << c.kind;
        ASSERT_EQ(guide->count(), 1u);
        EXPECT_EQ(guide->payloads[0].intValue(), c.kind);
    }
}

// For a player at 40, level 30 is also where the level cap refuses, yet the expected text is
// "reachTopLevel". The final level therefore has to be checked before the cap.
TEST_F(EnhanceTest, AFinalLevelShowsNoCostNoPreviewAndStopsTheGlow) {
    frames("animation/enhance/frameAni", "a_qhxsk_%02d.png", 12, 19);
    addPiece(11003, 4, 30);
    addPiece(11001, 2, 3);
    EnhanceView* v = open(false);
    ASSERT_EQ(v->selectedId(), 11003u);
    EXPECT_TRUE(v->finalLevel());
    EXPECT_EQ(v->materialPanel()->childrenCount(), 0u);
    EXPECT_EQ(v->previewPanel()->childrenCount(), 0u);
    EXPECT_EQ(v->getChildByTag(EnhanceView::kIdleTag), nullptr);
    press(v);
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("reachTopLevel")});
    // Another piece brings the glow back.
    v->selectCard(v->list().cards()[1].button);
    EXPECT_NE(v->getChildByTag(EnhanceView::kIdleTag), nullptr);
}

TEST_F(EnhanceTest, WithNoEquipmentBothButtonsSayNothingIsSelected) {
    EnhanceView* v = open(false);
    EXPECT_TRUE(v->list().cards().empty());
    press(v);
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("noEqSelected")});
    // The first box is gone after 2.1 s, so the one read next must come from the continuous
    // button.
    advance(2100000);
    press(v, true);
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{text("noEqSelected")});
}

TEST_F(EnhanceTest, ThePreviewRoundsTheExactValueUp) {
    // 11001 at 9, refine 5 (10 %): attack (50 + 5 × 10) × 1.1 = 110; a floating product would give 111.
    player_equip_res_s* p = addPiece(11001, 2, 9);
    p->refine_level = 5;
    // 95 is the attack at level 9, 50 + 5 × 9. The preview is for level 10 and is worked out from
    // base and increment, so 110 is expected and not 95 × 1.1 = 104.5.
    p->attributes[6] = 95;  // attack
    p->attributes[8] = 50;  // fate
    EnhanceView* v = open(false);
    std::vector<std::string> preview = panelTexts(v->previewPanel());
    EXPECT_NE(std::find(preview.begin(), preview.end(), "110"), preview.end());
    EXPECT_EQ(std::find(preview.begin(), preview.end(), "111"), preview.end());

    // At the upgrade level 10: the base of 11002 (fate 50) × 1.1 = 55, the same level, the next colour.
    p->inten_level = 10;
    // The piece was changed directly in the store; selecting its card again makes the view redraw
    // the preview from the new level.
    v->selectCard(v->list().cards()[0].button);
    preview = panelTexts(v->previewPanel());
    EXPECT_NE(std::find(preview.begin(), preview.end(), "55"), preview.end());
    EXPECT_EQ(std::find(preview.begin(), preview.end(), "56"), preview.end());
    EXPECT_NE(std::find(preview.begin(), preview.end(), " +10"), preview.end());
    EXPECT_NE(std::find(preview.begin(), preview.end(), wk::equipName(11002)), preview.end());

    struct Case {
        // The value shown is (base + increment × steps) raised by percent and rounded up to a
        // whole number. The percentage is passed as text.
        int64_t base, increment, steps;
        const char* percent;
        int64_t shown;
    };
    // 100 raised by 0.2 % is 100.2 and becomes 101, and 3 raised by 33.333 % is just under 4 and
    // becomes 4. Exact results must not move: 50 + 5 × 10 = 100 raised by 10 % stays 110, and 50
    // becomes 55.
    for (const Case& c : {Case{100, 0, 0, "0.2", 101}, Case{100, 0, 0, "0", 100}, Case{50, 5, 10, "10", 110},
                          Case{50, 0, 0, "10", 55}, Case{0, 0, 0, "-5", 0}, Case{3, 0, 0, "33.333", 4}})
        EXPECT_EQ(wk::scaledUp(c.base, c.increment, c.steps, wk::percentHundredths(c.percent)), c.shown) << c.percent;
}

TEST_F(EnhanceTest, APurplePieceStaysPurpleInThePreview) {
    addPiece(11002, 4, 20)->attributes[6] = 10;
    EnhanceView* v = open(false);
    // Starts as false, so the test also fails when no label in the preview carries the name of
    // 11003, the piece that 11002 at level 20 turns into.
    bool purple = false;
    for (eng::Node* c : v->previewPanel()->children())
        if (textOf(c) == wk::equipName(11003)) purple = c->color() == eng::Color3B{166, 0, 255};
    EXPECT_TRUE(purple);
}

}  // namespace
