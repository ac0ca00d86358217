/*
 * Drives the refine, forge and punch views through their own handlers and checks what they show,
 * warn, play and send. A refine or forge test first stocks pieces, materials and silver in the
 * store, then opens the window, so the view is built from that stock. Where a server answers, its
 * scenario is made from the store as well, and the test waits for the view's post before it looks
 * at the result. Time is moved by hand, in microseconds, to let warnings and animations end.
 */
#include <gtest/gtest.h>

#include "GameScene/ItemSys/EnhanceView.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/ItemSys/ForgeView.h"
#include "GameScene/ItemSys/PunchView.h"
#include "GameScene/ItemSys/RefineView.h"
#include "GameScene/ItemSys/WorkshopKit.h"
#include "GameScene/Workshop/WorkshopTest.h"
#include "UIComponent/PageView.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

using workshop_test::Bytes;
using workshop_test::PostLog;
namespace wk = workshop_kit;

// The refine view writes a count below the need in kShort; the forge view uses kRed for that case
// and kGreen for a count that is met.
constexpr eng::Color3B kShort{170, 17, 11};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kGreen{0, 245, 28};

// Fixture for the three views. Tests that call replaceRow open the bag cells and place their stock
// after it, so nothing set up earlier is relied on.
class RefineTest : public workshop_test::WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        openCells(20);
    }
    // Opens the window on view 1, switches to the wanted tab and returns its view. The result is
    // null when the shown view is not a View. Stock the store before the call: with a server, the
    // scenario is made from it here.
    template <class View>
    View* open(int tab, bool withServer) {
        // The server has to run before the window is created, because opening the window already
        // sends a request.
        if (withServer) serve(worldOfStore());
        window = EquipViewController::create(1);
        host->addChild(window);
        window->showViewLayer(tab);
        // Waits for the opening 0x0015 request first, so that resetting the sequence cannot change
        // that packet. From 7 on, the bytes of the next packet are fixed and the forge test can
        // compare them whole.
        if (withServer) requestsOf(0x0015, 1);
        store()->m_nPacketSeq = 7;
        return dynamic_cast<View*>(window->currentView());
    }
    // Every material of refine levels 1-3, plenty.
    static void materials(uint16_t n = 20) {
        uint16_t cell = 0;
        for (uint32_t goods : {91201u, 91202u, 91203u, 91204u}) addGoods(cell++, goods, n);
    }
    // Kept alive by host, whose child it is; this pointer holds no reference of its own.
    EquipViewController* window = nullptr;
};

// Level 29 is one short of 30 while materials and silver are plentiful, so the level is the one
// condition that can refuse the press. Stars and bonuses are still drawn: refine level 2 gives 4%
// now and 6% next.
TEST_F(RefineTest, ThePieceMustBeEnhancedToThirty) {
    addPiece(11001, 2, 29)->refine_level = 2;
    materials();
    me()->bag_silver = 100000;
    RefineView* v = open<RefineView>(EquipViewController::kRefine, false);
    ASSERT_NE(v, nullptr);
    v->refinePressed(nullptr);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("levelNotReachReqForRefine")});
    EXPECT_EQ(v->litStars(), 2);
    EXPECT_EQ(textOf(v->currentBonusLabel()), text("curAttributeBonus") + "4%");
    EXPECT_EQ(textOf(v->nextBonusLabel()), text("nextAttributeBonus") + "6%");
}

// A piece at refine level 13 has no next level, yet the press still looks at the silver before it
// reports the top.
TEST_F(RefineTest, AtTheTopTheSilverCheckComesFirst) {
    // The row ends in 800, which lies between the two amounts tried below: 100 silver fails the
    // check and 1000 passes it, which brings up the top-level warning.
    replaceRow("csv/eqRefine.csv", "0", "0,0,91201,1,91202,1,91203,1,91204,1,800");
    openCells(20);
    addPiece(11001, 2, 30)->refine_level = 13;
    me()->bag_silver = 100;
    RefineView* v = open<RefineView>(EquipViewController::kRefine, false);
    // The observer must exist before the press, since it counts the posts made from here on.
    eng::RefPtr<PostLog> guide = PostLog::observe("wm_guide_show_not_enough_guide_wnd");
    EXPECT_TRUE(hasText(v->costPanel(), text("refineReachTopLevel")));
    EXPECT_FALSE(v->materialCell(0)->isEnabled());
    EXPECT_FALSE(v->materialCount(0)->isVisible());
    v->refinePressed(nullptr);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("notEnoughMoneyRefineFailed")});
    ASSERT_EQ(guide->count(), 1u);
    // The guide post carries 2 when silver is short; the material test below gets 1 from the same
    // post.
    EXPECT_EQ(guide->payloads[0].intValue(), 2);
    // A warning stays up for three seconds. Letting 3.1 seconds pass clears the first one, so the
    // next list holds the second warning alone.
    advance(3100000);
    me()->bag_silver = 1000;
    v->refinePressed(nullptr);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("refineReachTopLevel")});
    EXPECT_EQ(v->litStars(), 13);
}

// Counts are added over the bag entries of one goods id, so two stacks of 2 meet a need of 4. A
// single insufficient slot is enough to refuse the whole refine.
TEST_F(RefineTest, AMaterialCountsWithAnEntryThatReachesIt) {
    addPiece(11001, 2, 30)->refine_level = 2;
    addGoods(0, 91201, 2);
    addGoods(1, 91201, 2);  // 4 of 4 over two entries
    addGoods(2, 91202, 3);  // 3 of 4
    addGoods(3, 91203, 3);
    // Plenty of silver, so the press gets past that check and fails on the materials.
    me()->bag_silver = 100000;
    RefineView* v = open<RefineView>(EquipViewController::kRefine, false);
    EXPECT_TRUE(v->materialSufficient(0));
    EXPECT_FALSE(v->materialSufficient(1));
    EXPECT_TRUE(v->materialSufficient(2));
    EXPECT_FALSE(v->materialSufficient(3));  // no entry of 91204
    EXPECT_EQ(textOf(v->materialCount(1)), "3/4");
    EXPECT_EQ(v->materialCount(1)->color(), kShort);
    EXPECT_EQ(textOf(v->materialCount(3)), "0/1");
    eng::RefPtr<PostLog> guide = PostLog::observe("wm_guide_show_not_enough_guide_wnd");
    v->refinePressed(nullptr);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("notEnoughMaterialForRefine")});
    ASSERT_EQ(guide->count(), 1u);
    EXPECT_EQ(guide->payloads[0].intValue(), 1);
}

// Follows one refine from the press to the answer: one packet, then the new level, the star, the
// message, the sound and the animation.
TEST_F(RefineTest, ARefineGoesOutOnceAndItsAnswerRedrawsTheStars) {
    frames("animation/refine/refine_success", "a_jlcg_%02d.png", 1, 5);
    addPiece(12001, 3, 30);
    materials();
    me()->bag_silver = 100000;
    RefineView* v = open<RefineView>(EquipViewController::kRefine, true);
    v->refinePressed(nullptr);
    v->refinePressed(nullptr);
    auto sent = packetsOf(0x0418, 1);
    ASSERT_EQ(sent.size(), 1u);
    // A header of 20 bytes and a body of 5; the next check compares the body alone.
    EXPECT_EQ(sent[0].size(), 25u);
    EXPECT_EQ(Bytes(sent[0].begin() + 20, sent[0].end()), hex("00 87 69 DD 61"));
    // Asks for two requests but waits briefly; still finding one shows that the second press sent
    // nothing.
    EXPECT_EQ(requestsOf(0x0418, 2, 100).size(), 1u);
    ASSERT_TRUE(awaitPost("refinePacketRcv"));
    EXPECT_TRUE(v->ready());
    EXPECT_EQ(store()->getEquipVec()->front()->refine_level, 1u);
    EXPECT_EQ(v->litStars(), 1);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("refineSuccess")});
    EXPECT_EQ(played("music/effect/jinglian.mp3"), 1u);
    EXPECT_NE(v->getChildByTag(RefineView::kAnimationTag), nullptr);
    // The success animation removes itself from the view; 0.6 seconds is enough for that.
    advance(600000);
    EXPECT_EQ(v->getChildByTag(RefineView::kAnimationTag), nullptr);
}

// The server answers but leaves the level as it was. The view must compare the levels to tell
// failure from success, then free the button for another try.
TEST_F(RefineTest, AnUnchangedLevelSaysTheRefineFailedAndShowsNoSuccess) {
    // The frames are registered here too, so a missing animation below cannot be put down to
    // missing pictures.
    frames("animation/refine/refine_success", "a_jlcg_%02d.png", 1, 5);
    addPiece(12001, 3, 30);
    materials();
    me()->bag_silver = 100000;
    standin_game::Scenario s = worldOfStore();
    // Makes the server refuse this command. That is why the test serves its own scenario instead
    // of calling open() with a server.
    s.world.failing.insert(0x0418);
    serve(s);
    // View number 4 opens the refine view directly, without a tab switch.
    window = EquipViewController::create(4);
    host->addChild(window);
    auto* v = dynamic_cast<RefineView*>(window->currentView());
    v->refinePressed(nullptr);
    ASSERT_TRUE(awaitPost("refinePacketRcv"));
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("smeltFailedUnknowWhy")});
    EXPECT_EQ(v->getChildByTag(RefineView::kAnimationTag), nullptr);
    EXPECT_EQ(played("music/effect/jinglian.mp3"), 0u);
    EXPECT_EQ(v->litStars(), 0);
    EXPECT_TRUE(v->ready());
    EXPECT_TRUE(v->refineButton()->isEnabled());
}

// With an empty equipment list the star bar is still built in full, and the bonus falls back to 0%
// rather than to an empty label.
TEST_F(RefineTest, WithNoEquipmentThirteenDarkStarsAndNoBonus) {
    RefineView* v = open<RefineView>(EquipViewController::kRefine, false);
    EXPECT_EQ(v->litStars(), 0);
    EXPECT_EQ(v->starBar()->childrenCount(), 13u);
    EXPECT_EQ(textOf(v->currentBonusLabel()), text("curAttributeBonus") + "0%");
}

// Refine level 3 gets a bonus of 6.75, which a piece at level 2 shows as its next one. The label
// reads 6%; rounding would give 7%.
TEST_F(RefineTest, BonusesAreTruncated) {
    replaceRow("csv/eqRefine.csv", "3", "3,6.75,91201,4,91202,4,91203,3,91204,1,3000");
    openCells(20);
    addPiece(11001, 2, 30)->refine_level = 2;
    RefineView* v = open<RefineView>(EquipViewController::kRefine, false);
    EXPECT_EQ(textOf(v->nextBonusLabel()), text("nextAttributeBonus") + "6%");
}

// --- forge ---

TEST_F(RefineTest, AShortMaterialTurnsRedAndTheButtonWarnsOnce) {
    // The forge now asks for five of 91204 and two of 91201. With three and two in the bag, the
    // first count turns red and the second stays green.
    replaceRow("csv/equip_forge.csv", "11001", "11001,91204,5,91201,2,20000,11003");
    openCells(20);
    addPiece(11001, 2, 3);
    addGoods(0, 91204, 3);
    addGoods(1, 91201, 2);
    me()->bag_silver = 100000;
    ForgeView* v = open<ForgeView>(EquipViewController::kForge, false);
    ASSERT_NE(v, nullptr);
    // The forge view's materials are slots 1 and 2, while the refine view numbers its slots from
    // 0.
    EXPECT_EQ(textOf(v->materialCount(1)), "3/5");
    EXPECT_EQ(v->materialCount(1)->color(), kRed);
    EXPECT_EQ(v->materialCount(2)->color(), kGreen);
    EXPECT_FALSE(v->ready());
    // The sound plays on both presses, even though the forge is refused. The warning appears once,
    // because the one on screen holds back the next.
    v->forgeBtnClickedCallback(nullptr);
    v->forgeBtnClickedCallback(nullptr);
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("forgeFailed")});
    EXPECT_EQ(played("music/effect/chengzhuangshenzhu.mp3"), 2u);
}

// Follows a forge from 11001 to 11003. The store changes with the answer, while the view clears
// its slots and frees its button later, in timed steps.
TEST_F(RefineTest, EnoughOfEverythingForgesAndTheAnswerRecoloursTheCard) {
    frames("animation/eq_orange/eq_forge_success_ani", "a_czdz_%d.png", 0, 14);
    addPiece(11001, 2, 3)->key = 1;
    addGoods(0, 91204, 2);
    addGoods(1, 91201, 2);
    me()->bag_silver = 100000;
    ForgeView* v = open<ForgeView>(EquipViewController::kForge, true);
    EXPECT_EQ(textOf(v->materialCount(1)), "2/2");
    EXPECT_EQ(v->materialCount(1)->color(), kGreen);
    EXPECT_TRUE(v->costIcon()->isVisible());
    v->forgeBtnClickedCallback(nullptr);
    auto sent = packetsOf(0x0419, 1);
    ASSERT_EQ(sent.size(), 1u);
    // Compared whole: the length 0x0019 is all 25 bytes, then come the command 0x0419 and, after
    // two more bytes, the sequence 7 set by open().
    EXPECT_EQ(sent[0], hex("FF FF 00 19 04 19 AE E3 00 00 00 07 00 00 04 D2 00 00 10 01 00 87 69 D5 79"));
    ASSERT_TRUE(awaitPost("eqForgePacketRcv"));
    EXPECT_EQ(store()->getEquipVec()->front()->equip_id, 11003u);
    EXPECT_EQ(v->selectedId(), 11001u);  // the selection stays on the old id
    // Stays false when no child of the first card bears the name of 11003, so this checks the new
    // name as well as its colour.
    bool purple = false;
    for (eng::Node* c : v->list().cards()[0].cell->children())
        if (textOf(c) == wk::equipName(11003)) purple = c->color() == eng::Color3B{166, 0, 255};
    EXPECT_TRUE(purple);
    // At 0.7 seconds after the answer the old counts still stand, at 0.85 they and the cost icon
    // are gone, and by 1.05 the view can forge again. The button stays blocked until after the
    // slots are cleared.
    EXPECT_FALSE(v->forgeable());
    advance(700000);
    EXPECT_EQ(textOf(v->materialCount(1)), "2/2");
    advance(150000);
    EXPECT_EQ(textOf(v->materialCount(1)), "");
    EXPECT_FALSE(v->costIcon()->isVisible());
    EXPECT_FALSE(v->forgeable());
    advance(200000);
    EXPECT_TRUE(v->forgeable());
}

TEST_F(RefineTest, ANamelessSecondMaterialDoesNotBlockAndOrangeBlanksAll) {
    addPiece(11002, 3, 12);
    addPiece(11003, 5, 3);
    addGoods(0, 91204, 1);
    me()->bag_silver = 100000;
    // The table change comes before the final stock: cells, pieces, materials and silver are all
    // set again after it.
    replaceRow("csv/equipBase_new.csv", "11003",
               "11003,华山玄铁剑,wq_hs03,wq_hs03.png,5,1,2,0,2,20,150,30,50,300,20,10,5,5,5,5,1,1,1,20");
    openCells(20);
    addPiece(11002, 3, 12);
    addPiece(11003, 5, 3);
    addGoods(0, 91204, 1);
    me()->bag_silver = 100000;
    ForgeView* v = open<ForgeView>(EquipViewController::kForge, false);
    ASSERT_EQ(v->selectedId(), 11002u);
    // The second material has no count to show and must not count as a shortage: one 91204 is
    // enough for ready().
    EXPECT_EQ(textOf(v->materialCount(2)), "");
    EXPECT_TRUE(v->ready());
    // Choosing 11003 leaves nothing to forge, so the counts, the cost icon and the piece's slot
    // are emptied instead of keeping what 11002 showed.
    v->eqCardClickedCallback(v->list().cards()[1].button);
    EXPECT_EQ(v->selectedId(), 11003u);
    EXPECT_FALSE(v->forgeable());
    EXPECT_FALSE(v->costIcon()->isVisible());
    EXPECT_EQ(textOf(v->materialCount(1)), "");
    EXPECT_EQ(v->pieceHole()->userInt(), 0);
    // The frame may not exist at all; when it does, it has to be hidden.
    if (v->orangeFrame()) EXPECT_FALSE(v->orangeFrame()->isVisible());
}

// A refused forge still posts its answer. The tip is upgradeFailed; forgeFailed is the one shown
// when materials are short and nothing is sent.
TEST_F(RefineTest, AnOldIdAnswerSaysTheForgeFailed) {
    addPiece(11001, 2, 3)->key = 1;
    addGoods(0, 91204, 2);
    addGoods(1, 91201, 2);
    me()->bag_silver = 100000;
    standin_game::Scenario s = worldOfStore();
    s.world.failing.insert(0x0419);
    serve(s);
    window = EquipViewController::create(1);
    host->addChild(window);
    window->showViewLayer(EquipViewController::kForge);
    auto* v = dynamic_cast<ForgeView*>(window->currentView());
    v->forgeBtnClickedCallback(nullptr);
    ASSERT_TRUE(awaitPost("eqForgePacketRcv"));
    EXPECT_EQ(warnings(v), std::vector<std::string>{text("upgradeFailed")});
}

// Opening the forge tab reorders the store's own vector, so the order outlives that view: 12001,
// added second, is now first in the enhance list too.
TEST_F(RefineTest, TheForgeTabSortsTheListInPlaceForTheEnhanceTab) {
    addPiece(11001, 2, 3);
    addPiece(12001, 2, 8);
    open<ForgeView>(EquipViewController::kForge, false);
    EXPECT_EQ(store()->getEquipVec()->front()->equip_id, 12001u);
    window->showEnhanceView();
    auto* enhance = dynamic_cast<EnhanceView*>(window->currentView());
    EXPECT_EQ(enhance->list().cards()[0].equipId, 12001u);
}

// --- the punch view ---

TEST_F(RefineTest, ThePunchViewLaysOutTwoPagedGridsAndSendsNothing) {
    // The punch view is created from a background sprite and becomes its child, so this test needs
    // neither the window nor a server.
    eng::Sprite* background = eng::Sprite::create("ui/public/ui_public_window_bg.png");
    host->addChild(background);
    PunchView* v = PunchView::create(background);
    ASSERT_NE(v, nullptr);
    background->addChild(v);
    for (PageView* grid : {v->equipGrid(), v->gemGrid()}) {
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->pageCount(), 5);
        // Index 39 exists, so five pages hold at least 40 cells.
        EXPECT_NE(grid->getCellBySortedIndex(39), nullptr);
    }
    // Each page moves the dot by 20, starting 40 left of the middle. With a width of 320, page 0
    // is at 120, page 3 at 180 and page 1 at 140. Dot 0 follows the equipment grid and dot 1 the
    // gem grid.
    const float w = 320;
    EXPECT_FLOAT_EQ(v->redDot(0)->position().x, w / 2 - 40);
    v->equipPageSwitched(3);
    EXPECT_FLOAT_EQ(v->redDot(0)->position().x, w / 2 - 40 + 60);
    v->gemPageSwitched(1);
    EXPECT_FLOAT_EQ(v->redDot(1)->position().x, w / 2 - 40 + 20);
}

}  // namespace
