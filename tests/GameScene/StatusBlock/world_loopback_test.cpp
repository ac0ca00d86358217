// Entering the world against the stand-in game server's default scenario: the rolling bar and the
// chat line fill, and the online award is collected when its countdown ends.

#include <gtest/gtest.h>

#include "StatusTest.h"
#include "engine/render/ClippingNode.h"

namespace {

using world_test::Bytes;

// Enters the world against a scripted server and follows its messages to the HUD. The scenario is
// linked before the HUD is made, and the enter request then starts the traffic. Replies are
// awaited with pollUntil, while scrolling and the countdown are moved on with advance.
class WorldMessagesLoopback : public status_test::StatusTest {};

TEST_F(WorldMessagesLoopback, TheBarTheChatLineAndTheOnlineAwardOverLoopback) {
    // The size gives the award button its touch area; the tap at (50, 30) below is its centre.
    eng::TextureCache::shared().registerPictureSize("ui/UILayer/ui_icon_onlineAward.png", 100, 60);
    linkServer(defaultScenario());
    UILayer* h = makeHud();
    sendEnterRequest();
    // The button is looked up afresh on each call because the HUD adds it after a reply and
    // removes it once the award is collected.
    auto awardButton = [&]() -> eng::Node* {
        eng::Node* menu = h->getChildByTag(UILayer::kOnlineAwardTag);
        return menu && !menu->children().empty() ? menu->children()[0] : nullptr;
    };
    eng::Node* chatBg = nullptr;
    for (eng::Node* n : h->chatLayer()->children())
        if (shows(n, "scene/chatsys/s_chatsys_chatBg.png")) chatBg = n;
    ASSERT_NE(chatBg, nullptr);
    // All three results are awaited together, so the test does not depend on the order in which
    // they arrive.
    ASSERT_TRUE(pollUntil([&] {
        return awardButton() && chatBg->getChildByTag(10) && store()->getRollingNoticeVec()->size() == 2;
    }));
    auto said = labelsOf(chatBg->getChildByTag(10));
    ASSERT_EQ(said.size(), 4u);
    EXPECT_EQ(said[1]->getString(), "abc");
    // The message text is padded with leading spaces, which are stripped before comparing.
    EXPECT_EQ(said[3]->getString().substr(said[3]->getString().find_first_not_of(' ')), "hello");

    // The broadcast follows at the end of the first notice.
    eng::Node* bar = h->getChildByTag(UILayer::kRollingBarTag);
    ASSERT_NE(bar, nullptr);
    bool broadcast = false;
    // Gives the first notice up to 20 seconds to scroll out and collects the labels again each
    // time, since the bar's content changes.
    for (int s = 0; s < 20 && !broadcast; ++s) {
        advance(1000000, 16000);
        for (eng::TextLabel* l : labelsOf(childrenOf<eng::ClippingNode>(bar)[0]->children()[0]))
            broadcast = broadcast || l->getString() == "def";
    }
    EXPECT_TRUE(broadcast);

    eng::Node* button = awardButton();
    ASSERT_NE(button, nullptr);
    auto* time = childrenOf<eng::CharMapLabel>(button)[0];
    // The loop is bounded, so a stuck countdown fails at the assertion below instead of hanging.
    for (int s = 0; s < 6 && time->getString() != "00:00"; ++s) advance(1000000, 16000);
    ASSERT_EQ(time->getString(), "00:00");
    tapNode(button, {50, 30});
    auto sent = requestsOf(0x0665, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x05, 0x85, 0x80, 0x80, 0x82, 0x23}));
    EXPECT_TRUE(pollUntil([&] { return h->getChildByTag(UILayer::kOnlineAwardTag) == nullptr; }));
}

}  // namespace
