#pragma once
// Fixture for the server list, role creation and the screens nothing opens: a running engine with
// pictures standing in by size, the data store over an empty writable folder, and a game-server
// peer on 127.0.0.1 that reads what the screens send.

#include <cstring>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/buf.h"
#include "Common/packet.h"
#include "Net/ConnectionHandler.h"
#include "Login/WorldEntry.h"
#include "Net/connection/ConnectionFixture.h"
#include "engine/events/TextInput.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/TextureCache.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace role_road {

using conn_test::Bytes;

// Decodes the body of one framed packet with the request's own table.
template <class T, size_t N>
T decode(const Bytes& packet, const field_desc_s (&table)[N]) {
    T record{};
    buf_s* b = buf_calloc(static_cast<uint32_t>(packet.size() + 16));
    buf_append(b, packet.data(), static_cast<uint32_t>(packet.size()));
    depacket(b, table, static_cast<int>(N), &record);
    buf_free(b);
    return record;
}

class RoleRoadTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::FileUtils::shared().setWritablePath(dir_.str());
        GlobalDataMgr::purgeGlobalDataMgr();
        eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
        eng::Settings::shared().setString(ConnectionHandler::kServerSetting,
                                          "127.0.0.1:" + std::to_string(peer_.port()));
        director().runWithScene(eng::Scene::create());
        advance(16667);
    }
    void TearDown() override {
        ConnectionHandler::purgeConnectionHandler();
        GlobalDataMgr::purgeGlobalDataMgr();
        EngineTest::TearDown();
    }

    static GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
    static eng::Scene* running() { return director().runningScene(); }

    // Links the connection to the peer; every send after this reaches peer_.
    void link() {
        ASSERT_GE(ConnectionHandler::sharedConnectionHandler()->linkServer(), 0);
        ASSERT_TRUE(peer_.accept());
    }
    // The packets the peer has received since the last call.
    std::vector<Bytes> sent() { return conn_test::splitPackets(peer_.read()); }
    std::vector<uint16_t> sentCommands() {
        std::vector<uint16_t> out;
        for (const Bytes& p : sent()) out.push_back(conn_test::cmdOf(p));
        return out;
    }

    // "BEGIN_GAME" from the loading screen: the world scene must be shown and exactly one request
    // sent, which is returned (empty when not).
    Bytes enterWorld(uint16_t cmd) {
        eng::Scene* world = eng::Scene::create();
        WorldEntry::setSceneMaker([world] { return world; });
        eng::NotificationCenter::shared().post("BEGIN_GAME");
        advance(16667);
        EXPECT_EQ(running(), world);
        std::vector<Bytes> packets = sent();
        EXPECT_EQ(packets.size(), 1u);
        if (packets.size() != 1) return {};
        EXPECT_EQ(conn_test::cmdOf(packets[0]), cmd);
        return packets[0];
    }

    static serverres_s& addServer(uint32_t id, const char* name, uint8_t state = 2, uint32_t lastLogin = 0,
                                  uint32_t hasRole = 0, uint8_t shown = 1) {
        auto s = std::make_unique<serverres_s>();
        s->server_id = id;
        std::strncpy(s->name, name, sizeof s->name - 1);
        s->state = state;
        s->last_login = lastLogin;
        s->has_role = hasRole;
        s->shown = shown;
        store()->getServerListVec()->push_back(std::move(s));
        return *store()->getServerListVec()->back();
    }

    // A tap: begin and end at the same point.
    static void tap(eng::Vec2 at) {
        director().touchDispatcher().injectBegin({{1, at}});
        director().touchDispatcher().injectEnd({{1, at}});
    }
    // Taps the middle of a node, wherever it sits.
    static void tapNode(const eng::Node* n) {
        eng::Size s = n->contentSize();
        tap(n->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    static void type(std::string_view text) { eng::TextInputDispatcher::shared().fakeKeyboard()->type(text); }
    static void pressDelete() { eng::TextInputDispatcher::shared().fakeKeyboard()->pressDeleteBackward(); }

    static size_t clicks() {
        size_t n = 0;
        for (const auto& c : eng::AudioRecorder::current()->calls())
            if (c.op == "playEffect" && c.path == "music/effect/dianji.mp3") ++n;
        return n;
    }

    testing_support::TempDir dir_;
    conn_test::LoopbackPeer peer_;
};

}  // namespace role_road
