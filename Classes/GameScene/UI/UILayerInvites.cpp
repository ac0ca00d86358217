// The HUD's prompts and short results: team invitations and join answers, gang invitations and join
// results, the team notices, the join-team links of the chat line and the game-copy team window.

#include <cstdint>
#include <cstdio>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/records/gang.h"
#include "Common/records/team.h"
#include "Common/utf8fit.h"
#include "GameScene/UI/SystemWindows.h"
#include "GameScene/UI/UILayer.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PopupText.h"
#include "UIComponent/UniformTipsLayer.h"
#include "UIComponent/challengeLayer.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"

namespace {

// Accepting and refusing send the same group_pair_req_s record, so the command number alone tells
// the server which answer was given.
constexpr uint16_t kAcceptCmd = 0x0552;
constexpr uint16_t kRefuseCmd = 0x0553;
constexpr uint16_t kJoinTeamCmd = 0x0562;
constexpr uint16_t kGangAnswerCmd = 0x0323;
constexpr int kJoinTipZ = 128;
constexpr int kGangTipZ = 10000;
constexpr int kGangDialogZ = 10;
constexpr int kCopyTeamZ = 25;
// The chat line's clickable item must carry its label under this tag. inviteMsgClicked finds the
// label by it and drops the click when no such child exists.
constexpr int kLinkLabelTag = 10;
constexpr const char* kFont = "DFYuanW7-GB2312.ttf";

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// What a prompt's buttons carry: the prompt, held weakly so the buttons do not keep it alive.
class PromptHandle : public eng::Ref {
public:
    static PromptHandle* create(eng::Node* prompt) {
        auto* h = eng::autoreleased(new PromptHandle);
        h->prompt = prompt;
        return h;
    }
    eng::WeakHandle<eng::Node> prompt;
};

// The anchor makes `at` the top left corner of the text, so a longer text grows to the right and
// downwards. The result is null when the label cannot be made, and callers test it before adding
// it.
eng::TextLabel* line(const std::string& text, const char* font, eng::Vec2 at) {
    eng::TextLabel* l = eng::TextLabel::create(text, font, 20);
    if (!l) return nullptr;
    l->setAnchorPoint({0, 1});
    l->setPosition(at);
    return l;
}

// Puts on the button what answerInvite needs later: the prompt to close as user object and the
// inviter's id as user int. The tap handler receives the button itself, so both travel with it and
// two open prompts cannot mix up their inviters.
eng::MenuItemImage* promptButton(const char* picture, const char* text, eng::Vec2 at, UILayer* hud,
                                 void (UILayer::*tap)(eng::Ref*), eng::Node* prompt, uint32_t inviter) {
    eng::MenuItemImage* b = eng::MenuItemImage::create(picture, picture, hud, tap);
    if (!b) return nullptr;
    b->setAnchorPoint({0, 0});
    b->setPosition(at);
    if (eng::TextLabel* l = eng::TextLabel::create(text, kFont, 20)) {
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition(b->contentSize().width / 2, b->contentSize().height / 2);
        b->addChild(l);
    }
    b->setUserObject(PromptHandle::create(prompt));
    // Where intptr_t has 32 bits, an id above 2147483647 is held as a negative number; the cast
    // back to uint32_t in answerInvite restores it. For example 4294967295 is stored as -1 and
    // read back as 4294967295.
    b->setUserInt(static_cast<intptr_t>(inviter));
    return b;
}

}  // namespace

// --- team invitations ---

void UILayer::InvitingGroup(const Payload& p) {
    // The payload is an untyped pointer, so whoever posts this must pass a group_inviting_res_s;
    // the cast cannot detect another record.
    const auto* record = static_cast<const group_inviting_res_s*>(p.pointer());
    if (!record) return;
    eng::Sprite* prompt = eng::Sprite::create("ui/public/ui_bg_comfirmTips.png");
    if (!prompt) return;
    prompt->setPosition(m_hudSize.width / 2, m_hudSize.height / 2);
    addChild(prompt);
    eng::TextLabel* name = line(wireText(record->inviter_name, sizeof record->inviter_name), "Arial", {75, 165});
    // Tracks the right edge of the name, so that the texts after it shift with its width. A name
    // 60 wide gives 75 + 60 = 135, which puts the first text at x 140 and the second, 25 lower, at
    // 145. Without a name label the edge stays at 75.
    float right = 75;
    if (name) {
        name->setColor({255, 255, 0});
        prompt->addChild(name);
        right += name->contentSize().width;
    }
    if (eng::TextLabel* l = line("邀请您加入队伍，", kFont, {right + 5, 165})) prompt->addChild(l);
    if (eng::TextLabel* l = line("是否接受？", kFont, {right + 10, 140})) prompt->addChild(l);
    // The id is copied out of the record because the answer is sent from a later tap, when the
    // payload need no longer exist.
    const uint32_t inviter = record->inviter_id;
    eng::MenuItemImage* accept = promptButton("ui/public/ui_btn_blue2.png", "接受邀请", {215, 20}, this,
                                              &UILayer::AcceptInvite, prompt, inviter);
    eng::MenuItemImage* refuse = promptButton("ui/public/ui_btn_red2.png", "拒绝邀请", {34, 20}, this,
                                              &UILayer::RefuseInvite, prompt, inviter);
    GxMenuEx* menu = GxMenuEx::create(m_priority - 10, accept, refuse, nullptr);
    menu->setPosition(0, 0);
    prompt->addChild(menu);
}

// Shared by both buttons. It closes the prompt first and then sends the answer. If the prompt is
// already gone, the closing is skipped but the answer still goes out.
void UILayer::answerInvite(eng::Ref* button, uint16_t cmd) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    auto* item = dynamic_cast<eng::Node*>(button);
    if (!item) return;
    auto* handle = dynamic_cast<PromptHandle*>(item->userObject());
    // The prompt holds the button that is calling: it stays alive until the call returns.
    eng::RefPtr<eng::Node> prompt(handle ? handle->prompt.get() : nullptr);
    const auto inviter = static_cast<uint32_t>(item->userInt());
    if (prompt) CloseComforBg(prompt.get());
    // The player's own role id comes first and the other party second. inviteMsgClicked fills the
    // same record with a team id in the second place.
    group_pair_req_s req{m_pPlayer->role_id, inviter};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(cmd, 1, &req, kGroupPairReqDesc,
                                                               field_count(kGroupPairReqDesc));
}

void UILayer::AcceptInvite(eng::Ref* button) { answerInvite(button, kAcceptCmd); }

void UILayer::RefuseInvite(eng::Ref* button) { answerInvite(button, kRefuseCmd); }

void UILayer::CloseComforBg(eng::Node* prompt) {
    if (prompt) prompt->removeFromParent();
}

void UILayer::InvitingAcceptGroup(const Payload& p) {
    const auto* answer = static_cast<const group_value_res_s*>(p.pointer());
    if (!answer) return;
    // 0 means joined and 1 means the team is full. Every other value is shown as having to leave
    // the current team first, so a new result code needs its own branch here.
    const char* text = answer->value == 0   ? "加入成功！"
                       : answer->value == 1 ? "加入失败：队伍人数已满！"
                                            : "加入失败：退出当前队伍才能加入！";
    CreateTips(text);
}

void UILayer::CreateTips(const std::string& text) {
    eng::Sprite* box = eng::Sprite::create("ui/public/ui_bg_warningBg.png");
    if (!box) return;
    box->setPosition(m_hudSize.width / 2, m_hudSize.height / 2);
    addChild(box, kJoinTipZ);
    if (eng::TextLabel* l = eng::TextLabel::create(text, kFont, 20)) {
        l->setColor({0, 255, 0});
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition(box->contentSize().width / 2, box->contentSize().height / 2);
        box->addChild(l);
    }
    // The fade and the move start together and the spawn lasts as long as the longer one. The box
    // rises 30 units in the first second, goes on fading until the third, and is then removed from
    // the HUD.
    box->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::FadeOut::create(3.0f), eng::MoveBy::create(1.0f, {0, 30})}),
        eng::RemoveSelf::create(),
    }));
}

void UILayer::ShowGroupNotice(const Payload& p) {
    static constexpr const char* kKeys[] = {"fail_notice",    "exist_notice", "no_exist_notice", "fight_gamecopy",
                                            "level_short",    "gamecopy_count", "exist_notice1", "first_pay_award"};
    const auto number = p.intValue();
    // The notices count from 1 and the table from 0, so 4 picks kKeys[3], "fight_gamecopy". A key
    // added to the table stays out of reach until the upper limit of 8 is raised with it.
    if (number < 1 || number > 8) return;
    const std::string* text = store()->getStrXML() ? store()->getStrXML()->getString(kKeys[number - 1]) : nullptr;
    if (!text || text->empty()) return;
    NoticeLabel(*text);
}

// --- gangs ---

void UILayer::IviteToGangTips(const Payload& p) {
    const auto* record = static_cast<const invite_to_gang_res_s*>(p.pointer());
    if (!record) return;
    // One record serves two messages. With unknown0 at 0 it is an invitation still to be answered;
    // otherwise it reports how a join went, and unknown1 holds the result.
    if (record->unknown0 == 0) {
        // Kept for InviteToSendMsg, which runs when the dialog is confirmed and gets no gang id
        // from its caller. The field holds one gang, that of the latest invitation.
        m_inviteGangId = record->unknown4;
        challengeLayer* dialog = challengeLayer::create({376, 274}, m_priority - 5, record, challengeLayer::kGangInvite);
        if (!dialog) return;
        dialog->setIgnoreAnchorForPosition(false);
        dialog->setAnchorPoint({0.5f, 0.5f});
        dialog->setPosition(m_winSize.width / 2, m_winSize.height / 2);
        dialog->setComfirHandler(this, &UILayer::InviteToSendMsg);
        addChild(dialog, kGangDialogZ);
        return;
    }
    static constexpr const char* kFailures[] = {"加入失败：帮会满员！", "加入失败：帮会已解散！",
                                                "加入失败：数据有误！", "加入失败：您已有帮会！"};
    // 0 is success, 1 to 4 pick a text from kFailures and anything higher is reported as a network
    // failure. A 3 gives kFailures[2], the wrong data text, while a 9 falls through to the network
    // text.
    const uint8_t result = record->unknown1;
    if (result == 0) {
        // On success the local player record takes over the gang id and name from the message. The
        // copy is given the size of gang_name as its limit, since the source field has a size of
        // its own.
        m_pPlayer->gang_id = record->unknown4;
        const std::string_view name = PopupText::field(record->text40, sizeof record->text40);
        utf8_copy(m_pPlayer->gang_name, sizeof m_pPlayer->gang_name, name.data(), name.size());
        ShowUniformTips("已成功加入帮会！", 0);
        return;
    }
    ShowUniformTips(result <= 4 ? kFailures[result - 1] : "加入失败：网络故障！", 0);
}

// Sends the confirmed answer for the gang stored by IviteToGangTips. When there is no server info
// the request goes out with server id 0.
void UILayer::InviteToSendMsg(eng::Ref*) {
    const serverres_s* server = store()->getServerInfo();
    invite_to_gang_req_s req{1, 0, m_pPlayer->role_id, m_inviteGangId, server ? server->server_id : 0};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kGangAnswerCmd, 1, &req, kInviteToGangReqDesc,
                                                               field_count(kInviteToGangReqDesc));
}

void UILayer::ShowUniformTips(const std::string& text, int mode) {
    UniformTipsLayer* tip = UniformTipsLayer::create({324, 41}, m_priority, std::string_view(text), mode);
    if (!tip) return;
    tip->setIgnoreAnchorForPosition(false);
    tip->setAnchorPoint({0.5f, 0.5f});
    // The window centre is turned into the HUD's own coordinates because the tip is a child of the
    // HUD; the tip therefore stays centred even if the HUD is moved or scaled.
    tip->setPosition(convertToNodeSpace({m_winSize.width / 2, m_winSize.height / 2}));
    addChild(tip, kGangTipZ);
}

// --- join-team links ---

void UILayer::inviteMsgClickedCallback(const Payload& p) { inviteMsgClicked(p.object()); }

// Reads a link in two steps: the tagged label holds the team id as its user int, and the label's
// user object is a node whose user int is the game copy id.
void UILayer::inviteMsgClicked(eng::Ref* sender) {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    eng::log("itemLabel clicked");
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) {
        eng::log("psender == NULL ");
        return;
    }
    eng::log("inviteMsgClickedCallback1");
    eng::Node* label = item->getChildByTag(kLinkLabelTag);
    if (!label) return;
    eng::log("inviteMsgClickedCallback2");
    const auto team = static_cast<uint32_t>(label->userInt());
    auto* data = dynamic_cast<eng::Node*>(label->userObject());
    eng::log("inviteMsgClickedCallback3");
    const auto copy = static_cast<uint32_t>(data ? data->userInt() : 0);
    eng::log("inviteMsgClickedCallback4");
    // A zero in either id means the link is incomplete and is ignored silently. ApplyGroup stands
    // last in the condition because it posts a notice when it refuses, which should happen just
    // for complete links.
    if (team == 0 || copy == 0 || !ApplyGroup(static_cast<int>(copy))) return;
    group_pair_req_s req{m_pPlayer->role_id, team};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(kJoinTeamCmd, 1, &req, kGroupPairReqDesc,
                                                               field_count(kGroupPairReqDesc));
    eng::log("inviteMsgClickedCallback5");
}

// Checks locally whether the player may join, before anything is sent. The tests run in order and
// the first that fails decides the reason posted: a player in map type 3 who is also in a team
// gets 4, not 2.
bool UILayer::ApplyGroup(int gameCopyId) {
    auto refuse = [](int reason) {
        eng::NotificationCenter::shared().post("group_create", Payload::ofInt(reason));
        return false;
    };
    if (currentMapType() == 3) return refuse(4);
    if (!store()->getGameCopyGroupListMemberMap()->empty()) return refuse(2);
    // The table is looked up by text. The longest 32-bit int, -2147483648, needs 12 characters
    // with the terminator, so 16 are enough.
    char id[16];
    std::snprintf(id, sizeof id, "%d", gameCopyId);
    if (m_pPlayer->level < csv_int_fid(store()->getGameCopyTable(), id, "instance_level", 0)) return refuse(5);
    if (GetNumGameCopy(gameCopyId, store()->getGameCopyInfo()) > 0) return true;
    return refuse(6);
}

void UILayer::ShowCopyGroupLayer(const Payload& p) {
    // Posted before the checks, so that a payload of 0 serves as a plain close request and a
    // refresh does not stack a second window on the first.
    eng::NotificationCenter::shared().post("close_copy_group_layer");
    if (p.intValue() == 0 || currentMapType() == 3) return;
    auto* members = store()->getGameCopyGroupListMemberMap();
    auto it = members->find(m_pPlayer->role_id);
    // A member list without the player is out of date. It is emptied because ApplyGroup takes a
    // non-empty list to mean that the player already has a team and would go on refusing with
    // reason 2.
    if (it == members->end()) {
        members->clear();
        return;
    }
    // Taken by value, so the entry stays valid even if the map changes while the window is being
    // built.
    const group_list_member own = it->second;
    eng::Node* window = SystemWindows::GroupInfoLayer.create(-133, own.game_copy, own.team_id, own.captain == 1);
    if (!window) return;
    window->setIgnoreAnchorForPosition(false);
    window->setAnchorPoint({0.5f, 0.5f});
    window->setScale(kWindowScale);
    window->setPosition(visibleCentre());
    addChild(window, kCopyTeamZ);
}
