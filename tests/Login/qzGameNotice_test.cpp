#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/records/login_requests.h"
#include "LoginFixture.h"
#include "GameManager.h"
#include "Login/WorldEntry.h"
#include "Login/qzCChooseServer.h"
#include "Login/qzCLoginBG.h"
#include "Login/qzGameNotice.h"
#include "Login/qzRoleMgr.h"
#include "engine/events/KeypadDispatcher.h"
#include "engine/platform/Analytics.h"
#include "Common/helpers.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/text/TextLabel.h"

namespace login_test {
namespace {

// State 2 is one that can be entered. The record starts zeroed and the copy stops one byte short
// of the field, so even a long name stays terminated.
serverres_s server(uint32_t id, uint8_t shown, uint32_t lastLogin, uint32_t hasRole, const char* name) {
    serverres_s s{};
    s.state = 2;
    s.shown = shown;
    s.last_login = lastLogin;
    s.has_role = hasRole;
    s.server_id = id;
    std::strncpy(s.name, name, sizeof s.name - 1);
    return s;
}

// The pointer belongs to the scene once open() has added the screen. Tests that look at the screen
// after its removal hold a reference of their own.
class GameNoticeTest : public LoginTest {
protected:
    qzGameNotice* open() {
        notice = qzGameNotice::create();
        // EXPECT is used because ASSERT cannot return from a function with a result, so the null
        // case is guarded by hand on the next line.
        EXPECT_NE(notice, nullptr);
        if (notice) scene()->addChild(notice);
        return notice;
    }
    // The login button tapped and the channel polled once.
    void login() {
        tap(notice->loginButton());
        // The poll runs every 0.2 s, so 200000 microseconds bring exactly one.
        advance(200000);
    }
    // Logged in against the stand-in game server until the server list is shown.
    void untilServerList() {
        login();
        // The enter button turns visible only once the server list has been taken in, so it marks
        // the end of the whole login road.
        ASSERT_TRUE(pollUntil([&] { return notice->enterGameButton()->isVisible(); }));
    }
    // Puts servers into the store as the server-list reply would.
    static void listServers(std::initializer_list<serverres_s> servers) {
        auto* list = GlobalDataMgr::sharedGlobalDataMgr()->getServerListVec();
        list->clear();
        // The store owns its records, so each one is copied to the heap and outlives the
        // initializer list.
        for (const serverres_s& s : servers) list->push_back(std::make_unique<serverres_s>(s));
    }

    qzGameNotice* notice = nullptr;
};

TEST_F(GameNoticeTest, TheScreenStartsWithTheLoginButtonTheVersionAndNoTip) {
    struct Case {
        const char* resVer;
        bool updating;
        const char* version;
    };
    // A stored resource version of 0 shows 1.0.0 instead, any other is shown as it is. The third
    // case keeps that version but hides the login button while an update is due.
    const Case kCases[] = {{"0", false, "版本:1.0.0"}, {"3.1", false, "版本:3.1"}, {"0", true, "版本:1.0.0"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.resVer);
        eng::Settings::shared().setString("resVer", c.resVer);
        UpdateLayer::isHaveToUpdateVersion = c.updating;
        open();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->versionLabel()->getString(), c.version);
        EXPECT_EQ(notice->versionLabel()->position(), (eng::Vec2{5, 480 - 22}));
        EXPECT_EQ(notice->loginButton()->isVisible(), !c.updating);
        EXPECT_EQ(notice->loginButton()->position(), (eng::Vec2{400, 125}));
        EXPECT_FALSE(notice->enterGameButton()->isVisible());
        EXPECT_FALSE(notice->serverChoiceItem()->isVisible());
        EXPECT_EQ(notice->serverChoiceItem()->position(), (eng::Vec2{400, 208}));
        EXPECT_FALSE(notice->tipBackground()->isVisible());
        EXPECT_EQ(notice->tipText(), "");
        // The scene outlives the round, so the screen is taken out before the next one opens.
        notice->removeFromParent();
    }
}

TEST_F(GameNoticeTest, ATipReplacesThePreviousOneAndSizesItsBackground) {
    open();
    notice->setTipsString("一");
    notice->setTipsString("登陆中...");
    EXPECT_EQ(notice->tipText(), "登陆中...");
    // One child after two tips shows that the first label was removed and not covered.
    EXPECT_EQ(notice->tipBackground()->childrenCount(), 1u);
    EXPECT_TRUE(notice->tipBackground()->isVisible());
    eng::Size label = notice->tipBackground()->children()[0]->contentSize();
    // The background adds 20 to the label's width and 10 to its height: a label of 100 by 20 would
    // need 120 by 30.
    EXPECT_EQ(notice->tipBackground()->preferredSize(), (eng::Size{label.width + 20, label.height + 10}));
    EXPECT_EQ(notice->tipBackground()->position(), (eng::Vec2{400, 240 - 30}));
}

TEST_F(GameNoticeTest, TheTokenCheckedLoginReachesTheServerListAndShowsTheFirstOfTheLatestServers) {
    standin_game::Scenario s;
    // Server 9 has the latest stamp but is hidden. Servers 7 and 8 share the stamp 90, and the
    // first of them, 7, must be the one shown.
    s.servers = {server(3, 1, 50, 1, "旧服"), server(7, 1, 90, 1, "东方"), server(8, 1, 90, 0, "西方"),
                 server(9, 0, 99, 1, "隐藏")};
    startGame(s);
    // The service's answer is the user id itself, which has to turn up in the settings and in both
    // requests to the game server.
    startWeb("424242");
    UpdateLayer::sessionId = "secret-session";
    testing_support::LogCapture log;
    open();

    untilServerList();
    ASSERT_EQ(webRequests().size(), 1u);
    EXPECT_EQ(webRequests()[0].rfind("GET /token?", 0), 0u);
    EXPECT_EQ(userId(), 424242u);
    EXPECT_EQ(notice->tipText(), "获取服务器列表成功");
    EXPECT_FALSE(notice->loginButton()->isVisible());
    EXPECT_TRUE(notice->serverChoiceItem()->isVisible());
    EXPECT_EQ(notice->serverNameLabel()->getString(), "东方");
    EXPECT_EQ(notice->waitingAnimation(), nullptr);

    expectOneLogin(424242, "secret-session", 0, 0, "1");
    auto lists = requestsOf(0x0010);
    ASSERT_EQ(lists.size(), 1u);
    auto list = decodeRequest<server_list_req_s>(lists[0].packet, kServerListReqDesc);
    EXPECT_EQ(list.user_id, 424242u);
    EXPECT_STREQ(list.channel_id, "1");
    EXPECT_EQ(requestsOf(0x0007).size(), 1u);  // one heartbeat at once
    EXPECT_EQ(eng::Analytics::shared().calls().back(),
              (eng::Analytics::Call{"onAccountLogin", {"424242", "5", "0"}}));
    // The session text must reach the login request but appear in no line of the log.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("secret-session"), std::string::npos) << line;
}

// Logging in again from the login screen (the road of the off-line notice's relogin) starts the
// lists that the entry's replies append to afresh: the second entry leaves the bag's 20 cells and the
// 16 talents of the stand-in's default world, not twice as many.
TEST_F(GameNoticeTest, ALoginAgainStartsTheListsTheEntryAppendsToAfresh) {
    standin_game::Scenario s;
    std::string error;
    // An ASSERT on the load stops the test with the loader's own message if the scenario cannot be
    // read.
    ASSERT_TRUE(standin_game::loadScenario(GAME_SOURCE_DIR "/tools/standin-server/default.scenario", &s, &error))
        << error;
    s.data = GAME_SOURCE_DIR "/Resources";
    startGame(s);
    startWeb("424242");
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    // The first name is posted when the skill bar is built from an empty list, the second when a
    // bar is already there.
    auto firstBars = conn_test::PostLog::observe("skillShortcurListInit");
    auto laterBars = conn_test::PostLog::observe("skillShortcutSelected");
    for (size_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        open();
        untilServerList();
        choose_role_req_s enter{1, 424242};
        // Sent over the connection directly and not through the enter button, so the login screen
        // stays in the scene and the loop can remove it.
        ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0012, 1, &enter, kChooseRoleReqDesc,
                                                                   field_count(kChooseRoleReqDesc));
        // Either notification ends the wait. A bar that was not built anew thus fails at the count
        // below instead of running into the timeout.
        ASSERT_TRUE(pollUntil([&] { return firstBars->count() + laterBars->count() == round; }));
        EXPECT_EQ(store->getBagInfoVec()->size(), s.world.bagCells);  // once, not once a login
        // Lists that were not cleared would show 32 talents in the second round.
        EXPECT_EQ(store->getPlayerTalentList()->size(), 16u);
        EXPECT_EQ(firstBars->count(), round);  // the skill bar is built anew, from an empty list
        notice->removeFromParent();
    }
}

TEST_F(GameNoticeTest, TokenAnswersThatRefuseTheLoginEndTheRoad) {
    struct Case {
        const char* answer;
        const char* tip;
    };
    // Answers that begin as 0, or are blank, refuse the login, and 1 means a locked account. Text
    // that is no whole number, or a number above 4294967295, ends the road with an empty tip.
    const Case kCases[] = {
        {"0", "登录失败,请稍后再试"},
        {"0abc", "登录失败,请稍后再试"},
        {"", "登录失败,请稍后再试"},  // an empty answer reads as 0
        {" \r\n", "登录失败,请稍后再试"},
        {"1", "登录失败,账号已被锁定,请联系客服"},
        {"abc", ""},
        {"12ab", ""},
        {"99999999999", ""},  // no u32 holds it
    };
    // The game server runs although no round should reach it, so that the final count can show
    // that no connection was made.
    startGame({});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        channelCall("resetLogin");
        // A marker value: a refused login must leave the stored id at 55.
        setUserId(55);
        startWeb(c.answer);
        open();
        login();
        EXPECT_EQ(notice->tipText(), c.tip);
        EXPECT_EQ(webRequests().size(), 1u);
        EXPECT_EQ(userId(), 55u);
        EXPECT_EQ(notice->waitingAnimation(), nullptr);
        notice->removeFromParent();
        web.reset();
    }
    EXPECT_EQ(game->accepted(), 0u);
}

TEST_F(GameNoticeTest, WithoutAnAnswerTheLoginGoesOnWithTheStoredId) {
    startGame({});
    // No web service is started here, so the token check gets no answer. That differs from an
    // empty answer, which refuses the login.
    setUserId(31337);
    open();
    login();  // the web service's port refuses
    EXPECT_EQ(notice->tipText(), "登陆中...");
    ASSERT_TRUE(game->waitForRequests(1, 2000));
    EXPECT_EQ(decodeRequest<login_req_s>(requestsOf(0x0001)[0].packet, kLoginReqDesc).user_id, 31337u);
}

TEST_F(GameNoticeTest, TheChannelsAnswersDecideThePolling) {
    startGame({});
    startWeb("500");
    testing_support::LogCapture log;
    setAccount("loginResult", "-2");
    open();
    login();
    EXPECT_EQ(notice->tipText(), "登陆失败");
    EXPECT_TRUE(log.contains("login fail !"));
    // One second would hold five more polls, so a count still at 1 shows that the failure stopped
    // the polling.
    advance(1000000);
    EXPECT_EQ(log.count("checkSpLoginStatus count"), 1u);
    EXPECT_EQ(game->accepted(), 0u);

    // Still waiting: the poll goes on until the channel answers.
    channelCall("resetLogin");
    // With -1 there is no token to check. The web service still runs, so the empty request list
    // further down shows that it was not asked.
    setAccount("loginResult", "-1");
    notice->removeFromParent();
    open();
    // Scheduled by hand, without a tap, so the channel has no answer yet and the poll keeps
    // running.
    notice->schedule(&qzGameNotice::checkSpLoginStatus, 0.2f);
    advance(700000);
    // Polls at 0.2, 0.4 and 0.6 s add three to the one counted before.
    EXPECT_EQ(log.count("checkSpLoginStatus count"), 4u);
    EXPECT_EQ(game->accepted(), 0u);

    // No token to check: straight to the game server.
    tap(notice->loginButton());
    advance(200000);
    ASSERT_TRUE(game->waitForRequests(1, 2000));
    EXPECT_TRUE(webRequests().empty());
    EXPECT_EQ(requestsOf(0x0001).size(), 1u);
}

TEST_F(GameNoticeTest, AMissingUserIdBecomesTheLowBitsOfTheMicrosecondClock) {
    setAccount("loginResult", "-1");
    startGame({});
    setUserId(0);
    // Cut to 32 bits just as the id is. The cut value wraps about every 71.6 minutes, so the
    // reading taken afterwards can be the smaller one.
    const uint32_t before = static_cast<uint32_t>(tm64());
    open();
    login();
    const uint32_t after = static_cast<uint32_t>(tm64());
    ASSERT_TRUE(game->waitForRequests(1, 2000));
    const uint32_t sent = decodeRequest<login_req_s>(requestsOf(0x0001)[0].packet, kLoginReqDesc).user_id;
    EXPECT_EQ(sent, userId());
    // Without a wrap the id lies between the two readings. With one, say from 4294967290 to 5, it
    // is either at least the first or at most the second, so both 4294967295 and 2 pass.
    EXPECT_TRUE(after >= before ? sent >= before && sent <= after : sent >= before || sent <= after);
}

TEST_F(GameNoticeTest, ARefusedAccountConnectsButSendsNothing) {
    setAccount("loginResult", "-1");
    startGame({});
    setUserId(1);
    testing_support::LogCapture log;
    // Showing the world removes the login screen from its parent. The reference keeps it alive for
    // the check that follows.
    eng::RefPtr<qzGameNotice> keep(open());
    login();
    EXPECT_TRUE(log.contains("uLogin->uid == 1"));
    // Called directly, since without a login answer the screen would not get this far by itself.
    // The id 1 must hold back this request too.
    notice->requestServerList();
    eng::NotificationCenter::shared().post("BEGIN_GAME");  // the world is shown, but not asked for
    advance(100000);
    EXPECT_EQ(notice->parent(), nullptr);
    EXPECT_TRUE(waitAccepted(1));
    // Waits 200 ms for a request that must not come, after the connection itself has been seen.
    EXPECT_FALSE(game->waitForRequests(1, 200));
}

TEST_F(GameNoticeTest, AFailedConnectKeepsTheAnimationAndTheNextTapConnectsAgain) {
    setAccount("loginResult", "-1");
    testing_support::LogCapture log;
    // No game server runs yet, so the connect fails and the animation stays up.
    open();
    login();
    EXPECT_TRUE(log.contains("sock_fd == -1"));
    ASSERT_NE(notice->waitingAnimation(), nullptr);
    EXPECT_EQ(notice->waitingAnimation()->position(), (eng::Vec2{400, 240}));
    EXPECT_EQ(notice->waitingAnimation()->numberOfRunningActions(), 1u);
    // Kept for comparison: the second attempt must reuse this sprite and not add another.
    eng::Sprite* waiting = notice->waitingAnimation();

    startGame({});
    // Clears the channel's login state, so that the second tap goes through the whole road again.
    channelCall("resetLogin");
    login();
    EXPECT_EQ(notice->waitingAnimation(), waiting);  // created once
    ASSERT_TRUE(game->waitForRequests(1, 2000));
    EXPECT_EQ(game->accepted(), 1u);
    EXPECT_EQ(notice->tipText(), "登陆中...");
}

TEST_F(GameNoticeTest, LoginAnswersOtherThanSuccessLeaveTheScreenWithTheirTip) {
    struct Case {
        const char* code;
        const char* tip;
    };
    // E003 has no tip of its own and leaves the one set at the start of the login.
    const Case kCases[] = {{"E002", "输入密码错误！"}, {"E003", "登陆中..."}, {"E404", "登陆失败！"}};
    setAccount("loginResult", "-1");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        standin_game::Scenario s;
        s.loginCode = c.code;
        startGame(s);
        channelCall("resetLogin");
        // Counts the login notification. The tip would not do as a signal, because with E003 its
        // text does not change.
        auto answers = conn_test::PostLog::observe("NotifyLogin");
        open();
        login();
        ASSERT_TRUE(pollUntil([&] { return answers->count() == 1; }));
        EXPECT_EQ(notice->tipText(), c.tip);
        EXPECT_TRUE(notice->loginButton()->isVisible());
        EXPECT_TRUE(requestsOf(0x0010).empty());
        notice->removeFromParent();
        // Drops the old connection before its server stops, so that the next round links to the
        // server it starts itself.
        ConnectionHandler::purgeConnectionHandler();
        game->stop();
    }
}

TEST_F(GameNoticeTest, ALongChannelIdIsLeftOutOfTheServerListRequestAndCutInTheLogin) {
    // Too long for both requests, which treat it differently: the login keeps the first 31 of the
    // 40 characters, the list request sends an empty id.
    const std::string channel(40, 'c');
    setAccount("spId", channel);
    setAccount("loginResult", "-1");
    startGame({});
    open();
    login();
    ASSERT_TRUE(pollUntil([&] { return requestsOf(0x0010).size() == 1; }));
    EXPECT_EQ(decodeRequest<login_req_s>(requestsOf(0x0001)[0].packet, kLoginReqDesc).channel_id,
              channel.substr(0, 31));
    EXPECT_STREQ(decodeRequest<server_list_req_s>(requestsOf(0x0010)[0].packet, kServerListReqDesc).channel_id, "");
}

TEST_F(GameNoticeTest, WithNoShownServerTheNameStaysEmptyAndEnterDoesNothing) {
    setUserId(12);
    listServers({server(4, 0, 80, 1, "隐")});
    open();
    // Puts the screen into its enter-game state without a login, working on the records in the
    // store.
    notice->updateContent(1);
    EXPECT_TRUE(notice->enterGameButton()->isVisible());
    EXPECT_EQ(notice->serverNameLabel()->getString(), "");
    tap(notice->enterGameButton());
    advance(100000);
    EXPECT_EQ(notice->parent(), scene());
    EXPECT_EQ(GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo()->server_id, 0u);
    // The button still gives its one click sound although no server could be entered.
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/dianji.mp3"});
}

TEST_F(GameNoticeTest, EnteringAServerWithARoleGoesThroughTheLoadingScreenIntoTheWorld) {
    startGame({});
    setUserId(66);
    // The login road is skipped here, so the link and the user id that it would have set up are
    // set by hand.
    ASSERT_GE(ConnectionHandler::sharedConnectionHandler()->linkServer(), 0);
    ConnectionHandler::sharedConnectionHandler()->setUserID(66);
    // Server 21 has the later stamp, 10 against 5, and is therefore the one that the enter button
    // takes.
    listServers({server(21, 1, 10, 1, "有角色"), server(22, 1, 5, 0, "无角色")});
    std::vector<int> loadingModes;
    WorldEntry::setLoadingMaker([&](eng::Size size, int priority, int mode) -> eng::Node* {
        loadingModes.push_back(mode);
        EXPECT_EQ(priority, -130);
        eng::Node* n = eng::Node::create();
        n->setContentSize(size);
        return n;
    });
    eng::Scene* world = eng::Scene::create();
    // Returns a scene the test already knows, so the running scene can be compared with it by
    // address.
    WorldEntry::setSceneMaker([&] { return world; });
    open();
    notice->updateContent(1);

    tap(notice->enterGameButton());
    EXPECT_EQ(loadingModes, std::vector<int>{1});
    serverres_s* selected = GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo();
    EXPECT_EQ(selected->server_id, 21u);
    EXPECT_EQ(selected->has_role, 1u);
    EXPECT_STREQ(selected->name, "有角色");
    // The channel side is told the chosen server too, as text.
    EXPECT_EQ(channelText("getSvrId"), "21");

    // The plain node standing in for the loading screen does not announce its end, so the test
    // posts the notification that lets the world in.
    eng::NotificationCenter::shared().post("BEGIN_GAME");
    advance(16667);
    EXPECT_EQ(scene(), world);
    ASSERT_TRUE(game->waitForRequests(1, 2000));
    auto enter = requestsOf(0x0012);
    ASSERT_EQ(enter.size(), 1u);
    auto req = decodeRequest<choose_role_req_s>(enter[0].packet, kChooseRoleReqDesc);
    EXPECT_EQ(req.server_id, 21u);
    EXPECT_EQ(req.user_id, 66u);
}

TEST_F(GameNoticeTest, AServerWithoutARoleAndARoleAnswerWithoutOneOpenRoleCreation) {
    setUserId(66);
    listServers({server(22, 1, 5, 0, "无角色")});
    open();
    notice->updateContent(1);
    tap(notice->enterGameButton());
    advance(16667);
    ASSERT_NE(scene(), nullptr);
    ASSERT_EQ(scene()->childrenCount(), 1u);
    EXPECT_NE(dynamic_cast<qzRoleMgr*>(scene()->children()[0]), nullptr);

    // The first half ended in role creation. An empty scene gives the second road a start where
    // only the reply can lead there.
    director().replaceScene(eng::Scene::create());
    advance(16667);
    open();
    // Set before the post, because the screen looks at the stored reply when the notification
    // arrives.
    GlobalDataMgr::sharedGlobalDataMgr()->getChooseServerResStruct()->has_role = 0;
    eng::NotificationCenter::shared().post("gmm_cs_update_role_mgr");
    advance(16667);
    EXPECT_NE(dynamic_cast<qzRoleMgr*>(scene()->children()[0]), nullptr);
}

TEST_F(GameNoticeTest, TheServerChoiceHandsThePlaceToTheServerList) {
    listServers({server(22, 1, 5, 0, "某服")});
    // A parent of its own makes the count meaningful: one child afterwards means the list replaced
    // the login screen and was not put on top of it.
    eng::Node* holder = eng::Node::create();
    scene()->addChild(holder);
    notice = qzGameNotice::create();
    holder->addChild(notice);
    notice->updateContent(1);
    tap(notice->serverChoiceItem());
    ASSERT_EQ(holder->childrenCount(), 1u);
    EXPECT_NE(dynamic_cast<qzCChooseServer*>(holder->children()[0]), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"music/effect/dianji.mp3"});
}

TEST_F(GameNoticeTest, TheBackKeyAsksTheJavaSideToExit) {
    open();
    // Compared with the count before the key, so the test does not depend on earlier exit
    // requests.
    const int before = channelInt("exitRequestCount");
    director().keypadDispatcher().dispatchBack();
    EXPECT_EQ(channelInt("exitRequestCount"), before + 1);
}

TEST_F(GameNoticeTest, ObserversLiveWhileTheScreenIsInTheScene) {
    open();
    auto& center = eng::NotificationCenter::shared();
    for (const char* name : {"NotifyLogin", "gmm_cs_update_list", "gmm_cs_update_role_mgr", "BEGIN_GAME"})
        EXPECT_TRUE(center.hasObserver(notice, name)) << name;
    // Removal could free the screen. The reference keeps its address valid for the observer
    // lookups afterwards.
    eng::RefPtr<qzGameNotice> keep(notice);
    notice->removeFromParent();
    for (const char* name : {"NotifyLogin", "gmm_cs_update_list", "gmm_cs_update_role_mgr", "BEGIN_GAME"})
        EXPECT_FALSE(center.hasObserver(notice, name)) << name;
}

TEST_F(GameNoticeTest, TheLoginBackgroundCarriesTheUpdateScreenWhichOpensTheLoginScreen) {
    setAccount("loginResult", "-1");
    startGame({});
    eng::Settings::shared().setBool("isInitApp", true);  // the data files are in place already
    {
        testing_support::LogCapture quiet;
        director().replaceScene(qzCLoginBG::scene());
        advance(500000);  // the update check finds no web service, then the login screen opens
    }
    ASSERT_EQ(scene()->childrenCount(), 1u);
    auto* bg = dynamic_cast<qzCLoginBG*>(scene()->children()[0]);
    ASSERT_NE(bg, nullptr);
    ASSERT_EQ(bg->childrenCount(), 2u);
    auto* picture = dynamic_cast<eng::Sprite*>(bg->children()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->zOrder(), -5);
    // Anchored at the middle of its lower edge and placed at x 400, the picture is centred on the
    // 800 wide screen and stands on its bottom.
    EXPECT_EQ(picture->anchorPoint(), (eng::Vec2{0.5f, 0}));
    EXPECT_EQ(picture->position(), (eng::Vec2{400, 0}));
    auto* update = dynamic_cast<UpdateLayer*>(bg->children()[1]);
    ASSERT_NE(update, nullptr);
    // Reset first, so that a screen found below can only be the one the update layer opened.
    notice = nullptr;
    for (eng::Node* child : update->children())
        if (auto* n = dynamic_cast<qzGameNotice*>(child)) notice = n;
    ASSERT_NE(notice, nullptr);

    setUserId(808);
    login();
    expectOneLogin(808, "0", 0, 0, "1");
    // The road through the update layer is finished here, so the shared game manager is dropped at
    // the end and not left to the next test.
    GameManager::purgeGameManager();
}

// A reader of the log can follow the road: each screen says when it opens, each tip its text.
TEST_F(GameNoticeTest, TheLogTellsWhichScreenAndWhichTipIsShowing) {
    setAccount("loginResult", "-1");
    standin_game::Scenario s;
    s.servers = {server(7, 1, 90, 1, "东方")};
    startGame(s);
    eng::Settings::shared().setBool("isInitApp", true);
    testing_support::LogCapture log;
    director().replaceScene(qzCLoginBG::scene());
    advance(500000);
    // The second child of the background is the update layer; the first is the picture.
    auto* update = dynamic_cast<UpdateLayer*>(scene()->children()[0]->children()[1]);
    ASSERT_NE(update, nullptr);
    for (eng::Node* child : update->children())
        if (auto* n = dynamic_cast<qzGameNotice*>(child)) notice = n;
    ASSERT_NE(notice, nullptr);
    untilServerList();
    tap(notice->serverChoiceItem());

    std::vector<std::string> road;
    // Keeps just the screen and tip lines, so other log output does not disturb the comparison.
    for (const std::string& line : log.lines())
        if (line.starts_with("scene: ") || line.starts_with("tip: ")) road.push_back(line);
    const std::vector<std::string> expected = {
        "scene: update", "scene: login", "tip: 登陆中...", "tip: 正在获取服务器列表...", "tip: 获取服务器列表成功",
        "scene: server list",
    };
    // Comparing the whole list also catches a line that is repeated, out of order or added.
    EXPECT_EQ(road, expected);
    GameManager::purgeGameManager();
}

}  // namespace
}  // namespace login_test
