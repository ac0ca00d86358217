#pragma once
// Reply handlers of the equipment workshop: compound, gem mounting and removal, punching,
// enhance, upgrade, refine and forge. Each answer is kept in its own store record for the open
// workshop view; enhance, upgrade and forge also bring the piece's new state into the equipment
// list.
//
// Each takes the receive buffer whose front holds the whole packet (header included), removes the
// packet and returns the bytes removed, or -1 when the packet is not complete yet (then nothing is
// posted and no record changes).

struct buf_s;

// 0xF411.
int handlerCompound(buf_s* buf);
// 0xF412.
int handlerMount(buf_s* buf);
// 0xF413.
int handlerRemove(buf_s* buf);
// 0xF414.
int handlerPunch(buf_s* buf);
// 0xF415: posts the levels the matching piece gained.
int handlerEnhance(buf_s* buf);
// 0xF416 and 0xF417.
int handlerUpgrade(buf_s* buf);
// 0xF418.
int handlerRefine(buf_s* buf);
// 0xF419.
int handlerForge(buf_s* buf);
