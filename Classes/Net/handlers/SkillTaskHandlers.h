#pragma once
// Reply handlers of job skills, skill shortcuts and tasks: the skill list, learning and upgrading
// a skill, the skill-bar shortcuts, the main, repeatable and event task lists and the answers to
// accepting and finishing a task.
//
// Each takes the receive buffer whose front holds the whole packet (header included), and some
// also the decoded header. Each removes its packet and returns the bytes removed, or -1 when the
// packet is not complete yet (then nothing is posted and no record changes).

#include "Common/records/skill.h"

struct buf_s;
struct pkt_head_s;

// The store's entry of a skill from its wire record, completed from the skill table.
skill_sys_s buildSkill(const skill_res_s& wire);

// 0xF220: the player's job skills, rebuilt and completed from the skill table; posts nothing.
int handlerSkillListResPacket(buf_s* buf);
// 0xF221: the learn answer.
int handlerSkillLearnResPacket(buf_s* buf);
// 0xF222: one skill's new values, copied into the entry with its skill id.
int handlerSkillUpgradePacket(buf_s* buf);
// 0xF223: the skill-bar shortcuts; the first push fills the list, later ones change skill ids.
int handlerShortcutSkillResPacket(buf_s* buf);
// 0xF601 main, 0xF611 and 0xF612 repeatable, 0xF621 event tasks, told apart by the command id.
int handlerTaskList(pkt_head_s* head, buf_s* buf);
// 0xF602 (accepted) and 0xF608 (finished).
int handlerFinishTask(pkt_head_s* head, buf_s* buf);
