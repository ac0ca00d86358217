#pragma once
// Reply handlers of the login road and of map changes: the off-line notice, the login answer, the
// server list, the chosen-server and create-role answers, the version answer, the map-change
// answers and the server-forced map change.
//
// Each takes the receive buffer whose front holds the whole packet (header included), and some
// also the decoded header. Each removes its packet and returns the bytes removed, or -1 when the
// packet is not complete yet (then nothing is posted and no record changes).

struct buf_s;
struct pkt_head_s;

// 0x0000: the server takes the player off line.
int downLineHandler(pkt_head_s* head, buf_s* buf);
// 0xF001: the login answer.
int longinHandler(pkt_head_s* head, buf_s* buf);
// 0xF010: the server list.
int handlerServerList(pkt_head_s* head, buf_s* buf);
// 0xF012 (chosen server) and 0xF014 (role created), told apart by the header's command id.
int handlerChooseRole(pkt_head_s* head, buf_s* buf);
// 0xF015: the version answer.
int handlerVersionUpdatePacket(buf_s* buf);
// 0xF230: the potential allotment push, removed unread.
int handlerPotentialAllot(buf_s* buf);
// 0xF500 and 0xF507: map-change answers.
int handerReplace(pkt_head_s* head, buf_s* buf);
// 0xF509: the enter-game-copy answer.
int handerEnterGameCopy(pkt_head_s* head, buf_s* buf);
// 0xF508: the server moves the player to another map.
int handerSeversReplaceMap(buf_s* buf);

// Older decoders that no command is routed to.
int handlerErr(buf_s* buf);
int handlerPropsInfo(buf_s* buf);
int headlerInitMonster(pkt_head_s* head, buf_s* buf);
int handlerplayer_information(pkt_head_s* head, buf_s* buf);
int handerplayer_move_infomation_(pkt_head_s* head, buf_s* buf);
