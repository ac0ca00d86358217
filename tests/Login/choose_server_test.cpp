/*
 * Builds the server-choice screen under a login background in the running scene and checks what it
 * shows and where its buttons lead. Each fixture test puts server records into the shared store
 * first and opens the screen second, because the rows and the starting choice come from the
 * records present at opening. Taps then change the chosen record in the store, which the enter
 * road reads: a server with a role leads to loading and the world, one without to role creation.
 * Scene changes need the clock advanced before they show. The last test checks the static lookups
 * without a screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Common/records/login_requests.h"
#include "Login/RoleRoadFixture.h"
#include "Login/WorldEntry.h"
#include "Login/qzCChooseServer.h"
#include "Login/qzCCreateRole.h"
#include "Login/qzCLoginBG.h"
#include "Login/qzGameNotice.h"
#include "Login/qzRoleMgr.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace {

using role_road::decode;

// The raw pointers to host and screen stay valid only while the scene tree, or a reference taken
// by the test, keeps the nodes alive.
class ChooseServerTest : public role_road::RoleRoadTest {
protected:
    void SetUp() override {
        RoleRoadTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("scene/login_server/BG.png", 800, 480);
        cache.registerPictureSize("scene/login/login_btn.png", 120, 50);
        // The enter request is later expected to carry this id. The value 1 is the special case
        // that sends nothing.
        eng::Settings::shared().setInt("user_id", 4242);
    }
    // The screen under a login background in the running scene, as the login screen puts it there.
    qzCChooseServer* open() {
        // The background goes into the scene before the screen goes into the background, so the
        // screen is added to a node that is already in place.
        host = qzCLoginBG::create();
        running()->addChild(host);
        screen = qzCChooseServer::create();
        host->addChild(screen);
        return screen;
    }
    std::vector<CTaskListItemUI*> rows() const {
        std::vector<CTaskListItemUI*> out;
        for (auto& node : screen->serverRows()->root()->m_vChildren) out.push_back(node->m_pItem.get());
        return out;
    }
    // The cast is unchecked: it relies on the child tagged kNameTag being a text label.
    static std::string nameOf(const CTaskListItemUI* row) {
        return static_cast<eng::TextLabel*>(row->getChildByTag(qzCChooseServer::kNameTag))->getString();
    }
    // The texts and pictures of a row other than its state pictures and name.
    static std::vector<std::string> extrasOf(const CTaskListItemUI* row) {
        std::vector<std::string> out;
        for (eng::Node* c : row->children()) {
            // State pictures are told apart by pointer, the name by its tag. Of what remains, only
            // labels add a string, so an extra picture leaves no entry.
            if (c == row->m_pNormalSprite || c == row->m_pSelectedSprite || c == row->m_pHotSprite) continue;
            if (c->tag() == qzCChooseServer::kNameTag) continue;
            if (auto* l = dynamic_cast<eng::TextLabel*>(c)) out.push_back(l->getString());
        }
        return out;
    }
    static bool selected(const CTaskListItemUI* row) { return row->m_pSelectedSprite->isVisible(); }

    qzCLoginBG* host = nullptr;
    qzCChooseServer* screen = nullptr;
};

TEST_F(ChooseServerTest, ListsTheShownServersAndStartsOnTheFirstOfTheLatest) {
    // The role level is written into the stored record before open(), so that the row already
    // finds it.
    addServer(11, "青龙", 2, 100, 1).role_level = 37;
    addServer(12, "白虎", 1, 300);
    addServer(13, "隐藏", 2, 900, 0, /*shown=*/0);
    addServer(14, "朱雀", 3, 300);
    open();

    auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(nameOf(r[0]), "青龙");
    EXPECT_EQ(nameOf(r[1]), "白虎");
    EXPECT_EQ(nameOf(r[2]), "朱雀");
    EXPECT_EQ(extrasOf(r[0]), std::vector<std::string>{"LV.37"});
    EXPECT_TRUE(extrasOf(r[1]).empty());
    // The hidden server's later stamp does not count; of the two at 300 the first is recent.
    EXPECT_TRUE(selected(r[1]));
    EXPECT_FALSE(selected(r[0]) || selected(r[2]));
    EXPECT_TRUE(screen->isChosen());
    EXPECT_EQ(screen->chosenState(), 1u);
    EXPECT_EQ(store()->getServerInfo()->server_id, 12u);
    EXPECT_STREQ(store()->getServerInfo()->name, "白虎");
    ASSERT_EQ(screen->recentTable()->usedCellCount(), 1u);
    // The choice made at opening is silent, unlike one made by touch.
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(ChooseServerTest, WithNothingShownTheListIsEmptyAndEnterDoesNothing) {
    addServer(11, "青龙", 2, 100, 1, /*shown=*/0);
    open();
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(screen->recentTable()->usedCellCount(), 0u);
    EXPECT_FALSE(screen->isChosen());
    eng::Scene* before = running();
    tapNode(screen->enterButton());
    // Two frames give a scene change time to show, so an unchanged scene means that none was asked
    // for.
    advance(2 * 16667);
    EXPECT_EQ(running(), before);
    EXPECT_EQ(clicks(), 1u);
}

TEST_F(ChooseServerTest, TouchingARowChoosesItWithItsWholeIdAndHasRoleWord) {
    addServer(11, "青龙", 2, 500);
    // Both numbers need more than 16 bits: cut to a word, 70000 would become 4464 and 0x12345
    // would become 0x2345. The older stamp leaves server 11 chosen at first, so the touch has to
    // change the choice.
    addServer(70000, "玄武", 4, 100, 0x12345);
    open();
    CTaskListItemUI* row = rows()[1];
    tapNode(row);
    EXPECT_TRUE(selected(row));
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(screen->chosenState(), 4u);
    EXPECT_EQ(store()->getServerInfo()->server_id, 70000u);
    EXPECT_EQ(store()->getServerInfo()->has_role, 0x12345u);
    EXPECT_STREQ(store()->getServerInfo()->name, "玄武");
}

TEST_F(ChooseServerTest, ServersNotOpenOrInMaintenanceCannotBeEntered) {
    int loads = 0;
    WorldEntry::setLoadingMaker([&](eng::Size, int, int) { return ++loads, eng::Node::create(); });
    for (uint8_t state : {0, 4}) {
        // The store outlives the screen. Without clearing, round two would hold two servers
        // stamped 100, and the first, in state 0, would be chosen again instead of the one in
        // state 4.
        store()->getServerListVec()->clear();
        addServer(11, "青龙", state, 100, 1);
        // There is no host in the first round. Later the old background goes together with its
        // screen before a new pair opens.
        if (host) host->removeFromParent(true);
        open();
        eng::Scene* before = running();
        tapNode(screen->enterButton());
        advance(2 * 16667);
        EXPECT_EQ(running(), before) << int(state);
    }
    EXPECT_EQ(loads, 0);
}

TEST_F(ChooseServerTest, EnteringWithARoleLoadsThenShowsTheWorldAndSendsTheRequest) {
    addServer(77, "青龙", 2, 100, 1);
    link();
    open();
    int mode = 0, priority = 0;
    // The maker receives the priority before the mode, the reverse of the order in which the
    // locals are declared.
    WorldEntry::setLoadingMaker([&](eng::Size, int p, int m) {
        mode = m;
        priority = p;
        return eng::Node::create();
    });
    tapNode(screen->enterButton());
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(priority, -130);
    eng::Node* loading = screen->children().back();
    EXPECT_EQ(loading->zOrder(), 13);

    auto req = decode<choose_role_req_s>(enterWorld(0x0012), kChooseRoleReqDesc);
    EXPECT_EQ(req.server_id, 77u);
    EXPECT_EQ(req.user_id, 4242u);
}

TEST_F(ChooseServerTest, TheLoadingScreenLetsTheWorldInAfterItsFiftySheets) {
    addServer(77, "青龙", 2, 100, 1);
    link();
    open();
    eng::Scene* list = running();
    const eng::RefPtr<eng::Scene> held(list);  // so that no later scene can take its address
    tapNode(screen->enterButton());
    // The heartbeat goes on meanwhile; the enter request waits for the hand-over.
    auto enters = [this] {
        // Reading takes the commands out, so each call counts just those sent since the call
        // before.
        auto cmds = sentCommands();
        return std::count(cmds.begin(), cmds.end(), uint16_t{0x0012});
    };
    // The clock runs in microseconds: the list still shows after 5.0 s and the world after 5.2 s,
    // so the hand-over falls between the two.
    advance(5000000);
    EXPECT_EQ(running(), list);
    EXPECT_EQ(enters(), 0);
    advance(200000);
    EXPECT_NE(running(), list);
    EXPECT_EQ(enters(), 1);
}

TEST_F(ChooseServerTest, AStoredUserIdOfOneShowsTheWorldButSendsNothing) {
    eng::Settings::shared().setInt("user_id", 1);
    addServer(77, "青龙", 2, 100, 1);
    link();
    open();
    eng::Scene* list = running();
    const eng::RefPtr<eng::Scene> held(list);
    // Called directly, which skips the button and the loading screen and leaves only the hand-over
    // to check.
    screen->ReplaceMapScene({});
    advance(16667);
    EXPECT_NE(running(), list);
    EXPECT_TRUE(sent().empty());
}

TEST_F(ChooseServerTest, EnteringWithoutARoleOpensRoleCreation) {
    addServer(77, "青龙", 2, 100, 0);
    open();
    tapNode(screen->enterButton());
    advance(16667);
    ASSERT_EQ(running()->children().size(), 1u);
    auto* frame = dynamic_cast<qzRoleMgr*>(running()->children().front());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(dynamic_cast<qzCCreateRole*>(frame->getChildByTag(qzRoleMgr::kCreateLayerTag)), nullptr);
}

TEST_F(ChooseServerTest, ARoleManagerReplyMarksAServerChosen) {
    open();
    EXPECT_FALSE(screen->isChosen());
    // With an empty store nothing is chosen at opening, so the notification alone must flip the
    // flag.
    eng::NotificationCenter::shared().post("gmm_cs_update_role_mgr", eng::NotificationPayload::ofInt(0xF012));
    EXPECT_TRUE(screen->isChosen());
}

TEST_F(ChooseServerTest, BackPutsALoginScreenInEnterGameStateInItsPlace) {
    addServer(77, "青龙", 2, 100, 1);
    open();
    // Going back detaches the screen from its parent. This reference keeps it alive for the parent
    // check that follows.
    eng::RefPtr<qzCChooseServer> keep(screen);
    tapNode(screen->backButton());
    EXPECT_EQ(screen->parent(), nullptr);
    std::vector<qzGameNotice*> notices;
    for (eng::Node* c : host->children())
        if (auto* n = dynamic_cast<qzGameNotice*>(c)) notices.push_back(n);
    ASSERT_EQ(notices.size(), 1u);
    qzGameNotice* notice = notices.front();
    EXPECT_TRUE(notice->enterGameButton()->isVisible());
    EXPECT_EQ(clicks(), 1u);
}

TEST(ChooseServerPictures, StateIconsAndRolePicturesFollowTheRecord) {
    struct Case {
        unsigned state;
        const char* icon;
        bool enter;
    } states[] = {
        {0, "scene/login_server/server_not_open.png", false}, {1, "scene/login_server/server_busy.png", true},
        {2, "scene/login_server/server_well.png", true},      {3, "scene/login_server/server_not_busy.png", true},
        {4, "scene/login_server/server_maintain.png", false}, {5, "", true},
        {9, "scene/login_server/idle_icon.png", true},
    };
    // Of the listed states only 0 and 4 bar entry. State 5 has no icon yet can be entered, and 9
    // gets the idle icon.
    for (const Case& c : states) {
        EXPECT_STREQ(qzCChooseServer::stateIcon(c.state), c.icon) << c.state;
        EXPECT_EQ(qzCChooseServer::canEnter(c.state), c.enter) << c.state;
    }
    struct Role {
        unsigned sex, job;
        const char* picture;
    } roles[] = {
        {1, 1, "scene/login_server/huashannan.png"}, {2, 1, "scene/login_server/huashannv.png"},
        {1, 2, "scene/login_server/riyuenan.png"},   {2, 2, "scene/login_server/riyuenv.png"},
        {0, 0, "scene/login_server/huashannan.png"},
    };
    // Sex 2 picks the female picture and job 2 the Riyue one. The pair 0, 0 gets the same picture
    // as 1, 1.
    for (const Role& r : roles) EXPECT_STREQ(qzCChooseServer::rolePicture(r.sex, r.job), r.picture) << r.sex << r.job;
}

}  // namespace
