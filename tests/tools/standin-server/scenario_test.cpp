#include "Scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "Common/csv.h"
#include "Common/helpers.h"
#include "GameScene/Map/AstarArr.h"

namespace {

// Mixes the variations a hand-written file may hold: a whole-line comment, a trailing one, a CRLF
// ending, decimal and hexadecimal numbers, and a server name with a space in it. Several player
// lines add up to one record, each setting the field it names.
TEST(StandinScenario, ReadsEveryKindOfLine) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("# comment\n"
                                       "server 7 2 1 一区 青龙  # trailing comment\r\n"
                                       "server 8 4 0 二区\n"
                                       "player role_id 1001\n"
                                       "player level 0x0c\n"
                                       "player role_name 林风\n"
                                       "login E002\n"
                                       "create_role 1\n"
                                       "push connect 0xF120 00 01\n"
                                       "downline 0x0001 2\n"
                                       "close 0x0010\n"
                                       "raw connect FF FF 00\n"
                                       "ignore 0x0007\n"
                                       "pet 80011\n",
                                       &s, &error))
        << error;
    ASSERT_EQ(s.servers.size(), 2u);
    EXPECT_EQ(s.servers[0].server_id, 7u);
    EXPECT_EQ(s.servers[0].state, 2u);
    EXPECT_EQ(s.servers[0].has_role, 1u);
    EXPECT_STREQ(s.servers[0].name, "一区 青龙");
    EXPECT_EQ(s.servers[1].state, 4u);
    EXPECT_EQ(s.player.role_id, 1001u);
    EXPECT_EQ(s.player.level, 12u);
    EXPECT_STREQ(s.player.role_name, "林风");
    EXPECT_EQ(s.loginCode, "E002");
    EXPECT_EQ(s.createRoleResult, 1u);
    // Push, downline, close and raw lines share one list in the order they were written, so raw,
    // the last of them, is at index 3. The ignore line goes to its own set and adds no event.
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[3].kind, standin_game::Event::Kind::Raw);
    EXPECT_EQ(s.events[3].body, (std::vector<uint8_t>{0xFF, 0xFF, 0x00}));
    EXPECT_EQ(s.events[0].kind, standin_game::Event::Kind::Push);
    // The word connect as trigger becomes kOnConnect; a number there is kept as the command the
    // event follows, as with 0x0001 for the downline.
    EXPECT_EQ(s.events[0].after, standin_game::Event::kOnConnect);
    EXPECT_EQ(s.events[0].cmd, 0xF120);
    EXPECT_EQ(s.events[0].body, (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(s.events[1].kind, standin_game::Event::Kind::DownLine);
    EXPECT_EQ(s.events[1].after, 0x0001);
    EXPECT_EQ(s.events[1].reason, 2u);
    EXPECT_EQ(s.events[2].kind, standin_game::Event::Kind::Close);
    EXPECT_EQ(s.events[2].after, 0x0010);
    EXPECT_EQ(s.ignored.count(0x0007), 1u);
    EXPECT_EQ(s.pet, 80011u);
}

// Each dice line sets one named state field, while dice_task fills a map and dice_gift and
// dice_record append to lists. The record text also shows that a # inside a word is kept as text
// and does not start a comment.
TEST(StandinScenario, DiceLinesNameTheStateTaskCellsRewardsAndRecords) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("dice level 2\ndice route 3\ndice position 31\ndice rolls 300\ndice lock 1\n"
                                            "dice_task 5 50018\ndice_gift 0\ndice_gift 1\n"
                                            "dice_record 1甲#2乙#丙\n",
                                            &s, &error))
        << error;
    EXPECT_EQ(s.dice.state.board_level, 2u);
    EXPECT_EQ(s.dice.state.route_id, 3u);
    EXPECT_EQ(s.dice.state.position, 31u);
    EXPECT_EQ(s.dice.state.rolls_left, 300u);
    EXPECT_EQ(s.dice.state.task_lock, 1u);
    EXPECT_EQ(s.dice.tasks.at(5), 50018u);
    ASSERT_EQ(s.dice.gifts.size(), 2u);
    // Gifts keep the order of their lines, so the second line, with state 1, is at index 1.
    EXPECT_EQ(s.dice.gifts[1].state, 1u);
    ASSERT_EQ(s.dice.records.size(), 1u);
    EXPECT_STREQ(s.dice.records[0].text, "1甲#2乙#丙");
    // One unknown field, one value too large and three lines with a part missing. The limit
    // belongs to the field: 300 is refused for lock, although rolls accepts it above.
    for (const char* bad : {"dice speed 1\n", "dice lock 300\n", "dice_task 5\n", "dice_gift\n", "dice_record\n"}) {
        // A new scenario for each bad line, so no line can pass or fail because of what an earlier
        // one left behind.
        standin_game::Scenario t;
        EXPECT_FALSE(standin_game::parseScenario(bad, &t, &error)) << bad;
    }
    standin_game::Scenario sample;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &sample, &error))
        << error;
    // The shipped sample is held to fixed values here, so changing its dice lines means changing
    // these numbers too.
    EXPECT_EQ(sample.dice.state.rolls_left, 300u);
    EXPECT_EQ(sample.dice.state.route_id, 1u);
}

// The null last argument shows that a caller may leave out the error text.
TEST(StandinScenario, ALongNameIsCutOnACharacterBoundary) {
    standin_game::Scenario s;
    // Eleven three-byte characters: 33 bytes, more than the 31 the name holds.
    ASSERT_TRUE(standin_game::parseScenario("server 1 2 1 一二三四五六七八九十百\n", &s, nullptr));
    // Ten characters take 30 bytes. The one byte left over could hold only the first third of the
    // eleventh character, so that character is dropped whole rather than leaving broken UTF-8.
    EXPECT_STREQ(s.servers[0].name, "一二三四五六七八九十");
}

// A parse is all or nothing: one bad line anywhere means that the scenario passed in stays as it
// was, including what the good lines before it would have set.
TEST(StandinScenario, ABadLineIsNamedAndNothingIsTaken) {
    // Covers the ways a line can be refused: wrong word count, unknown keyword, field or trigger,
    // malformed number, and a value too wide for its field. Negative numbers are refused as well,
    // not wrapped round to large ones.
    const char* bad[] = {
        "server 1 2\n",            // too few words
        "server 1 300 1 x\n",      // state does not fit a byte
        "player nosuch 1\n",       // unknown field
        "player level 70000\n",    // does not fit the field
        "player level -1\n",
        "push 0x0001 0xF120 0\n",  // odd hex digits
        "push later 0xF120\n",     // unknown trigger
        "close\n",
        "raw connect\n",          // nothing to send
        "login E0012345\n",        // longer than the verify code holds
        "teleport 1\n",
        "awards nosuch 1\n",       // unknown award field
        "awards login_days 70000\n",
        "liveness 1 2 3\n",        // sixteen values
        "money_tree_silver x\n",
        "opening_award 3 300\n",
        "offline 1 2\n",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        standin_game::Scenario s;
        // A value set before the parse, to show that a failed parse does not reset the scenario to
        // its defaults either.
        s.loginCode = "kept";
        std::string error;
        EXPECT_FALSE(standin_game::parseScenario(std::string("server 1 2 1 ok\n") + line, &s, &error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_TRUE(s.servers.empty());
        EXPECT_EQ(s.loginCode, "kept");
    }
}

// Award data is spread over the scenario: most of it lands in the world, but the money tree's
// counters stay in the scenario itself, while its silver is kept in the world.
TEST(StandinScenario, AwardLinesSetTheAwardStates) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("awards level 5\nawards login_days 3\nawards online_seconds 900\n"
                                            "liveness 75 20 1 0 5 1 0 0 0 0 0 4 0 0 0 2\n"
                                            "money_tree free_left 2\nmoney_tree yuanbao_left 3\nmoney_tree_silver 1200\n"
                                            "opening_award 3 0\nopening_award 4 2\noffline 3725 4200 7260\n",
                                            &s, &error))
        << error;
    const standin_game::World& w = s.world;
    // The flag tells a scenario with award lines from one without, which zero values alone could
    // not do.
    EXPECT_TRUE(w.hasAwards);
    EXPECT_EQ(w.awards.level, 5);
    EXPECT_EQ(w.awards.login_days, 3);
    EXPECT_EQ(w.awards.online_seconds, 900u);
    // The sixteen liveness values keep their order; checking the first and the last shows that
    // none was shifted or dropped.
    EXPECT_EQ(w.liveness.values[0], 75);
    EXPECT_EQ(w.liveness.values[15], 2);
    EXPECT_EQ(s.moneyTree.free_left, 2u);
    EXPECT_EQ(s.moneyTree.yuanbao_left, 3u);
    EXPECT_EQ(w.treeSilver, 1200u);
    // Keyed by the first number with the second as its state: award 3 has state 0 and award 4 has
    // state 2.
    EXPECT_EQ(w.openingAwards, (std::map<uint32_t, uint8_t>{{3, 0}, {4, 2}}));
    EXPECT_TRUE(w.hasOffline);
    // The second of the three offline numbers.
    EXPECT_EQ(w.offline.exp_waiting, 4200u);
}

// Guards two scenario files against drifting apart. The rewards file must keep the sample's role
// id and its number of units, so changing either in one file alone fails here.
TEST(StandinScenario, TheRewardsScenarioIsTheDefaultWithTheAwardWindowsOpen) {
    standin_game::Scenario base, rewards;
    std::string error;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &base, &error)) << error;
    const std::string path = std::string(GAME_SOURCE_DIR) + "/tools/standin-server/rewards.scenario";
    ASSERT_TRUE(standin_game::loadScenario(path.c_str(), &rewards, &error)) << error;
    EXPECT_EQ(rewards.player.level, 35);
    EXPECT_EQ(rewards.player.role_id, base.player.role_id);
    EXPECT_EQ(rewards.units.size(), base.units.size());
    EXPECT_TRUE(base.world.hasAwards && rewards.world.hasAwards);
    // The offline record is what sets the two apart: the sample must not have one, while the
    // rewards file must.
    EXPECT_FALSE(base.world.hasOffline);
    EXPECT_EQ(rewards.world.offline.exp_waiting, 4200u);
}

// In a notice the title and the heading are one word each, and the content is the rest of the
// line, spaces included. A # between two characters stays in the content.
TEST(StandinScenario, EventLinesNameTheQuizMembershipFirstRechargeAndAnnouncements) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("quiz_question 100002\nquiz_question 100003\nvip seconds_left 90061\n"
                                            "first_pay state 1\nnotice 标题 头 甲#乙 丙\n",
                                            &s, &error))
        << error;
    const standin_game::EventWorld& e = s.eventWorld;
    // Repeated quiz_question lines append, so the questions keep the order they are written in.
    EXPECT_EQ(e.questions, (std::vector<uint32_t>{100002, 100003}));
    // 90061 is one day, one hour, one minute and one second, and is more than sixteen bits can
    // hold.
    EXPECT_EQ(e.vipSecondsLeft, 90061u);
    EXPECT_TRUE(e.hasFirstPay);
    EXPECT_EQ(e.firstPayState, 1u);
    ASSERT_EQ(e.notices.size(), 1u);
    EXPECT_STREQ(e.notices[0].title, "标题");
    EXPECT_STREQ(e.notices[0].heading, "头");
    EXPECT_STREQ(e.notices[0].content, "甲#乙 丙");
    // Refused in turn: a question that is no number, an unknown field, a missing value, a notice
    // without content and a second number after the question.
    for (const char* bad : {"quiz_question x\n", "vip minutes 3\n", "first_pay state\n", "notice 一 二\n",
                            "quiz_question 1 2\n"})
        EXPECT_FALSE(standin_game::parseScenario(bad, &s, &error)) << bad;
}

// Names both what the events file changes (level, yuanbao, notices and one event task) and what it
// must keep in common with the sample, so an edit to the shared dice, quiz or unit lines has to
// reach both files.
TEST(StandinScenario, TheEventsScenarioIsTheDefaultWithYuanbaoAnnouncementsAndTheEventTask) {
    standin_game::Scenario base, events;
    std::string error;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &base, &error)) << error;
    const std::string path = std::string(GAME_SOURCE_DIR) + "/tools/standin-server/events.scenario";
    ASSERT_TRUE(standin_game::loadScenario(path.c_str(), &events, &error)) << error;
    EXPECT_EQ(events.player.level, 30);
    EXPECT_EQ(events.player.bag_yuanbao, 1000u);
    EXPECT_EQ(events.player.vip_level, base.player.vip_level);
    EXPECT_EQ(events.units.size(), base.units.size());
    EXPECT_EQ(events.eventWorld.notices.size(), 3u);
    // The sample must stay without notices, or their presence in the events file would no longer
    // be a difference between the two.
    EXPECT_TRUE(base.eventWorld.notices.empty());
    ASSERT_EQ(events.world.tasks.event.size(), 1u);
    EXPECT_EQ(events.world.tasks.event[0].task_id, 50018);
    EXPECT_TRUE(base.world.tasks.event.empty());
    EXPECT_EQ(events.eventWorld.questions, base.eventWorld.questions);
    EXPECT_TRUE(base.eventWorld.hasFirstPay);
    EXPECT_EQ(events.dice.state.rolls_left, base.dice.state.rolls_left);
    EXPECT_EQ(events.dice.tasks, base.dice.tasks);
    EXPECT_EQ(events.dice.gifts.size(), base.dice.gifts.size());
}

TEST(StandinScenario, TheSampleFileLoads) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &s, &error)) << error;
    EXPECT_FALSE(s.servers.empty());
    EXPECT_NE(s.player.role_id, 0u);
    // A file that cannot be opened is reported by returning false, just like a bad line.
    EXPECT_FALSE(standin_game::loadScenario("/nonexistent/x.scenario", &s, &error));
}

// Ties the default player to the game's real data: the map must be listed in MapInfo.csv, the
// position must lie inside it, and the walk grid must not block that cell.
TEST(StandinScenario, TheDefaultPlayerStandsOnAWalkablePointOfASampleMapWithItsPet) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &s, &error)) << error;
    // The role id carries sex in its top two bits and job in the next two. Both checks together
    // demand a first hex digit of 5, binary 01 01, so a new id for the default player must begin
    // with that digit.
    EXPECT_EQ(s.player.role_id >> 30, 1u);  // sex
    EXPECT_EQ((s.player.role_id >> 28) & 3u, 1u);  // job
    EXPECT_GT(s.player.hp, 0u);
    EXPECT_EQ(s.pet, 80001u);

    int32_t length = 0;
    char* text = filedata(GAME_SOURCE_DIR "/Resources/csv/MapInfo.csv", &length);
    ASSERT_NE(text, nullptr);
    csv_s* maps = parse_csv(text, static_cast<uint32_t>(length));
    ASSERT_NE(maps, nullptr);
    std::string id = std::to_string(s.player.map_id);
    // Falls back to 0 when the table has no such map, which the check on width below turns into a
    // readable failure.
    const int width = csv_int_fid(maps, id.c_str(), "map_x", 0);
    const int height = csv_int_fid(maps, id.c_str(), "map_y", 0);
    // The sizes are already copied into plain ints, so the table and its text can go now. Freeing
    // them before the next assertions matters, because a failing ASSERT returns from the test at
    // once and would leak both.
    free_csv(maps);
    std::free(text);
    ASSERT_GT(width, 0) << "map " << id << " is not in MapInfo.csv";
    ASSERT_GT(height, 0);
    // Strictly less, since positions count from 0 and the width itself is already outside the map.
    ASSERT_LT(s.player.x, width);
    ASSERT_LT(s.player.y, height);

    AstarArr grid;
    grid.array_init(static_cast<int32_t>(s.player.map_id), width, height);
    map_info_s info{width, height, 60, 30};
    coordinte_s cell = AstarArr::screen_to_45(info, {s.player.x, s.player.y});
    // Only value 1 blocks. The position is first converted to a grid cell, because the grid is
    // indexed by cell and not by pixel.
    EXPECT_NE(grid.getMapValue(cell.x, cell.y), 1);
}

}  // namespace

namespace {

// A player unit gives map, role id, x, y, level, pk mode, pet and then a name running to the end
// of the line. A monster gives map, id, x, y, level and hp percentage, and nothing after that.
TEST(StandinScenario, WorldLinesNameUnitsWanderersAndEntries) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("unit player 520006 0x90000456 700 540 15 2 80011 白衣 客\n"
                                            "unit monster 520006 121017 1500 700 8 90\n"
                                            "wander 121017 60\n"
                                            "entry 500002 1100 420\n",
                                            &s, &error))
        << error;
    ASSERT_EQ(s.units.size(), 2u);
    const standin_game::WorldUnit& p = s.units[0];
    EXPECT_EQ(p.kind, standin_game::WorldUnit::Kind::Player);
    EXPECT_EQ(p.map, 520006u);
    EXPECT_EQ(p.player.role_id, 0x90000456u);
    EXPECT_EQ(p.player.x, 700);
    EXPECT_EQ(p.player.y, 540);
    EXPECT_EQ(p.player.level, 15);
    EXPECT_EQ(p.player.pk_mode, 2);
    EXPECT_EQ(p.player.pet_id, 80011u);
    EXPECT_STREQ(p.player.name, "白衣 客");
    const standin_game::WorldUnit& m = s.units[1];
    EXPECT_EQ(m.kind, standin_game::WorldUnit::Kind::Monster);
    EXPECT_EQ(m.monster.id, 121017u);
    EXPECT_EQ(m.monster.x, 1500u);
    EXPECT_EQ(m.monster.level, 8);
    EXPECT_EQ(m.monster.hp_percent, 90u);
    // The wander line refers to a monster by the same id its unit line uses, 121017, and adds a
    // radius.
    ASSERT_EQ(s.wanders.size(), 1u);
    EXPECT_EQ(s.wanders[0].id, 121017u);
    EXPECT_EQ(s.wanders[0].radius, 60u);
    // Entries are looked up by map id, the first number on the line.
    EXPECT_EQ(s.entries.at(500002).x, 1100u);
    EXPECT_EQ(s.entries.at(500002).y, 420u);

    // Besides missing and surplus words, these hold an unknown unit kind, a player without a name,
    // and 70000 where a coordinate or level cannot take it. None ends in a newline, so the last
    // line of a text is checked without one too.
    for (const char* bad : {"unit npc 1 2 3 4 5 6", "unit player 520006 1 2 3 4 5 6", "unit player 1 2 3 70000 4 5 6 x",
                            "unit monster 1 2 3 4 5", "unit monster 1 2 3 4 70000 6", "unit monster 1 2 3 4 5 6 7",
                            "wander 5", "entry 1 2", "entry 1 2 3 4"})
        EXPECT_FALSE(standin_game::parseScenario(bad, &s, &error)) << bad;
}

// The position depends on nothing but home, radius and step. Steps 0 to 15 give sixteen different
// points, and step 16 starts again at the first, 60 to the right of home.
TEST(StandinScenario, WanderingStepsGoRoundTheHomeWithinTheRadius) {
    const standin_game::MapPoint home{900, 500};
    std::set<std::pair<uint32_t, uint32_t>> seen;
    for (uint32_t step = 0; step < 16; ++step) {
        standin_game::MapPoint p = standin_game::wanderPoint(home, 60, step);
        // The unsigned coordinate is made an int before the subtraction; otherwise a point left of
        // home would wrap to a huge distance. Each axis is checked by itself.
        EXPECT_LE(std::abs(static_cast<int>(p.x) - 900), 60);
        EXPECT_LE(std::abs(static_cast<int>(p.y) - 500), 60);
        seen.insert({p.x, p.y});
    }
    // The set drops duplicates, so sixteen entries prove that no two steps share a point.
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(standin_game::wanderPoint(home, 60, 0).x, 960u);
    EXPECT_EQ(standin_game::wanderPoint(home, 60, 16).x, 960u);  // the sequence repeats
    // Near the edge it stays on the map.
    standin_game::MapPoint corner = standin_game::wanderPoint({10, 10}, 60, 5);
    // With home at (10, 10) and a radius of 60 the step would fall below the map's edge, so both
    // coordinates are held at 1 and never reach 0 or wrap below it.
    EXPECT_EQ(corner.x, 1u);
    EXPECT_EQ(corner.y, 1u);
}

TEST(StandinScenario, TheDefaultWorldHasTheFieldsMonstersAndAnotherPlayer) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &s, &error)) << error;
    std::set<uint32_t> kinds;
    size_t players = 0;
    for (const auto& u : s.units) {
        EXPECT_EQ(u.map, 520006u);
        // The last five digits identify the kind, so 121017 counts as 21017. The set holds each
        // kind once, however many monsters of it the sample places.
        if (u.kind == standin_game::WorldUnit::Kind::Monster) kinds.insert(u.monster.id % 100000);
        if (u.kind == standin_game::WorldUnit::Kind::Player) {
            ++players;
            EXPECT_EQ(u.player.pet_id, 80011u);
        }
    }
    EXPECT_EQ(kinds, (std::set<uint32_t>{21008, 21017, 21022}));
    // Exactly one other player is expected, and the loop above requires its pet to be 80011.
    EXPECT_EQ(players, 1u);
    EXPECT_EQ(s.wanders.size(), 1u);
}

}  // namespace

// A skill line gives id, level, cooldown, mp cost and learnt, with the base level as an optional
// sixth number. Fight and counter lines take an optional kind at the end: without it they set the
// general values, with it only the entry for that kind.
TEST(StandinScenario, FightLinesNameSkillsDamageCounterAndRespawn) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("skill 200001 2 1 10 1\n"
                                            "skill 200004 1 15 30 0 10\n"
                                            "bag 99401 0\n"
                                            "bag 99401 1\n"
                                            "fight 120 25\n"
                                            "counter 40\n"
                                            "fight 90 10 21022\n"
                                            "counter 800 21022\n"
                                            "respawn 5\n",
                                            &s, &error))
        << error;
    ASSERT_EQ(s.skills.size(), 2u);
    EXPECT_EQ(s.skills[0].sk_id, 200001u);
    EXPECT_EQ(s.skills[0].level, 2);
    EXPECT_EQ(s.skills[0].sk_cd, 1);
    EXPECT_EQ(s.skills[0].mp_cost, 10u);
    EXPECT_EQ(s.skills[0].learnt, 1);
    EXPECT_EQ(s.skills[0].base_level, 1);  // when absent
    EXPECT_EQ(s.skills[1].base_level, 10);
    EXPECT_EQ(s.skills[1].learnt, 0);
    // Two bag lines for the same goods stay two entries and are not added together; a count of 0
    // is accepted.
    ASSERT_EQ(s.world.bag.size(), 2u);
    EXPECT_EQ(s.world.bag[1].goods_id, 99401u);
    EXPECT_EQ(s.world.bag[1].count, 1);
    // Set by the fight lines, so a scenario can be told apart from one in which nothing fights.
    EXPECT_TRUE(s.fights);
    EXPECT_EQ(s.fightDamage, 120u);
    EXPECT_EQ(s.hpStep, 25u);
    EXPECT_EQ(s.counterDamage, 40u);
    EXPECT_EQ(s.respawnBeats, 5u);
    // A kind's own blows and counter-hit leave the others'.
    EXPECT_EQ(s.kindFights, (std::map<uint32_t, std::pair<uint32_t, uint32_t>>{{21022, {90, 10}}}));
    EXPECT_EQ(s.kindCounters, (std::map<uint32_t, uint32_t>{{21022, 800}}));
    // The optional parts have limits: one word past the longest form is refused, as is a kind of 0
    // or one that is not a number. A fight line with damage but no step is too short.
    for (const char* bad : {"skill 1 2 3 4", "skill 1 2 3 4 5 6 7", "skill 1 2 3 4 300", "fight 120", "counter",
                            "respawn 1 2", "counter 40 0", "counter 40 x", "fight 1 2 3 4", "counter 1 2 3"})
        EXPECT_FALSE(standin_game::parseScenario(bad, &s, &error)) << bad;
}

TEST(StandinScenario, TheDefaultScenarioFights) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::loadScenario(STANDIN_SAMPLE_SCENARIO, &s, &error)) << error;
    // The six skills, the two that fight learnt.
    ASSERT_EQ(s.skills.size(), 6u);
    EXPECT_EQ(s.skills[0].sk_id, 200001u);
    EXPECT_EQ(s.skills[1].sk_id, 200003u);
    // The order of the skills matters: the two learnt ones must come first, ahead of the four that
    // are not.
    for (size_t i = 0; i < s.skills.size(); ++i) EXPECT_EQ(s.skills[i].learnt, i < 2 ? 1 : 0) << i;
    EXPECT_EQ(s.fightDamage, 120u);
    EXPECT_EQ(s.hpStep, 25u);
    EXPECT_EQ(s.counterDamage, 40u);
    EXPECT_EQ(s.respawnBeats, 5u);
    size_t revive = 0;
    // Each comparison adds 0 or 1, so this counts the entries that hold exactly one of the item.
    // An entry with count 0 would not be counted.
    for (const bag_goods_s& g : s.world.bag) revive += g.goods_id == 99401 && g.count == 1;
    EXPECT_EQ(revive, 1u);  // the revive item
}
// Arena, money_tree and quiz lines name a field and give its value, so they can come in any number
// and leave the other fields alone. A mail line may stop after its title.
TEST(StandinScenario, TheFirstRecordsFollowUpsAreFilledByName) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("arena challenges_left 3\nmoney_tree free_left 5\nquiz state 1\n"
                                            "quiz question_no 2\nmail 7 欢迎\nmail 8 再会\nunread_mail 1\n",
                                            &s, &error))
        << error;
    EXPECT_EQ(s.arena.challenges_left, 3);
    EXPECT_EQ(s.moneyTree.free_left, 5u);
    EXPECT_EQ(s.quiz.state, 1u);
    EXPECT_EQ(s.quiz.question_no, 2u);
    ASSERT_EQ(s.mails.size(), 2u);
    EXPECT_EQ(s.mails[1].mail_id, 8u);
    EXPECT_STREQ(s.mails[0].title, "欢迎");
    EXPECT_EQ(s.unreadMail, 1u);
    // An unknown field, a value that is no number, a mail id that is no number, and a count left
    // out.
    for (const char* bad : {"arena nothing 1\n", "money_tree free_left x\n", "mail x y\n", "unread_mail\n"})
        EXPECT_FALSE(standin_game::parseScenario(bad, &s, &error)) << bad;
}

// Friend, black and someone lines end in a name that takes the rest of the line. Mail differs: its
// title and content are one word each, because the numbers for its attachments follow them.
TEST(StandinScenario, SocialLinesNameFriendsPeopleCodesAndPushes) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("friend 0x50000201 18 2 张三\nblack 77 9 1 赵 六\n"
                                            "someone 0x90000456 15 1 2 白衣客\ngift ABC 3\n"
                                            "mail 70000 奖励 恭喜 1 500 501 2\nmail 9 空 -\n"
                                            "chat connect 2 301 王五:早\nfriend_added 0x0302 白衣客\n",
                                            &s, &error))
        << error;
    const auto& social = s.social;
    ASSERT_EQ(social.friends.size(), 1u);
    EXPECT_EQ(social.friends[0].id, 0x50000201u);
    EXPECT_EQ(social.friends[0].level, 18u);
    EXPECT_EQ(social.friends[0].state, 2);
    EXPECT_EQ(social.friends[0].name, "张三");
    ASSERT_EQ(social.blacks.size(), 1u);
    EXPECT_EQ(social.blacks[0].name, "赵 六");  // the rest of the line
    ASSERT_EQ(social.people.size(), 1u);
    EXPECT_EQ(social.people[0].sex, 1);
    EXPECT_EQ(social.people[0].job, 2);
    // Gift codes map to a result of one byte, which is why 256 is refused below.
    EXPECT_EQ(social.gifts.at("ABC"), 3);
    ASSERT_EQ(s.mails.size(), 2u);
    EXPECT_STREQ(s.mails[0].content, "恭喜");
    EXPECT_EQ(s.mails[0].gold, 1u);
    EXPECT_EQ(s.mails[0].silver, 500u);
    EXPECT_EQ(s.mails[0].item1_id, 501u);
    EXPECT_EQ(s.mails[0].item1_count, 2u);
    // Attachments not written stay 0; this mail names gold, silver and a single item.
    EXPECT_EQ(s.mails[0].item2_id, 0u);
    // A lone dash stands for empty content, since a word left blank could not be told from a
    // missing one.
    EXPECT_STREQ(s.mails[1].content, "");
    ASSERT_EQ(s.events.size(), 2u);
    // The chat and friend_added lines are shorthand for pushes: the parser picks the command and
    // builds the body, and the result joins the same event list as a written push line.
    EXPECT_EQ(s.events[0].cmd, 0xF110);
    EXPECT_EQ(s.events[0].after, standin_game::Event::kOnConnect);
    EXPECT_EQ(s.events[1].cmd, 0xF308);
    EXPECT_EQ(s.events[1].after, 0x0302);
    // Also refused are a mail with id 0 and a chat whose trigger is neither connect nor a number.
    for (const char* bad : {"friend x 1 0 a\n", "friend 1 1 300 a\n", "friend 1 1 0\n", "someone 1 1 1\n",
                            "gift ABC\n", "gift ABC 256\n", "chat connect 2 301\n", "chat soon 2 3 a\n",
                            "friend_added 0x0302\n", "mail 1 t c 1 x\n", "mail 0 t\n"})
        EXPECT_FALSE(standin_game::parseScenario(bad, &s, &error)) << bad;
}

TEST(StandinScenario, TeamLinesNameCandidatesNearbyTeamsAndGameCopyTeams) {
    standin_game::Scenario s;
    // Set before parsing, because the game_copy_team line below uses 300 as its team and the
    // player is expected as a member with that id.
    s.player.role_id = 300;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("team_candidate 0x90000456 15 1200 白衣 客\n"
                                            "nearby_team 2 0x90000789 22 3100 青衣客\ninvite_result 3\n"
                                            "game_copy_team 0x0302 522101 300 0x90000456\n",
                                            &s, &error))
        << error;
    ASSERT_EQ(s.team.candidates.size(), 1u);
    EXPECT_EQ(s.team.candidates[0].player_id, 0x90000456u);
    EXPECT_EQ(s.team.candidates[0].level, 15u);
    EXPECT_EQ(s.team.candidates[0].power, 1200u);
    EXPECT_STREQ(s.team.candidates[0].name, "白衣 客");
    ASSERT_EQ(s.team.nearby.size(), 1u);
    EXPECT_EQ(s.team.nearby[0].count, 2);
    EXPECT_EQ(s.team.nearby[0].team_id, 0x90000789u);
    EXPECT_EQ(s.team.inviteResult, 3u);
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].cmd, 0xF559);
    EXPECT_EQ(s.events[0].after, 0x0302);
    // The expected body is built with the same encoder, so this test checks which members are sent
    // and in what order, not their byte layout. The player comes first as captain, followed by the
    // listed candidate.
    EXPECT_EQ(s.events[0].body, standin_game::encodeMembers({[] {
                                                                 // Value-initialised, so the fields not set here are
                                                                 // zero; encoded bytes are compared, and a leftover
                                                                 // value would make them differ.
                                                                 group_list_member m{};
                                                                 m.player_id = 300;
                                                                 m.team_id = 300;
                                                                 m.captain = 1;
                                                                 m.game_copy = 522101;
                                                                 return m;
                                                             }(),
                                                             [&] {
                                                                 // The second member is the team_candidate record
                                                                 // with its level, power and name kept; only the team
                                                                 // and the game copy are filled in.
                                                                 group_list_member m = s.team.candidates[0];
                                                                 m.team_id = 300;
                                                                 m.game_copy = 522101;
                                                                 return m;
                                                             }()}));
    // Among these are a member count of 256, too large for its byte, and a game copy of 0.
    for (const char* bad : {"team_candidate 1 2 3\n", "nearby_team 256 1 1 1 a\n", "invite_result x\n",
                            "game_copy_team 0x0302 0 300\n", "game_copy_team 0x0302 522101 300 1 2 3\n",
                            "game_copy_team soon 522101 300\n"})
        EXPECT_FALSE(standin_game::parseScenario(bad, &s, &error)) << bad;
}

namespace {

// Covers the lines that describe what the player owns and has trained, together with the commands
// that are to fail. Many of them have optional numbers at the end, and the checks show which
// default each takes.
TEST(StandinScenario, OwnedAndGrownLinesFillTheWorldModel) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("equip 11001 1 2 3 2 1 2 95001 5\n"
                                            "equip 12001 2 3 0 0\n"
                                            "bag_cells 20\n"
                                            "bag 93011 5\n"
                                            "bag 11001 1 0 0\n"
                                            "bag 91101 12\n"
                                            "bag 95001 3 7\n"
                                            "talent_points 10\n"
                                            "talent 9 2\n"
                                            "talent 1 1\n"
                                            "meridian 1 4 3 300 40 20\n"
                                            "fail 0x0403\n"
                                            "fail 1601\n"  // 0x0641, in decimal
                                            "player school 2\n"
                                            "player cultivation 5000\n"
                                            "player gang_name 青龙会\n",
                                            &s, &error))
        << error;
    const standin_game::World& w = s.world;
    ASSERT_EQ(w.equipment.size(), 2u);
    // An equip line has five fixed numbers and then up to four holes. In the first line these are
    // 1, 2, 95001 and 5, so index 2 holds 95001; the second line stops after five and leaves its
    // holes at 0.
    EXPECT_EQ(w.equipment[0].holes[2], 95001u);
    EXPECT_EQ(w.equipment[1].quality, 3);
    EXPECT_EQ(w.equipment[1].holes[0], 0u);
    EXPECT_EQ(w.bagCells, 20u);
    // Cells given out in order where a line names none; kind 1 unless named.
    std::vector<std::pair<int, int>> cells;
    // After goods and count a bag line may name a cell and then a kind. The first and third lines
    // name neither and get cells 1 and 2, while the others keep their own cells 0 and 7.
    for (const bag_goods_s& g : w.bag) cells.emplace_back(g.cell, g.type);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}, {2, 1}, {7, 1}}));
    EXPECT_TRUE(w.hasTalentPoints);
    EXPECT_EQ(w.talentPoints, 10u);
    ASSERT_EQ(w.talents.size(), 2u);
    EXPECT_EQ(w.talents[0].talent_id, 1u);  // in id order
    EXPECT_TRUE(w.hasMeridian);
    EXPECT_EQ(w.meridian.acupoint, 4);
    EXPECT_EQ(w.meridian.level, 3);
    // The attribute numbers are not stored in the order written: the fourth number on the line
    // goes to index 10 and the sixth to index 1.
    EXPECT_EQ(w.meridian.attributes[10], 300u);
    EXPECT_EQ(w.meridian.attributes[1], 20u);
    EXPECT_EQ(w.failing, (std::set<uint16_t>{0x0403, 0x0641}));
    // The field is written as school in a scenario but stored as job.
    EXPECT_EQ(s.player.job, 2);
    EXPECT_EQ(s.player.cultivation, 5000u);
    EXPECT_STREQ(s.player.gang_name, "青龙会");

    // The last line has ten numbers, one more than five fixed ones and four holes allow. The
    // others stop too early or give a cell that does not fit.
    for (const char* bad : {"equip 11001 1 2", "bag 93011", "bag 93011 1 70000", "meridian 1 2", "talent 1",
                            "fail", "equip 1 2 3 4 5 6 7 8 9 10"}) {
        standin_game::Scenario t;
        EXPECT_FALSE(standin_game::parseScenario(bad, &t, &error)) << bad;
    }
}

// A # after a space ends the line, while one inside a word belongs to the text. Both cases matter
// here, because chat text uses # as markup.
TEST(StandinScenario, RollingNoticesAndMarkupSurviveTheCommentRule) {
    standin_game::Scenario s;
    std::string error;
    ASSERT_TRUE(standin_game::parseScenario("rolling 0x0012 甲告示|乙告示  # two notices\n"
                                            "chat 0x0012 0 0 1abc#2def\n"
                                            "awards online_next 600\n",
                                            &s, &error))
        << error;
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[0].cmd, 0xF121);
    EXPECT_EQ(s.events[0].after, 0x0012);
    // The body is binary, so it is copied by iterators, which keeps zero bytes, and then searched
    // for the text. The checks do not depend on where in the body the text lies.
    const std::string rolling(s.events[0].body.begin(), s.events[0].body.end());
    EXPECT_NE(rolling.find("甲告示"), std::string::npos);
    EXPECT_NE(rolling.find("乙告示"), std::string::npos);
    // No # anywhere in the body shows that the trailing comment was cut off before the notices
    // were encoded.
    EXPECT_EQ(rolling.find("#"), std::string::npos);
    EXPECT_EQ(s.events[1].cmd, 0xF110);
    const std::string chat(s.events[1].body.begin(), s.events[1].body.end());
    EXPECT_NE(chat.find("1abc#2def"), std::string::npos);
    // Written as an awards field but kept in the world, beside the awards record and not in it.
    EXPECT_EQ(s.world.onlineNext, 600u);
    EXPECT_FALSE(standin_game::parseScenario("rolling 0x0012\n", &s, &error));
}

}  // namespace

TEST(StandinScenario, ThePracticeTimeIsALineOrFiveThousandFourHundredSeconds) {
    standin_game::Scenario s;
    std::string error;
    // Read before anything is parsed, so this is the value that a scenario without the line ends
    // up with.
    EXPECT_EQ(s.world.practiceSeconds, 5400u);
    ASSERT_TRUE(standin_game::parseScenario("practice_seconds 59\n", &s, &error)) << error;
    EXPECT_EQ(s.world.practiceSeconds, 59u);
    standin_game::Scenario t;
    // The keyword alone is an error and does not fall back to the default.
    EXPECT_FALSE(standin_game::parseScenario("practice_seconds", &t, &error));
}
