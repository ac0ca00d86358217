/*
 * Takes the account and password on screen and runs the exchange that leads to the server list.
 * login stores the account and sends 0x0001; the "NotifyLogin" answer reaches loginNotifyCallback,
 * which asks for the list with 0x0010 when the result is good; "gmm_cs_update_list" then lets
 * responseServerList put a qzCChooseServer in this layer's place. The layer listens for both
 * answers only between onEnter and onExit. While a password is typed its field is hidden, and
 * m_pMask shows stars in its place.
 */
#include "Login/qzCLogin.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/helpers.h"
#include "Common/records/login.h"
#include "Common/records/login_requests.h"
#include "Common/utf8fit.h"
#include "Login/LoginWidgets.h"
#include "Login/qzCChooseServer.h"
#include "Net/ConnectionHandler.h"
#include "UIComponent/KxLabelTTF.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/sprites/NineSliceSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Utf8.h"

namespace {

constexpr const char* kFieldFont = "宋体";
constexpr const char* kPlaceholder = "请输入6-10位数字和字母";
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kWhite{255, 255, 255};
// Both rectangles are in the edit background's coordinates, into which touchEnded converts the
// touch. Account covers y 130 to 170 and password 80 to 120, so they do not overlap.
constexpr eng::Rect kAccountRect{131, 130, 220, 40};
constexpr eng::Rect kPasswordRect{131, 80, 220, 40};

eng::TextField* field(eng::TextFieldDelegate* delegate) {
    eng::TextField* f = eng::TextField::create(kPlaceholder, kFieldFont, 18, {220, 40});
    if (!f) return nullptr;
    f->setColor(kRed);
    f->setDelegate(delegate);
    return f;
}

// The token the account login sends: the configured digits, cut to the request's room.
std::string configuredToken(size_t room) {
    std::string token = eng::Settings::shared().getString(qzCLogin::kTokenSetting, "0");
    // The parameter is unsigned because isdigit is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    bool digits = !token.empty() && std::all_of(token.begin(), token.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    if (!digits) return "0";
    // One byte is left for the closing zero: with a room of 8, a ten-digit token keeps its first 7
    // digits.
    if (token.size() >= room) token.resize(room - 1);
    return token;
}

std::string stars(size_t n) { return std::string(n, '*'); }

}  // namespace

qzCLogin* qzCLogin::create() { return eng::initAndAutorelease(new qzCLogin); }

eng::Scene* qzCLogin::scene() { return LoginWidgets::sceneOf<qzCLogin>(); }

bool qzCLogin::init() {
    if (!eng::Layer::init()) return false;
    m_size = contentSize();
    float w = m_size.width, h = m_size.height;
    setSwallowsTouches(true);
    setTouchEnabled(true);
    auto& settings = eng::Settings::shared();
    // login and the role request both refuse id 1, so it is replaced by whole seconds plus the
    // milliseconds of the clock value, read as microseconds: 5250000 gives 5 + 250 = 255. Any
    // other stored id stays.
    if (settings.getInt("user_id", 0) == 1) {
        int64_t now = tm64();
        settings.setInt("user_id", static_cast<int>(now / 1000000 + (now % 1000000) / 1000));
    }

    m_pTipBg = eng::NineSliceSprite::create("common/tips_bk.png", {0, 0, 411, 41}, {5, 5, 400, 30});
    if (m_pTipBg) {
        m_pTipBg->setVisible(false);
        m_pTipBg->setPosition({w / 2, h / 2});
        addChild(m_pTipBg, 128);
    }
    if (eng::Sprite* title = eng::Sprite::create("scene/login/login_title.png")) {
        title->setPosition({w / 2, h - 48});
        addChild(title);
    }
    m_pEditBg = eng::Sprite::create("scene/login/login_edit_bg.png");
    // An empty node replaces a missing picture, so the fields below always have a parent.
    if (!m_pEditBg) m_pEditBg = eng::Node::create();
    m_pEditBg->setPosition({w / 2, h / 2});
    addChild(m_pEditBg);

    m_pLoginBtn = LoginWidgets::pressedButton("scene/login/login_btn.png", 0.85f, this, &qzCLogin::login);
    m_pRegisterBtn = LoginWidgets::pressedButton("scene/login/login_btn.png", 0.85f, this, &qzCLogin::login);
    struct Caption {
        eng::MenuItem* item;
        const char* text;
        float x;
    };
    for (const Caption& c : {Caption{m_pLoginBtn, "登陆", w / 2 + 80}, Caption{m_pRegisterBtn, "注册", w / 2 - 80}}) {
        if (!c.item) continue;
        c.item->setPosition({c.x, 175});
        if (KxLabelTTF* l = KxLabelTTF::create(c.text, "黑体", 20)) {
            l->setColor(kYellow);
            l->setAnchorPoint({0.5f, 0.5f});
            l->setPosition({c.item->contentSize().width / 2, c.item->contentSize().height / 2});
            c.item->addChild(l, 1);
        }
    }
    addChild(LoginWidgets::menuAtOrigin({m_pLoginBtn, m_pRegisterBtn}));

    m_pAccount = field(this);
    m_pPassword = field(this);
    if (m_pAccount) {
        m_pAccount->setPosition({231, 150});
        m_pEditBg->addChild(m_pAccount);
    }
    if (m_pPassword) {
        m_pPassword->setPosition({231, 100});
        m_pEditBg->addChild(m_pPassword);
    }
    // Starts empty; its text is set only by the two typing callbacks.
    m_pMask = LoginWidgets::label("", kFieldFont, 20, kWhite, {220, 20});
    if (m_pMask) {
        m_pMask->setPosition({231, 110});
        m_pEditBg->addChild(m_pMask);
    }
    return true;
}

void qzCLogin::onEnter() {
    eng::Layer::onEnter();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    auto& nc = eng::NotificationCenter::shared();
    nc.addObserver(this, &qzCLogin::loginNotifyCallback, "NotifyLogin");
    nc.addObserver(this, &qzCLogin::responseServerList, "gmm_cs_update_list");
}

void qzCLogin::onExit() {
    auto& nc = eng::NotificationCenter::shared();
    nc.removeObserver(this, "NotifyLogin");
    nc.removeObserver(this, "gmm_cs_update_list");
    eng::Layer::onExit();
}

// --- touches and typing ---

bool qzCLogin::touchBegan(eng::Touch*) { return true; }

void qzCLogin::touchEnded(eng::Touch* touch) {
    if (!touch || !m_pEditBg) return;
    eng::Vec2 p = m_pEditBg->convertToNodeSpace(touch->location());
    if (m_pAccount && kAccountRect.containsPoint(p)) m_pAccount->attachWithIME();
    else if (m_pPassword && kPasswordRect.containsPoint(p)) m_pPassword->attachWithIME();
}

bool qzCLogin::onTextFieldInsertText(eng::TextField* sender, const char* text, int len) {
    if (!sender) return false;
    sender->setColor(kWhite);
    if (sender != m_pPassword || !m_pMask) return false;
    // A null text or a length of zero or less gives an empty view, so nothing is added to the
    // count.
    std::string_view typed(text ? text : "", text && len > 0 ? static_cast<size_t>(len) : 0);
    // Anything from a line break on is not counted as typed. Without a line break, find returns
    // npos and the whole text stays.
    typed = typed.substr(0, typed.find('\n'));
    sender->setVisible(false);
    // The field does not hold the new text yet, so both counts are added: 3 characters in the
    // field and "ab" typed give 5 stars. Counting characters and not bytes gives one star for each
    // character.
    m_pMask->setString(stars(sender->charCount() + eng::utf8CharCount(typed)));
    return false;
}

bool qzCLogin::onTextFieldDeleteBackward(eng::TextField* sender, const char*, int) {
    if (sender != m_pPassword || !m_pMask) return false;
    size_t before = sender->charCount();
    // Called before the character is gone, hence the minus one. The test for zero keeps the
    // unsigned count from wrapping to a huge number of stars.
    m_pMask->setString(stars(before > 0 ? before - 1 : 0));
    // With no stars left, the real field is shown again in place of the mask.
    if (m_pMask->getString().empty()) sender->setVisible(true);
    return false;
}

// --- the login road ---

void qzCLogin::login(eng::Ref* sender) {
    if (sender != m_pLoginBtn || !m_pAccount || !m_pPassword) return;
    // The password stays on the screen: the login request has no room for it.
    *GlobalDataMgr::sharedGlobalDataMgr()->getStrAccount() = m_pAccount->getString();
    uint32_t uid = static_cast<uint32_t>(eng::Settings::shared().getInt("user_id", 0));
    if (uid == 1) return;
    login_req_s req{};
    req.user_id = uid;
    std::string token = configuredToken(sizeof req.token);
    // Copies no closing zero. The request was zeroed on creation and configuredToken leaves a byte
    // free, so the token still ends in one.
    std::memcpy(req.token, token.data(), token.size());
    // Done before the request goes out, so the clearing cannot wipe anything its answer brings.
    GlobalDataMgr::sharedGlobalDataMgr()->emptyLoginLists();
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0001, 1, &req, kLoginReqDesc,
            field_count(kLoginReqDesc));
    setTipsString("登陆中...");
}

void qzCLogin::loginNotifyCallback(const eng::NotificationPayload& payload) {
    eng::log("commId: %x", static_cast<unsigned>(payload.intValue()));
    eng::log("ddddddddddddddddddddddddddddddddddddddddd");
    const login_verify_s* verify = GlobalDataMgr::sharedGlobalDataMgr()->getLoginVerify();
    // The length is bounded by the field, because a result that fills it completely has no closing
    // zero.
    std::string_view result(verify->result, strnlen(verify->result, sizeof verify->result));
    // An empty result counts as success, just like "E001". "E003" matches no branch below, so the
    // tip on screen stays unchanged.
    if (result.empty() || result == "E001") {
        setTipsString("正在获取服务器列表...");
        requestServerList();
    } else if (result == "E002") {
        setTipsString("输入密码错误！");
    } else if (result != "E003") {
        setTipsString("登陆失败！");
    }
}

void qzCLogin::requestServerList() {
    server_list_req_s req{};
    // Read as a double (a float would round ids beyond 2^24); ids stored as negative ints keep
    // their 32 bits, and anything outside 32 bits is no id.
    double id = eng::Settings::shared().getDouble("user_id", 0);
    // Written as a negated range so that NaN, for which both comparisons are false, also becomes
    // 0. The limits are exclusive: -2147483648 and 4294967295 both still pass.
    if (!(id > -2147483649.0 && id < 4294967296.0)) id = 0;
    // Goes through a signed 64-bit value, because converting a negative double straight to
    // unsigned is undefined. A stored -1 becomes 4294967295.
    req.user_id = static_cast<uint32_t>(static_cast<int64_t>(id));
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0010, 1, &req, kServerListReqDesc,
            field_count(kServerListReqDesc));
    eng::log("start time: %ld", LoginWidgets::nowSeconds());
}

void qzCLogin::responseServerList(const eng::NotificationPayload&) {
    eng::log("rev time: %ld", LoginWidgets::nowSeconds());
    // Fetched before the removal, after which this layer no longer has a parent to add the server
    // list to.
    eng::Node* parent = this->parent();
    if (parent) {
        // Removal may drop the last other reference to this layer, so this one keeps it alive
        // until the block ends. No member may be used after the block.
        eng::RefPtr<qzCLogin> keep(this);
        removeFromParent(true);
        parent->addChild(qzCChooseServer::create());
    }
    eng::log("end2 time: %ld", LoginWidgets::nowSeconds());
}

// The tip shows on the tip background, one line at a time.
void qzCLogin::setTipsString(std::string_view text) {
    // Stored before the widget check, so the last text is kept even without a tip background.
    m_sLastTip.assign(text);
    if (!m_pTipBg) return;
    m_pTipBg->removeAllChildren(true);
    eng::TextLabel* l = LoginWidgets::label(text, kFieldFont, 16, kYellow);
    if (!l) return;
    eng::Size s = m_pTipBg->contentSize();
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition({s.width / 2, s.height / 2});
    m_pTipBg->addChild(l);
    m_pTipBg->setVisible(true);
}
