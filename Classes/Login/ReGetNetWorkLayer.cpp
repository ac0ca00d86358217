/*
 * Shows one of seven dialogs, chosen by mode, over a layer that claims the touches reaching it.
 * lookOf supplies the title, message and two button actions, and init_ lays them out. The
 * reconnect button swaps the dialog for a waiting picture and retries sendRelogin on a timer until
 * a request goes out, then closes the layer. The leave buttons report to the target set with
 * SetCallBack, while the others end the game, open the login scene or just close. CloseLayer is
 * the common way out and announces itself before the layer is removed.
 */
#include "Login/ReGetNetWorkLayer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "Common/records/login.h"
#include "Common/utf8fit.h"
#include "GameScene/Map/MapManagerLayer.h"
#include "Login/LoginWidgets.h"
#include "Login/qzCLoginBG.h"
#include "Login/qzGameNotice.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/GxMenuEx.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kFont = "DFYuanW7-GB2312.ttf";
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr const char* kNoNetworkTitle = "ui/ui_no_network_word.png";

// One leave-game-copy request: the player's role id.
struct leave_gamecopy_req_s {
    uint32_t role_id;
};
// sendToServer gets this table along with the record, so a field added to the struct needs its
// entry here too.
constexpr field_desc_s kLeaveGamecopyReqDesc[] = {FD(leave_gamecopy_req_s, role_id)};

struct Button {
    const char* key;
    void (ReGetNetWorkLayer::*action)(eng::Ref*);
};

struct ModeLook {
    const char* title;
    const char* message;  // key of the text table, or nothing
    Button left;
    Button right;
};

// Finds a mode's row by position, so the rows must stay in the order of the Mode enum: mode 6
// takes kLooks[5], the leave dialog. Modes outside 1 to 7 give null, which makes init_ fail. The
// table is static, so the returned pointer stays valid.
const ModeLook* lookOf(int mode) {
    static const ModeLook kLooks[] = {
        {kNoNetworkTitle, "no_network_warn", {"reget_network", &ReGetNetWorkLayer::ReGetNetWork},
         {"end_game", &ReGetNetWorkLayer::EndGame}},
        {"ui/ui_end_game_word.png", nullptr, {"return_game", &ReGetNetWorkLayer::CloseLayer},
         {"end_game", &ReGetNetWorkLayer::EndGame}},
        {kNoNetworkTitle, "wc_network_string_other_login", {"wc_relogin_game", &ReGetNetWorkLayer::reLogin},
         {"end_game", &ReGetNetWorkLayer::EndGame}},
        {kNoNetworkTitle, "wc_network_string_down_login", {"wc_relogin_game", &ReGetNetWorkLayer::reLogin},
         {"end_game", &ReGetNetWorkLayer::EndGame}},
        {kNoNetworkTitle, "wc_network_string_link_outtime", {"wc_relogin_game", &ReGetNetWorkLayer::reLogin},
         {"end_game", &ReGetNetWorkLayer::EndGame}},
        {"ui/ui_leave_word.png", nullptr, {"cancel", &ReGetNetWorkLayer::LeaveGamecopyCancel},
         {"affirm", &ReGetNetWorkLayer::LeaveGamecopy}},
        {kNoNetworkTitle, "wc_relogin_game_err", {"wc_relogin_game", &ReGetNetWorkLayer::reLogin},
         {"end_game", &ReGetNetWorkLayer::EndGame}},
    };
    if (mode < 1 || mode > static_cast<int>(std::size(kLooks))) return nullptr;
    return &kLooks[mode - 1];
}

const char* text(std::string_view key) {
    return XMLParser::textOf(GlobalDataMgr::sharedGlobalDataMgr()->getStrXML(), key);
}

eng::TextLabel* label(std::string_view content, float size) {
    eng::TextLabel* l = eng::TextLabel::create(content, kFont, size);
    l->setAnchorPoint({0.5f, 0.5f});
    return l;
}

eng::MenuItem* button(const char* picture, const Button& b, float fontSize, ReGetNetWorkLayer* target) {
    // The action is a member function of the layer, so the layer itself is the target of its
    // buttons.
    eng::MenuItemImage* item = eng::MenuItemImage::create(picture, "", {}, target, eng::sel(b.action));
    if (!item) return nullptr;
    LoginWidgets::caption(item, text(b.key), kFont, fontSize, {255, 255, 255});
    return item;
}

}  // namespace

ReGetNetWorkLayer* ReGetNetWorkLayer::create(int priority, int mode) {
    return eng::initAndAutorelease(new ReGetNetWorkLayer(), &ReGetNetWorkLayer::init_, priority, mode);
}

bool ReGetNetWorkLayer::init_(int priority, int mode) {
    if (!Layer::init()) return false;
    const ModeLook* look = lookOf(mode);
    if (!look) return false;
    m_nPriority = priority;
    m_mode = mode;
    setContentSize({kWidth, kHeight});

    eng::Sprite* bg =
        eng::Sprite::create(mode == kLinkTimeout ? "ui/ui_death_bg.png" : "ui/public/ui_bg_comfirmTips.png");
    if (bg) {
        bg->setPosition(400, 261);
        addChild(bg);
    }
    // The background and title are optional and are skipped when their pictures are missing;
    // without either button, however, the layer is not made.
    if (eng::Sprite* title = eng::Sprite::create(look->title)) {
        title->setPosition(400, 360);
        addChild(title);
    }

    // This message is placed in the layer's own coordinates, so it shows even when the background
    // is missing. The messages of the other modes are children of the background and are centred
    // on it, 30 above its middle.
    if (mode == kNoNetwork) {
        eng::TextLabel* message = label(text(look->message), 20);
        message->setColor(kYellow);
        message->setPosition(400, 280);
        addChild(message);
    } else if (look->message && bg) {
        eng::TextLabel* message = label(text(look->message), 20);
        eng::Size size = bg->contentSize();
        message->setPosition(size.width / 2, size.height / 2 + 30);
        bg->addChild(message);
    } else if (mode == kLeaveGameCopy) {
        addLeaveMessage();
    }

    eng::MenuItem* left = button("ui/public/ui_btn_blue2.png", look->left, 19, this);
    eng::MenuItem* right = button("ui/public/ui_btn_red2.png", look->right, 18, this);
    if (!left || !right) return false;
    left->setPosition(315, 188);
    right->setPosition(485, 188);
    // The menu's priority is one below the layer's, so the buttons are offered a touch before the
    // layer claims it. With a dialog priority of -200 the menu gets -201.
    GxMenuEx* menu = GxMenuEx::create(priority - 1, left, right, nullptr);
    if (!menu) return false;
    menu->setPosition(0, 0);
    addChild(menu, 20);

    setTouchEnabled(true);
    return true;
}

// The question is made of three labels because only the map's name, in the middle, is yellow. The
// arena takes its name from the text table; other maps take theirs from the map table.
void ReGetNetWorkLayer::addLeaveMessage() {
    const auto map = static_cast<uint32_t>(MapManagerLayer::CurrentMapId());
    eng::TextLabel* first = label(text("leave_gamecopy_word1"), 20);
    first->setPosition(315, 280);
    addChild(first);
    eng::TextLabel* name = label(map == kArenaMapId ? text("fight_map") : GetMapNameWithid(map), 20);
    name->setColor(kYellow);
    name->setPosition(first->position().x + first->contentSize().width, 280);
    addChild(name);
    eng::TextLabel* second = label(text("leave_gamecopy_word2"), 20);
    second->setPosition(name->position().x + name->contentSize().width, 280);
    addChild(second);
}

void ReGetNetWorkLayer::registerWithTouchDispatcher() {
    // The last argument makes a claimed touch stop here, and touchBegan claims every one, so
    // nothing behind the dialog reacts.
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, m_nPriority, true);
}

void ReGetNetWorkLayer::SetCallBack(eng::Ref* target, eng::ObjectSel selector) {
    m_callbackTarget = target;
    m_callback = selector;
}

// The result lies in the layer's own buffer: the next call overwrites it, and it must not be used
// after the layer is gone. Names too long for the 128 bytes are cut.
const char* ReGetNetWorkLayer::GetMapNameWithid(uint32_t mapId) {
    const std::string id = std::to_string(mapId);
    const char* name = csv_text_fid(GlobalDataMgr::sharedGlobalDataMgr()->getMapInfoTable(), id.c_str(), "map_name", "");
    utf8_copy(m_mapName, sizeof m_mapName, name, std::strlen(name));
    return m_mapName;
}

void ReGetNetWorkLayer::ReGetNetWork(eng::Ref*) {
    // The dialog goes; the layer stays and keeps every touch while the link comes back.
    removeAllChildren();
    // The waiting sprite was a child at most, so the plain pointer is cleared with the children;
    // otherwise showWaiting would take it for a picture still on screen.
    m_pWait = nullptr;
    showWaiting();
    schedule(&ReGetNetWorkLayer::reconnectStep, kReconnectInterval);
}

void ReGetNetWorkLayer::showWaiting() {
    // reconnectStep calls this on every tick, so a waiting sprite already in place ends the call.
    if (m_pWait) return;
    if (eng::Sprite* bg = eng::Sprite::create("ui/ui_network_bg.png")) {
        bg->setPosition(400, 255);
        addChild(bg, -1);
    }
    eng::TextLabel* caption = label(text("get_networking"), 20);
    caption->setColor(kYellow);
    caption->setPosition(400, 205);
    addChild(caption, 2);
    m_pWait = qzGameNotice::createWaitingSprite();
    if (!m_pWait) return;
    m_pWait->setPosition(390, 285);
    addChild(m_pWait, 2);
}

void ReGetNetWorkLayer::reconnectStep(float) {
    showWaiting();
    // Closing needs only that the request was handed over on a working link; the server's answer
    // is not awaited here. After a failure the timer tries again half a second later.
    if (sendRelogin()) CloseLayer(nullptr);
}

// The request is filled before the link is opened, but it is sent only once linkServer returns a
// positive value. The method is static and touches no dialog state, so it can be called without a
// layer.
bool ReGetNetWorkLayer::sendRelogin() {
    const uint32_t uid = qzGameNotice::storedUserId();
    if (uid == 1) return false;
    login_req_s req;
    qzGameNotice::fillLoginRequest(req, uid, 1, GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo()->server_id);
    eng::log("request relogin game serverID: %d", static_cast<int>(req.server_id));
    ConnectionHandler* connection = ConnectionHandler::sharedConnectionHandler();
    if (connection->linkServer() <= 0) return false;
    connection->sendToServer(0x0001, 1, &req, kLoginReqDesc, field_count(kLoginReqDesc));
    return true;
}

void ReGetNetWorkLayer::EndGame(eng::Ref*) { eng::Director::instance().end(); }

void ReGetNetWorkLayer::reLogin(eng::Ref*) {
    // When the login scene cannot be built, the current scene and this dialog stay as they are.
    if (eng::Scene* login = qzCLoginBG::scene()) eng::Director::instance().replaceScene(login);
}

void ReGetNetWorkLayer::CloseLayer(eng::Ref*) {
    // The parent may hold the last reference, so this one keeps the layer alive until the method
    // has finished.
    eng::RefPtr<ReGetNetWorkLayer> keep(this);
    eng::NotificationCenter::shared().post("CLOSE_NET_OR_BACK_LAYER");
    // Ends the retries begun by ReGetNetWork, so no further relogin is sent for a closed dialog.
    unschedule(&ReGetNetWorkLayer::reconnectStep);
    removeAllChildren();
    m_pWait = nullptr;
    removeFromParent();
}

void ReGetNetWorkLayer::callBack(intptr_t value) {
    // The target is held weakly: once it is gone the handle gives null and the answer is dropped.
    // The reference taken below keeps it alive during its own handler.
    eng::Ref* target = m_callbackTarget.get();
    if (!target || !m_callback) return;
    eng::RefPtr<eng::Ref> keep(target);
    // The owner's answer travels as the object argument: 1 to leave, null to stay.
    (target->*m_callback)(reinterpret_cast<eng::Ref*>(value));
}

void ReGetNetWorkLayer::LeaveGamecopy(eng::Ref*) {
    // The owner is told before the request goes out, and its handler may remove this dialog; the
    // reference keeps the layer valid for the sending and closing that follow.
    eng::RefPtr<ReGetNetWorkLayer> keep(this);
    callBack(1);
    leave_gamecopy_req_s req{GlobalDataMgr::sharedGlobalDataMgr()->getPlayer()->role_id};
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0510, 1, &req, kLeaveGamecopyReqDesc,
                                                               field_count(kLeaveGamecopyReqDesc));
    CloseLayer(nullptr);
}

// Only passes on the answer to stay: no request is sent, and closing the dialog is left to the
// owner.
void ReGetNetWorkLayer::LeaveGamecopyCancel(eng::Ref*) { callBack(0); }
