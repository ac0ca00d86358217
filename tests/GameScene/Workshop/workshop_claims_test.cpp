// The workshop's paid requests against the stand-in's refusals ("fail" lines): a double tap sends
// one request, the refusal says so without a success sound or animation and leaves the piece as it
// was, and the button sends again once the answer came or, without one, after the time-out.

#include <gtest/gtest.h>

#include <functional>

#include "GameScene/ItemSys/EnhanceView.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/ItemSys/ForgeView.h"
#include "GameScene/ItemSys/RefineView.h"
#include "GameScene/Workshop/WorkshopTest.h"
#include "Net/PendingRequest.h"
#include "engine/time/Clock.h"
#include "engine/ui/MenuItem.h"

namespace {

// The members are public because the row functions get the fixture as a plain reference: a test
// class derived from it could not reach protected members that way.
class WorkshopClaimsTest : public workshop_test::WorkshopTest {
public:
    void SetUp() override {
        WorkshopTest::SetUp();
        me()->level = 40;
        me()->bag_silver = 100000;
        openCells(20);
    }
    // The window is released before the base class takes its world down. This also covers a test
    // that an ASSERT ended halfway, with the window still held.
    void TearDown() override {
        window.reset();
        WorkshopTest::TearDown();
    }
    // Looks the view up afresh on each call and returns null for another type. The row functions
    // use the result unchecked, so the row's tab must be the one shown.
    template <class View>
    View* view() const {
        return dynamic_cast<View*>(window->currentView());
    }
    // A counted reference, so the window stays valid from its creation until reset(), whether or
    // not it has a parent.
    eng::RefPtr<EquipViewController> window;
};

// One paid button. The loop calls stock before it makes the server's world, tap with the window
// open, and refused once the answer has been read.
struct Paid {
    const char* name;
    uint16_t cmd;
    int tab;
    // The piece and the materials the request needs.
    std::function<void(WorkshopClaimsTest&)> stock;
    std::function<void(WorkshopClaimsTest&)> tap;
    // The refusal's tip, the piece as it was, no success.
    std::function<void(WorkshopClaimsTest&)> refused;
};

// Runs the same course for each button. The requests seen by the server add up over a row: one
// after the double tap, two after the refusal has freed the button, three after the time-out.
TEST_F(WorkshopClaimsTest, EachPaidButtonSendsOnceUntilItsRefusalOrTheTimeOut) {
    const std::vector<Paid> rows = {
        {"enhance", 0x0415, EquipViewController::kEnhance,
         [](WorkshopClaimsTest&) {
             addPiece(11001, 2, 3);
             addGoods(0, 91101, 10);
         },
         [](WorkshopClaimsTest& t) {
             auto* v = t.view<EnhanceView>();
             v->pressButton(v->enhanceButton());
         },
         [](WorkshopClaimsTest& t) {
             // The level is still the 3 that the piece was stocked with.
             EXPECT_EQ(store()->getEquipVec()->front()->inten_level, 3u);
             EXPECT_EQ(played("music/effect/qianghua.mp3"), 0u);
             EXPECT_TRUE(t.view<EnhanceView>()->enhanceButton()->isEnabled());
         }},
        {"upgrade", 0x0417, EquipViewController::kEnhance,
         [](WorkshopClaimsTest&) {
             // At enhance level 10 the same button upgrades the piece, so it sends 0x0417 where
             // the row above, at level 3, sends 0x0415.
             addPiece(11001, 2, 10)->key = 1;
             addGoods(0, 91101, 10);
             addGoods(1, 91202, 2);
         },
         [](WorkshopClaimsTest& t) {
             auto* v = t.view<EnhanceView>();
             // A failed ASSERT leaves just this function, not the test; the loop's count of
             // requests then fails in its turn.
             ASSERT_TRUE(v->upgradeMode());
             v->pressButton(v->enhanceButton());
         },
         [](WorkshopClaimsTest& t) {
             EXPECT_EQ(warnings(t.window.get()), std::vector<std::string>{text("upgradeFailed")});
             EXPECT_EQ(store()->getEquipVec()->front()->equip_id, 11001u);
             EXPECT_EQ(played("music/effect/BE003.wav"), 0u);
             EXPECT_TRUE(t.view<EnhanceView>()->enhanceButton()->isEnabled()) << "freed by the answer";
         }},
        {"refine", 0x0418, EquipViewController::kRefine,
         [](WorkshopClaimsTest&) {
             // Level 30 is the lowest at which a refine is accepted.
             addPiece(12001, 3, 30);
             uint16_t cell = 0;
             for (uint32_t goods : {91201u, 91202u, 91203u, 91204u}) addGoods(cell++, goods, 20);
         },
         [](WorkshopClaimsTest& t) { t.view<RefineView>()->refinePressed(nullptr); },
         [](WorkshopClaimsTest& t) {
             auto* v = t.view<RefineView>();
             EXPECT_EQ(warnings(v), std::vector<std::string>{text("smeltFailedUnknowWhy")});
             EXPECT_EQ(store()->getEquipVec()->front()->refine_level, 0u);
             EXPECT_EQ(v->getChildByTag(RefineView::kAnimationTag), nullptr);
             EXPECT_EQ(played("music/effect/jinglian.mp3"), 0u);
             EXPECT_TRUE(v->refineButton()->isEnabled());
         }},
        {"forge", 0x0419, EquipViewController::kForge,
         [](WorkshopClaimsTest&) {
             addPiece(11001, 2, 3)->key = 1;
             addGoods(0, 91204, 2);
             addGoods(1, 91201, 2);
         },
         [](WorkshopClaimsTest& t) { t.view<ForgeView>()->forgeBtnClickedCallback(nullptr); },
         [](WorkshopClaimsTest& t) {
             auto* v = t.view<ForgeView>();
             EXPECT_EQ(warnings(v), std::vector<std::string>{text("upgradeFailed")});
             EXPECT_EQ(store()->getEquipVec()->front()->equip_id, 11001u);
             EXPECT_EQ(v->getChildByTag(ForgeView::kSuccessTag), nullptr);
         }},
    };
    for (const Paid& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from empty lists, so the front piece read by its checks is its own.
        store()->getEquipVec()->clear();
        store()->getBagGoodsVec()->clear();
        row.stock(*this);
        // Made after the stock, so that the server knows the same piece and materials as the
        // client.
        standin_game::Scenario s = worldOfStore();
        for (uint16_t cmd : {0x0415, 0x0417, 0x0418, 0x0419}) s.world.failing.insert(cmd);
        serve(s);
        window = EquipViewController::create(1);
        host->addChild(window.get());
        window->showViewLayer(row.tab);
        // Forgets the sounds of opening and switching tabs, so the checks count those of the taps
        // alone.
        eng::AudioRecorder::current()->clearCalls();

        row.tap(*this);
        row.tap(*this);  // within the same frame: the answer cannot have come
        ASSERT_EQ(requestsOf(row.cmd, 1).size(), 1u);
        EXPECT_EQ(requestsOf(row.cmd, 2, 100).size(), 1u) << "a double tap sends once";
        // A second waiter on the same command. It stops pending once the answer has been read,
        // which marks the moment when the refusal can be checked without asking the view.
        PendingRequest probe;
        probe.begin(row.cmd);
        ASSERT_TRUE(pollUntil([&] { return !probe.pending(); }));
        row.refused(*this);
        // The warning holds its three seconds; later taps show none of their own.
        row.tap(*this);
        EXPECT_EQ(requestsOf(row.cmd, 2).size(), 2u) << "the refusal frees the button";
        row.tap(*this);
        // This tap falls while the second request is still unanswered, so the total stays at two.
        EXPECT_EQ(requestsOf(row.cmd, 3, 100).size(), 2u);
        // Moves the clock alone, by exactly the time-out; that must be enough to free the button.
        eng::Clock::advance(PendingRequest::kTimeoutMicros);  // no answer read meanwhile
        row.tap(*this);
        EXPECT_EQ(requestsOf(row.cmd, 3).size(), 3u) << "the time-out frees the button";

        // Ends the row in order: the window goes first, then the server, then the connection. The
        // next row connects to a server of its own, whose count of requests starts again from
        // nothing.
        window->removeFromParent();
        window.reset();
        game->stop();
        ConnectionHandler::purgeConnectionHandler();
        advance(3100000);  // the warnings go
    }
}

}  // namespace
