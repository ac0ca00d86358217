/*
 * Creates the data store on first access, loads it and takes it down again in a fixed order.
 * Loading reads each table file into a text buffer and parses it in place, then reads the text
 * table, starts the login music, collects the keywords and picks the screen scale. Teardown
 * releases records before tables and tables before their texts, because table cells point into
 * those buffers. The instance pointer stays set throughout both phases, so code reached from
 * either one finds this store.
 */
#include "Common/GlobalDataMgr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/ResourcesManager.h"
#include "Common/csv.h"
#include "Common/helpers.h"
#include "GameScene/UI/qzCanOperateTipMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

namespace {
constexpr const char* kStringsFile = "xml/strings.xml";
constexpr const char* kLoginMusic = "music/background/denglu.mp3";
constexpr double kWideScreenRatio = 1.7;
}  // namespace

GlobalDataMgr::VisibleRect GlobalDataMgr::sVisibleRect;
GlobalDataMgr* GlobalDataMgr::sInstance = nullptr;

GlobalDataMgr* GlobalDataMgr::sharedGlobalDataMgr() {
    if (!sInstance) {
        // Stored before the load runs: anything the load calls reaches this same instance.
        sInstance = new GlobalDataMgr;
        sInstance->load();
    }
    return sInstance;
}

GlobalDataMgr* GlobalDataMgr::currentGlobalDataMgr() { return sInstance; }

void GlobalDataMgr::purgeGlobalDataMgr() {
    // The destructor clears the pointer itself, at its own step of the teardown.
    delete sInstance;
}

GlobalDataMgr::~GlobalDataMgr() {
    releaseRecords();
    // No hint computed from this store's records may outlive it.
    qzCanOperateTipMgr::purgeInstance();
    m_pServerInfo.reset();
    m_pStrAccount.reset();
    unload();
    // Until here an access during the teardown reaches this store instead of loading a new one.
    if (sInstance == this) sInstance = nullptr;
}

void GlobalDataMgr::load() {
    eng::Director& director = eng::Director::instance();
    eng::Vec2 origin = director.visibleOrigin();
    eng::Size visible = director.visibleSize();
    sVisibleRect = {origin.x, origin.y, visible.width, visible.height};

    m_pServerInfo = std::make_unique<serverres_s>();
    m_OfflinePractice = {};
    m_pStrAccount = std::make_unique<std::string>();

    eng::log("load csv resource");
    loadTable(kKeywordTable);
    eng::log("load csv resource kPathTaskTable");
    // This range and the one below meet at neighbouring ids, so together with the keyword table
    // each table is loaded once. An id inserted between kGangDonateTable and kFunctionOpenTable
    // would be loaded by neither.
    for (int id = kTaskTable; id <= kGangDonateTable; ++id) loadTable(static_cast<TableId>(id));
    eng::log("load csv resource kPathTalentRiYueTable");
    eng::log("load csv resource end");
    for (int id = kFunctionOpenTable; id < kTableCount; ++id) loadTable(static_cast<TableId>(id));

    std::string strings = ResourcesManager::sharedResoucesManager()->getAbsulotePath(kStringsFile);
    m_pStrXML = XMLParser::parseWithFile(strings.c_str());
    if (!m_pStrXML) eng::log("read xml file failed ");

    m_PlayerTalentPoint = {};

    std::string music = eng::FileUtils::shared().fullPathForFilename(kLoginMusic);
    // A result of one character or none counts as no file found, and the login then starts without
    // music.
    if (music.size() > 1) eng::Audio::shared().playBackgroundMusic(music, true);

    // Reads the keyword table, so it has to come after that table's load.
    initKeyword();
    computeScreenScaleFactor();
}

void GlobalDataMgr::loadTable(TableId id) {
    const char* name = kTableFiles[id];
    std::string path = ResourcesManager::sharedResoucesManager()->getAbsulotePath(name);
    int32_t length = 0;
    char* text = filedata(path.c_str(), &length);
    // Recorded before parsing, so unload() can free the buffer whatever the parser returns; a
    // missing file leaves null here and in the table slot.
    m_tableTexts[id] = text;
    if (id == kActivityAwardResponseTable) eng::log("kPathActivityAwardResponse len %d ", length);
    if (id == kActivitySysUnfinishTaskTable) eng::log("kPath_aUnfinishTask len %d ", length);
    if (id == kPetFaceTable) eng::log("kPath_petFaceTable len %d ", length);
    if (!text) {
        if (id == kKeywordTable) {
            eng::log("filedata: %s not found", name);
        } else if (id == kActivitySysUnfinishTaskTable) {
            eng::log("filedata: kPath_aUnfinishTask");
        } else {
            log_perror("filedata");
        }
        return;
    }
    tableSlot(id) = parse_csv(text, static_cast<uint32_t>(length));
}

int GlobalDataMgr::initKeyword() {
    csv_s* table = getKeywordTable();
    // Ids must run without a gap: rows 1, 2 and 4 give two keywords, as the lookup of 3 ends the
    // loop.
    for (int id = 1;; ++id) {
        char key[16];
        snprintf(key, sizeof key, "%d", id);
        const char* found = csv_data_fid(table, key, "key_word");
        if (!found) break;
        // The cell lies in this store's own text buffer; the cut is meant to stick for later lookups.
        char* cell = const_cast<char*>(found);
        size_t length = strlen(cell);
        // A file with CRLF line ends can leave the carriage return on a row's last cell. It is cut
        // before the comparison below, since "NULL\r" would not count as the end mark.
        if (length > 0 && cell[length - 1] == '\r') cell[length - 1] = '\0';
        if (strcmp(cell, "NULL") == 0) break;
        m_KeywordString.emplace_back(cell);
    }
    return 1;
}

void GlobalDataMgr::computeScreenScaleFactor() {
    eng::Size frame = eng::Director::instance().frameSize();
    double width = frame.width;
    double height = frame.height;
    // A frame of 800 by 480 has a ratio of about 1.67 and gets 0.7; 1280 by 720 has about 1.78 and
    // gets 1.0. A height of 0 skips the division and also gets 1.0.
    bool narrow = height > 0 && width / height < kWideScreenRatio;
    m_fScreenScaleFactor = narrow ? 0.7f : 1.0f;
    eng::log("%f", static_cast<double>(m_fScreenScaleFactor));
}

void GlobalDataMgr::unload() {
    // Tables first: their cells point into the text buffers.
    for (int id = 0; id < kTableCount; ++id) {
        // A reference to the stored pointer, so the null below lands in the member itself.
        csv_s*& slot = tableSlot(static_cast<TableId>(id));
        free_csv(slot);
        slot = nullptr;
    }
    for (char*& text : m_tableTexts) {
        // Tables whose file was missing have null here, which free accepts.
        free(text);
        text = nullptr;
    }
    m_pStrXML.reset();
}

void GlobalDataMgr::emptyLoginLists() {
    m_BagInfoVec.clear();
    m_MoneyshopInfoVec.clear();
    m_PlayerTalentList.clear();
    m_ShortcutSkillList.clear();
}

// Covers the owning lists and maps. Records held by value, and containers of values such as
// m_GroupListVec, are left to the members' own destructors.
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
