// The game-copy team window: slots and buttons of the captain's and a member's view, the member
// popup, expelling, leaving, the recruiting line and entering the game copy.

#include <gtest/gtest.h>

#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/SocialSys/GroupInfoLayer.h"
#include "GameScene/SocialSys/TeamKit.h"
#include "SocialFixture.h"
#include "engine/ui/MenuItem.h"
#include "tools/standin-server/Describe.h"
#include "tools/standin-server/SocialWorld.h"

namespace {

using social_test::Bytes;

// Tests write team rows straight into the store's game-copy member map, then open a window over
// them, so most layout checks need no server. Tests that read sent packets call linkServer()
// first.
class GroupInfoTest : public social_test::FriendSocialTest {
protected:
    void SetUp() override {
        FriendSocialTest::SetUp();
        social_test::registerGameCopyPictures();
    }
    // Zeroes the row, then uses the same team 1001 and game copy 522101 that window() passes, so
    // rows and window agree. The level and power return in the slot as "lv:30" and "4321". The
    // name is cut to fit its array and stays terminated.
    static group_list_member member(uint32_t id, bool captain, const char* name = "甲") {
        group_list_member m{};
        m.player_id = id;
        m.team_id = 1001;
        m.level = 30;
        m.captain = captain ? 1 : 0;
        m.game_copy = 522101;
        m.power = 4321;
        std::snprintf(m.name, sizeof m.name, "%s", name);
        return m;
    }
    // Replaces the whole team, so a second call in one test leaves no row from the first. Rows are
    // keyed by player id: if an id is given twice, the later row wins.
    static void setTeam(std::initializer_list<group_list_member> rows) {
        auto& map = *store()->getGameCopyGroupListMemberMap();
        map.clear();
        for (const auto& m : rows) map[m.player_id] = m;
    }
    GroupInfoLayer* window(bool leader) { return show(GroupInfoLayer::create(-133, 522101, 1001, leader)); }
    // Looks exactly two levels below the slot, where a menu holds its items, and returns the first
    // sprite item in child order, or null if there is none. An item nested deeper would be missed.
    static eng::MenuItemSprite* picture(GroupInfoLayer* w, int slot) {
        for (eng::Node* c : w->slot(slot)->children())
            for (eng::Node* i : c->children())
                if (auto* item = dynamic_cast<eng::MenuItemSprite*>(i)) return item;
        return nullptr;
    }
    // Keeps child order, so tests pick a popup button by index. The popup must be open, because
    // the pointer is followed unchecked; tests assert it first.
    static std::vector<eng::MenuItemSprite*> popupButtons(GroupInfoLayer* w) {
        std::vector<eng::MenuItemSprite*> out;
        for (eng::Node* c : w->memberPopup()->children())
            for (eng::Node* i : c->children())
                if (auto* item = dynamic_cast<eng::MenuItemSprite*>(i)) out.push_back(item);
        return out;
    }
};

// Opens the captain's window with one, three and two members. The invite button sits under the
// first free slot, so it moves right by 178 per member: x 338 when alone, 516 with two, and hidden
// once three slots are taken.
TEST_F(GroupInfoTest, TheCaptainsButtonsFollowTheSlotsThatFill) {
    setTeam({member(300, true)});
    GroupInfoLayer* alone = window(true);
    EXPECT_TRUE(alone->button(GroupInfoLayer::kEnter)->isVisible());
    EXPECT_EQ(alone->button(GroupInfoLayer::kEnter)->position(), (eng::Vec2{160, 98}));
    EXPECT_TRUE(alone->button(GroupInfoLayer::kInvite)->isVisible());
    EXPECT_EQ(alone->button(GroupInfoLayer::kInvite)->position(), (eng::Vec2{338, 98}));
    EXPECT_FALSE(alone->button(GroupInfoLayer::kExpel1)->isVisible());
    EXPECT_FALSE(alone->button(GroupInfoLayer::kExpel2)->isVisible());
    EXPECT_FALSE(alone->button(GroupInfoLayer::kLeave)->isVisible());
    alone->CloseLayer(nullptr);

    // The captain in slot 1 whatever the order; the others in ascending role id.
    setTeam({member(290, false, "乙"), member(300, true), member(310, false, "丙")});
    // Id 290 is lower than the captain's 300 and is listed first, yet the captain still takes slot
    // 0. The remaining slots then hold 290 and 310.
    GroupInfoLayer* full = window(true);
    EXPECT_EQ(full->slotMember(0), 300u);
    EXPECT_EQ(full->slotMember(1), 290u);
    EXPECT_EQ(full->slotMember(2), 310u);
    EXPECT_TRUE(full->button(GroupInfoLayer::kExpel1)->isVisible());
    // The expel button carries the id of the member shown in its slot, which ties a tap to that
    // player and not to a position.
    EXPECT_EQ(full->button(GroupInfoLayer::kExpel1)->userInt(), 290);
    EXPECT_TRUE(full->button(GroupInfoLayer::kExpel2)->isVisible());
    EXPECT_EQ(full->button(GroupInfoLayer::kExpel2)->userInt(), 310);
    EXPECT_FALSE(full->button(GroupInfoLayer::kInvite)->isVisible());
    EXPECT_EQ(full->slot(1)->position(), (eng::Vec2{178, 0}));
    EXPECT_EQ(textsUnder(full->slot(1)), (std::vector<std::string>{"乙", "等级", "lv:30", "4321"}));
    full->CloseLayer(nullptr);

    setTeam({member(300, true), member(310, false)});
    GroupInfoLayer* two = window(true);
    EXPECT_TRUE(two->button(GroupInfoLayer::kExpel1)->isVisible());
    // The expel button takes the place the invite button had when the captain was alone, and
    // invite moves on by one slot width, 338 + 178 = 516.
    EXPECT_EQ(two->button(GroupInfoLayer::kExpel1)->position(), (eng::Vec2{338, 98}));
    EXPECT_EQ(two->button(GroupInfoLayer::kInvite)->position(), (eng::Vec2{516, 98}));
    EXPECT_TRUE(two->button(GroupInfoLayer::kInvite)->isVisible());
}

// The team row is named "甲" but the heading starts with "林风", so the name comes from the player's
// own data and not from the member list.
TEST_F(GroupInfoTest, TheHeadingChainsTheNameTheTeamAndTheCopy) {
    setTeam({member(300, true)});
    GroupInfoLayer* w = window(true);
    EXPECT_EQ(textsUnder(w->heading()), (std::vector<std::string>{"林风", "队伍", "试炼洞窟", "队员"}));
    // Labels are laid end to end from x 330: each starts where the one before it ends. Any change
    // in a label's text or width must therefore shift all the labels after it.
    float x = 330;
    for (eng::Node* l : w->heading()->children()) {
        EXPECT_FLOAT_EQ(l->position().x, x);
        EXPECT_FLOAT_EQ(l->position().y, 372);
        x += l->contentSize().width;
    }
}

TEST_F(GroupInfoTest, TheCaptainExpelsDissolvesAndRecruitsAtMostEveryThirtySeconds) {
    linkServer();
    setTeam({member(300, true), member(305, false, "乙")});
    // The reference keeps the window alive after it leaves the scene, so that parent() can still
    // be read at the end of the test.
    eng::RefPtr<GroupInfoLayer> w(window(true));
    tap(w->button(GroupInfoLayer::kExpel1));
    // Numbers are packed seven bits to a byte, high part first, with the top bit set on all but
    // the last byte. 0x82 0x2C is 2 * 128 + 44 = 300, the own id; 0x87 0x69 is 1001, the team;
    // 0x82 0x31 is 305, the expelled member.
    EXPECT_EQ(bodies(0x0556, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x87, 0x69, 0x82, 0x31})});

    // Time advances in microseconds. The first tap posts, the second comes after 20 seconds and is
    // refused, and the third comes after 31 seconds and posts again, which makes two chat packets
    // in all. The refused tap does not restart the pause.
    tap(w->button(GroupInfoLayer::kInvite));
    advance(20000000);
    tap(w->button(GroupInfoLayer::kInvite));
    mapLayer()->SetMapId(522101);  // no map check here
    advance(11000000);
    tap(w->button(GroupInfoLayer::kInvite));
    const auto chats = requestsOf(0x0110, 2);
    ASSERT_EQ(chats.size(), 2u);
    standin_game::chat_wire_s c{};
    standin_game::decode(chats[1].packet.data(), chats[1].packet.size(), standin_game::kChatWireDesc, &c);
    // The tail of the line carries the team id and the game copy id joined by a star, 1001*522101,
    // which is what a reader's join offer is built from.
    EXPECT_STREQ(c.text, "林风:#28级#2试炼洞窟#1缺人速来！#01001*522101#");
    EXPECT_EQ(c.channel, 2u);

    // The own picture offers the dissolve, which leaves; the answer closes the window.
    tap(picture(w.get(), 0));
    ASSERT_NE(w->memberPopup(), nullptr);
    EXPECT_EQ(textsUnder(w->memberPopup()), (std::vector<std::string>{"林风", "解散队伍"}));
    tap(popupButtons(w.get()).at(0));
    EXPECT_EQ(w->memberPopup(), nullptr);
    // Dissolving sends the same request as a member's leave, with the own id and the team but no
    // target. The popup closes at once, while the window waits for the server's answer, hence the
    // poll below.
    EXPECT_EQ(bodies(0x0557, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x87, 0x69})});
    ASSERT_TRUE(pollUntil([&] { return w->parent() == nullptr; }));
}

TEST_F(GroupInfoTest, EachWindowKeepsItsOwnRecruitingPause) {
    linkServer();
    setTeam({member(300, true)});
    eng::RefPtr<GroupInfoLayer> first(window(true));
    // The pause belongs to the window object. The second tap here is refused, but a new window
    // starts with no pause and its first tap goes out, giving two posts in total.
    tap(first->button(GroupInfoLayer::kInvite));
    tap(first->button(GroupInfoLayer::kInvite));
    first->CloseLayer(nullptr);
    // The window made again for the next member list may post at once.
    eng::RefPtr<GroupInfoLayer> again(window(true));
    tap(again->button(GroupInfoLayer::kInvite));
    EXPECT_EQ(requestsOf(0x0110, 2).size(), 2u);
    tap(again->button(GroupInfoLayer::kInvite));
    // Asks for a third post and still finds two, which shows that the new window's own pause has
    // begun.
    EXPECT_EQ(requestsOf(0x0110, 3, 200).size(), 2u);
}

TEST_F(GroupInfoTest, AMembersWindowLeavesAndItsPopupSendsNothing) {
    linkServer();
    setTeam({member(298, true, "队长"), member(300, false)});
    eng::RefPtr<GroupInfoLayer> w(window(false));
    for (int b : {GroupInfoLayer::kEnter, GroupInfoLayer::kInvite, GroupInfoLayer::kExpel1, GroupInfoLayer::kExpel2})
        EXPECT_FALSE(w->button(b)->isVisible()) << b;
    EXPECT_TRUE(w->button(GroupInfoLayer::kLeave)->isVisible());
    EXPECT_TRUE(w->button(GroupInfoLayer::kClose)->isVisible());
    tap(picture(w.get(), 0));
    ASSERT_NE(w->memberPopup(), nullptr);
    EXPECT_EQ(textsUnder(w->memberPopup()), (std::vector<std::string>{"队长", "加为好友", "查看装备"}));
    // Counted before the popup is used. The total at the end may be higher by one, the leave
    // request, so anything sent by the popup button or by closing the popup would fail the test.
    const size_t before = game->requests().size();
    tap(popupButtons(w.get()).at(1));
    EXPECT_EQ(w->memberPopup(), nullptr);
    // A touch outside an open popup closes it; the window takes the touch.
    tap(picture(w.get(), 0));
    tapNode(w.get(), {790, 10});
    advance(16667);
    EXPECT_EQ(w->memberPopup(), nullptr);
    tap(w->button(GroupInfoLayer::kLeave));
    const auto left = bodies(0x0557, 1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], (Bytes{0x00, 0x82, 0x2C, 0x87, 0x69}));
    EXPECT_EQ(game->requests().size(), before + 1);
}

TEST_F(GroupInfoTest, EnteringPostsTheMapChangeAtThePortalUnlessInAGameCopy) {
    me()->role_id = 300;
    setTeam({member(300, true)});
    auto changes = world_test::PostLog::observe("replace_map_req");
    std::vector<replace_map_req_s> requests;
    // The payload is a bare pointer to the poster's struct, so the request is copied while the
    // post is running and not kept by address.
    changes->onPost = [&](const eng::NotificationPayload& p) {
        requests.push_back(*static_cast<const replace_map_req_s*>(p.pointer()));
    };
    auto closes = world_test::PostLog::observe("close_game_copy");
    // The player already stands in a game copy, so the tap must post no map change and leave the
    // window open. From map 520006 the same button on the same window goes through.
    mapLayer()->SetMapId(522101);
    eng::RefPtr<GroupInfoLayer> w(window(true));
    tap(w->button(GroupInfoLayer::kEnter));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(w->parent(), director().runningScene());

    mapLayer()->SetMapId(520006);
    tap(w->button(GroupInfoLayer::kEnter));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].x, 300);
    EXPECT_EQ(requests[0].y, 300);
    EXPECT_EQ(requests[0].role_id, 300u);
    EXPECT_EQ(requests[0].map_id, 522101u);
    // One close notice over both taps means that the refused entry posted none.
    EXPECT_EQ(closes->count(), 1u);
    EXPECT_EQ(w->parent(), nullptr);

    // Portal cells are read strictly.
    addRows("csv/MapInfo.csv", "700001,a,1,1,r,3,m,70000,-1\n700002,b,1,1,r,3,m,12x,\n");
    // A cell counts in full or gives 0: 70000 and -1 are rejected by value, "12x" is not shortened
    // to 12, and an unknown map id also gives 0.
    EXPECT_EQ(GroupInfoLayer::portalOf(700001, "map_portalx"), 0);
    EXPECT_EQ(GroupInfoLayer::portalOf(700001, "map_portaly"), 0);
    EXPECT_EQ(GroupInfoLayer::portalOf(700002, "map_portalx"), 0);
    EXPECT_EQ(GroupInfoLayer::portalOf(999999, "map_portalx"), 0);
    EXPECT_EQ(GroupInfoLayer::portalOf(522101, "map_portaly"), 300);
}

TEST_F(GroupInfoTest, RolePicturesAndTheCloseNotice) {
    // The picture is chosen by two 2-bit fields at the top of the role id. With bits 30-31 at 1
    // and bits 28-29 at 2 the id is 0x60000000. A small id such as 300 has both fields at zero and
    // falls back to the hsnan picture.
    EXPECT_EQ(GroupInfoLayer::rolePictureOf((1u << 30) | (2u << 28)), "scene/gamecopysys/s_gc_rynan_role.png");
    EXPECT_EQ(GroupInfoLayer::rolePictureOf((2u << 30) | (1u << 28)), "scene/gamecopysys/s_gc_hsnv_role.png");
    EXPECT_EQ(GroupInfoLayer::rolePictureOf((2u << 30) | (2u << 28)), "scene/gamecopysys/s_gc_rynv_role.png");
    EXPECT_EQ(GroupInfoLayer::rolePictureOf(300), "scene/gamecopysys/s_gc_hsnan_role.png");
    setTeam({member(300, true)});
    eng::RefPtr<GroupInfoLayer> w(window(true));
    // The notice needs no payload and acts during the post itself, so the parent is checked
    // without advancing time.
    eng::NotificationCenter::shared().post("close_copy_group_layer");
    EXPECT_EQ(w->parent(), nullptr);
}

}  // namespace
