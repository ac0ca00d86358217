#pragma once
// Reply handlers of fighting and the arena: fight results, revive, the automatic HP and MP
// refills, the auto-fight settings, and the arena state, lists, challenge, awards, result and
// robot opponent.
//
// Each takes the receive buffer whose front holds the whole packet (header included), removes its
// packet and returns the bytes removed, or -1 when the packet is not complete yet (then nothing
// is posted and no record changes, unless a handler says otherwise below).

#include <vector>

#include "Common/records/fight.h"

struct buf_s;

// The payload of "robot_skill": the robot's skills with a skill id, valid while the post runs.
using RobotSkillList = std::vector<heromeet_skill_res_s>;

// 0xF701: one hit; the own player's HP follows the damage it takes.
int handlerFightRes(buf_s* buf);
// 0xF703: the auto-fight settings; posts nothing.
int handlerAutoFightStructRes(buf_s* buf);
// 0xF704: the revive answer.
int handlerReviveRes(buf_s* buf);
// 0xF705: an automatic refill of HP or MP from the drug stores.
int handlerAddHPOrMPRes(buf_s* buf);
// 0xF651: the own arena state.
int handlerHeromeetPlayerBaseRes(buf_s* buf);
// 0xF652 (opponents) and 0xF653 (ranking): both refill the opponent list; each posts its
// notification even when the packet is incomplete, with the old list.
int handlerHeromeetPlayerRes(buf_s* buf);
int handlerTBHeromeetPlayerRes(buf_s* buf);
// 0xF654: the challenge answer.
int handlerHeromeetChallengeRes(buf_s* buf);
// 0xF655: the win-streak award answer.
int handlerWinStreakRes(buf_s* buf);
// 0xF656: the result of an arena fight; the player leaves it healed.
int handlerCompitiveResult(buf_s* buf);
// 0xF657: the cool-down clearing answer.
int handlerClearCoolTimeRes(buf_s* buf);
// 0xF658: the robot opponent's skills; an incomplete packet posts an empty list.
int handlerRobotSkill(buf_s* buf);

// An older decoder that no command is routed to.
int handlerEnterCompitive(buf_s* buf);
