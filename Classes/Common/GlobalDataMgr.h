/*
 * Holds the state that the network side and the windows share, behind one instance reached through
 * static functions. Replies are written into members through the accessors, and windows later read
 * the same members through the same accessors, so no copy is passed along. Tables are filled once
 * when the store is created and stay in place until it is destroyed, while records and lists
 * change with the messages. The accessors take no lock; the download state is the one part built
 * for use by a second thread.
 */
#pragma once
// The game's data store: the data tables, the text table and every server record, record list
// and piece of shared interface state that outlives one message.
//
// Ownership: single records are held by value and keep the last reply of their kind; a pointer
// list (OwnedList) and an owning map (OwnedMap) own their records, so whoever refills one
// simply clears it; the store's destructor releases what remains. Callers never free what an
// accessor returns and keep it no longer than the store lives.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/DownloadState.h"
#include "Common/XMLParser.h"
#include "Common/records/activity.h"
#include "Common/records/bag.h"
#include "Common/records/equip.h"
#include "Common/records/fight.h"
#include "Common/records/gang.h"
#include "Common/records/login.h"
#include "Common/records/map.h"
#include "Common/records/notice.h"
#include "Common/records/pet.h"
#include "Common/records/player.h"
#include "Common/records/skill.h"
#include "Common/records/social.h"
#include "Common/records/task.h"
#include "Common/records/team.h"
#include "Common/records/unused.h"

// Declared only by name: this header just stores and passes pointers to it, so users of the store
// need the csv header only when they look into a table.
struct csv_s;

// Records are allocated one by one, so a record keeps its address while the list grows or is
// reordered. Erasing an entry or clearing the list destroys the record, and pointers to it end
// there. An entry may be null after its record was moved out, so searches test the entry first.
template <class T>
using OwnedList = std::vector<std::unique_ptr<T>>;
// Reading a missing key with [] inserts a null entry; find leaves the map as it is.
template <class K, class T>
using OwnedMap = std::map<K, std::unique_ptr<T>>;

// One object owns all this state, and its private constructor and destructor keep creation and
// deletion in the static functions below. Accessors that return the address of a member never give
// null. Those that return a stored pointer can: the table getters, getStrXML, getServerInfo and
// getStrAccount.
class GlobalDataMgr {
public:
    // The data tables in load order.
    enum TableId {
        // The numbers in these remarks count from 1, the values from 0: kTaskTable is marked 2 and
        // has index 1 in kTableFiles, m_tables and m_tableTexts.
        kKeywordTable,  // 1 "csv/keyword.csv"
        kTaskTable,  // 2 "csv/task.csv"
        kRTaskTable,  // 3 "csv/rtask.csv"
        kYZQKTaskTable,  // 4 "csv/yzqktask.csv"
        kRTaskAwardOptionTable,  // 5 "csv/rtask_award_option.csv"
        kNpcTable,  // 6 "csv/NPC_BaseInfo.csv"
        kMapMonsterTable,  // 7 "csv/MapMonster.csv"
        kGoodTable,  // 8 "csv/propbase.csv"
        kMonsterBaseTable,  // 9 "csv/MonsterBase.csv"
        kMapInfoTable,  // 10 "csv/MapInfo.csv"
        kSkillSysTable,  // 11 "csv/skill_system.csv"
        kEquipStrengthenTable,  // 12 "csv/equip_trengthen.csv"
        kSkillUpGradeTable,  // 13 "csv/skill_upgrade.csv"
        kEquipBaseNewTable,  // 14 "csv/equipBase_new.csv"
        kEqEnhanceNewTable,  // 15 "csv/eqEnhance_new.csv"
        kEqUpgradeTable,  // 16 "csv/eqUpgrade.csv"
        kEqRefineTable,  // 17 "csv/eqRefine.csv"
        kGameCopyTable,  // 18 "csv/GameCopy.csv"
        kLevelUpTable,  // 19 "csv/player_level_up.csv"
        kTalentHuaShanTable,  // 20 "csv/talent_huashan.csv"
        kTalentRiYueTable,  // 21 "csv/talent_riyue.csv"
        kActivitySysLevelAwardTable,  // 22 "csv/active_level_award.csv"
        kActivitySysSigninAwardTable,  // 23 "csv/active_signIn_award.csv"
        kActivitySysLoadAwardTable,  // 24 "csv/active_load_award.csv"
        kActivitySysOnlineAwardTable,  // 25 "csv/active_online_award.csv"
        kActivitySysActiveAwardTable,  // 26 "csv/active_points_award.csv"
        // The one table kept outside m_tables: its parsed form goes to
        // m_pActivityAwardResponseTable, while its text stays in m_tableTexts under this id like
        // the others.
        kActivityAwardResponseTable,  // 27 "csv/activity_award_response.csv"
        kActivitySysUnfinishTaskTable,  // 28 "csv/active_unfinish_task.csv"
        kPetFaceTable,  // 29 "csv/pet_face.csv"
        kPetSkillTable,  // 30 "csv/PetSkill.csv"
        kTradeSysGoodsTable,  // 31 "csv/tradeGoods.csv"
        kHonourGoodsTable,  // 32 "csv/honourGoods.csv"
        kTupuGoodsTable,  // 33 "csv/tupuGoods.csv"
        kEquipTipsBtnTable,  // 34 "csv/equipTipsBtn.csv"
        kTreasureMapTable,  // 35 "csv/treasure_map.csv"
        kCompetiveAwardTable,  // 36 "csv/competive_award.csv"
        kEqForgeTable,  // 37 "csv/equip_forge.csv"
        kPayAwardTable,  // 38 "csv/FirdtPayAward.csv"
        kPayBaseTable,  // 39 "csv/PayBase.csv"
        kShenShouRuleTable,  // 40 "csv/ShenShouRule.csv"
        kShenShouMonsterTable,  // 41 "csv/ShenShouMonster.csv"
        kShenShouBaseTable,  // 42 "csv/ShenShouBase.csv"
        kOfflinePracticeTable,  // 43 "csv/OfflinePractice.csv"
        // load() ends its first range with this id and begins the second with the next one, so the
        // two have to remain neighbours.
        kGangDonateTable,  // 44 "csv/gang_donate_table.csv"
        kFunctionOpenTable,  // 45 "csv/function_open_table.csv"
        kMigQianKunBaseTable,  // 46 "csv/MigQianKunBase.csv"
        kMigQianKunRewardTable,  // 47 "csv/MigQianKunReward.csv"
        kEveryDayWorkTable,  // 48 "csv/every_day_work_table.csv"
        // Not a table but the number of them, 48, which sizes the three arrays; it has to stay
        // last.
        kTableCount
    };
    // Indexed by TableId, so both lists must have the same order; swapping two names here would
    // put one file's rows behind the other's getter. A name left out still compiles and leaves a
    // null pointer at the end. The paths are relative and are resolved by the resources manager in
    // loadTable().
    static constexpr const char* kTableFiles[kTableCount] = {
        "csv/keyword.csv",
        "csv/task.csv",
        "csv/rtask.csv",
        "csv/yzqktask.csv",
        "csv/rtask_award_option.csv",
        "csv/NPC_BaseInfo.csv",
        "csv/MapMonster.csv",
        "csv/propbase.csv",
        "csv/MonsterBase.csv",
        "csv/MapInfo.csv",
        "csv/skill_system.csv",
        "csv/equip_trengthen.csv",
        "csv/skill_upgrade.csv",
        "csv/equipBase_new.csv",
        "csv/eqEnhance_new.csv",
        "csv/eqUpgrade.csv",
        "csv/eqRefine.csv",
        "csv/GameCopy.csv",
        "csv/player_level_up.csv",
        "csv/talent_huashan.csv",
        "csv/talent_riyue.csv",
        "csv/active_level_award.csv",
        "csv/active_signIn_award.csv",
        "csv/active_load_award.csv",
        "csv/active_online_award.csv",
        "csv/active_points_award.csv",
        "csv/activity_award_response.csv",
        "csv/active_unfinish_task.csv",
        "csv/pet_face.csv",
        "csv/PetSkill.csv",
        "csv/tradeGoods.csv",
        "csv/honourGoods.csv",
        "csv/tupuGoods.csv",
        "csv/equipTipsBtn.csv",
        "csv/treasure_map.csv",
        "csv/competive_award.csv",
        "csv/equip_forge.csv",
        "csv/FirdtPayAward.csv",
        "csv/PayBase.csv",
        "csv/ShenShouRule.csv",
        "csv/ShenShouMonster.csv",
        "csv/ShenShouBase.csv",
        "csv/OfflinePractice.csv",
        "csv/gang_donate_table.csv",
        "csv/function_open_table.csv",
        "csv/MigQianKunBase.csv",
        "csv/MigQianKunReward.csv",
        "csv/every_day_work_table.csv",
    };

    // Origin and size as the director reports them when a store loads; all zeros before the first
    // load.
    struct VisibleRect {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };
    // The visible area of the view; set by the first load and kept across re-creations.
    static VisibleRect sVisibleRect;

    // The one store, created and loaded on first access.
    static GlobalDataMgr* sharedGlobalDataMgr();
    // The store when one exists, else nothing; never creates one.
    static GlobalDataMgr* currentGlobalDataMgr();
    // Destroys the store (the only way to); the next access creates and loads a fresh one. The
    // teardown releases the records, the hint manager, the selected server and the account, the
    // tables and the text table, and only then clears the pointer, before the remaining members.
    static void purgeGlobalDataMgr();

    // A copy would hold the same table and text pointers, and both destructors would free them.
    GlobalDataMgr(const GlobalDataMgr&) = delete;
    GlobalDataMgr& operator=(const GlobalDataMgr&) = delete;

    // Empties the lists that the replies of a login fill by appending (bag and purse cells,
    // talents, skill shortcuts): a new login from the login screen starts them afresh, no world
    // window being open there to hold their records. The chat history stays.
    void emptyLoginLists();

    // Tables: the stored pointer, null when the file was missing.
    csv_s* getKeywordTable() { return m_tables[kKeywordTable]; }
    // The pointers are borrowed: unload() frees the tables, so a pointer kept across a purge is
    // dangling. A new table needs an id, a file name at the same position and a getter here;
    // loading and freeing follow from the id.
    csv_s* getTaskTable() { return m_tables[kTaskTable]; }
    csv_s* getRTaskTable() { return m_tables[kRTaskTable]; }
    csv_s* getYZQKTaskTable() { return m_tables[kYZQKTaskTable]; }
    csv_s* getRTaskAwardOptionTable() { return m_tables[kRTaskAwardOptionTable]; }
    csv_s* getNpcTable() { return m_tables[kNpcTable]; }
    csv_s* getMapMonsterTable() { return m_tables[kMapMonsterTable]; }
    csv_s* getGoodTable() { return m_tables[kGoodTable]; }
    csv_s* getMonsterBaseTable() { return m_tables[kMonsterBaseTable]; }
    csv_s* getMapInfoTable() { return m_tables[kMapInfoTable]; }
    csv_s* getSkillSysTable() { return m_tables[kSkillSysTable]; }
    csv_s* getEquipStrengthenTable() { return m_tables[kEquipStrengthenTable]; }
    csv_s* getSkillUpGradeTable() { return m_tables[kSkillUpGradeTable]; }
    csv_s* getEquipBaseNewTable() { return m_tables[kEquipBaseNewTable]; }
    csv_s* getEqEnhanceNewTable() { return m_tables[kEqEnhanceNewTable]; }
    csv_s* getEqUpgradeTable() { return m_tables[kEqUpgradeTable]; }
    csv_s* getEqRefineTable() { return m_tables[kEqRefineTable]; }
    csv_s* getGameCopyTable() { return m_tables[kGameCopyTable]; }
    csv_s* getLevelUpTable() { return m_tables[kLevelUpTable]; }
    csv_s* getTalentHuaShanTable() { return m_tables[kTalentHuaShanTable]; }
    csv_s* getTalentRiYueTable() { return m_tables[kTalentRiYueTable]; }
    csv_s* getActivitySysLevelAwardTable() { return m_tables[kActivitySysLevelAwardTable]; }
    csv_s* getActivitySysSigninAwardTable() { return m_tables[kActivitySysSigninAwardTable]; }
    csv_s* getActivitySysLoadAwardTable() { return m_tables[kActivitySysLoadAwardTable]; }
    csv_s* getActivitySysOnlineAwardTable() { return m_tables[kActivitySysOnlineAwardTable]; }
    csv_s* getActivitySysActiveAwardTable() { return m_tables[kActivitySysActiveAwardTable]; }
    // The table before this one in the enum has no getter; its pointer is read from the public
    // m_pActivityAwardResponseTable.
    csv_s* getActivitySysUnfinishTaskTable() { return m_tables[kActivitySysUnfinishTaskTable]; }
    csv_s* getPetFaceTable() { return m_tables[kPetFaceTable]; }
    csv_s* getPetSkillTable() { return m_tables[kPetSkillTable]; }
    csv_s* getTradeSysGoodsTable() { return m_tables[kTradeSysGoodsTable]; }
    csv_s* getHonourGoodsTable() { return m_tables[kHonourGoodsTable]; }
    csv_s* getTupuGoodsTable() { return m_tables[kTupuGoodsTable]; }
    csv_s* getEquipTipsBtnTable() { return m_tables[kEquipTipsBtnTable]; }
    csv_s* getTreasureMapTable() { return m_tables[kTreasureMapTable]; }
    csv_s* getCompetiveAwardTable() { return m_tables[kCompetiveAwardTable]; }
    csv_s* getEqForgeTable() { return m_tables[kEqForgeTable]; }
    csv_s* getPayAwardTable() { return m_tables[kPayAwardTable]; }
    csv_s* getPayBaseTable() { return m_tables[kPayBaseTable]; }
    csv_s* getShenShouRuleTable() { return m_tables[kShenShouRuleTable]; }
    csv_s* getShenShouMonsterTable() { return m_tables[kShenShouMonsterTable]; }
    csv_s* getShenShouBaseTable() { return m_tables[kShenShouBaseTable]; }
    csv_s* getOfflinePracticeTable() { return m_tables[kOfflinePracticeTable]; }
    csv_s* getGangDonateTable() { return m_tables[kGangDonateTable]; }
    csv_s* getFunctionOpenTable() { return m_tables[kFunctionOpenTable]; }
    csv_s* getMigQianKunBaseTable() { return m_tables[kMigQianKunBaseTable]; }
    csv_s* getMigQianKunRewardTable() { return m_tables[kMigQianKunRewardTable]; }
    csv_s* getEveryDayWorkTable() { return m_tables[kEveryDayWorkTable]; }
    csv_s* getGemBaseTable() { return nullptr; }  // never loaded
    // Null when the text file could not be parsed, in which case load() only logs the failure and
    // goes on, so callers have to test it.
    XMLParser* getStrXML() { return m_pStrXML.get(); }
    // These strings are copies of the table's cells, so editing the list leaves the keyword table
    // unchanged.
    std::vector<std::string>* getKeywordString() { return &m_KeywordString; }
    // Fills the keyword list from the keyword table (ids 1, 2, ... up to the first gap or "NULL").
    int initKeyword();
    // Either 0.7 or 1.0 once loading is done. It is computed as the last step of load(), so code
    // that load() calls earlier still reads 0.
    float getScreenScaleFactor() const { return m_fScreenScaleFactor; }
    // Takes the value as given, without limits. It lasts as long as this store; the next one
    // computes its own factor again.
    void setScreenScaleFactor(float factor) { m_fScreenScaleFactor = factor; }

    // Player and growth.
    player_subset* getPlayer() { return &m_Player; }
    // As with the other records held by value, the address stays the same for the store's whole
    // life while the content is replaced by later replies. Whoever needs the values of one
    // particular reply has to copy them.
    level_up_res_s* getLevelUpRes() { return &m_LevelUpRes; }
    player_attribute_res_s* getPlayerAttributeResStruct() { return &m_PlayerAttributeRes; }
    reward_exp_res_s* getRewardExpRes() { return &m_RewardExpRes; }
    other_reward_res_s* getOtherRewardRes() { return &m_OtherRewardRes; }
    reward_cultivation_res_s* getRewardCultivationRes() { return &m_RewardCultivationRes; }
    float_msg_s* getFloatMsgStruct() { return &m_FloatMsg; }
    arms_equip_res_s* getArmsEquipRes() { return &m_ArmsEquipRes; }
    acupoint_res_s* getAcupointRes() { return &m_AcupointRes; }
    // Zeroes the request before handing it out, so no field of an earlier request leaks in.
    acupoint_up_req_s* getAcupointUpReq();
    acupoint_up_res_s* getAcupointUpRes() { return &m_AcupointUpRes; }
    // Login replies append to this list, so without emptyLoginLists() before a new login the
    // talents of the earlier one would stand in front of the new ones.
    OwnedList<talent_base_res>* getPlayerTalentList() { return &m_PlayerTalentList; }
    talent_point_res_s* getPlayerTalentPointStruct() { return &m_PlayerTalentPoint; }
    talent_learn_res_s* getTalentLearnResStruct() { return &m_TalentLearnRes; }
    talent_reset_res_s* getTalentResetResStruct() { return &m_TalentResetRes; }

    // Equipment and workshop.
    OwnedList<player_equip_res_s>* getEquipVec() { return &m_EquipVec; }
    eq_intensify_res_s* getEqIntensifyResStruct() { return &m_EqIntensifyRes; }
    // Each workshop reply has a record of its own, so a reply to one operation leaves the result
    // of another readable.
    eq_punch_res_s* getEqPunchResStruct() { return &m_EqPunchRes; }
    prop_compound_res_s* getPropCompouseResStruct() { return &m_PropCompoundRes; }
    gemmounting_res_s* getGemMountResStruct() { return &m_GemMountRes; }
    gem_remove_res_s* getGemRemoveResStruct() { return &m_GemRemoveRes; }
    equip_refine_res_s* getEqRefineResStruct() { return &m_EqRefineRes; }
    eq_up_res_s* getEqUpResStruct() { return &m_EqUpRes; }
    eq_forge_res_s* getEqForgeResStruct() { return &m_EqForgeRes; }

    // Bag, purse and items.
    OwnedList<bag_sys_s>* getBagInfoVec() { return &m_BagInfoVec; }
    // BagGlobalDataLogic edits this list between full pushes: it changes counts, appends new
    // records, erases those whose count reaches 0 and moves records to or from the purse list. An
    // iterator or index kept across a report may therefore no longer fit.
    OwnedList<bag_goods_s>* getBagGoodsVec() { return &m_BagGoodsVec; }
    OwnedList<moneyshop_res_s>* getMoneyshopInfoVec() { return &m_MoneyshopInfoVec; }
    // Has the same record type as the bag list, which lets a record change lists by handing over
    // its pointer. The record's location field is rewritten on the way, to 1 in the purse and 0 in
    // the bag.
    OwnedList<bag_goods_s>* getMoneyshopGoodsVec() { return &m_MoneyshopGoodsVec; }
    // Handed to the observers by address, not as a copy, so an observer that needs the report
    // later has to copy it before the next one is written here.
    operate_goods_res_s* getOperateGoodsRes() { return &m_OperateGoodsRes; }
    operate_money_res_s* getOperateMoneyRes() { return &m_OperateMoneyRes; }
    open_cell_res_s* getOpenCellRes() { return &m_OpenCellRes; }
    use_prop_res_s* getUsePropRes() { return &m_UsePropRes; }
    prop_temp_s* getPropTempStruct() { return &m_PropTemp; }
    // Same record type as getEquipVec but a separate list. A record has one owner, so it can be in
    // only one of the two; showing it in both takes a copy.
    OwnedList<player_equip_res_s>* getRoleEquipVec() { return &m_RoleEquipVec; }
    OwnedList<prop_temp_s>* getPropVec() { return &m_PropVec; }

    // Skills and fight.
    std::vector<skill_sys_s>* getPlayerSkillBaseVec() { return &m_PlayerSkillBaseVec; }
    // Holds separately allocated records, whereas getPlayerSkillBaseVec holds the same type by
    // value. There, growth can move the elements and end pointers to them; here, such pointers
    // stay valid until the record is erased.
    OwnedList<skill_sys_s>* getPlayerSkillVec() { return &m_PlayerSkillVec; }
    // Filled by appending during a login, and therefore one of the four lists that
    // emptyLoginLists() clears.
    OwnedList<skill_shortcutkey_res_s>* getPlayerShortcutSkillList() { return &m_ShortcutSkillList; }
    learn_skill_res_s* getLearnSkillResStruct() { return &m_LearnSkillRes; }
    fight_res_s* getFightRes() { return &m_FightRes; }
    battle_damage_q* getFightReq() { return &m_FightReq; }
    auto_fight_res_s* getAutoFight() { return &m_AutoFight; }
    time_sync_s* getTimeSync() { return &m_TimeSync; }

    // Pets.
    player_pet_res_s* getPetAttrRes() { return &m_PetAttrRes; }
    // A second record of the type that getPetAttrRes returns; writing one leaves the other as it
    // was.
    player_pet_res_s* getPetCompreRes() { return &m_PetCompreRes; }
    OwnedList<pet_skill_res_s>* getPetSkillResVec() { return &m_PetSkillResVec; }
    OwnedList<pet_facade_s>* getPetFaceResVec() { return &m_PetFaceResVec; }

    // Tasks and practice.
    OwnedList<tasklistres_s>* getTaskItemListVec() { return &m_TaskItemListVec; }
    OwnedList<rtasklistres_s>* getRTaskItemListVec() { return &m_RTaskItemListVec; }
    finish_task_res_s* getTaskConfirmRes() { return &m_TaskConfirmRes; }
    // Owns one record for each int key, so replacing the pointer under a key destroys the former
    // record.
    OwnedMap<int, tagTASKITEMDATA>* getTaskItemDataMap() { return &m_TaskItemDataMap; }
    // A single record outside the map above; changing it does not reach the map's entries.
    tagTASKITEMDATA* getTaskItemData() { return &m_TaskItemData; }
    // The id and the type below are independent numbers, both 0 in a new store. Setting one
    // neither changes nor checks the other.
    int getCurTaskID() const { return m_nCurTaskID; }
    void setCurTaskID(int id) { m_nCurTaskID = id; }
    int getCurTaskType() const { return m_nCurTaskType; }
    void setCurTaskType(int type) { m_nCurTaskType = type; }
    game_copy_res_s* getGameCopyInfo() { return &m_GameCopyInfo; }
    offline_practice_res_s* getOfflinePractice() { return &m_OfflinePractice; }
    // Gives the address of the number, so it is both read and written through this pointer; there
    // is no separate setter.
    uint32_t* getOnlinePracticeTime() { return &m_nOnlinePracticeTime; }

    // Friends, chat and mail.
    OwnedList<friend_listsres_s>* getFriendList() { return &m_FriendList; }
    OwnedList<friend_blacklistsres_s>* getFriendBlackList() { return &m_FriendBlackList; }
    OwnedList<friend_looksres_s>* getSearchFriendList() { return &m_SearchFriendList; }
    OwnedList<message_chat>* getMessageChat() { return &m_MessageChat; }
    OwnedList<mail_t>* getMailListVec() { return &m_MailListVec; }

    // Team.
    std::vector<group_list_q>* getGroupListVec() { return &m_GroupListVec; }
    // Members are held by value, yet inserting or erasing one member leaves pointers to the others
    // valid, as std::map does not move its elements.
    std::map<uint32_t, group_list_member>* getGroupListMemberMap() { return &m_GroupListMemberMap; }
    // Separate from the map above, with the same key and value types, so the two groups can be
    // filled and cleared without touching each other.
    std::map<uint32_t, group_list_member>* getGameCopyGroupListMemberMap() {
        return &m_GameCopyGroupListMemberMap;
    }
    uint32_t* getPlayerTeam() { return &m_nPlayerTeam; }
    // The group requests come back as they were last filled, unlike the acupoint request, which is
    // zeroed on each access. A sender has to set all the fields it sends, or a value from the
    // previous request goes out again.
    group_list_req_s* getGroupListReq() { return &m_GroupListReq; }
    group_triple_req_s* getGroupInvitedReq() { return &m_GroupInvitedReq; }
    group_pair_req_s* getGroupAcceptReq() { return &m_GroupAcceptReq; }
    group_pair_req_s* getGroupDeclineReq() { return &m_GroupDeclineReq; }
    group_pair_req_s* getGroupDismissReq() { return &m_GroupDismissReq; }
    group_triple_req_s* getGroupChangeReq() { return &m_GroupChangeReq; }
    group_triple_req_s* getGroupKickReq() { return &m_GroupKickReq; }
    group_pair_req_s* getGroupExitReq() { return &m_GroupExitReq; }
    group_pair_req_s* getGroupCreateReq() { return &m_GroupCreateReq; }
    // The group replies share one type, so the getter alone tells which reply a record belongs to;
    // a kick reply does not overwrite an invitation reply.
    group_value_res_s* getGroupInvitedRes() { return &m_GroupInvitedRes; }
    group_value_res_s* getGroupAcceptRes() { return &m_GroupAcceptRes; }
    group_value_res_s* getGroupDismissRes() { return &m_GroupDismissRes; }
    group_value_res_s* getGroupChangeRes() { return &m_GroupChangeRes; }
    group_value_res_s* getGroupKickRes() { return &m_GroupKickRes; }
    group_value_res_s* getGroupCreateRes() { return &m_GroupCreateRes; }
    group_inviting_res_s* getGroupInvitingRes() { return &m_GroupInvitingRes; }
    group_value_res_s* getGroupDeclineRes() { return &m_GroupDeclineRes; }
    group_dismiss_s* getGroupDismissStruct() { return &m_GroupDismiss; }

    // Activities, arena, gang and VIP.
    active_res_s* getActiveResStruct() { return &m_ActiveRes; }
    liveness_res_s* getActiveLivenessRes() { return &m_ActiveLivenessRes; }
    OwnedList<heromeet_player_res_s>* getHeromeetPlayerResVec() { return &m_HeromeetPlayerResVec; }
    heromeet_player_base_res_s* getHeromeetPlayerBaseRes() { return &m_HeromeetPlayerBaseRes; }
    heromeet_challenge_res_s* getHeromeetChallengeRes() { return &m_HeromeetChallengeRes; }
    heromeet_info_s* getHeromeetInfoStruct() { return &m_HeromeetInfo; }
    money_tree_info_res_s* getMoneyTreeInfoStruct() { return &m_MoneyTreeInfo; }
    gang_info_res_s* getGangInfoRes() { return &m_GangInfoRes; }
    player_in_gang_s* getPlayerInfoInGang() { return &m_PlayerInfoInGang; }

    // Servers, login and update.
    OwnedList<serverres_s>* getServerListVec() { return &m_ServerListVec; }
    // Zeroed by load(), and null after clearServerInfo() until a new store is loaded, so callers
    // have to test it.
    serverres_s* getServerInfo() { return m_pServerInfo.get(); }
    // No server chosen, as before the server list (tests); the next load makes the record again.
    void clearServerInfo() { m_pServerInfo.reset(); }
    choose_server_res_s* getChooseServerResStruct() { return &m_ChooseServerRes; }
    login_verify_res_s* getULoginVerify() { return &m_ULoginVerify; }
    login_verify_s* getLoginVerify() { return &m_LoginVerify; }
    // An empty string in a new store. The destructor drops it before the tables, so code that
    // reaches the store late in the teardown gets null.
    std::string* getStrAccount() { return m_pStrAccount.get(); }
    version_update_res_s* getVersionUpdateResStruct() { return &m_VersionUpdateRes; }
    // Points at the stored byte itself; a write through it is seen by the next reader at once.
    uint8_t* getProgressType() { return &m_nProgressType; }
    // The header carries the value before the advance; after 0xFFFFFFFF comes 0.
    uint32_t takePacketSeq() { return m_nPacketSeq++; }
    // The download worker keeps its own reference; it never needs the store itself.
    std::shared_ptr<DownloadState> getDownloadState() const { return m_pDownloadState; }
    // A new download's state, which becomes the store's; the worker of an earlier download keeps its
    // own, whose done flag stays set.
    std::shared_ptr<DownloadState> newDownloadState() {
        // A fresh object is needed because the done flag is never cleared: reusing the old one
        // would report the new download as finished at once. Only the fields inside are atomic.
        // The shared pointer is not, so replacing it here and copying it in getDownloadState()
        // belong on the same thread.
        m_pDownloadState = std::make_shared<DownloadState>();
        return m_pDownloadState;
    }

    // Notices and map.
    OwnedList<notice_t>* getNoticeSysVec() { return &m_NoticeSysVec; }
    // Owns its notices one by one, while getWarmPromptNoticeVec holds the same type by value;
    // taking a notice from one to the other means copying its content.
    OwnedList<rolling_notice_t>* getRollingNoticeVec() { return &m_RollingNoticeVec; }
    // Growth of this vector can move the notices, so a pointer to an element does not outlast an
    // append.
    std::vector<rolling_notice_t>* getWarmPromptNoticeVec() { return &m_WarmPromptNoticeVec; }
    // A map in spite of its name: entries are found by their int key, and a walk goes in ascending
    // key order, not in order of arrival.
    OwnedMap<int, npc_sys_s>* getSmallNPCVec() { return &m_SmallNPCVec; }

    // Members that nothing fills or reads.
    OwnedList<unused_record_s>* getTitleList() { return &m_TitleList; }
    OwnedList<unused_record_s>* getBaseEquipVec() { return &m_BaseEquipVec; }
    OwnedList<unused_record_s>* getEquipIdVec() { return &m_EquipIdVec; }
    OwnedList<unused_record_s>* getEquipStrengthVec() { return &m_EquipStrengthVec; }
    OwnedList<unused_record_s>* getWearEquipVec() { return &m_WearEquipVec; }
    actor_object_s* getActorObject() { return &m_ActorObject; }
    player_struct_ss* getplayer_struct_ss() { return &m_PlayerStructSs; }
    skill_res_s* getPlayerSkillUpgradeStruct() { return &m_PlayerSkillUpgrade; }
    skill_shortcutkey_res_s* getSkillShortcutKeyResStruct() { return &m_SkillShortcutKeyRes; }
    level_reward_res_s* getLevelRewardRes() { return &m_LevelRewardRes; }
    signin_res_s* getSigninRes() { return &m_SigninRes; }
    liveness_point_res_s* getActiveLivenessPointsRes() { return &m_ActiveLivenessPointsRes; }
    online_reward_res_s* getOnlineRewardRes() { return &m_OnlineRewardRes; }
    overlap_reward_res_s* getOverlapRewardRes() { return &m_OverlapRewardRes; }
    clear_cool_time_res_s* getClearCoolTimeRes() { return &m_ClearCoolTimeRes; }
    win_streak_res_s* getWinStreakRes() { return &m_WinStreakRes; }
    buy_goods_res_s* getBuyPropRes() { return &m_BuyPropRes; }
    sale_prop_res_s* getSellPropRes() { return &m_SellPropRes; }
    pet_result_res_s* getPetUpRes() { return &m_PetUpRes; }
    wash_skill_res_s* getWashSkillRes() { return &m_WashSkillRes; }
    group_value_res_s* getGroupExitRes() { return &m_GroupExitRes; }

    // Members read and written directly by name.
    OwnedList<tasklistres_s> m_YZQKTaskItemListVec;
    // The braces matter for plain records: the store's constructor is defaulted, so without them
    // the numbers in such a record would start undefined instead of 0.
    guide_goods_info_s m_GuideGoodsInfo{};
    friend_operate_res_s m_FriendOperateRes{};
    mail_operate_res_s m_MailOperateRes{};
    // A number of its own, not derived from m_MailListVec; clearing or refilling that list leaves
    // it unchanged.
    int32_t m_nUnReadEmailCount = 0;
    OwnedMap<int, activity_award_response_res> m_ActivityAwardResponseMap;
    activity_award_response_res m_ActivityAwardResponse{};
    // Public to read, but owned by the store: tableSlot() leads loadTable() and unload() here, so
    // it is parsed and freed with the other tables. Freeing it elsewhere would free it twice. It
    // is null when the file was missing.
    csv_s* m_pActivityAwardResponseTable = nullptr;
    answer_question_res_s m_AnswerQuestionRes{};
    league_skill_res_s m_LeagueSkillRes{};
    vip_open_res_s m_VipOpenRes{};
    OwnedList<vip_shop_res_s> m_VipShopResVec;
    create_role_res_s m_CreateRoleRes{};
    down_line_res_s m_DownLineRes{};
    // Advanced by takePacketSeq(), which returns 0 for the first packet, then 1, 2 and so on.
    // Reading it directly gives the number the next packet will carry without using it up. A new
    // store starts at 0 again.
    uint32_t m_nPacketSeq = 0;
    OwnedList<unused_record_s> m_ReservedVec;

private:
    // Private together with the destructor, so a store cannot be made on the stack, and a delete
    // outside the class does not compile.
    GlobalDataMgr() = default;
    ~GlobalDataMgr();

    // The load sequence of a new store: the selected-server record and account, then the
    // tables, text table, keyword list, login music and scale factor.
    void load();
    // Frees what load() acquired beyond the members' own destructors (tables, then their texts,
    // then the text table). Runs after the records are released.
    void unload();
    // The first step of the destructor, run while the instance pointer is still set and the tables
    // are still loaded. A new owning list or map belongs in it too, or its records would outlive
    // the tables.
    void releaseRecords();
    // Meant to run once per id in a store's life: a second call would overwrite the text pointer,
    // and the first buffer could no longer be freed.
    void loadTable(TableId id);
    // Sets the factor from the shape of the frame, not its size, so frames of 800 by 480 and 1600
    // by 960 get the same value.
    void computeScreenScaleFactor();
    // Returns the stored pointer by reference, so loading can set it and unloading can null it.
    // Code that writes or frees a table has to go through it; indexing m_tables directly would
    // miss the activity award response table.
    csv_s*& tableSlot(TableId id) {
        return id == kActivityAwardResponseTable ? m_pActivityAwardResponseTable : m_tables[id];
    }

    // Owns the store; cleared by its destructor.
    static GlobalDataMgr* sInstance;

    // All null until load() runs. The entry at kActivityAwardResponseTable stays null for good,
    // since tableSlot() leads elsewhere for that id.
    csv_s* m_tables[kTableCount] = {};
    // Each table's whole file; its cells point into it, so it lives as long as the table.
    char* m_tableTexts[kTableCount] = {};
    // The store's reference to the text table, given up at the end of unload(). Raw pointers from
    // getStrXML() do not count as references and do not keep it alive.
    eng::RefPtr<XMLParser> m_pStrXML;
    // Filled once by load(). initKeyword() appends without clearing, so calling it again on the
    // same store would list the keywords twice.
    std::vector<std::string> m_KeywordString;
    float m_fScreenScaleFactor = 0;

    // Its bag and purse amounts are changed in place by BagGlobalDataLogic, so a displayed amount
    // has to be read again after a money report.
    player_subset m_Player{};
    level_up_res_s m_LevelUpRes{};
    player_attribute_res_s m_PlayerAttributeRes{};
    reward_exp_res_s m_RewardExpRes{};
    other_reward_res_s m_OtherRewardRes{};
    reward_cultivation_res_s m_RewardCultivationRes{};
    float_msg_s m_FloatMsg{};
    arms_equip_res_s m_ArmsEquipRes{};
    acupoint_res_s m_AcupointRes{};
    // There is one request only: calling its getter again also wipes what was filled in through a
    // pointer from an earlier call.
    acupoint_up_req_s m_AcupointUpReq{};
    acupoint_up_res_s m_AcupointUpRes{};
    OwnedList<talent_base_res> m_PlayerTalentList;
    talent_point_res_s m_PlayerTalentPoint{};
    talent_learn_res_s m_TalentLearnRes{};
    talent_reset_res_s m_TalentResetRes{};

    OwnedList<player_equip_res_s> m_EquipVec;
    eq_intensify_res_s m_EqIntensifyRes{};
    eq_punch_res_s m_EqPunchRes{};
    prop_compound_res_s m_PropCompoundRes{};
    gemmounting_res_s m_GemMountRes{};
    gem_remove_res_s m_GemRemoveRes{};
    equip_refine_res_s m_EqRefineRes{};
    eq_up_res_s m_EqUpRes{};
    eq_forge_res_s m_EqForgeRes{};

    OwnedList<bag_sys_s> m_BagInfoVec;
    OwnedList<bag_goods_s> m_BagGoodsVec;
    OwnedList<moneyshop_res_s> m_MoneyshopInfoVec;
    OwnedList<bag_goods_s> m_MoneyshopGoodsVec;
    // Overwritten by the next goods report; the lasting result of a report is in the bag and purse
    // lists.
    operate_goods_res_s m_OperateGoodsRes{};
    operate_money_res_s m_OperateMoneyRes{};
    open_cell_res_s m_OpenCellRes{};
    use_prop_res_s m_UsePropRes{};
    prop_temp_s m_PropTemp{};
    OwnedList<player_equip_res_s> m_RoleEquipVec;
    OwnedList<prop_temp_s> m_PropVec;

    std::vector<skill_sys_s> m_PlayerSkillBaseVec;
    OwnedList<skill_sys_s> m_PlayerSkillVec;
    OwnedList<skill_shortcutkey_res_s> m_ShortcutSkillList;
    learn_skill_res_s m_LearnSkillRes{};
    fight_res_s m_FightRes{};
    battle_damage_q m_FightReq{};
    auto_fight_res_s m_AutoFight{};
    time_sync_s m_TimeSync{};

    player_pet_res_s m_PetAttrRes{};
    player_pet_res_s m_PetCompreRes{};
    OwnedList<pet_skill_res_s> m_PetSkillResVec;
    OwnedList<pet_facade_s> m_PetFaceResVec;

    OwnedList<tasklistres_s> m_TaskItemListVec;
    OwnedList<rtasklistres_s> m_RTaskItemListVec;
    finish_task_res_s m_TaskConfirmRes{};
    OwnedMap<int, tagTASKITEMDATA> m_TaskItemDataMap;
    tagTASKITEMDATA m_TaskItemData;
    int m_nCurTaskID = 0;
    int m_nCurTaskType = 0;
    game_copy_res_s m_GameCopyInfo{};
    offline_practice_res_s m_OfflinePractice{};
    uint32_t m_nOnlinePracticeTime = 0;

    OwnedList<friend_listsres_s> m_FriendList;
    OwnedList<friend_blacklistsres_s> m_FriendBlackList;
    OwnedList<friend_looksres_s> m_SearchFriendList;
    OwnedList<message_chat> m_MessageChat;
    OwnedList<mail_t> m_MailListVec;

    // Held by value, so neither releaseRecords() nor emptyLoginLists() touches it; its content
    // stays until it is replaced or the store ends.
    std::vector<group_list_q> m_GroupListVec;
    std::map<uint32_t, group_list_member> m_GroupListMemberMap;
    std::map<uint32_t, group_list_member> m_GameCopyGroupListMemberMap;
    uint32_t m_nPlayerTeam = 0;
    group_list_req_s m_GroupListReq{};
    group_triple_req_s m_GroupInvitedReq{};
    group_pair_req_s m_GroupAcceptReq{};
    group_pair_req_s m_GroupDeclineReq{};
    group_pair_req_s m_GroupDismissReq{};
    group_triple_req_s m_GroupChangeReq{};
    group_triple_req_s m_GroupKickReq{};
    group_pair_req_s m_GroupExitReq{};
    group_pair_req_s m_GroupCreateReq{};
    group_value_res_s m_GroupInvitedRes{};
    group_value_res_s m_GroupAcceptRes{};
    group_value_res_s m_GroupDismissRes{};
    group_value_res_s m_GroupChangeRes{};
    group_value_res_s m_GroupKickRes{};
    group_value_res_s m_GroupCreateRes{};
    group_inviting_res_s m_GroupInvitingRes{};
    group_value_res_s m_GroupDeclineRes{};
    group_dismiss_s m_GroupDismiss{};

    active_res_s m_ActiveRes{};
    liveness_res_s m_ActiveLivenessRes{};
    OwnedList<heromeet_player_res_s> m_HeromeetPlayerResVec;
    heromeet_player_base_res_s m_HeromeetPlayerBaseRes{};
    heromeet_challenge_res_s m_HeromeetChallengeRes{};
    heromeet_info_s m_HeromeetInfo{};
    money_tree_info_res_s m_MoneyTreeInfo{};
    gang_info_res_s m_GangInfoRes{};
    player_in_gang_s m_PlayerInfoInGang{};

    // The selected server below is a record of its own, not an entry of this list, so refilling
    // the list does not end the selection.
    OwnedList<serverres_s> m_ServerListVec;
    // A pointer rather than a plain member, so that null can stand for no server chosen.
    std::unique_ptr<serverres_s> m_pServerInfo;
    choose_server_res_s m_ChooseServerRes{};
    login_verify_res_s m_ULoginVerify{};
    login_verify_s m_LoginVerify{};
    // Allocated by load() and released by the destructor ahead of the tables, which a plain member
    // could not be, since members go only after the destructor's body.
    std::unique_ptr<std::string> m_pStrAccount;
    version_update_res_s m_VersionUpdateRes{};
    uint8_t m_nProgressType = 0;
    // Created with the store, so getDownloadState() gives a valid state with 0 percent even before
    // a first download.
    std::shared_ptr<DownloadState> m_pDownloadState = std::make_shared<DownloadState>();

    OwnedList<notice_t> m_NoticeSysVec;
    OwnedList<rolling_notice_t> m_RollingNoticeVec;
    std::vector<rolling_notice_t> m_WarmPromptNoticeVec;
    OwnedMap<int, npc_sys_s> m_SmallNPCVec;

    OwnedList<unused_record_s> m_TitleList;
    OwnedList<unused_record_s> m_BaseEquipVec;
    OwnedList<unused_record_s> m_EquipIdVec;
    OwnedList<unused_record_s> m_EquipStrengthVec;
    OwnedList<unused_record_s> m_WearEquipVec;
    actor_object_s m_ActorObject{};
    player_struct_ss m_PlayerStructSs{};
    skill_res_s m_PlayerSkillUpgrade{};
    skill_shortcutkey_res_s m_SkillShortcutKeyRes{};
    level_reward_res_s m_LevelRewardRes{};
    signin_res_s m_SigninRes{};
    liveness_point_res_s m_ActiveLivenessPointsRes{};
    online_reward_res_s m_OnlineRewardRes{};
    overlap_reward_res_s m_OverlapRewardRes{};
    clear_cool_time_res_s m_ClearCoolTimeRes{};
    win_streak_res_s m_WinStreakRes{};
    buy_goods_res_s m_BuyPropRes{};
    sale_prop_res_s m_SellPropRes{};
    pet_result_res_s m_PetUpRes{};
    wash_skill_res_s m_WashSkillRes{};
    group_value_res_s m_GroupExitRes{};
};
