#pragma once
// Reply handlers of the friend system: the operation results (add, delete, black-list, un-black-list
// and the push that someone added the player) and the three lists (friends, black list, search).
//
// Each takes the decoded header and the receive buffer whose front holds the whole packet, removes
// its packet and returns the bytes removed, or -1 when the body does not decode. Each posts
// "gmm_cs_update_friend_list" with the header's command id once its data is in place; a body that
// does not decode posts nothing (the list replies have emptied their list by then).

struct buf_s;
struct pkt_head_s;

// 0xF300, 0xF301, 0xF304, 0xF306, 0xF308: the last row stays in the store's m_FriendOperateRes.
int friendOperateHandlerRes(pkt_head_s* head, buf_s* buf);
// 0xF302: the friend list, rows of player id 0 dropped.
int friendHandler(pkt_head_s* head, buf_s* buf);
// 0xF303: the black list, rows of player id 0 dropped.
int friendBlackHandler(pkt_head_s* head, buf_s* buf);
// 0xF305: the search result, every row kept.
int friendSearchHandler(pkt_head_s* head, buf_s* buf);
