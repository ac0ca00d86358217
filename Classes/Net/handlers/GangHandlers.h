#pragma once
// Reply handlers of the gang and of the gang's divine-beast event.
//
// Each takes the receive buffer whose front holds the whole packet (header included), and some
// also the decoded header. Each removes its packet and returns the bytes removed, or -1 when the
// packet is not complete yet (then nothing changes and nothing is posted, except where a handler
// says otherwise).
//
// The list replies (applicants, members, gangs) post an OwnedList of fresh copies: an observer
// that keeps records moves them out; the rest is freed after the post.

struct buf_s;
struct pkt_head_s;

// 0xF310: gang created.
int handlerCreateGangRes(buf_s* buf);
// 0xF311: the own gang; also sets the player's gang id and gang name.
int handlerGetGangInfoRes(buf_s* buf);
// 0xF312: join request answered.
int handlerJoinGangRes(buf_s* buf);
// 0xF313: the applicants (an empty list when the decode fails).
int handlerGetGangApplyListRes(buf_s* buf);
// 0xF314: applicant accepted.
int handlerAgreeJoinGangRes(buf_s* buf);
// 0xF315: gang dissolved.
int handlerDissolveGangRes(buf_s* buf);
// 0xF316: member position set.
int handlerSetMemberPositionRes(buf_s* buf);
// 0xF317: gang left.
int handlerQuitGangRes(buf_s* buf);
// 0xF318: the members; the own row sets the player's gang position (an empty list when the
// decode fails).
int handlerGetGangMemberListRes(buf_s* buf);
// 0xF319: the gang list (an empty list when the decode fails).
int handlerShowGangListRes(buf_s* buf);
// 0xF320: notice published.
int handlerPublishGangNoticeRes(buf_s* buf);
// 0xF321: member expelled.
int handlerKickPlayerOutGangRes(buf_s* buf);
// 0xF322: donation made.
int handlerDonateToGangRes(buf_s* buf);
// 0xF323: an invitation into a gang.
int handlerInvitePlayerToGangRes(buf_s* buf);
// 0xF324: the gang skills; the last one is kept.
int handlerLeagueSkillRes(pkt_head_s* head, buf_s* buf);
// 0xF326: the divine-beast level pair, kept in the player's gang status.
int handerShenShouLevel(buf_s* buf);
// 0xF327: application withdrawn.
int handlerCancelApplyRes(buf_s* buf);
// 0xF513: divine beast activated.
int handerShenShouActivate(buf_s* buf);
// 0xF515: divine-beast wave.
int handerShenShouInfo(buf_s* buf);
// 0xF516: the damage ranking, one post per row.
int handerShenShouRank(buf_s* buf);
