/*
 * Takes the player from the channel's login to the game world. A timer polls the Java side until
 * the channel has answered, a web request turns that into a user id, and the socket then carries
 * the login and server-list requests. Answers arrive as notifications, heard only while the screen
 * is on stage, and reveal the server choice and the enter button. The steps share the user id
 * through the settings and the chosen server through GlobalDataMgr, so each must be stored before
 * the next request is built.
 */
#include "Login/qzGameNotice.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/helpers.h"
#include "Common/records/login.h"
#include "Common/records/login_requests.h"
#include "Common/utf8fit.h"
#include "Login/LoginWidgets.h"
#include "Login/UpdateLayer.h"
#include "Login/WorldEntry.h"
#include "Login/qzCChooseServer.h"
#include "Login/qzRoleMgr.h"
#include "Net/ConnectionHandler.h"
#include "Net/HttpUtil.h"
#include "Net/jniUtil.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

constexpr const char* kJniMethod = jniUtil::kJniMethod;
constexpr const char* kTextSig = jniUtil::kTextSig;
constexpr const char* kUserIdKey = "user_id";
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr float kPollInterval = 0.2f;
// With the delay of 0.1 s per frame below, one turn of the waiting animation lasts 20 x 0.1 = 2
// seconds.
constexpr int kWaitFrames = 20;
// The version line shows a short text; whatever the settings or the Java side hold is cut there.
constexpr size_t kMaxVersionBytes = 63;
constexpr float kWaitFrameDelay = 0.1f;

// Loading screen of the world entry: over this layer, under its own touch priority.
constexpr int kLoadingPriority = -130;
constexpr int kLoadingZ = 13;
constexpr int kLoadingMode = 1;

// What the channel's login reports while it is polled.
enum ChannelLogin { kChannelFailed = -2, kChannelNoToken = -1, kChannelPending = 0, kChannelDone = 1 };

std::string spId() { return jniUtil::callStaticObjectFunc(kJniMethod, "getSpId", kTextSig); }

// The leading decimal number of a text (blanks and a sign before it allowed), or nothing; a number
// beyond the range reads as the range's end.
std::optional<long long> leadingNumber(std::string_view text) {
    size_t at = text.find_first_not_of(" \t\r\n");
    if (at == std::string_view::npos) return std::nullopt;
    // from_chars accepts a minus but no plus, so the plus is stepped over. Text after the number
    // is ignored: " +12ab" gives 12, while "ab" gives nothing.
    if (text[at] == '+') ++at;
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return text[at] == '-' ? LLONG_MIN : LLONG_MAX;
    if (ec != std::errc()) return std::nullopt;
    return value;
}

ConnectionHandler* connection() { return ConnectionHandler::sharedConnectionHandler(); }

// The settings hold a signed int, so ids above 2147483647 are stored as negative numbers;
// storedUserId() casts back and gets the same id. For example, 4294967295 is kept as -1.
void storeUserId(uint32_t id) { eng::Settings::shared().setInt(kUserIdKey, static_cast<int>(id)); }

// N is deduced from the array, so the limit is the field's real size and a plain pointer does not
// compile.
template <size_t N>
void copyText(char (&field)[N], const std::string& text) {
    utf8_copy(field, N, text.data(), text.size());
}

// The version shown: the unpacked resources' version, else the package's.
std::string versionText() {
    std::string version = UpdateLayer::resourceVersion();
    eng::log("strVersion %s ", version.c_str());
    // Cut before the prefix is added, so the 63 bytes count the version alone.
    version.resize(utf8_fit(version.data(), version.size(), kMaxVersionBytes));
    return "版本:" + version;
}

}  // namespace

// This observer lives from construction to destruction, unlike those of onEnter(), so the update
// notice also reaches a screen that is not on stage. The name must match the posted one letter for
// letter.
qzGameNotice::qzGameNotice() {
    m_visibleSize = eng::Director::instance().visibleSize();
    eng::NotificationCenter::shared().addObserver(this, &qzGameNotice::onUpdateComplete, "ppUpdateCoomplete");
}

qzGameNotice::~qzGameNotice() { eng::NotificationCenter::shared().removeAllObservers(this); }

qzGameNotice* qzGameNotice::create() { return eng::initAndAutorelease(new qzGameNotice()); }

eng::Scene* qzGameNotice::scene() { return LoginWidgets::sceneOf<qzGameNotice>(); }

// Fails when one of the three buttons could not be made, since the road through this screen needs
// them all. The layer's colour has alpha 0, so the background behind it shows through.
bool qzGameNotice::init() {
    m_visibleSize = eng::Director::instance().visibleSize();
    if (!initWithColor({255, 0, 0, 0}, m_visibleSize.width, m_visibleSize.height)) return false;
    setKeypadEnabled(true);
    layout();
    return m_pLoginBtn && m_pEnterBtn && m_pServerItem;
}

void qzGameNotice::layout() {
    const float w = m_visibleSize.width;
    const float h = m_visibleSize.height;
    const float scale = GlobalDataMgr::sharedGlobalDataMgr()->getScreenScaleFactor();

    if (eng::Sprite* logo = eng::Sprite::create("scene/login/game_logo.png")) {
        logo->setPosition(w / 2, h - 114);
        logo->setScale(scale);
        addChild(logo);
    }

    m_pServerItem = LoginWidgets::pressedButton("scene/login/enter_game_input.png", 0.9f, this, &qzGameNotice::serverCallBack);
    if (m_pServerItem) {
        eng::Size item = m_pServerItem->contentSize();
        m_pServerItem->setPosition(w / 2, 208);
        // Stays hidden until showEnterGame(), as there is no server to show before the list has
        // arrived.
        m_pServerItem->setVisible(false);
        eng::TextLabel* change = LoginWidgets::label("点击换服", "宋体", 20, kYellow);
        change->setAnchorPoint({0.5f, 0.5f});
        change->setPosition(item.width - 60, item.height / 2);
        m_pServerItem->addChild(change, 1);
        m_pServerName = eng::TextLabel::create("", "宋体", 20, {180, 0}, eng::TextAlignment::Left);
        m_pServerName->setColor({6, 208, 221});
        m_pServerName->setAnchorPoint({0.5f, 0.5f});
        m_pServerName->setPosition(110, item.height / 2);
        m_pServerItem->addChild(m_pServerName, 1);
    }

    m_pLoginBtn = LoginWidgets::pressedButton("scene/login/login_game_btn.png", 0.9f, this, &qzGameNotice::loginThroSP);
    if (m_pLoginBtn) {
        m_pLoginBtn->setPosition(w / 2, 125);
        m_pLoginBtn->setScale(scale);
        // An app package is installing: there is nothing to log in to until it restarts the app.
        if (UpdateLayer::isHaveToUpdateVersion) m_pLoginBtn->setVisible(false);
    }
    m_pEnterBtn = LoginWidgets::pressedButton("scene/login/enter_game_btn.png", 0.9f, this, &qzGameNotice::callBack);
    if (m_pEnterBtn) {
        // Same spot as the login button: showEnterGame() hides one as it shows the other, so the
        // two must not be visible together.
        m_pEnterBtn->setPosition(w / 2, 125);
        m_pEnterBtn->setScale(scale);
        m_pEnterBtn->setVisible(false);
    }
    if (m_pLoginBtn && m_pEnterBtn && m_pServerItem) {
        eng::Menu* menu = eng::Menu::createWithItems({m_pLoginBtn, m_pEnterBtn, m_pServerItem});
        menu->setPosition(0, 0);
        addChild(menu);
    }

    m_pVersion = eng::TextLabel::create(versionText(), "黑体", 15, {160, 20}, eng::TextAlignment::Left,
                                        eng::VerticalTextAlignment::Top);
    m_pVersion->setAnchorPoint({0, 1});
    m_pVersion->setPosition(5, h - 22);
    addChild(m_pVersion);

    // Starts hidden and appears with the first tip. Without this picture setTipsString() returns
    // at once, so no tip is shown or logged.
    m_pTipBg = eng::NineSliceSprite::create("ui/public/ui_bg_warningBg.png", {0, 0, 411, 41}, {5, 5, 400, 30});
    if (m_pTipBg) {
        m_pTipBg->setVisible(false);
        addChild(m_pTipBg, 10);
    }
}

void qzGameNotice::onEnter() {
    ColorLayer::onEnter();
    eng::log("scene: login");
    auto& center = eng::NotificationCenter::shared();
    center.addObserver(this, &qzGameNotice::loginNotifyCallback, "NotifyLogin");
    center.addObserver(this, &qzGameNotice::responseServerList, "gmm_cs_update_list");
    center.addObserver(this, &qzGameNotice::responseRole, "gmm_cs_update_role_mgr");
    center.addObserver(this, &qzGameNotice::onBeginGame, "BEGIN_GAME");
}

// Removes the four by name rather than all at once, because the update observer from the
// constructor has to survive leaving the stage. A name added in onEnter() needs its match here.
void qzGameNotice::onExit() {
    auto& center = eng::NotificationCenter::shared();
    center.removeObserver(this, "NotifyLogin");
    center.removeObserver(this, "gmm_cs_update_list");
    center.removeObserver(this, "gmm_cs_update_role_mgr");
    center.removeObserver(this, "BEGIN_GAME");
    ColorLayer::onExit();
}

void qzGameNotice::keyBackClicked() { jniUtil::callStaticVoidFunc(kJniMethod, "exitGame", "()V"); }

std::string qzGameNotice::tipText() const { return m_pTip ? m_pTip->getString() : std::string(); }

void qzGameNotice::setTipsString(std::string_view text) {
    if (!m_pTipBg) return;
    eng::log("tip: %s", std::string(text).c_str());
    // The label is rebuilt for each tip, so the old one has to go first or the texts would pile up
    // on the panel.
    if (m_pTip) m_pTip->removeFromParent();
    m_pTip = eng::TextLabel::create(text, "宋体", 16);
    m_pTip->setColor(kYellow);
    m_pTip->setAnchorPoint({0.5f, 0.5f});
    eng::Size label = m_pTip->contentSize();
    m_pTipBg->setVisible(true);
    // The panel follows the text: a label of 100 x 16 gives a panel of 120 x 26.
    m_pTipBg->setPreferredSize({label.width + 20, label.height + 10});
    eng::Size bg = m_pTipBg->preferredSize();
    m_pTip->setPosition(bg.width / 2, eng::Director::instance().visibleOrigin().y + bg.height / 2 - 140);
    m_pTipBg->addChild(m_pTip);
    m_pTipBg->setPosition(m_visibleSize.width / 2, m_visibleSize.height / 2 - 30);
}

// Modes other than 1 are ignored and leave the buttons as they are.
void qzGameNotice::updateContent(int mode) {
    if (mode == 1) showEnterGame();
}

// Switches the screen from "log in" to "enter the game". With no recent server the buttons still
// change, but the name label keeps its text, and callBack() will then refuse to go on.
void qzGameNotice::showEnterGame() {
    if (m_pEnterBtn) m_pEnterBtn->setVisible(true);
    if (m_pServerItem) m_pServerItem->setVisible(true);
    if (m_pLoginBtn) m_pLoginBtn->setVisible(false);
    const serverres_s* server = qzCChooseServer::recentServer();
    if (server && m_pServerName) {
        char name[sizeof server->name];
        // strnlen keeps the read inside the field even if the name fills it without a closing
        // zero.
        utf8_copy(name, sizeof name, server->name, strnlen(server->name, sizeof server->name));
        m_pServerName->setString(name);
    }
}

// Gives 0 when no id has been stored; loginGameCallBack() takes that as the sign to make one up.
uint32_t qzGameNotice::storedUserId() {
    return static_cast<uint32_t>(eng::Settings::shared().getInt(kUserIdKey, 0));
}

void qzGameNotice::fillLoginRequest(login_req_s& req, uint32_t userId, uint8_t relogin, uint32_t serverId) {
    // Clears the whole record first, so a reused one carries nothing over from an earlier request.
    req = login_req_s{};
    req.user_id = userId;
    copyText(req.token, UpdateLayer::sessionId);
    req.relogin = relogin;
    req.server_id = serverId;
    copyText(req.channel_id, spId());
}

eng::Sprite* qzGameNotice::createWaitingSprite() {
    std::vector<std::string> names;
    // Frame names count from 1 with two digits, Loading_wait_01.png to Loading_wait_20.png.
    for (int i = 1; i <= kWaitFrames; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%02d.png", "Loading_wait", i);
        names.emplace_back(name);
    }
    eng::Sprite* sprite = eng::Sprite::create();
    eng::Animation* animation =
        eng::Animation::createWithFrameNames(names, kWaitFrameDelay, eng::Animation::Missing::StopAtFirst);
    // A missing animation still yields a plain sprite; the result is null only when the sprite
    // itself failed, which is the case showWaiting() checks for.
    if (!sprite || !animation) return sprite;
    if (eng::Animate* animate = eng::Animate::create(animation)) sprite->runAction(eng::RepeatForever::create(animate));
    return sprite;
}

// --- the login road ---

void qzGameNotice::offerUpdateRetry(std::string_view tip) {
    // Gives the login button a second meaning: loginThroSP() tests this flag first and then checks
    // for updates instead of starting the channel's login.
    m_bUpdateRetry = true;
    if (m_pLoginBtn) m_pLoginBtn->setVisible(true);
    setTipsString(tip);
}

void qzGameNotice::loginThroSP(eng::Ref*) {
    if (m_bUpdateRetry) {
        // The update screen takes this screen away and opens a new one after the check.
        eng::RefPtr<qzGameNotice> keep(this);
        // The extra reference above keeps this object alive while the update screen removes it. If
        // the parent is not an UpdateLayer, the press does nothing.
        if (auto* update = dynamic_cast<UpdateLayer*>(parent())) update->retryUpdateCheck();
        return;
    }
    // The call returns no result; the timer set next asks for it every 0.2 seconds.
    jniUtil::callStaticVoidFunc(kJniMethod, "login", "()V");
    schedule(&qzGameNotice::checkSpLoginStatus, kPollInterval);
}

// One tick of the poll. Each final answer stops the timer before acting on it, so the steps after
// it run once per login; a pending or unknown answer leaves the timer running for the next tick.
void qzGameNotice::checkSpLoginStatus(float) {
    eng::log("checkSpLoginStatus count %d", m_nPollCount);
    ++m_nPollCount;
    // The channel's login page may have paused the music.
    SoundPlayer::sharedSoundPlayer()->resumeBackgroundMusic();
    switch (jniUtil::callStaticIntFunc(kJniMethod, "getIsLoginSuccess", "()I")) {
        case kChannelFailed:
            unschedule(&qzGameNotice::checkSpLoginStatus);
            eng::log("login fail !");
            setTipsString("登陆失败");
            return;
        // Skips the web check and logs in with the id already in the settings, or with one made up
        // by loginGameCallBack().
        case kChannelNoToken:
            unschedule(&qzGameNotice::checkSpLoginStatus);
            loginGameCallBack(nullptr);
            return;
        case kChannelPending:
            eng::log("checkSpLoginStatus waiting %d", m_nPollCount);
            return;
        case kChannelDone:
            unschedule(&qzGameNotice::checkSpLoginStatus);
            eng::log("login success !");
            break;
        default:
            return;
    }

    char path[UpdateLayer::kReqUrlSize];
    // The timer is already stopped here, so a failure ends this attempt and the player has to
    // press login again.
    if (!UpdateLayer::constructLoginReqUrl(path, sizeof path)) {
        eng::log("constructLoginReqUrl failed");
        return;
    }
    HttpUtil::Address web = HttpUtil::webService();
    if (HttpUtil::postHttpReq(path, web.host.c_str(), web.port) == -1) {
        const std::string answer = HttpUtil::httpData;
        if (verifyLogin(answer) == 0) return;
        uint32_t uid = 0;
        // Cannot fail: verifyLogin() has let through only plain digits that fit 32 bits, with a
        // value of at least 2.
        std::from_chars(answer.data(), answer.data() + answer.size(), uid);
        storeUserId(uid);
        eng::log(" uid = %u", uid);
    }
    setTipsString("正在连接服务器...");
    loginGameCallBack(nullptr);
}

// Returns 1 when the web answer is a usable user id and 0 otherwise. The numbers 0 and 1 are
// refusals with a tip of their own; unreadable or oversized answers are refused without one. So
// "1" means a locked account, "123" passes, and "4294967296" is one too large.
int qzGameNotice::verifyLogin(std::string_view answer) {
    // An empty answer reads as the number 0: a refusal, with its tip.
    const bool empty = answer.find_first_not_of(" \t\r\n") == std::string_view::npos;
    const std::optional<long long> a = empty ? std::optional<long long>(0) : leadingNumber(answer);
    if (!a) return 0;
    if (*a == 0) {
        setTipsString("登录失败,请稍后再试");
        eng::log("login failed uid == 0");
        return 0;
    }
    if (*a == 1) {
        setTipsString("登录失败,账号已被锁定,请联系客服");
        eng::log("login failed uid == 1");
        return 0;
    }
    // Stricter than leadingNumber(), which stops at the first odd character: "12ab" reads as 12
    // there but is refused here, and so is " 12" with its blank.
    const bool digits = answer.find_first_not_of("0123456789") == std::string_view::npos;
    // The id travels as a u32: a longer number is no id of this service.
    return digits && *a <= 0xFFFFFFFFLL ? 1 : 0;
}

void qzGameNotice::loginGameCallBack(eng::Ref*) {
    LoginWidgets::playClick();
    uint32_t uid = storedUserId();
    eng::log("login user id is: %u", uid);
    // A player without an id gets the low 32 bits of tm64() as one. It goes into the settings, not
    // into uid, because sendLogin() reads it from there.
    if (uid == 0) storeUserId(static_cast<uint32_t>(tm64()));
    // A link result of 0 or more is remembered, so later logins reuse the connection. After -1 the
    // value stays negative and the next press tries to connect again.
    if (m_nLinkResult < 0) {
        showWaiting();
        m_nLinkResult = connection()->linkServer();
        if (m_nLinkResult == -1) {
            eng::log("sock_fd == -1");
            return;
        }
    }
    sendLogin();
}

void qzGameNotice::sendLogin() {
    const uint32_t uid = storedUserId();
    // 1 is the web service's mark for a locked account and not an id, so nothing is sent for it.
    if (uid == 1) {
        eng::log("uLogin->uid == 1");
        return;
    }
    login_req_s req;
    // A first login: no reconnect, and server 0 because none has been chosen yet.
    fillLoginRequest(req, uid, 0, 0);
    setTipsString("登陆中...");
    eng::log("uLogin->uid %u", req.user_id);
    // The session id is the login's secret: never written to the log.
    eng::log("uLogin->token %s", "***");
    eng::log("uLogin->reconn %d", req.relogin);
    eng::log("uLogin->server_id %d", static_cast<int>(req.server_id));
    eng::log("uLogin->child %s", req.channel_id);
    eng::Analytics::shared().onAccountLogin(std::to_string(uid), 5, "0");
    connection()->setUserID(uid);
    // Emptied before the request goes out, so the clearing cannot hit what the answer brings.
    GlobalDataMgr::sharedGlobalDataMgr()->emptyLoginLists();
    connection()->sendToServer(0x0001, 1, &req, kLoginReqDesc, field_count(kLoginReqDesc));
}

void qzGameNotice::showWaiting() {
    // Repeated logins keep the sprite that is already turning instead of stacking a second one.
    if (m_pWait) return;
    m_pWait = createWaitingSprite();
    if (!m_pWait) return;
    m_pWait->setPosition(m_visibleSize.width / 2, m_visibleSize.height / 2);
    addChild(m_pWait, 4);
}

void qzGameNotice::removeWaiting() {
    if (!m_pWait) return;
    m_pWait->removeFromParent();
    // Cleared along with the removal; otherwise showWaiting() would take the old sprite as still
    // present and show none.
    m_pWait = nullptr;
}

void qzGameNotice::loginNotifyCallback(const eng::NotificationPayload&) {
    eng::log("login respose");
    const login_verify_res_s* verify = GlobalDataMgr::sharedGlobalDataMgr()->getULoginVerify();
    const std::string_view code(verify->code, strnlen(verify->code, sizeof verify->code));
    // An empty code counts as success just like E001. Either one leads on to the time sync and the
    // server list; E003 matches no branch and passes without a tip.
    if (code == "E001" || code.empty()) {
        removeWaiting();
        setTipsString("正在获取服务器列表...");
        connection()->getTimeSync(0);
        requestServerList();
    } else if (code == "E002") {
        setTipsString("输入密码错误！");
    } else if (code != "E003") {
        setTipsString("登陆失败！");
    }
}

void qzGameNotice::requestServerList() {
    const uint32_t uid = storedUserId();
    if (uid == 1) return;
    server_list_req_s req{};
    req.user_id = uid;
    // A channel id the field cannot hold whole is left out rather than cut.
    const std::string channel = spId();
    // The size must be strictly below the field's, because the closing zero is copied too. A
    // channel id exactly as long as the field is therefore left out, and the zeroed field goes as
    // an empty text.
    if (channel.size() < sizeof req.channel_id) std::memcpy(req.channel_id, channel.c_str(), channel.size() + 1);
    eng::log("sReq->chid %s ", req.channel_id);
    eng::log("start time: %ld", LoginWidgets::nowSeconds());
    connection()->sendToServer(0x0010, 1, &req, kServerListReqDesc, field_count(kServerListReqDesc));
}

void qzGameNotice::responseServerList(const eng::NotificationPayload&) {
    eng::log("rev time: %ld", LoginWidgets::nowSeconds());
    setTipsString("获取服务器列表成功");
    // The payload is not read: the server shown comes from qzCChooseServer::recentServer().
    showEnterGame();
}

void qzGameNotice::callBack(eng::Ref*) {
    LoginWidgets::playClick();
    const serverres_s* server = qzCChooseServer::recentServer();
    // Without a recent server or a stored user id the press ends here, with only the click sound.
    if (!server || storedUserId() == 0) return;
    // The choice is copied into the shared record because sendChooseRole() later takes the server
    // id from there, not from the recent server.
    serverres_s* selected = GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo();
    selected->has_role = server->has_role;
    selected->server_id = server->server_id;
    utf8_copy(selected->name, sizeof selected->name, server->name, strnlen(server->name, sizeof server->name));
    const std::string svrId = std::to_string(server->server_id);
    jniUtil::callStaticVoidFuncWithPara(kJniMethod, "setSvrId", "(Ljava/lang/String;)V", svrId);
    eng::log("svrId %s ", svrId.c_str());
    // A player with a role on this server goes to the loading screen; one without has to pass
    // through the role scene first.
    if (selected->has_role) {
        beforeEnterGame();
    } else if (eng::Scene* roles = qzRoleMgr::scene()) {
        eng::Director::instance().replaceScene(roles);
    }
}

void qzGameNotice::serverCallBack(eng::Ref*) {
    LoginWidgets::playClick();
    // Fetched before the removal, after which this screen has no parent to ask. The added
    // reference keeps the screen alive until the server list has taken its place under the same
    // parent.
    eng::Node* holder = parent();
    if (!holder) return;
    eng::RefPtr<qzGameNotice> keep(this);
    removeFromParent();
    if (qzCChooseServer* servers = qzCChooseServer::create()) holder->addChild(servers);
}

void qzGameNotice::beforeEnterGame() {
    eng::Node* loading =
        WorldEntry::loadingScreen(eng::Director::instance().winSize(), kLoadingPriority, kLoadingMode);
    if (!loading) return;
    loading->setPosition(0, 0);
    // 13 puts it above the tip panel at 10 and the waiting sprite at 4. This scene stays in place
    // underneath until BEGIN_GAME swaps in the world.
    addChild(loading, kLoadingZ);
}

// The world scene is put in place before the role request is sent. The request goes out even if no
// world scene could be made, but not for user id 1.
void qzGameNotice::onBeginGame(const eng::NotificationPayload&) {
    if (eng::Scene* world = WorldEntry::worldScene()) eng::Director::instance().replaceScene(world);
    const uint32_t uid = storedUserId();
    if (uid == 1) return;
    eng::log("start time: %ld", LoginWidgets::nowSeconds());
    sendChooseRole(uid);
}

void qzGameNotice::sendChooseRole(uint32_t uid) {
    choose_role_req_s req{};
    // Uses the server that callBack() stored, so a server must have been picked before this
    // request is built.
    req.server_id = GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo()->server_id;
    req.user_id = uid;
    connection()->sendToServer(0x0012, 1, &req, kChooseRoleReqDesc, field_count(kChooseRoleReqDesc));
}

// Same order as onBeginGame(), but the request passes through requestRole(), which turns away id 0
// with a tip where onBeginGame() silently turns away 1.
void qzGameNotice::ReplaceMapScene(const eng::NotificationPayload&) {
    if (eng::Scene* world = WorldEntry::worldScene()) eng::Director::instance().replaceScene(world);
    requestRole();
}

void qzGameNotice::requestRole() {
    const uint32_t uid = storedUserId();
    if (uid == 0) {
        setTipsString("没有角色信息");
        return;
    }
    sendChooseRole(uid);
}

void qzGameNotice::responseRole(const eng::NotificationPayload&) {
    // Makes the same split as callBack(), but on the server's answer to the choice instead of the
    // entry in the server list.
    if (GlobalDataMgr::sharedGlobalDataMgr()->getChooseServerResStruct()->has_role) {
        beforeEnterGame();
    } else if (eng::Scene* roles = qzRoleMgr::scene()) {
        eng::Director::instance().replaceScene(roles);
    }
}
