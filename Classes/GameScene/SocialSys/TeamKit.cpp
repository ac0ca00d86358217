/*
 * Builds the shared pieces of the team windows and sends the team requests. The drawing helpers
 * add sprites and labels straight to the node they are given, and a sprite or label that cannot be
 * created is left out while the rest is still drawn. The request helpers put the own role id first
 * in a record and pass it on with the descriptor of its layout. For recruiting, recruitText
 * composes the line from the game-copy table, and sendRecruitLine adds the sender's name, checks
 * the length and sends the chat message.
 */
#include "GameScene/SocialSys/TeamKit.h"

#include <cstring>

#include "Common/GlobalDataMgr.h"
#include "Common/csv.h"
#include "Common/records/social.h"
#include "Common/records/team.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "GameScene/SocialSys/qzSearchFriendLayer.h"
#include "Net/CTimeSync.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace team_kit {

namespace {

constexpr const char* kLevelBg = "ui/TeamGroupSys/ui_group_level_bg.png";
constexpr const char* kBlood = "ui/TeamGroupSys/ui_group_blood.png";
constexpr eng::Color3B kLevelColour{255, 0, 0};
constexpr float kPieceScale = 0.7f;
constexpr int kBloodTag = 20;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// With corner set, the position is the text's lower left corner, so texts of any length start at
// the same x; otherwise the label keeps its default anchor. Returns null, with nothing added, when
// the label cannot be made.
eng::TextLabel* label(eng::Node* on, const std::string& text, float size, eng::Vec2 at, bool corner) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size);
    if (!l) return nullptr;
    if (corner) l->setAnchorPoint({0, 0});
    l->setPosition(at);
    on->addChild(l, 1);
    return l;
}

}  // namespace

std::string headIconOf(uint32_t roleId) {
    // For role id 0x90000001 the top four bits are 1001, so the first argument is 1 and the second
    // is 2. The first needs the mask because the two bits above it are still there after the
    // shift; the second has nothing above it.
    return qzSearchFriendLayer::portraitOf(static_cast<uint16_t>((roleId >> 28) & 3), static_cast<uint16_t>(roleId >> 30));
}

float addMemberPieces(eng::Node* cell, uint32_t roleId, int level, int figure, const std::string& name, bool bar) {
    if (eng::Sprite* head = eng::Sprite::create(headIconOf(roleId))) {
        head->setPosition(27, 27);
        head->setScale(0.45f);
        cell->addChild(head, 1);
    }
    if (eng::Sprite* badge = eng::Sprite::create(kLevelBg)) {
        badge->setPosition(45, 6);
        badge->setScale(kPieceScale);
        cell->addChild(badge, 1);
    }
    if (eng::TextLabel* l = label(cell, std::to_string(level), 15, {45, 6}, false)) l->setColor(kLevelColour);
    eng::TextLabel* shown = label(cell, name, 13, {57, 37}, true);
    label(cell, std::to_string(figure), 15, {84, 4}, true);
    if (bar) {
        if (eng::Sprite* blood = eng::Sprite::create(kBlood)) {
            blood->setAnchorPoint({0, 0});
            blood->setPosition(57, 20);
            blood->setScale(kPieceScale);
            blood->setTag(kBloodTag);
            cell->addChild(blood, 1);
        }
        label(cell, "100%", 15, {100, 27}, false);
    }
    // Callers place further text right behind the name with this width, so a missing name label
    // counts as 0.
    return shown ? shown->contentSize().width : 0;
}

void addBackground(eng::Node* on, const char* picture) {
    eng::Sprite* bg = eng::Sprite::create(picture);
    if (!bg) return;
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    on->setContentSize(bg->contentSize());
    on->addChild(bg);
}

void takeTouches(eng::Layer* layer, int priority, bool swallow) {
    layer->setTouchPriority(priority);
    layer->setSwallowsTouches(swallow);
    layer->setTouchEnabled(true);
}

eng::Node* cornerPicture(eng::Node* on, const char* picture) {
    eng::Sprite* s = eng::Sprite::create(picture);
    // The empty node keeps the result non-null, so a caller can add children to it even when the
    // picture is missing.
    eng::Node* n = s ? static_cast<eng::Node*>(s) : eng::Node::create();
    n->setAnchorPoint({0, 0});
    n->setPosition(0, 0);
    on->addChild(n);
    return n;
}

void sendRoleOnly(uint16_t cmd) {
    social_requests::sendRecord(cmd, group_list_req_s{social_requests::ownRoleId()}, kGroupListReqDesc);
}

void sendPair(uint16_t cmd, uint32_t other) {
    social_requests::sendRecord(cmd, group_pair_req_s{social_requests::ownRoleId(), other}, kGroupPairReqDesc);
}

void sendTriple(uint16_t cmd, uint32_t second, uint32_t targetId) {
    social_requests::sendRecord(cmd, group_triple_req_s{social_requests::ownRoleId(), second, targetId},
                                kGroupTripleReqDesc);
}

// The copy id is both the key of the table row and part of the closing piece: team 7 and copy 12
// end the line with "#07*12#". A missing cell adds an empty string, leaving the markers in place.
std::string recruitText(uint32_t teamId, uint32_t gameCopyId) {
    const std::string id = std::to_string(gameCopyId);
    const csv_s* copies = store()->getGameCopyTable();
    std::string line = "#2";
    line += csv_text_fid(copies, id.c_str(), "instance_level", "");
    line += social_requests::text("level_word");
    line += "#2";
    line += csv_text_fid(copies, id.c_str(), "instance_name", "");
    line += "#1";
    line += social_requests::text("invited_messege1");
    line += "#0" + std::to_string(teamId) + "*" + id + "#";
    return line;
}

bool sendRecruitLine(uint32_t teamId, uint32_t gameCopyId) {
    const std::string line = std::string(social_requests::ownName()) + ":" + recruitText(teamId, gameCopyId);
    message_chat message{};
    // A line exactly as long as the field is refused too, because one byte must stay for the
    // closing zero. The copy below writes no terminator and relies on the message having been
    // zeroed.
    if (line.size() >= sizeof message.text) {
        eng::log("recruiting line too long: %s", line.c_str());
        return false;
    }
    message.sender_id = social_requests::ownRoleId();
    message.target_id = 0;
    message.channel = 2;
    std::memcpy(message.text, line.data(), line.size());
    eng::log("%s", message.text);
    social_requests::sendChat(message);
    return true;
}

uint64_t nowMs() { return CTimeSync::getSystemTime(); }

}  // namespace team_kit
