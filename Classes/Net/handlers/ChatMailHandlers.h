#pragma once
// Reply handlers of chat, the mailbox, the gift code and the server's notices (announcements,
// rolling notices and loading tips).
//
// Each takes the receive buffer whose front holds the whole packet (header included), and some
// also the decoded header. Each removes its packet and returns the bytes removed, or -1 when the
// packet is not complete yet (then nothing changes and nothing is posted, except where a handler
// says otherwise).

struct buf_s;
struct pkt_head_s;

// 0xF110: chat messages; those on a channel are kept, the last one is posted either way.
int handlerChatMessage(buf_s* buf);
// 0xF120: the announcements; "notice_sys_res" is posted also when the decode fails.
int handlerNoticeSysRes(buf_s* buf);
// 0xF121: the rolling notices.
int handlerRollingNoticeRes(buf_s* buf);
// 0xF122: the loading tips.
int handlerWarmPromptNoticeRes(buf_s* buf);
// 0xF408: the gift-code answer.
int handlerGiftRes(buf_s* buf);
// 0xF421 mail list, 0xF422 mail read, 0xF423 mail deleted, 0xF424 unread count; told apart by
// the header's command id.
int handlerMailList(pkt_head_s* head, buf_s* buf);
