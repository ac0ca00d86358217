#pragma once
// What the team windows share: the head icon of a role id, the member cell (icon, level badge, name,
// figure and the always-full health bar), the team requests and the recruiting line a game-copy
// team's captain posts to the world channel.

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Layer;
class Node;
}

namespace team_kit {

inline constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
inline constexpr const char* kMemberBg = "ui/TeamGroupSys/ui_group_member_bg.png";
inline constexpr uint64_t kRecruitPauseMs = 30000;

// "ui/UILayer/playerIcon<job><sex>.png" from bits 28-29 (job) and 30-31 (sex) when both are 1 or 2,
// else "ui/UILayer/playerIcon11.png".
std::string headIconOf(uint32_t roleId);

// The pieces of a member cell, added to the node: the head icon at (27, 27), the level badge at
// (45, 6), the name at (57, 37), the figure at (84, 4) and, with the bar, the full health bar at
// (57, 20) (tag 20) and "100%" at (100, 27). Returns the name label's width.
float addMemberPieces(eng::Node* cell, uint32_t roleId, int level, int figure, const std::string& name, bool bar);

// The picture at the node's corner (anchor (0, 0) at (0, 0)); the node takes its size.
void addBackground(eng::Node* on, const char* picture);
// A layer that sets itself up at a priority and claims its touches, swallowing them or not.
void takeTouches(eng::Layer* layer, int priority, bool swallow);
// The picture (an empty node when it is missing) at the node's corner; returned.
eng::Node* cornerPicture(eng::Node* on, const char* picture);

// Requests, each after the log line "start time: %ld".
void sendRoleOnly(uint16_t cmd);                                      // 0x0550
void sendPair(uint16_t cmd, uint32_t other);                          // 0x0552-0x0554, 0x0557, 0x0558, 0x0562
void sendTriple(uint16_t cmd, uint32_t second, uint32_t targetId);    // 0x0551, 0x0555, 0x0556

// "#2<level><level_word>#2<name>#1<invited_messege1>#0<team>*<copy>#" of the game copy's row: the
// cells and texts go in as plain text.
std::string recruitText(uint32_t teamId, uint32_t gameCopyId);
// Sends "<own name>:<recruitText>" on the world channel (0x0110); nothing (false) when it would not
// fit the message's text field, since a cut line would lose its join-team piece.
bool sendRecruitLine(uint32_t teamId, uint32_t gameCopyId);
// The clock the recruiting pauses count in, milliseconds.
uint64_t nowMs();

}  // namespace team_kit
