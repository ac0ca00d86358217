/*
 * Decodes each shop reply into a record on the stack and posts its address, so an observer must
 * copy whatever it keeps.
 */
#include "Net/handlers/ShopHandlers.h"

#include "Common/records/bag.h"
#include "Common/records/shop.h"
#include "Net/handlers/HandlerSupport.h"

int handlerBuyGoodsRes(buf_s* buf) {
    return handlers::postStackRecord<buy_goods_res_s>(buf, kBuyGoodsResDesc, "tradeSys_buy_goods");
}

int handlerExchangePropRes(buf_s* buf) {
    return handlers::postStackRecord<exchange_prop_res_s>(buf, kExchangePropResDesc, "exchange_tupu_result");
}
