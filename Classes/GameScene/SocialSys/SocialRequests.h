#pragma once
// What the social windows share: their requests (one record each; the chat, friend, mail, gift and
// team requests after the log line "start time: %ld", the gang requests without it), the pictures
// that stand in for missing ones, the tip and the private chat. Texts are cut on a character
// boundary to fit their fields.

#include <cstdint>
#include <string>
#include <string_view>

#include "Common/field_desc.h"

struct message_chat;
struct map_player_r_subset;
namespace eng {
class Node;
}  // namespace eng

namespace social_requests {

// Whether a request writes "start time: %ld" before it goes.
enum class StartLine { kLogged, kSilent };

// One record of any request, the same way.
void sendRecords(uint16_t cmd, const void* record, const field_desc_s* table, int fields,
                 StartLine line = StartLine::kLogged);
template <class T, size_t N>
void sendRecord(uint16_t cmd, const T& record, const field_desc_s (&table)[N], StartLine line = StartLine::kLogged) {
    sendRecords(cmd, &record, table, static_cast<int>(N), line);
}

// The picture, or an empty node of no size when there is no name or the picture is missing, so that
// a layout goes on.
eng::Node* picture(const char* name);

// The text table's text of the key; "" when the table or the key is missing.
const char* text(std::string_view key);

// The own player's role id and name.
uint32_t ownRoleId();
const char* ownName();

// 0x0302 (friend list) and 0x0303 (black list): the own role id alone.
void sendRoleOnly(uint16_t cmd);
// 0x0300, 0x0301, 0x0304, 0x0306: the own role id and the other player's.
void sendFriendOperate(uint16_t cmd, uint32_t targetId);
// 0x0305: at most 31 bytes of the name.
void sendSearch(std::string_view name);
// 0x0110.
void sendChat(const message_chat& message);
// 0x0421, 0x0422, 0x0423: the own role id and a mail id (0: every mail).
void sendMail(uint16_t cmd, uint32_t mailId);
// 0x0408: at most 31 bytes of the code.
void sendGift(std::string_view code);

// Posts "wm_task_show_uilayer_tips" with the text, which the HUD shows.
void postTip(const std::string& text);

// The record "private_chat_m" carries: only the role id and the name (at most 31 bytes) are set.
map_player_r_subset privateChatRecord(uint32_t roleId, std::string_view name);
// Posts "private_chat_m" with such a record.
void postPrivateChat(uint32_t roleId, std::string_view name);

}  // namespace social_requests
