/*
 * Sends the gang requests and supplies the widgets, lists and page base that the gang windows
 * build on. A request function reads the own player record and the server id when it is called,
 * fills a record and passes it with its field table through send to social_requests. The player
 * record must therefore be in the store before a request that names the player. The captions that
 * button places carry a tag by which recaption finds them again, and GangPage uses one stored
 * priority for both its touches and its tips.
 */
#include "GameScene/SocialSys/GangKit.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "Common/records/gang.h"
#include "Common/records/login.h"
#include "Common/utf8fit.h"
#include "GameScene/ActivitySys/ActivityKit.h"
#include "GameScene/SocialSys/SocialRequests.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "UIComponent/UniformTipsLayer.h"
#include "engine/events/NotificationCenter.h"
#include "engine/events/TouchDispatcher.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"
#include "engine/scene/Node.h"

namespace gang_kit {

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The gang requests go without the start line of the other social requests.
template <class T, size_t N>
void send(uint16_t cmd, const T& record, const field_desc_s (&table)[N]) {
    social_requests::sendRecord(cmd, record, table, social_requests::StartLine::kSilent);
}

}  // namespace

player_subset* player() { return store()->getPlayer(); }
player_in_gang_s* gangStatus() { return store()->getPlayerInfoInGang(); }
gang_info_res_s* gang() { return store()->getGangInfoRes(); }

uint32_t serverId() {
    const serverres_s* server = store()->getServerInfo();
    return server ? server->server_id : 0;
}

void playEffect(const char* path) { SoundPlayer::sharedSoundPlayer()->playEffect(path); }

void post(const char* name) { MessageHandler::sharedMessageHandler()->handle(name, nullptr); }

void post(const char* name, int value) { MessageHandler::sharedMessageHandler()->handle(name, value); }

void sendOwnGang(uint16_t cmd) {
    send(cmd, gang_member_list_req_s{player()->role_id, player()->gang_id, serverId()}, kGangMemberListReqDesc);
}

void sendApplication(uint16_t cmd, uint32_t gangId) {
    send(cmd, gang_member_list_req_s{player()->role_id, gangId, serverId()}, kGangMemberListReqDesc);
}

void sendGangList() { send(0x0319, show_gang_list_req_s{serverId(), player()->role_id}, kShowGangListReqDesc); }

void sendCreate(std::string_view name) {
    // The records are filled by position, so the values must follow each struct's own field order:
    // here the server id leads, while the member list request starts with the role id. The empty
    // braces zero the whole name before the text is copied in.
    create_gang_req_s req{serverId(), player()->role_id, {}};
    copyText(req.name, sizeof req.name, name);
    send(0x0310, req, kCreateGangReqDesc);
}

void sendDecision(uint8_t decision, uint32_t applicantId) {
    send(0x0314, agree_join_gang_req_s{decision, player()->gang_id, applicantId, serverId()}, kAgreeJoinGangReqDesc);
}

void sendQuit(uint16_t cmd) {
    send(cmd, quit_gang_req_s{player()->gang_id, player()->role_id, serverId()}, kQuitGangReqDesc);
}

void sendPosition(uint32_t position, uint32_t memberId) {
    send(0x0316, set_member_position_req_s{position, player()->gang_id, memberId, player()->role_id, serverId()},
         kSetMemberPositionReqDesc);
}

void sendNotice(std::string_view notice) {
    publish_gang_notice_req_s req{serverId(), player()->role_id, player()->gang_id, {}};
    copyText(req.notice, sizeof req.notice, notice);
    send(0x0320, req, kPublishGangNoticeReqDesc);
}

void sendKick(uint32_t memberId) {
    // Unlike the position request, this one carries neither the gang id nor the server id.
    send(0x0321, kick_player_out_gang_req_s{player()->role_id, memberId}, kKickPlayerOutGangReqDesc);
}

void sendDonation(uint8_t currency, uint32_t amount) {
    send(0x0322, donate_to_gang_req_s{currency, amount, player()->role_id}, kDonateToGangReqDesc);
}

void sendSkillUpgrade(uint32_t stage) {
    send(0x0324, league_skill_req_s{player()->role_id, stage}, kLeagueSkillReqDesc);
}

void showTip(eng::Node* owner, std::string_view text, int priority, float raise) {
    activity_kit::showTip(owner, text, 0, priority, {0, raise});
}

uint8_t resultOf(const eng::NotificationPayload& payload) {
    // The cast is unchecked, so this may be used only for posts whose pointer is a
    // gang_result_res_s.
    const auto* res = static_cast<const gang_result_res_s*>(payload.pointer());
    return res ? res->result : 0xFF;
}

std::optional<long long> cellNumber(const char* cell) {
    // strtoll would skip leading blanks and accept a plus sign, so the first character is tested
    // beforehand. The cast to unsigned char keeps isdigit defined for bytes above 127.
    if (!cell || !(std::isdigit(static_cast<unsigned char>(*cell)) || *cell == '-')) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long long v = std::strtoll(cell, &end, 10);
    if (end == cell || errno == ERANGE) return std::nullopt;
    // Only one carriage return, at the very end, is forgiven: "12\r" gives 12, while "12a" and
    // "12\r\n" give nothing. A lone "-" has already failed above because no digit was consumed.
    if (*end == '\r') ++end;
    if (*end) return std::nullopt;
    return v;
}

const char* jobName(uint32_t job) { return job == 1 ? "华山派" : job == 2 ? "日月神教" : "花月坊"; }

const char* positionName(uint32_t position) { return position == 0 ? "帮主" : position == 1 ? "长老" : "帮众"; }

void copyText(char* field, size_t capacity, std::string_view text) {
    utf8_copy(field, capacity, text.data(), text.size());
}

}  // namespace gang_kit

namespace gang_kit {

eng::TextLabel* label(std::string_view text, float size, eng::Vec2 anchor, eng::Vec2 at, eng::Color3B colour) {
    eng::TextLabel* l = eng::TextLabel::create(text, kFont, size);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    l->setColor(colour);
    return l;
}

eng::MenuItemSprite* button(const char* picture, std::string_view caption, float normalSize, float pressedSize,
                            eng::Ref* target, eng::ObjectSel action, eng::Color3B colour) {
    eng::MenuItemSprite* item = activity_kit::button(picture, 0.9f, target, action);
    // With an empty caption no label is added, so a later recaption finds nothing to change on
    // such a button.
    if (!item || caption.empty()) return item;
    // Each image gets a label of its own, centred by its own size: an image of 100 by 40 has its
    // caption at (50, 20).
    for (auto [image, size] : {std::pair{item->normalImage(), normalSize}, std::pair{item->selectedImage(), pressedSize}}) {
        if (!image) continue;
        eng::Size s = image->contentSize();
        image->addChild(label(caption, size, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, colour), 5, kCaptionTag);
    }
    return item;
}

void menuOn(eng::Node* parent, eng::MenuItemSprite* item, int priority, int z, bool swallow) {
    if (!parent || !item) return;
    // The closing nullptr ends the variable list of items and must stay last.
    GxMenuEx* menu = GxMenuEx::menuWithItems(priority, swallow, item, nullptr);
    if (!menu) return;
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
}

ListView makeList(eng::Node* parent, eng::Size cell, const GridCellMargin& margin, eng::Size view, int priority) {
    ListView list;
    list.grid = GridView::create();
    list.grid->setColumnNum(1);
    list.grid->setGridCellSize(cell);
    list.grid->setMargin(margin);
    list.scroll = ScrollView::create(view, priority);
    // If the scroll view cannot be made, the grid is still returned but is attached to nothing, so
    // a caller has to test scroll as well as grid.
    if (list.scroll) {
        list.scroll->setLockedVertical(true);
        list.scroll->setGridView(list.grid);
        list.scroll->setPosition(5, 5);
        parent->addChild(list.scroll, 100);
    }
    return list;
}

void clearRows(GridView* grid) {
    // A null grid is accepted, so a window may clear its rows before its list has been built.
    if (!grid) return;
    grid->removeAllGridCell();
    grid->removeAllChildren(true);
}

void addGridLine(eng::Node* row) {
    eng::Node* line = picture("ui/LeagueSys/bg_grid_line.png");
    line->setAnchorPoint({0.5f, 0});
    // The line is centred on the row's bottom edge from the row's present width, so the row needs
    // its content size before this call.
    line->setPosition(row->contentSize().width / 2, 0);
    row->addChild(line);
}

void addRowNumber(eng::Node* row, const GridView* grid) {
    char text[16];
    // The precision pads to two digits without cutting longer numbers: 7 becomes "07" and 123
    // stays "123". The count is read now, so a row numbered before it joins the grid shows one
    // less, and a null grid gives "00".
    std::snprintf(text, sizeof text, "%.2d", grid ? grid->getGridCellAmout() : 0);
    row->addChild(label(text, 18, {0, 0.5f}, {2, row->contentSize().height / 2}));
}

void recaption(eng::MenuItemSprite* item, std::string_view text, eng::Color3B colour) {
    if (!item) return;
    for (eng::Node* image : {item->normalImage(), item->selectedImage()}) {
        if (!image) continue;
        // The cast guards against another kind of child that happens to carry the same tag; an
        // image without a caption is left as it is.
        if (auto* l = dynamic_cast<eng::TextLabel*>(image->getChildByTag(kCaptionTag))) {
            l->setString(text);
            l->setColor(colour);
        }
    }
}

}  // namespace gang_kit

// Observers are removed here so that the notification centre does not keep calling a page that has
// been destroyed.
GangPage::~GangPage() { eng::NotificationCenter::shared().removeAllObservers(this); }

// The priority is stored before touch is enabled because registerWithTouchDispatcher reads it.
// When the base init fails, nothing is stored and touch stays untouched.
bool GangPage::initPage(eng::Size size, int priority, int index) {
    if (!Layer::init()) return false;
    m_size = size;
    m_nPriority = priority;
    m_nIndex = index;
    setContentSize(size);
    setTouchEnabled(true);
    return true;
}

void GangPage::registerWithTouchDispatcher() {
    // The priority is passed by value, so changing m_nPriority afterwards does not move a page
    // that is already registered.
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}
