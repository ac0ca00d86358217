#pragma once
// The hint manager: tells what the player could do right now, computed from the data store on
// every question. One instance; it holds no data of its own.

#include "engine/base/Ref.h"

class qzCanOperateTipMgr : public eng::Ref {
public:
    // The one instance, built on first use.
    static qzCanOperateTipMgr* getInstance();
    // Discards the instance (nothing when there is none); the next getInstance builds a fresh one.
    static void purgeInstance();

    ~qzCanOperateTipMgr() override = default;

private:
    qzCanOperateTipMgr() = default;

    static qzCanOperateTipMgr* sInstance;
};
