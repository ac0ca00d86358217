// The status block: its build from the player record, its redraws, the combat-power change, the
// MP warning, the target block of a tapped player and the captain banner.

#include <gtest/gtest.h>

#include "Common/records/fight.h"
#include "Common/records/login.h"
#include "StatusTest.h"
#include "engine/sprites/ProgressTimer.h"

namespace {

using hud_test::PostLog;
using status_test::kOwnId;
using world_test::Bytes;

// Drives the status block through the own player's record and posted notifications, then checks
// what it draws and writes back. A test fills the record first, because makeBlock reads it while
// building; later it changes the record and posts a message by name to make the block redraw.
// Redraws are visible as soon as the post returns, while animations and timed removals progress
// through advance, which counts in microseconds. Nodes are looked up by tag: 1013 is the head
// frame, 1014 the VIP badge, 1010 the target block, 1011 its popup and 101 the captain banner.
class StatusBlock : public status_test::StatusTest {
protected:
    // The sample record of the build: level 12, VIP 5, job 0 and sex 0, HP 150 of 100, MP 80 of 0,
    // experience 1200 of 5000, combat power 1234, gang 7.
    void sampleRecord() {
        player_subset* p = me();
        p->level = 12;
        p->vip_level = 5;
        p->job = 0;
        p->sex = 0;
        p->hp = 150;
        p->hp_max = 100;
        p->mp = 80;
        p->mp_max = 0;
        p->exp = 1200;
        p->exp_next = 5000;
        p->combat_power = 1234;
        p->gang_id = 7;
    }
    // A null parent gives a null child, so lookups can be chained on a frame that may be absent; a
    // caller that dereferences the result still depends on the node being there.
    static eng::Node* child(const eng::Node* parent, int tag) { return parent ? parent->getChildByTag(tag) : nullptr; }
};

TEST_F(StatusBlock, TheFirstRecordBuildsTheHeadFrameExperienceAndCombatPower) {
    linkServer();
    sampleRecord();
    auto* server = store()->getServerInfo();
    ASSERT_NE(server, nullptr);
    // The id is set before the build because the gang request sent by the build carries it: the
    // 0x03 at the end of the expected body, after the 0x07 of gang 7.
    server->server_id = 3;
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->contentSize(), eng::Size(800, 480));

    eng::Sprite* head = b->headFrame();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(shows(head, "ui/UILayer/ui_bg_blood.png"));
    EXPECT_EQ(head->anchorPoint(), eng::Vec2(0, 1));
    // With the anchor at the top left and y growing upwards, y 480 puts the frame flush with the
    // top edge of the 480 high layer.
    EXPECT_EQ(head->position(), eng::Vec2(0, 480));
    EXPECT_EQ(head->tag(), 1013);
    EXPECT_FLOAT_EQ(head->scale(), 0.7f);
    EXPECT_EQ(b->levelLabel()->getString(), "12");
    EXPECT_EQ(b->levelLabel()->position(), eng::Vec2(139, 50));
    eng::Node* vip = child(head, 1014);
    // Level 5 falls back to picture 0, while levels 3 and 4 in the tests below get pictures of
    // their own.
    EXPECT_TRUE(shows(vip, "ui/UILayer/vip_0.png"));
    EXPECT_EQ(vip->position(), eng::Vec2(200, 50));
    // The build repairs the record itself, not just the drawing: job 0 becomes 2 and sex 0 becomes
    // 1. The portrait name below joins the two digits, giving playerIcon21.
    EXPECT_EQ(me()->job, 2);
    EXPECT_EQ(me()->sex, 1);
    auto menus = childrenOf<eng::Menu>(head);
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0]->children().size(), 1u);
    auto* portrait = dynamic_cast<eng::MenuItemSprite*>(menus[0]->children()[0]);
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(shows(portrait->normalImage(), "ui/UILayer/playerIcon21.png"));

    // At the build a maximum below the current value is raised to it, so 150 of 100 becomes 150 of
    // 150 and 80 of 0 becomes 80 of 80. The UPDATA_MP redraw works the other way and lowers the
    // current value.
    EXPECT_EQ(me()->hp_max, 150u);
    EXPECT_EQ(me()->mp_max, 80u);
    // A full bar is 150 wide whatever the maximum is; the fight test below gets 75 for 500 of
    // 1000.
    EXPECT_FLOAT_EQ(b->hpBar()->textureRect().size.width, 150);
    EXPECT_EQ(b->hpLabel()->getString(), "150");
    EXPECT_EQ(b->mpLabel()->getString(), "80");
    EXPECT_EQ(b->mpLabel()->fontName(), "Arail");
    // 1200 / 5000 = 24 percent.
    EXPECT_FLOAT_EQ(b->expBar()->percentage(), 24);
    EXPECT_EQ(b->expLabel()->getString(), "1200/5000");

    eng::Sprite* power = b->powerFrame();
    ASSERT_EQ(power->children().size(), 4u);
    const float xs[] = {92, 114, 136, 158};
    for (int k = 0; k < 4; ++k) {
        // Tags count up from the last digit, so in 1234 the 1 has tag 23 and the 4 has tag 20. The
        // positions run the other way, from x 92 in steps of 22.
        eng::Node* d = child(power, 23 - k);
        ASSERT_NE(d, nullptr) << k;
        EXPECT_TRUE(shows(d, "ui/UILayer/small_num" + std::to_string(k + 1) + ".png")) << k;
        EXPECT_FLOAT_EQ(d->position().x, xs[k]);
    }

    auto sent = requestsOf(0x0318, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x87, 0x68, 0x07, 0x03}));
}

// Covers the two optional parts of the build: a record without a gang sends no 0x0318 request, and
// without combat power the frame stays but holds no digit sprites.
TEST_F(StatusBlock, NoGangSendsNothingAndNoCombatPowerShowsNoDigit) {
    linkServer();
    me()->vip_level = 4;
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(shows(child(b->headFrame(), 1014), "ui/UILayer/vip_4.png"));
    EXPECT_TRUE(b->powerFrame()->children().empty());
    EXPECT_EQ(b->digitCount(), 0);
    EXPECT_TRUE(requestsOf(0x0318, 1, 200).empty());
}

TEST_F(StatusBlock, RedrawsRepairTheRecordAndFollowTheFightsOfOthers) {
    me()->hp = 0;
    me()->hp_max = 1000;
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->hpBar()->textureRect().size.width, 0);

    // The excess is cut from the current value here: 120 of 100 becomes 100 in the record as well
    // as in the label.
    me()->mp = 120;
    me()->mp_max = 100;
    post("UPDATA_MP");
    EXPECT_EQ(me()->mp, 100u);
    EXPECT_EQ(b->mpLabel()->getString(), "100");

    // A maximum that became 0 after the build draws an empty bar.
    me()->hp_max = 0;
    me()->hp = 0;
    post("mp_hp_change");
    EXPECT_FLOAT_EQ(b->hpBar()->textureRect().size.width, 0);

    // The record changes without a redraw, so the label still reads 0 from the previous post. That
    // stale text is what shows whether a fight result caused a redraw.
    me()->hp = 500;
    me()->hp_max = 1000;
    // Both ids are the player's own, and the block ignores the result. The payload is a bare
    // pointer to this local, which has to outlive the post.
    fight_res_s own{kOwnId, kOwnId, 10, 0, 0, 50, 1};
    post("FightRes", eng::NotificationPayload::ofPointer(&own));
    EXPECT_EQ(b->hpLabel()->getString(), "0");
    // A result that starts with another id redraws the block. The label takes the 500 already in
    // the record and does not subtract the 50 carried by the message, so the record must be up to
    // date before the post.
    fight_res_s other{2000, kOwnId, 10, 0, 0, 50, 2};
    post("FightRes", eng::NotificationPayload::ofPointer(&other));
    EXPECT_EQ(b->hpLabel()->getString(), "500");
    EXPECT_FLOAT_EQ(b->hpBar()->textureRect().size.width, 75);
}

TEST_F(StatusBlock, ALevelUpPlaysItsSoundAndRewritesTheLevel) {
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    // The message carries no level; the block reads it from the record, which therefore has to
    // change first.
    me()->level = 13;
    post("player_level_up");
    EXPECT_EQ(b->levelLabel()->getString(), "13");
    auto effects = audioCalls("playEffect");
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back().path, "music/effect/shengji.mp3");
}

TEST_F(StatusBlock, TheMpWarningShowsOncePerSecond) {
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    const size_t before = b->children().size();
    post("MP_NOT_ENOUGH");
    advance(500000);
    // This second post comes half a second into the first warning. It must neither add a second
    // sprite nor extend the first one.
    post("MP_NOT_ENOUGH");
    eng::Sprite* w = b->warning();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(b->children().size(), before + 1);
    EXPECT_EQ(w->zOrder(), 1);
    auto labels = labelsOf(w);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "背包已满");
    // Now 1.02 s have passed since the first post but only 0.52 s since the second, so a warning
    // restarted by the second post would still be showing.
    advance(520000);
    EXPECT_EQ(b->warning(), nullptr);
    EXPECT_EQ(b->children().size(), before);
    // Once the old warning is gone, a new post must work again, which fails if the block keeps a
    // reference to the removed sprite.
    post("MP_NOT_ENOUGH");
    ASSERT_NE(b->warning(), nullptr);
    EXPECT_EQ(b->warning()->position(), eng::Vec2(400, 240));
    advance(1100000);
    EXPECT_EQ(b->warning(), nullptr);
}

// The badge is redrawn only when the result is 0 and the message value is 0xF430. Each of the
// first two posts breaks one of these conditions, and the third meets both.
TEST_F(StatusBlock, TheVipReplyRedrawsTheBadgeOnlyWhenItOpened) {
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    me()->vip_level = 3;
    store()->m_VipOpenRes.result = 1;
    postInt("gmm_cs_update_server_response_data", 0xF430);
    EXPECT_TRUE(shows(child(b->headFrame(), 1014), "ui/UILayer/vip_0.png"));
    store()->m_VipOpenRes.result = 0;
    postInt("gmm_cs_update_server_response_data", 0xF431);
    EXPECT_TRUE(shows(child(b->headFrame(), 1014), "ui/UILayer/vip_0.png"));
    postInt("gmm_cs_update_server_response_data", 0xF430);
    EXPECT_TRUE(shows(child(b->headFrame(), 1014), "ui/UILayer/vip_3.png"));
}

TEST_F(StatusBlock, RewardedExperienceAnimatesTheBar) {
    me()->exp = 1000;
    me()->exp_next = 4000;
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->expBar()->percentage(), 25);
    me()->exp = 2000;
    post("reward_exp");
    // The label jumps to the new numbers at once, with spaces around the slash that the build's
    // text lacks, while the bar takes a second to follow.
    EXPECT_EQ(b->expLabel()->getString(), "2000 / 4000");
    advance(500000);
    // Halfway through the second the bar is midway between 25 and 50 percent; the tolerance of 1
    // allows for the frame steps.
    EXPECT_NEAR(b->expBar()->percentage(), 37.5f, 1.0f);
    advance(520000);
    EXPECT_FLOAT_EQ(b->expBar()->percentage(), 50);

    // A new level fills the bar first, then shows the new share.
    me()->level = 13;
    me()->exp = 500;
    me()->exp_next = 5000;
    post("reward_exp");
    // Two runs of one second follow each other. This stops just before the end of the first, where
    // the bar nears 100, and the next advance covers the second run to 500 / 5000 = 10 percent.
    advance(983000);
    EXPECT_NEAR(b->expBar()->percentage(), 100, 2);
    advance(1040000);
    EXPECT_FLOAT_EQ(b->expBar()->percentage(), 10);

    // Above the need the bar stays full; a need of 0 becomes 1.
    me()->exp = 150;
    me()->exp_next = 100;
    post("reward_exp");
    advance(1020000);
    EXPECT_FLOAT_EQ(b->expBar()->percentage(), 100);
    me()->exp_next = 0;
    post("reward_exp");
    EXPECT_EQ(me()->exp_next, 1u);
}

// The build has its own guard against dividing by a need of 0: it shows 0 percent even though
// there are 10 points of experience.
TEST_F(StatusBlock, ANeedOfZeroAtTheBuildShowsAnEmptyBar) {
    me()->exp = 10;
    me()->exp_next = 0;
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->expBar()->percentage(), 0);
}

TEST_F(StatusBlock, ACombatPowerChangeFloatsOverTheHud) {
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    UILayer* h = hud();
    // The observer must be in place before the first post, since it has to show that a loss does
    // not trigger this message and a gain does.
    auto rises = PostLog::observe("run_enhance_success_ani");
    const size_t before = h->children().size();
    me()->combat_power = 44;
    // The payload is the signed change, which picks the sign picture and the floating digits. The
    // digits in the block come from the record instead: 44 gives the digit count of 2 below.
    postInt("player_attr_change", -56);
    ASSERT_EQ(h->children().size(), before + 1);
    // The box is added to the HUD and not to the block, as its last child. It holds the caption,
    // the sign and one sprite per digit, the digits 23 apart from x 18.
    eng::Node* box = h->children().back();
    EXPECT_EQ(box->zOrder(), 200);
    EXPECT_EQ(box->position(), eng::Vec2(400, 50));
    ASSERT_EQ(box->children().size(), 4u);
    EXPECT_TRUE(shows(box->children()[0], "ui/numberpicture/e_effect.png"));
    EXPECT_TRUE(shows(box->children()[1], "ui/numberpicture/e_cut.png"));
    EXPECT_EQ(box->children()[1]->position(), eng::Vec2(-10, 0));
    EXPECT_TRUE(shows(box->children()[2], "ui/numberpicture/e_num_5.png"));
    EXPECT_FLOAT_EQ(box->children()[2]->position().x, 18);
    EXPECT_TRUE(shows(box->children()[3], "ui/numberpicture/e_num_6.png"));
    EXPECT_FLOAT_EQ(box->children()[3]->position().x, 41);
    EXPECT_EQ(rises->count(), 0u);
    EXPECT_EQ(b->digitCount(), 2);
    advance(1520000);
    EXPECT_EQ(h->children().size(), before);

    postInt("player_attr_change", 56);
    ASSERT_EQ(h->children().size(), before + 1);
    EXPECT_TRUE(shows(h->children().back()->children()[1], "ui/numberpicture/e_add.png"));
    EXPECT_EQ(rises->count(), 1u);
    advance(1520000);
    // A change of 0 adds no box and posts no rise.
    postInt("player_attr_change", 0);
    EXPECT_EQ(h->children().size(), before);
    EXPECT_EQ(rises->count(), 1u);
}

TEST_F(StatusBlock, ATappedPlayerGetsATargetBlockWithItsPopup) {
    SystemWindows::ShowOtherPlayerInfoList.install(nullptr);  // the block's part, whatever the popup
    enterWorld();
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    const uint32_t id = 0x90000000u | 2000;  // job 1, sex 2
    Player* first = addPlayer(id, "abc", 20);
    post("destPlayer", eng::NotificationPayload::ofObject(first));
    eng::Node* frame = b->getChildByTag(1010);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(shows(frame, "ui/ViewOtherPlayerSys/sp_icon_bg.png"));
    EXPECT_EQ(frame->anchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(frame->position(), eng::Vec2(250, 480));
    EXPECT_FLOAT_EQ(frame->scale(), 0.7f);
    auto labels = labelsOf(frame);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->getString(), "abc");
    EXPECT_EQ(labels[1]->getString(), "20");
    EXPECT_EQ(labels[1]->position(), eng::Vec2(105, 14));
    auto menus = childrenOf<eng::Menu>(frame);
    ASSERT_EQ(menus.size(), 1u);
    auto* portrait = dynamic_cast<eng::MenuItemSprite*>(menus[0]->children()[0]);
    ASSERT_NE(portrait, nullptr);
    // The picture name is job then sex, both derived from the role id, as addPlayer receives only
    // the id, a name and a level.
    EXPECT_TRUE(shows(portrait->normalImage(), "ui/UILayer/playerIcon12.png"));

    tapNode(portrait, {40, 40});
    // With no real popup installed, the creation is recorded with its arguments, and a node still
    // appears under tag 1011.
    auto popups = SystemWindows::creationsOf("ShowOtherPlayerInfoList");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].arguments[0], "273x485");
    EXPECT_EQ(popups[0].arguments[1], "-12");
    EXPECT_EQ(popups[0].arguments[2], "0");
    eng::Node* popup = b->getChildByTag(1011);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->position(), eng::Vec2(400, 240));

    // A second player replaces the block and closes the popup.
    Player* second = addPlayer(0x50000000u | 3000, "def", 30);
    post("destPlayer", eng::NotificationPayload::ofObject(second));
    EXPECT_EQ(b->getChildByTag(1011), nullptr);
    ASSERT_NE(b->getChildByTag(1010), nullptr);
    // Counting by picture proves that the old frame was removed; a lookup by tag would also
    // succeed with two frames present.
    EXPECT_EQ(showing(b, "ui/ViewOtherPlayerSys/sp_icon_bg.png").size(), 1u);
    EXPECT_EQ(b->selectedRoleId(), 0x50000000u | 3000);

    // Deaths of others leave it; the selected player's death takes it.
    post("DESTDEAD", eng::NotificationPayload::ofObject(first));
    EXPECT_NE(b->getChildByTag(1010), nullptr);
    post("DESTDEAD", eng::NotificationPayload::ofObject(second));
    EXPECT_EQ(b->getChildByTag(1010), nullptr);

    post("destPlayer", eng::NotificationPayload::ofObject(first));
    ASSERT_NE(b->getChildByTag(1010), nullptr);
    post("severs_replace_map");
    EXPECT_EQ(b->getChildByTag(1010), nullptr);
}

TEST_F(StatusBlock, APortraitOfAPlayerThatLeftOpensNothing) {
    SystemWindows::ShowOtherPlayerInfoList.install(nullptr);
    enterWorld();
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    Player* gone = addPlayer(0x90000000u | 2000, "abc");
    post("destPlayer", eng::NotificationPayload::ofObject(gone));
    eng::Node* frame = b->getChildByTag(1010);
    ASSERT_NE(frame, nullptr);
    auto* portrait = childrenOf<eng::Menu>(frame)[0]->children()[0];
    // The screen position is taken while the portrait surely exists. After the player leaves, the
    // tap uses these saved coordinates, as the node may be gone by then.
    const eng::Vec2 at = portrait->convertToWorldSpace({40, 40});
    gone->removeFromParent();
    // One frame at 60 per second lets the removal take effect before the tap.
    advance(16667);
    director().touchDispatcher().injectTap(1, at);
    EXPECT_TRUE(SystemWindows::creationsOf("ShowOtherPlayerInfoList").empty());
    EXPECT_EQ(b->getChildByTag(1010), nullptr);
}

TEST_F(StatusBlock, ThePlayerInformationWindowOpensOnTheHud) {
    // Without a real window the HUD receives a RecordedWindow, whose arguments can be compared;
    // the last one is the posted role id as text.
    SystemWindows::ViewOtherPlayerInfoSys.install(nullptr);  // the block's part, whatever the window
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    postInt("show_other_player_info", 2000);
    RecordedWindow* w = windowOf(hud(), "ViewOtherPlayerInfoSys");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->arguments(), (std::vector<std::string>{"726x470", "-142", "0", "2000"}));
    EXPECT_EQ(w->position(), eng::Vec2(400, 240));
    EXPECT_FLOAT_EQ(w->scale(), 0.86f);
    EXPECT_EQ(w->zOrder(), 10);
}

TEST_F(StatusBlock, TouchesInsideTheFramesStayThere) {
    enterWorld();
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    // This message marks a touch that got past the block, so the count must stay 0 for taps on
    // either frame.
    auto stops = PostLog::observe("TOUCH_AUTO_STOP");
    tapNode(b->headFrame(), {280, 20});
    EXPECT_EQ(stops->count(), 0u);
    Player* other = addPlayer(0x90000000u | 2000, "abc");
    post("destPlayer", eng::NotificationPayload::ofObject(other));
    tapNode(b->getChildByTag(1010), {250, 90});
    EXPECT_EQ(stops->count(), 0u);
    // A tap outside both frames does post the message, which shows that the zero counts above come
    // from the frames and not from a deaf observer.
    director().touchDispatcher().injectTap(1, {700, 200});
    EXPECT_EQ(stops->count(), 1u);
}

TEST_F(StatusBlock, TheCaptainBannerFollowsTheOwnTeamEntry) {
    BloodLayer* b = makeBlock();
    ASSERT_NE(b, nullptr);
    auto& members = *store()->getGroupListMemberMap();
    group_list_member own{};
    own.player_id = kOwnId;
    own.captain = 1;
    members[kOwnId] = own;
    post("group_list_menber");
    eng::Node* banner = b->getChildByTag(101);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(shows(banner, "ui/TeamGroupSys/ui_group_leader.png"));
    EXPECT_EQ(banner->position(), eng::Vec2(10, 440));
    EXPECT_EQ(banner->zOrder(), 5);
    // The edit goes to the entry in the store's map; own was copied in, so changing it would have
    // no effect.
    members[kOwnId].captain = 0;
    post("group_list_menber");
    EXPECT_EQ(b->getChildByTag(101), nullptr);
}

}  // namespace
