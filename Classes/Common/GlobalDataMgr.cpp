#include "Common/GlobalDataMgr.h"

GlobalDataMgr::VisibleRect GlobalDataMgr::sVisibleRect;
std::unique_ptr<GlobalDataMgr> GlobalDataMgr::sInstance;

GlobalDataMgr* GlobalDataMgr::sharedGlobalDataMgr() {
    if (!sInstance) {
        // Stored before the load runs: anything the load calls reaches this same instance.
        sInstance.reset(new GlobalDataMgr);
        sInstance->load();
    }
    return sInstance.get();
}

void GlobalDataMgr::purgeGlobalDataMgr() {
    sInstance.reset();
}

GlobalDataMgr::~GlobalDataMgr() {
    releaseRecords();
    m_pServerInfo.reset();
    m_pStrAccount.reset();
    unload();
}

void GlobalDataMgr::load() {
    m_pServerInfo = std::make_unique<serverres_s>();
    m_pStrAccount = std::make_unique<std::string>();
    // Tables, text table, keyword list, login music and scale factor are loaded here.
}

void GlobalDataMgr::unload() {
    // Frees the tables, then their text buffers, then the text table.
}

void GlobalDataMgr::releaseRecords() {
    m_PlayerTalentList.clear();
    m_EquipVec.clear();
    m_BagInfoVec.clear();
    m_BagGoodsVec.clear();
    m_MoneyshopInfoVec.clear();
    m_MoneyshopGoodsVec.clear();
    m_RoleEquipVec.clear();
    m_PropVec.clear();
    m_PlayerSkillVec.clear();
    m_ShortcutSkillList.clear();
    m_PetSkillResVec.clear();
    m_PetFaceResVec.clear();
    m_TaskItemListVec.clear();
    m_YZQKTaskItemListVec.clear();
    m_RTaskItemListVec.clear();
    m_FriendList.clear();
    m_FriendBlackList.clear();
    m_SearchFriendList.clear();
    m_MessageChat.clear();
    m_MailListVec.clear();
    m_HeromeetPlayerResVec.clear();
    m_VipShopResVec.clear();
    m_ServerListVec.clear();
    m_NoticeSysVec.clear();
    m_RollingNoticeVec.clear();
    m_TitleList.clear();
    m_BaseEquipVec.clear();
    m_EquipIdVec.clear();
    m_EquipStrengthVec.clear();
    m_WearEquipVec.clear();
    m_ReservedVec.clear();
    m_TaskItemDataMap.clear();
    m_SmallNPCVec.clear();
    m_ActivityAwardResponseMap.clear();
}

acupoint_up_req_s* GlobalDataMgr::getAcupointUpReq() {
    m_AcupointUpReq = {};
    return &m_AcupointUpReq;
}
