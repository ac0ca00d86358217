// The gang windows against the stand-in game server's gang.scenario over loopback.

#include <gtest/gtest.h>

#include "GameScene/SocialSys/LeagueSys.h"
#include "GameScene/SocialSys/leagueApplyLayer.h"
#include "GameScene/SocialSys/leagueHallLayer.h"
#include "GameScene/SocialSys/leagueMemberLayer.h"
#include "GameScene/SocialSys/searchGangLayer.h"
#include "GangFixture.h"
#include "UIComponent/GridView.h"
#include "engine/ui/EditBox.h"

namespace {

using world_test::PostLog;

// Plays one long session against a scripted server: create a gang, open its window, look at
// members, approve an applicant and donate. Requests and answers cross a real loopback link, so
// the steps wait with pollUntil() for a visible result before the next one starts. The steps build
// on each other, and their order matters.
class GangStandinTest : public gang_test::GangTest {
protected:
    LeagueSys* listWindow() { return show(LeagueSys::create({736, 480}, -132, 0)); }
    void linkGang() {
        // The player's values are copied out before the scenario is moved into linkServer(), after
        // which it must not be read. They make the local player the same one the server knows.
        standin_game::Scenario scenario;
        std::string error;
        ASSERT_TRUE(standin_game::loadScenario(GAME_SOURCE_DIR "/tools/standin-server/gang.scenario", &scenario, &error))
            << error;
        scenario.data = GAME_SOURCE_DIR "/Resources";  // the donation and gang-skill tables
        me()->role_id = scenario.player.role_id;
        me()->gang_contribution = scenario.player.gang_contribution;
        me()->bag_silver = scenario.player.bag_silver;
        std::snprintf(me()->role_name, sizeof me()->role_name, "%s", scenario.player.role_name);
        linkServer(std::move(scenario));
    }
};

TEST_F(GangStandinTest, ThePlayerCreatesAGangManagesItAndDonates) {
    linkGang();
    // Creating needs a player without a gang, so the id is cleared before the list opens.
    me()->gang_id = 0;
    LeagueSys* list = listWindow();
    // The list window closes itself once the gang is made; this reference keeps it valid for the
    // parent() check.
    eng::RefPtr<LeagueSys> keepList(list);
    ASSERT_TRUE(pollUntil([&] { return list->rowCount() == 3; }));
    EXPECT_EQ(list->row(1).applied, 1);

    auto opened = PostLog::observe("open_gang_list_window");
    list->ShowCreateGangLayer(nullptr);
    searchGangLayer* dialog = social_test::findUnder<searchGangLayer>(list);
    ASSERT_NE(dialog, nullptr);
    dialog->nameBox()->typeText("逍遥派");
    dialog->SearchLeagueReq(nullptr);
    ASSERT_TRUE(pollUntil([&] { return opened->count() == 1; }));
    EXPECT_EQ(opened->payloads[0].intValue(), 1);
    EXPECT_EQ(list->parent(), nullptr);
    EXPECT_EQ(me()->gang_id, 10u);

    LeagueSys* w = show(LeagueSys::create({736, 480}, -132, 1));
    ASSERT_TRUE(pollUntil([&] { return w->pagesBuilt(); }));
    EXPECT_STREQ(store()->getGangInfoRes()->name, "逍遥派");
    EXPECT_EQ(store()->getGangInfoRes()->leader_id, me()->role_id);

    w->ShowLeagueLayer(w->tabItem(1));
    ASSERT_TRUE(pollUntil([&] { return w->memberPage()->rowCount() == 3; }));
    EXPECT_EQ(w->memberPage()->member(0).player_id, me()->role_id);
    EXPECT_EQ(store()->getPlayerInfoInGang()->position, 0u);

    w->ShowLeagueLayer(w->tabItem(2));
    leagueApplyLayer* applicants = w->applyPage();
    ASSERT_TRUE(pollUntil([&] { return applicants->rowCount() == 2; }));
    applicants->OperateApplyPlayer(applicants->approveButton(0));
    // Approving removes the row, so the second applicant moves up to index 0.
    ASSERT_TRUE(pollUntil([&] { return applicants->rowCount() == 1; }));
    EXPECT_EQ(tips().back(), "您同意了玩家加入帮会！");
    EXPECT_STREQ(applicants->applicant(0).name, "赵六");

    w->ShowLeagueLayer(w->tabItem(0));
    leagueHallLayer* h = w->hallPage();
    EXPECT_EQ(textOf(h->factLabel(leagueHallLayer::kContribution)), "100");
    h->DonateToGangReq(h->donateButton(1));
    // The donation adds 60 to the 100 from the scenario, and both the label and the player must
    // show 160.
    ASSERT_TRUE(pollUntil([&] { return textOf(h->factLabel(leagueHallLayer::kContribution)) == "160"; }));
    EXPECT_EQ(me()->gang_contribution, 160u);
}

}  // namespace
