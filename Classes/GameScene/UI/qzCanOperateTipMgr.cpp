#include "GameScene/UI/qzCanOperateTipMgr.h"

#include <utility>

#include "Common/GlobalDataMgr.h"

qzCanOperateTipMgr* qzCanOperateTipMgr::sInstance = nullptr;

qzCanOperateTipMgr* qzCanOperateTipMgr::getInstance() {
    // The singleton holds the one reference; purgeInstance gives it up.
    if (!sInstance) sInstance = new qzCanOperateTipMgr();
    return sInstance;
}

void qzCanOperateTipMgr::purgeInstance() {
    if (qzCanOperateTipMgr* instance = std::exchange(sInstance, nullptr)) instance->release();
}

bool qzCanOperateTipMgr::isHasUseDrug() const {
    for (const auto& goods : *GlobalDataMgr::sharedGlobalDataMgr()->getBagGoodsVec()) {
        const uint32_t id = goods->goods_id;
        if ((id >= 93011 && id <= 93013) || (id >= 93021 && id <= 93023)) return true;
    }
    return false;
}

bool qzCanOperateTipMgr::isHasGiftStudy() const {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    return store->getPlayerTalentPointStruct()->free_points > 0 && store->getPlayer()->level > 34;
}

bool qzCanOperateTipMgr::isHasMeridianUpgrade() const {
    GlobalDataMgr* store = GlobalDataMgr::sharedGlobalDataMgr();
    const uint32_t cost = store->getAcupointRes()->attributes[10];
    const player_subset* player = store->getPlayer();
    return cost != 0 && player->cultivation >= cost && player->level > 25;
}
