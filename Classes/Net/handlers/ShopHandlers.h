#pragma once
// Reply handlers of the shop. Each takes the receive buffer whose front holds the whole packet,
// removes it and returns its length, or -1 when it is not complete yet (then nothing is posted).
// The record posted lives only while the post runs; nothing is stored.

struct buf_s;

// 0xF401: a purchase result, posted as "tradeSys_buy_goods".
int handlerBuyGoodsRes(buf_s* buf);
// 0xF407: an exchange result, posted as "exchange_tupu_result".
int handlerExchangePropRes(buf_s* buf);
