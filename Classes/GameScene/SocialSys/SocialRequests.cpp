/*
 * Packs the social windows' requests into fixed records and passes them to the shared connection
 * through sendRecords. The named senders read the own role id from the global store at the moment
 * of the call, so the player record has to exist by then. Nothing here waits for an answer. Tips
 * and private chats leave by another way, as a notification and through the message handler.
 */
#include "GameScene/SocialSys/SocialRequests.h"

#include <ctime>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/XMLParser.h"
#include "Common/helpers.h"
#include "Common/records/map.h"
#include "Common/records/social.h"
#include "Common/utf8fit.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/events/NotificationCenter.h"
#include "engine/sprites/Sprite.h"

namespace social_requests {

void sendRecords(uint16_t cmd, const void* record, const field_desc_s* table, int fields, StartLine line) {
    if (line == StartLine::kLogged) eng::log("start time: %ld", static_cast<long>(tm64() / 1000000));
    ConnectionHandler::sharedConnectionHandler()->sendToServer(cmd, 1, record, table, fields);
}

eng::Node* picture(const char* name) {
    if (name)
        if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    return eng::Node::create();
}

const char* text(std::string_view key) {
    return XMLParser::textOf(GlobalDataMgr::sharedGlobalDataMgr()->getStrXML(), key);
}

uint32_t ownRoleId() { return GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id; }

const char* ownName() { return GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_name; }

void sendRoleOnly(uint16_t cmd) { sendRecord(cmd, friend_list_req_s{ownRoleId()}, kFriendListReqDesc); }

void sendFriendOperate(uint16_t cmd, uint32_t targetId) {
    sendRecord(cmd, friend_operate_req_s{ownRoleId(), targetId}, kFriendOperateReqDesc);
}

void sendSearch(std::string_view name) {
    // Zeroed first, so the bytes after a short name go out as zeros and not as leftovers from the
    // stack.
    friend_search_req_s req{};
    req.role_id = ownRoleId();
    // The length is passed along because a string_view need not end in a zero byte.
    utf8_copy(req.name, sizeof req.name, name.data(), name.size());
    sendRecord(0x0305, req, kFriendSearchReqDesc);
}

void sendChat(const message_chat& message) { sendRecord(0x0110, message, kMessageChatDesc); }

void sendMail(uint16_t cmd, uint32_t mailId) { sendRecord(cmd, mail_req_s{ownRoleId(), mailId}, kMailReqDesc); }

void sendGift(std::string_view code) {
    gift_req_s req{};
    req.role_id = ownRoleId();
    utf8_copy(req.code, sizeof req.code, code.data(), code.size());
    sendRecord(0x0408, req, kGiftReqDesc);
}

void postTip(const std::string& text) {
    eng::NotificationCenter::shared().post("wm_task_show_uilayer_tips",
                                           eng::NotificationPayload::ofObject(eng::String::create(text)));
}

map_player_r_subset privateChatRecord(uint32_t roleId, std::string_view name) {
    map_player_r_subset record{};
    record.role_id = roleId;
    utf8_copy(record.name, sizeof record.name, name.data(), name.size());
    return record;
}

void postPrivateChat(uint32_t roleId, std::string_view name) {
    map_player_r_subset record = privateChatRecord(roleId, name);
    // The record lives in this function's frame, so its address is good only until the function
    // returns; a receiver that needs it longer has to copy it.
    MessageHandler::sharedMessageHandler()->handle("private_chat_m", static_cast<void*>(&record));
}

}  // namespace social_requests
