/*
 * Lists the servers marked as shown, with the most recently used one in a small table above, and
 * leads from the chosen row into the game. updateAllList turns the shared server list into m_vRows
 * and list nodes, index for index; chooseRow copies a row into the shared server record, which the
 * entering steps read. The enter button then lays a loading screen over this layer if the server
 * holds a role, or opens the role scene if not. "BEGIN_GAME" brings in the world scene and sends
 * the choose-role request.
 */
#include "Login/qzCChooseServer.h"

#include <cstring>
#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/records/login.h"
#include "Common/records/login_requests.h"
#include "Common/utf8fit.h"
#include "Login/LoginWidgets.h"
#include "Login/WorldEntry.h"
#include "Login/qzCLoginBG.h"
#include "Login/qzGameNotice.h"
#include "Login/qzRoleMgr.h"
#include "Net/ConnectionHandler.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"

namespace {

constexpr const char* kBackground = "scene/login_server/BG.png";
constexpr const char* kRecentCell = "scene/login_server/last_server_item_bk.png";
constexpr const char* kRowNormal = "scene/login_server/server_item_bk.png";
constexpr const char* kRowSelected = "scene/login_server/server_item_selected.png";
constexpr const char* kButton = "scene/login/login_btn.png";
constexpr const char* kServerFont = "DFYuanW7-GB2312.ttf";
constexpr const char* kButtonFont = "黑体";
constexpr eng::Color3B kYellow{255, 255, 0};
constexpr eng::Color3B kBlack{0, 0, 0};
constexpr eng::Color3B kRowText{0, 48, 82};
constexpr eng::Size kRecentSize{130, 56};
constexpr eng::Size kRowsSize{484, 210};
constexpr eng::Size kRowSize{484, 56};
constexpr int kLoadingZ = 13;
constexpr int kLoadingPriority = -130;

// Settings hold a signed int, so an id above 2147483647 is stored as a negative number and the
// cast brings it back: -1 becomes 4294967295. Without a stored id the result is 0.
uint32_t storedUserId() { return static_cast<uint32_t>(eng::Settings::shared().getInt("user_id", 0)); }

// Gives null when the sprite cannot be created, so a caller that needs a node must supply one
// itself, as init and makeRow do.
eng::Sprite* centred(const char* picture, eng::Vec2 at, float scale = 1.0f) {
    eng::Sprite* s = eng::Sprite::create(picture);
    if (!s) return nullptr;
    s->setAnchorPoint({0.5f, 0.5f});
    s->setPosition(at);
    s->setScale(scale);
    return s;
}

}  // namespace

qzCChooseServer* qzCChooseServer::create() { return eng::initAndAutorelease(new qzCChooseServer); }

// The layer hangs under the background, not directly under the scene. backCallBack relies on this:
// the node that takes its place goes to the same parent.
eng::Scene* qzCChooseServer::scene() {
    eng::Scene* scene = eng::Scene::create();
    qzCLoginBG* bg = qzCLoginBG::create();
    if (!scene || !bg) return scene;
    scene->addChild(bg);
    bg->addChild(create());
    return scene;
}

// Covers the "BEGIN_GAME" observer, which init adds and onExit leaves in place.
qzCChooseServer::~qzCChooseServer() { eng::NotificationCenter::shared().removeAllObservers(this); }

const char* qzCChooseServer::stateIcon(unsigned state) {
    switch (state) {
        case 0: return "scene/login_server/server_not_open.png";
        case 1: return "scene/login_server/server_busy.png";
        case 2: return "scene/login_server/server_well.png";
        case 3: return "scene/login_server/server_not_busy.png";
        case 4: return "scene/login_server/server_maintain.png";
        case 5: return "";
        default: return "scene/login_server/idle_icon.png";
    }
}

// Blocks just the two states that stateIcon draws as not open and under maintenance. A number that
// stateIcon does not know still lets the player in.
bool qzCChooseServer::canEnter(unsigned state) { return state != 0 && state != 4; }

const char* qzCChooseServer::rolePicture(unsigned sex, unsigned job) {
    // With sex and job each 1 or 2 the sum is different for each pair: sex 2 with job 1 gives 4,
    // sex 1 with job 2 gives 5. Sex 1 with job 1 gives 3 and takes the default, as does a sum
    // outside 4 to 6.
    switch (sex + 2 * job) {
        case 4: return "scene/login_server/huashannv.png";
        case 5: return "scene/login_server/riyuenan.png";
        case 6: return "scene/login_server/riyuenv.png";
        default: return "scene/login_server/huashannan.png";
    }
}

// Also the login screen's choice for its enter-game button.
const serverres_s* qzCChooseServer::recentServer() {
    // Stays null when no server is shown. Otherwise it points into the shared list, which keeps
    // ownership, so it must not be held across a change of that list.
    const serverres_s* best = nullptr;
    for (const auto& server : *GlobalDataMgr::sharedGlobalDataMgr()->getServerListVec()) {
        if (!server || server->shown == 0) continue;
        // The strict comparison keeps the earlier server on a tie; if no server has a later login
        // than the first shown one, that first one wins.
        if (!best || server->last_login > best->last_login) best = server.get();
    }
    return best;
}

// Copies the fields out, so rows and the recent cell do not depend on the list's records staying
// alive.
qzCChooseServer::Entry qzCChooseServer::entryOf(const serverres_s& server) {
    Entry e;
    e.serverId = server.server_id;
    e.hasRole = server.has_role;
    e.state = server.state;
    e.name = LoginWidgets::fieldText(server.name);
    return e;
}

bool qzCChooseServer::init() {
    if (!eng::Layer::init()) return false;
    eng::log("b time: %ld", LoginWidgets::nowSeconds());
    eng::Size size = contentSize();
    float w = eng::Director::instance().visibleSize().width;

    eng::Node* bg = centred(kBackground, {size.width / 2, size.height / 2});
    if (!bg) bg = eng::Node::create();  // the lists still need a place
    addChild(bg);

    // Filled before the table is made, because numberOfCellsInTableView answers from this vector.
    if (const serverres_s* recent = recentServer()) m_vRecent.push_back(entryOf(*recent));

    m_pRecentTable = qzTableView::create(this, kRecentSize);
    if (m_pRecentTable) {
        m_pRecentTable->m_pTableDelegate = this;
        m_pRecentTable->setDirection(eng::ScrollView::Direction::Horizontal);
        m_pRecentTable->setVerticalFillOrder(qzTableViewFillTopDown);
        m_pRecentTable->setPosition({176, 341});
        bg->addChild(m_pRecentTable);
        m_pRecentTable->reloadData();
    }

    m_pServerRows = CTaskListUI::create(this, kRowsSize);
    if (m_pServerRows) {
        m_pServerRows->m_pListDelegate = this;
        m_pServerRows->setDirection(eng::ScrollView::Direction::Vertical);
        m_pServerRows->setAnchorPoint({0, 0});
        m_pServerRows->setPosition({156, 110});
        bg->addChild(m_pServerRows);
        m_pServerRows->reloadData();
        // updateAllList works out this row, so it is read after the reload; -1 means no server is
        // shown.
        if (m_nRecentRow >= 0) {
            m_pServerRows->selectedItem(static_cast<unsigned>(m_nRecentRow));
            // Marking the row is not enough: chooseRow fills the shared record and sets m_bChosen,
            // so the enter button works without a tap on a row.
            chooseRow(m_pServerRows->getSelectedItem());
        }
    }

    m_pBackBtn = LoginWidgets::pressedButton(kButton, 0.85f, this, &qzCChooseServer::backCallBack);
    m_pEnterBtn = LoginWidgets::pressedButton(kButton, 0.85f, this, &qzCChooseServer::callBack);
    LoginWidgets::caption(m_pBackBtn, "返回", kButtonFont, 22, kYellow);
    LoginWidgets::caption(m_pEnterBtn, "进入", kButtonFont, 22, kYellow);
    // Both buttons stand 220 from the middle of the visible width: at 960 wide they sit at x 260
    // and 700.
    if (m_pBackBtn) m_pBackBtn->setPosition({w / 2 - 220, 30});
    if (m_pEnterBtn) m_pEnterBtn->setPosition({w / 2 + 220, 30});
    addChild(LoginWidgets::menuAtOrigin({m_pBackBtn, m_pEnterBtn}));

    // Added once here and kept until destruction, while the role answer's observer comes and goes
    // with onEnter and onExit.
    eng::NotificationCenter::shared().addObserver(this, &qzCChooseServer::ReplaceMapScene, "BEGIN_GAME");
    return true;
}

void qzCChooseServer::onEnter() {
    eng::Layer::onEnter();
    eng::log("scene: server list");
    eng::NotificationCenter::shared().addObserver(this, &qzCChooseServer::resposeChooseRole,
                                                  "gmm_cs_update_role_mgr");
}

void qzCChooseServer::onExit() {
    eng::NotificationCenter::shared().removeObserver(this, "gmm_cs_update_role_mgr");
    eng::Layer::onExit();
}

// --- the recent server ---

eng::Size qzCChooseServer::cellSizeForTable(qzTableView*) { return kRecentSize; }

// Either 0 or 1, since init adds at most one entry.
unsigned qzCChooseServer::numberOfCellsInTableView(qzTableView*) { return static_cast<unsigned>(m_vRecent.size()); }

qzTableViewCell* qzCChooseServer::tableCellAtIndex(qzTableView* table, unsigned idx) {
    if (idx >= m_vRecent.size()) return nullptr;
    qzTableViewCell* cell = table->dequeueCell();
    if (cell) {
        // A reused cell's content node is emptied before being filled again. The size is set on
        // new cells alone, because it is the same for each cell.
        cell->getContentNode()->removeAllChildren();
    } else {
        cell = qzTableViewCell::create();
        cell->setContentSize(kRecentSize);
    }
    eng::Vec2 mid{kRecentSize.width / 2, kRecentSize.height / 2};
    cell->addChild(centred(kRecentCell, mid));
    if (eng::Sprite* spare = centred(kRecentCell, mid)) {
        spare->setVisible(false);
        cell->addChild(spare);
    }
    const std::string& name = m_vRecent[idx].name;
    // The black copy sits 1 left of and 2 below the yellow text, at (64, 26) against (65, 28). It
    // is added first so that the yellow text lies over it.
    if (eng::TextLabel* shadow = LoginWidgets::label(name, kServerFont, 20, kBlack)) {
        shadow->setAnchorPoint({0.5f, 0.5f});
        shadow->setPosition({mid.x - 1, mid.y - 2});
        cell->addChild(shadow);
    }
    if (eng::TextLabel* text = LoginWidgets::label(name, kServerFont, 20, kYellow)) {
        text->setAnchorPoint({0.5f, 0.5f});
        text->setPosition(mid);
        cell->addChild(text);
    }
    return cell;
}

// --- the server rows ---

eng::Size qzCChooseServer::listItemSize(CTaskListUI*) { return kRowSize; }

unsigned qzCChooseServer::numberOfListItem(CTaskListUI*) { return static_cast<unsigned>(m_vRows.size()); }

CTaskListItemUI* qzCChooseServer::listItemAtIndex(CTaskListUI* list, unsigned idx) {
    // Rows are built ahead by updateAllList, so this is a lookup and creates nothing.
    return list->ItemAtIndex(idx);
}

CTaskListItemUI* qzCChooseServer::makeRow(const Entry& entry, const serverres_s& server) {
    CTaskListItemUI* item = CTaskListItemUI::create();
    item->setContentSize(kRowSize);
    float h = kRowSize.height;
    eng::Vec2 mid{kRowSize.width / 2, h / 2};
    auto state = [&](const char* picture, float scale) {
        eng::Node* n = centred(picture, mid, scale);
        // A missing picture becomes an empty node, so the item's three state pointers are not null
        // when updateItemState runs.
        if (!n) n = eng::Node::create();
        item->addChild(n);
        return n;
    };
    item->m_pNormalSprite = state(kRowNormal, 1.0f);
    item->m_pSelectedSprite = state(kRowSelected, 1.0f);
    item->m_pHotSprite = state(kRowNormal, 0.95f);
    item->updateItemState(eItemNormal);

    if (eng::TextLabel* name = LoginWidgets::label(entry.name, kServerFont, 15, kRowText, {250, h},
                                                   eng::TextAlignment::Left, eng::VerticalTextAlignment::Center)) {
        // Anchored at its left edge, the 250-wide box spans x 64 to 314 and stays clear of the
        // level text centred at 394 and the role picture at 454.
        name->setAnchorPoint({0, 0.5f});
        name->setPosition({64, h / 2});
        item->addChild(name, 1, kNameTag);
    }
    const char* icon = stateIcon(entry.state);
    // An empty path gives a sprite without a picture, so no file load is tried for it.
    if (eng::Sprite* s = *icon ? eng::Sprite::create(icon) : eng::Sprite::create()) {
        s->setPosition({37, h / 2});
        item->addChild(s, 1);
    }
    if (entry.hasRole != 0) {
        // Level, sex and job come from the server record, because entryOf does not copy them.
        if (eng::TextLabel* lv = LoginWidgets::label("LV." + std::to_string(server.role_level), kServerFont, 15,
                                                     kRowText)) {
            lv->setAnchorPoint({0.5f, 0.5f});
            lv->setPosition({kRowSize.width - 90, h / 2});
            item->addChild(lv);
        }
        if (eng::Sprite* pic = eng::Sprite::create(rolePicture(server.role_sex, server.role_job))) {
            pic->setPosition({kRowSize.width - 30, h / 2 + 2});
            item->addChild(pic);
        }
    }
    return item;
}

void qzCChooseServer::updateAllList(CTaskListUI* list) {
    // The list nodes and m_vRows are emptied together and refilled in the same order; chooseRow
    // uses an item's index in m_vRows, so the two must stay in step.
    list->removeAllTaskTipNode();
    m_vRows.clear();
    m_nRecentRow = -1;
    const serverres_s* recent = recentServer();
    for (const auto& server : *GlobalDataMgr::sharedGlobalDataMgr()->getServerListVec()) {
        if (!server || server->shown == 0) continue;
        Entry entry = entryOf(*server);
        auto node = std::make_unique<::Node>();
        node->m_pItem = makeRow(entry, *server);
        // Cut to 16 bits: a server id of 70000 is kept here as 4464.
        node->m_uId = static_cast<unsigned short>(entry.serverId);
        node->m_uExtra = static_cast<unsigned short>(entry.hasRole);
        node->m_nValue = static_cast<int>(entry.state);
        // Taken before the push, when the size equals this entry's index. Hidden servers do not
        // count: with the second of three hidden, the third is row 1.
        if (server.get() == recent) m_nRecentRow = static_cast<int>(m_vRows.size());
        // Moves the entry away, so reads of its fields belong above this line.
        m_vRows.push_back(std::move(entry));
        list->addTaskTipNode(std::move(node));
    }
}

void qzCChooseServer::listItemTouched(eng::Touch*, CTaskListUI*, CTaskListItemUI* item) {
    LoginWidgets::playClick();
    chooseRow(item);
}

// The row's index leads back to its copy of the server, whose id and has-role word are whole
// (the row's list node keeps only 16 bits of each).
void qzCChooseServer::chooseRow(CTaskListItemUI* item) {
    // A null item or an index past the rows changes nothing, and the earlier choice stands.
    if (!item || item->getIdx() >= m_vRows.size()) return;
    const Entry& row = m_vRows[item->getIdx()];
    serverres_s* selected = GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo();
    selected->has_role = row.hasRole;
    selected->server_id = row.serverId;
    utf8_copy(selected->name, sizeof selected->name, row.name.data(), row.name.size());
    // The state is kept in the layer, apart from the shared record, for callBack to test on
    // entering.
    m_nChosenState = row.state;
    m_bChosen = true;
}

// --- entering ---

void qzCChooseServer::callBack(eng::Ref*) {
    LoginWidgets::playClick();
    if (!m_bChosen || !canEnter(m_nChosenState)) return;
    // chooseRow put this value there. Nonzero means a role exists and the world can load; zero
    // leads to the role scene first.
    if (GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo()->has_role != 0) {
        beforeEnterGame();
        return;
    }
    if (eng::Scene* next = qzRoleMgr::scene()) eng::Director::instance().replaceScene(next);
}

void qzCChooseServer::backCallBack(eng::Ref*) {
    LoginWidgets::playClick();
    eng::Node* parent = this->parent();
    if (!parent) return;
    // Removal from the parent may drop the last reference to this layer; the extra one keeps it
    // alive until the function returns.
    eng::RefPtr<qzCChooseServer> keep(this);
    removeFromParent(true);
    if (qzGameNotice* notice = qzGameNotice::create()) {
        notice->updateContent(1);
        parent->addChild(notice);
    }
}

void qzCChooseServer::beforeEnterGame() {
    eng::Node* loading = WorldEntry::loadingScreen(eng::Director::instance().winSize(), kLoadingPriority, 1);
    if (!loading) return;
    loading->setPosition({0, 0});
    // The layer stays in place beneath the loading screen, so it can still receive "BEGIN_GAME".
    addChild(loading, kLoadingZ);
}

void qzCChooseServer::ReplaceMapScene(const eng::NotificationPayload&) {
    if (eng::Scene* world = WorldEntry::worldScene()) eng::Director::instance().replaceScene(world);
    // Reads just the stored user id and the shared server record, no member of this layer.
    requestChooseRole();
}

void qzCChooseServer::requestChooseRole() {
    uint32_t uid = storedUserId();
    // Id 1 sends no request, whereas 0, the value without a stored id, does.
    if (uid == 1) return;
    eng::log("start time: %ld", LoginWidgets::nowSeconds());
    // The braces zero the record, so a field not set below goes out as zero.
    choose_role_req_s req{};
    req.server_id = GlobalDataMgr::sharedGlobalDataMgr()->getServerInfo()->server_id;
    req.user_id = uid;
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0012, 1, &req, kChooseRoleReqDesc,
            field_count(kChooseRoleReqDesc));
}

// Marks a choice as made but leaves m_nChosenState alone, so callBack still tests the state of the
// last chosen row.
void qzCChooseServer::resposeChooseRole(const eng::NotificationPayload&) { m_bChosen = true; }

void qzCChooseServer::requestServerList() {
    server_list_req_s req{};
    eng::log("start time: %ld", LoginWidgets::nowSeconds());
    ConnectionHandler::sharedConnectionHandler()->sendToServer(0x0010, 1, &req, kServerListReqDesc,
            field_count(kServerListReqDesc));
}

void qzCChooseServer::responseServerList(const eng::NotificationPayload&) {
    eng::log("rev time: %ld", LoginWidgets::nowSeconds());
    // Counts the shared list; the notification's payload is not read.
    size_t count = GlobalDataMgr::sharedGlobalDataMgr()->getServerListVec()->size();
    eng::log("end2 time: %ld (%zu servers)", LoginWidgets::nowSeconds(), count);
}
