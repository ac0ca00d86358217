/*
 * Drives the account login screen, the scenes from logo to login background, and an empty role
 * layer with taps, typed text and clock steps, then checks widgets and outgoing packets. A login
 * case opens the screen under a host node; cases that read packets call link() before open().
 * sent() hands back what went out since its last call, which is why loops can expect exactly one
 * packet per round. Server answers are played by filling the shared store, where one is needed,
 * and posting the notification by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/records/login.h"
#include "Common/records/login_requests.h"
#include "Login/RoleRoadFixture.h"
#include "Login/qzCChooseServer.h"
#include "Login/qzCLoadProgress.h"
#include "Login/qzCLogin.h"
#include "Login/qzCLoginBG.h"
#include "Login/qzChooseRole.h"
#include "Login/qzEnterAnimation.h"

namespace {

using role_road::decode;

class AccountLoginTest : public role_road::RoleRoadTest {
protected:
    // The sizes and the id are stored after the base set-up has run. 4242 is the id the request
    // tests expect back, so a case that needs another one stores it over this.
    void SetUp() override {
        RoleRoadTest::SetUp();
        eng::TextureCache::shared().registerPictureSize("scene/login/login_btn.png", 120, 50);
        eng::TextureCache::shared().registerPictureSize("scene/login/login_edit_bg.png", 400, 200);
        eng::Settings::shared().setInt("user_id", 4242);
    }
    void open() {
        // The host stands between scene and screen, so a test can see what takes the screen's
        // place in its parent without other scene children in the way.
        host = eng::Node::create();
        running()->addChild(host);
        screen = qzCLogin::create();
        host->addChild(screen);
    }
    eng::Node* host = nullptr;
    qzCLogin* screen = nullptr;
};

TEST_F(AccountLoginTest, ThePasswordShowsAsOneStarPerCharacterAndTheFieldReturnsWhenEmpty) {
    open();
    tapNode(screen->passwordField());
    ASSERT_TRUE(screen->passwordField()->isAttached());
    // Two 3-byte characters and a digit are 7 bytes in UTF-8 but 3 characters; a mask counted in
    // bytes would show seven stars.
    type("密码1");
    EXPECT_EQ(screen->passwordMask()->getString(), "***");
    EXPECT_FALSE(screen->passwordField()->isVisible());
    type("x\ny");  // counted up to the newline, which closes the keyboard
    EXPECT_EQ(screen->passwordMask()->getString(), "****");
    tapNode(screen->passwordField());
    // The count is taken once because each delete lowers it: with 4 characters, a loop testing the
    // live count would stop after two.
    size_t left = screen->passwordField()->charCount();
    for (size_t i = 0; i < left; ++i) pressDelete();
    EXPECT_EQ(screen->passwordMask()->getString(), "");
    EXPECT_TRUE(screen->passwordField()->isVisible());

    tapNode(screen->accountField());
    type("hero");
    EXPECT_EQ(screen->accountField()->getString(), "hero");
    EXPECT_TRUE(screen->accountField()->isVisible());
}

TEST_F(AccountLoginTest, LoginSendsTheRequestEvenWhenEmptyAndRegisterSendsNothing) {
    eng::Settings::shared().setString(qzCLogin::kTokenSetting, "98765");
    link();
    open();
    // Register is tapped first, with the link already up, so an empty packet list shows that the
    // button itself sends nothing.
    tapNode(screen->registerButton());
    EXPECT_TRUE(sent().empty());

    tapNode(screen->loginButton());
    auto packets = sent();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(conn_test::cmdOf(packets[0]), 0x0001);
    auto req = decode<login_req_s>(packets[0], kLoginReqDesc);
    EXPECT_EQ(req.user_id, 4242u);
    EXPECT_STREQ(req.token, "98765");
    EXPECT_EQ(req.relogin, 0);
    EXPECT_EQ(req.server_id, 0u);
    EXPECT_STREQ(req.channel_id, "");
    EXPECT_EQ(screen->lastTip(), "登陆中...");
}

TEST_F(AccountLoginTest, ATokenSettingThatIsNotDigitsSendsZero) {
    // The text starts with digits, so reading only the leading number would send 12; one other
    // character turns the whole token into 0.
    eng::Settings::shared().setString(qzCLogin::kTokenSetting, "12; rm -rf");
    link();
    open();
    tapNode(screen->loginButton());
    auto packets = sent();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_STREQ(decode<login_req_s>(packets[0], kLoginReqDesc).token, "0");
}

TEST_F(AccountLoginTest, AStoredUserIdOfOneIsReplacedByATimeBasedValue) {
    // Stored before open(), because the replacement is expected once the screen is up, with no tap
    // in between.
    eng::Settings::shared().setInt("user_id", 1);
    open();
    EXPECT_GT(eng::Settings::shared().getInt("user_id", 0), 1);
}

TEST_F(AccountLoginTest, TheLoginAnswerLeadsToTheServerListRequestOrATip) {
    struct Case {
        const char* result;
        const char* tip;
        bool requests;
    } cases[] = {
        {"", "正在获取服务器列表...", true}, {"E001", "正在获取服务器列表...", true},
        {"E002", "输入密码错误！", false},    {"E003", "", false},
        {"E999", "登陆失败！", false},
    };
    link();
    open();
    for (const Case& c : cases) {
        // Clearing the tip lets each row stand alone: E003 expects no text, and the message of the
        // E002 row could otherwise still be showing.
        screen->setTipsString("");
        // The notification carries only a number, so the result code has to be in the store before
        // the post. The handler runs inside post(), and the tip can be checked without advancing
        // the clock.
        std::strcpy(store()->getLoginVerify()->result, c.result);
        eng::NotificationCenter::shared().post("NotifyLogin", eng::NotificationPayload::ofInt(0xF001));
        EXPECT_EQ(screen->lastTip(), c.tip) << c.result;
        auto packets = sent();
        ASSERT_EQ(packets.size(), c.requests ? 1u : 0u) << c.result;
        if (!c.requests) continue;
        EXPECT_EQ(conn_test::cmdOf(packets[0]), 0x0010);
        EXPECT_EQ(decode<server_list_req_s>(packets[0], kServerListReqDesc).user_id, 4242u);
    }
}

TEST_F(AccountLoginTest, TheServerListRequestKeepsEveryBitOfTheStoredUserId) {
    struct Case {
        const char* stored;
        uint32_t sent;
    } cases[] = {{"16777217", 16777217u}, {"-5", 0xFFFFFFFBu}, {"4294967295", 4294967295u}, {"1e20", 0u}};
    link();
    open();
    for (const Case& c : cases) {
        eng::Settings::shared().setString("user_id", c.stored);
        screen->requestServerList();
        auto packets = sent();
        ASSERT_EQ(packets.size(), 1u) << c.stored;
        EXPECT_EQ(decode<server_list_req_s>(packets[0], kServerListReqDesc).user_id, c.sent) << c.stored;
    }
}

TEST_F(AccountLoginTest, TheServerListTakesItsPlaceWhenTheListArrives) {
    open();
    // The swap drops the host's reference, and without this one the parent() check below could
    // read a destroyed screen.
    eng::RefPtr<qzCLogin> keep(screen);
    eng::NotificationCenter::shared().post("gmm_cs_update_list");
    EXPECT_EQ(screen->parent(), nullptr);
    ASSERT_EQ(host->children().size(), 1u);
    EXPECT_NE(dynamic_cast<qzCChooseServer*>(host->children().front()), nullptr);
}

class UnopenedScenesTest : public role_road::RoleRoadTest {};

TEST_F(UnopenedScenesTest, LogoThenLoadingBarThenTheLoginBackground) {
    eng::TextureCache::shared().registerPictureSize("common/loading_bg.png", 800, 480);
    eng::TextureCache::shared().registerPictureSize("common/progress_hot.png", 653, 18);
    director().replaceScene(qzEnterAnimation::scene());
    advance(16667);
    ASSERT_NE(dynamic_cast<qzEnterAnimation*>(running()->children().front()), nullptr);
    advance(3'000'000);
    auto* bar = dynamic_cast<qzCLoadProgress*>(running()->children().front());
    ASSERT_NE(bar, nullptr);
    // Sampled between the one-second steps.
    struct Step {
        const char* label;
        float width;
    } steps[] = {{"0%", 0}, {"50%", 326.5f}, {"100%", 653}};
    advance(500'000);
    for (const Step& s : steps) {
        EXPECT_EQ(bar->label()->getString(), s.label);
        EXPECT_FLOAT_EQ(bar->bar()->textureRect().size.width, s.width) << s.label;
        // The samples fall at 0.5, 1.5 and 2.5 s, and the last advance ends at 3.5 s, past the
        // step that changes the scene. From there bar may be gone and is not used again.
        advance(1'000'000);
    }
    EXPECT_NE(dynamic_cast<qzCLoginBG*>(running()->children().front()), nullptr);
}

TEST_F(UnopenedScenesTest, TheEmptyRoleChoiceTakesEveryTouch) {
    eng::RefPtr<qzChooseRole> layer(qzChooseRole::create());
    running()->addChild(layer.get());
    auto& td = director().touchDispatcher();
    EXPECT_TRUE(td.isRegistered(layer.get()));
    tap({10, 10});
    // The layer claims the touch without reading it, which is what allows a null touch here.
    EXPECT_TRUE(layer->touchBegan(nullptr));
}

}  // namespace
