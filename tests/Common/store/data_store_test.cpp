/*
 * Checks how the data store is created, loaded and deleted. The first access loads everything: the
 * CSV tables, the string XML and the keyword list, and it starts the login music if that file
 * exists. Tests therefore prepare the temporary folders and the frame size first, then create the
 * store and examine its tables, the captured error stream and log, and the recorded audio calls.
 * Purging deletes the store, so the next access loads again from the files present by then. The
 * hint manager is covered too, since it ends with the store.
 */
#include "Common/GlobalDataMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Director.h"
#include "StoreFixture.h"

namespace {

using store_test::StderrCapture;
using store_test::StoreTest;
using Table = csv_s* (GlobalDataMgr::*)();

// The 48 tables in load order, each with the accessor that returns it; table 27 has none (it is read
// as a member).
struct LoadedTable {
    // Path below the Resources folder, spelled exactly as in the store's own list.
    const char* file;
    // Null marks the table without an accessor; tableOf then reads the member.
    Table accessor;
};
// The position matters: entry i is compared with GlobalDataMgr::kTableFiles[i], so a table added
// to the store needs its entry here at the same index.
const std::vector<LoadedTable> kLoadOrder = {
    {"csv/keyword.csv", &GlobalDataMgr::getKeywordTable},
    {"csv/task.csv", &GlobalDataMgr::getTaskTable},
    {"csv/rtask.csv", &GlobalDataMgr::getRTaskTable},
    {"csv/yzqktask.csv", &GlobalDataMgr::getYZQKTaskTable},
    {"csv/rtask_award_option.csv", &GlobalDataMgr::getRTaskAwardOptionTable},
    {"csv/NPC_BaseInfo.csv", &GlobalDataMgr::getNpcTable},
    {"csv/MapMonster.csv", &GlobalDataMgr::getMapMonsterTable},
    {"csv/propbase.csv", &GlobalDataMgr::getGoodTable},
    {"csv/MonsterBase.csv", &GlobalDataMgr::getMonsterBaseTable},
    {"csv/MapInfo.csv", &GlobalDataMgr::getMapInfoTable},
    {"csv/skill_system.csv", &GlobalDataMgr::getSkillSysTable},
    {"csv/equip_trengthen.csv", &GlobalDataMgr::getEquipStrengthenTable},
    {"csv/skill_upgrade.csv", &GlobalDataMgr::getSkillUpGradeTable},
    {"csv/equipBase_new.csv", &GlobalDataMgr::getEquipBaseNewTable},
    {"csv/eqEnhance_new.csv", &GlobalDataMgr::getEqEnhanceNewTable},
    {"csv/eqUpgrade.csv", &GlobalDataMgr::getEqUpgradeTable},
    {"csv/eqRefine.csv", &GlobalDataMgr::getEqRefineTable},
    {"csv/GameCopy.csv", &GlobalDataMgr::getGameCopyTable},
    {"csv/player_level_up.csv", &GlobalDataMgr::getLevelUpTable},
    {"csv/talent_huashan.csv", &GlobalDataMgr::getTalentHuaShanTable},
    {"csv/talent_riyue.csv", &GlobalDataMgr::getTalentRiYueTable},
    {"csv/active_level_award.csv", &GlobalDataMgr::getActivitySysLevelAwardTable},
    {"csv/active_signIn_award.csv", &GlobalDataMgr::getActivitySysSigninAwardTable},
    {"csv/active_load_award.csv", &GlobalDataMgr::getActivitySysLoadAwardTable},
    {"csv/active_online_award.csv", &GlobalDataMgr::getActivitySysOnlineAwardTable},
    {"csv/active_points_award.csv", &GlobalDataMgr::getActivitySysActiveAwardTable},
    {"csv/activity_award_response.csv", nullptr},
    {"csv/active_unfinish_task.csv", &GlobalDataMgr::getActivitySysUnfinishTaskTable},
    {"csv/pet_face.csv", &GlobalDataMgr::getPetFaceTable},
    {"csv/PetSkill.csv", &GlobalDataMgr::getPetSkillTable},
    {"csv/tradeGoods.csv", &GlobalDataMgr::getTradeSysGoodsTable},
    {"csv/honourGoods.csv", &GlobalDataMgr::getHonourGoodsTable},
    {"csv/tupuGoods.csv", &GlobalDataMgr::getTupuGoodsTable},
    {"csv/equipTipsBtn.csv", &GlobalDataMgr::getEquipTipsBtnTable},
    {"csv/treasure_map.csv", &GlobalDataMgr::getTreasureMapTable},
    {"csv/competive_award.csv", &GlobalDataMgr::getCompetiveAwardTable},
    {"csv/equip_forge.csv", &GlobalDataMgr::getEqForgeTable},
    {"csv/FirdtPayAward.csv", &GlobalDataMgr::getPayAwardTable},
    {"csv/PayBase.csv", &GlobalDataMgr::getPayBaseTable},
    {"csv/ShenShouRule.csv", &GlobalDataMgr::getShenShouRuleTable},
    {"csv/ShenShouMonster.csv", &GlobalDataMgr::getShenShouMonsterTable},
    {"csv/ShenShouBase.csv", &GlobalDataMgr::getShenShouBaseTable},
    {"csv/OfflinePractice.csv", &GlobalDataMgr::getOfflinePracticeTable},
    {"csv/gang_donate_table.csv", &GlobalDataMgr::getGangDonateTable},
    {"csv/function_open_table.csv", &GlobalDataMgr::getFunctionOpenTable},
    {"csv/MigQianKunBase.csv", &GlobalDataMgr::getMigQianKunBaseTable},
    {"csv/MigQianKunReward.csv", &GlobalDataMgr::getMigQianKunRewardTable},
    {"csv/every_day_work_table.csv", &GlobalDataMgr::getEveryDayWorkTable},
};

// The fallback names one fixed member, so it fits only a single entry without an accessor.
csv_s* tableOf(GlobalDataMgr* store, const LoadedTable& t) {
    return t.accessor ? (store->*t.accessor)() : store->m_pActivityAwardResponseTable;
}

// Counts the tables that are not null: 48 when all were found, 0 for an empty folder.
int loadedTables(GlobalDataMgr* store) {
    int n = 0;
    for (const LoadedTable& t : kLoadOrder) n += tableOf(store, t) != nullptr;
    return n;
}

// Counts starts, not what is playing now, so a second store created in the same test raises it
// from 1 to 2.
size_t musicStarts() {
    size_t n = 0;
    for (const auto& call : eng::AudioRecorder::current()->calls()) n += call.op == "playBackgroundMusic";
    return n;
}

class DataStoreTest : public StoreTest {
protected:
    // Goes into the package folder, not the writable one. The content need not be real audio, as
    // the tests only look at what the recorder noted.
    void addLoginMusic() const { package.write("music/background/denglu.mp3", "mp3"); }
};

TEST_F(DataStoreTest, LoadsTheSampleDataFromTheWritableFolder) {
    // Stops here if the store has gained or lost a table, since the counts below assume that the
    // list is complete.
    ASSERT_EQ(kLoadOrder.size(), size_t{GlobalDataMgr::kTableCount});
    installSampleData();
    StderrCapture err;
    testing_support::LogCapture log;
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();

    EXPECT_EQ(loadedTables(store), 48);
    EXPECT_EQ(err.countPrefix("filedata"), 0u);
    EXPECT_FALSE(log.contains("filedata"));
    EXPECT_FALSE(log.contains("read xml file failed"));
    // The gem table is not among the 48, so it stays null even when all of them load.
    EXPECT_EQ(store->getGemBaseTable(), nullptr);
    // Looks a cell up by row id and column name, which shows that the content was parsed and not
    // merely that a table exists.
    EXPECT_STREQ(csv_data_fid(store->getTaskTable(), "17001", "task_id"), "17001");
    EXPECT_STREQ(csv_data_fid(store->getMapInfoTable(), "520001", "map_name"), "梨花村");
    EXPECT_EQ(*store->getKeywordString(), (std::vector<std::string>{"外挂", "代练", "私服"}));
    ASSERT_NE(store->getStrXML(), nullptr);
    EXPECT_NE(store->getStrXML()->getString("#"), nullptr);
    // The load's own records: allocated, zeroed.
    ASSERT_NE(store->getServerInfo(), nullptr);
    ASSERT_NE(store->getStrAccount(), nullptr);
    EXPECT_TRUE(store->getStrAccount()->empty());
    EXPECT_EQ(store->getPlayerTalentPointStruct()->free_points, 0u);
    // A second access must return the same store and not load another.
    EXPECT_EQ(GlobalDataMgr::sharedGlobalDataMgr(), store);
}

TEST_F(DataStoreTest, TablesLoadInOrderAndEachAccessorGivesItsOwnFile) {
    ASSERT_EQ(kLoadOrder.size(), size_t{GlobalDataMgr::kTableCount});
    // The index is printed on failure, to show where the two orders part.
    for (size_t i = 0; i < kLoadOrder.size(); ++i) EXPECT_STREQ(GlobalDataMgr::kTableFiles[i], kLoadOrder[i].file) << i;
    // Each file names itself in its one column.
    for (const LoadedTable& t : kLoadOrder) writable.write(std::string("Resources/") + t.file, std::string(t.file) + "\n");
    // The folder holds no string XML here, and quietStore keeps that report out of the test
    // output.
    GlobalDataMgr* store = quietStore();
    // The first cell must hold the table's own path, so two swapped accessors or slots show up
    // even though every table loaded.
    for (const LoadedTable& t : kLoadOrder) EXPECT_STREQ(csv_data(tableOf(store, t), 0, 0), t.file);
}

TEST_F(DataStoreTest, FirstLaunchWithAnEmptyFolderReportsEveryMissingTable) {
    addLoginMusic();
    GlobalDataMgr* store = nullptr;
    std::vector<std::string> errors;
    testing_support::LogCapture log;
    {
        // The block ends the capture before the checks, so failure messages reach the real error
        // stream. The lines are copied out first, because the capture's file goes with it.
        StderrCapture err;
        store = GlobalDataMgr::sharedGlobalDataMgr();
        errors = err.lines();
    }
    EXPECT_EQ(log.count("filedata: csv/keyword.csv not found"), 1u);
    // Two of the 48 missing tables are reported in the log, the keyword table and this one. The
    // other 46 go to the error stream, so the two counts add up to 48.
    EXPECT_EQ(log.count("filedata: kPath_aUnfinishTask"), 1u);
    EXPECT_EQ(log.count("filedata"), 2u);
    ASSERT_EQ(errors.size(), 46u);
    for (const std::string& line : errors) EXPECT_EQ(line.rfind("filedata: ", 0), 0u) << line;
    EXPECT_EQ(loadedTables(store), 0);
    EXPECT_TRUE(store->getKeywordString()->empty());
    EXPECT_EQ(store->getStrXML(), nullptr);
    EXPECT_TRUE(log.contains("read xml file failed "));
    EXPECT_FLOAT_EQ(store->getScreenScaleFactor(), 0.7f);
    const auto& music = eng::AudioRecorder::current()->music();
    EXPECT_EQ(music.state, eng::AudioRecorder::State::Playing);
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(music.path, eng::FileUtils::shared().fullPathForFilename("music/background/denglu.mp3"));

    // The launch-time store goes; the lasting one reads the files installed meanwhile.
    {
        StderrCapture quiet;
        GlobalDataMgr::purgeGlobalDataMgr();
    }
    // The files arrive only after the first store has failed to find them; the new store must look
    // again and not remember the misses.
    installSampleData();
    EXPECT_EQ(loadedTables(GlobalDataMgr::sharedGlobalDataMgr()), 48);
}

TEST_F(DataStoreTest, AMissingTableIsReportedByItselfAndLeftEmpty) {
    installSampleData();
    // One table and the string XML are taken away, leaving 47 tables and a single line on the
    // error stream.
    std::filesystem::remove(installed("csv/PetSkill.csv"));
    std::filesystem::remove(installed("xml/strings.xml"));
    StderrCapture err;
    testing_support::LogCapture log;
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();

    EXPECT_EQ(err.countPrefix("filedata: "), 1u);
    EXPECT_EQ(store->getPetSkillTable(), nullptr);
    // The table loaded just before the missing one must still be there; a gap may not disturb its
    // neighbours.
    EXPECT_NE(store->getPetFaceTable(), nullptr);
    EXPECT_EQ(loadedTables(store), 47);
    EXPECT_EQ(store->getStrXML(), nullptr);
    EXPECT_TRUE(log.contains("read xml file failed "));
    // textOf accepts the null parser and gives an empty text, so callers can ask for strings even
    // when the file is missing.
    EXPECT_STREQ(XMLParser::textOf(store->getStrXML(), "#"), "");
}

TEST_F(DataStoreTest, NoLoginMusicWithoutTheFile) {
    // The package folder is empty in this test, so creating the store must not start any music.
    quietStore();
    EXPECT_EQ(musicStarts(), 0u);
}

struct ScaleCase {
    float width;
    float height;
    float factor;
};

// Each frame size runs as a test of its own, with a fresh engine and store from the fixture.
class ScreenScaleFactorTest : public DataStoreTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScreenScaleFactorTest, NarrowerThanOnePointSevenScalesDown) {
    // The frame size is in place before quietStore creates the store.
    eng::Director::instance().setFrameSize({GetParam().width, GetParam().height});
    EXPECT_FLOAT_EQ(quietStore()->getScreenScaleFactor(), GetParam().factor);
}

// The limit is a width of 1.7 times the height and counts as wide enough: 1020 / 600 is exactly
// 1.7 and gives 1.0, while 1019 / 600 is about 1.698 and gives 0.7, as does 800 / 480 with about
// 1.667.
INSTANTIATE_TEST_SUITE_P(Frames, ScreenScaleFactorTest,
                         ::testing::Values(ScaleCase{800, 480, 0.7f}, ScaleCase{1280, 720, 1.0f},
                                           ScaleCase{1024, 600, 1.0f}, ScaleCase{1020, 600, 1.0f},
                                           ScaleCase{1019, 600, 0.7f}));

// The rows hold only the data; the test puts the three heading lines in front.
struct KeywordCase {
    const char* name;
    const char* rows;
    std::vector<std::string> keywords;
};

class KeywordTest : public DataStoreTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordTest, ListRunsFromIdOneToTheFirstGapOrNull) {
    // The headings are column names, types and descriptions, so the ids count from the fourth line
    // of the file.
    writable.write("Resources/csv/keyword.csv",
                   std::string("keyword_id,key_word\nint,string\nid,word\n") + GetParam().rows);
    EXPECT_EQ(*quietStore()->getKeywordString(), GetParam().keywords);
}

// In "gap" id 3 is missing, so the list ends after b and never reaches d. The word NULL ends it
// too, also with a carriage return behind it. One trailing carriage return is cut, so two leave
// one in the word. An empty word does not end the list but is kept as an entry.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeywordTest,
    ::testing::Values(KeywordCase{"gap", "1,a\n2,b\n4,d\n", {"a", "b"}},
                      KeywordCase{"null", "1,a\n2,NULL\n3,c\n", {"a"}},
                      KeywordCase{"nullFirst", "1,NULL\n2,b\n", {}},
                      KeywordCase{"noRowOne", "2,b\n3,c\n", {}},
                      KeywordCase{"crlf", "1,a\r\n2,NULL\r\n3,c\r\n", {"a"}},
                      KeywordCase{"oneCrOnly", "1,a\r\r\n", {"a\r"}},
                      KeywordCase{"empty", "1,\n2,b\n", {"", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataStoreTest, KeywordCutStaysInTheTable) {
    writable.write("Resources/csv/keyword.csv", "keyword_id,key_word\nint,string\nid,word\n1,a\r\n");
    GlobalDataMgr* store = quietStore();
    // The carriage return is cut in the table's own cell, so later reads of the table get the
    // clean word as well.
    EXPECT_STREQ(csv_data_fid(store->getKeywordTable(), "1", "key_word"), "a");
    // Running it again adds to the list without clearing it, so the one keyword is there twice
    // afterwards.
    EXPECT_EQ(store->initKeyword(), 1);
    EXPECT_EQ(*store->getKeywordString(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(DataStoreTest, DeletingAndAccessingAgainReloadsEverything) {
    installSampleData();
    addLoginMusic();
    eng::Director::instance().setFrameSize({1280, 720});
    // Emptied first, so the size found below must have been set while this store was created.
    GlobalDataMgr::sVisibleRect = {};
    GlobalDataMgr* store = quietStore();
    const eng::Size visible = eng::Director::instance().visibleSize();
    EXPECT_FLOAT_EQ(GlobalDataMgr::sVisibleRect.width, visible.width);
    EXPECT_FLOAT_EQ(GlobalDataMgr::sVisibleRect.height, visible.height);

    // Gives the store state that no file contains; a new store must not show any of it.
    store->getBagGoodsVec()->push_back(std::make_unique<bag_goods_s>(bag_goods_s{1, 0, 3, 0, 2, 93011}));
    store->getPlayer()->bag_silver = 500;
    store->getStrAccount()->assign("player");
    store->setCurTaskID(17002);
    // A weak handle does not keep the manager alive, so it can show that purging the store deleted
    // it.
    eng::WeakHandle<qzCanOperateTipMgr> hints(qzCanOperateTipMgr::getInstance());
    ASSERT_EQ(qzCanOperateTipMgr::getInstance(), hints.get());
    ASSERT_EQ(musicStarts(), 1u);

    GlobalDataMgr::purgeGlobalDataMgr();
    EXPECT_TRUE(hints.expired());
    // The visible rectangle is static and keeps its value while no store exists.
    EXPECT_FLOAT_EQ(GlobalDataMgr::sVisibleRect.width, visible.width);
    GlobalDataMgr::purgeGlobalDataMgr();  // none left: nothing happens

    StderrCapture err;
    GlobalDataMgr* again = GlobalDataMgr::sharedGlobalDataMgr();
    EXPECT_EQ(loadedTables(again), 48);
    EXPECT_EQ(err.countPrefix("filedata"), 0u);
    // Three keywords again, not six: the new store starts with its own empty list.
    EXPECT_EQ(again->getKeywordString()->size(), 3u);
    EXPECT_TRUE(again->getBagGoodsVec()->empty());
    EXPECT_EQ(again->getPlayer()->bag_silver, 0u);
    EXPECT_TRUE(again->getStrAccount()->empty());
    EXPECT_EQ(again->getCurTaskID(), 0);
    // The second store starts the login music once more.
    EXPECT_EQ(musicStarts(), 2u);
    // Purging does not retire the hint manager for good; asking again creates a new one.
    EXPECT_NE(qzCanOperateTipMgr::getInstance(), nullptr);
}

// Runs without the store fixture, so the test has to purge the manager itself.
TEST(HintManagerTest, OneInstanceUntilPurged) {
    qzCanOperateTipMgr* first = qzCanOperateTipMgr::getInstance();
    EXPECT_EQ(qzCanOperateTipMgr::getInstance(), first);
    eng::WeakHandle<qzCanOperateTipMgr> handle(first);
    qzCanOperateTipMgr::purgeInstance();
    EXPECT_TRUE(handle.expired());
    // Nothing is left to purge here, and the call must do nothing.
    qzCanOperateTipMgr::purgeInstance();
    // Checked through a handle and not by comparing with first, because a new object may get the
    // old one's address.
    eng::WeakHandle<qzCanOperateTipMgr> fresh(qzCanOperateTipMgr::getInstance());
    EXPECT_TRUE(fresh);
    // Leaves no instance behind for tests that run later in the same process.
    qzCanOperateTipMgr::purgeInstance();
    EXPECT_TRUE(fresh.expired());
}

}  // namespace
