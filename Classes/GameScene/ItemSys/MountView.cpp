/*
 * Runs the gem tab: pick a worn piece, then mount gems from the bag into its four sockets or take
 * them out. Selecting a piece copies its socket values into m_values and m_types, and the drawing
 * and the mount checks work from those copies, so recompute has to follow each change of the
 * piece. One tap on a gem or socket opens its tips after a delay, while a second tap within that
 * delay acts at once. Mounting and removing send a request; piece, sockets and labels change when
 * the answer arrives as a notification.
 */
#include "GameScene/ItemSys/MountView.h"

#include <cstdio>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/workshop_requests.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/EquipViewController.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PropTipsLayer.h"
#include "UIComponent/ScrollView.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace wk = workshop_kit;

namespace {

constexpr const char* kLocked = "scene/equipsys/s_equip_bg_lockedCell.png";
constexpr const char* kEmpty = "scene/equipsys/s_equip_bg_emptyCell.png";
constexpr eng::Color3B kGemLine{252, 196, 41};
// Heights of sockets 1 to 4 from top to bottom. The name sits 20 above and the bonus 10 below, so
// socket 1 has them at 370 and 340.
constexpr float kSocketY[4] = {350, 260, 170, 80};
// Columns of the equipment base table, in socket order, holding the level at which each socket
// opens.
constexpr const char* kOpenLevels[4] = {"equip_hole_one", "equip_hole_two", "equip_hole_three", "equip_hole_four"};

// The bonus of a gem type: its label key and goods column.
struct Bonus {
    const char* label;
    const char* column;
};
// Indexed by gem type minus 50, so the order matters: type 53 reads entry 3, enhanceAttack with
// prop_attack. Callers check for 50 to 59 first.
constexpr Bonus kBonuses[10] = {
    {"enhanceDoage", "prop_dodge"},       {"enhanceMorel", "prop_morel"},   {"enhanceFate", "prop_fate"},
    {"enhanceAttack", "prop_attack"},     {"enhanceDefence", "prop_defence"}, {"enhanceCrit", "prop_shenfa"},
    {"enhanceAntiCrit", "prop_revolt"},   {"enhanceWreck", "prop_break"},   {"enhanceBlock", "prop_parry"},
    {"enhanceHitChance", "prop_hit"},
};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

bool isGemId(uint32_t value) { return value >= 90001 && value <= 99998; }
int64_t gemType(uint32_t goods) { return wk::cell(store()->getGoodTable(), goods, "prop_type"); }
// Gems are told by their row's type, 50 to 59, and not by the id range that isGemId tests. The row
// itself must exist too.
bool isGemGoods(uint32_t goods) {
    const int64_t type = gemType(goods);
    return wk::hasRow(store()->getGoodTable(), goods) && type >= 50 && type <= 59;
}

}  // namespace

MountView* MountView::create(EquipViewController* host) {
    return eng::initAndAutorelease(new MountView, &MountView::initWithHost, host);
}

// The notification centre was given this object as observer in initWithHost, so it must be taken
// out before the memory goes.
MountView::~MountView() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool MountView::initWithHost(EquipViewController* host) {
    if (!eng::Layer::init()) return false;
    m_host = host;
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &MountView::mountPacketRcv, "mountPacketRcv");
    centre.addObserver(this, &MountView::removePacketRcv, "removePacketRcv");
    centre.addObserver(this, &MountView::mountFromTips, PropTipsLayer::kMountGemNotification);
    centre.addObserver(this, &MountView::removeFromTips, PropTipsLayer::kRemoveGemNotification);

    wk::EquipCardList::Style style;
    style.scrollPriority = -334;
    style.cardPriority = -333;
    style.thirdColumnIcon = false;
    style.emptyAtOrBelow = 0;
    // The callback lets the list draw the gem line on its cells; the same drawGemLine later
    // refreshes a single cell after a mount or removal.
    m_list.build(this, style, this, eng::sel(&MountView::selectCard), eng::sel(&MountView::showEquipTips),
                 [this](eng::Node* cell, const player_equip_res_s& piece) { drawGemLine(cell, piece); });
    kit::addSprite(this, wk::kDivider, {0.5f, 0}, {250, 22});
    kit::addSprite(this, wk::kDivider, {0.5f, 0}, {470, 22});
    std::vector<eng::MenuItem*> sockets;
    for (int i = 0; i < 4; ++i) {
        m_bonuses[static_cast<size_t>(i)] = kit::addLabel(this, "", 18, wk::kLevelColour, {0, 0.5f}, {345, kSocketY[i] - 10});
        m_names[static_cast<size_t>(i)] = kit::addLabel(this, "", 18, kit::kWhite, {0, 0.5f}, {340, kSocketY[i] + 20});
        kit::addSprite(this, "scene/equipsys/s_equip_bg_line.png", {0, 0.5f}, {330, kSocketY[i]});
        eng::MenuItemSprite* s = wk::pictureButton(kLocked, 1.0f, this, eng::sel(&MountView::socketTapped));
        // A socket whose button could not be made stays null in m_sockets, which is why drawSocket
        // tests the pointer before using it.
        if (!s) continue;
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(295, kSocketY[i]);
        // The tag is the socket number 1 to 4, the same numbering the requests use, while the
        // arrays here count from 0.
        s->setTag(i + 1);
        // Sockets start disabled; drawSocket enables one when it holds a gem, so an empty or
        // locked socket does not react to taps.
        s->setEnabled(false);
        m_sockets[static_cast<size_t>(i)] = s;
        sockets.push_back(s);
    }
    if (GxMenuEx* menu = GxMenuEx::create(-139); menu && !sockets.empty()) {
        // The array handed to the menu ends with a null entry after the real buttons.
        sockets.push_back(nullptr);
        menu->initWithArray(sockets);
        menu->setPosition(0, 0);
        addChild(menu, 3);
    }
    kit::addSprite(this, "scene/equipsys/s_equip_bg_gemTitle.png", {0.5f, 0.5f}, {590, 385});
    kit::addSprite(this, "scene/equipsys/s_equip_bg_gemArea.png", {0.5f, 1}, {590, 370});
    buildGemList();
    // The first card that has a button becomes the selection. This comes last because select
    // writes to the labels, sockets and list built above.
    for (const auto& card : m_list.cards())
        if (card.button) {
            select(card.equipId);
            break;
        }
    return true;
}

// Builds the gem list anew from the bag. The old scroll view goes first, and m_gems is cleared
// with it because its cards point at icons and labels inside that view. If the scroll view or grid
// cannot be made, the list stays empty.
void MountView::buildGemList() {
    if (m_pGemScroll) m_pGemScroll->removeFromParent(true);
    m_pGemScroll = nullptr;
    m_pGemGrid = nullptr;
    m_gems.clear();
    m_pGemScroll = ScrollView::create({200, 315}, -334);
    m_pGemGrid = GridView::create();
    if (!m_pGemScroll || !m_pGemGrid) return;
    m_pGemScroll->setIsTouchSwallow(false);
    m_pGemScroll->setLockedVertical(true);
    m_pGemScroll->setAnchorPoint({0, 0});
    m_pGemScroll->setPosition(503, 35);
    m_pGemGrid->setColumnNum(2);
    m_pGemGrid->setGridCellSize({97, 70});
    m_pGemGrid->setMargin({0, 0, 0, 0, 5, 5});
    for (const auto& entry : *store()->getBagGoodsVec()) {
        // Each bag entry gets its own card, so a gem id lying in two bag cells appears twice.
        // Empty entries and goods that are not gems are passed over.
        if (!entry || entry->goods_id == 0 || !isGemGoods(entry->goods_id)) continue;
        eng::Node* cell = eng::Node::create();
        cell->setContentSize({97, 70});
        GemCard card;
        card.goodsId = entry->goods_id;
        card.bagCell = entry->cell;
        card.icon = wk::pictureButton(wk::goodsIcon(entry->goods_id), 1.0f, this, eng::sel(&MountView::gemTapped));
        if (card.icon) {
            card.icon->setAnchorPoint({0, 0});
            // gemTapped reads the goods id back from here.
            card.icon->setUserInt(entry->goods_id);
            card.icon->setTag(entry->cell);
            wk::addMenu(cell, -333, card.icon);
            card.count = kit::addLabel(card.icon, std::to_string(entry->count), 18, kit::kWhite, {1, 0},
                                       {card.icon->contentSize().width - 3, 3}, 1);
        }
        m_pGemGrid->addGridCell(cell);
        // The card is kept even without an icon; its count label is then null and redrawGemCount
        // tests for that.
        m_gems.push_back(card);
    }
    m_pGemScroll->setGridView(m_pGemGrid);
    addChild(m_pGemScroll);
}

void MountView::drawGemLine(eng::Node* cell, const player_equip_res_s& piece) {
    int mounted = 0;
    // Attributes 10 to 13 hold the four sockets, and a value above 89999 is a mounted gem's id.
    // Each true comparison adds 1, so 90101, 1, 0, 90203 counts 2.
    for (int i = 0; i < 4; ++i) mounted += piece.attributes[10 + i] > 89999;
    const std::string line = mounted > 0 ? std::string(wk::text("gemMounted")) + " " + std::to_string(mounted)
                                         : std::string(wk::text("noGemMounted"));
    // The old line is removed by its tag first, otherwise a refresh would put the new text on top
    // of it.
    kit::removeTagged(cell, wk::kLevelTag);
    kit::addLabel(cell, line, 18, kGemLine, {0, 0.5f}, {68.5f, 28}, 2, wk::kLevelTag);
}

void MountView::selectCard(eng::Ref* sender) {
    if (auto* item = dynamic_cast<eng::Node*>(sender)) select(static_cast<uint32_t>(item->userInt()));
}

// Makes a worn piece the current one and redraws its sockets. An id of 0 or one that is not found
// leaves the present selection untouched.
void MountView::select(uint32_t equipId) {
    const player_equip_res_s* piece = equipId ? wk::findPiece(equipId) : nullptr;
    if (!piece) return;
    m_nSelectedId = equipId;
    for (int i = 0; i < 4; ++i) {
        const int64_t level = wk::cell(store()->getEquipBaseNewTable(), equipId, kOpenLevels[i]);
        // Writes the unlock text for all four sockets first; drawSocket then replaces it where a
        // gem is mounted. A level of 1 shows a blank.
        if (eng::TextLabel* name = m_names[static_cast<size_t>(i)])
            name->setString(level == 1 ? std::string(" ") : std::to_string(level) + wk::text("holeUnlockLevel"));
        if (eng::TextLabel* bonus = m_bonuses[static_cast<size_t>(i)]) bonus->setVisible(false);
    }
    // Must run before the loop below, which draws from the m_values filled here.
    recompute(*piece);
    for (int i = 0; i < 4; ++i) drawSocket(i + 1, m_values[static_cast<size_t>(i)]);
    m_list.markSelected(equipId);
}

// Derives the socket state from the piece. Values 90101, 1, 0, 1 give m_nFirstEmpty 2,
// m_nLastEmpty 4 and m_nMounted 1. Socket numbers count from 1, so 0 means there is no empty
// socket.
void MountView::recompute(const player_equip_res_s& piece) {
    m_nFirstEmpty = m_nLastEmpty = m_nMounted = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t v = piece.attributes[10 + i];
        m_values[static_cast<size_t>(i)] = v;
        // Type 0 marks a socket without a gem, and mount skips it when looking for a gem of the
        // same type.
        m_types[static_cast<size_t>(i)] = v > 89999 ? gemType(v) : 0;
        if (v == 1) {
            if (m_nFirstEmpty == 0) m_nFirstEmpty = i + 1;
            m_nLastEmpty = i + 1;
        }
        m_nMounted += v > 89999;
    }
}

// Draws one socket from its value: 1 is open and empty, a gem id shows the gem, and anything else
// is drawn as locked. The first two exits leave the labels alone, so the caller has to set or hide
// them.
void MountView::drawSocket(int number, uint32_t value) {
    if (number < 1 || number > 4) return;
    eng::MenuItemSprite* s = m_sockets[static_cast<size_t>(number - 1)];
    eng::TextLabel* name = m_names[static_cast<size_t>(number - 1)];
    eng::TextLabel* bonus = m_bonuses[static_cast<size_t>(number - 1)];
    if (value == 1) {
        wk::setFaces(s, kEmpty);
        if (s) s->setEnabled(false);
        return;
    }
    if (!isGemId(value)) {
        wk::setFaces(s, kLocked);
        if (s) s->setEnabled(false);
        return;
    }
    wk::setFaces(s, wk::goodsIcon(value));
    if (s) {
        s->setEnabled(true);
        s->setUserInt(value);
    }
    if (name) {
        name->setString(wk::goodsName(value));
        name->setVisible(true);
    }
    const int64_t type = gemType(value);
    std::string label;
    int64_t amount = 0;
    // The range test protects the kBonuses index. A type outside it leaves the label empty and the
    // amount 0, which reads "+0".
    if (type >= 50 && type <= 59) {
        label = wk::text(kBonuses[type - 50].label);
        amount = wk::cell(store()->getGoodTable(), value, kBonuses[type - 50].column);
    }
    if (bonus) {
        bonus->setString(label + "+" + std::to_string(amount));
        bonus->setVisible(true);
    }
}

void MountView::gemTapped(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const uint32_t goods = static_cast<uint32_t>(item->userInt());
    // A pending tap means this is the second one within kDoubleTap. The scheduled tips are
    // cancelled before mounting, so they do not open as well; the gem comes from this tap's icon.
    if (m_pending != Pending::None) {
        m_pending = Pending::None;
        unschedule(&MountView::openPendingTips);
        mount(goods);
        return;
    }
    m_pending = Pending::Gem;
    m_nPendingItem = goods;
    scheduleOnce(&MountView::openPendingTips, kDoubleTap);
}

void MountView::socketTapped(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int number = item->tag();
    // Works as in gemTapped, with removal as the double tap's action and the socket number in
    // place of the goods id.
    if (m_pending != Pending::None) {
        m_pending = Pending::None;
        unschedule(&MountView::openPendingTips);
        removeAt(number);
        return;
    }
    m_pending = Pending::Socket;
    m_nPendingItem = static_cast<uint32_t>(number);
    scheduleOnce(&MountView::openPendingTips, kDoubleTap);
}

// Runs when no second tap came in time. The pending state is copied and reset first, so the next
// tap counts as a first tap again.
void MountView::openPendingTips(float) {
    const Pending pending = m_pending;
    m_pending = Pending::None;
    uint32_t goods = 0;
    int mode = PropTipsLayer::kModeMountGem;
    if (pending == Pending::Gem) {
        goods = m_nPendingItem;
    } else if (pending == Pending::Socket && m_nPendingItem >= 1 && m_nPendingItem <= 4) {
        // The pending item is a socket number here: 2 reads m_values[1], the gem in the second
        // socket.
        goods = m_values[m_nPendingItem - 1];
        mode = PropTipsLayer::kModeRemoveGem;
    }
    if (goods == 0) return;
    // Remembered because the notifications from the tips are handled without reading their
    // payload; mountFromTips and removeFromTips act on this id.
    m_nTipsGoods = goods;
    wk::openItemTips(this, static_cast<int>(goods), mode, kTipsPriority, 100);
}

void MountView::mountFromTips(const eng::NotificationPayload&) { mount(m_nTipsGoods); }

void MountView::removeFromTips(const eng::NotificationPayload&) {
    const player_equip_res_s* piece = wk::findPiece(m_nSelectedId);
    if (!piece || m_nTipsGoods == 0) return;
    // The tips know the gem but not its socket, so the piece is searched and the first socket
    // holding that id is emptied.
    for (int i = 0; i < 4; ++i)
        if (piece->attributes[10 + i] == m_nTipsGoods) return removeAt(i + 1);
}

void MountView::doGuideByID(int step) {
    // Guide step 1 mounts the first gem of the list through the normal checks; other steps or an
    // empty list do nothing.
    if (step == 1 && !m_gems.empty()) mount(m_gems.front().goodsId);
}

void MountView::message(const char* key, int seconds) {
    showWarning(wk::text(key), seconds, static_cast<float>(seconds));
}

void MountView::mount(uint32_t gemId) {
    // While a mount request is pending, further ones are dropped without a message.
    if (m_mount.pending() || gemId == 0) return;
    if (m_nSelectedId == 0 || m_nFirstEmpty == 0) return message("noHoleAvailable", 3);
    const int64_t type = gemType(gemId);
    // A piece takes one gem of each type: with types 53, 0, 0, 0 mounted, another gem of type 53
    // is refused and one of type 54 goes on.
    for (int64_t mounted : m_types)
        if (mounted != 0 && mounted == type) return message("mountFailedGemTypeTheSame", 2);
    gem_mount_req_s req{};
    // The gem goes into the lowest-numbered empty socket; the player does not choose it.
    req.hole = static_cast<uint16_t>(m_nFirstEmpty);
    req.gem_id = gemId;
    req.equip_id = m_nSelectedId;
    req.role_id = store()->getPlayer()->role_id;
    m_mount.begin(kMountRequest);
    kit::sendRequest(kMountRequest, &req, kGemMountReqDesc);
}

void MountView::removeAt(int number) {
    if (number < 1 || number > 4 || m_nSelectedId == 0) return;
    gem_remove_req_s req{};
    req.hole = static_cast<uint16_t>(number);
    req.equip_id = m_nSelectedId;
    req.role_id = store()->getPlayer()->role_id;
    kit::sendRequest(kRemoveRequest, &req, kGemRemoveReqDesc);
}

void MountView::refreshHost() {
    if (EquipViewController* host = m_host.get()) host->setCanOperateTip();
}

// The gem's card shows the bag's count again; without the gem in the bag the list is built anew.
void MountView::redrawGemCount(uint32_t gemId) {
    // With several cards of the same gem the last one is taken, and its bag cell then has to match
    // as well. If the stack is used up or the gem has no card yet, the whole list is rebuilt.
    GemCard* card = nullptr;
    for (GemCard& c : m_gems)
        if (c.goodsId == gemId) card = &c;
    const bag_goods_s* entry = nullptr;
    if (card)
        for (const auto& g : *store()->getBagGoodsVec())
            if (g && g->goods_id == gemId && g->cell == card->bagCell) entry = g.get();
    if (!card || !entry) {
        buildGemList();
        return;
    }
    if (card->count) card->count->setString(std::to_string(entry->count));
}

void MountView::mountPacketRcv(const eng::NotificationPayload&) {
    refreshHost();
    const gemmounting_res_s* res = store()->getGemMountResStruct();
    // Result 0 means the mount did not happen. The hole is checked because it indexes both the
    // attributes and the socket arrays.
    if (res->result == 0 || res->hole < 1 || res->hole > 4) return;
    player_equip_res_s* piece = wk::findPiece(res->equip_id);
    if (!piece) return;
    store()->getPlayer()->combat_power = res->combat_power;
    if (res->equip_id == m_nSelectedId) drawSocket(res->hole, res->gem_id);
    // The piece must hold the new gem before the lines below, since drawGemLine and select both
    // read its attributes.
    piece->attributes[10 + res->hole - 1] = res->gem_id;
    if (wk::EquipCardList::Card* card = m_list.cardOf(piece->equip_id)) drawGemLine(card->cell, *piece);
    // The answer may concern a piece that is no longer selected; then its card line changes but
    // the sockets on screen stay as they are.
    if (res->equip_id == m_nSelectedId) select(piece->equip_id);
    bool listed = false;
    for (const GemCard& c : m_gems) listed |= c.goodsId == res->gem_id;
    if (listed) redrawGemCount(res->gem_id);
    if (const player_equip_res_s* selected = wk::findPiece(m_nSelectedId)) recompute(*selected);
    message("mountSuccess", 1);
    wk::playEffect("music/effect/baoshi.mp3");
}

void MountView::removePacketRcv(const eng::NotificationPayload&) {
    const gem_remove_res_s* res = store()->getGemRemoveResStruct();
    if (res->hole < 1 || res->hole > 4) return;
    player_equip_res_s* piece = wk::findPiece(res->equip_id);
    if (!piece) return;
    const bool shown = res->equip_id == m_nSelectedId;
    if (shown) {
        // The labels are hidden here because drawSocket with value 1 changes the picture and
        // returns without touching them.
        if (eng::TextLabel* name = m_names[res->hole - 1u]) name->setVisible(false);
        if (eng::TextLabel* bonus = m_bonuses[res->hole - 1u]) bonus->setVisible(false);
    }
    // The gem id must be read before the next line overwrites it with 1, the mark of an open,
    // empty socket; redrawGemCount needs it.
    const uint32_t gem = piece->attributes[10 + res->hole - 1];
    piece->attributes[10 + res->hole - 1] = 1;
    if (shown) drawSocket(res->hole, 1);
    redrawGemCount(gem);
    // Refreshes m_nFirstEmpty and m_types, so the freed socket and the removed gem's type can be
    // used by the next mount.
    if (shown) recompute(*piece);
    if (wk::EquipCardList::Card* card = m_list.cardOf(piece->equip_id)) drawGemLine(card->cell, *piece);
    store()->getPlayer()->combat_power = res->combat_power;
    message("removeSucceed", 1);
    wk::playEffect("music/effect/baoshi.mp3");
}

void MountView::showEquipTips(eng::Ref* sender) { wk::openEquipTips(this, wk::senderId(sender), kTipsPriority); }
