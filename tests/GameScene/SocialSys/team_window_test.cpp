// The older team window: its rows from a copy of the own team, the member action menu by the
// viewer's role, the captain and dismiss tips, and its closing.

#include <gtest/gtest.h>

#include "GameScene/SocialSys/TeamGroupSys.h"
#include "GameScene/SocialSys/teammateAuthorityLayer.h"
#include "SocialFixture.h"
#include "engine/ui/MenuItem.h"

namespace {

using social_test::Bytes;

class TeamWindowTest : public social_test::FriendSocialTest {
protected:
    // The 95 by 176 background matches the size expected of the action menu, and the 80 high row
    // picture goes with rows placed 86 apart.
    void SetUp() override {
        FriendSocialTest::SetUp();
        auto& cache = eng::TextureCache::shared();
        cache.registerPictureSize("ui/TeamGroupSys/teammate_bg.png", 260, 80);
        cache.registerPictureSize("ui/ui_bg_leaderathourity.png", 95, 176);
        for (const char* p : {"ui/public/ui_bg_divider.png", "ui/TeamGroupSys/create_team_btn.png",
                              "ui/ui_icon_player.png", "ui/ui_btn_authority.png"})
            cache.registerPictureSize(p, 60, 30);
    }
    static group_list_member member(uint32_t id, bool captain, const char* name) {
        group_list_member m{};
        m.player_id = id;
        m.team_id = 1001;
        m.level = 12;
        m.captain = captain ? 1 : 0;
        std::snprintf(m.name, sizeof m.name, "%s", name);
        return m;
    }
    // Posts nothing, so it suits a window built afterwards. For an open window the list
    // notification has to follow, as in reseat().
    static void setTeam(std::initializer_list<group_list_member> rows) {
        auto& map = *store()->getGroupListMemberMap();
        map.clear();
        for (const auto& m : rows) map[m.player_id] = m;
    }
    TeamGroupSys* window() { return show(TeamGroupSys::create({726, 470}, -132)); }
    // Looks exactly two levels down: the items directly inside the menus of the member area.
    // Anything nested deeper is missed.
    static std::vector<eng::MenuItemSprite*> rowItems(TeamGroupSys* w) {
        std::vector<eng::MenuItemSprite*> out;
        for (eng::Node* menu : w->memberArea()->children())
            for (eng::Node* i : menu->children())
                if (auto* item = dynamic_cast<eng::MenuItemSprite*>(i)) out.push_back(item);
        return out;
    }
    // An entry that is absent, hidden or disabled counts as not offered. The result holds entry
    // indexes, which are also what entry() takes.
    static std::vector<int> shownEntries(teammateAuthorityLayer* menu) {
        std::vector<int> out;
        for (int i = 0; i < teammateAuthorityLayer::kEntries; ++i)
            if (menu->entry(i) && menu->entry(i)->isVisible() && menu->entry(i)->isEnabled()) out.push_back(i);
        return out;
    }
    // The stand-in's answers refill the map: the team again, and the rows drawn anew.
    static std::vector<eng::MenuItemSprite*> reseat(TeamGroupSys* w, std::initializer_list<group_list_member> rows) {
        // Answers on their way are let in first, since one arriving after setTeam would overwrite
        // the team. The post redraws the rows, so callers must go on with the returned items and
        // drop the ones they had.
        pollFor(50);
        setTeam(rows);
        eng::NotificationCenter::shared().post("group_list_menber");
        return rowItems(w);
    }
    // A missing tip, or one without text, gives an empty string, so the comparison fails without a
    // crash.
    static std::string tipText(TeamGroupSys* w) {
        auto texts = w->lastTip() ? textsUnder(w->lastTip()) : std::vector<std::string>{};
        return texts.empty() ? std::string() : texts.front();
    }
};

TEST_F(TeamWindowTest, RowsShowTheTeamWithTheirRankAndLevel) {
    setTeam({member(298, true, "甲"), member(300, false, "乙")});
    TeamGroupSys* w = window();
    EXPECT_EQ(w->createButton(), nullptr);
    auto rows = rowItems(w);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->position(), (eng::Vec2{140, 300}));
    EXPECT_EQ(rows[1]->position(), (eng::Vec2{140, 214}));
    EXPECT_EQ(textsUnder(rows[0]), (std::vector<std::string>{"(队长)", "LV.12"}));  // the name is a stroked label
    EXPECT_EQ(textsUnder(rows[1]), (std::vector<std::string>{"(队员)", "LV.12"}));
    EXPECT_EQ(w->leaderFlag(), 0);
}

TEST_F(TeamWindowTest, TheActionMenuOffersWhatTheViewersRoleAllowsAndSends) {
    linkServer();
    setTeam({member(300, true, "我"), member(305, false, "乙")});
    TeamGroupSys* w = window();
    auto rows = rowItems(w);
    w->TeammateAuthority(rows[0]);
    ASSERT_NE(w->actionMenu(), nullptr);
    EXPECT_EQ(w->actionMenu()->contentSize(), (eng::Size{95, 176}));
    // The menu's height on screen follows the row: its y of 300 less 74 gives 226.
    EXPECT_EQ(w->actionMenu()->position(), (eng::Vec2{273, 300 - 74}));
    // A captain gets entries 0 and 1 on the own row and 2, 3 and 4 on another. A plain member gets
    // 1 on the own row and 4 on another.
    EXPECT_EQ(shownEntries(w->actionMenu()), (std::vector<int>{0, 1}));
    w->TeammateAuthority(rows[1]);
    EXPECT_EQ(shownEntries(w->actionMenu()), (std::vector<int>{2, 3, 4}));

    // Both commands carry the same three values: the viewer 300, team 1001 and the target 305.
    const struct {
        int entry;
        uint16_t cmd;
        Bytes body;
    } cases[] = {{2, 0x0555, {0x00, 0x82, 0x2C, 0x87, 0x69, 0x82, 0x31}},
                 {3, 0x0556, {0x00, 0x82, 0x2C, 0x87, 0x69, 0x82, 0x31}}};
    for (const auto& c : cases) {
        rows = reseat(w, {member(300, true, "我"), member(305, false, "乙")});
        w->TeammateAuthority(rows[1]);
        // Choosing an entry takes the menu down, so a reference keeps it alive for the background
        // check after the tap.
        eng::RefPtr<teammateAuthorityLayer> menu(w->actionMenu());
        tap(menu->entry(c.entry));
        EXPECT_EQ(menu->background(), nullptr);
        ASSERT_EQ(bodies(c.cmd, 1).size(), 1u) << c.entry;
        EXPECT_EQ(bodies(c.cmd)[0], c.body);
    }
    rows = reseat(w, {member(300, true, "我"), member(305, false, "乙")});
    w->TeammateAuthority(rows[0]);
    tap(w->actionMenu()->entry(0));
    // On the own row the body stops after the team id, as there is no other member to name.
    EXPECT_EQ(bodies(0x0554, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x87, 0x69})});
    rows = reseat(w, {member(300, true, "我"), member(305, false, "乙")});
    w->TeammateAuthority(rows[0]);
    tap(w->actionMenu()->entry(1));
    EXPECT_EQ(bodies(0x0557, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x87, 0x69})});

    // A member: leave on the own row, view info (which sends nothing) on another.
    rows = reseat(w, {member(298, true, "甲"), member(300, false, "我")});
    w->TeammateAuthority(rows[1]);
    EXPECT_EQ(shownEntries(w->actionMenu()), (std::vector<int>{1}));
    w->TeammateAuthority(rows[0]);
    EXPECT_EQ(shownEntries(w->actionMenu()), (std::vector<int>{4}));
    const size_t before = game->requests().size();
    tap(w->actionMenu()->entry(4));
    pollFor(50);
    EXPECT_EQ(game->requests().size(), before);
    // A touch outside the menu removes it.
    w->TeammateAuthority(rows[0]);
    eng::RefPtr<teammateAuthorityLayer> menu(w->actionMenu());
    tapNode(w, {700, 20});
    advance(16667);
    EXPECT_EQ(menu->parent(), nullptr);
}

TEST_F(TeamWindowTest, TipsForTheCaptainChangeAndTheDismiss) {
    setTeam({member(300, true, "我"), member(305, false, "乙")});
    TeamGroupSys* w = window();
    // Code 0 means success; 3 stands in for a failure in both kinds of notification.
    group_value_res_s ok{0}, failed{3};
    eng::NotificationCenter::shared().post("group_change", eng::NotificationPayload::ofPointer(&ok));
    EXPECT_EQ(tipText(w), "转让成功！");
    eng::NotificationCenter::shared().post("group_change", eng::NotificationPayload::ofPointer(&failed));
    EXPECT_EQ(tipText(w), "转让失败！");
    // The failed dismissal is posted while both rows are still there, to show that it leaves them
    // alone. The successful one then empties them and brings the create button back.
    eng::NotificationCenter::shared().post("group_dismiss", eng::NotificationPayload::ofPointer(&failed));
    EXPECT_EQ(w->rows().size(), 2u);
    eng::NotificationCenter::shared().post("group_dismiss", eng::NotificationPayload::ofPointer(&ok));
    EXPECT_TRUE(w->rows().empty());
    EXPECT_NE(w->createButton(), nullptr);
    EXPECT_EQ(tipText(w), "队伍已解散！");
    EXPECT_EQ(store()->getGroupListMemberMap()->size(), 2u);  // the store's map stays

    // An empty payload is enough, because the rows are copied again from the store's map, which
    // the dismissal left as it was. This gives the next notification something to clear.
    w->GetGroupListMember({});
    EXPECT_EQ(w->rows().size(), 2u);
    // This notification carries no result code and clears the rows without one.
    eng::NotificationCenter::shared().post("group_dismiss_1");
    EXPECT_TRUE(w->rows().empty());
    EXPECT_EQ(tipText(w), "队伍已解散！");
}

TEST_F(TeamWindowTest, CreateSendsTheStoredSecondValueAndATalkCloses) {
    linkServer();
    // Has to be set before the tap, which sends it as the second value: 0x9F 0xEE 0x75 is 31*16384
    // + 110*128 + 117 = 522101.
    store()->getGroupCreateReq()->other = 522101;
    // The talk notification takes the window off its parent, so the reference keeps it alive for
    // the last check.
    eng::RefPtr<TeamGroupSys> w(window());
    ASSERT_NE(w->createButton(), nullptr);
    tap(w->createButton());
    EXPECT_EQ(bodies(0x0558, 1), std::vector<Bytes>{Bytes({0x00, 0x82, 0x2C, 0x9F, 0xEE, 0x75})});
    tap(w->tab(1));
    EXPECT_EQ(bodies(0x0550, 1).size(), 1u);
    eng::NotificationCenter::shared().post("show_task_talk_wnd");
    EXPECT_EQ(w->parent(), nullptr);
}

}  // namespace
