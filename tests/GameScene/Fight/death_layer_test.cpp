// The death dialog and the HUD's part in death and revive.

#include <gtest/gtest.h>

#include "GameScene/Map/DeathLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "FightFixture.h"

namespace {

using namespace fight_test;

// Records the close callback, and whether the dialog still had its parent then.
class CloseProbe : public eng::Ref {
public:
    // The new object passes straight into an adopting RefPtr, so the returned handle is what holds
    // it. AGoneCloseTargetIsNotCalled depends on this: the probe must be gone once that handle
    // leaves its scope.
    static eng::RefPtr<CloseProbe> make() { return eng::RefPtr<CloseProbe>::adopt(new CloseProbe); }
    // Reads the parent during the call itself, because the dialog is detached by the time the tap
    // returns. A probe without a dialog reports false, and one without an order list just counts.
    void closed(eng::Ref* sender) {
        ++calls;
        senderWasNull = sender == nullptr;
        dialogHadParent = dialog && dialog->parent();
        if (order) order->push_back("closed");
    }
    int calls = 0;
    bool senderWasNull = false;
    bool dialogHadParent = false;
    // Plain pointer that holds nothing: the test must keep the dialog alive until the callback has
    // run, which the fixture's dialog_ does.
    eng::Node* dialog = nullptr;
    // Shared with a post observer in the same test, so that posts and the callback land in one
    // list and their order can be compared.
    std::vector<std::string>* order = nullptr;
};

// Fixture for a dialog standing directly on the running scene, without a HUD. Each test decides
// for itself whether the server is linked and what the bag holds, since these two conditions
// decide whether a button closes the dialog.
class DeathLayerTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        enter(kFieldMap, 600, 500);
        openGrid();
    }
    // Stores the dialog in dialog_ as well as returning it. The tap helpers go through dialog_, so
    // open() has to come before tapRevive() or tapBack().
    DeathLayer* open() {
        DeathLayer* d = DeathLayer::create(-140);
        director().runningScene()->addChild(d, 35);
        dialog_ = d;
        return d;
    }
    // Appends without merging, so one goods id can stand in the bag several times with different
    // counts, and the entries keep the order of the calls.
    static void addBag(uint32_t goodsId, uint16_t count) {
        auto entry = std::make_unique<bag_goods_s>();
        entry->goods_id = goodsId;
        entry->count = count;
        store()->getBagGoodsVec()->push_back(std::move(entry));
    }
    // The local point (60, 25) is the middle of the button, the same point at which the pressed
    // picture is centred.
    void tapRevive() { tapNode(dialog_->reviveItem(), {60, 25}); }
    void tapBack() { tapNode(dialog_->backItem(), {60, 25}); }
    // A counted reference keeps the dialog readable after it has removed itself from the scene.
    // Without it the parent() and children() checks after a close would read a freed node.
    eng::RefPtr<DeathLayer> dialog_;
};

TEST_F(DeathLayerTest, TheDialogIsLaidOutOverItsOwnArea) {
    DeathLayer* d = open();
    EXPECT_EQ(d->contentSize(), (eng::Size{800, 480}));
    ASSERT_NE(d->reviveItem(), nullptr);
    ASSERT_NE(d->backItem(), nullptr);
    // The two buttons stand 85 px to either side of the middle of the 800 px wide area: 400 + 85 =
    // 485 and 400 - 85 = 315.
    EXPECT_EQ(d->reviveItem()->position(), (eng::Vec2{485, 188}));
    EXPECT_EQ(d->backItem()->position(), (eng::Vec2{315, 188}));
    auto* menu = dynamic_cast<GxMenuEx*>(d->reviveItem()->parent());
    ASSERT_NE(menu, nullptr);
    // The menu's priority is two below the -140 that open() hands to create().
    EXPECT_EQ(menu->priority(), -142);
    EXPECT_EQ(menu->children().front(), d->reviveItem());
    // The pressed picture shrinks about its centre.
    auto* item = dynamic_cast<eng::MenuItemSprite*>(d->reviveItem());
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->selectedImage()->scale(), 0.9f);
    EXPECT_EQ(item->selectedImage()->position(), (eng::Vec2{60, 25}));
}

TEST_F(DeathLayerTest, ReviveInPlaceUsesTheFirstItemWithACount) {
    linkServer();
    // An entry with count 0 does not stop the search. A bag holding just this entry is refused in
    // WithoutAnItemTheWarningShowsOnceForThreeSeconds, so it is the entries added after it that
    // let the revive through.
    addBag(99401, 0);
    addBag(93011, 5);
    addBag(99401, 1);
    DeathLayer* d = open();
    std::vector<std::string> order;
    auto stop = PostLog::observe("STOP_FIGHT_BTN");
    stop->onPost = [&](const eng::NotificationPayload&) { order.push_back("STOP_FIGHT_BTN"); };
    auto probe = CloseProbe::make();
    probe->dialog = d;
    probe->order = &order;
    d->SetCallBack(probe.get(), &CloseProbe::closed);
    tapRevive();
    auto sent = requestsOf(0x0704, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x01, 0x85, 0x80, 0x80, 0x82, 0x23}));
    // The post goes out before the close callback, so whoever handles the callback can rely on
    // STOP_FIGHT_BTN having been delivered.
    EXPECT_EQ(order, (std::vector<std::string>{"STOP_FIGHT_BTN", "closed"}));
    EXPECT_TRUE(probe->senderWasNull);
    // The callback runs while the dialog is still in the scene; the removal checked next follows
    // it.
    EXPECT_TRUE(probe->dialogHadParent);
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_TRUE(d->children().empty());
    // The dialog does not touch the bag.
    EXPECT_EQ((*store()->getBagGoodsVec())[2]->count, 1);
}

TEST_F(DeathLayerTest, WithoutAnItemTheWarningShowsOnceForThreeSeconds) {
    linkServer();
    addBag(99401, 0);
    DeathLayer* d = open();
    tapRevive();
    ASSERT_NE(d->warningPicture(), nullptr);
    ASSERT_NE(d->warningLabel(), nullptr);
    EXPECT_EQ(d->warningLabel()->getString(), "元宝不足，无法原地复活");
    EXPECT_EQ(d->warningPicture()->position(), (eng::Vec2{400, 240}));
    // Kept to compare identity: the second tap must leave this very sprite in place, not swap it
    // for a new one that looks the same.
    eng::Sprite* first = d->warningPicture();
    const size_t children = d->children().size();
    advance(1000000);
    tapRevive();
    EXPECT_EQ(d->warningPicture(), first);
    EXPECT_EQ(d->children().size(), children);
    // The first tap was 1 s + 2.1 s = 3.1 s ago, the second 2.1 s ago. The warning being gone
    // shows that the second tap did not restart the three seconds; otherwise it would stand until
    // 4 s.
    advance(2100000);
    EXPECT_EQ(d->warningPicture(), nullptr);
    EXPECT_EQ(d->warningLabel(), nullptr);
    // After the warning has run out, a further tap shows a new one, so the block on duplicates
    // lasts no longer than the picture itself.
    tapRevive();
    EXPECT_NE(d->warningPicture(), nullptr);
    // Covers all three taps: a refused revive sends nothing, and the dialog stays open for another
    // choice.
    EXPECT_TRUE(requestsOf(0x0704, 0, 100).empty());
    EXPECT_NE(d->parent(), nullptr);
}

// The bag is left empty on purpose: going back needs no item, unlike the revive in place.
TEST_F(DeathLayerTest, GoingBackSendsPostsEmptiesThePendingUnitsAndCloses) {
    linkServer();
    DeathLayer* d = open();
    // Must exist before the tap, because the emptying of the pending units is observed through the
    // line it logs.
    testing_support::LogCapture log;
    auto stop = PostLog::observe("STOP_FIGHT_BTN");
    tapBack();
    auto sent = requestsOf(0x0704, 1);
    ASSERT_EQ(sent.size(), 1u);
    // Differs from the body of the revive in place in the second byte, 0x02 instead of 0x01.
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x02, 0x85, 0x80, 0x80, 0x82, 0x23}));
    EXPECT_EQ(stop->count(), 1u);
    EXPECT_TRUE(log.contains("ClearTempMapObject"));
    EXPECT_EQ(d->parent(), nullptr);
}

// A button closes the dialog only after its request could be written. If it closed regardless, the
// player would stay dead with no dialog left to try again.
TEST_F(DeathLayerTest, ARequestThatCannotBeWrittenLeavesTheDialogUp) {
    // No link to the game server.
    DeathLayer* d = open();
    auto stop = PostLog::observe("STOP_FIGHT_BTN");
    tapBack();
    EXPECT_NE(d->parent(), nullptr);
    EXPECT_EQ(stop->count(), 0u);
    // With a usable item in the bag the revive gets past the item check, so the dialog staying up
    // is due to the missing link and not to the warning.
    addBag(99401, 1);
    tapRevive();
    EXPECT_NE(d->parent(), nullptr);
}

TEST_F(DeathLayerTest, TapsBesideTheButtonsReachNothingBelow) {
    open();
    const eng::Vec2 from = own()->position();
    // A point 300 px to the right of the player on open ground. If the dialog let the touch
    // through, the map would start a walk and the position would differ after half a second.
    tapMap({from.x + 300, from.y});
    advance(500000);
    EXPECT_EQ(own()->position(), from);
}

TEST_F(DeathLayerTest, AGoneCloseTargetIsNotCalled) {
    linkServer();
    DeathLayer* d = open();
    {
        // The probe lives just inside this block, and SetCallBack must not prolong its life. The
        // later tap then finds the target gone, skips the call and still closes the dialog.
        auto probe = CloseProbe::make();
        d->SetCallBack(probe.get(), &CloseProbe::closed);
    }
    tapBack();
    EXPECT_EQ(d->parent(), nullptr);
}

// --- the HUD ---

class HudDeathTest : public DeathLayerTest {
protected:
    // Builds the HUD on first use. A test that needs another map has to enter it before the first
    // call.
    UILayer* hud() {
        if (!hud_) makeHud();
        return hud_.get();
    }
    // Looks through the HUD's direct children and reads hud_ without a check, so hud() has to be
    // called first.
    std::vector<DeathLayer*> dialogs() const {
        std::vector<DeathLayer*> out;
        for (eng::Node* n : hud_->children())
            if (auto* d = dynamic_cast<DeathLayer*>(n)) out.push_back(d);
        return out;
    }
};

TEST_F(HudDeathTest, DeathOpensOneDialogCentredAndHidesTheSkillBar) {
    hud();
    auto hide = PostLog::observe("HIDE_SKILL_BTN");
    auto& c = eng::NotificationCenter::shared();
    c.post("PLAYER_DEATH");
    c.post("PLAYER_DEATH");
    auto open = dialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->zOrder(), 35);
    EXPECT_EQ(open[0]->touchPriority(), -140);
    EXPECT_FLOAT_EQ(open[0]->scale(), 1);
    const eng::Size v = director().visibleSize();
    // The dialog's own middle, (400, 240) of 800 x 480, must fall on the middle of the visible
    // area, whatever size that area has.
    EXPECT_EQ(open[0]->convertToWorldSpace({400, 240}), (eng::Vec2{v.width / 2, v.height / 2}));
    // Both deaths post HIDE_SKILL_BTN although only the first opens a dialog: the check for an
    // open dialog guards the opening, not the post.
    EXPECT_EQ(hide->count(), 2u);
    ActorFightLogicLayer* fight = hudFightLayer();
    ASSERT_NE(fight, nullptr);
    EXPECT_FALSE(fight->skillBar()->isVisible());
    // Once it has closed, the next death opens one again.
    linkServer();
    // The back item closes the dialog only if its request can be written, hence the server link
    // made just before.
    tapNode(open[0]->backItem(), {60, 25});
    // The HUD must forget the closed dialog; a pointer left here would keep the next death from
    // opening one.
    EXPECT_EQ(hud_->deathDialog(), nullptr);
    c.post("PLAYER_DEATH");
    EXPECT_EQ(dialogs().size(), 1u);
}

TEST_F(HudDeathTest, TheArenaOpensNoDialog) {
    // The map is changed before the HUD is built, so the HUD knows the arena from its first
    // moment.
    enter(500000, 300, 200);
    hud();
    auto hide = PostLog::observe("HIDE_SKILL_BTN");
    eng::NotificationCenter::shared().post("PLAYER_DEATH");
    EXPECT_TRUE(dialogs().empty());
    // On this map the whole reaction is skipped, the hiding of the skill bar included, not just
    // the dialog.
    EXPECT_EQ(hide->count(), 0u);
}

TEST_F(HudDeathTest, TheReviveShowsTheSkillBarAgain) {
    hud();
    ActorFightLogicLayer* fight = hudFightLayer();
    eng::NotificationCenter::shared().post("PLAYER_DEATH");
    // The observer is found by this exact spelling of the name, so it must match wherever it is
    // posted. The death before it has hidden the bar, which makes the visible bar below a real
    // change.
    eng::NotificationCenter::shared().post("revivie_noty", eng::NotificationPayload::ofInt(0));
    EXPECT_TRUE(fight->skillBar()->isVisible());
}

}  // namespace
