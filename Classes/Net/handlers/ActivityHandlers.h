#pragma once
// Reply handlers of the growth and activity windows: award and liveness states, the money tree,
// the first-recharge gift, the server-opening awards, the quiz, the meridians, the talents, the
// pet, another player's data, game-copy progress and awards, the dice-board event and offline
// practice.
//
// Each takes the receive buffer whose front holds the whole packet (header included), and some
// also the decoded header. Each removes its packet and returns the bytes removed, or -1 when the
// packet is not complete yet (then nothing changes and nothing is posted, except where a handler
// says otherwise).
//
// The list replies handed to a window (another player's equipment, the dice-board rewards and
// records) post an OwnedList of fresh copies: an observer that keeps records moves them out; the
// rest is freed after the post.

struct buf_s;
struct pkt_head_s;

// 0xF224: game-copy progress, kept; nothing posted.
int handerGameCopyRes(buf_s* buf);
// 0xF250: the meridian state.
int handlerVesselRes(buf_s* buf);
// 0xF261: the free talent points.
int initPlayerTalentPoint(buf_s* buf);
// 0xF262: learnt talents, appended to the talent list.
int initTalentBase(pkt_head_s* head, buf_s* buf);
// 0xF263: talent learnt; also sets the free talent points.
int handlerTalentLearnRes(buf_s* buf);
// 0xF264: talents reset.
int handlerTalentResetRes(buf_s* buf);
// 0xF270: the own pet's attributes.
int handlerPetAttributeRes(buf_s* buf);
// 0xF271: the own pet's perception.
int handlerPetPerceptionRes(buf_s* buf);
// 0xF272: the pet's skills; "pet_skill" is posted also when the decode fails.
int handlerPetSkillRes(buf_s* buf);
// 0xF273: the pet appearances; "all_pet_face" is posted also when the decode fails.
int handlerPetFaceRes(buf_s* buf);
// 0xF274: pet fed.
int handlerFeedPetResultRes(buf_s* buf);
// 0xF275: pet raised.
int handlerRaisePetResultRes(buf_s* buf);
// 0xF276: pet skills washed.
int handlerWashSkillRes(buf_s* buf);
// 0xF277: pet appearance replaced.
int handlerReplacePetFaceRes(buf_s* buf);
// 0xF280: another player's role.
int handlerOtherPlayerInfo(buf_s* buf);
// 0xF282: another player's equipment, highest enhancement first (an empty list when the decode
// fails).
int handlerOtherPlayerEquipInfo(buf_s* buf);
// 0xF286: another player's pet attributes.
int handlerOtherPetAttributeRes(buf_s* buf);
// 0xF287: another player's pet perception.
int handlerOtherPetPerceptionRes(buf_s* buf);
// 0xF290 (the whole list) and 0xF292 (changes): server-opening award states.
int handlerActivityAwardResponseList(pkt_head_s* head, buf_s* buf);
// 0xF291: one server-opening award taken.
int handlerActivityAwardResponse(pkt_head_s* head, buf_s* buf);
// 0xF430: the VIP purchase result and membership state. The record keeps the list's last entry;
// its level becomes the player's VIP level. Posts "gmm_cs_update_server_response_data" with the
// command id.
int vipOpenRes(pkt_head_s* head, buf_s* buf);
// 0xF433: the first-recharge gift; posts only when it can be collected.
int handerFirstPayAward(buf_s* buf);
// 0xF434: the VIP shop list, replacing the kept one (an empty list empties it). Posts
// "gmm_cs_update_server_response_data" with the command id.
int vipShopDataRes(pkt_head_s* head, buf_s* buf);
// 0xF510: the award of a finished game copy; stops automatic fighting first.
int handerAwardRes(buf_s* buf);
// 0xF620: the quiz state.
int handlerAnswerQuestionActivityResponse(pkt_head_s* head, buf_s* buf);
// 0xF640: money-tree state.
int handlerPlayerMoneyTreeInfo(buf_s* buf);
// 0xF641: a money-tree shake.
int handlerPlayerMoneyTreeRes(buf_s* buf);
// 0xF643: dice-board state.
int handlerMigQianKunInfoRes(buf_s* buf);
// 0xF644: dice-board rewards (an empty list when the decode fails).
int handlerMigQianKunRewardRes(buf_s* buf);
// 0xF645: dice-board records (an empty list when the decode fails).
int handlerMigQianKunRecordRes(buf_s* buf);
// 0xF662: award states.
int handlerActiveRes(buf_s* buf);
// 0xF663: level gift claimed; the claimed-gift bits replace those of the award states.
int handlerLevelRewardRes(buf_s* buf);
// 0xF664: signed in.
int handlerSigninRes(buf_s* buf);
// 0xF665: online award.
int handlerActiveOnlineRewardRes(buf_s* buf);
// 0xF666: consecutive-login award.
int handlerOverlapRewardRes(buf_s* buf);
// 0xF667: liveness counters.
int handlerActiveLivenessRes(buf_s* buf);
// 0xF668: liveness award.
int handlerActiveLivenessPointRes(buf_s* buf);
// 0xF670: offline practice state, kept; nothing posted.
int handlerOfflinePracticeRes(buf_s* buf);
// 0xF671: offline experience claimed; success clears the waiting offline time and experience.
int handlerOfflinePracticeExpRes(buf_s* buf);
// 0xF672: online practice time.
int handlerPracticeTimeRes(buf_s* buf);

// An older decoder that no command is routed to: a meridian cultivation answer.
int handlerPlayerAcupointRes(buf_s* buf);
