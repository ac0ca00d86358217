/*
 * Checks the life cycle of the single global data store: created on first access, destroyed by a
 * purge, and built afresh on the next access. The central test fills the store, purges it and
 * requires the new one to look untouched, using one helper to write and another to verify. Other
 * tests cover what outlives a purge, namely the static visible rectangle and a download state
 * still held by a worker thread. The rest fix the accessors' special behaviour and compare the
 * list of tables to load with the list of installed files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <type_traits>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcesManager.h"

namespace {

// Looks at every byte of the record, padding included, so a record passes only if its whole memory
// was cleared and not just its named members.
template <class T>
bool allZero(const T& record) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Copying into a byte array is well defined only for trivially copyable types, which the
    // assertion above enforces at compile time.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &record, sizeof(T));
    for (unsigned char b : bytes)
        if (b != 0) return false;
    return true;
}

// Sets every byte to a nonzero value, so any byte that survives into a new store makes allZero
// fail. Use it only on plain records; it would destroy a string or a container.
template <class T>
void fill(T& record) {
    std::memset(static_cast<void*>(&record), 0x5A, sizeof(T));
}

// The store is global to the process, so each test purges it both before and after. The first
// makes the test independent of what ran earlier, the second runs the destructor even when the
// test leaves a store behind.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalDataMgr::purgeGlobalDataMgr(); }
    void TearDown() override { GlobalDataMgr::purgeGlobalDataMgr(); }
    // Fetched anew on each call, because a pointer kept across a purge would dangle.
    GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

    // Writes something into every kind of member, as the handlers and windows would.
    void dirty(GlobalDataMgr* s) {
        fill(*s->getPlayer());
        fill(*s->getTimeSync());
        fill(*s->getOperateGoodsRes());
        fill(*s->getServerInfo());
        fill(s->m_CreateRoleRes);
        *s->getStrAccount() = "account";
        // These containers own their records through unique_ptr, so the records have to be
        // released together with the store.
        s->getBagGoodsVec()->push_back(std::make_unique<bag_goods_s>());
        s->getMoneyshopGoodsVec()->push_back(std::make_unique<bag_goods_s>());
        s->getEquipVec()->push_back(std::make_unique<player_equip_res_s>());
        s->getServerListVec()->push_back(std::make_unique<serverres_s>());
        s->getMailListVec()->push_back(std::make_unique<mail_t>());
        s->getNoticeSysVec()->push_back(std::make_unique<notice_t>());
        s->m_YZQKTaskItemListVec.push_back(std::make_unique<tasklistres_s>());
        s->m_VipShopResVec.push_back(std::make_unique<vip_shop_res_s>());
        s->m_ReservedVec.push_back(std::make_unique<unused_record_s>());
        // These containers hold their records by value, with no separate allocation for each.
        s->getPlayerSkillBaseVec()->push_back(skill_sys_s{});
        s->getWarmPromptNoticeVec()->push_back(rolling_notice_t{});
        s->getGroupListMemberMap()->emplace(7u, group_list_member{});
        auto task = std::make_unique<tagTASKITEMDATA>();
        task->strName = "a task name longer than any small-string buffer, so it is allocated";
        s->getTaskItemDataMap()->emplace(17001, std::move(task));
        s->getSmallNPCVec()->emplace(16001, std::make_unique<npc_sys_s>());
        s->m_ActivityAwardResponseMap.emplace(1, std::make_unique<activity_award_response_res>());
        s->setCurTaskID(17001);
        s->setCurTaskType(1);
        s->setScreenScaleFactor(2.0f);
        *s->getOnlinePracticeTime() = 60;
        *s->getProgressType() = 3;
        s->m_nUnReadEmailCount = 2;
        s->m_nPacketSeq = 9;
    }

    // Uses EXPECT for most checks so that one run lists every member that is not clean. The list
    // has to be extended by hand when the store gains a member.
    void expectPristine(GlobalDataMgr* s) {
        EXPECT_TRUE(allZero(*s->getPlayer()));
        EXPECT_TRUE(allZero(*s->getTimeSync()));
        EXPECT_TRUE(allZero(*s->getOperateGoodsRes()));
        EXPECT_TRUE(allZero(*s->getFloatMsgStruct()));
        EXPECT_TRUE(allZero(*s->getOfflinePractice()));
        EXPECT_TRUE(allZero(*s->getPlayerTalentPointStruct()));
        EXPECT_TRUE(allZero(*s->getAutoFight()));
        EXPECT_TRUE(allZero(*s->getGangInfoRes()));
        EXPECT_TRUE(allZero(*s->getPropTempStruct()));
        EXPECT_TRUE(allZero(s->m_CreateRoleRes));
        EXPECT_TRUE(allZero(s->m_DownLineRes));
        EXPECT_TRUE(allZero(s->m_GuideGoodsInfo));
        // Stops before a null pointer is dereferenced. A fatal check here leaves only this helper,
        // not the test that called it.
        ASSERT_NE(s->getServerInfo(), nullptr);
        EXPECT_TRUE(allZero(*s->getServerInfo()));
        ASSERT_NE(s->getStrAccount(), nullptr);
        EXPECT_TRUE(s->getStrAccount()->empty());
        EXPECT_TRUE(s->getBagGoodsVec()->empty());
        EXPECT_TRUE(s->getMoneyshopGoodsVec()->empty());
        EXPECT_TRUE(s->getEquipVec()->empty());
        EXPECT_TRUE(s->getServerListVec()->empty());
        EXPECT_TRUE(s->getMailListVec()->empty());
        EXPECT_TRUE(s->m_YZQKTaskItemListVec.empty());
        EXPECT_TRUE(s->getPlayerSkillBaseVec()->empty());
        EXPECT_TRUE(s->getWarmPromptNoticeVec()->empty());
        EXPECT_TRUE(s->getGroupListMemberMap()->empty());
        EXPECT_TRUE(s->getTaskItemDataMap()->empty());
        EXPECT_TRUE(s->getSmallNPCVec()->empty());
        EXPECT_TRUE(s->m_ActivityAwardResponseMap.empty());
        EXPECT_EQ(s->getCurTaskID(), 0);
        EXPECT_EQ(s->getCurTaskType(), 0);
        // Set by the load from the frame (800 x 480 here), not carried over from the old store.
        EXPECT_FLOAT_EQ(s->getScreenScaleFactor(), 0.7f);
        EXPECT_EQ(*s->getOnlinePracticeTime(), 0u);
        EXPECT_EQ(*s->getProgressType(), 0);
        EXPECT_EQ(s->m_nUnReadEmailCount, 0);
        EXPECT_EQ(s->m_nPacketSeq, 0u);
        EXPECT_TRUE(s->getTaskItemData()->strName.empty());
        EXPECT_EQ(s->getTaskItemData()->nTaskID, 0);
        // The download state is atomic because a worker thread may write it, so it is read through
        // load.
        EXPECT_EQ(s->getDownloadState()->m_nDownloadPercent.load(), 0u);
        EXPECT_EQ(s->getDownloadState()->m_bDownloadComplete.load(), 0);
    }
};

TEST_F(StoreTest, ANewStoreIsZeroedAndEmpty) {
    expectPristine(store());
}

TEST_F(StoreTest, AccessReturnsTheOneStore) {
    GlobalDataMgr* first = store();
    // The address is compared, which shows that a second access does not build another store.
    EXPECT_EQ(store(), first);
    EXPECT_EQ(GlobalDataMgr::currentGlobalDataMgr(), first);
}

TEST_F(StoreTest, AskingForTheCurrentStoreNeverCreatesOne) {
    // Asked twice, so that a first call that quietly created a store would show up in the second.
    EXPECT_EQ(GlobalDataMgr::currentGlobalDataMgr(), nullptr);
    EXPECT_EQ(GlobalDataMgr::currentGlobalDataMgr(), nullptr);
    store();
    GlobalDataMgr::purgeGlobalDataMgr();
    EXPECT_EQ(GlobalDataMgr::currentGlobalDataMgr(), nullptr);
}

// LeakSanitizer reports any owned record the destructor leaves behind.
TEST_F(StoreTest, RecreatedStoreStartsPristineAndTheOldRecordsAreReleased) {
    // The order matters: without the purge in between, the next access would return the same
    // filled store.
    dirty(store());
    GlobalDataMgr::purgeGlobalDataMgr();
    expectPristine(store());
}

TEST_F(StoreTest, VisibleRectSurvivesTheStore) {
    store();
    // A static member belongs to the class and not to the instance, so destroying the store leaves
    // it alone.
    GlobalDataMgr::sVisibleRect = {1, 2, 800, 480};
    GlobalDataMgr::purgeGlobalDataMgr();
    store();
    EXPECT_EQ(GlobalDataMgr::sVisibleRect.width, 800);
    EXPECT_EQ(GlobalDataMgr::sVisibleRect.height, 480);
    // For the same reason the purge in TearDown cannot reset it, so the test does this itself for
    // those that follow.
    GlobalDataMgr::sVisibleRect = {};
}

// The getter returns the same object each time but clears it first. Callers must therefore fetch
// it once, fill it through that pointer and not call the getter again before the request has been
// used.
TEST_F(StoreTest, AcupointRequestIsZeroedOnEveryAccess) {
    acupoint_up_req_s* req = store()->getAcupointUpReq();
    req->operation = 1;
    req->role_id = 42;
    acupoint_up_req_s* again = store()->getAcupointUpReq();
    EXPECT_EQ(again, req);
    EXPECT_TRUE(allZero(*again));
}

TEST_F(StoreTest, PacketSequenceCarriesTheValueBeforeTheAdvanceAndWraps) {
    GlobalDataMgr* s = store();
    EXPECT_EQ(s->takePacketSeq(), 0u);
    EXPECT_EQ(s->takePacketSeq(), 1u);
    // Starts at the largest 32-bit value: that value is still handed out, and the unsigned advance
    // then wraps to 0.
    s->m_nPacketSeq = 0xFFFFFFFFu;
    EXPECT_EQ(s->takePacketSeq(), 0xFFFFFFFFu);
    EXPECT_EQ(s->takePacketSeq(), 0u);
}

TEST_F(StoreTest, TablesAreEmptyUntilLoaded) {
    GlobalDataMgr* s = store();
    EXPECT_EQ(s->getKeywordTable(), nullptr);
    EXPECT_EQ(s->getEveryDayWorkTable(), nullptr);
    EXPECT_EQ(s->m_pActivityAwardResponseTable, nullptr);
    EXPECT_EQ(s->getGemBaseTable(), nullptr);
    // The tables and the XML text are null pointers at this stage, while the keyword string below
    // is an object from the start and merely empty.
    EXPECT_EQ(s->getStrXML(), nullptr);
    EXPECT_TRUE(s->getKeywordString()->empty());
}

// The load order itself is checked against the whole list where the store loads (data_store_test).
TEST(StoreTables, EveryLoadedTableIsInstalled) {
    // A table the store loads from the data folder must be one the first start installs there.
    const auto& installed = ResourcesManager::sDataFileList;
    for (const char* file : GlobalDataMgr::kTableFiles) {
        // Both lists hold C strings, so the contents are compared with strcmp; comparing the
        // pointers would only test whether they share an address.
        EXPECT_TRUE(std::any_of(installed.begin(), installed.end(),
                                [&](const char* name) { return std::strcmp(name, file) == 0; }))
            << file;
    }
}

// The worker shares only the download state: it may finish after the store is gone.
TEST_F(StoreTest, DownloadStateIsSharedWithAWorkerAndOutlivesTheStore) {
    // This copy of the shared_ptr keeps the state alive once the store has dropped its own.
    std::shared_ptr<DownloadState> state = store()->getDownloadState();
    // Captured by value, so the thread has its own share in the ownership. It sets the completion
    // flag only after the last percentage.
    std::thread worker([state] {
        for (uint32_t p = 0; p <= 100; p += 10) state->m_nDownloadPercent.store(p);
        state->m_bDownloadComplete.store(1);
    });
    // Purges before the join, so the worker may still be writing while the store is destroyed.
    GlobalDataMgr::purgeGlobalDataMgr();
    worker.join();
    EXPECT_EQ(state->m_nDownloadPercent.load(), 100u);
    EXPECT_EQ(state->m_bDownloadComplete.load(), 1);
    // The new store gets its own state, so a finished download from the old one is not reported
    // again.
    EXPECT_EQ(store()->getDownloadState()->m_bDownloadComplete.load(), 0);
}

}  // namespace
