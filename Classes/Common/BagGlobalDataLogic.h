#pragma once
// Applies the server's single goods and money reports ("OperateGoods", "OperiteMoney") to the
// data store's bag list, purse list and player money between two full bag pushes. Created right
// after the lasting store, before any window, so it observes first and every window that
// observes the same reports finds the store already updated. A report that arrives while no store
// exists changes nothing (no store is created for it).

#include "Common/records/bag.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"

class BagGlobalDataLogic : public eng::Ref {
public:
    static BagGlobalDataLogic* sharedBagGlobalDataLogic();
    // Deletes the instance; nothing when there is none.
    static void purgeBagGlobalDataLogic();

    void init();
    ~BagGlobalDataLogic() override;

    // The payload's pointer is the store's goods report.
    void OperateGoods(const eng::NotificationPayload& payload);
    // The payload's pointer is the store's money report.
    void OperateMoney(const eng::NotificationPayload& payload);
    // The bag record with the report's goods id and cell; a count of 0 removes that record
    // and gives nothing.
    bag_goods_s* GetTheSameGoodsId(const operate_goods_res_s* report);

private:
    BagGlobalDataLogic() = default;

    void setCount(const operate_goods_res_s& report);
    void move(const operate_goods_res_s& report);

    static BagGlobalDataLogic* sInstance;
};
