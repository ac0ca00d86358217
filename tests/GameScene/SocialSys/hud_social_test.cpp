// The social windows opened by the HUD from their slots, against the stand-in game server.

#include <gtest/gtest.h>

#include "GameScene/HUD/HudTest.h"
#include "GameScene/SocialSys/ChatView.h"
#include "GameScene/SocialSys/GroupInfoLayer.h"
#include "SocialFixture.h"
#include "GameScene/SocialSys/GiftLayer.h"
#include "GameScene/SocialSys/qzEmailWnd.h"
#include "GameScene/SocialSys/qzFriendLayer.h"
#include "GameScene/SocialSys/qzSearchFriendLayer.h"
#include "GameScene/SocialSys/qzSocialWnd.h"
#include "UIComponent/GridView.h"
#include "support/LogCapture.h"
#include "Scenario.h"

namespace {

// Builds on the HUD fixture and not on the social one, so helpers such as tap and addHistory are
// called by their qualified names. The own role id is set after the base set-up, so that the
// player matches id 300 in team rows and packets.
class HudSocialTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        social_test::registerSocialPictures();
        social_test::FriendSocialTest::registerFriendPictures();
        me()->role_id = social_test::kOwnId;
    }
};

// Follows a team from the server's push through the store to a window that the HUD opens by
// itself. The scenario defines candidate 305 before the team line names it next to the player.
TEST_F(HudSocialTest, APushedGameCopyTeamOpensTheGameCopyWindow) {
    social_test::registerGameCopyPictures();
    standin_game::Scenario scenario;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("player role_id 300\nplayer level 30\nplayer role_name 林风\n"
                                            "team_candidate 305 20 900 白衣客\n"
                                            "game_copy_team 0x0302 522101 300 305\n",
                                            &scenario, &error))
        << error;
    linkServer(std::move(scenario));
    UILayer* h = makeHud();
    post("PlayerInfo", eng::NotificationPayload::ofInt(0));  // the HUD's world-entry requests end with 0x0302
    GroupInfoLayer* window = nullptr;
    // The poll accepts exactly one window under the HUD. If the push opened two, the pointer would
    // stay null and the wait would fail.
    ASSERT_TRUE(pollUntil([&] {
        auto shown = childrenOf<GroupInfoLayer>(h);
        window = shown.size() == 1 ? shown[0] : nullptr;
        return window != nullptr;
    }));
    EXPECT_EQ(window->zOrder(), 25);
    EXPECT_FLOAT_EQ(window->scale(), 0.86f);
    EXPECT_EQ(window->position(), eng::Vec2(400, 240));
    EXPECT_EQ(window->slotMember(0), 300u);
    EXPECT_EQ(window->slotMember(1), 305u);
    // The game-copy team and the ordinary team live in separate maps. The push must fill the first
    // with both members and leave the second empty.
    EXPECT_EQ(store()->getGameCopyGroupListMemberMap()->size(), 2u);
    EXPECT_TRUE(store()->getGroupListMemberMap()->empty());
    // The captain's view: enter, and expel bound to the member.
    EXPECT_TRUE(window->button(GroupInfoLayer::kEnter)->isVisible());
    EXPECT_TRUE(window->button(GroupInfoLayer::kExpel1)->isVisible());
    // The HUD creates this window itself, so the general window factory must have recorded no
    // creation of it.
    EXPECT_TRUE(SystemWindows::creationsOf("GroupInfoLayer").empty());
}

TEST_F(HudSocialTest, TheChatButtonOpensTheChatWindowOnTheWorldChannel) {
    // The line is stored before the HUD and the chat window exist, so the single grid cell shows
    // that the window fills itself from history when it opens.
    social_test::SocialTest::addHistory(ChatView::kWorld, 7, "王五:早");
    UILayer* h = makeHud();
    h->displayChatSys({});
    ChatView* chat = social_test::findUnder<ChatView>(h);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->listenChannel(), 2);
    EXPECT_EQ(chat->messageGrid()->getGridCellAmout(), 1);
    EXPECT_TRUE(SystemWindows::creationsOf("ChatView").empty());
}

TEST_F(HudSocialTest, AJoinTeamOfferTappedInTheChatWindowJoinsTheTeamAsOnTheChatLine) {
    linkServer();
    me()->level = 30;
    store()->getGameCopyInfo()->values[7] = 1234;  // game copy 522101 entries left
    // The marked part holds team 12 and game copy 522101 joined by a star. The chat window turns
    // it into an item reading "申请入队".
    social_test::SocialTest::addHistory(ChatView::kWorld, 7, "王五:#1aaa#012*522101#2bbb");
    UILayer* h = makeHud();
    h->displayChatSys({});
    ChatView* chat = social_test::findUnder<ChatView>(h);
    ASSERT_NE(chat, nullptr);
    eng::MenuItem* offer =
        social_test::SocialTest::itemWithText(chat->messageGrid()->getGridCellAtIndex(0), "申请入队");
    ASSERT_NE(offer, nullptr);
    social_test::SocialTest::tap(offer);
    const auto sent = requestsOf(0x0562, 1);
    ASSERT_EQ(sent.size(), 1u);
    // 0x82 0x2C is 2 * 128 + 44 = 300. Team 12 is below 128 and fits in the single byte 0x0C. The
    // game copy id from the chat line is not sent.
    EXPECT_EQ(bodyOf(sent[0]), (social_test::Bytes{0x00, 0x82, 0x2C, 0x0C}));  // own id 300, team 12
}

TEST_F(HudSocialTest, APrivateChatRequestFromAnyWindowOpensThePrivateChannel) {
    UILayer* h = makeHud();
    map_player_r_subset record{};
    record.role_id = 301;
    // The doubled percent sign stores the name as "100%d的人". The label must show it unchanged,
    // which fails if a player's name is ever used as a format string.
    std::snprintf(record.name, sizeof record.name, "100%%d的人");
    // The payload points at a local record, which stays valid here because it lives until the end
    // of the test.
    post("private_chat_m", eng::NotificationPayload::ofPointer(&record));
    ChatView* chat = social_test::findUnder<ChatView>(h);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->listenChannel(), 4);
    EXPECT_EQ(chat->privateTargetId(), 301u);
    EXPECT_EQ(social_test::SocialTest::textOf(chat->sendChannelLabel()), "100%d的人");
}

TEST_F(HudSocialTest, TheMailAndFriendsEntriesOpenTheSocialWindowOnTheirPage) {
    linkServer();
    UILayer* h = makeHud();
    // Friends and gifts share one notice, and its integer picks the page: 1 for friends, 2 for
    // gifts. Mail has a notice of its own.
    const struct {
        const char* name;
        int value;
        int page;
    } cases[] = {{"go_emailSys_m", 0, qzSocialWnd::kMail}, {"go_friendSys_m", 1, qzSocialWnd::kFriends},
                 {"go_friendSys_m", 2, qzSocialWnd::kGift}};
    size_t lists = 0;
    for (const auto& c : cases) {
        post(c.name, eng::NotificationPayload::ofInt(c.value));
        // Read again in every round, because the window from the round before has been closed.
        qzSocialWnd* wnd = qzSocialWnd::m_sInstance;
        ASSERT_NE(wnd, nullptr) << c.name;
        EXPECT_EQ(wnd->mailPage()->isVisible(), c.page == qzSocialWnd::kMail) << c.name << c.value;
        EXPECT_EQ(wnd->friendsPage()->isVisible(), c.page == qzSocialWnd::kFriends) << c.name << c.value;
        EXPECT_EQ(wnd->giftPage()->isVisible(), c.page == qzSocialWnd::kGift) << c.name << c.value;
        // The mail page is built, and asks for the mailbox, whichever page opens.
        EXPECT_EQ(requestsOf(0x0421, ++lists).size(), lists);
        // The window is closed and a frame is run before the next notice, so that each case opens
        // a window of its own.
        wnd->closeCallback(nullptr);
        advance(16667);
    }
    (void)h;
}

TEST_F(HudSocialTest, AddingTheSearchedPlayerTipsAndListsTheNewFriend) {
    linkServer(defaultScenario());
    // Capture starts before anything can raise a tip, as the last check searches the log for the
    // success message.
    testing_support::LogCapture log;
    UILayer* h = makeHud();
    post("go_friendSys_m", eng::NotificationPayload::ofInt(1));
    qzSocialWnd* wnd = qzSocialWnd::m_sInstance;
    ASSERT_NE(wnd, nullptr);
    qzFriendLayer* page = wnd->friendsPage();
    // Waits for the two friends of the default scenario. Without this the later count of three
    // could not be put down to the added player.
    ASSERT_TRUE(pollUntil([&] { return page->rows().size() == 2; }));
    qzSearchFriendLayer* query = qzSearchFriendLayer::create({726, 470}, 0, qzSearchFriendLayer::kQuery, page);
    page->addChild(query, 10);
    advance(16667);
    // Holds the query panel, so it stays valid even if the page drops it when the result arrives.
    eng::RefPtr<qzSearchFriendLayer> held(query);
    query->requestQuery("白衣客");
    qzSearchFriendLayer* result = nullptr;
    ASSERT_TRUE(pollUntil([&] {
        // Query and result are the same class and both are children of the page, so the mode tells
        // them apart.
        for (eng::Node* c : page->children())
            if (auto* r = dynamic_cast<qzSearchFriendLayer*>(c); r && r->mode() == qzSearchFriendLayer::kResult)
                result = r;
        return result != nullptr;
    }));
    social_test::SocialTest::tap(result->addButton());
    // The list grows after the server's answer, not on the tap. The new friend comes after the two
    // already there, at index 2.
    ASSERT_TRUE(pollUntil([&] { return page->rows().size() == 3; }));
    EXPECT_EQ(page->rows().at(2).name, "白衣客");
    EXPECT_TRUE(log.contains("tip: 已成功添加白衣客为好友！"));
    (void)h;
}

}  // namespace
