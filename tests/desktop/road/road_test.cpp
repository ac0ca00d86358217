// The road a person takes on the desktop: the client program plays desktop/scripts/login.script
// against the two stand-in programs on 127.0.0.1, as `./dev run --seconds 0 --script ...` does, and
// the stand-in game server's log shows the world's requests and the fight; on its fresh data folder the
// opening plays first and is skipped.

#include <gtest/gtest.h>

#include <string>

#include "PlayScript.h"

namespace {

using road::count;
using road::lineAt;
using road::Played;
// The road tests play on the stand-in pictures of 64 × 64 that the scripts' touches are placed for.
Played playScript(const char* script) { return road::playScript(script, road::Art::StandIns); }

TEST(DesktopRoad, TheLoginScriptEntersTheWorldWalksAndFights) {
    const Played played = playScript("login.script");
    const std::string& log = played.server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    const size_t path = log.find("recv 0x0505 ", enter);
    ASSERT_NE(path, std::string::npos) << log;
    EXPECT_NE(log.find("recv 0x0506 ", path), std::string::npos) << log;
    // The skills tapped: fight requests, answered.
    const size_t fight = log.find("recv 0x0701 ", enter);
    ASSERT_NE(fight, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF701 ", fight), std::string::npos) << log;

    // The fresh data folder played the opening; its hand-over showed the player and stored that it was seen.
    EXPECT_NE(played.client.find("in openningAni init()"), std::string::npos);
    EXPECT_NE(played.client.find("run tp ani"), std::string::npos);
    EXPECT_NE(played.settings.find("has_first_enter_game\t1\n"), std::string::npos) << played.settings;
}

TEST(DesktopRoad, TheWorldScriptShowsTheStandInsWorldAndSteersWithTheJoystick) {
    const std::string log = playScript("world.script").server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF514 seq 0 uid 0: monster 121017 at (1500, 700)", enter), std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF502 seq 0 uid 0: player", enter), std::string::npos) << log;
    // No tap on the map: the walk comes from the joystick.
    EXPECT_NE(log.find("recv 0x0505 ", enter), std::string::npos) << log;
}

TEST(DesktopRoad, TheBagScriptUsesAndSellsFromTheCharacterWindowQueriesTheMeridiansAndSortsInTheBagFrame) {
    const std::string log = playScript("bag.script").server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    const size_t use = log.find("recv 0x0402 ", enter);
    ASSERT_NE(use, std::string::npos) << log;
    EXPECT_NE(log.find("goods=93011 player_id=1342177571 cell=0 count=1", use), std::string::npos) << log;
    const size_t sale = log.find("recv 0x0403 ", use);
    ASSERT_NE(sale, std::string::npos) << log;
    EXPECT_NE(log.find("count=12 goods=91101", sale), std::string::npos) << log;
    const size_t meridians = log.find("recv 0x0250 ", sale);
    ASSERT_NE(meridians, std::string::npos) << log;
    EXPECT_NE(log.find("operation=0", meridians), std::string::npos) << log;
    // The bag frame, opened from the hint menu, sorts its bag.
    EXPECT_NE(log.find("recv 0x0203 ", meridians), std::string::npos) << log;
}

TEST(DesktopRoad, TheWorkshopScriptEnhancesAndCompounds) {
    const std::string log = playScript("workshop.script").server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    const size_t version = log.find("recv 0x0015 ", enter);
    ASSERT_NE(version, std::string::npos) << log;
    const size_t enhance = log.find("recv 0x0415 ", version);
    ASSERT_NE(enhance, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF415 ", enhance), std::string::npos) << log;
    const size_t compound = log.find("recv 0x0411 ", enhance);
    ASSERT_NE(compound, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF411 ", compound), std::string::npos) << log;
}

TEST(DesktopRoad, ThePetScriptFeedsRaisesUpgradesASkillAndViewsTheOtherPlayer) {
    const std::string log = playScript("pet.script").server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    const size_t feed = log.find("recv 0x0274 ", enter);
    ASSERT_NE(feed, std::string::npos) << log;
    EXPECT_NE(log.find("recv 0x0274 ", feed + 1), std::string::npos) << log;  // fed twice
    const size_t raise = log.find("recv 0x0275 ", feed);
    ASSERT_NE(raise, std::string::npos) << log;
    EXPECT_TRUE(log.find("recv 0x0221 ", raise) != std::string::npos ||
                log.find("recv 0x0222 ", raise) != std::string::npos)
        << log;
    // The other player tapped on the map, its popup's view: its window asks for role, equipment and pet.
    const size_t view = log.find("recv 0x0280 ", raise);
    ASSERT_NE(view, std::string::npos) << log;
    EXPECT_NE(log.find("role_id=2415920214", view), std::string::npos) << log;  // 0x90000456
    for (const char* cmd : {"recv 0x0282 ", "recv 0x0286 ", "recv 0x0287 "})
        EXPECT_NE(log.find(cmd, view), std::string::npos) << cmd << log;
}

TEST(DesktopRoad, TheTaskWalkScriptTapsTheFirstTaskAndChangesTheMap) {
    const std::string log = playScript("task_walk.script").server;
    const size_t lists = log.find("recv 0x0601 ");
    ASSERT_NE(lists, std::string::npos) << log;
    const size_t change = log.find("recv 0x0500 ", lists);
    ASSERT_NE(change, std::string::npos) << log;
    const std::string line = lineAt(log, change);
    EXPECT_NE(line.find("map_id=520001"), std::string::npos) << line;
}

TEST(DesktopRoad, TheMiniMapScriptWalksFromTheMapPictureAndTheRegionPage) {
    const Played played = playScript("minimap.script");
    const std::string& client = played.client;
    const size_t window = client.find("---------------map Wnd load start time");
    ASSERT_NE(window, std::string::npos) << client;
    const size_t area = client.find("area map load time  before initArea()", window);
    ASSERT_NE(area, std::string::npos) << client;
    // The region of the player's own map: a walk to its entry point, no change of map.
    EXPECT_EQ(client.find("no entry point for map", window), std::string::npos) << client;
    const std::string& log = played.server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    EXPECT_NE(log.find("recv 0x0505 ", enter), std::string::npos) << log;
    EXPECT_EQ(log.find("recv 0x0500 ", enter), std::string::npos) << log;
}

TEST(DesktopRoad, TheTaskAcceptScriptTalksToTheNpcAndAcceptsTheFirstTask) {
    const std::string log = playScript("task_accept.script").server;
    const size_t change = log.find("recv 0x0500 ");
    ASSERT_NE(change, std::string::npos) << log;
    const size_t accept = log.find("recv 0x0602 ", change);
    ASSERT_NE(accept, std::string::npos) << log;
    const std::string line = lineAt(log, accept);
    EXPECT_NE(line.find("body 00 85 80 80 82 23 81 84 69 01"), std::string::npos) << line;
    EXPECT_NE(log.find("send 0xF602 ", accept), std::string::npos) << log;
}

TEST(DesktopRoad, TheHudScriptOpensASubMenuButtonAndAHintRow) {
    const Played played = playScript("hud.script");
    for (const char* line : {"send 0xF651 ", "send 0xF640 ", "send 0xF620 ", "send 0xF421 ", "send 0xF424 "})
        EXPECT_NE(played.server.find(line), std::string::npos) << line << played.server;
    const std::string& client = played.client;
    // The world screen's texts: the chat line's message, the broadcast, then a server notice (pushed
    // after the HUD was built) and the online award's countdown.
    EXPECT_NE(played.server.find("push 0xF121 "), std::string::npos) << played.server;
    for (const char* line : {"message abc:hello", "ShowPlayerNotice", "rand_num = ", "UILayer::OnlineTimeAward"})
        EXPECT_NE(client.find(line), std::string::npos) << line << client;
    const size_t daily = client.find("ui/MustDoSys/title_icon.png");
    ASSERT_NE(daily, std::string::npos) << client;
    // The first hint row of the stand-in's world, the enhancing hint, opens the equipment workshop.
    EXPECT_NE(client.find("scene/equipsys/s_equip_bg_equipBg.png", daily), std::string::npos) << client;
}

TEST(DesktopRoad, TheSocialScriptTakesTheMailRedeemsATypedCodeAndOpensTheFriends) {
    const Played played = playScript("social.script");
    const std::string& log = played.server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    const size_t take = log.find("recv 0x0422 ", enter);
    ASSERT_NE(take, std::string::npos) << log;
    EXPECT_NE(log.find("other=0", take), std::string::npos) << log;
    // The typed code, its extra letter deleted, in capitals.
    const size_t code = log.find("recv 0x0408 ", take);
    ASSERT_NE(code, std::string::npos) << log;
    const std::string line = lineAt(log, code);
    EXPECT_NE(line.find("text=GIFT2026"), std::string::npos) << line;
    EXPECT_EQ(line.find("GIFT2026X"), std::string::npos) << line;
    EXPECT_NE(log.find("send 0xF408 ", code), std::string::npos) << log;
    EXPECT_NE(log.find("recv 0x0303 ", code), std::string::npos) << log;
    EXPECT_NE(played.client.find("tip: 领取邮件物品成功！"), std::string::npos) << played.client;
    EXPECT_NE(played.client.find("tip: 激活成功"), std::string::npos) << played.client;
    // The chat window's typed line, after the black list was asked for.
    const size_t chat = log.find("recv 0x0110 ", code);
    ASSERT_NE(chat, std::string::npos) << log;
    EXPECT_NE(lineAt(log, chat).find("channel=2 text=林风:大家好"), std::string::npos) << lineAt(log, chat);
    EXPECT_NE(log.rfind("recv 0x0303 ", chat), std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF110 ", chat), std::string::npos) << log;
    // The friend searched by name and added.
    const size_t search = log.find("recv 0x0305 ", chat);
    ASSERT_NE(search, std::string::npos) << log;
    EXPECT_NE(lineAt(log, search).find("text=白衣客"), std::string::npos) << lineAt(log, search);
    const size_t add = log.find("recv 0x0300 ", search);
    ASSERT_NE(add, std::string::npos) << log;
    EXPECT_NE(lineAt(log, add).find("other=2415920214"), std::string::npos) << lineAt(log, add);
    EXPECT_NE(played.client.find("tip: 已成功添加白衣客为好友！"), std::string::npos) << played.client;
}

TEST(DesktopRoad, TheTeamScriptCreatesATeamAndInvitesTheOtherPlayer) {
    const Played played = playScript("team.script");
    const std::string& log = played.server;
    const size_t create = log.find("recv 0x0558 ");
    ASSERT_NE(create, std::string::npos) << log;
    const size_t invite = log.find("recv 0x0551 ", create);
    ASSERT_NE(invite, std::string::npos) << log;
    EXPECT_NE(log.find("target=2415920214", invite), std::string::npos) << log;  // 0x90000456
    EXPECT_NE(log.find("2 members", invite), std::string::npos) << log;
}

TEST(DesktopRoad, TheShopScriptBuysFromTheShopAndFollowsTheTreasureMap) {
    const Played played = playScript("shop.script");
    const std::string& log = played.server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    // The VIP tab's list, then two potions bought with yuanbao: the goods, the balance, the result.
    const size_t list = log.find("recv 0x0434 ", enter);
    ASSERT_NE(list, std::string::npos) << log;
    const size_t buy = log.find("recv 0x0401 ", list);
    ASSERT_NE(buy, std::string::npos) << log;
    const std::string line = lineAt(log, buy);
    EXPECT_NE(line.find("count=2 goods=93011 "), std::string::npos) << line;
    EXPECT_NE(line.find(" shop_type=0"), std::string::npos) << line;
    const size_t result = log.find("send 0xF401 ", buy);
    ASSERT_NE(result, std::string::npos) << log;
    EXPECT_NE(log.find("result=0", result), std::string::npos) << log;
    EXPECT_NE(played.client.find("tip: 购买成功！"), std::string::npos) << played.client;
    // The treasure map's guide walks the player towards the dig spot.
    const size_t guide = played.client.find("send to server point ( x = 1200.000000, y = 600.000000");
    ASSERT_NE(guide, std::string::npos) << played.client;
    EXPECT_NE(log.find("recv 0x0505 ", result), std::string::npos) << log;
}

TEST(DesktopRoad, TheGangScriptCreatesAGangDonatesAndApprovesAnApplicant) {
    const Played played = playScript("gang.script");
    const std::string& log = played.server;
    const size_t list = log.find("recv 0x0319 ");
    ASSERT_NE(list, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF319 ", list), std::string::npos) << log;
    // The typed name, created; the member window asks for its gang.
    const size_t create = log.find("recv 0x0310 ", list);
    ASSERT_NE(create, std::string::npos) << log;
    const std::string line = lineAt(log, create);
    EXPECT_NE(line.find("name=侠客盟"), std::string::npos) << line;
    const size_t created = log.find("send 0xF310 ", create);
    ASSERT_NE(created, std::string::npos) << log;
    EXPECT_EQ(log.compare(log.find(": ", created), 11, ": result=0 "), 0) << log;
    const size_t own = log.find("recv 0x0311 ", created);
    ASSERT_NE(own, std::string::npos) << log;
    // The donation, the member and applicant tabs, the approval and the list asked again.
    const size_t donate = log.find("recv 0x0322 ", own);
    ASSERT_NE(donate, std::string::npos) << log;
    EXPECT_NE(log.find("amount=10000", donate), std::string::npos) << log;
    const size_t members = log.find("recv 0x0318 ", donate);
    ASSERT_NE(members, std::string::npos) << log;
    const size_t applicants = log.find("recv 0x0313 ", members);
    ASSERT_NE(applicants, std::string::npos) << log;
    const size_t approve = log.find("recv 0x0314 ", applicants);
    ASSERT_NE(approve, std::string::npos) << log;
    const std::string decision = lineAt(log, approve);
    EXPECT_NE(decision.find("decision=0 "), std::string::npos) << decision;
    EXPECT_NE(decision.find("applicant=300003 "), std::string::npos) << decision;
    const size_t again = log.find("recv 0x0313 ", approve);
    ASSERT_NE(again, std::string::npos) << log;
    EXPECT_NE(log.find("1 applicants 300004", again), std::string::npos) << log;
    for (const char* tip : {"tip: 创建成功！", "tip: 捐献成功！", "tip: 您同意了玩家加入帮会！"})
        EXPECT_NE(played.client.find(tip), std::string::npos) << tip << played.client;
}

TEST(DesktopRoad, TheRewardsScriptWalksTheAwardWindows) {
    const Played played = playScript("rewards.script");
    const std::string& log = played.server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    // The rewards window: the liveness tab's query and the login gift's claim, answered by the model.
    const size_t liveness = log.find("recv 0x0667 ", enter);
    ASSERT_NE(liveness, std::string::npos) << log;
    const size_t claim = log.find("recv 0x0666 ", liveness);
    ASSERT_NE(claim, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF666 ", claim), std::string::npos) << log;
    // The money tree asks for its state and is shaken for free.
    const size_t shake = log.find("recv 0x0641 ", claim);
    ASSERT_NE(shake, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF641 ", shake), std::string::npos) << log;
    // The server-opening window claims its first award.
    const size_t opening = log.find("recv 0x0291 ", shake);
    ASSERT_NE(opening, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF291 ", opening), std::string::npos) << log;
    // Offline practice takes its first option.
    EXPECT_NE(log.find("recv 0x0671 ", opening), std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF671 ", opening), std::string::npos) << log;
    const std::string& client = played.client;
    for (const char* window : {"ActivitySys", "moneyTreeLayer", "qzAchievementRecordWnd", "OfflinePracticeLayer"})
        EXPECT_EQ(client.find(std::string("no window installed: ") + window), std::string::npos) << window;
    EXPECT_NE(client.find("pLevel=3"), std::string::npos) << client;
}

TEST(DesktopRoad, TheCompetitionsScriptWalksTheArenaAndTheGameCopies) {
    const Played played = playScript("competitions.script");
    const std::string& log = played.server;
    const std::string& client = played.client;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    // The tracker's game-copy task opened the trial cave's list.
    EXPECT_NE(client.find("void LimitAreaLayer::ShowGameCopyInfo"), std::string::npos) << client;
    // The arena: its state and opponents, the challenge, the hand-over to the arena map, the fight's
    // result and the way back from the result window.
    const size_t state = log.find("send 0xF652 ", enter);
    ASSERT_NE(state, std::string::npos) << log;
    const size_t challenge = log.find("recv 0x0654 ", state);
    ASSERT_NE(challenge, std::string::npos) << log;
    const size_t entry = log.find("recv 0x0507 ", challenge);
    ASSERT_NE(entry, std::string::npos) << log;
    const size_t result = log.find("send 0xF656 ", entry);
    ASSERT_NE(result, std::string::npos) << log;
    EXPECT_NE(log.find("recv 0x0500 ", result), std::string::npos) << log;
    for (const char* window : {"GameCopyLayer", "competitiveSys", "GameCopyGetLayer", "mustDoEveryDaySys", "WorldBossSys"})
        EXPECT_EQ(client.find(std::string("no window installed: ") + window), std::string::npos) << window;
}

TEST(DesktopRoad, TheEventsScriptWalksTheAnnouncementsTheDiceBoardTheQuizTheRechargeTheVipWindowAndTheFirstRecharge) {
    // The header's data folder has seen the opening: the board shows at entry.
    const Played played = playScript("events.script");
    const std::string& client = played.client;
    for (const char* window : {"NoticeSys", "MigrationQianKunLayer", "qzAnswerActivityWnd", "PayLayer", "qzVipSysWnd",
                               "PayAwardLayer"}) {
        EXPECT_EQ(client.find(std::string("no window installed: ") + window), std::string::npos) << window;
        EXPECT_EQ(client.find(std::string("window could not be made: ") + window), std::string::npos) << window;
    }
    // The board opened on the announcements and showed the third.
    EXPECT_NE(client.find("open ShowNoticeSys!"), std::string::npos) << client;
    EXPECT_NE(client.find("notice_struct->content=首次充值即可领取首充礼包"), std::string::npos) << client;

    const std::string& log = played.server;
    const size_t enter = log.find("recv 0x0012 ");
    ASSERT_NE(enter, std::string::npos) << log;
    // The dice board: built with the event task's window over it (the task list holds 50018), which
    // swallows every touch until its close button ends it, so the roll shows it closed.
    const size_t dice = client.find("open ShowMigQianKunSys!");
    ASSERT_NE(dice, std::string::npos) << client;
    EXPECT_NE(client.find("ui/MigrationQianKunSys/bg_mig_task.png", dice), std::string::npos) << client;
    const size_t built = log.find("recv 0x0643 ", enter);
    ASSERT_NE(built, std::string::npos) << log;
    EXPECT_NE(lineAt(log, built).find(": role_id=1342177571 die=0"), std::string::npos) << lineAt(log, built);
    const size_t roll = log.find("recv 0x0643 ", built + 1);
    ASSERT_NE(roll, std::string::npos) << log;
    // The roll carries the die drawn on the client, 1 to 6.
    const std::string rolled = lineAt(log, roll), own = ": role_id=1342177571 die=";
    const size_t die = rolled.find(own);
    ASSERT_NE(die, std::string::npos) << rolled;
    const std::string value = rolled.substr(die + own.size());
    EXPECT_TRUE(value.size() == 1 && value[0] >= '1' && value[0] <= '6') << rolled;
    EXPECT_NE(log.find("send 0xF643 ", roll), std::string::npos) << log;
    EXPECT_EQ(log.find("recv 0x0643 ", roll + 1), std::string::npos) << log;  // rolled once
    // The board, modal while it stands, closed before the quiz could open: the quiz's own first
    // request follows the roll.
    const size_t quiz = log.find("question=100001 answer=0 operation=1", roll);
    ASSERT_NE(quiz, std::string::npos) << log;
    // The quiz: started on the client, one answer judged by the model.
    const size_t answer = log.find("operation=2", quiz);
    ASSERT_NE(answer, std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF620 ", answer), std::string::npos) << log;
    // The recharge window: one order from the web service, one payment call and one charge report.
    EXPECT_EQ(count(played.web, "GET /paysend?"), 1u) << played.web;
    EXPECT_EQ(count(client, "payment recorded: value 6,"), 1u) << client;
    EXPECT_EQ(count(client, "----onCharge"), 1u) << client;
    // The VIP window bought level 2.
    const size_t buy = log.find("recv 0x0430 ", enter);
    ASSERT_NE(log.find("level=2", buy), std::string::npos) << log;
    EXPECT_NE(log.find("send 0xF430 seq", buy), std::string::npos) << log;
    EXPECT_NE(log.find("result=0 level=2", buy), std::string::npos) << log;
    // The first-recharge gift claimed.
    const size_t claim = log.find("recv 0x0433 ", enter);
    ASSERT_NE(claim, std::string::npos) << log;
    EXPECT_NE(log.find("result=0 state=2", claim), std::string::npos) << log;
}

}  // namespace
