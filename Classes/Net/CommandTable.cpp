/*
 * Maps a command id to the way its packet is treated, with the preparation done at compile time.
 * Small constexpr helpers turn each line of the list into a CommandRoute, static_asserts check the
 * order and size of the list, and makeIndex() derives the two-level kIndex from it. At run time
 * find() reads that index and returns a pointer into the list, and the connection's packet loop
 * acts on the kind of the route. The data is constant, so there is nothing to set up and no order
 * of calls to keep. A new command needs one line at its place in id order; the index follows by
 * itself.
 */
#include "Net/CommandTable.h"

#include <algorithm>
#include <array>

#include "Net/handlers/ActivityHandlers.h"
#include "Net/handlers/BagHandlers.h"
#include "Net/handlers/ChatMailHandlers.h"
#include "Net/handlers/FightHandlers.h"
#include "Net/handlers/FriendHandlers.h"
#include "Net/handlers/GangHandlers.h"
#include "Net/handlers/LoginHandlers.h"
#include "Net/handlers/PlayerHandlers.h"
#include "Net/handlers/ShopHandlers.h"
#include "Net/handlers/SkillTaskHandlers.h"
#include "Net/handlers/TeamHandlers.h"
#include "Net/handlers/WorkshopHandlers.h"
#include "Net/handlers/WorldHandlers.h"

namespace {

using Kind = CommandRoute::Kind;

// Makes a route whose packet goes to fn. fn must have the two-argument PacketHandler form, so a
// handler that takes the buffer alone is listed as bufferOnly<handler>, which drops the header.
// One function may serve several ids: handlerChooseRole stands at 0xF012 and 0xF014, and the
// header it receives carries the id. The name is plain text that is not checked against fn, so
// both have to be changed together.
constexpr CommandRoute route(uint16_t id, const char* name, PacketHandler fn) {
    return {id, Kind::Handler, name, fn, nullptr};
}
// Makes a route whose packet is thrown away by its length, so it has neither a name nor a
// function. The packet loop logs marker before the removal; null, as for 0xF008, means no such log
// line.
constexpr CommandRoute unreadRoute(uint16_t id, const char* marker) {
    return {id, Kind::RemoveUnread, nullptr, nullptr, marker};
}
// fn stays null although the packet is decoded: the packet loop sees the TimeSync kind, clears its
// waiting flag and calls its own timeSyncReply(). A null fn therefore means an unlinked handler
// only together with Kind::Handler.
constexpr CommandRoute timeSyncRoute(uint16_t id) { return {id, Kind::TimeSync, "getTimeSync", nullptr, nullptr}; }
// The packet loop passes this kind to handlerErr(), where an id without a route ends up too. The
// difference for 0x9999 is that the "default" log lines are skipped.
constexpr CommandRoute errRoute(uint16_t id) { return {id, Kind::Error, "handlerErr", nullptr, nullptr}; }

// Handlers of later subsystems are linked in here as they are built; until then their ids are
// dropped by length like unknown ones.
constexpr std::array kRoutes = {
    route(0x0000, "downLineHandler", &downLineHandler),
    errRoute(0x9999),
    route(0xF001, "longinHandler", &longinHandler),
    unreadRoute(0xF002, "0xF002------------------skill \n"),
    unreadRoute(0xF003, "0xF003 the equip link table \n"),
    unreadRoute(0xF004, "0xF004 the title link table \n"),
    unreadRoute(0xF006, "0xF006---------------------test login \n"),
    timeSyncRoute(0xF007),
    unreadRoute(0xF008, nullptr),
    route(0xF010, "handlerServerList", &handlerServerList),
    route(0xF012, "handlerChooseRole", &handlerChooseRole),
    route(0xF014, "handlerChooseRole", &handlerChooseRole),
    route(0xF015, "handlerVersionUpdatePacket", &bufferOnly<handlerVersionUpdatePacket>),
    unreadRoute(0xF102, nullptr),
    route(0xF110, "handlerChatMessage", &bufferOnly<handlerChatMessage>),
    route(0xF120, "handlerNoticeSysRes", &bufferOnly<handlerNoticeSysRes>),
    route(0xF121, "handlerRollingNoticeRes", &bufferOnly<handlerRollingNoticeRes>),
    route(0xF122, "handlerWarmPromptNoticeRes", &bufferOnly<handlerWarmPromptNoticeRes>),
    route(0xF200, "handlerPlayer", &bufferOnly<handlerPlayer>),
    route(0xF201, "handlerEquipInfo", &bufferOnly<handlerEquipInfo>),
    route(0xF202, "handlerArmsEquip", &bufferOnly<handlerArmsEquip>),
    route(0xF204, "handlerBagInfo", &bufferOnly<handlerBagInfo>),
    route(0xF205, "headlerBagGoods", &bufferOnly<headlerBagGoods>),
    route(0xF206, "handlerOpenCell", &bufferOnly<handlerOpenCell>),
    route(0xF207, "headlerOperateGoods", &bufferOnly<headlerOperateGoods>),
    route(0xF208, "handlerUseOrGetMoney", &bufferOnly<handlerUseOrGetMoney>),
    route(0xF209, "headlerOperateMoney", &bufferOnly<headlerOperateMoney>),
    route(0xF211, "handlerMoneyshopInfo", &bufferOnly<handlerMoneyshopInfo>),
    route(0xF220, "handlerSkillListResPacket", &bufferOnly<handlerSkillListResPacket>),
    route(0xF221, "handlerSkillLearnResPacket", &bufferOnly<handlerSkillLearnResPacket>),
    route(0xF222, "handlerSkillUpgradePacket", &bufferOnly<handlerSkillUpgradePacket>),
    route(0xF223, "handlerShortcutSkillResPacket", &bufferOnly<handlerShortcutSkillResPacket>),
    route(0xF224, "handerGameCopyRes", &bufferOnly<handerGameCopyRes>),
    route(0xF230, "handlerPotentialAllot", &bufferOnly<handlerPotentialAllot>),
    route(0xF231, "handlerPlayerLevelUp", &bufferOnly<handlerPlayerLevelUp>),
    route(0xF232, "updatePlayerAttribute", &bufferOnly<updatePlayerAttribute>),
    route(0xF240, "handlerRewardExpRes", &bufferOnly<handlerRewardExpRes>),
    route(0xF241, "handlerOtherRewardRes", &bufferOnly<handlerOtherRewardRes>),
    route(0xF242, "handlerRewardCultivationRes", &bufferOnly<handlerRewardCultivationRes>),
    route(0xF243, "handlerRewardHonourRes", &bufferOnly<handlerRewardHonourRes>),
    route(0xF250, "handlerVesselRes", &bufferOnly<handlerVesselRes>),
    route(0xF259, "handlerTreasurRes", &bufferOnly<handlerTreasurRes>),
    route(0xF261, "initPlayerTalentPoint", &bufferOnly<initPlayerTalentPoint>),
    route(0xF262, "initTalentBase", &initTalentBase),
    route(0xF263, "handlerTalentLearnRes", &bufferOnly<handlerTalentLearnRes>),
    route(0xF264, "handlerTalentResetRes", &bufferOnly<handlerTalentResetRes>),
    route(0xF270, "handlerPetAttributeRes", &bufferOnly<handlerPetAttributeRes>),
    route(0xF271, "handlerPetPerceptionRes", &bufferOnly<handlerPetPerceptionRes>),
    route(0xF272, "handlerPetSkillRes", &bufferOnly<handlerPetSkillRes>),
    route(0xF273, "handlerPetFaceRes", &bufferOnly<handlerPetFaceRes>),
    route(0xF274, "handlerFeedPetResultRes", &bufferOnly<handlerFeedPetResultRes>),
    route(0xF275, "handlerRaisePetResultRes", &bufferOnly<handlerRaisePetResultRes>),
    route(0xF276, "handlerWashSkillRes", &bufferOnly<handlerWashSkillRes>),
    route(0xF277, "handlerReplacePetFaceRes", &bufferOnly<handlerReplacePetFaceRes>),
    route(0xF280, "handlerOtherPlayerInfo", &bufferOnly<handlerOtherPlayerInfo>),
    route(0xF282, "handlerOtherPlayerEquipInfo", &bufferOnly<handlerOtherPlayerEquipInfo>),
    route(0xF286, "handlerOtherPetAttributeRes", &bufferOnly<handlerOtherPetAttributeRes>),
    route(0xF287, "handlerOtherPetPerceptionRes", &bufferOnly<handlerOtherPetPerceptionRes>),
    route(0xF290, "handlerActivityAwardResponseList", &handlerActivityAwardResponseList),
    route(0xF291, "handlerActivityAwardResponse", &handlerActivityAwardResponse),
    route(0xF292, "handlerActivityAwardResponseList", &handlerActivityAwardResponseList),
    route(0xF300, "friendOperateHandlerRes", &friendOperateHandlerRes),
    route(0xF301, "friendOperateHandlerRes", &friendOperateHandlerRes),
    route(0xF302, "friendHandler", &friendHandler),
    route(0xF303, "friendBlackHandler", &friendBlackHandler),
    route(0xF304, "friendOperateHandlerRes", &friendOperateHandlerRes),
    route(0xF305, "friendSearchHandler", &friendSearchHandler),
    route(0xF306, "friendOperateHandlerRes", &friendOperateHandlerRes),
    route(0xF308, "friendOperateHandlerRes", &friendOperateHandlerRes),
    route(0xF310, "handlerCreateGangRes", &bufferOnly<handlerCreateGangRes>),
    route(0xF311, "handlerGetGangInfoRes", &bufferOnly<handlerGetGangInfoRes>),
    route(0xF312, "handlerJoinGangRes", &bufferOnly<handlerJoinGangRes>),
    route(0xF313, "handlerGetGangApplyListRes", &bufferOnly<handlerGetGangApplyListRes>),
    route(0xF314, "handlerAgreeJoinGangRes", &bufferOnly<handlerAgreeJoinGangRes>),
    route(0xF315, "handlerDissolveGangRes", &bufferOnly<handlerDissolveGangRes>),
    route(0xF316, "handlerSetMemberPositionRes", &bufferOnly<handlerSetMemberPositionRes>),
    route(0xF317, "handlerQuitGangRes", &bufferOnly<handlerQuitGangRes>),
    route(0xF318, "handlerGetGangMemberListRes", &bufferOnly<handlerGetGangMemberListRes>),
    route(0xF319, "handlerShowGangListRes", &bufferOnly<handlerShowGangListRes>),
    route(0xF320, "handlerPublishGangNoticeRes", &bufferOnly<handlerPublishGangNoticeRes>),
    route(0xF321, "handlerKickPlayerOutGangRes", &bufferOnly<handlerKickPlayerOutGangRes>),
    route(0xF322, "handlerDonateToGangRes", &bufferOnly<handlerDonateToGangRes>),
    route(0xF323, "handlerInvitePlayerToGangRes", &bufferOnly<handlerInvitePlayerToGangRes>),
    route(0xF324, "handlerLeagueSkillRes", &handlerLeagueSkillRes),
    route(0xF326, "handerShenShouLevel", &bufferOnly<handerShenShouLevel>),
    route(0xF327, "handlerCancelApplyRes", &bufferOnly<handlerCancelApplyRes>),
    route(0xF401, "handlerBuyGoodsRes", &bufferOnly<handlerBuyGoodsRes>),
    route(0xF402, "handlerUseProp", &bufferOnly<handlerUseProp>),
    route(0xF403, "handlerSalePropRes", &bufferOnly<handlerSalePropRes>),
    route(0xF407, "handlerExchangePropRes", &bufferOnly<handlerExchangePropRes>),
    route(0xF408, "handlerGiftRes", &bufferOnly<handlerGiftRes>),
    route(0xF411, "handlerCompound", &bufferOnly<handlerCompound>),
    route(0xF412, "handlerMount", &bufferOnly<handlerMount>),
    route(0xF413, "handlerRemove", &bufferOnly<handlerRemove>),
    route(0xF414, "handlerPunch", &bufferOnly<handlerPunch>),
    route(0xF415, "handlerEnhance", &bufferOnly<handlerEnhance>),
    route(0xF416, "handlerUpgrade", &bufferOnly<handlerUpgrade>),
    route(0xF417, "handlerUpgrade", &bufferOnly<handlerUpgrade>),
    route(0xF418, "handlerRefine", &bufferOnly<handlerRefine>),
    route(0xF419, "handlerForge", &bufferOnly<handlerForge>),
    route(0xF421, "handlerMailList", &handlerMailList),
    route(0xF422, "handlerMailList", &handlerMailList),
    route(0xF423, "handlerMailList", &handlerMailList),
    route(0xF424, "handlerMailList", &handlerMailList),
    route(0xF430, "vipOpenRes", &vipOpenRes),
    route(0xF433, "handerFirstPayAward", &bufferOnly<handerFirstPayAward>),
    route(0xF434, "vipShopDataRes", &vipShopDataRes),
    route(0xF500, "handerReplace", &handerReplace),
    route(0xF501, "handerplayer_remove", &bufferOnly<handerplayer_remove>),
    route(0xF502, "newhandlerplayer_information", &bufferOnly<newhandlerplayer_information>),
    route(0xF503, "newhanderplayer_move_infomation_", &bufferOnly<newhanderplayer_move_infomation_>),
    unreadRoute(0xF504, "0xF504 the equip link table \n"),
    route(0xF505, "handerplayer_move_path", &bufferOnly<handerplayer_move_path>),
    route(0xF507, "handerReplace", &handerReplace),
    route(0xF508, "handerSeversReplaceMap", &bufferOnly<handerSeversReplaceMap>),
    route(0xF509, "handerEnterGameCopy", &handerEnterGameCopy),
    route(0xF510, "handerAwardRes", &bufferOnly<handerAwardRes>),
    route(0xF513, "handerShenShouActivate", &bufferOnly<handerShenShouActivate>),
    route(0xF514, "newheadlerInitMonster", &bufferOnly<newheadlerInitMonster>),
    route(0xF515, "handerShenShouInfo", &bufferOnly<handerShenShouInfo>),
    route(0xF516, "handerShenShouRank", &bufferOnly<handerShenShouRank>),
    route(0xF550, "handlerAroundGroupRes", &bufferOnly<handlerAroundGroupRes>),
    route(0xF551, "handlerGroupInvitedRes", &bufferOnly<handlerGroupInvitedRes>),
    route(0xF552, "handlerGroupAcceptRes", &bufferOnly<handlerGroupAcceptRes>),
    route(0xF554, "handlerGroupDismissRes", &bufferOnly<handlerGroupDismissRes>),
    route(0xF555, "handlerGroupChangeRes", &bufferOnly<handlerGroupChangeRes>),
    route(0xF556, "handlerGroupKickRes", &bufferOnly<handlerGroupKickRes>),
    route(0xF557, "handlerGroupExitRes", &bufferOnly<handlerGroupExitRes>),
    route(0xF558, "handlerGroupCreateRes", &bufferOnly<handlerGroupCreateRes>),
    route(0xF559, "handlerGroupListMemberRes", &bufferOnly<handlerGroupListMemberRes>),
    route(0xF560, "handlerGroupInvitingRes", &bufferOnly<handlerGroupInvitingRes>),
    route(0xF562, "handlerGroupApplyRes", &bufferOnly<handlerGroupApplyRes>),
    route(0xF601, "handlerTaskList", &handlerTaskList),
    route(0xF602, "handlerFinishTask", &handlerFinishTask),
    route(0xF608, "handlerFinishTask", &handlerFinishTask),
    route(0xF611, "handlerTaskList", &handlerTaskList),
    route(0xF612, "handlerTaskList", &handlerTaskList),
    route(0xF620, "handlerAnswerQuestionActivityResponse", &handlerAnswerQuestionActivityResponse),
    route(0xF621, "handlerTaskList", &handlerTaskList),
    route(0xF640, "handlerPlayerMoneyTreeInfo", &bufferOnly<handlerPlayerMoneyTreeInfo>),
    route(0xF641, "handlerPlayerMoneyTreeRes", &bufferOnly<handlerPlayerMoneyTreeRes>),
    route(0xF643, "handlerMigQianKunInfoRes", &bufferOnly<handlerMigQianKunInfoRes>),
    route(0xF644, "handlerMigQianKunRewardRes", &bufferOnly<handlerMigQianKunRewardRes>),
    route(0xF645, "handlerMigQianKunRecordRes", &bufferOnly<handlerMigQianKunRecordRes>),
    route(0xF651, "handlerHeromeetPlayerBaseRes", &bufferOnly<handlerHeromeetPlayerBaseRes>),
    route(0xF652, "handlerHeromeetPlayerRes", &bufferOnly<handlerHeromeetPlayerRes>),
    route(0xF653, "handlerTBHeromeetPlayerRes", &bufferOnly<handlerTBHeromeetPlayerRes>),
    route(0xF654, "handlerHeromeetChallengeRes", &bufferOnly<handlerHeromeetChallengeRes>),
    route(0xF655, "handlerWinStreakRes", &bufferOnly<handlerWinStreakRes>),
    route(0xF656, "handlerCompitiveResult", &bufferOnly<handlerCompitiveResult>),
    route(0xF657, "handlerClearCoolTimeRes", &bufferOnly<handlerClearCoolTimeRes>),
    route(0xF658, "handlerRobotSkill", &bufferOnly<handlerRobotSkill>),
    route(0xF662, "handlerActiveRes", &bufferOnly<handlerActiveRes>),
    route(0xF663, "handlerLevelRewardRes", &bufferOnly<handlerLevelRewardRes>),
    route(0xF664, "handlerSigninRes", &bufferOnly<handlerSigninRes>),
    route(0xF665, "handlerActiveOnlineRewardRes", &bufferOnly<handlerActiveOnlineRewardRes>),
    route(0xF666, "handlerOverlapRewardRes", &bufferOnly<handlerOverlapRewardRes>),
    route(0xF667, "handlerActiveLivenessRes", &bufferOnly<handlerActiveLivenessRes>),
    route(0xF668, "handlerActiveLivenessPointRes", &bufferOnly<handlerActiveLivenessPointRes>),
    route(0xF670, "handlerOfflinePracticeRes", &bufferOnly<handlerOfflinePracticeRes>),
    route(0xF671, "handlerOfflinePracticeExpRes", &bufferOnly<handlerOfflinePracticeExpRes>),
    route(0xF672, "handlerPracticeTimeRes", &bufferOnly<handlerPracticeTimeRes>),
    route(0xF701, "handlerFightRes", &bufferOnly<handlerFightRes>),
    route(0xF703, "handlerAutoFightStructRes", &bufferOnly<handlerAutoFightStructRes>),
    route(0xF704, "handlerReviveRes", &bufferOnly<handlerReviveRes>),
    route(0xF705, "handlerAddHPOrMPRes", &bufferOnly<handlerAddHPOrMPRes>),
    route(0xF706, "handlerPkTypeRes", &bufferOnly<handlerPkTypeRes>),
};

// Compares each route with the one before it. The test is >= and not >, so equal neighbours fail
// as well as a step backwards, and in a list that rises at each step no id can occur twice. 0xF012
// placed before 0xF010, or 0xF010 listed twice, gives false.
constexpr bool sortedAndUnique() {
    for (size_t i = 1; i < kRoutes.size(); ++i)
        if (kRoutes[i - 1].cmdid >= kRoutes[i].cmdid) return false;
    return true;
}
// Makes a misplaced line a build error. find() itself does not need the order, but it does need
// unique ids: for a duplicate, makeIndex() would overwrite the number of the first route with that
// of the second, and the first could no longer be found.
static_assert(sortedAndUnique(), "the table is kept in id order, one route per id");
// makeIndex() stores place + 1 in a uint8_t and keeps 0 for "no route". At most 254 routes give
// the numbers 1 to 254, while a number of 256 would be cast to 0 and its id would look unknown. A
// longer list needs a wider type in RouteIndex::number, in the cast of makeIndex() and in find().
static_assert(kRoutes.size() < 255, "route numbers are bytes");

// A flat index from command id to route, as a two-level page table: the ids cluster under a few
// high bytes (0x00, 0x99, 0xF0 to 0xF7), so each high byte that has routes gets a page of 256 route
// numbers (the route's place + 1, 0 for no case) and the other high bytes share the empty page 0.
constexpr size_t pageCount() {
    // One flag for each possible high byte. An id has 16 bits, so cmdid >> 8 is at most 255 and
    // stays inside the array.
    std::array<bool, 256> seen{};
    size_t n = 0;
    for (const CommandRoute& r : kRoutes) {
        // Ids with the same high byte share a page: 0xF001 counts one, and 0xF002 to 0xF015 add
        // none.
        if (seen[r.cmdid >> 8]) continue;
        seen[r.cmdid >> 8] = true;
        ++n;
    }
    // Ten for the list above. makeIndex() has to hand out pages by the same rule, one for each new
    // high byte, or it would write past the array that is sized with this count.
    return n;
}

// pageOf turns the high byte of an id into a page, and number turns that page and the low byte
// into a route number. With ten pages in use the index takes 256 + 11 * 256 = 3072 bytes, where
// one byte for each possible id would take 65536.
struct RouteIndex {
    std::array<uint8_t, 256> pageOf{};
    // The extra page is the empty page 0, which pageCount() does not include.
    std::array<std::array<uint8_t, 256>, pageCount() + 1> number{};
};

// Walks the list once and fills both levels. 0x0000 opens page 1, 0x9999 opens page 2, and 0xF001
// at place 2 opens page 3, so number[3][0x01] becomes 3. The 0xF0xx routes after it find page 3
// already set and only add their numbers.
constexpr RouteIndex makeIndex() {
    // The braces zero both arrays, and the rest depends on it: 0 in pageOf means that no page was
    // given yet, and 0 in number means that the id has no route.
    RouteIndex index{};
    uint8_t pages = 0;
    for (size_t i = 0; i < kRoutes.size(); ++i) {
        // This has to be a reference, so that a page given below is stored in the index and found
        // again by the next route with this high byte.
        uint8_t& page = index.pageOf[kRoutes[i].cmdid >> 8];
        // Counting up before the assignment makes 1 the first page and leaves page 0 empty. If
        // 0x00 were given page 0, each unused high byte would read its entries, and 0x1200 would
        // find the route of 0x0000.
        if (page == 0) page = ++pages;
        index.number[page][kRoutes[i].cmdid & 0xFF] = static_cast<uint8_t>(i + 1);
    }
    return index;
}

// constexpr has the index computed during the build. It is constant data that needs no
// initialisation at start-up, and an array index out of range in makeIndex() stops the build.
constexpr RouteIndex kIndex = makeIndex();

}  // namespace

namespace command_table {

// Both steps stay in range for any 16-bit id, since each half is at most 255 and the pages come
// from makeIndex(). 0xF001 reads page 3 and number 3, which gives &kRoutes[2]. 0xF005 finds 0 on
// the same page and 0x1234 finds 0 on page 0, so both give null. The pointer leads into the
// constant list: it stays valid for the whole run and must not be freed.
const CommandRoute* find(uint16_t cmdid) {
    const uint8_t n = kIndex.number[kIndex.pageOf[cmdid >> 8]][cmdid & 0xFF];
    // Takes back the + 1 of makeIndex(); the test for 0 has to come first, as 0 - 1 would point
    // before the list.
    return n ? &kRoutes[n - 1] : nullptr;
}

// A view of the list itself and not a copy, in ascending id order. It holds routes of every kind,
// so a caller has to look at kind before using handler or fn, which can be null.
std::span<const CommandRoute> routes() { return kRoutes; }

// The kind is tested as well, because routes of the other three kinds have a null fn by design.
// The packet loop uses the same pair of conditions to drop a packet whose handler is not linked
// in.
size_t unlinkedCount() {
    return static_cast<size_t>(std::count_if(kRoutes.begin(), kRoutes.end(), [](const CommandRoute& r) {
        return r.kind == Kind::Handler && !r.fn;
    }));
}

}  // namespace command_table
