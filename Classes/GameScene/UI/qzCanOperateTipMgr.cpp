#include "GameScene/UI/qzCanOperateTipMgr.h"

#include <utility>

qzCanOperateTipMgr* qzCanOperateTipMgr::sInstance = nullptr;

qzCanOperateTipMgr* qzCanOperateTipMgr::getInstance() {
    // The singleton holds the one reference; purgeInstance gives it up.
    if (!sInstance) sInstance = new qzCanOperateTipMgr();
    return sInstance;
}

void qzCanOperateTipMgr::purgeInstance() {
    if (qzCanOperateTipMgr* instance = std::exchange(sInstance, nullptr)) instance->release();
}
