/*
 * Tests the pet window with its feeding and raising pages. SetUp() puts one record for each page
 * into the store before open(), because the pages read them when built. A tap or handler call then
 * sends a request, a result post updates experience, tips, badges and animations, and a data post
 * refreshes the page. Results come from the scripted server or, where exact values matter, from
 * push() with hand-built wire records. Animations are stepped with advance(), which takes
 * microseconds.
 */
#include <gtest/gtest.h>

#include "GameScene/RoleSys/GrowthKit.h"
#include "GameScene/RoleSys/PetSys.h"
#include "GameScene/RoleSys/petAttributeLayer.h"
#include "GameScene/RoleSys/petGrowthLayer.h"
#include "GrowthWindowsTest.h"
#include "Net/handlers/WireBytes.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/ProgressTimer.h"

namespace {

using growth_windows_test::Bytes;

// A pet record as the pushes 0xF270 / 0xF271 leave it (attributes in record order).
player_pet_res_s petRecord(uint16_t level, uint32_t exp, uint32_t need, uint32_t goods, uint32_t face) {
    // Slot i holds 10 * (i + 1), so the number on a label tells which slot it came from: 40 is
    // slot 3 and 90 is slot 8.
    player_pet_res_s r{};
    r.level = level;
    for (int i = 0; i < 10; ++i) r.attributes[i] = static_cast<uint32_t>(10 * (i + 1));
    r.exp = exp;
    r.exp_next = need;
    r.goods_id = goods;
    r.face_id = face;
    return r;
}

// The wire form of a pet record, written from the table: u16 level, ten u32, exp, need, goods, face.
wire::Record petWire(const player_pet_res_s& r) {
    // The fields carry no names, so the order of these calls is the format and has to match what
    // the reader expects.
    wire::Record w;
    w.u(r.level);
    for (uint32_t a : r.attributes) w.u(a);
    w.u(r.exp).u(r.exp_next).u(r.goods_id).u(r.face_id);
    return w;
}

// {u8 result, u32 experience, u32 crit multiple}.
wire::Record resultWire(uint8_t result, uint32_t exp, uint32_t crit) { return wire::Record().u(result).u(exp).u(crit); }

class PetWindowTest : public growth_windows_test::GrowthWindowsTest {
protected:
    // Feeding starts at level 5 with 20 of 100 experience and raising at level 3 with 40 of 100.
    // Many expected texts and bar positions below are worked out from these numbers.
    void SetUp() override {
        GrowthWindowsTest::SetUp();
        *store()->getPetAttrRes() = petRecord(5, 20, 100, 96101, 80001);
        *store()->getPetCompreRes() = petRecord(3, 40, 100, 96201, 80001);
    }
    PetSys* open() {
        eng::Node* made = SystemWindows::PetSys.create({726, 470}, -132);
        auto* w = dynamic_cast<PetSys*>(made);
        EXPECT_NE(w, nullptr);
        if (w) host->addChild(w);
        return w;
    }
    // The scenario fills the server's bag and addGoods() the client's. The two have to agree,
    // because the pages check the local bag before they send. Five feeding items cover the four
    // feeds of the longest test.
    void servePet(const std::string& extra = "") {
        serve(scenarioOf("pet 80001\npet_record level 5\npet_record exp 20\npet_record exp_next 100\n"
                         "pet_record goods_id 96101\npet_perc level 3\npet_perc exp 40\npet_perc exp_next 100\n"
                         "pet_perc goods_id 96201\nbag_cells 10\nbag 96101 5\nbag 96201 2\n" +
                         extra));
        addGoods(0, 96101, 5);
        addGoods(1, 96201, 2);
    }
    static std::string text(const eng::TextLabel* l) { return l ? l->getString() : "<none>"; }
};

TEST_F(PetWindowTest, ItOpensOnTheFeedingPageAndTheTabsSwitchPagesAndHighlight) {
    PetSys* w = open();
    ASSERT_TRUE(w->feedingPage() && w->raisingPage());
    EXPECT_TRUE(w->feedingPage()->isVisible());
    EXPECT_FALSE(w->raisingPage()->isVisible());
    EXPECT_EQ(w->highlight()->parent(), w->tab(0)->normalImage());

    tap(w->tab(1));
    EXPECT_FALSE(w->feedingPage()->isVisible());
    EXPECT_TRUE(w->raisingPage()->isVisible());
    EXPECT_EQ(w->highlight()->parent(), w->tab(1)->normalImage());

    // The shown tab again: a new highlight on it, the same page.
    eng::RefPtr<eng::Sprite> before(w->highlight());
    tap(w->tab(1));
    EXPECT_NE(w->highlight(), before.get());
    EXPECT_EQ(w->highlight()->parent(), w->tab(1)->normalImage());
    EXPECT_EQ(before->parent(), nullptr);
    EXPECT_TRUE(w->raisingPage()->isVisible());

    PetSys* fresh = open();
    // A direct call has to move the marked tab along with the page, just as a tap on the tab does.
    fresh->showPetComprehension();
    EXPECT_TRUE(fresh->raisingPage()->isVisible());
    EXPECT_FALSE(fresh->feedingPage()->isVisible());
    EXPECT_EQ(fresh->markedTab(), 1);
}

TEST_F(PetWindowTest, ClosingTwiceRemovesItOnceAndPlaysTheSoundBothTimes) {
    // The window can be closed by its own handler or by the "show_task_talk_wnd" post, and both
    // can happen before the window is released, so both orders are tried.
    for (bool buttonFirst : {true, false}) {
        advance(16667);  // the window of the round before goes with the frame's releases
        // Each round counts from zero, so two close sounds are expected per round and not four at
        // the end.
        eng::AudioRecorder::current()->clearCalls();
        PetSys* w = open();
        // Closing takes the window off host; this reference keeps the object valid for the second
        // close and for the checks after it.
        eng::RefPtr<PetSys> keep(w);
        if (buttonFirst) w->ClosePetSys();
        eng::NotificationCenter::shared().post("show_task_talk_wnd", eng::NotificationPayload::ofInt(0));
        if (!buttonFirst) w->ClosePetSys();
        EXPECT_EQ(w->parent(), nullptr);
        EXPECT_TRUE(w->closed());
        EXPECT_EQ(played("music/effect/close.mp3"), 2u) << buttonFirst;
    }
}

// Counts the touches that reach priority 0.
class Probe : public eng::Layer {
public:
    static Probe* create() {
        auto* p = eng::initAndAutorelease(new Probe);
        p->setTouchEnabled(true);
        return p;
    }
    // Registers at priority 0 and swallows what it claims. Lower numbers are asked first, so a
    // window opened at -132 gets a touch ahead of the probe and can keep it.
    void registerWithTouchDispatcher() override { eng::TouchDispatcher::shared().addTargetedDelegate(this, 0, true); }
    bool touchBegan(eng::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

TEST_F(PetWindowTest, WhileOpenItTakesTouchesAnywhereOnTheScreen) {
    Probe* probe = Probe::create();
    host->addChild(probe);
    // Proves that the probe receives a touch at this point while nothing covers it; otherwise an
    // unchanged count after opening would mean nothing.
    tapAt({790, 10});
    EXPECT_EQ(probe->touches, 1);
    open();
    tapAt({790, 10});
    tapAt({5, 470});
    EXPECT_EQ(probe->touches, 1);
}

TEST_F(PetWindowTest, TheGuidePressesTheFeedButtonWhateverTheStep) {
    servePet();
    PetSys* w = open();
    // The guide goes the way of a normal feed: one packet goes out and the page is left waiting
    // for its result.
    w->doGuideByID(7);
    EXPECT_TRUE(w->feedingPage()->waiting());
    EXPECT_EQ(packetsOf(0x0274, 1).size(), 1u);
}

TEST_F(PetWindowTest, ANormalFeedSendsOnceUntilItsResultAndAFastFeedOnEveryTap) {
    servePet();
    // Fast feeding is refused at VIP level 0, so this has to be set before the fast button is
    // tapped.
    me()->vip_level = 1;
    PetSys* w = open();
    petAttributeLayer* page = w->feedingPage();
    tap(page->feedButton());
    // Sends nothing, because the page is still waiting for the result of the first tap.
    tap(page->feedButton());
    // Puts the sequence number back to a known value, so that the next packet can be compared byte
    // for byte.
    store()->m_nPacketSeq = 7;
    tap(page->fastFeedButton());
    tap(page->fastFeedButton());
    auto feeds = packetsOf(0x0274, 3);
    ASSERT_GE(feeds.size(), 1u);
    EXPECT_EQ(feeds[0], hex("FF FF 00 1A 02 74 D5 C7 00 00 00 07 00 00 04 D2 00 00 10 01 20 85 EE 65 87 69"));
    ASSERT_EQ(feeds.size(), 3u);
    EXPECT_EQ(feeds[1], hex("FF FF 00 1B 02 74 95 03 00 00 00 07 00 00 04 D2 00 00 10 01 00 85 EE 65 87 69 01"));
    // Compares from offset 20 on, past the header, since the sequence number in it moves on with
    // each packet.
    EXPECT_EQ(Bytes(feeds[2].begin() + 20, feeds[2].end()), Bytes(feeds[1].begin() + 20, feeds[1].end()));
    // Three results come back (each takes one item); the first clears the wait.
    ASSERT_TRUE(awaitPost("feed_pet_result"));
    EXPECT_FALSE(page->waiting());
    // Three feeds leave two of the five items, so the cleared wait is what decides whether this
    // tap sends.
    tap(page->feedButton());
    EXPECT_EQ(packetsOf(0x0274, 4).size(), 4u);
}

TEST_F(PetWindowTest, FeedingIsRefusedLocallyInTheOrderOfItsChecks) {
    // The tips reveal the order of the checks: VIP, then pet, then item. The first case fails all
    // three and gets the VIP tip; the second passes VIP and gets the pet tip although the item is
    // missing too. Level 101 counts as having no pet. A normal feed skips the VIP check, as the
    // third and fifth cases show with VIP level 0.
    struct Case {
        uint8_t vip;
        uint16_t level;
        bool item;
        bool fast;
        const char* tip;
    } cases[] = {
        {0, 101, false, true, "您不是VIP，不能使用此功能！"},
        {1, 101, false, true, "您还没有宠物，不可喂养！"},
        {0, 101, true, false, "您还没有宠物，不可喂养！"},
        {1, 5, false, true, "喂养道具不足，请及时购买！"},
        {0, 5, false, false, "喂养道具不足，请及时购买！"},
    };
    serve();
    for (const Case& c : cases) {
        me()->vip_level = c.vip;
        store()->getPetAttrRes()->level = c.level;
        store()->getBagGoodsVec()->clear();
        if (c.item) addGoods(0, 96101, 1);
        PetSys* w = open();
        if (c.fast)
            w->feedingPage()->FastFeedPet();
        else
            w->feedingPage()->FeedPet();
        auto shown = tips(w);
        ASSERT_EQ(shown.size(), 1u) << c.tip;
        EXPECT_EQ(shown[0].first, c.tip);
        EXPECT_EQ(shown[0].second, 3);
        // A refusal must not set the wait: no request went out, so no result would come back to
        // clear it.
        EXPECT_FALSE(w->feedingPage()->waiting());
        w->ClosePetSys();
    }
    // None of the five refusals may reach the network; the timeout gives a stray packet time to
    // appear.
    EXPECT_TRUE(packetsOf(0x0274, 0, 100).empty());
}

TEST_F(PetWindowTest, WithoutAPetTheBonusColumnIsNeverFilled) {
    store()->getPetAttrRes()->level = 101;
    PetSys* w = open();
    // The posted record has 10 as its first bonus, so "+0" means that a page built without a pet
    // ignored it.
    eng::NotificationCenter::shared().post("pet_perc_data", eng::NotificationPayload::ofPointer(store()->getPetCompreRes()));
    EXPECT_EQ(text(w->feedingPage()->bonusLabel(0)), "+0");
}

TEST_F(PetWindowTest, TheFeedingPageShowsThePetAndItsBonusesBehindTheSwitch) {
    addGoods(0, 96101, 2);
    PetSys* w = open();
    petAttributeLayer* page = w->feedingPage();
    EXPECT_EQ(text(page->nameLabel()), "小白狐");
    EXPECT_EQ(text(page->levelLabel()), "Lv.5");
    EXPECT_EQ(text(page->experienceLabel()), "20/100");
    EXPECT_EQ(text(page->ownedLabel()), "2");
    // Pet order: attack, defence, HP (record slot 3), inner force (slot 2), hit (slot 7) ...
    EXPECT_EQ(text(page->valueLabel(0)), "10");
    EXPECT_EQ(text(page->valueLabel(2)), "40");
    EXPECT_EQ(text(page->valueLabel(3)), "30");
    EXPECT_EQ(text(page->valueLabel(4)), "80");
    // Slot 8 holds 10 * (8 + 1) = 90. The text is filled in while the bonuses are still hidden,
    // and ShowSwitch() makes them visible.
    EXPECT_EQ(text(page->bonusLabel(9)), "+90");
    EXPECT_FALSE(page->bonusLabel(0)->isVisible());
    EXPECT_NE(page->getChildByTag(petAttributeLayer::kIdleTag), nullptr);
    page->ShowSwitch();
    EXPECT_TRUE(page->bonusShown());
    EXPECT_TRUE(page->bonusLabel(0)->isVisible());
}

TEST_F(PetWindowTest, AnAppearanceWithoutARowLeavesThePageAsItWas) {
    PetSys* w = open();
    petAttributeLayer* page = w->feedingPage();
    *store()->getPetAttrRes() = petRecord(9, 70, 100, 96101, 12345);
    // Level, experience and appearance all differ in this record, but the appearance has no row,
    // so the page drops the whole update and not just the name.
    eng::NotificationCenter::shared().post("pet_attr_data", eng::NotificationPayload::ofPointer(store()->getPetAttrRes()));
    EXPECT_EQ(text(page->nameLabel()), "小白狐");
    EXPECT_EQ(text(page->levelLabel()), "Lv.5");
    EXPECT_EQ(text(page->experienceLabel()), "20/100");
    EXPECT_EQ(text(page->valueLabel(0)), "10");
}

TEST_F(PetWindowTest, FeedResultsShowTheirTipsExperienceAndAnimations) {
    servePet();
    PetSys* w = open();
    petAttributeLayer* page = w->feedingPage();

    // 130 is over the 100 needed, and the page turns that into 0, both in the label and in the
    // stored record.
    push(0xF274, resultWire(0, 130, 5), "feed_pet_result");
    EXPECT_EQ(text(page->experienceLabel()), "0/100");
    EXPECT_EQ(store()->getPetAttrRes()->exp, 0u);
    ASSERT_EQ(tips(w).size(), 1u);
    EXPECT_EQ(tips(w)[0], std::make_pair(std::string("喂养成功！"), 0));
    EXPECT_EQ(showing(page, "a_bjlb_01.png") + showing(page, "a_bjsb_01.png"), 0u);  // five: nothing

    // Code 7 is neither success (0) nor level-up (2) and is shown as a failure. The multiple picks
    // the animation on its own, so 2 still plays one although the feed failed.
    push(0xF274, resultWire(7, 0, 2), "feed_pet_result");
    EXPECT_EQ(tips(w).back(), std::make_pair(std::string("喂养失败！"), 3));
    EXPECT_EQ(showing(page, "a_bjlb_01.png"), 1u);
    push(0xF274, resultWire(0, 50, 10), "feed_pet_result");
    EXPECT_EQ(showing(page, "a_bjsb_01.png"), 1u);
    EXPECT_EQ(text(page->experienceLabel()), "50/100");

    // Code 2 is a level-up. The new experience is stored right away, and the page notes that its
    // next data post has to run the bar through full.
    push(0xF274, resultWire(2, 30, 1), "feed_pet_result");
    EXPECT_EQ(tips(w).back(), std::make_pair(std::string("宠物升级！"), 1));
    EXPECT_EQ(showing(page, "a_cwsjs_01.png"), 1u);
    EXPECT_EQ(showing(page, "a_cwsjx_01.png"), 1u);
    EXPECT_EQ(store()->getPetAttrRes()->exp, 30u);
    advance(2000000);  // the level-up animations play once and go
    EXPECT_EQ(showing(page, "a_cwsjs_07.png") + showing(page, "a_cwsjx_09.png"), 0u);

    // The push after the level-up runs the bar to full, then refills it from the pushed values.
    push(0xF270, petWire(petRecord(6, 30, 200, 96101, 80001)), "pet_attr_data");
    EXPECT_EQ(text(page->levelLabel()), "Lv.6");
    advance(450000);
    // After 0.45 s the bar is still on its run to full; a direct move to the new value would not
    // pass 80.
    EXPECT_GT(page->bar()->percentage(), 80);
    advance(1000000);
    // 30 / 200 is 15 percent, both on the bar and in the page's own figure for it.
    EXPECT_FLOAT_EQ(page->bar()->percentage(), 15);
    EXPECT_FLOAT_EQ(page->barPercent(), 15);
}

TEST_F(PetWindowTest, TheBadgesFollowTheBagAfterEveryResult) {
    // One item on the server's side and one on the client's, so a single feed empties the bag.
    serve(scenarioOf("pet 80001\npet_record goods_id 96101\npet_record exp_next 100\nbag_cells 10\nbag 96101 1\n"));
    addGoods(0, 96101, 1);
    PetSys* w = open();
    EXPECT_TRUE(w->badge(0)->isVisible());
    EXPECT_FALSE(w->badge(1)->isVisible());
    // The stand-in takes the last item (0xF207) before it answers.
    w->feedingPage()->FeedPet();
    ASSERT_TRUE(awaitPost("feed_pet_result"));
    EXPECT_FALSE(w->badge(0)->isVisible());
    // The badges are worked out again when a result is handled, so the push below is what brings
    // this item to light. Using 96202 also shows that the badge is not tied to 96201, the item
    // named in the raising record from SetUp().
    addGoods(1, 96202, 1);
    push(0xF275, resultWire(0, 60, 1), "raise_pet_result");
    EXPECT_TRUE(w->badge(1)->isVisible());
}

TEST_F(PetWindowTest, TheBarRuleHalvesTargetsAboveFullAndTimesByTheDifference) {
    // The time is the distance over 100: from 20 to 60 takes 0.4 s, and 40 with a target of 150
    // ends at 50 after 0.1 s. A target below the current value is given no time.
    struct Case {
        float current, target, shown, seconds;
    } cases[] = {
        {20, 60, 60, 0.4f}, {60, 60, 60, 0.6f}, {40, 150, 50, 0.1f}, {80, 30, 30, 0}, {50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        eng::ProgressTimer* bar = growth_kit::addExperienceBar(host, {0, 0}, c.current);
        ASSERT_NE(bar, nullptr);
        float current = c.current;
        growth_kit::animateBar(bar, &current, c.target);
        // The stored value takes its final figure at once, even though the bar itself is still
        // moving.
        EXPECT_FLOAT_EQ(current, c.shown);
        if (c.current < c.shown) {
            // Shortly before its time is up the bar must still be below the target, and after the
            // next advance it must have arrived. The case from 60 to 60 skips this step because it
            // has no distance to cover.
            advance(static_cast<uint64_t>((c.seconds - 0.05f) * 1e6));
            EXPECT_LT(bar->percentage(), c.shown) << c.target;
        }
        advance(static_cast<uint64_t>(c.seconds * 1e6) + 100000);
        EXPECT_FLOAT_EQ(bar->percentage(), c.shown) << c.target;
    }
    // With nothing needed, as in an empty record, the result is 0 and not a division by zero.
    EXPECT_FLOAT_EQ(growth_kit::percentOf(30, 0), 0);
}

TEST_F(PetWindowTest, RaisingSendsOnceUntilItsResultAndShowsUnclampedExperience) {
    servePet();
    me()->vip_level = 2;
    PetSys* w = open();
    petGrowthLayer* page = w->raisingPage();
    EXPECT_EQ(text(page->levelLabel()), "3");
    // The raising page is hidden until its tab is chosen, so its button cannot be tapped before
    // this.
    tap(w->tab(1));
    tap(page->raiseButton());
    tap(page->raiseButton());
    auto sent = packetsOf(0x0275, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], hex("FF FF 00 1A 02 75 F6 7D 00 00 00 07 00 00 04 D2 00 00 10 01 20 85 EF 49 87 69"));
    ASSERT_TRUE(awaitPost("raise_pet_result"));
    // A fresh log leaves out the result just handled, so the two counted below belong to the fast
    // raises. Waiting for both keeps a late answer from changing the texts checked after the
    // pushes.
    eng::RefPtr<world_test::PostLog> results = world_test::PostLog::observe("raise_pet_result");
    page->FastRaisePet();
    page->FastRaisePet();
    EXPECT_EQ(packetsOf(0x0275, 3).size(), 3u);
    ASSERT_TRUE(pollUntil([&] { return results->count() >= 2; }));

    push(0xF275, resultWire(0, 120, 1), "raise_pet_result");
    // The feeding page turned 130 of 100 into 0, but this page prints the value as it came.
    EXPECT_EQ(text(page->experienceLabel()), "120/100");
    EXPECT_EQ(tips(w).back(), std::make_pair(std::string("喂养成功！"), 0));
    push(0xF275, resultWire(2, 10, 1), "raise_pet_result");
    EXPECT_EQ(tips(w).back(), std::make_pair(std::string("悟性升级！"), 1));
    EXPECT_EQ(page->tierGrid()->children().size(), 5u);
}

TEST_F(PetWindowTest, EveryComprehensionPushRunsTheBarThroughFullAndRefills) {
    PetSys* w = open();
    petGrowthLayer* page = w->raisingPage();
    // The flag is already set on a new page, so a refresh runs the bar through full without a
    // level-up result before it.
    EXPECT_TRUE(page->refillsOnRefresh());
    // No result yet: the refill goes to the record's experience at building (40 of 100).
    *store()->getPetCompreRes() = petRecord(4, 10, 200, 96201, 80001);
    eng::NotificationCenter::shared().post("pet_perc_data", eng::NotificationPayload::ofPointer(store()->getPetCompreRes()));
    EXPECT_EQ(text(page->levelLabel()), "4");
    EXPECT_EQ(text(page->experienceLabel()), "10/200");
    advance(1000000);
    advance(1000000);
    // 40 of the new 200 is 20 percent; the pushed experience of 10 would have given 5.
    EXPECT_FLOAT_EQ(page->bar()->percentage(), 20);
}

TEST_F(PetWindowTest, RaisingIsRefusedWithoutPetOrItem) {
    // Level 120 counts as having no pet. The bag is empty as well, so the tip shows that the pet
    // is checked before the item.
    store()->getPetCompreRes()->level = 120;
    PetSys* w = open();
    w->raisingPage()->RaisePet();
    EXPECT_EQ(tips(w).back(), std::make_pair(std::string("您还没有宠物，不可提升！"), 3));
    store()->getPetCompreRes()->level = 3;
    w->raisingPage()->RaisePet();
    EXPECT_EQ(tips(w).back(), std::make_pair(std::string("提升道具不足，请及时购买！"), 3));
    // The item is still missing, so getting the VIP tip puts that check ahead of the item check
    // here too.
    me()->vip_level = 0;
    w->raisingPage()->FastRaisePet();
    EXPECT_EQ(tips(w).back(), std::make_pair(std::string("您不是VIP，不能使用此功能！"), 3));
}

}  // namespace
