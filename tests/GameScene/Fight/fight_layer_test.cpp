// The fight layer: the skill bar, the rules of a tapped skill (checked where the requests arrive, at
// the stand-in game server), walking into range, player targets and their notice, the jump skill.

#include <gtest/gtest.h>

#include "Net/CTimeSync.h"
#include "UIComponent/GxMenuEx.h"
#include "FightFixture.h"

namespace {

using namespace fight_test;

constexpr uint32_t kJob2Role = 0x60000123;  // sex 1, job 2

// Fixture for taps on the skill bar, judged by what reaches the server. The skills are set before
// the layer is built, so slot 1 holds 200001, which needs a target, and slot 2 holds the self
// skill 200003. Both cost 10 MP; their own cool-downs are 1 s and 30 s.
class FightLayerTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        linkServer();
        setSkills({skill(200001, 1, 1, 10), skill(200003, 1, 30, 10)});
        enter(kFieldMap, 600, 500);
        openGrid();
        fightLayer();
    }
    // The fight requests and position reports in the order they arrived.
    std::vector<std::pair<uint16_t, Bytes>> fightTraffic(size_t atLeastFights = 0) {
        // Waits for the fight requests first: a position report is sent ahead of its fight, so it
        // has arrived by then. The result covers everything since the start of the test, so
        // expected sizes have to add up over several taps.
        requestsOf(0x0701, atLeastFights, atLeastFights ? 1000 : 100);
        std::vector<std::pair<uint16_t, Bytes>> out;
        for (const auto& r : game->requests())
            if (r.cmd == 0x0701 || r.cmd == 0x0506) out.emplace_back(r.cmd, bodyOf(r));
        return out;
    }
    // Asks for no minimum but still waits a little, so that a request sent by mistake has time to
    // arrive and be counted.
    size_t fights() { return requestsOf(0x0701, 0, 100).size(); }
    // Sets the target by the same posts the layer observes, picking the name by the unit's type.
    void target(Unit* unit) {
        eng::NotificationCenter::shared().post(unit->typeId() == PLAYER_TYPEID ? "destPlayer" : "destMonster",
                                               eng::NotificationPayload::ofObject(unit));
    }
    // A player of job 2 with the jump skill on the bar.
    void enterAsJob2() {
        setSkills({skill(200002, 1, 8, 10), skill(200006, 1, 1, 10)});
        // The role is replaced before the map is entered, and the bar is rebuilt last because
        // SetUp built it with the skills of the sample role.
        setPlayer(kFieldMap, 600, 500, kJob2Role);
        enter();
        openGrid();
        eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    }
};

TEST_F(FightLayerTest, TheSlotsStandAtTheLowerRightWithTheLearntSkills) {
    // The positions below hold for a visible width of 800 px, so another width stops the test here
    // instead of failing slot by slot.
    ASSERT_FLOAT_EQ(director().visibleSize().width, 800);
    const eng::Vec2 a[6] = {{725, 0}, {800, 75}, {650, 0}, {575, 0}, {500, 0}, {800, 0}};
    // Slots count from 1, while the table counts from 0.
    for (int k = 1; k <= 6; ++k) {
        ASSERT_NE(fight_->slot(k), nullptr);
        EXPECT_EQ(fight_->slot(k)->position(), a[k - 1]) << k;
        EXPECT_EQ(fight_->slot(k)->anchorPoint(), (eng::Vec2{1, 0}));
    }
    // An unlearnt skill between two learnt ones: both learnt skills in slots 1 and 2.
    setSkills({skill(200001), skill(200004, 0), skill(200003)});
    eng::NotificationCenter::shared().post("skillShortcutSelected", eng::NotificationPayload::ofInt(0));
    ASSERT_NE(fight_->slotButton(1), nullptr);
    ASSERT_NE(fight_->slotButton(2), nullptr);
    EXPECT_EQ(fight_->slotButton(1)->getSkillStruct()->sk_id, 200001u);
    EXPECT_EQ(fight_->slotButton(2)->getSkillStruct()->sk_id, 200003u);
    EXPECT_EQ(fight_->slotButton(3), nullptr);
    auto* menu = dynamic_cast<GxMenuEx*>(fight_->slot(1)->getChildByTag(1));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->priority(), -10);
    EXPECT_EQ(fight_->slotButton(1)->tag(), 1);
    EXPECT_EQ(fight_->slotButton(1)->selectedImage()->color(), (eng::Color3B{166, 166, 166}));
    // Slot 6: the start item shown, the cancel item hidden.
    ASSERT_NE(fight_->startItem(), nullptr);
    // The item sits in a menu and the menu in the slot, hence two steps up.
    EXPECT_EQ(fight_->startItem()->parent()->parent(), fight_->slot(6));
    EXPECT_TRUE(fight_->startItem()->isVisible());
    EXPECT_FALSE(fight_->cancelItem()->isVisible());
    // A skill of type 2, one above the player's level and one without its learnt flag stay off.
    setSkills({skill(200001, 1, 1, 10, 0), skill(200004), skill(200005)});
    me()->level = 9;
    eng::NotificationCenter::shared().post("openNewSkill");
    // Looking at slot 1 is enough: refused skills take no slot, so a single accepted one would
    // stand here.
    EXPECT_EQ(fight_->slotButton(1), nullptr);
}

// A missing icon behaves differently from an unlearnt skill: the slot is used up and stays empty,
// so 200003 lands in slot 3 and not in slot 2.
TEST_F(FightLayerTest, SkillsWithoutIconsLeaveTheirSlotEmptyAndTheNextTakesTheNext) {
    setSkills({skill(200001), skill(200002), skill(200003), skill(200004), skill(200005), skill(200006), skill(200001)});
    // The icon name is changed in the store's own entry, because the rebuild triggered by the next
    // post reads it from there.
    std::strcpy((*store()->getPlayerSkillBaseVec())[1].icon, "jn_none.png");
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    EXPECT_NE(fight_->slotButton(1), nullptr);
    EXPECT_EQ(fight_->slotButton(2), nullptr);  // 200002's icon is missing
    EXPECT_EQ(fight_->slotButton(3)->getSkillStruct()->sk_id, 200003u);
    EXPECT_EQ(fight_->slotButton(6)->getSkillStruct()->sk_id, 200006u);  // the seventh gets no slot
}

TEST_F(FightLayerTest, AnIconNameLeavingItsFolderGivesNoButton) {
    setSkills({skill(200001), skill(200003)});
    std::strcpy((*store()->getPlayerSkillBaseVec())[0].icon, "../../secret.png");
    // The picture is registered under the full path, so it could be found. The empty slot is then
    // due to the name being refused and not to a missing picture.
    eng::TextureCache::shared().registerPictureSize("icon/../../secret.png", 60, 60);
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    EXPECT_EQ(fight_->slotButton(1), nullptr);
    EXPECT_NE(fight_->slotButton(2), nullptr);
}

TEST_F(FightLayerTest, TheLandingPointIsPackedFromClampedCoordinates) {
    // x goes into the upper 16 bits and y into the lower: 600 * 65536 + 300 = 39321900.
    EXPECT_EQ(MapManagerLayer::packPoint({600, 300}), 600u * 65536 + 300);
    // Each coordinate is held to 0..65535 before packing: -5 becomes 0 and 70000 becomes 65535.
    // Without that, a large y would spill into the half that belongs to x.
    EXPECT_EQ(MapManagerLayer::packPoint({-5, 70000}), 65535u);
    // Fractions are cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(MapManagerLayer::packPoint({1e12f, 12.7f}), 65535u * 65536 + 12);
    EXPECT_EQ(MapManagerLayer::unpackPoint(600u * 65536 + 300), (eng::Vec2{600, 300}));
}

TEST_F(FightLayerTest, TheSlotsMoveWithTheJoystickAndTheBarSwitches) {
    auto& c = eng::NotificationCenter::shared();
    c.post("RESET_UILAYER_SKILL_POSITION", eng::NotificationPayload::ofInt(0));
    advance(250000);
    // Half way through the move slot 1 is already past 725 but not checked for an exact place;
    // after 550 ms in all, every slot must stand exactly at its new one.
    EXPECT_GT(fight_->slot(1)->position().x, 725);
    advance(300000);
    const eng::Vec2 b[6] = {{800, 75}, {800, 150}, {735, 75}, {725, 0}, {650, 0}, {800, 0}};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(fight_->slot(k)->position(), b[k - 1]) << k;
    c.post("RESET_UILAYER_SKILL_POSITION", eng::NotificationPayload::ofInt(1));
    advance(550000);
    EXPECT_EQ(fight_->slot(3)->position(), (eng::Vec2{650, 0}));
    // The value 2 leads to the same layout as 1, so nothing moves from here.
    c.post("RESET_UILAYER_SKILL_POSITION", eng::NotificationPayload::ofInt(2));
    advance(550000);
    EXPECT_EQ(fight_->slot(3)->position(), (eng::Vec2{650, 0}));

    c.post("HIDE_SKILL_BTN");
    EXPECT_FALSE(fight_->skillBar()->isVisible());
    c.post("SHOW_SKILL_BTN");
    EXPECT_TRUE(fight_->skillBar()->isVisible());
}

TEST_F(FightLayerTest, EveryRebuildShowsTheStartItem) {
    for (const char* name : {"skillShortcurListInit", "skillShortcutSelected", "openNewSkill"}) {
        // Starting shows the cancel item, so each pass begins with the opposite of what the
        // rebuild must leave.
        fight_->StartAutoFight();
        ASSERT_TRUE(fight_->cancelItem()->isVisible());
        eng::NotificationCenter::shared().post(name, eng::NotificationPayload::ofInt(0));
        EXPECT_TRUE(fight_->startItem()->isVisible()) << name;
        EXPECT_FALSE(fight_->cancelItem()->isVisible()) << name;
        // Ends the automatic fight before the next name, so that each pass starts from the same
        // state.
        fight_->StopAutoFight();
    }
}

TEST_F(FightLayerTest, WithoutATargetOnlyTheSelfSkillIsUsed) {
    // Without a target the tap is dropped silently: no request and no number on the map.
    tapSlot(1);
    EXPECT_EQ(fights(), 0u);
    EXPECT_TRUE(numberNodes().empty());
    tapSlot(2);
    auto sent = fightTraffic(1);
    // Two entries: the first use also reports the position, and the report must come before the
    // fight.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, 0x0506);
    EXPECT_EQ(sent[1].first, 0x0701);
    EXPECT_EQ(sent[1].second, (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x85, 0x80, 0x80, 0x82, 0x23, 0xC9, 0x9F, 0x03}));
    // GetCDIndex() reads false while the button is cooling down, so both the skill's own and the
    // public cool-down are running now.
    EXPECT_FALSE(fight_->slotButton(2)->GetCDIndex());
    EXPECT_FALSE(fight_->publicReady());
}

TEST_F(FightLayerTest, TheSelfSkillReportsThePositionOnlyInsideTheMap) {
    // x = 0 already counts as outside. The report is left out, but the skill itself is still sent,
    // which makes one entry instead of two.
    own()->setPosition(0, 500);
    tapSlot(2);
    auto sent = fightTraffic(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 0x0701);
}

TEST_F(FightLayerTest, ASecondSkillWithinThePublicCoolDownIsDropped) {
    addMonster(kMonsterId, {700, 500});
    target(map_->findUnit(kMonsterId));
    tapSlot(1);
    advance(100000);
    // 0.1 s after the first use. The tap is dropped and not queued: the total is still 2 at the
    // end of the test, after one more accepted tap.
    tapSlot(2);
    advance(700000);
    EXPECT_EQ(requestsOf(0x0701, 1).size(), 1u);
    EXPECT_FALSE(fight_->publicReady());
    // 100 + 700 + 120 = 920 ms since the first use, while at 800 ms the public cool-down was still
    // running.
    advance(120000);  // 0.9 s after the first
    EXPECT_TRUE(fight_->publicReady());
    // 1.12 s since the first use, past the 1 s cool-down of skill 200001 as well.
    advance(200000);  // and the skill's own second
    tapSlot(1);
    EXPECT_EQ(requestsOf(0x0701, 2).size(), 2u);
}

TEST_F(FightLayerTest, ShortMpPostsInOrderAndSendsNothing) {
    // One less than the cost of 10. Slot 2 is tapped because its skill needs no target, so nothing
    // but the MP can refuse it.
    me()->mp = 9;
    PostOrder order{"UPDATA_MP", "MP_NOT_ENOUGH"};
    tapSlot(2);
    EXPECT_EQ(order.order, (std::vector<std::string>{"UPDATA_MP", "MP_NOT_ENOUGH"}));
    EXPECT_EQ(fights(), 0u);
}

TEST_F(FightLayerTest, AStunnedPlayerUsesNothingAndAnImmobilisedOneNoJump) {
    own()->ControlSkill(200004);  // stun
    tapSlot(2);
    EXPECT_EQ(fights(), 0u);
    // The stun has to run out first; otherwise the refused jump below could be due to the stun and
    // not to the immobilising.
    advance(2100000);
    own()->ControlSkill(200005);  // immobilise
    // The jump is not on this fixture's bar, so its skill object is built by hand for the check.
    SkillClass* jump = SkillClass::create();
    jump->initSkillStruct(skill(200002));
    EXPECT_FALSE(fight_->SkillIsEnabledWithSkill(jump));
    // Immobilising blocks movement alone: the self skill stays usable in the same state.
    EXPECT_TRUE(fight_->SkillIsEnabledWithSkill(fight_->slotButton(2)));
}

TEST_F(FightLayerTest, APositionReportPrecedesTheRequestAfterMoreThanSixtyPixels) {
    addMonster(kMonsterId, {700, 500});
    target(map_->findUnit(kMonsterId));
    tapSlot(1);
    ASSERT_EQ(fightTraffic(1).size(), 2u);  // the first use always reports
    struct Case {
        float dx;
        size_t reports;
    };
    size_t before = 2;
    size_t fightsSent = 1;
    // The limit is strict and holds in both directions: 60 px gives no report, 61 px back gives
    // one. The offset is applied along y.
    for (const Case c : {Case{60, 0}, Case{-61, 1}}) {
        // 1.1 s clears both the public cool-down and the skill's own second before each tap.
        advance(1100000);
        own()->setPosition(fight_->lastFightPosition() + eng::Vec2{0, c.dx});
        tapSlot(1);
        auto sent = fightTraffic(++fightsSent);
        ASSERT_EQ(sent.size(), before + 1 + c.reports) << c.dx;
        // The report takes the first new place in the traffic, ahead of the fight it belongs to.
        if (c.reports) EXPECT_EQ(sent[before].first, 0x0506);
        EXPECT_EQ(sent.back().first, 0x0701);
        before = sent.size();
    }
}

TEST_F(FightLayerTest, AMonsterRequestCarriesItsInstanceIdAndTheSkillKey) {
    // Level 2 instead of the usual 1, so the level's part in the skill key shows in the request.
    setSkills({skill(200001, 2, 1, 10)});
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    addMonster(kMonsterId, {700, 500});
    target(map_->findUnit(kMonsterId));
    tapSlot(1);
    auto sent = requestsOf(0x0701, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x87, 0xB1, 0x30, 0x81, 0x86, 0xA3, 0x41}));
    // The use time lands in the store's entry, so the next hit's delay counts from it.
    const skill_sys_s* entry = map_->GetUseSkillWithId(200001);
    EXPECT_EQ(entry->sk_use_time, CTimeSync::getSystemTime());
    // The button and the store's entry have to carry the same use time. If the tap stamped only a
    // copy, the damage delay would be counted from an old use.
    EXPECT_EQ(fight_->slotButton(1)->getSkillStruct()->sk_use_time, entry->sk_use_time);
    EXPECT_GT(map_->GetDamageDelayTimeWithId(200001), 0.19f);
}

TEST_F(FightLayerTest, OutOfRangeThePlayerWalksAndTheWatchUsesTheSkillOnArrival) {
    setSkills({skill(200004, 1, 15, 10)});  // attack distance 150
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    addMonster(kMonsterId, {750, 500});
    target(map_->findUnit(kMonsterId));
    tapSlot(1);
    // The distance of exactly 150 still counts as in range.
    EXPECT_EQ(requestsOf(0x0701, 1).size(), 1u);  // 150: at once

    // 16 s clear the 15 s cool-down of skill 200004, so that the range is the only thing left to
    // stop the next tap.
    advance(16000000);
    map_->findUnit(kMonsterId)->setPosition(own()->position() + eng::Vec2{151, 0});
    const eng::Vec2 start = own()->position();
    tapSlot(1);
    EXPECT_EQ(fights(), 1u);
    ASSERT_EQ(fight_->fightPath().size(), 1u);
    // The walk ends 5 px inside the range: 150 - 5 = 145 px from the target, so from 151 px away
    // the player walks 6 px.
    EXPECT_NEAR(map_point::distance(fight_->fightPath()[0], start + eng::Vec2{151, 0}), 145, 1);
    advance(300000);
    // No second tap is made; the watch started by the first one sends the request once the player
    // is in range.
    EXPECT_EQ(requestsOf(0x0701, 2).size(), 2u);
}

// A player who dies on the way into range strikes nothing on arrival.
TEST_F(FightLayerTest, TheRangeWatchEndsWithThePlayersDeath) {
    setSkills({skill(200004, 1, 15, 10)});  // attack distance 150
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    addMonster(kMonsterId, {900, 500});
    target(map_->findUnit(kMonsterId));
    tapSlot(1);
    // Proves that a walk into range was pending, so the zero at the end is due to the death and
    // not to a tap without effect.
    ASSERT_FALSE(fight_->fightPath().empty());
    eng::NotificationCenter::shared().post("PLAYER_DEATH");
    advance(3000000);
    EXPECT_EQ(fights(), 0u);
}

TEST_F(FightLayerTest, TheFightPathEndsInsideTheRange) {
    // One point: (distance − 5) from the target on the line towards the player.
    PointPath one = fight_->OptimalFightPath({{1000, 500}}, 100, {1000, 500});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, 905, 0.01);
    EXPECT_NEAR(one[0].y, 500, 0.01);
    // Already nearer than the distance: the player's own position.
    EXPECT_EQ(fight_->OptimalFightPath({{650, 500}}, 100, {650, 500})[0], (eng::Vec2{600, 500}));
    // The player standing on the target: no direction, no offset.
    EXPECT_EQ(fight_->GetDisPoint({600, 500}, 0), (eng::Vec2{600, 500}));
    // Two or more: the tail inside the range goes while its predecessor is inside too.
    PointPath many = fight_->OptimalFightPath({{700, 500}, {800, 500}, {850, 500}, {880, 500}, {900, 500}}, 120,
                                              {900, 500});
    EXPECT_EQ(many, (PointPath{{700, 500}, {800, 500}}));
    // No more points are dropped than are left.
    PointPath near = fight_->OptimalFightPath({{860, 500}, {870, 500}, {880, 500}, {890, 500}, {900, 500}}, 120,
                                              {900, 500});
    EXPECT_EQ(near, (PointPath{{860, 500}, {870, 500}}));
}

TEST_F(FightLayerTest, PlayerTargetsFollowThePkModes) {
    // fightsAfter is the number of requests this case adds, not a running total; expected keeps
    // the total.
    struct Case {
        uint8_t own;
        uint8_t other;
        size_t fightsAfter;
    };
    Player* other = addPlayer(kOtherRole, {700, 500}, 3);
    target(other);
    size_t expected = 0;
    // With both sides in mode 1 nothing is sent. Mode 3 on either side is enough, whether it is
    // the player's or the target's.
    for (const Case c : {Case{1, 3, 1}, Case{1, 1, 0}, Case{3, 1, 1}}) {
        me()->pk_mode = c.own;
        other->record().pk_mode = c.other;
        advance(1100000);
        tapSlot(1);
        expected += c.fightsAfter;
        EXPECT_EQ(requestsOf(0x0701, expected, c.fightsAfter ? 1000 : 100).size(), expected) << int(c.own) << int(c.other);
    }
}

TEST_F(FightLayerTest, OnMapsWithoutPlayerFightsAPlayerTargetGivesTheNotice) {
    for (int32_t mapId : {520001, 500001, 520004, 522101}) {
        enter(mapId, 600, 500);
        // The other player is in mode 3, which would allow a fight elsewhere, so the refusal comes
        // from the map.
        Player* other = addPlayer(kOtherRole, {700, 500}, 3);
        target(other);
        // Binds the layer to the map and player just entered; the layer itself lives on through
        // all four maps.
        fight_->InitPlayerComplate();
        // Needed because a notice requested while the last one still floats removes it and shows
        // none, which would make the check below find nothing.
        advance(2100000);  // the last notice has gone
        tapSlot(1);
        eng::Node* notice = fight_->getChildByTag(100);
        ASSERT_NE(notice, nullptr) << mapId;
        EXPECT_EQ(fight_->noticeText(), "此地禁止切磋");
        EXPECT_EQ(notice->position(), (eng::Vec2{400, 240}));
    }
    EXPECT_EQ(fights(), 0u);
    eng::Node* notice = fight_->getChildByTag(100);
    eng::RefPtr<eng::Node> keep(notice);
    advance(1000000);
    // The notice rises 50 px in its first second, from 240 to 290.
    EXPECT_NEAR(notice->position().y, 290, 1);
    // A second notice while one floats removes it and shows nothing.
    fight_->NoticeWithIndex(1);
    EXPECT_EQ(fight_->getChildByTag(100), nullptr);
    // With the old one out of the way, the next request shows a notice again, so the requests
    // alternate until one runs out by itself.
    fight_->NoticeWithIndex(1);
    EXPECT_NE(fight_->getChildByTag(100), nullptr);
    advance(2100000);
    EXPECT_EQ(fight_->getChildByTag(100), nullptr);
}

TEST_F(FightLayerTest, TheStartItemGivesTheNoticeWhereAutomaticFightingIsRefused) {
    for (int32_t mapId : {500001, 520004}) {
        enter(mapId, 600, 500);
        fight_->InitPlayerComplate();
        // Lets the notice of the map before disappear, as otherwise this tap would only remove it.
        advance(2100000);
        tapNode(fight_->startItem(), {30, 30});
        EXPECT_FALSE(fight_->GetAutoFightType()) << mapId;
        EXPECT_NE(fight_->getChildByTag(100), nullptr) << mapId;
    }
    enter(kFieldMap, 600, 500);
    fight_->InitPlayerComplate();
    tapNode(fight_->startItem(), {30, 30});
    EXPECT_TRUE(fight_->GetAutoFightType());
    EXPECT_TRUE(fight_->cancelItem()->isVisible());
    tapNode(fight_->cancelItem(), {30, 30});
    EXPECT_FALSE(fight_->GetAutoFightType());
    size_t clicks = 0;
    // Adds 1 for each click sound. All four taps are counted, the two refused ones included: 2 +
    // start + cancel.
    for (const auto& c : audioCalls("playEffect")) clicks += c.path == "music/effect/dianji.mp3";
    EXPECT_EQ(clicks, 4u);
}

TEST_F(FightLayerTest, TheJumpLandsBeforeTheTargetAndSendsThePackedPoint) {
    enterAsJob2();
    ASSERT_NE(fight_->jumpSkill(), nullptr);
    addMonster(kMonsterId, {600, 270});
    target(map_->findUnit(kMonsterId));
    tapSlot(1);
    auto sent = fightTraffic(1);
    // A jump sends no position report, not even on the first use, which for other skills always
    // reports.
    ASSERT_EQ(sent.size(), 1u);  // no position report
    EXPECT_EQ(sent[0].first, 0x0701);
    EXPECT_TRUE(fight_->publicReady());  // no public cool-down
    advance(1000000);
    // The target is 230 px away, and the jump ends 30 px before it: 270 + 30 = 300.
    EXPECT_EQ(own()->position(), (eng::Vec2{600, 300}));
    // With a blocked cell on the way: the last walkable point before it.
    advance(8000000);
    own()->setPosition(600, 500);
    setCell({600, 400}, 1);
    tapSlot(1);
    advance(1000000);
    // The cell at y = 400 lies between the player and the landing point, so the jump ends above it
    // yet still moves from 500.
    EXPECT_GT(own()->position().y, 400);
    EXPECT_LT(own()->position().y, 500);
}

TEST_F(FightLayerTest, AJumpOfJobOneOrWithoutTargetGoesTheDistanceAhead) {
    own()->setPosition(600, 600);
    own()->setOrientation(kFacingDown);
    // Called directly with no target, past the bar and its rules, because this role has no jump in
    // a slot.
    map_->AttackCallBack(skill(200002), nullptr);
    auto sent = requestsOf(0x0701, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x92, 0xE0, 0x82, 0x2C, 0xC9, 0x9F, 0x02}));
    advance(1000000);
    // The distance is 300 px along the facing; facing down lowers y from 600 to 300.
    EXPECT_EQ(own()->position(), (eng::Vec2{600, 300}));
    // Job 1 (the sample role) jumps ahead even with a near target.
    own()->setPosition(600, 500);
    addMonster(kMonsterId, {700, 500});
    own()->setOrientation(kFacingRight);
    map_->AttackCallBack(skill(200002), map_->findUnit(kMonsterId));
    advance(1000000);
    // The target at x = 700 is ignored and passed: 600 + 300 = 900.
    EXPECT_EQ(own()->position(), (eng::Vec2{900, 500}));
    own()->setOrientation(kFacingLeft);
    // The full jump to the left would end at 900 - 300 = 600; the blocked cell at 700 cuts it
    // short.
    setCell({700, 500}, 1);
    map_->AttackCallBack(skill(200002), nullptr);
    advance(1000000);
    EXPECT_GT(own()->position().x, 700);
    EXPECT_LT(own()->position().x, 900);
}

TEST_F(FightLayerTest, ATouchOnTheLayerEndsAutomaticFightingAndStillWalks) {
    fight_->StartAutoFight();
    auto exp = PostLog::observe("get_exp_map");
    tapMap({1000, 500});
    EXPECT_FALSE(fight_->GetAutoFightType());
    // A standing player posts nothing; the post belongs to a touch that ends sitting, as below.
    EXPECT_EQ(exp->count(), 0u);
    advance(500000);
    // The touch does both things: it ends the automatic fight and still reaches the map as a walk.
    EXPECT_GT(own()->position().x, 600);
    fight_->StartAutoFight();
    own()->stateToSitDown();
    tapMap({600, 800});
    ASSERT_EQ(exp->count(), 1u);
    EXPECT_EQ(exp->payloads[0].intValue(), 3);
}

TEST_F(FightLayerTest, TheObserversSetAndClearTheTarget) {
    MonsterObject* monster = addMonster(kMonsterId, {700, 500});
    auto& c = eng::NotificationCenter::shared();
    c.post("destMonster", eng::NotificationPayload::ofObject(monster));
    EXPECT_EQ(fight_->target(), monster);
    // This post carries a bare pointer, while the other posts here carry an object, so the
    // observer has to read it the matching way.
    c.post("RemoveMonster", eng::NotificationPayload::ofPointer(monster));
    EXPECT_EQ(fight_->target(), nullptr);
    Player* other = addPlayer(kOtherRole, {700, 500});
    c.post("destPlayer", eng::NotificationPayload::ofObject(other));
    EXPECT_EQ(fight_->target(), other);
    // A unit of the wrong kind is ignored and does not clear the target already set.
    c.post("destPlayer", eng::NotificationPayload::ofObject(map_->findUnit(16001)));  // an NPC is no target
    EXPECT_EQ(fight_->target(), other);
    c.post("DESTDEAD", eng::NotificationPayload::ofObject(other));
    EXPECT_EQ(fight_->target(), nullptr);
    // A target removed without any post reads as gone.
    c.post("destMonster", eng::NotificationPayload::ofObject(monster));
    // No post announces this removal. The layer must notice it by itself within a frame, or the
    // next skill would go to a unit that has left the map.
    monster->removeFromParent();
    advance(16667);
    EXPECT_EQ(fight_->target(), nullptr);
}

TEST_F(FightLayerTest, TheLayerFindsTheMapAndPlayerWhenThePlayerIsComplete) {
    // The layer from SetUp already knows its map, so it and the map are dropped to get a layer
    // that starts with neither.
    fight_->removeFromParent();
    fight_.reset();
    dropMapLayer();
    fightLayer();  // before the map exists
    enter(kFieldMap, 600, 500);
    // The self skill needs the map and the player but no target, so its request proves that both
    // were found on entering.
    tapSlot(2);
    EXPECT_EQ(requestsOf(0x0701, 1).size(), 1u);
}

TEST_F(FightLayerTest, ARebuiltBarLeavesNoWatchOnAFreedButton) {
    setSkills({skill(200004, 1, 15, 10)});
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    addMonster(kMonsterId, {1000, 500});
    target(map_->findUnit(kMonsterId));
    // The monster is 400 px away with a range of 150, so this tap starts a walk and a watch that
    // remembers the tapped button.
    tapSlot(1);
    eng::NotificationCenter::shared().post("skillShortcurListInit", eng::NotificationPayload::ofInt(0));
    advance(16667);
    // The rebuild replaced the buttons, so the remembered one must read as null instead of
    // pointing to a freed object.
    EXPECT_EQ(fight_->clickSkillClass(), nullptr);
    advance(4000000);  // the watch runs on and finds no button
    EXPECT_EQ(fights(), 0u);
}

TEST_F(FightLayerTest, TheHudHoldsTheFightLayer) {
    ASSERT_NE(makeHud(), nullptr);
    ActorFightLogicLayer* layer = hudFightLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->zOrder(), 0);
    EXPECT_EQ(layer->position(), (eng::Vec2{0, 5}));
    EXPECT_EQ(layer->anchorPoint(), (eng::Vec2{1, 0}));
    // Because the anchor is ignored for the position, the anchor (1, 0) does not shift the layer
    // to the left by its own width.
    EXPECT_TRUE(layer->ignoresAnchorForPosition());
    EXPECT_EQ(layer->touchPriority(), -3);
    EXPECT_EQ(layer->contentSize(), director().visibleSize());
}

}  // namespace
