// The social windows opened by the HUD from their slots, against the stand-in game server.

#include <gtest/gtest.h>

#include "GameScene/HUD/HudTest.h"
#include "GameScene/SocialSys/ChatView.h"
#include "SocialFixture.h"
#include "UIComponent/GridView.h"

namespace {

class HudSocialTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        social_test::registerSocialPictures();
        me()->role_id = social_test::kOwnId;
    }
};

TEST_F(HudSocialTest, TheChatButtonOpensTheChatWindowOnTheWorldChannel) {
    social_test::SocialTest::addHistory(ChatView::kWorld, 7, "王五:早");
    UILayer* h = makeHud();
    h->displayChatSys({});
    ChatView* chat = social_test::findUnder<ChatView>(h);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->listenChannel(), 2);
    EXPECT_EQ(chat->messageGrid()->getGridCellAmout(), 1);
    EXPECT_TRUE(SystemWindows::creationsOf("ChatView").empty());
}

TEST_F(HudSocialTest, APrivateChatRequestFromAnyWindowOpensThePrivateChannel) {
    UILayer* h = makeHud();
    map_player_r_subset record{};
    record.role_id = 301;
    std::snprintf(record.name, sizeof record.name, "100%%d的人");
    post("private_chat_m", eng::NotificationPayload::ofPointer(&record));
    ChatView* chat = social_test::findUnder<ChatView>(h);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->listenChannel(), 4);
    EXPECT_EQ(chat->privateTargetId(), 301u);
    EXPECT_EQ(social_test::SocialTest::textOf(chat->sendChannelLabel()), "100%d的人");
}

}  // namespace
