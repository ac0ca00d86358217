// The map-change layer in the world scene: the change requests it sends, the loading screens it
// shows, the rebuild it asks for, the connection-loss dialogs, the treasure window and notice, and
// the back key. Requests are read at the stand-in game server on 127.0.0.1.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/XMLParser.h"
#include "Common/records/bag.h"
#include "Common/records/login_requests.h"
#include "GameScene/Map/MonsterObject.h"
#include "GameScene/MyScene.h"
#include "GameScene/UI/UILayer.h"
#include "GameScene/UI/SystemWindows.h"
#include "JavaVm.h"
#include "JvmTest.h"
#include "Login/ReplaceMapLayer.h"
#include "Login/UpdateLayer.h"
#include "Net/handlers/WireBytes.h"
#include "Scenario.h"
#include "engine/events/KeypadDispatcher.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using world_test::Bytes;
using world_test::kFieldMap;
using world_test::kRoleId;
using world_test::kVillageMap;
using world_test::PostLog;

// Map id used as a destination other than the field map the player starts on.
constexpr int32_t kCave = 522101;

// Reads the exit counter kept on the Java side. If the method cannot be found it returns -100,
// which also makes a later comparison with before + 1 fail instead of passing by accident.
int exitRequests() {
    eng::JniStaticMethod m(jni_test::kChannel, "exitRequestCount", "()I");
    return m ? m.env()->CallStaticIntMethod(m.cls(), m.id()) : -100;
}

// Fixture that puts the whole world scene together and finds the map-change layer inside it. The
// tests talk to the layer through notifications, as the rest of the game does, and then look at
// its children, at the map manager in map_ and at the requests the test server received.
class ReplaceMapLayerTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        // The JVM has to be running before the base fixture sets the world up. A failed start
        // leaves SetUp() at once.
        ASSERT_TRUE(jni_test::startTestJvm());
        WorldTest::SetUp();
        eng::Settings::shared().setInt("has_first_enter_game", 1);  // no opening scene over the world
    }
    // The world root as the loading screen puts it in place: the map layer and the HUD stand-in.
    ReplaceMapLayer* buildWorld() {
        // The scene creates the layer itself, so it is searched for rather than constructed: the
        // HUD is taken as the last child of the root, and the layer is a direct child of the HUD.
        // A change in that child order makes this return null.
        MyScene* root = MyScene::create();
        director().runningScene()->addChild(root, 1);
        map_ = MapManagerLayer::GetMapManager();
        auto* hud = dynamic_cast<UILayer*>(root->children().back());
        if (!hud) return nullptr;
        for (eng::Node* child : hud->children())
            if (auto* layer = dynamic_cast<ReplaceMapLayer*>(child)) return layer;
        return nullptr;
    }
    // Collects the covers in child order, so a test can tell one cover from several stacked ones,
    // which loadingScreen() alone would not show.
    static std::vector<LoadingProgressLayer*> loadingScreens(const eng::Node* under) {
        std::vector<LoadingProgressLayer*> out;
        for (eng::Node* n : under->children())
            if (auto* l = dynamic_cast<LoadingProgressLayer*>(n)) out.push_back(l);
        return out;
    }
    static std::vector<ReGetNetWorkLayer*> dialogs(const eng::Node* under) {
        std::vector<ReGetNetWorkLayer*> out;
        for (eng::Node* n : under->children())
            if (auto* d = dynamic_cast<ReGetNetWorkLayer*>(n)) out.push_back(d);
        return out;
    }
    static void ask(uint16_t x, uint16_t y, int32_t to) {
        // The payload points at this local record, so it is valid only while post() runs. A
        // receiver that needs the values later has to copy them.
        replace_map_req_s req{x, y, kRoleId, static_cast<uint32_t>(to)};
        eng::NotificationCenter::shared().post("replace_map_req", eng::NotificationPayload::ofPointer(&req));
    }
    // Plays the server's answer without a connection. The coordinates are passed as 32-bit values,
    // wider than the 16-bit ones of a request, which lets a test pass one that does not fit.
    static void serverMove(int32_t to, uint32_t errorCode, uint32_t x = 300, uint32_t y = 310) {
        force_scene_move_res res{static_cast<uint32_t>(to), x, y, errorCode};
        eng::NotificationCenter::shared().post("severs_replace_map", eng::NotificationPayload::ofPointer(&res));
    }
    static void expectCentred(const eng::Node* n, eng::Vec2 at) {
        EXPECT_FALSE(n->ignoresAnchorForPosition());
        EXPECT_EQ(n->anchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_EQ(n->position(), at);
    }
    // The reconnect button of the lost link's dialog, tapped at its place on the screen.
    static void tapReconnect(const ReGetNetWorkLayer* lost) {
        eng::MenuItem* reconnect = nullptr;
        for (eng::Node* child : lost->children())
            if (auto* menu = dynamic_cast<eng::Menu*>(child); menu && !menu->children().empty())
                reconnect = dynamic_cast<eng::MenuItem*>(menu->children()[0]);
        ASSERT_NE(reconnect, nullptr);
        const eng::Size size = reconnect->contentSize();
        // The point is in the button's own coordinates, its centre, so the tap follows the button
        // wherever the dialog is placed.
        tapNode(reconnect, {size.width / 2, size.height / 2});
    }
    // Feeds a server packet through the connection's dispatcher, as the poll hands it over.
    static void dispatch(uint16_t cmd, const Bytes& body) {
        const Bytes packet = wire::packet(cmd, body);
        ConnectionHandler* c = ConnectionHandler::sharedConnectionHandler();
        buf_append(c->receiveBuffer(), packet.data(), static_cast<uint32_t>(packet.size()));
        c->handlerServerInfo(c->receiveBuffer());
    }
    static const eng::TextLabel* firstLabel(const eng::Node* n) {
        for (const eng::Node* c : n->children())
            if (auto* l = dynamic_cast<const eng::TextLabel*>(c)) return l;
        return nullptr;
    }
};

TEST_F(ReplaceMapLayerTest, TheWorldIsCoveredUntilThePlayerRecordIsComplete) {
    *store()->getProgressType() = 2;
    // The progress type has to be set before the scene is built, because the cover already exists
    // when buildWorld() returns.
    ReplaceMapLayer* layer = buildWorld();
    ASSERT_NE(layer, nullptr);
    LoadingProgressLayer* cover = layer->loadingScreen();
    ASSERT_NE(cover, nullptr);
    // This start-up cover has mode 3; the cover for a server move, tested further down, has mode
    // 4.
    EXPECT_EQ(cover->mode(), 3);
    EXPECT_EQ(cover->zOrder(), 50);
    EXPECT_EQ(cover->touchPriority(), -146);
    expectCentred(cover, {400, 240});
    auto* bg = static_cast<eng::Sprite*>(cover->container()->getChildByTag(LoadingProgressLayer::kBackgroundTag));
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->texture()->key().ends_with("common/loading_hsnan_bg.png"));
    EXPECT_EQ(cover->percentLabel()->getString(), "100%");
    // The cover takes the touches meant for the map meanwhile.
    EXPECT_EQ(layer->touchPriority(), 50);

    // Completing the player record is what removes the cover; no time has to pass for it.
    enterWorld(kFieldMap, 600, 500);  // "RES_PLAYER_COMPLATE"
    EXPECT_EQ(layer->loadingScreen(), nullptr);
    EXPECT_TRUE(loadingScreens(layer).empty());
}

TEST_F(ReplaceMapLayerTest, EachDestinationHasItsRequest) {
    linkServer();
    ReplaceMapLayer* layer = buildWorld();
    enterWorld(kFieldMap, 600, 500);
    me()->gang_id = 7;
    // Posted before any request so that the layer already holds the opponent when the change to
    // map 500000 is asked for.
    arena_enter_req_s challenge{kRoleId, 0x50000200, 500000};
    eng::NotificationCenter::shared().post("Compitive_Info", eng::NotificationPayload::ofPointer(&challenge));
    EXPECT_EQ(layer->arenaChallenge().opponent_id, 0x50000200u);
    struct Case {
        uint16_t x, y;
        int32_t to;
        uint16_t cmd;
        Bytes body;
        size_t clears;
    };
    // The destination decides the command: the two ordinary maps use 0x0500 and 0x0509, while
    // 500002 and 500000 have requests of their own. The last column is how often the temporary
    // units are cleared, counted from the log.
    const Case kCases[] = {
        {1200, 800, kFieldMap, 0x0500, {0x00, 0x89, 0x30, 0x86, 0x20, 0x85, 0x80, 0x80, 0x82, 0x23, 0x9F, 0xDE, 0x46}, 2},
        {300, 300, kCave, 0x0509, {0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x9F, 0xEE, 0x75, 0x82, 0x2C, 0x82, 0x2C}, 2},
        {1100, 420, 500002, 0x0511, {0x00, 0x9E, 0xC2, 0x22, 0x07}, 1},
        {260, 140, 500000, 0x0507,
         {0x00, 0x85, 0x80, 0x80, 0x82, 0x23, 0x85, 0x80, 0x80, 0x84, 0x00, 0x9E, 0xC2, 0x20}, 2},
    };
    for (const Case& c : kCases) {
        // Each round starts from the opposite state, with the flag off and one monster set aside,
        // so the checks below prove that this request turned the flag on and emptied the list.
        map_->SetInsertType(false);
        map_->tempMonsterMap()[121008] = map_monster_r{};
        testing_support::LogCapture log;
        ask(c.x, c.y, c.to);
        auto sent = requestsOf(c.cmd, 1);
        ASSERT_EQ(sent.size(), 1u) << c.to;
        EXPECT_EQ(bodyOf(sent[0]), c.body) << c.to;
        EXPECT_TRUE(map_->GetInsertType());
        EXPECT_TRUE(map_->tempMonsterMap().empty());
        EXPECT_EQ(log.count("ClearTempMapObject"), c.clears) << c.to;
        EXPECT_EQ(layer->currentChange().map_id, static_cast<uint32_t>(c.to));
        // The map at request time stays the field map in each round, because asking alone does not
        // move the player.
        EXPECT_EQ(layer->mapAtRequest(), kFieldMap);
    }
    // Adding up all four commands shows that no case sent a second request under another command.
    size_t changes = 0;
    for (const auto& r : game->requests()) changes += r.cmd == 0x0500 || r.cmd == 0x0507 || r.cmd == 0x0509 || r.cmd == 0x0511;
    EXPECT_EQ(changes, 4u);

    // Without a map layer nothing is sent.
    map_->removeFromParent();
    // The fixture holds a reference of its own. Removing the layer from its parent is not enough;
    // the reference must go and a frame must pass before GetMapManager() returns null.
    map_.reset();
    advance(16667);
    ASSERT_EQ(MapManagerLayer::GetMapManager(), nullptr);
    ask(1200, 800, kVillageMap);
    // Asks for two 0x0500 requests and still finds one, the one from the first case above.
    EXPECT_EQ(requestsOf(0x0500, 2, 100).size(), 1u);
}

TEST_F(ReplaceMapLayerTest, TheServersMoveCoversTheWorldThenAsksForTheRebuild) {
    ReplaceMapLayer* layer = buildWorld();
    ASSERT_NE(layer->loadingScreen(), nullptr);  // the start-up cover, still up
    enterWorld(kFieldMap, 600, 500);
    ask(1200, 800, kVillageMap);
    // Neither answer covers the world: the first has code 0, and the second, with code 1, names
    // the map the player already stands on.
    serverMove(kCave, 0);
    serverMove(kFieldMap, 1);
    EXPECT_EQ(layer->loadingScreen(), nullptr);

    // Holding a reference keeps the replaced cover alive, so its parent can still be read after
    // the layer has dropped it.
    eng::RefPtr<LoadingProgressLayer> first;
    // Codes 2 and 1 both raise a cover when the destination is another map. The second answer
    // arrives while the first cover is still up, which tests the replacement.
    for (uint32_t errorCode : {2u, 1u}) {
        serverMove(kCave, errorCode, 0x10000 + 300, 310);
        LoadingProgressLayer* screen = layer->loadingScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->mode(), 4);
        EXPECT_EQ(screen->zOrder(), 50);
        EXPECT_EQ(screen->touchPriority(), -146);
        expectCentred(screen, {400, 240});
        // The screen it replaces goes: one cover at a time.
        EXPECT_EQ(loadingScreens(layer), std::vector<LoadingProgressLayer*>{screen});
        if (first) EXPECT_EQ(first->parent(), nullptr);
        first = screen;
    }
    // The pending change now names the cave, not the village asked for earlier: the server's
    // answer overrides the player's request.
    EXPECT_EQ(layer->currentChange().map_id, static_cast<uint32_t>(kCave));
    EXPECT_EQ(layer->currentChange().x, 300);  // cut to 16 bits
    EXPECT_EQ(layer->currentChange().y, 310);
    // serverMove() passes no role id, yet the change carries the player's.
    EXPECT_EQ(layer->currentChange().role_id, kRoleId);

    auto rebuild = PostLog::observe("REPLACE_MAP");
    replace_map_req_s asked{};
    // The record is copied inside the callback because the payload's pointer need not outlive the
    // post.
    rebuild->onPost = [&](const eng::NotificationPayload& p) { asked = *static_cast<const replace_map_req_s*>(p.pointer()); };
    // Loading moves on in steps of 100 ms: two for the sheets and one to finish make 300,000
    // microseconds. The extra frame of 16,667 gets the clock past the last step.
    advance(300000 + 16667);  // two sheets, then the end
    ASSERT_EQ(rebuild->count(), 1u);
    EXPECT_EQ(asked.map_id, static_cast<uint32_t>(kCave));
    EXPECT_EQ(asked.x, 300);
    EXPECT_EQ(asked.y, 310);
    EXPECT_EQ(layer->loadingScreen(), nullptr);
    EXPECT_TRUE(loadingScreens(layer).empty());
    EXPECT_EQ(map_->GetMapId(), kCave);
    // Built at the point; the cave's walk path sets the player off towards its first point at once.
    EXPECT_EQ(me()->x, 300);
    EXPECT_EQ(me()->y, 310);
    // The sprite is allowed 5 units of drift, since it has already begun to walk, while the record
    // above still holds the exact arrival point.
    EXPECT_NEAR(own()->position().x, 300, 5);
    EXPECT_NEAR(own()->position().y, 310, 5);
}

TEST_F(ReplaceMapLayerTest, AChangeOverLoopbackBuildsTheDestinationWithWhatWasAnnouncedForIt) {
    standin_game::Scenario scenario = defaultScenario();
    std::string error;
    standin_game::Scenario village;
    // Parsed apart and then appended, so the default units stay in the scenario and the test
    // server also has one player to announce for the village.
    ASSERT_TRUE(standin_game::parseScenario("unit player 520001 0x90000999 1300 820 20 1 80001 村民", &village, &error))
        << error;
    scenario.units.insert(scenario.units.end(), village.units.begin(), village.units.end());
    linkServer(scenario);
    ReplaceMapLayer* layer = buildWorld();
    sendEnterRequest();
    // Unit 121022 belongs to the field map; once it is found, the first map has been filled and a
    // change can be asked for.
    ASSERT_TRUE(pollUntil([&] { return map_->findUnit(121022) != nullptr; }));
    EXPECT_EQ(layer->loadingScreen(), nullptr);

    ask(1200, 800, kVillageMap);
    ASSERT_EQ(requestsOf(0x0500, 1).size(), 1u);
    // The player announced for the village arrives while the field map is still shown, so it waits
    // in the temporary list. Its id is above the signed 32-bit range, hence the cast: the lists
    // use the negative value as key.
    ASSERT_TRUE(pollUntil([&] { return map_->tempPlayerMap().count(static_cast<int32_t>(0x90000999)) == 1; }));
    EXPECT_NE(layer->loadingScreen(), nullptr);
    // Until the rebuild the new player must not be found among the shown units, and the map id
    // must still be the old one.
    EXPECT_EQ(map_->findUnit(static_cast<int32_t>(0x90000999)), nullptr);
    EXPECT_EQ(map_->GetMapId(), kFieldMap);

    advance(100000 + 16667);  // nothing to load on the village: over on the first tick
    EXPECT_EQ(map_->GetMapId(), kVillageMap);
    EXPECT_EQ(own()->position(), eng::Vec2(1200, 800));
    // The rebuild turns the waiting record into a real unit at its announced place, while the
    // field map's unit is gone and the pending flag is off again.
    auto* villager = dynamic_cast<Player*>(map_->findUnit(static_cast<int32_t>(0x90000999)));
    ASSERT_NE(villager, nullptr);
    EXPECT_EQ(villager->position(), eng::Vec2(1300, 820));
    EXPECT_NE(villager->getPet(), nullptr);
    EXPECT_EQ(map_->findUnit(121022), nullptr);
    EXPECT_FALSE(map_->GetInsertType());
    EXPECT_EQ(layer->loadingScreen(), nullptr);
}

TEST_F(ReplaceMapLayerTest, LinkLossAndOffLineNoticesOpenTheirDialogs) {
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    ReplaceMapLayer* layer = buildWorld();
    eng::NotificationCenter::shared().post("NO_NETWORK");
    ASSERT_EQ(dialogs(layer).size(), 1u);
    // The lost link's dialog carries no tag and is reached through networkDialog(). The off-line
    // notices below are found by kOffLineTag, so replacing one of them leaves this dialog alone.
    ReGetNetWorkLayer* lost = layer->networkDialog();
    ASSERT_EQ(dialogs(layer)[0], lost);
    EXPECT_EQ(lost->mode(), ReGetNetWorkLayer::kNoNetwork);
    EXPECT_EQ(lost->priority(), -142);
    EXPECT_EQ(lost->zOrder(), 40);
    EXPECT_EQ(lost->tag(), eng::Node::kInvalidTag);
    expectCentred(lost, {400, 240});

    struct Case {
        uint8_t reason;
        int mode;
    };
    // Reasons 0, 1 and 2 give modes 3, 4 and 5, but 9 gives 7, so the mode is not simply the
    // reason plus 3.
    for (Case c : {Case{0, 3}, {1, 4}, {2, 5}, {9, 7}}) {
        // The reason travels in the store, not in the notification: the payload is 0 in every
        // round, and still the mode changes. The store must therefore be written before the post.
        store()->m_DownLineRes.reson = c.reason;
        eng::NotificationCenter::shared().post("gmm_cs_update_down_line_data", eng::NotificationPayload::ofInt(0));
        auto* notice = dynamic_cast<ReGetNetWorkLayer*>(layer->getChildByTag(ReplaceMapLayer::kOffLineTag));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->mode(), c.mode);
        EXPECT_EQ(notice->zOrder(), 40);
        expectCentred(notice, {400, 240});
        EXPECT_EQ(dialogs(layer).size(), 2u);  // the notice replaced, the lost link's dialog beneath
        EXPECT_EQ(lost->parent(), layer);
    }
}

TEST_F(ReplaceMapLayerTest, AfterTheStandInDropsTheLinkTheDialogLogsInAgain) {
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    linkServer();
    // The account, session and server id are put in place first, because the login sent after the
    // reconnect is built from stored values and the user and server ids are checked in it below.
    eng::Settings::shared().setInt("user_id", 4242);
    UpdateLayer::sessionId = "sess";
    store()->getServerInfo()->server_id = 9;
    ReplaceMapLayer* layer = buildWorld();
    enterWorld(kFieldMap, 600, 500);  // the start-up cover gone
    game->dropLinks();
    // The loss is noticed only through polling the connection, so the test polls until the dialog
    // appears.
    ASSERT_TRUE(pollUntil([&] { return layer->networkDialog() != nullptr; }));
    ReGetNetWorkLayer* lost = layer->networkDialog();
    EXPECT_EQ(lost->mode(), ReGetNetWorkLayer::kNoNetwork);
    tapReconnect(lost);
    // The login is not expected at the moment of the tap; half a second and one frame are allowed
    // for it.
    advance(500000 + 16667);
    auto logins = requestsOf(0x0001, 1);
    ASSERT_EQ(logins.size(), 1u);
    login_req_s req{};
    {
        // The deleter frees the buffer even when one of the ASSERTs below leaves the test early.
        std::unique_ptr<buf_s, void (*)(buf_s*)> b(buf_calloc(1 << 16), buf_free);
        buf_append(b.get(), logins[0].packet.data(), static_cast<uint32_t>(logins[0].packet.size()));
        pkt_head_s head{};
        // dehead() has to come first: it takes the header off, so that depacket() starts at the
        // login fields.
        ASSERT_GT(dehead(b.get(), &head), 0);
        ASSERT_GT(depacket(b.get(), kLoginReqDesc, field_count(kLoginReqDesc), &req), 0);
    }
    EXPECT_EQ(req.relogin, 1);
    EXPECT_EQ(req.user_id, 4242u);
    EXPECT_EQ(req.server_id, 9u);
    // Two accepted links: the first one, which was dropped, and the one opened by the reconnect
    // button.
    EXPECT_EQ(game->accepted(), 2u);
}

// The link lost while the start-up cover waits for the player record: the dialog is not left under
// the cover, whose touches would never reach it.
TEST_F(ReplaceMapLayerTest, ALinkLostUnderTheStartUpCoverCanStillBeAnswered) {
    eng::TextureCache::shared().setMode(eng::TextureCache::Mode::Placeholder);
    linkServer();
    eng::Settings::shared().setInt("user_id", 4242);
    ReplaceMapLayer* layer = buildWorld();
    ASSERT_NE(layer->loadingScreen(), nullptr);
    eng::NotificationCenter::shared().post("NO_NETWORK");
    ASSERT_NE(layer->networkDialog(), nullptr);
    // Losing the link takes the cover away although the player record never came, and the tap
    // below then reaches the button.
    EXPECT_TRUE(loadingScreens(layer).empty());
    tapReconnect(layer->networkDialog());
    advance(500000 + 16667);
    EXPECT_EQ(requestsOf(0x0001, 1).size(), 1u);
}

// A change that does not move the player keeps nothing aside: the stand-in refuses it (its answer
// {0}, no move), and a monster announced afterwards for the map the player stands on shows.
TEST_F(ReplaceMapLayerTest, ARefusedChangeLeavesTheUnitsOfTheMapOnIt) {
    standin_game::Scenario scenario = defaultScenario();
    // The test server will refuse command 0x0500, the one used for an ordinary change such as the
    // one to the village.
    scenario.world.failing.insert(0x0500);
    linkServer(scenario);
    ReplaceMapLayer* layer = buildWorld();
    sendEnterRequest();
    ASSERT_TRUE(pollUntil([&] { return map_->findUnit(121022) != nullptr; }));
    // Observed from before the request, so a rebuild at any point of the refused change would be
    // counted.
    auto rebuilds = PostLog::observe("REPLACE_MAP");

    ask(1200, 800, kVillageMap);
    ASSERT_TRUE(map_->GetInsertType());
    // The flag goes on with the request and off with the refusal. Were it left on, the monster
    // dispatched next would be set aside instead of shown.
    ASSERT_TRUE(pollUntil([&] { return !map_->GetInsertType(); }));
    dispatch(0xF514, wire::Record().u(321008).u(5).u(900).u(520).u(0).u(100).bytes());
    EXPECT_NE(dynamic_cast<MonsterObject*>(map_->findUnit(321008)), nullptr);
    EXPECT_EQ(map_->GetMapId(), kFieldMap);
    EXPECT_EQ(layer->loadingScreen(), nullptr);
    EXPECT_EQ(rebuilds->count(), 0u);
}

// A change left unanswered when the player logs in again: the record's rebuild ends the pending
// mode, so the units the server announces with it show.
TEST_F(ReplaceMapLayerTest, ARebuildFromTheRecordEndsAChangeLeftUnanswered) {
    standin_game::Scenario scenario = defaultScenario();
    // The server takes the request but never answers it, so nothing but the second entry can end
    // the pending state.
    scenario.ignored.insert(0x0500);
    linkServer(scenario);
    buildWorld();
    sendEnterRequest();
    ASSERT_TRUE(pollUntil([&] { return map_->findUnit(121022) != nullptr; }));
    ask(1200, 800, kVillageMap);
    ASSERT_EQ(requestsOf(0x0500, 1).size(), 1u);
    ASSERT_TRUE(map_->GetInsertType());

    // The observer starts after the first entry, so a count of 1 means the second record. Waiting
    // for the unit alone would prove nothing, since it is already on the map from the first entry.
    auto rebuilt = PostLog::observe("RES_PLAYER_COMPLATE");
    sendEnterRequest();
    EXPECT_TRUE(pollUntil([&] { return rebuilt->count() == 1 && map_->findUnit(121022) != nullptr; }));
    EXPECT_FALSE(map_->GetInsertType());
}

// A request that cannot leave (no account: user id 1) gets no answer either.
TEST_F(ReplaceMapLayerTest, AChangeThatCannotBeSentKeepsNothingAside) {
    linkServer();
    buildWorld();
    enterWorld(kFieldMap, 600, 500);
    // Changed only after the world has been entered, so that just the map change is affected.
    ConnectionHandler::sharedConnectionHandler()->setUserID(1);
    ask(1200, 800, kVillageMap);
    // No answer can come to switch the flag off later, so it must not be left on by a request that
    // was not sent. The monster dispatched next then shows at once.
    EXPECT_FALSE(map_->GetInsertType());
    dispatch(0xF514, wire::Record().u(321008).u(5).u(900).u(520).u(0).u(100).bytes());
    EXPECT_NE(map_->findUnit(321008), nullptr);
}

TEST_F(ReplaceMapLayerTest, TheBackKeyEndsTheAppThroughTheJavaSide) {
    buildWorld();
    desktop::clearJavaExitRequest();
    // The Java counter is compared with its earlier value and not with 1, because the JVM may have
    // counted exits before this test.
    const int before = exitRequests();
    eng::KeypadDispatcher::shared().dispatchBack();
    EXPECT_TRUE(desktop::javaExitRequested());
    EXPECT_EQ(exitRequests(), before + 1);
    // The request flag is shared by the process, so it is cleared again for the tests that follow.
    desktop::clearJavaExitRequest();
}

TEST_F(ReplaceMapLayerTest, TheTreasureBossIsAnnouncedOnceAtATime) {
    // The notice needs a picture with a known size: at 300x60 its centre is (150, 30), where the
    // label is expected below.
    eng::TextureCache::shared().registerPictureSize(ReplaceMapLayer::kNoticePicture, 300, 60);
    ReplaceMapLayer* layer = buildWorld();
    treasure_res_s found{97001, 0};
    eng::NotificationCenter::shared().post("treasure_map_notice", eng::NotificationPayload::ofPointer(&found));
    eng::Node* board = layer->getChildByTag(ReplaceMapLayer::kNoticeTag);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->zOrder(), 10);
    EXPECT_EQ(board->position(), eng::Vec2(400, 240));
    const eng::TextLabel* text = firstLabel(board);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(),
              std::string(XMLParser::textOf(store()->getStrXML(), "treasure_boss_notice")) + "黑风寨刀手");
    EXPECT_EQ(text->position(), eng::Vec2(150, 30));
    advance(1500000);
    // Half-way through its 3 seconds the board has risen from 240 to about 265.
    EXPECT_NEAR(board->position().y, 265, 1);
    eng::NotificationCenter::shared().post("treasure_map_notice", eng::NotificationPayload::ofPointer(&found));
    // A second notice during that time is dropped: board and label are the same objects as before.
    EXPECT_EQ(layer->getChildByTag(ReplaceMapLayer::kNoticeTag), board);
    EXPECT_EQ(firstLabel(board), text);
    // The board goes 3 seconds after the first post, so the repeated one did not extend its stay.
    advance(1500000 + 16667);
    EXPECT_EQ(layer->getChildByTag(ReplaceMapLayer::kNoticeTag), nullptr);

    // An id without a known boss name shows no board at all, rather than a text with the name left
    // out.
    treasure_res_s unknown{99999, 0};
    eng::NotificationCenter::shared().post("treasure_map_notice", eng::NotificationPayload::ofPointer(&unknown));
    EXPECT_EQ(layer->getChildByTag(ReplaceMapLayer::kNoticeTag), nullptr);
}

TEST_F(ReplaceMapLayerTest, ANoticeWithoutItsPictureShowsNothing) {
    ReplaceMapLayer* layer = buildWorld();
    // The id is the same one that shows a board in the test above; only the registered picture is
    // missing here.
    treasure_res_s found{97001, 0};
    eng::NotificationCenter::shared().post("treasure_map_notice", eng::NotificationPayload::ofPointer(&found));
    EXPECT_EQ(layer->getChildByTag(ReplaceMapLayer::kNoticeTag), nullptr);
}

TEST_F(ReplaceMapLayerTest, AUsedTreasureMapOpensItsWindowInPlaceOfTheLast) {
    SystemWindows::TreasureMapLayer.install(nullptr);  // the layer's part, whatever the window
    ReplaceMapLayer* layer = buildWorld();
    // A plain node under the treasure tag plays the window still open from an earlier map. The
    // layer finds it by tag alone, so its type does not matter.
    eng::Node* earlier = eng::Node::create();
    layer->addChild(earlier, 5, ReplaceMapLayer::kTreasureTag);
    SystemWindows::setRecording(true);
    eng::NotificationCenter::shared().post("TREASURE_MAP", eng::NotificationPayload::ofInt(97001));
    EXPECT_EQ(earlier->parent(), nullptr);
    auto* window = dynamic_cast<RecordedWindow*>(layer->getChildByTag(ReplaceMapLayer::kTreasureTag));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowClass(), "TreasureMapLayer");
    // The window gets its touch priority and the id from the notification, both recorded as text.
    EXPECT_EQ(window->arguments(), (std::vector<std::string>{"-133", "97001"}));
    expectCentred(window, {400, 240});
    EXPECT_FLOAT_EQ(window->scale(), 0.86f);
    EXPECT_EQ(window->zOrder(), 5);

    // With recording off and no window installed, nothing new can be built, but the old window is
    // still taken away first.
    SystemWindows::setRecording(false);
    eng::NotificationCenter::shared().post("TREASURE_MAP", eng::NotificationPayload::ofInt(97002));
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(layer->getChildByTag(ReplaceMapLayer::kTreasureTag), nullptr);
}

TEST_F(ReplaceMapLayerTest, ItsObserversGoWithIt) {
    const char* const kNames[] = {"replace_map_req", "map_change_refused", "Compitive_Info", "severs_replace_map", "PROGRESS_OVER",
                                  "RES_PLAYER_COMPLATE", "NO_NETWORK", "gmm_cs_update_down_line_data",
                                  "CLOSE_NET_OR_BACK_LAYER", "TREASURE_MAP", "treasure_map_notice"};
    // The layer is created outside any scene, so this reference is what keeps it alive and reset()
    // below can end it.
    eng::RefPtr<ReplaceMapLayer> layer(ReplaceMapLayer::create(50));
    ASSERT_TRUE(layer);
    {
        testing_support::LogCapture log;
        eng::NotificationCenter::shared().post("CLOSE_NET_OR_BACK_LAYER");
        // Shows first that the living layer does answer and logs; without this, the zero counts at
        // the end would also pass for a layer that never observed anything.
        EXPECT_EQ(log.count("ChangeWindowType m_WindowType = false;"), 1u);
    }
    layer.reset();
    // One frame lets a release that was put off take place before the names are posted.
    advance(16667);
    testing_support::LogCapture log;
    // Posted without payload to each name; an observer left behind would be called here for a
    // layer that no longer exists.
    for (const char* name : kNames) eng::NotificationCenter::shared().post(name);
    EXPECT_EQ(log.count("ChangeWindowType"), 0u);
    EXPECT_EQ(log.count("ReplaceMapLayer::NoNetwork"), 0u);
}

}  // namespace
