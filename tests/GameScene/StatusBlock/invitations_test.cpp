// Team and gang invitations and their answers, the team notices, the friend replies, the join-team
// links and the entries left in a game copy.

#include <gtest/gtest.h>

#include <cstring>

#include "Common/records/gang.h"
#include "Common/records/social.h"
#include "Common/records/team.h"
#include "StatusTest.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/UniformTipsLayer.h"
#include "UIComponent/challengeLayer.h"
#include "engine/base/String.h"

namespace {

using hud_test::PostLog;
using world_test::Bytes;

// Fixture that posts invitation records to the HUD and finds the prompts they open. The records
// live on the stack of the helper, so whatever the HUD needs later it has to take during the post.
class Invitations : public status_test::StatusTest {
protected:
    void SetUp() override {
        StatusTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        // The dialog test expects its content size to be exactly this 376 by 274.
        cache.registerPictureSize("ui/public/ui_bg_comfirmTips.png", 376, 274);
        for (const char* p : {"ui/public/ui_btn_blue2.png", "ui/public/ui_btn_red2.png"})
            cache.registerPictureSize(p, 120, 50);
        cache.registerPictureSize("ui/CompetitiveSys/tips_title.png", 100, 30);
    }
    // The zeroed record and the copy of one byte less than the field keep the name terminated.
    static void invite(uint32_t inviter, const char* name) {
        group_inviting_res_s res{};
        res.inviter_id = inviter;
        std::strncpy(res.inviter_name, name, sizeof res.inviter_name - 1);
        post("group_inviting", eng::NotificationPayload::ofPointer(&res));
    }
    // Searches the HUD anew on each call, so a prompt that was answered drops out of the result.
    std::vector<eng::Node*> prompts() const { return showing(hud(), "ui/public/ui_bg_comfirmTips.png"); }
    // Button 0 accepts and button 1 refuses. The shape of the menu is checked first, so a prompt
    // without exactly one menu of two items gives null; k itself is not checked and must be 0 or
    // 1.
    static eng::Node* promptButton(eng::Node* prompt, int k) {
        auto menus = childrenOf<GxMenuEx>(prompt);
        return menus.size() == 1 && menus[0]->children().size() == 2 ? menus[0]->children()[k] : nullptr;
    }
    // Hits the middle of the node in the node's own coordinates, so a tap follows the button
    // wherever it is placed.
    static void tap(const eng::Node* n) { tapNode(n, {n->contentSize().width / 2, n->contentSize().height / 2}); }
    // Kind 0 asks the player to join, kind 1 reports how a join ended, and only then does the
    // result matter to the tests. The 7 is the gang id expected later in the answer and in the
    // player record.
    static void gangRecord(uint8_t kind, uint8_t result) {
        invite_to_gang_res_s res{};
        res.unknown0 = kind;
        res.unknown1 = result;
        res.unknown4 = 7;
        std::strcpy(res.text8, "邀请人");
        // A gang name longer than the player record's field, cut inside a character.
        std::string name;
        // Each of these characters takes three bytes in UTF-8, so the name is 60 bytes long.
        for (int i = 0; i < 20; ++i) name += "帮";
        std::strncpy(res.text40, name.c_str(), sizeof res.text40 - 1);
        post("invite_to_gang_info", eng::NotificationPayload::ofPointer(&res));
    }
};

// The same inviter asks twice and gets two prompts, so nothing is merged by id. One is accepted
// and the other refused, which shows that an answer closes its own prompt and leaves the other.
TEST_F(Invitations, EachTeamInvitationHasItsOwnPrompt) {
    linkServer();
    UILayer* h = makeHud();
    invite(2000, "abc");
    invite(2000, "abc");
    auto shown = prompts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->position(), eng::Vec2(400, 240));
    auto labels = labelsOf(shown[0]);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->getString(), "abc");
    EXPECT_EQ(labels[0]->color(), (eng::Color3B{255, 255, 0}));
    EXPECT_EQ(labels[1]->getString(), "邀请您加入队伍，");
    // The sentence follows the name: it starts at 75, moves on by the width of the name and leaves
    // a gap of 5.
    EXPECT_FLOAT_EQ(labels[1]->position().x, 75 + labels[0]->contentSize().width + 5);
    EXPECT_EQ(childrenOf<GxMenuEx>(shown[0])[0]->priority(), -12);
    // The later prompt is answered first, so the earlier one has to survive the tap.
    eng::Node* accept = promptButton(shown[1], 0);
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->position(), eng::Vec2(215, 20));
    tap(accept);
    EXPECT_EQ(prompts().size(), 1u);
    auto accepted = requestsOf(0x0552, 1);
    ASSERT_EQ(accepted.size(), 1u);
    // After the leading zero come the own id and the inviter: 0x8F 0x50 is 15 * 128 + 80 = 2000.
    EXPECT_EQ(bodyOf(accepted[0]), (Bytes{0x00, 0x87, 0x68, 0x8F, 0x50}));
    // The list is read again because the first tap took a prompt out of the tree, and the older
    // vector still holds its pointer.
    eng::Node* refuse = promptButton(prompts()[0], 1);
    ASSERT_NE(refuse, nullptr);
    EXPECT_EQ(refuse->position(), eng::Vec2(34, 20));
    tap(refuse);
    EXPECT_TRUE(prompts().empty());
    auto refused = requestsOf(0x0553, 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(bodyOf(refused[0]), (Bytes{0x00, 0x87, 0x68, 0x8F, 0x50}));
    (void)h;
}

// Posts three answer codes in a row without moving the clock, so the boxes of the earlier answers
// are still up while the later ones are read.
TEST_F(Invitations, JoinAnswersShowForThreeSeconds) {
    UILayer* h = makeHud();
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {{0, "加入成功！"}, {1, "加入失败：队伍人数已满！"}, {7, "加入失败：退出当前队伍才能加入！"}};
    for (const auto& c : cases) {
        group_value_res_s res{c.value};
        post("group_accept", eng::NotificationPayload::ofPointer(&res));
        // The newest box is the last child with this picture; the front one would still show the
        // first answer.
        eng::Node* box = showing(h, "ui/public/ui_bg_warningBg.png").back();
        EXPECT_EQ(box->zOrder(), 128);
        ASSERT_EQ(labelsOf(box).size(), 1u);
        EXPECT_EQ(labelsOf(box)[0]->getString(), c.text);
        EXPECT_EQ(labelsOf(box)[0]->color(), (eng::Color3B{0, 255, 0}));
    }
    // A tenth of a second past the three seconds, counted from posts made at the same moment, so
    // the three boxes are due together.
    advance(3100000);
    EXPECT_TRUE(showing(h, "ui/public/ui_bg_warningBg.png").empty());
}

// An invitation opens a dialog and sends nothing until it is confirmed. The answer then combines
// the gang id from the invitation with the server id from the store.
TEST_F(Invitations, AGangInvitationIsConfirmedWithTheSelectedServer) {
    linkServer();
    // Any value other than the gang id 7 would do; 3 makes the last two bytes of the body
    // distinguishable.
    store()->getServerInfo()->server_id = 3;
    UILayer* h = makeHud();
    gangRecord(0, 0);
    auto dialogs = childrenOf<challengeLayer>(h);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->mode(), 2);
    EXPECT_EQ(dialogs[0]->zOrder(), 10);
    EXPECT_EQ(dialogs[0]->position(), eng::Vec2(400, 240));
    EXPECT_EQ(dialogs[0]->contentSize(), eng::Size(376, 274));
    ASSERT_NE(dialogs[0]->confirmItem(), nullptr);
    // The callback is called directly with its own menu item, so the test depends on neither the
    // place of the button nor touch handling; the check above keeps a null item out.
    dialogs[0]->ComfirmChallenge(dialogs[0]->confirmItem());
    auto sent = requestsOf(0x0323, 1);
    ASSERT_EQ(sent.size(), 1u);
    // 0x87 0x68 is the own id 1000, followed by gang 7 and server 3.
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x40, 0x01, 0x87, 0x68, 0x07, 0x03}));
}

// A successful join writes the gang into the player record and shows a tip, while the failure
// codes are checked for their tips alone.
TEST_F(Invitations, GangJoinResultsUpdateTheRecordBeforeTheTip) {
    UILayer* h = makeHud();
    auto tips = [&] { return childrenOf<UniformTipsLayer>(h); };
    gangRecord(1, 0);
    EXPECT_EQ(me()->gang_id, 7u);
    // Cut on a character: ten of the twenty characters fit the 32 bytes.
    EXPECT_STREQ(me()->gang_name, "帮帮帮帮帮帮帮帮帮帮");
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0]->text(), "已成功加入帮会！");
    EXPECT_EQ(tips()[0]->zOrder(), 10000);
    // Codes 1 to 4 have their own wording; 9 lies outside that run and gets the network text.
    const struct {
        uint8_t result;
        const char* text;
    } failures[] = {{1, "加入失败：帮会满员！"}, {2, "加入失败：帮会已解散！"}, {3, "加入失败：数据有误！"},
                    {4, "加入失败：您已有帮会！"}, {9, "加入失败：网络故障！"}};
    for (const auto& f : failures) {
        gangRecord(1, f.result);
        // The clock stands still in this loop, so older tips may remain and the newest is taken
        // from the end.
        EXPECT_EQ(tips().back()->text(), f.text) << int(f.result);
    }
}

// The HUD turns a posted reply number into a tip text and posts it on, so the test listens to that
// second notification instead of looking for a node.
TEST_F(Invitations, FriendRepliesBecomeTips) {
    makeHud();
    auto posted = PostLog::observe("wm_task_show_uilayer_tips");
    // Reads the text of the latest post and needs at least one, because back() on an empty vector
    // is undefined. The count is therefore asserted before the first use. A payload that holds no
    // string gives an empty text.
    auto last = [&] {
        auto* s = dynamic_cast<eng::String*>(posted->payloads.back().object());
        return s ? s->str() : std::string();
    };
    // A reference into the store: changes made below are what the next post finds there. The name
    // stays abc for the third reply, which shows it again.
    friend_operate_res_s& res = store()->m_FriendOperateRes;
    res.result = 300003;
    std::strcpy(res.text, "abc");
    postInt("gmm_cs_update_friend_list", 0xF300);
    ASSERT_EQ(posted->count(), 1u);
    EXPECT_EQ(last(), "已成功添加abc为好友！");
    res.result = 304003;
    postInt("gmm_cs_update_friend_list", 0xF304);
    EXPECT_EQ(last(), "拉黑成功！");
    postInt("gmm_cs_update_friend_list", 0xF308);
    EXPECT_EQ(last(), "abc添加了你为好友！");
    // This number has no tip, so the count stays at the three posts made so far.
    postInt("gmm_cs_update_friend_list", 0xF301);
    EXPECT_EQ(posted->count(), 3u);
}

// Numbers 1 to 8 select a text by position, so the order of the keys is part of the test: 4
// belongs to keys[3], fight_gamecopy.
TEST_F(Invitations, TeamNoticesShowTheirTextInTheNoticeBox) {
    UILayer* h = makeHud();
    const char* keys[] = {"fail_notice", "exist_notice", "no_exist_notice", "fight_gamecopy",
                          "level_short", "gamecopy_count", "exist_notice1", "first_pay_award"};
    for (int n = 1; n <= 8; ++n) {
        postInt("group_create", n);
        ASSERT_NE(h->pkNotice(), nullptr) << n;
        // The expected text comes from the same string table, so a change of wording there does
        // not break the test.
        EXPECT_EQ(labelsOf(h->pkNotice())[0]->getString(),
                  XMLParser::textOf(store()->getStrXML(), keys[n - 1]));
        // After 1.6 seconds the box must be gone, which also makes the next round start without
        // one and prove that its number opened a new box.
        advance(1600000);
        EXPECT_EQ(h->pkNotice(), nullptr);
    }
    // One past the last key: no box may open.
    postInt("group_create", 9);
    EXPECT_EQ(h->pkNotice(), nullptr);
}

// Breaks one condition at a time and repairs it before the next, so each refusal has a single
// cause. The reasons come out as 2 for an existing team, 5 for the level and 6 for no entries
// left. With every condition met, a link from a chat message sends the request.
TEST_F(Invitations, AJoinLinkChecksTheGameCopyFirst) {
    linkServer();
    me()->level = 12;
    UILayer* h = makeHud();
    auto reasons = PostLog::observe("group_create");
    // Position 1 of type 12: the units digit of the u32 at 28.
    store()->getGameCopyInfo()->values[7] = 4;
    auto* map = store()->getGameCopyGroupListMemberMap();
    group_list_member member{};
    member.player_id = 5;
    (*map)[5] = member;
    EXPECT_FALSE(h->ApplyGroup(522101));
    map->clear();
    // Level 7 is refused and level 8 below passes this check, which pins the border between them.
    me()->level = 7;
    EXPECT_FALSE(h->ApplyGroup(522101));
    me()->level = 8;
    store()->getGameCopyInfo()->values[7] = 0;
    EXPECT_FALSE(h->ApplyGroup(522101));
    ASSERT_EQ(reasons->count(), 3u);
    EXPECT_EQ(reasons->payloads[0].intValue(), 2);
    EXPECT_EQ(reasons->payloads[1].intValue(), 5);
    EXPECT_EQ(reasons->payloads[2].intValue(), 6);

    // The units digit is 4, so entries are left again; the level is still 8 and the team list
    // still empty.
    store()->getGameCopyInfo()->values[7] = 1234;
    message_chat m{};
    m.channel = 2;
    std::strcpy(m.text, "abc:go#012*522101#b");
    post("chatMessageRcvUILayer", eng::NotificationPayload::ofPointer(&m));
    // Walks from the chat layer to the holder with tag 10 and takes the first item of its menu.
    // The message has one link, so the loop cannot overwrite it with another.
    eng::Node* link = nullptr;
    for (eng::Node* n : h->chatLayer()->children())
        if (eng::Node* holder = n->getChildByTag(10))
            for (GxMenuEx* menu : childrenOf<GxMenuEx>(holder)) link = menu->children()[0];
    ASSERT_NE(link, nullptr);
    // Posting the link node as the payload runs the request with the team and map that the node
    // carries, without a tap.
    post("callUILayerInviteToTeamFunc", eng::NotificationPayload::ofObject(link));
    auto sent = requestsOf(0x0562, 1);
    ASSERT_EQ(sent.size(), 1u);
    // Zero, the own id and team 12 as 0x0C; the map number 522101 is not part of the body.
    EXPECT_EQ(bodyOf(sent[0]), (Bytes{0x00, 0x87, 0x68, 0x0C}));
}

// Both reasons apply here, being in a dungeon and having a team entry. The single refusal is 4 and
// not 2, so the map is checked before the team.
TEST_F(Invitations, InADungeonALinkIsRefusedEvenWithATeam) {
    setPlayer(522101, 300, 300, status_test::kOwnId);
    UILayer* h = makeHud();
    auto reasons = PostLog::observe("group_create");
    (*store()->getGameCopyGroupListMemberMap())[5] = group_list_member{};
    EXPECT_FALSE(h->ApplyGroup(522101));
    ASSERT_EQ(reasons->count(), 1u);
    EXPECT_EQ(reasons->payloads[0].intValue(), 4);
}

// One counter packs the entries of several dungeons, one decimal digit for each. The test sets
// three counters and reads single digits out of them without building a HUD.
TEST_F(Invitations, EntriesLeftAreDigitsOfTheCounters) {
    addRows("csv/GameCopy.csv", "523113,a,b,31,1,1,600,#1#1#,x,s.png,\n"
                                "524105,a,b,41,1,1,600,#1#1#,x,s.png,\n"
                                "524110,a,b,41,1,1,600,#1#1#,x,s.png,\n");
    game_copy_res_s counts{};
    counts.values[9] = 4567;         // offset 36
    counts.values[7] = 1234;         // offset 28
    counts.values[4] = 3000000000u;  // offset 16
    // The hundreds digit of 4567 is 5.
    EXPECT_EQ(UILayer::GetNumGameCopy(523113, &counts), 5);
    EXPECT_EQ(UILayer::GetNumGameCopy(524105, &counts), 0);
    // The units digit of 1234 is 4.
    EXPECT_EQ(UILayer::GetNumGameCopy(522101, &counts), 4);
    // The leading digit of the ten-digit 3000000000. That number is above the largest signed
    // 32-bit value, 2147483647, so the counter has to be read unsigned or the digit is lost.
    EXPECT_EQ(UILayer::GetNumGameCopy(524110, &counts), 3);
}

// Three posts cover three states of the member list: map number 0, a list holding the own player,
// and a list without him. A close is posted for each of them, also when no window opens.
TEST_F(Invitations, TheGameCopyTeamWindowOpensForTheOwnMember) {
    SystemWindows::GroupInfoLayer.install(nullptr);  // the HUD's part, whatever the window
    UILayer* h = makeHud();
    auto closes = PostLog::observe("close_copy_group_layer");
    auto* map = store()->getGameCopyGroupListMemberMap();
    group_list_member own{};
    own.player_id = status_test::kOwnId;
    own.team_id = 12;
    own.captain = 1;
    own.game_copy = 522101;
    (*map)[status_test::kOwnId] = own;
    // Zero names no dungeon, so the own entry in the list is not enough to open the window.
    postInt("game_copy_list", 0);
    EXPECT_EQ(closes->count(), 1u);
    EXPECT_TRUE(windowsOf(h, "GroupInfoLayer").empty());
    postInt("game_copy_list", 522101);
    RecordedWindow* w = windowOf(h, "GroupInfoLayer");
    ASSERT_NE(w, nullptr);
    // The team id and the captain flag come from the own entry; captain 1 becomes the text true.
    EXPECT_EQ(w->arguments(), (std::vector<std::string>{"-133", "522101", "12", "true"}));
    EXPECT_EQ(w->zOrder(), 25);
    EXPECT_FLOAT_EQ(w->scale(), 0.86f);
    EXPECT_EQ(w->position(), eng::Vec2(400, 240));
    // With the own entry gone and only member 5 left, the list is emptied as a whole.
    map->erase(status_test::kOwnId);
    (*map)[5] = group_list_member{};
    postInt("game_copy_list", 522101);
    EXPECT_TRUE(map->empty());
    EXPECT_EQ(closes->count(), 3u);
}

}  // namespace
