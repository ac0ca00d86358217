#pragma once
// Friends, chat and mail records.

#include <cstdint>

#include "Common/records/layout.h"

// One friend (list element of 0xF302); the black list (0xF303) has the same rows.
struct friend_listsres_s {
    uint32_t player_id;  // 0: the row is dropped
    uint32_t level;
    uint8_t state;
    char name[32];
    char sect[35];
    uint32_t number;
    uint16_t small1;
    uint16_t small2;
};
using friend_blacklistsres_s = friend_listsres_s;
RECORD_SIZE(friend_listsres_s, 84);
RECORD_AT(friend_listsres_s, name, 9);
RECORD_AT(friend_listsres_s, sect, 41);
RECORD_AT(friend_listsres_s, number, 76);
inline constexpr field_desc_s kFriendListsResDesc[] = {
    FD(friend_listsres_s, player_id), FD(friend_listsres_s, level),
    FD(friend_listsres_s, state),     FD(friend_listsres_s, name),
    FD(friend_listsres_s, sect),      FD(friend_listsres_s, number),
    FD(friend_listsres_s, small1),    FD(friend_listsres_s, small2),
};
inline constexpr const field_desc_s (&kFriendBlackListsResDesc)[8] = kFriendListsResDesc;

// The result of a name search (list element of 0xF305).
struct friend_looksres_s {
    uint32_t found;  // 1 when a player of that name exists
    uint32_t player_id;
    char name[128];
    uint32_t level;
    uint32_t number;
    uint16_t sex;
    uint16_t job;
    uint8_t last;
};
RECORD_SIZE(friend_looksres_s, 152);
RECORD_AT(friend_looksres_s, level, 136);
RECORD_AT(friend_looksres_s, last, 148);
inline constexpr field_desc_s kFriendLooksResDesc[] = {
    FD(friend_looksres_s, found),  FD(friend_looksres_s, player_id), FD(friend_looksres_s, name),
    FD(friend_looksres_s, level),  FD(friend_looksres_s, number),    FD(friend_looksres_s, sex),
    FD(friend_looksres_s, job),    FD(friend_looksres_s, last),
};

// 0xF300, 0xF301, 0xF304, 0xF306, 0xF308.
struct friend_operate_res_s {
    uint32_t result;
    char text[256];  // the other player's name for 0xF300 and 0xF308
};
RECORD_SIZE(friend_operate_res_s, 260);
inline constexpr field_desc_s kFriendOperateResDesc[] = {
    FD(friend_operate_res_s, result),
    FD(friend_operate_res_s, text),
};

// 0x0300 add, 0x0301 delete, 0x0304 black-list, 0x0306 remove from the black list.
struct friend_operate_req_s {
    uint32_t role_id;    // the own role
    uint32_t target_id;  // the other player's role
};
RECORD_SIZE(friend_operate_req_s, 8);
inline constexpr field_desc_s kFriendOperateReqDesc[] = {
    FD(friend_operate_req_s, role_id),
    FD(friend_operate_req_s, target_id),
};

// 0x0305: a player looked up by name.
struct friend_search_req_s {
    uint32_t role_id;
    char name[32];  // at most 31 bytes, cut on a character boundary
};
RECORD_SIZE(friend_search_req_s, 36);
inline constexpr field_desc_s kFriendSearchReqDesc[] = {
    FD(friend_search_req_s, role_id),
    FD(friend_search_req_s, name),
};

// 0x0408: a gift code redeemed (answered by 0xF408).
struct gift_req_s {
    uint32_t role_id;
    char code[32];  // at most 31 bytes, cut on a character boundary
};
RECORD_SIZE(gift_req_s, 36);
inline constexpr field_desc_s kGiftReqDesc[] = {
    FD(gift_req_s, role_id),
    FD(gift_req_s, code),
};

// One chat message (list element of 0xF110; also the chat request 0x0110).
struct message_chat {
    uint32_t sender_id;
    uint32_t target_id;
    uint32_t channel;  // 0: the message is not kept
    char text[256];    // sender's name, a colon and the message
};
RECORD_SIZE(message_chat, 268);
inline constexpr field_desc_s kMessageChatDesc[] = {
    FD(message_chat, sender_id),
    FD(message_chat, target_id),
    FD(message_chat, channel),
    FD(message_chat, text),
};

// One mail (list element of 0xF421).
struct mail_t {
    uint32_t mail_id;  // 0: the entry is dropped
    uint32_t unknown4;
    uint32_t unknown8;
    uint32_t unknown12;
    char title[256];
    char content[256];
    uint32_t gold;
    uint32_t silver;
    uint32_t item1_id;
    uint32_t item1_count;
    uint32_t item2_id;
    uint32_t item2_count;
    uint8_t read;
};
RECORD_SIZE(mail_t, 556);
RECORD_AT(mail_t, title, 16);
RECORD_AT(mail_t, content, 272);
RECORD_AT(mail_t, gold, 528);
RECORD_AT(mail_t, item2_count, 548);
RECORD_AT(mail_t, read, 552);
inline constexpr field_desc_s kMailDesc[] = {
    FD(mail_t, mail_id),  FD(mail_t, unknown4),    FD(mail_t, unknown8), FD(mail_t, unknown12),
    FD(mail_t, title),    FD(mail_t, content),     FD(mail_t, gold),     FD(mail_t, silver),
    FD(mail_t, item1_id), FD(mail_t, item1_count), FD(mail_t, item2_id), FD(mail_t, item2_count),
    FD(mail_t, read),
};

// 0xF422 (read) and 0xF423 (delete).
struct mail_operate_res_s {
    uint32_t mail_id;  // 0 means every mail
    uint32_t result;   // 0 success
};
RECORD_SIZE(mail_operate_res_s, 8);
inline constexpr field_desc_s kMailOperateResDesc[] = {
    FD(mail_operate_res_s, mail_id),
    FD(mail_operate_res_s, result),
};

// The unread mail count (list element of 0xF424).
struct mail_unread_res_s {
    uint32_t count;
};
inline constexpr field_desc_s kMailUnreadResDesc[] = {
    FD(mail_unread_res_s, count),
};

// 0x0421: the mail list (answered by 0xF421, then the unread count 0xF424).
struct mail_req_s {
    uint32_t role_id;
    uint32_t kind;  // 0 all mail
};
RECORD_SIZE(mail_req_s, 8);
inline constexpr field_desc_s kMailReqDesc[] = {
    FD(mail_req_s, role_id),
    FD(mail_req_s, kind),
};

// 0x0302: the friend list (answered by 0xF302).
struct friend_list_req_s {
    uint32_t role_id;
};
RECORD_SIZE(friend_list_req_s, 4);
inline constexpr field_desc_s kFriendListReqDesc[] = {
    FD(friend_list_req_s, role_id),
};
