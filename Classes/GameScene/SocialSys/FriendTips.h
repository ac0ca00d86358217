#pragma once
// The short tip the HUD shows for a friend reply: by its command id and the operation result the
// store keeps. Names from the server are placed as text, never used as a format.

#include <string>

struct friend_operate_res_s;

// Empty when the reply shows no tip (0xF301, 0xF306 and the lists).
std::string friendReplyTip(int cmd, const friend_operate_res_s& result);
