#pragma once
// Fixture of the login screens: the app's Java stand-in in the process's JVM, the sample data
// installed in a writable folder of its own, the screens' pictures registered by size, a running
// scene, and the stand-in game server and web service on 127.0.0.1 when a test starts them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "ConnectionFixture.h"
#include "JvmTest.h"
#include "StandinServer.h"
#include "StandinWeb.h"
#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/packet.h"
#include "Login/UpdateLayer.h"
#include "Net/ConnectionHandler.h"
#include "Net/HttpUtil.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Jni.h"
#include "engine/platform/Settings.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/MenuItem.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace login_test {

using conn_test::Bytes;

using jni_test::kChannel;

using jni_test::setAccount;

// Returns -100 when the method lookup fails, which keeps a missing Java method apart from an
// ordinary answer such as 0.
inline int channelInt(const char* method) {
    eng::JniStaticMethod m(kChannel, method, "()I");
    return m ? m.env()->CallStaticIntMethod(m.cls(), m.id()) : -100;
}

// A failed lookup makes this a no-op, so a misspelt method name shows only as a missing effect.
inline void channelCall(const char* method) {
    eng::JniStaticMethod m(kChannel, method, "()V");
    if (m) m.env()->CallStaticVoidMethod(m.cls(), m.id());
}

// key is the name of a Java method without arguments. A failed lookup gives an empty string, the
// same as a method that answers with one.
inline std::string channelText(const char* key) {
    eng::JniStaticMethod m(kChannel, key, "()Ljava/lang/String;");
    if (!m) return {};
    auto text = static_cast<jstring>(m.env()->CallStaticObjectMethod(m.cls(), m.id()));
    return eng::jstringToUtf8(m.env(), text);
}

// The record a request packet carries.
template <class T, size_t N>
T decodeRequest(const Bytes& packet, const field_desc_s (&table)[N]) {
    // Zeroed first, so a packet whose header cannot be read comes back as an all-zero record and
    // fails the caller's comparisons.
    T record{};
    buf_s* b = buf_calloc(1 << 16);
    buf_append(b, packet.data(), static_cast<uint32_t>(packet.size()));
    pkt_head_s head{};
    if (dehead(b, &head) > 0) depacket(b, table, static_cast<int>(N), &record);
    buf_free(b);
    return record;
}

struct Picture {
    const char* name;
    int width;
    int height;
};

// game and web stay null until startGame or startWeb has run. requestsOf, waitAccepted and
// expectOneLogin need the first, webRequests the second.
class LoginTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The channel calls below go through JNI and need the JVM. A failed ASSERT leaves SetUp
        // here; gtest then skips the test body but still runs TearDown.
        ASSERT_TRUE(jni_test::startTestJvm());
        // The JVM is shared by the tests of a process, so answers set by an earlier test are
        // cleared before this test's defaults go in.
        channelCall("resetLogin");
        setAccount("loginResult", "1");
        setAccount("spId", "1");
        setAccount("versionName", "1.0.0");
        // These are static members and would otherwise carry over from the previous test.
        UpdateLayer::sessionId = "0";
        UpdateLayer::isHaveToUpdateVersion = false;

        namespace fs = std::filesystem;
        // The test works on a copy, so writes stay in its temporary folder. The copy is made
        // before the data store is created below, so the files are in place by then.
        fs::copy(fs::path(GAME_SOURCE_DIR) / "Resources", writable.path() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        eng::FileUtils::shared().setWritablePath(writable.str());
        eng::FileUtils::shared().setPackageRoot(package.str());
        // Nothing listens here: a connection to it is refused at once.
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting, "127.0.0.1:1");
        eng::Settings::shared().setString(HttpUtil::kHostSetting, "127.0.0.1:1");
        registerPictures();
        {
            testing_support::LogCapture quiet;
            // An instance left from earlier would have been created before this test's folder was
            // set, so it is dropped and a new one made.
            GlobalDataMgr::purgeGlobalDataMgr();
            GlobalDataMgr::sharedGlobalDataMgr();
        }
        director().runWithScene(eng::Scene::create());
        // 16667 microseconds is one frame at 60 frames per second.
        advance(16667);
    }
    void TearDown() override {
        // game is null in tests that never called startGame. Stopping it keeps the object until
        // the fixture is destroyed, while web is destroyed right here.
        if (game) game->stop();
        web.reset();
        ConnectionHandler::purgeConnectionHandler();
        {
            testing_support::LogCapture quiet;
            GlobalDataMgr::purgeGlobalDataMgr();
        }
        EngineTest::TearDown();
    }

    static void registerPictures() {
        // Positions the tests expect can depend on these sizes, so changing one may also change
        // expected numbers.
        static const Picture kPictures[] = {
            {"scene/login/bg1.jpg", 960, 480},
            {"scene/login/game_logo.png", 400, 160},
            {"scene/login/enter_game_input.png", 320, 50},
            {"scene/login/login_game_btn.png", 200, 60},
            {"scene/login/enter_game_btn.png", 200, 60},
            {"ui/public/ui_bg_warningBg.png", 411, 41},
            {"ui/public/ui_bg_comfirmTips.png", 420, 260},
            {"ui/ui_death_bg.png", 440, 280},
            {"ui/ui_no_network_word.png", 160, 40},
            {"ui/ui_end_game_word.png", 160, 40},
            {"ui/ui_leave_word.png", 160, 40},
            {"ui/public/ui_btn_blue2.png", 120, 50},
            {"ui/public/ui_btn_red2.png", 120, 50},
            {"ui/ui_network_bg.png", 300, 160},
        };
        for (const Picture& p : kPictures) eng::TextureCache::shared().registerPictureSize(p.name, p.width, p.height);
        std::vector<std::pair<std::string, eng::Size>> frames;
        // Builds Loading_wait_01.png to Loading_wait_20.png. Twenty frames of 40 x 40 side by side
        // give the 800 x 40 registered for the sheet.
        for (int i = 1; i <= 20; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Loading_wait_%02d.png", i);
            frames.emplace_back(name, eng::Size{40, 40});
        }
        eng::TextureCache::shared().registerPictureSize("wait_sheet.png", 800, 40);
        eng::SpriteFrameCache::shared().addTestSheet("wait_sheet.plist", "wait_sheet.png", frames);
    }

    void startGame(standin_game::Scenario scenario) {
        game = std::make_unique<standin_game::Server>(std::move(scenario));
        // Port 0 lets the system pick a free port, so port() is read only after start. A failed
        // ASSERT leaves just this helper; the calling test carries on.
        ASSERT_TRUE(game->start(0));
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting,
                                          "127.0.0.1:" + std::to_string(game->port()));
    }
    // The web service's token check answers every "/token?" with answer.
    void startWeb(const std::string& answer) {
        standin_web::Scenario scenario;
        scenario.tokenUserId = answer;
        web = std::make_unique<standin_web::WebServer>(std::move(scenario));
        ASSERT_TRUE(web->start(0));
        ASSERT_NE(web->port(), 0);
        eng::Settings::shared().setString(HttpUtil::kHostSetting, "127.0.0.1:" + std::to_string(web->port()));
    }
    // The web service's requests so far as "METHOD target", oldest first.
    std::vector<std::string> webRequests() const {
        std::vector<std::string> out;
        for (const auto& r : web->requests()) out.push_back(r.method + " " + r.target);
        return out;
    }
    // Polls the connection as the frame loop would, until done() or a bounded number of polls.
    static bool pollUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) {
            // Without a handler there is no socket to wait on, so the answer is whatever done()
            // says now.
            if (!ConnectionHandler::exists()) return done();
            conn_test::waitReadable(ConnectionHandler::sharedConnectionHandler()->getSockfd(), 10);
            ConnectionHandler::sharedConnectionHandler()->updateData(0);
        }
        // Asked again because the last poll may have met the condition. done() can therefore run
        // twice after it is met and must not change its answer by being called.
        return done();
    }
    // Waits (bounded) until the game server has accepted n links.
    bool waitAccepted(size_t n) const {
        // 200 waits of 10 ms give up after about two seconds, so a link that never comes fails the
        // test instead of hanging it.
        for (int i = 0; i < 200 && game->accepted() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return game->accepted() >= n;
    }
    // The requests of one command the game server has received, in order.
    std::vector<standin_game::Request> requestsOf(uint16_t cmd) const {
        std::vector<standin_game::Request> out;
        for (auto& r : game->requests())
            if (r.cmd == cmd) out.push_back(r);
        return out;
    }

    static eng::Node* scene() { return director().runningScene(); }
    static void tap(eng::Node* node) {
        eng::Size s = node->contentSize();
        // The middle is converted from the node's own coordinates, so parents and anchors are
        // accounted for: a 120 x 50 button is tapped at its local (60, 25).
        director().touchDispatcher().injectTap(1, node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& c : eng::AudioRecorder::current()->calls())
            if (c.op == "playEffect") out.push_back(c.path);
        return out;
    }
    // The one login request the game server received.
    void expectOneLogin(uint32_t uid, const char* token, uint8_t relogin, uint32_t serverId, const char* channel) {
        ASSERT_TRUE(game->waitForRequests(1, 2000));
        auto logins = requestsOf(0x0001);
        ASSERT_EQ(logins.size(), 1u);
        auto req = decodeRequest<login_req_s>(logins[0].packet, kLoginReqDesc);
        EXPECT_EQ(req.user_id, uid);
        EXPECT_STREQ(req.token, token);
        EXPECT_EQ(req.relogin, relogin);
        EXPECT_EQ(req.server_id, serverId);
        EXPECT_STREQ(req.channel_id, channel);
        // The user id is checked twice, in the decoded body and in the uid the server recorded
        // with the request.
        EXPECT_EQ(logins[0].uid, uid);
    }
    // Settings hold a signed int, and the casts here and in userId undo each other: 4000000000 is
    // stored as -294967296 and read back as 4000000000. An unset id reads as 0.
    static void setUserId(uint32_t id) { eng::Settings::shared().setInt("user_id", static_cast<int>(id)); }
    static uint32_t userId() { return static_cast<uint32_t>(eng::Settings::shared().getInt("user_id", 0)); }

    // Members are destroyed in reverse order after TearDown, so both folders outlast the servers
    // and the data store.
    testing_support::TempDir writable;
    testing_support::TempDir package;
    std::unique_ptr<standin_game::Server> game;
    std::unique_ptr<standin_web::WebServer> web;
};

}  // namespace login_test
