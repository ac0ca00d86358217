// The team panel (buttons, rows, the member's action popup, the recruiting line) and its invite
// popup with the nearby-players, nearby-teams and friends panes, against the stand-in game server.

#include <gtest/gtest.h>

#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/SocialSys/FriendsListLayer.h"
#include "GameScene/SocialSys/GroupUILayer.h"
#include "GameScene/SocialSys/GroupWindowLayer.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "GameScene/SocialSys/aroundGroupLayer.h"
#include "GameScene/SocialSys/aroundPlayerLayer.h"
#include "SocialFixture.h"
#include "UIComponent/GridView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/LogCapture.h"
#include "tools/standin-server/Describe.h"
#include "tools/standin-server/SocialWorld.h"

namespace {

using social_test::Bytes;

class TeamPanelTest : public social_test::FriendSocialTest {
protected:
    // Fixes the picture sizes that layout works from: 80 by 40 for buttons, 30 by 30 for icons and
    // one size for each background. A change here can move nodes whose positions the cases
    // compare.
    void SetUp() override {
        FriendSocialTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("ui/TeamGroupSys/ui_group_list_bg.png", 180, 140);
        cache.registerPictureSize("ui/TeamGroupSys/ui_group_click_bg.png", 180, 300);
        cache.registerPictureSize("ui/TeamGroupSys/ui_group_bg.png", 420, 450);
        cache.registerPictureSize("ui/TeamGroupSys/ui_group_member_bg.png", 300, 80);
        for (const char* p : {"ui/TeamGroupSys/ui_group_create_btn.png", "ui/TeamGroupSys/ui_group_aroud_btn.png",
                              "ui/TeamGroupSys/ui_group_quit_btn.png", "ui/TeamGroupSys/ui_group_show_btn.png",
                              "ui/TeamGroupSys/ui_group_click_btn.png", "ui/TeamGroupSys/ui_group_invite_btn.png",
                              "ui/TeamGroupSys/ui_group_apply_btn.png", "ui/public/ui_btn_shortRed2.png"})
            cache.registerPictureSize(p, 80, 40);
        for (const char* p : {"ui/TeamGroupSys/ui_group_leader.png", "ui/TeamGroupSys/ui_group_level_bg.png",
                              "ui/TeamGroupSys/ui_group_blood.png", "ui/UILayer/playerIcon11.png",
                              "ui/UILayer/playerIcon12.png", "ui/UILayer/playerIcon21.png",
                              "ui/UILayer/playerIcon22.png"})
            cache.registerPictureSize(p, 30, 30);
    }
    // Level 20 and power 900 are fixed so that a row's texts are predictable. `copy` decides what
    // the captain's invite does: with zero it opens the popup, with a game copy it sends the
    // recruiting line.
    static group_list_member member(uint32_t id, uint32_t team, bool captain, uint32_t copy = 0, const char* name = "甲") {
        group_list_member m{};
        m.player_id = id;
        m.team_id = team;
        m.level = 20;
        m.captain = captain ? 1 : 0;
        m.game_copy = copy;
        m.power = 900;
        std::snprintf(m.name, sizeof m.name, "%s", name);
        return m;
    }
    // The post announces the new map to the panel, and the step of 16667 microseconds, about one
    // frame at 60 a second, lets the redraw run. Rows are keyed by player id, so a repeated id
    // keeps the last row given; an empty list means no team.
    static void setTeam(std::initializer_list<group_list_member> rows) {
        auto& map = *store()->getGroupListMemberMap();
        map.clear();
        for (const auto& m : rows) map[m.player_id] = m;
        eng::NotificationCenter::shared().post("group_list_menber");
        advance(16667);
    }
    // The invite popup's expected priority of -131 is one below the -130 given here, so the two
    // numbers change together.
    GroupUILayer* panel() { return show(GroupUILayer::create(-130)); }
    // The menu items under a node, in child order.
    static std::vector<eng::MenuItemSprite*> items(const eng::Node* n) {
        // An item goes in before the items nested under it, and the search runs to full depth. A
        // null node gives an empty list, so a size check fails where a crash would otherwise come.
        std::vector<eng::MenuItemSprite*> out;
        if (!n) return out;
        for (eng::Node* c : n->children()) {
            if (auto* i = dynamic_cast<eng::MenuItemSprite*>(c)) out.push_back(i);
            for (auto* i : items(c)) out.push_back(i);
        }
        return out;
    }
    // Nodes without a picture add nothing but are still searched. The picture of `n` itself is
    // left out, and unlike items() this needs a non-null node.
    static std::vector<std::string> picturesUnder(const eng::Node* n) {
        std::vector<std::string> out;
        for (eng::Node* c : n->children()) {
            if (std::string p = pictureOf(c); !p.empty()) out.push_back(p);
            for (auto& p : picturesUnder(c)) out.push_back(p);
        }
        return out;
    }
    // The chat lines the stand-in received, decoded by its own wire table.
    std::vector<standin_game::chat_wire_s> chatsSent(size_t count) const {
        // With a count of zero the last argument drops from 1000 to 100: there is no line to wait
        // for, so an unexpected one gets just a short spell to turn up.
        std::vector<standin_game::chat_wire_s> out;
        for (const auto& r : requestsOf(0x0110, count, count ? 1000 : 100)) {
            standin_game::chat_wire_s c{};
            standin_game::decode(r.packet.data(), r.packet.size(), standin_game::kChatWireDesc, &c);
            out.push_back(c);
        }
        return out;
    }
};

TEST_F(TeamPanelTest, WithoutATeamItOffersCreateAndNearbyTeams) {
    linkServer();
    GroupUILayer* p = panel();
    EXPECT_EQ(p->rowsShown(), 0);
    auto buttons = items(p->buttonNode());
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->position(), (eng::Vec2{95, 107}));
    EXPECT_EQ(buttons[1]->position(), (eng::Vec2{95, 40}));
    tap(buttons[0]);
    // The body ends after the own id. The older window's create request has a second value behind
    // it, taken from the store.
    EXPECT_EQ(bodies(0x0558, 1), std::vector<Bytes>{Bytes({0x40, 0x82, 0x2C})});
    // The answer's member list turns the buttons into leave and invite; without a team again:
    pollFor(100);
    // Were the team cleared before the poll, the late answer would refill the map and bring the
    // leave and invite buttons back.
    setTeam({});
    buttons = items(p->buttonNode());
    ASSERT_EQ(buttons.size(), 2u);
    tap(buttons[1]);
    EXPECT_EQ(bodies(0x0550, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C})});
}

TEST_F(TeamPanelTest, InATeamItOffersLeaveAndTheCaptainsInvite) {
    linkServer();
    GroupUILayer* p = panel();
    // Alone in the team the player still counts zero rows, because the own member is left out of
    // them.
    setTeam({member(300, 1001, true)});
    EXPECT_EQ(p->rowsShown(), 0);
    auto buttons = items(p->buttonNode());
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->position(), (eng::Vec2{139, 20}));
    EXPECT_EQ(buttons[1]->position(), (eng::Vec2{49, 20}));
    EXPECT_TRUE(buttons[1]->isEnabled());

    // With 298 as captain the invite button keeps its place but is disabled and tinted grey, and
    // the tap on it must open nothing.
    setTeam({member(298, 1001, true), member(300, 1001, false)});
    buttons = items(p->buttonNode());
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_FALSE(buttons[1]->isEnabled());
    ASSERT_NE(buttons[1]->disabledImage(), nullptr);
    EXPECT_EQ(buttons[1]->disabledImage()->color(), (eng::Color3B{166, 166, 166}));
    tap(buttons[1]);
    EXPECT_EQ(p->invitePopup(), nullptr);
    tap(buttons[0]);
    // Leaving names the player and the team: 300, then 0x87 0x69 = 7*128 + 105 = 1001.
    EXPECT_EQ(bodies(0x0557, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x87, 0x69})});
}

TEST_F(TeamPanelTest, RowsShowTheOtherMembersInRoleIdOrder) {
    GroupUILayer* p = panel();
    // Bits 28 and 29 give the icon's first digit and the two bits above them the second: 2 and 1
    // here, hence playerIcon21. An id with all four bits zero, such as 298, gets playerIcon11.
    const uint32_t job2sex1 = (1u << 30) | (2u << 28) | 305;
    // Own id 300 lies between the other two in the map but takes no row, so the second row closes
    // up to y -59 and leaves no gap.
    setTeam({member(298, 1001, true, 0, "队长"), member(300, 1001, false), member(job2sex1, 1001, false, 0, "乙")});
    EXPECT_EQ(p->rowNode()->position(), (eng::Vec2{7, 101}));
    ASSERT_EQ(p->rowNode()->children().size(), 2u);
    const eng::Node* first = p->rowNode()->children()[0];
    const eng::Node* second = p->rowNode()->children()[1];
    EXPECT_EQ(first->position(), (eng::Vec2{0, 0}));
    EXPECT_EQ(second->position(), (eng::Vec2{0, -59}));
    const auto firstPictures = picturesUnder(first);
    EXPECT_NE(std::find(firstPictures.begin(), firstPictures.end(), "ui/TeamGroupSys/ui_group_leader.png"),
              firstPictures.end());
    const auto secondPictures = picturesUnder(second);
    EXPECT_EQ(std::find(secondPictures.begin(), secondPictures.end(), "ui/TeamGroupSys/ui_group_leader.png"),
              secondPictures.end());
    EXPECT_NE(std::find(secondPictures.begin(), secondPictures.end(), "ui/UILayer/playerIcon21.png"),
              secondPictures.end());
    EXPECT_NE(std::find(firstPictures.begin(), firstPictures.end(), "ui/UILayer/playerIcon11.png"), firstPictures.end());
    EXPECT_EQ(textsUnder(first), (std::vector<std::string>{"20", "队长", "900", "100%"}));
    std::vector<const eng::TextLabel*> labels;
    labelsUnder(first, &labels);
    EXPECT_EQ(labels[0]->color(), (eng::Color3B{255, 0, 0}));
    // A top value of 3 has no icon of its own; the second digit becomes 1, which keeps the result
    // among the registered pictures.
    EXPECT_EQ(team_kit::headIconOf((3u << 30) | (1u << 28)), "ui/UILayer/playerIcon11.png");
}

TEST_F(TeamPanelTest, TheActionPopupFitsTheRoleAndActsOnTheMemberItWasOpenedFor) {
    linkServer();
    GroupUILayer* p = panel();
    setTeam({member(300, 1001, true), member(305, 1001, false, 0, "乙")});
    p->ClickWindow(305);
    ASSERT_NE(p->actionPopup(), nullptr);
    // The captain's four buttons stand 58 apart, from 183 down to 9. A plain member's popup has
    // two buttons and a height of 150.
    EXPECT_FLOAT_EQ(p->actionPopup()->contentSize().height, 246);
    auto buttons = items(p->actionPopup());
    ASSERT_EQ(buttons.size(), 4u);
    const float ys[] = {183, 125, 67, 9};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(buttons[i]->position().y, ys[i]) << i;
    const auto popupTexts = textsUnder(p->actionPopup());
    ASSERT_FALSE(popupTexts.empty());
    EXPECT_EQ(popupTexts.front(), "乙");

    // A new list while it is open: the buttons still act on 305.
    setTeam({member(300, 1001, true), member(305, 1001, false, 0, "乙"), member(306, 1001, false)});
    ASSERT_NE(p->actionPopup(), nullptr);
    tap(items(p->actionPopup())[2]);  // kick_out_member
    EXPECT_EQ(p->actionPopup(), nullptr);
    // The redraw for member 306 must not change the target: the body still ends in 0x82 0x31 =
    // 2*128 + 49 = 305.
    EXPECT_EQ(bodies(0x0556, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x87, 0x69, 0x82, 0x31})});
    pollFor(100);  // the stand-in's member list (it knows no team here) comes and goes
    setTeam({member(300, 1001, true), member(305, 1001, false, 0, "乙")});
    p->ClickWindow(305);
    tap(items(p->actionPopup())[3]);  // change_captain
    ASSERT_EQ(bodies(0x0555, 1).size(), 1u);
    // The captain change carries 300, 300 and 305, so the own id stands where the kick request has
    // team 1001. The older window sends 1001 there under the same command.
    EXPECT_EQ(bodies(0x0555)[0], (Bytes{0x00, 0x82, 0x2C, 0x82, 0x2C, 0x82, 0x31}));
    pollFor(100);
    setTeam({member(300, 1001, true), member(305, 1001, false, 0, "乙")});

    auto info = world_test::PostLog::observe("show_other_player_info");
    auto chat = world_test::PostLog::observe("private_chat_m");
    std::string whispered;
    // The payload is a bare pointer, so the name is copied while the post is running and the check
    // after the tap doesn't depend on how long the pointed-to data lives. The handler has to be
    // set before the button is tapped.
    chat->onPost = [&](const eng::NotificationPayload& pl) {
        whispered = static_cast<const map_player_r_subset*>(pl.pointer())->name;
    };
    p->ClickWindow(305);
    tap(items(p->actionPopup())[0]);
    ASSERT_EQ(info->count(), 1u);
    EXPECT_EQ(info->payloads[0].intValue(), 305);
    p->ClickWindow(305);
    tap(items(p->actionPopup())[1]);
    EXPECT_EQ(whispered, "乙");
    EXPECT_EQ(p->actionPopup(), nullptr);

    // A plain member's popup: two buttons, shorter.
    setTeam({member(298, 1001, true), member(300, 1001, false), member(305, 1001, false)});
    p->ClickWindow(305);
    EXPECT_FLOAT_EQ(p->actionPopup()->contentSize().height, 150);
    EXPECT_EQ(items(p->actionPopup()).size(), 2u);
}

TEST_F(TeamPanelTest, ATouchOutsideThePopupClosesItAndIsNotClaimed) {
    GroupUILayer* p = panel();
    setTeam({member(300, 1001, true), member(305, 1001, false)});
    p->ClickWindow(305);
    eng::Node* popup = p->actionPopup();
    ASSERT_NE(popup, nullptr);
    // This point is inside the popup. Without this step, a popup that closed at a touch anywhere
    // would pass the case too.
    tapNode(popup, {10, 10});
    advance(16667);
    EXPECT_EQ(p->actionPopup(), popup);
    auto& td = director().touchDispatcher();
    // The popup is gone as soon as the touch begins, before the end is injected. The end is still
    // sent so that touch 7 isn't left open.
    td.injectBegin(7, {780, 20});
    EXPECT_EQ(p->actionPopup(), nullptr);
    td.injectEnd(7, {780, 20});
    // Hidden (the tracker's task tab), the panel takes no touch at all.
    p->ClickWindow(305);
    p->setVisible(false);
    // The point is the one that closed the popup a moment ago, so the panel's visibility is the
    // difference that keeps it open now.
    td.injectBegin(8, {780, 20});
    td.injectEnd(8, {780, 20});
    EXPECT_NE(p->actionPopup(), nullptr);
}

TEST_F(TeamPanelTest, TheRecruitingLineGoesOutAtMostEveryThirtySeconds) {
    linkServer();
    me()->role_id = 300;
    GroupUILayer* p = panel();
    // The own row is the captain's and names copy 522101, so the invite sends a chat line and the
    // popup stays closed.
    setTeam({member(300, 1001, true, 522101)});
    auto invite = [&] { p->ShowAroundPlayerReq(nullptr); };
    invite();
    auto sent = chatsSent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sender_id, 300u);
    EXPECT_EQ(sent[0].target_id, 0u);
    EXPECT_EQ(sent[0].channel, 2u);
    // One digit belongs to each `#` mark, so `#28级` is `#2` and level 8, and `#01001*522101#` is
    // `#0`, team 1001 and the copy id. The role name and a colon go in front of what recruitText
    // builds.
    EXPECT_STREQ(sent[0].text, "林风:#28级#2试炼洞窟#1缺人速来！#01001*522101#");
    EXPECT_EQ(p->invitePopup(), nullptr);
    // In seconds from the first line: held back at 29, tried inside a copy at 31, held back at 60
    // because that try restarted the pause, and sent at 61.5, which is 30.5 after it. That makes
    // two lines in all.
    advance(29000000);
    invite();
    advance(2000000);
    mapLayer()->SetMapId(522101);  // a game copy: nothing goes, but the pause starts
    invite();
    mapLayer()->SetMapId(520006);
    advance(29000000);
    invite();
    advance(1500000);
    invite();
    sent = chatsSent(2);
    ASSERT_EQ(sent.size(), 2u);
    // No level or name is found for copy 999, so both come out empty while the rest of the line is
    // still built.
    EXPECT_EQ(team_kit::recruitText(1001, 999), "#2级#2#1缺人速来！#01001*999#");
}

TEST_F(TeamPanelTest, TableCellsGoInAsTextAndALineTooLongIsNotSent) {
    linkServer();
    // The level is the fifth column: row 777 has 9 there and the text shows `#2` followed by 9.
    // Its name `%s%n` would act as directives if a cell were used as a format string, so it has to
    // come through unchanged.
    addRows("csv/GameCopy.csv", "777,%s%n,x,12,9,0,0,#,d,i,p\n778," + std::string(200, 'n') + ",x,12,9,0,0,#,d,i,p\n");
    EXPECT_EQ(team_kit::recruitText(5, 777), "#29级#2%s%n#1缺人速来！#05*777#");
    const std::string longName(30, 'a');
    std::snprintf(me()->role_name, sizeof me()->role_name, "%s", longName.c_str());
    // A role name of 30 characters and a copy name of 200 overrun the line, which is refused and
    // not cut short. This call comes first, so the single chat found below also proves that
    // nothing of it went out.
    EXPECT_FALSE(team_kit::sendRecruitLine(5, 778));
    EXPECT_TRUE(team_kit::sendRecruitLine(5, 777));
    auto sent = chatsSent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::string(sent[0].text), longName + ":#29级#2%s%n#1缺人速来！#05*777#");
}

TEST_F(TeamPanelTest, TheInvitePopupOpensOnThePlayersTabAndTheTeamsAnswerRebuildsIt) {
    standin_game::Scenario scenario;
    // The first value is the member count, shown later as `2/3`, and the second is the id sent
    // when the team is tapped. Of the three teams just this one is listed: the next has no
    // members, and the last carries the player's own id.
    group_list_q shown{2, 0x90000456, 15, 1200, "白衣客"};
    group_list_q empty{0, 401, 10, 100, "空"};
    group_list_q own{1, 300, 10, 100, "自己"};
    scenario.team.nearby = {shown, empty, own};
    linkServer(std::move(scenario));
    GroupUILayer* p = panel();
    setTeam({member(300, 1001, true)});
    p->ShowAroundPlayerReq(nullptr);
    GroupWindowLayer* popup = p->invitePopup();
    ASSERT_NE(popup, nullptr);
    const eng::RefPtr<GroupWindowLayer> held(popup);  // so that no rebuilt popup can take its address
    EXPECT_EQ(popup->priority(), -131);
    EXPECT_EQ(popup->position(), (eng::Vec2{200, -150}));
    EXPECT_FLOAT_EQ(popup->scale(), 0.86f);
    EXPECT_EQ(popup->markedTab(), GroupWindowLayer::kPlayersTab);
    EXPECT_NE(popup->pane(aroundPlayerLayer::kTag), nullptr);
    const auto marker = picturesUnder(popup->tab(GroupWindowLayer::kPlayersTab));
    EXPECT_NE(std::find(marker.begin(), marker.end(), GroupWindowLayer::kMarker), marker.end());

    tap(popup->tab(GroupWindowLayer::kTeamsTab));
    ASSERT_EQ(bodies(0x0550, 1).size(), 1u);
    // The answer doesn't fill the open popup: the panel puts a new one in its place, opened on the
    // teams tab. Nodes have to be fetched from the rebuilt popup from here on.
    ASSERT_TRUE(pollUntil([&] { return p->invitePopup() && p->invitePopup() != popup; }));
    GroupWindowLayer* rebuilt = p->invitePopup();
    EXPECT_EQ(rebuilt->markedTab(), GroupWindowLayer::kTeamsTab);
    auto* teams = dynamic_cast<aroundGroupLayer*>(rebuilt->pane(aroundGroupLayer::kTag));
    ASSERT_NE(teams, nullptr);
    ASSERT_EQ(teams->grid()->getGridCellAmout(), 1);
    const auto texts = textsUnder(teams->grid()->getGridCellAtIndex(0));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2/3"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "的队伍"), texts.end());
    tap(items(teams->grid()->getGridCellAtIndex(0)).front());
    ASSERT_EQ(bodies(0x0562, 1).size(), 1u);
    // The id 0x90000456 uses all 32 bits and so takes five groups: 9<<28, two empty groups, 8<<7
    // and 0x56.
    EXPECT_EQ(bodies(0x0562)[0], (Bytes{0x00, 0x82, 0x2C, 0x89, 0x80, 0x80, 0x88, 0x56}));

    // The third member closes it.
    setTeam({member(300, 1001, true), member(301, 1001, false), member(302, 1001, false)});
    EXPECT_EQ(p->invitePopup(), nullptr);
}

TEST_F(TeamPanelTest, TheInvitePanesListPlayersAndFriendsAndShowTheResults) {
    linkServer();
    enterWorld();
    me()->role_id = 300;
    map_player_r_subset other{};
    other.level = 15;
    other.role_id = 301;
    // `unknown16` is the field that reaches the row as 777, between the name and the percentage.
    other.unknown16 = 777;
    std::snprintf(other.name, sizeof other.name, "%s", "路人");
    mapLayer()->AddOtherPlayer(other);
    store()->getFriendList()->push_back(std::make_unique<friend_listsres_s>(row(302, "友", 0)));
    // The last argument keeps this friend out: 303 with 1 isn't listed, 302 with 0 is, hence the
    // single cell below.
    store()->getFriendList()->push_back(std::make_unique<friend_listsres_s>(row(303, "忙", 1)));
    GroupWindowLayer* popup = show(GroupWindowLayer::create(-131, GroupWindowLayer::kPlayers));
    auto* players = dynamic_cast<aroundPlayerLayer*>(popup->pane(aroundPlayerLayer::kTag));
    ASSERT_NE(players, nullptr);
    ASSERT_EQ(players->grid()->getGridCellAmout(), 1);
    EXPECT_EQ(textsUnder(players->grid()->getGridCellAtIndex(0)),
              (std::vector<std::string>{"15", "路人", "777", "100%"}));
    tap(items(players->grid()->getGridCellAtIndex(0)).front());
    ASSERT_EQ(bodies(0x0551, 1).size(), 1u);
    // The invitation holds the own id twice and then the invited player, 0x82 0x2D = 301.
    EXPECT_EQ(bodies(0x0551)[0], (Bytes{0x00, 0x82, 0x2C, 0x82, 0x2C, 0x82, 0x2D}));

    tap(popup->tab(GroupWindowLayer::kFriendsTab));
    auto* friends = dynamic_cast<FriendsListLayer*>(popup->pane(FriendsListLayer::kTag));
    ASSERT_NE(friends, nullptr);
    // The players pane is hidden but stays alive in the popup and goes on receiving results, which
    // is why the loop can count its children too.
    EXPECT_FALSE(players->isVisible());
    ASSERT_EQ(friends->grid()->getGridCellAmout(), 1);
    EXPECT_EQ(textsUnder(friends->grid()->getGridCellAtIndex(0))[1], "友");

    // Results reach both invite panes; codes past 5 show nothing.
    for (uint32_t code = 0; code <= 6; ++code) {
        // Both counts are taken anew in each round because the clock stands still in the loop, so
        // earlier result texts are still on the panes. Codes 0 to 5 add one child to both.
        const size_t before = friends->children().size();
        const size_t hiddenBefore = players->children().size();
        *store()->getGroupInvitedRes() = group_value_res_s{code};
        eng::NotificationCenter::shared().post("group_invited",
                                               eng::NotificationPayload::ofPointer(store()->getGroupInvitedRes()));
        if (code == 6) {
            EXPECT_EQ(friends->children().size(), before);
            continue;
        }
        ASSERT_EQ(friends->children().size(), before + 1) << code;
        EXPECT_EQ(players->children().size(), hiddenBefore + 1) << code;
        EXPECT_EQ(textOf(friends->children().back()), TeamListPane::inviteResultText(code));
    }
    EXPECT_EQ(TeamListPane::inviteResultText(0), "邀请成功！");
    EXPECT_EQ(TeamListPane::inviteResultText(5), "邀请失败：玩家已有队伍");
    eng::Node* last = friends->children().back();
    EXPECT_EQ(last->position(), (eng::Vec2{200, 240}));
    // Holding the node lets parent() be read after the pane has dropped it. The text rises 50 in
    // the first 1.5 seconds, from 240 to 290, and is gone by 3.1 seconds.
    eng::RefPtr<eng::Node> held(last);
    advance(1500000);
    EXPECT_NEAR(last->position().y, 290, 1);
    advance(1600000);
    EXPECT_EQ(last->parent(), nullptr);
}

TEST_F(TeamPanelTest, ThePanelCreatesATeamAndInvitesTheCandidateOverLoopback) {
    linkServer(defaultScenario());
    enterWorld();
    sendEnterRequest();  // the stand-in announces the map's other players
    // The id's top bit is set, so it turns negative as the int32_t passed to findUnit. The unit
    // has to be on the map before the invite popup opens, since the players pane is read straight
    // away.
    ASSERT_TRUE(pollUntil([&] { return mapLayer()->findUnit(static_cast<int32_t>(0x90000456)) != nullptr; }));
    GroupUILayer* p = panel();
    tap(items(p->buttonNode())[0]);  // create
    // A first button at (139, 20) shows that the team has arrived; without one it stands at (95,
    // 107). The items are fetched again on each try because a redraw can replace them, and the
    // size check keeps the index in range.
    ASSERT_TRUE(pollUntil([&] {
        auto b = items(p->buttonNode());
        return b.size() == 2 && b[0]->position() == eng::Vec2{139, 20};
    }));
    EXPECT_TRUE(items(p->buttonNode())[1]->isEnabled());
    tap(items(p->buttonNode())[1]);  // invite
    ASSERT_NE(p->invitePopup(), nullptr);
    auto* players = dynamic_cast<aroundPlayerLayer*>(p->invitePopup()->pane(aroundPlayerLayer::kTag));
    ASSERT_NE(players, nullptr);
    ASSERT_EQ(players->grid()->getGridCellAmout(), 1);
    tap(items(players->grid()->getGridCellAtIndex(0)).front());
    ASSERT_TRUE(pollUntil([&] { return p->rowsShown() == 1; }));
    const auto texts = textsUnder(p->rowNode());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "白衣客"), texts.end());
}

}  // namespace
