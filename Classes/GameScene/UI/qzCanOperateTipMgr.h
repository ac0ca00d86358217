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

    // The bag holds an HP or MP potion (goods 93011-93013 or 93021-93023).
    bool isHasUseDrug() const;
    // Talent points are left and the player is above level 34.
    bool isHasGiftStudy() const;
    // The next meridian step is affordable (a cost that is not 0) and the player is above level 25.
    bool isHasMeridianUpgrade() const;

private:
    qzCanOperateTipMgr() = default;

    static qzCanOperateTipMgr* sInstance;
};
