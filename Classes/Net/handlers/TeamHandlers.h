#pragma once
// Reply handlers of teams: the nearby teams, invitations, the member lists of the team and of the
// game-copy team, and the answers to creating, joining, leaving, kicking, dismissing and changing
// the captain.
//
// Each takes the receive buffer whose front holds the whole packet (header included), removes its
// packet and returns the bytes removed, or -1 when the packet is not complete yet (then nothing
// is posted and no record changes, unless a handler says otherwise below).

struct buf_s;

// 0xF550: the nearby teams; posts even when the packet is incomplete, with the old list.
int handlerAroundGroupRes(buf_s* buf);
// 0xF551: the invite answer.
int handlerGroupInvitedRes(buf_s* buf);
// 0xF552: the accept answer.
int handlerGroupAcceptRes(buf_s* buf);
// 0xF554: the dismiss answer; 0 empties the team.
int handlerGroupDismissRes(buf_s* buf);
// 0xF555: the captain-change answer.
int handlerGroupChangeRes(buf_s* buf);
// 0xF556 (kicked) and 0xF557 (left): empty the team and the game-copy team whose first member
// carries the answer's team value.
int handlerGroupKickRes(buf_s* buf);
int handlerGroupExitRes(buf_s* buf);
// 0xF558: the create answer.
int handlerGroupCreateRes(buf_s* buf);
// 0xF559: the members of the team or, when the first carries a game copy, of the game-copy team.
int handlerGroupListMemberRes(buf_s* buf);
// 0xF560: another player invites this one.
int handlerGroupInvitingRes(buf_s* buf);
// 0xF562: the apply answer.
int handlerGroupApplyRes(buf_s* buf);

// Older decoders that no command is routed to.
int handlerGroupDeclineRes(buf_s* buf);
int handlerGroupDismissStruct(buf_s* buf);
