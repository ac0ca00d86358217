/*
 * Decodes each workshop answer into its store record and posts a name for the open view. Compound,
 * mount, remove, punch and refine stop there. Upgrade and forge share newStateAndPost, which finds
 * the piece by key, while enhance finds it by equip id; both change the equipment list before
 * posting, so the view reads the new state.
 */
#include "Net/handlers/WorkshopHandlers.h"

#include <algorithm>
#include <memory>

#include "Common/GlobalDataMgr.h"
#include "Common/packet.h"
#include "Net/handlers/BagHandlers.h"
#include "Net/handlers/HandlerSupport.h"

using handlers::decodeAndNotify;
using handlers::postInt;

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The piece's new state; its u16 at 0 and its instance id stay.
void applyNewState(const eq_up_res_s& res, player_equip_res_s* piece) {
    piece->quality = res.quality;
    // The field names shift here: unknown4 of the answer is unknown6 of the piece.
    piece->unknown6 = res.unknown4;
    piece->inten_level = res.inten_level;
    piece->refine_level = res.refine_level;
    std::copy(std::begin(res.attributes), std::end(res.attributes), std::begin(piece->attributes));
    // The equip id may change with the new state, which is why the caller finds the piece by key
    // instead.
    piece->equip_id = res.equip_id;
}

// Upgrade and forge: the first piece with the answer's key takes its new state.
int newStateAndPost(buf_s* buf, eq_up_res_s* res, const char* name) {
    int len = depacket(buf, kEqUpResDesc, field_count(kEqUpResDesc), res);
    if (len < 0) return -1;
    OwnedList<player_equip_res_s>* equips = store()->getEquipVec();
    // The list may hold null entries, so each pointer is tested before its key is read.
    auto it = std::find_if(equips->begin(), equips->end(),
                           [&](const auto& piece) { return piece && piece->key == res->key; });
    if (it != equips->end()) applyNewState(*res, it->get());
    // The post goes out even when no piece matched, and always carries 0.
    postInt(name, 0);
    return len;
}

}  // namespace

int handlerCompound(buf_s* buf) {
    return decodeAndNotify(buf, kPropCompoundResDesc, store()->getPropCompouseResStruct(), "compoundPacketRcv");
}

int handlerMount(buf_s* buf) {
    return decodeAndNotify(buf, kGemMountingResDesc, store()->getGemMountResStruct(), "mountPacketRcv");
}

int handlerRemove(buf_s* buf) {
    return decodeAndNotify(buf, kGemRemoveResDesc, store()->getGemRemoveResStruct(), "removePacketRcv");
}

int handlerPunch(buf_s* buf) {
    return decodeAndNotify(buf, kEqPunchResDesc, store()->getEqPunchResStruct(), "punchPacketRcv");
}

int handlerRefine(buf_s* buf) {
    return decodeAndNotify(buf, kEquipRefineResDesc, store()->getEqRefineResStruct(), "refinePacketRcv");
}

int handlerEnhance(buf_s* buf) {
    eq_intensify_res_s* res = store()->getEqIntensifyResStruct();
    int len = depacket(buf, kEqIntensifyResDesc, field_count(kEqIntensifyResDesc), res);
    if (len < 0) return -1;
    OwnedList<player_equip_res_s>* equips = store()->getEquipVec();
    // Sorted before the new level goes in: the list may stay out of order until the next sort.
    if (!equips->empty()) sortByIntenLevel(equips);
    int gained = 0;
    for (const auto& piece : *equips) {
        // The loop goes on after a match, so each piece with this equip id is updated and the last
        // one sets the gain.
        if (!piece || piece->equip_id != res->equip_uid) continue;
        // Taken before the level is overwritten, and in signed integers: from 5 to 7 gives 2, from
        // 5 to 3 gives -2. With no matching piece the post carries 0.
        gained = static_cast<int>(res->e_inten_level) - static_cast<int>(piece->inten_level);
        piece->inten_level = res->e_inten_level;
        std::copy(std::begin(res->attributes), std::end(res->attributes), std::begin(piece->attributes));
    }
    postInt("enhancePacketRcv", gained);
    return len;
}

// Upgrade and forge differ only in the store record that keeps the answer and in the posted name.
int handlerUpgrade(buf_s* buf) { return newStateAndPost(buf, store()->getEqUpResStruct(), "eqUpgradePacketRcv"); }

int handlerForge(buf_s* buf) { return newStateAndPost(buf, store()->getEqForgeResStruct(), "eqForgePacketRcv"); }
