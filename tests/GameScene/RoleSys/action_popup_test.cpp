#include <gtest/gtest.h>

#include <cstring>

#include "GameScene/RoleSys/ShowOtherPlayerInfoList.h"
#include "GrowthWindowsTest.h"
#include "engine/text/TextLabel.h"

namespace {

class ActionPopupTest : public growth_windows_test::GrowthWindowsTest {
protected:
    void SetUp() override {
        GrowthWindowsTest::SetUp();
        target.role_id = 2002;
        target.level = 40;
        std::strcpy(target.name, "白衣客");
    }
    ShowOtherPlayerInfoList* open(int mode = 0) {
        auto* p = dynamic_cast<ShowOtherPlayerInfoList*>(
            SystemWindows::ShowOtherPlayerInfoList.create({273, 485}, -142, mode, &target));
        EXPECT_NE(p, nullptr);
        if (p) {
            // Without this the anchor would be ignored for placement, and (400, 240) would not be
            // the popup's centre.
            p->setIgnoreAnchorForPosition(false);
            p->setAnchorPoint({0.5f, 0.5f});
            p->setPosition(400, 240);
            host->addChild(p);
        }
        return p;
    }
    // Goes through a tap instead of calling the handler, so a disabled button really stays without
    // effect.
    void press(ShowOtherPlayerInfoList* p, int button) { tap(p->button(button)); }
    // The invitation looks at two places: the gang id on the player and the rank in the store's
    // gang record. Position 0 is the leader.
    void gang(uint32_t id, uint32_t position) {
        me()->gang_id = id;
        store()->getPlayerInfoInGang()->position = position;
    }
    std::vector<std::pair<std::string, int>> hostTips() const { return tips(host); }
    map_player_r_subset target{};
};

TEST_F(ActionPopupTest, TheInvitationChecksLevelThenGangAndRank) {
    struct Case {
        uint8_t level;
        uint32_t gangId, position;
        // The rows fix the order of the checks. The second fails on level and gang alike but
        // reports the level; the last has position 0, which would pass as leader, and is refused
        // for having no gang.
        const char* tip;
    } cases[] = {
        {29, 77, 0, "邀请失败：玩家不足30级！"},
        {29, 0, 5, "邀请失败：玩家不足30级！"},
        {40, 77, 2, "邀请失败：您不是帮主或长老！"},
        {40, 0, 0, "邀请失败：您没有帮会！"},
    };
    serve();
    for (const Case& c : cases) {
        target.level = c.level;
        gang(c.gangId, c.position);
        ShowOtherPlayerInfoList* p = open();
        // The press takes the popup off the host; this reference keeps it alive so that parent()
        // can still be read.
        eng::RefPtr<ShowOtherPlayerInfoList> keep(p);
        press(p, ShowOtherPlayerInfoList::kInvite);
        ASSERT_FALSE(hostTips().empty()) << c.tip;
        EXPECT_EQ(hostTips().back(), std::make_pair(std::string(c.tip), 0));
        EXPECT_EQ(p->parent(), nullptr);  // the tip outlives the popup
    }
    // Asked once after the loop, so it covers the four refusals together.
    EXPECT_TRUE(packetsOf(0x0323, 0, 100).empty());
}

TEST_F(ActionPopupTest, TheLeaderInvitesWithTheGangAndServer) {
    serve();
    gang(77, 0);
    store()->getServerInfo()->server_id = 1;
    press(open(), ShowOtherPlayerInfoList::kInvite);
    auto sent = packetsOf(0x0323, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The whole packet is compared, header included, so a change to the framing fails here too,
    // not only one to the ids.
    EXPECT_EQ(sent[0], hex("FF FF 00 1B 03 23 92 AD 00 00 00 07 00 00 04 D2 00 00 10 01 80 87 69 8F 52 4D 01"));
    EXPECT_EQ(hostTips().back(), std::make_pair(std::string("请求已发送"), 0));
}

TEST_F(ActionPopupTest, BlackListAndFriendSendTheTwoRoleIds) {
    serve();
    press(open(), ShowOtherPlayerInfoList::kBlackList);
    auto black = packetsOf(0x0304, 1);
    ASSERT_EQ(black.size(), 1u);
    EXPECT_EQ(black[0], hex("FF FF 00 19 03 04 F8 52 00 00 00 07 00 00 04 D2 00 00 10 01 00 87 69 8F 52"));
    press(open(), ShowOtherPlayerInfoList::kFriend);
    auto added = requestsOf(0x0300, 1);
    ASSERT_EQ(added.size(), 1u);
    // Only the body is compared here, unlike the blacklist packet above.
    EXPECT_EQ(bodyOf(added[0]), hex("00 87 69 8F 52"));
}

TEST_F(ActionPopupTest, ChatAndViewAreHandedToTheHud) {
    std::strcpy(target.name, "100%真");
    target.pet_id = 80001;
    auto chats = world_test::PostLog::observe("private_chat_m");
    map_player_r_subset posted{};
    // Copies the struct while the post is running, so the checks below do not depend on how long
    // the sender keeps it.
    chats->onPost = [&](const eng::NotificationPayload& p) {
        posted = *static_cast<const map_player_r_subset*>(p.pointer());
    };
    press(open(), ShowOtherPlayerInfoList::kPrivateChat);
    ASSERT_EQ(chats->count(), 1u);
    EXPECT_EQ(posted.role_id, 2002u);
    EXPECT_STREQ(posted.name, "100%真");
    // Only role id and name are handed on: the target has level 40 and a pet, but both arrive as
    // 0. The percent sign in the name must come through unformatted.
    EXPECT_EQ(posted.level, 0);
    EXPECT_EQ(posted.pet_id, 0u);

    auto views = world_test::PostLog::observe("show_other_player_info");
    press(open(), ShowOtherPlayerInfoList::kView);
    ASSERT_EQ(views->count(), 1u);
    EXPECT_EQ(views->payloads[0].intValue(), 2002);
}

TEST_F(ActionPopupTest, InTheArenaOnlyInviteAndFriendClose) {
    serve();
    // Level 10 makes the invitation fail its level check, and the popup closes all the same.
    target.level = 10;
    struct Case {
        int button;
        bool closes;
    } cases[] = {{ShowOtherPlayerInfoList::kInvite, true},
                 {ShowOtherPlayerInfoList::kBlackList, false},
                 {ShowOtherPlayerInfoList::kFriend, true},
                 {ShowOtherPlayerInfoList::kView, false}};
    for (const Case& c : cases) {
        ShowOtherPlayerInfoList* p = open(1);
        eng::RefPtr<ShowOtherPlayerInfoList> keep(p);
        press(p, c.button);
        EXPECT_EQ(p->parent() == nullptr, c.closes) << c.button;
        // Blacklist and view leave the popup open, so it is closed by hand before the next one is
        // put on the host.
        if (p->parent()) p->CloseSys();
    }
    auto chats = world_test::PostLog::observe("private_chat_m");
    ShowOtherPlayerInfoList* p = open(1);
    EXPECT_FALSE(p->button(ShowOtherPlayerInfoList::kPrivateChat)->isEnabled());
    bool grey = false;
    // The caption is a child of the button's normal image, so its colour has to be searched for
    // there.
    for (eng::Node* c : p->button(ShowOtherPlayerInfoList::kPrivateChat)->normalImage()->children())
        if (auto* l = dynamic_cast<eng::TextLabel*>(c)) grey = l->color() == ShowOtherPlayerInfoList::kGrey;
    EXPECT_TRUE(grey);
    press(p, ShowOtherPlayerInfoList::kPrivateChat);
    EXPECT_EQ(chats->count(), 0u);
    EXPECT_NE(p->parent(), nullptr);
}

TEST_F(ActionPopupTest, ATouchOutsideTheBackgroundClosesItAndRoleZeroDoesNothing) {
    serve();
    ShowOtherPlayerInfoList* p = open();
    eng::RefPtr<ShowOtherPlayerInfoList> keep(p);
    tapAt(p->background()->convertToWorldSpace({10, 10}));  // inside: stays
    EXPECT_NE(p->parent(), nullptr);
    tapAt({5, 5});
    EXPECT_EQ(p->parent(), nullptr);

    // Role id 0 means no target: both presses send nothing and leave the popup open.
    target.role_id = 0;
    ShowOtherPlayerInfoList* none = open();
    press(none, ShowOtherPlayerInfoList::kBlackList);
    press(none, ShowOtherPlayerInfoList::kView);
    EXPECT_NE(none->parent(), nullptr);
    EXPECT_TRUE(packetsOf(0x0304, 0, 100).empty());
}

TEST_F(ActionPopupTest, ALongNameIsCutOnACharacterBoundary) {
    std::memset(target.name, 0, sizeof target.name);
    std::strcpy(target.name, "一二三四五六七八九十");  // 30 bytes
    // Overwrites the terminator strcpy wrote at byte 30 with the first two bytes of a three-byte
    // UTF-8 character. name() must drop this fragment and return just the ten whole characters.
    std::memcpy(target.name + 30, "\xE5\xA5", 2);           // a character cut by the field's end
    ShowOtherPlayerInfoList* p = open();
    EXPECT_EQ(p->name(), "一二三四五六七八九十");
}

}  // namespace
