/*
 * Sits over the game world and carries out map changes, connection dialogs and treasure windows in
 * answer to notifications. For a map change, ReplaceReq copies the request into m_change and sends
 * the command that fits the destination. ShowProgress then overwrites the destination with the one
 * the server names and raises a cover, and OverProgress posts REPLACE_MAP with m_change and takes
 * the cover away. A refusal, or a request that could not be sent, makes the map manager release
 * what it had set aside. At most one cover is held at a time, in m_loading, and opening a
 * connection dialog removes it.
 */
#include "Login/ReplaceMapLayer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/XMLParser.h"
#include "Common/records/bag.h"
#include "Common/csv.h"
#include "Common/utf8fit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/UI/LoadingProgressLayer.h"
#include "GameScene/UI/SystemWindows.h"
#include "Login/ReGetNetWorkLayer.h"
#include "Net/ConnectionHandler.h"
#include "Net/jniUtil.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr eng::Size kContentSize{800, 480};
constexpr eng::Vec2 kScreenCentre{400, 240};
constexpr int kCoverMode = 3;
constexpr int kMapChangeMode = 4;
constexpr size_t kMonsterNameMax = 128;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Whether the request went out (or waits in the send buffer for the next poll).
template <class T, size_t N>
bool send(uint16_t cmd, const T& record, const field_desc_s (&table)[N]) {
    ConnectionHandler* c = ConnectionHandler::sharedConnectionHandler();
    // A result of 0 still counts as sent, but a connection whose user id is 1 counts as not sent,
    // whatever sendToServer returned.
    return c->sendToServer(cmd, 1, &record, table, static_cast<int>(N)) >= 0 && c->userID() != 1;
}

// The dialog mode of an off-line reason: logged in elsewhere, server down, link timed out, refused.
int offLineMode(uint32_t reason) {
    switch (reason) {
        case 0: return ReGetNetWorkLayer::kOtherLogin;
        case 1: return ReGetNetWorkLayer::kServerDown;
        case 2: return ReGetNetWorkLayer::kLinkTimeout;
        // Any other reason lands here: 3 and 200 both give the refused dialog.
        default: return ReGetNetWorkLayer::kReloginRefused;
    }
}

}  // namespace

ReplaceMapLayer* ReplaceMapLayer::create(int priority) {
    return eng::initAndAutorelease(new ReplaceMapLayer, &ReplaceMapLayer::init_, priority);
}

bool ReplaceMapLayer::init_(int priority) {
    if (!Layer::init()) return false;
    m_priority = priority;
    setTouchPriority(priority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setContentSize(kContentSize);
    // Must be set before the cover below is made, since the cover is created with this size.
    m_visible = eng::Director::instance().visibleSize();
    m_strings = store()->getStrXML();
    m_player = store()->getPlayer();
    // Covers the world until the player's first data arrive.
    keepLoadingScreen(LoadingProgressLayer::create(m_visible, kLoadingPriority, kCoverMode));
    auto& c = eng::NotificationCenter::shared();
    c.addObserver(this, &ReplaceMapLayer::ReplaceReq, "replace_map_req");
    c.addObserver(this, &ReplaceMapLayer::ChangeRefused, "map_change_refused");
    c.addObserver(this, &ReplaceMapLayer::GetPkPlayerInfo, "Compitive_Info");
    c.addObserver(this, &ReplaceMapLayer::ShowProgress, "severs_replace_map");
    c.addObserver(this, &ReplaceMapLayer::OverProgress, "PROGRESS_OVER");
    c.addObserver(this, &ReplaceMapLayer::InitPlayerComplate, "RES_PLAYER_COMPLATE");
    c.addObserver(this, &ReplaceMapLayer::NoNetwork, "NO_NETWORK");
    c.addObserver(this, &ReplaceMapLayer::fromServerNotice, "gmm_cs_update_down_line_data");
    c.addObserver(this, &ReplaceMapLayer::ChangeWindowType, "CLOSE_NET_OR_BACK_LAYER");
    c.addObserver(this, &ReplaceMapLayer::ShowTrasureMapWindows, "TREASURE_MAP");
    c.addObserver(this, &ReplaceMapLayer::TreasureMapNotice, "treasure_map_notice");
    return true;
}

// Undoes the registrations made in init_, so that no later notification reaches a destroyed layer.
ReplaceMapLayer::~ReplaceMapLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

void ReplaceMapLayer::registerWithTouchDispatcher() {
    // Unlike the connection dialog, this layer registers without swallowing, so the touches it
    // sees can still go on to others.
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, m_priority, false);
}

// The back key is passed to the Java side, which is asked to run a static exitGame taking no
// arguments and returning nothing.
void ReplaceMapLayer::keyBackClicked() { jniUtil::callStaticVoidFunc(jniUtil::kJniMethod, "exitGame", "()V"); }

void ReplaceMapLayer::centre(eng::Node* node, eng::Vec2 at) {
    // A node that ignores its anchor is placed by its lower left corner, so the flag is cleared
    // before the middle anchor can count.
    node->setIgnoreAnchorForPosition(false);
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(at);
}

// The origin matters where the visible area does not start at zero: with an origin of (0, 20) and
// a size of 800 by 440 the centre is (400, 240).
eng::Vec2 ReplaceMapLayer::visibleCentre() const {
    const eng::Vec2 origin = eng::Director::instance().visibleOrigin();
    return {origin.x + m_visible.width / 2, origin.y + m_visible.height / 2};
}

// --- the loading screen slot ---

void ReplaceMapLayer::keepLoadingScreen(LoadingProgressLayer* screen) {
    // The old cover goes first, even when the new one could not be made, so covers never pile up.
    dropLoadingScreen();
    if (!screen) return;
    centre(screen, kScreenCentre);
    addChild(screen, kLoadingZ);
    m_loading = screen;
}

void ReplaceMapLayer::dropLoadingScreen() {
    LoadingProgressLayer* screen = m_loading.get();
    // The slot is emptied before the cover is taken apart, so a nested call finds nothing to
    // remove. The reference below keeps the cover alive until both removals are done.
    m_loading.reset();
    if (!screen) return;
    eng::RefPtr<LoadingProgressLayer> keep(screen);
    screen->removeAllChildren();
    screen->removeFromParent();
}

// --- map changes ---

void ReplaceMapLayer::ReplaceReq(const eng::NotificationPayload& payload) {
    const auto* request = static_cast<const replace_map_req_s*>(payload.pointer());
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    if (!request || !map) return;
    // Copied because the payload is only a pointer to the poster's record, while m_change is
    // needed again when the loading screen finishes.
    m_change = *request;
    m_fromMap = map->GetMapId();
    map->SetInsertType(true);
    map->ClearTempMapObject();
    const int32_t to = static_cast<int32_t>(m_change.map_id);
    bool sent = false;
    // The destination's type picks the command: anything but a game copy uses the town change. The
    // arena and the beast ground are themselves game copies with a command and record of their
    // own, so they are tested before the general case.
    if (map->GetMapType(to) != MapManagerLayer::kGameCopyType) {
        eng::log("ReplaceMapLayer mapType != 3");
        sent = send(kTownChangeCmd, m_change, kReplaceMapReqDesc);
    } else if (to == MapManagerLayer::kArenaMapId) {
        eng::log("ReplaceMapLayer m_DestMapId == 500000");
        // The arena request carries the challenge last stored by GetPkPlayerInfo, not the map
        // request, so "Compitive_Info" has to arrive before the player enters.
        sent = send(kArenaChangeCmd, m_challenge, kArenaEnterReqDesc);
    } else if (to == MapManagerLayer::kDivineBeastMapId) {
        // This ground is entered with the map id and the player's gang id; no position is sent.
        beast_ground_enter_req_s enter{m_change.map_id, m_player->gang_id};
        sent = send(kBeastGroundChangeCmd, enter, kBeastGroundEnterReqDesc);
    } else {
        eng::log("ReplaceMapLayer m_DestMapId != 500000");
        eng::log("m_EnterGameCopy.x === %d", m_change.x);
        eng::log("m_EnterGameCopy.y === %d", m_change.y);
        game_copy_enter_req_s enter{m_change.role_id, m_change.map_id, m_change.x, m_change.y};
        sent = send(kGameCopyChangeCmd, enter, kGameCopyEnterReqDesc);
    }
    if (to != MapManagerLayer::kDivineBeastMapId) map->ClearTempMapObject();
    // No answer comes for a request that never left: nothing may stay kept aside waiting for it.
    if (!sent) map->InitReplaceObject();
}

void ReplaceMapLayer::ChangeRefused(const eng::NotificationPayload&) {
    // A move announced already rebuilds the map, which releases the units itself.
    if (m_loading && m_loading->mode() == kMapChangeMode) return;
    // No move is on its way, so the map manager gets the same call as after a request that was
    // never sent.
    if (MapManagerLayer* map = MapManagerLayer::GetMapManager()) map->InitReplaceObject();
}

void ReplaceMapLayer::GetPkPlayerInfo(const eng::NotificationPayload& payload) {
    // Only stores a copy for a later ReplaceReq to the arena; nothing is sent yet, and a newer
    // challenge replaces the older one.
    if (const auto* challenge = static_cast<const arena_enter_req_s*>(payload.pointer())) m_challenge = *challenge;
}

void ReplaceMapLayer::ShowProgress(const eng::NotificationPayload& payload) {
    const auto* move = static_cast<const force_scene_move_res*>(payload.pointer());
    // Only codes 1 and 2 announce a move; with any other code the stored request and the screen
    // are left alone.
    if (!move || (move->error_code != 1 && move->error_code != 2)) return;
    // A move to the map already shown needs no cover and no rebuild.
    if (move->map_id == static_cast<uint32_t>(MapManagerLayer::CurrentMapId())) return;
    // The server's map and position replace the requested ones, because OverProgress hands
    // m_change to the listeners. This also serves moves that the player never asked for.
    m_change.map_id = move->map_id;
    m_change.x = static_cast<uint16_t>(move->unknown4);
    m_change.y = static_cast<uint16_t>(move->unknown8);
    keepLoadingScreen(LoadingProgressLayer::create(m_visible, kLoadingPriority, kMapChangeMode,
                                                   static_cast<int>(move->map_id)));
}

void ReplaceMapLayer::OverProgress(const eng::NotificationPayload&) {
    // Posted while the cover is still up, so that the change of map starts behind it. Listeners
    // get a pointer to this layer's own record, which the next request or move overwrites, so they
    // must copy what they want to keep.
    eng::NotificationCenter::shared().post("REPLACE_MAP", eng::NotificationPayload::ofPointer(&m_change));
    dropLoadingScreen();
}

void ReplaceMapLayer::InitPlayerComplate(const eng::NotificationPayload&) { dropLoadingScreen(); }

// --- connection loss ---

void ReplaceMapLayer::openDialog(int mode, int tag) {
    // Made before the cover is dropped, so a dialog that cannot be built leaves the screen as it
    // was.
    ReGetNetWorkLayer* dialog = ReGetNetWorkLayer::create(kDialogPriority, mode);
    if (!dialog) return;
    // A cover kept over the world (the start-up one, or a move's) sits above the dialog and takes
    // its touches: the player could never answer. The relogin rebuilds the world anyway.
    dropLoadingScreen();
    centre(dialog, visibleCentre());
    addChild(dialog, kDialogZ, tag);
    // Only the untagged no-network dialog is remembered here; the off-line dialog is found again
    // by its tag.
    if (tag == eng::Node::kInvalidTag) m_networkDialog = dialog;
}

void ReplaceMapLayer::NoNetwork(const eng::NotificationPayload&) {
    eng::log("ReplaceMapLayer::NoNetwork");
    openDialog(ReGetNetWorkLayer::kNoNetwork, eng::Node::kInvalidTag);
}

void ReplaceMapLayer::fromServerNotice(const eng::NotificationPayload&) {
    // The reason is read from the shared store rather than the payload, so it must be stored
    // before the notification is posted. A reason of 2 opens dialog mode 5, the link timeout.
    const int mode = offLineMode(store()->m_DownLineRes.reson);
    // A newer notice replaces the dialog of the earlier one instead of stacking a second on top.
    if (eng::Node* old = getChildByTag(kOffLineTag)) removeChild(old);
    openDialog(mode, kOffLineTag);
}

void ReplaceMapLayer::ChangeWindowType(const eng::NotificationPayload&) {
    eng::log("ChangeWindowType m_WindowType = false;");
}

// --- treasure maps ---

void ReplaceMapLayer::ShowTrasureMapWindows(const eng::NotificationPayload& payload) {
    // The old window is removed before the new one is built, so at most one is open, and none if
    // building fails.
    if (eng::Node* old = getChildByTag(kTreasureTag)) removeChild(old);
    const auto goodsId = static_cast<uint32_t>(payload.intValue());
    eng::Node* window = SystemWindows::TreasureMapLayer.create(kTreasurePriority, goodsId);
    if (!window) return;
    centre(window, kScreenCentre);
    window->setScale(kTreasureScale);
    addChild(window, kTreasureZ, kTreasureTag);
}

// Follows two tables to the text: the treasure's row gives the boss's id, and the boss's row gives
// the name put after the fixed notice. If either cell is missing, no notice is shown.
void ReplaceMapLayer::TreasureMapNotice(const eng::NotificationPayload& payload) {
    const auto* treasure = static_cast<const treasure_res_s*>(payload.pointer());
    if (!treasure) return;
    const std::string treasureKey = std::to_string(treasure->unknown0);
    const char* boss = csv_data_fid(store()->getTreasureMapTable(), treasureKey.c_str(), "treasure_moster_id");
    if (!boss) return;
    // Going through a number brings the cell into the plain form used as a key: "007" becomes "7",
    // and a cell without leading digits becomes "0".
    const std::string bossKey = std::to_string(std::strtol(boss, nullptr, 10));
    const char* name = csv_data_fid(store()->getMonsterBaseTable(), bossKey.c_str(), "monster_name");
    if (!name) return;
    const size_t length = std::strlen(name);
    std::string text = XMLParser::textOf(m_strings, "treasure_boss_notice");
    // At most 128 bytes of the name are added, cut so that no character is split.
    text.append(name, utf8_fit(name, length, kMonsterNameMax));
    NoticeLabel(text);
}

void ReplaceMapLayer::NoticeLabel(const std::string& text) {
    // One notice at a time: while a board is up, further texts are dropped, not queued.
    if (getChildByTag(kNoticeTag)) return;
    eng::Sprite* board = eng::Sprite::create(kNoticePicture);
    if (!board) return;
    board->setPosition(visibleCentre());
    addChild(board, kNoticeZ, kNoticeTag);
    if (eng::TextLabel* label = eng::TextLabel::create(text, kFont, kNoticeFontSize)) {
        const eng::Size size = board->contentSize();
        label->setPosition(size.width / 2, size.height / 2);
        board->addChild(label);
    }
    // The board rises and then removes itself along with its label, which frees the tag for the
    // next notice. The removal has to come last in the sequence, or the rise would never be seen.
    board->runAction(
        eng::Sequence::create({eng::MoveBy::create(kNoticeSeconds, {0, kNoticeRise}), eng::RemoveSelf::create()}));
}
