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

// Every loaded table of the store but table 27, which is read as a member.
const std::vector<Table> kTableAccessors = {
    &GlobalDataMgr::getKeywordTable, &GlobalDataMgr::getTaskTable, &GlobalDataMgr::getRTaskTable,
    &GlobalDataMgr::getYZQKTaskTable, &GlobalDataMgr::getRTaskAwardOptionTable,
    &GlobalDataMgr::getNpcTable, &GlobalDataMgr::getMapMonsterTable, &GlobalDataMgr::getGoodTable,
    &GlobalDataMgr::getMonsterBaseTable, &GlobalDataMgr::getMapInfoTable,
    &GlobalDataMgr::getSkillSysTable, &GlobalDataMgr::getEquipStrengthenTable,
    &GlobalDataMgr::getSkillUpGradeTable, &GlobalDataMgr::getEquipBaseNewTable,
    &GlobalDataMgr::getEqEnhanceNewTable, &GlobalDataMgr::getEqUpgradeTable,
    &GlobalDataMgr::getEqRefineTable, &GlobalDataMgr::getGameCopyTable,
    &GlobalDataMgr::getLevelUpTable, &GlobalDataMgr::getTalentHuaShanTable,
    &GlobalDataMgr::getTalentRiYueTable, &GlobalDataMgr::getActivitySysLevelAwardTable,
    &GlobalDataMgr::getActivitySysSigninAwardTable, &GlobalDataMgr::getActivitySysLoadAwardTable,
    &GlobalDataMgr::getActivitySysOnlineAwardTable, &GlobalDataMgr::getActivitySysActiveAwardTable,
    &GlobalDataMgr::getActivitySysUnfinishTaskTable, &GlobalDataMgr::getPetFaceTable,
    &GlobalDataMgr::getPetSkillTable, &GlobalDataMgr::getTradeSysGoodsTable,
    &GlobalDataMgr::getHonourGoodsTable, &GlobalDataMgr::getTupuGoodsTable,
    &GlobalDataMgr::getEquipTipsBtnTable, &GlobalDataMgr::getTreasureMapTable,
    &GlobalDataMgr::getCompetiveAwardTable, &GlobalDataMgr::getEqForgeTable,
    &GlobalDataMgr::getPayAwardTable, &GlobalDataMgr::getPayBaseTable,
    &GlobalDataMgr::getShenShouRuleTable, &GlobalDataMgr::getShenShouMonsterTable,
    &GlobalDataMgr::getShenShouBaseTable, &GlobalDataMgr::getOfflinePracticeTable,
    &GlobalDataMgr::getGangDonateTable, &GlobalDataMgr::getFunctionOpenTable,
    &GlobalDataMgr::getMigQianKunBaseTable, &GlobalDataMgr::getMigQianKunRewardTable,
    &GlobalDataMgr::getEveryDayWorkTable,
};

int loadedTables(GlobalDataMgr* store) {
    int n = store->m_pActivityAwardResponseTable != nullptr;
    for (Table table : kTableAccessors) n += (store->*table)() != nullptr;
    return n;
}

size_t musicStarts() {
    size_t n = 0;
    for (const auto& call : eng::AudioRecorder::current()->calls()) n += call.op == "playBackgroundMusic";
    return n;
}

class DataStoreTest : public StoreTest {
protected:
    void addLoginMusic() const { package.write("music/background/denglu.mp3", "mp3"); }
};

TEST_F(DataStoreTest, LoadsTheSampleDataFromTheWritableFolder) {
    ASSERT_EQ(kTableAccessors.size() + 1, size_t{GlobalDataMgr::kTableCount});
    installSampleData();
    StderrCapture err;
    testing_support::LogCapture log;
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();

    EXPECT_EQ(loadedTables(store), 48);
    EXPECT_EQ(err.countPrefix("filedata"), 0u);
    EXPECT_FALSE(log.contains("filedata"));
    EXPECT_FALSE(log.contains("read xml file failed"));
    EXPECT_EQ(store->getGemBaseTable(), nullptr);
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
    EXPECT_EQ(GlobalDataMgr::sharedGlobalDataMgr(), store);
}

TEST_F(DataStoreTest, FirstLaunchWithAnEmptyFolderReportsEveryMissingTable) {
    addLoginMusic();
    GlobalDataMgr* store = nullptr;
    std::vector<std::string> errors;
    testing_support::LogCapture log;
    {
        StderrCapture err;
        store = GlobalDataMgr::sharedGlobalDataMgr();
        errors = err.lines();
    }
    EXPECT_EQ(log.count("filedata: csv/keyword.csv not found"), 1u);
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
    installSampleData();
    EXPECT_EQ(loadedTables(GlobalDataMgr::sharedGlobalDataMgr()), 48);
}

TEST_F(DataStoreTest, AMissingTableIsReportedByItselfAndLeftEmpty) {
    installSampleData();
    std::filesystem::remove(installed("csv/PetSkill.csv"));
    std::filesystem::remove(installed("xml/strings.xml"));
    StderrCapture err;
    testing_support::LogCapture log;
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();

    EXPECT_EQ(err.countPrefix("filedata: "), 1u);
    EXPECT_EQ(store->getPetSkillTable(), nullptr);
    EXPECT_NE(store->getPetFaceTable(), nullptr);
    EXPECT_EQ(loadedTables(store), 47);
    EXPECT_EQ(store->getStrXML(), nullptr);
    EXPECT_TRUE(log.contains("read xml file failed "));
    EXPECT_STREQ(XMLParser::textOf(store->getStrXML(), "#"), "");
}

TEST_F(DataStoreTest, NoLoginMusicWithoutTheFile) {
    quietStore();
    EXPECT_EQ(musicStarts(), 0u);
}

struct ScaleCase {
    float width;
    float height;
    float factor;
};

class ScreenScaleFactorTest : public DataStoreTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScreenScaleFactorTest, NarrowerThanOnePointSevenScalesDown) {
    eng::Director::instance().setFrameSize({GetParam().width, GetParam().height});
    EXPECT_FLOAT_EQ(quietStore()->getScreenScaleFactor(), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenScaleFactorTest,
                         ::testing::Values(ScaleCase{800, 480, 0.7f}, ScaleCase{1280, 720, 1.0f},
                                           ScaleCase{1024, 600, 1.0f}, ScaleCase{1020, 600, 1.0f},
                                           ScaleCase{1019, 600, 0.7f}));

struct KeywordCase {
    const char* name;
    const char* rows;
    std::vector<std::string> keywords;
};

class KeywordTest : public DataStoreTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordTest, ListRunsFromIdOneToTheFirstGapOrNull) {
    writable.write("Resources/csv/keyword.csv",
                   std::string("keyword_id,key_word\nint,string\nid,word\n") + GetParam().rows);
    EXPECT_EQ(*quietStore()->getKeywordString(), GetParam().keywords);
}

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
    EXPECT_STREQ(csv_data_fid(store->getKeywordTable(), "1", "key_word"), "a");
    EXPECT_EQ(store->initKeyword(), 1);
    EXPECT_EQ(*store->getKeywordString(), (std::vector<std::string>{"a", "a"}));
}

TEST_F(DataStoreTest, DeletingAndAccessingAgainReloadsEverything) {
    installSampleData();
    addLoginMusic();
    eng::Director::instance().setFrameSize({1280, 720});
    GlobalDataMgr::sVisibleRect = {};
    GlobalDataMgr* store = quietStore();
    const eng::Size visible = eng::Director::instance().visibleSize();
    EXPECT_FLOAT_EQ(GlobalDataMgr::sVisibleRect.width, visible.width);
    EXPECT_FLOAT_EQ(GlobalDataMgr::sVisibleRect.height, visible.height);

    store->getBagGoodsVec()->push_back(std::make_unique<bag_goods_s>(bag_goods_s{1, 0, 3, 0, 2, 93011}));
    store->getPlayer()->bag_silver = 500;
    store->getStrAccount()->assign("player");
    store->setCurTaskID(17002);
    eng::WeakHandle<qzCanOperateTipMgr> hints(qzCanOperateTipMgr::getInstance());
    ASSERT_EQ(qzCanOperateTipMgr::getInstance(), hints.get());
    ASSERT_EQ(musicStarts(), 1u);

    GlobalDataMgr::purgeGlobalDataMgr();
    EXPECT_TRUE(hints.expired());
    EXPECT_FLOAT_EQ(GlobalDataMgr::sVisibleRect.width, visible.width);
    GlobalDataMgr::purgeGlobalDataMgr();  // none left: nothing happens

    StderrCapture err;
    GlobalDataMgr* again = GlobalDataMgr::sharedGlobalDataMgr();
    EXPECT_EQ(loadedTables(again), 48);
    EXPECT_EQ(err.countPrefix("filedata"), 0u);
    EXPECT_EQ(again->getKeywordString()->size(), 3u);
    EXPECT_TRUE(again->getBagGoodsVec()->empty());
    EXPECT_EQ(again->getPlayer()->bag_silver, 0u);
    EXPECT_TRUE(again->getStrAccount()->empty());
    EXPECT_EQ(again->getCurTaskID(), 0);
    EXPECT_EQ(musicStarts(), 2u);
    EXPECT_NE(qzCanOperateTipMgr::getInstance(), nullptr);
}

TEST(HintManagerTest, OneInstanceUntilPurged) {
    qzCanOperateTipMgr* first = qzCanOperateTipMgr::getInstance();
    EXPECT_EQ(qzCanOperateTipMgr::getInstance(), first);
    eng::WeakHandle<qzCanOperateTipMgr> handle(first);
    qzCanOperateTipMgr::purgeInstance();
    EXPECT_TRUE(handle.expired());
    qzCanOperateTipMgr::purgeInstance();
    eng::WeakHandle<qzCanOperateTipMgr> fresh(qzCanOperateTipMgr::getInstance());
    EXPECT_TRUE(fresh);
    qzCanOperateTipMgr::purgeInstance();
    EXPECT_TRUE(fresh.expired());
}

}  // namespace
