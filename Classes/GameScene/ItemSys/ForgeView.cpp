/*
 * Lets the player pick a piece of equipment, shows the two materials and the silver its forging
 * takes, and asks the server to forge it. Selecting a card drives the whole display: it sets
 * m_bForgeable and m_bReady, and the draw functions then fill the holes and lower m_bReady for
 * whatever is lacking. The forge button reads only that result and sends the request. The reply
 * arrives as a post; on success it updates the card and plays a timed sequence that empties the
 * holes and brings the result back.
 */
#include "GameScene/ItemSys/ForgeView.h"

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/records/workshop_requests.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PropTipsLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace wk = workshop_kit;

namespace {

// The constructor adds these sheets and the destructor removes the same list, so a sheet added
// here is handled at both ends.
constexpr const char* kSheets[] = {"animation/eq_orange/eqOrangeIconFrameAni.plist",
                                   "animation/eq_orange/eq_forge_success_ani.plist"};
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kGreen{0, 245, 28};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
int64_t forgeCell(uint32_t id, const char* column) { return wk::cell(store()->getEqForgeTable(), id, column); }

// A hole: a menu item alone in its menu at the priority, centred at the point.
eng::MenuItemSprite* hole(eng::Node* parent, eng::Vec2 at, int priority, eng::Ref* target, eng::ObjectSel action,
                          eng::Size blank) {
    eng::Sprite* normal = eng::Sprite::create();
    eng::Sprite* pressed = eng::Sprite::create();
    if (!normal || !pressed) return nullptr;
    // A sprite made without a picture has no size of its own, so the size is given by hand to
    // leave the empty hole an area.
    normal->setContentSize(blank);
    pressed->setContentSize(blank);
    auto* item = eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(at);
    wk::addMenu(parent, priority, item, 5);
    return item;
}

}  // namespace

// The sheets are loaded before init() runs, because init() may select a card at once and
// drawResult() then asks for animation frames.
ForgeView::ForgeView() {
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
}

ForgeView* ForgeView::create() { return eng::initAndAutorelease(new ForgeView); }

ForgeView::~ForgeView() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    // The frames are dropped before the texture purge, so that textures only they were using can
    // go as well.
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

bool ForgeView::init() {
    if (!eng::Layer::init()) return false;
    kit::addSprite(this, wk::kDivider, {0.5f, 0}, {250, 22});
    m_pBoard = kit::addSprite(this, "scene/equipsys/s_equip_bg_forgeTotemBg.png", {0.5f, 0.5f}, {475, 240});
    if (m_pBoard) {
        const eng::Size s = m_pBoard->contentSize();
        kit::addSprite(m_pBoard, "scene/equipsys/s_equip_bg_forgeCell.png", {0.5f, 0.5f}, {s.width / 2, s.height / 2});
    }
    if (eng::Sprite* strip = kit::addSprite(this, "scene/equipsys/s_equip_bg_moneyBg.png", {0, 0}, {263, 40})) {
        kit::addSprite(strip, "scene/equipsys/s_equip_bg_silverIngotIcon.png", {0, 0}, {10, 3});
        m_pSilver = kit::addLabel(strip, std::to_string(store()->getPlayer()->bag_silver), 20, {253, 236, 0}, {0, 0},
                                  {40, 8}, 1);
    }
    if (eng::MenuItemSprite* forge = wk::pictureButton("ui/public/ui_btn_red2.png", 0.8f, this,
                                                       eng::sel(&ForgeView::forgeBtnClickedCallback))) {
        forge->setAnchorPoint({0, 0});
        forge->setPosition(380, -5);
        const eng::Size s = forge->contentSize();
        kit::addLabel(forge, wk::text("forgeBtn"), 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
        // The button's offset and the menu's add up: 380 + 170 = 550 across and -5 + 35 = 30 up
        // from the layer's corner.
        if (GxMenuEx* menu = wk::addMenu(this, -410, forge, 3)) menu->setPosition(170, 35);
    }
    m_pPiece = hole(this, {473, 344}, -150, this, eng::sel(&ForgeView::showEqTips), {70, 70});
    m_pMaterial1 = hole(this, {357, 240}, -400, this, eng::sel(&ForgeView::showItemTips), {70, 70});
    m_pMaterial2 = hole(this, {590, 240}, -400, this, eng::sel(&ForgeView::showItemTips), {70, 70});
    // The result hole has no target and no action, so a tap on it opens nothing, unlike the other
    // three.
    m_pResult = hole(this, {475, 240}, -400, nullptr, nullptr, {60, 65});
    for (auto [item, label] : {std::pair{m_pMaterial1, &m_pCount1}, std::pair{m_pMaterial2, &m_pCount2}})
        if (item) *label = kit::addLabel(item, "", 13, kGreen, {0.5f, 0}, {item->contentSize().width / 2, 3}, 10);
    m_pCostIcon = kit::addSprite(this, "icon/i_sliver_3.png", {0.5f, 0.5f}, {473, 136}, 5);
    if (m_pCostIcon)
        m_pCostLabel = kit::addLabel(m_pCostIcon, "", 12, kGreen, {1, 0}, {m_pCostIcon->contentSize().width - 5, 5}, 10);

    wk::sortByEnhancement();
    wk::EquipCardList::Style style;
    style.scrollPriority = -339;
    style.cardPriority = -331;
    m_list.build(this, style, this, eng::sel(&ForgeView::eqCardClickedCallback), eng::sel(&ForgeView::showEqTips),
                 [](eng::Node* cell, const player_equip_res_s& piece) {
                     kit::addLabel(cell, "+ " + std::to_string(piece.inten_level), 20, wk::kLevelColour, {0, 0},
                                   {73.5f, 15}, 2, wk::kLevelTag);
                 });
    // Selects the first card that has a button by calling the tap handler itself, so the opening
    // display follows the same path as a tap. It has to come after the holes, labels and cost icon
    // are made, since the handler draws into them. With no such card, nothing is selected.
    for (const auto& card : m_list.cards())
        if (card.button) {
            eqCardClickedCallback(card.button);
            break;
        }
    eng::NotificationCenter::shared().addObserver(this, &ForgeView::handlerForgeResStruct, "eqForgePacketRcv");
    return true;
}

void ForgeView::eqCardClickedCallback(eng::Ref* sender) {
    // Both flags start true and are only lowered during a selection: the quality test below clears
    // both, and drawMaterial() and drawCost() clear m_bReady when something is short. They must
    // therefore be raised before any of the draw calls.
    m_bForgeable = true;
    m_bReady = true;
    auto* item = dynamic_cast<eng::Node*>(sender);
    const uint32_t id = item ? static_cast<uint32_t>(item->userInt()) : 0;
    const player_equip_res_s* piece = id ? wk::findPiece(id) : nullptr;
    if (!piece) return;
    m_nSelectedId = id;
    m_list.markSelected(id);
    // A piece with equip_quality 5 can't be forged here. Zero material ids and the lowered flags
    // make the draw functions blank the holes and the cost, and the forge button then only warns.
    if (wk::cell(store()->getEquipBaseNewTable(), id, "equip_quality") == 5) {
        m_nMaterial1 = m_nMaterial2 = 0;
        m_bForgeable = m_bReady = false;
    } else {
        m_nMaterial1 = static_cast<uint32_t>(forgeCell(id, "hero_remove_materials1"));
        m_nMaterial2 = static_cast<uint32_t>(forgeCell(id, "hero_remove_materials2"));
    }
    drawPiece();
    drawMaterial(1, m_nMaterial1);
    drawMaterial(2, m_nMaterial2);
    drawCost();
    drawResult();
    if (m_pSilver) m_pSilver->setString(std::to_string(store()->getPlayer()->bag_silver));
    // Comes after drawResult(), which creates the frame on first use but doesn't set its
    // visibility.
    if (m_pFrame) m_pFrame->setVisible(m_bForgeable);
}

void ForgeView::drawPiece() {
    if (!m_pPiece) return;
    wk::setFaces(m_pPiece, m_bForgeable ? wk::equipIcon(m_nSelectedId) : std::string(), {70, 70});
    // The id on the item changes together with the picture, so a blank hole carries 0 and not the
    // id of an earlier piece.
    m_pPiece->setUserInt(m_bForgeable ? m_nSelectedId : 0);
}

void ForgeView::drawMaterial(int k, uint32_t goods) {
    eng::MenuItemSprite* item = k == 1 ? m_pMaterial1 : m_pMaterial2;
    eng::TextLabel* count = k == 1 ? m_pCount1 : m_pCount2;
    if (!item) return;
    item->setUserInt(goods);
    // Id 0 means no material: the hole and its count are blanked and m_bReady is left as it was,
    // so an unused material slot doesn't block forging. blankHoles() uses the same path to clear
    // the display.
    if (goods == 0) {
        wk::setFaces(item, "", {70, 70});
        if (count) count->setString("");
        return;
    }
    wk::setFaces(item, wk::goodsIcon(goods), {70, 70});
    const uint64_t owned = wk::heldCount(goods);
    const int64_t needed = forgeCell(m_nSelectedId, k == 1 ? "hero_remove_quantity1" : "hero_remove_quantity2");
    // The owned count is cast because a comparison of mixed signedness would turn the table value
    // into an unsigned one. Owning 3 of 5 shows "3/5" in red and clears m_bReady; 5 of 5 is green
    // and leaves the flag alone.
    const bool short_ = static_cast<int64_t>(owned) < needed;
    if (short_) m_bReady = false;
    if (count) {
        count->setString(std::to_string(owned) + "/" + std::to_string(needed));
        count->setColor(short_ ? kRed : kGreen);
    }
}

void ForgeView::drawCost() {
    if (!m_pCostIcon) return;
    m_pCostIcon->setVisible(m_bForgeable);
    if (!m_pCostLabel) return;
    if (!m_bForgeable) {
        m_pCostLabel->setString("");
        return;
    }
    const int64_t money = forgeCell(m_nSelectedId, "hero_remove_money");
    // An exact match is enough: with a cost of 500, holding 500 is green, while 499 is red and
    // clears m_bReady.
    const bool covered = static_cast<int64_t>(store()->getPlayer()->bag_silver) >= money;
    m_pCostLabel->setString(std::to_string(money));
    m_pCostLabel->setColor(covered ? kGreen : kRed);
    if (!covered) m_bReady = false;
}

void ForgeView::drawResult() {
    if (!m_pResult) return;
    wk::setFaces(m_pResult, m_bForgeable ? wk::equipIcon(m_nSelectedId) : std::string(), {60, 65});
    m_pResult->setUserInt(m_bForgeable ? forgeCell(m_nSelectedId, "hero_equip_id2") : 0);
    // The animated frame is made once, on the first draw, and kept for later selections. It is a
    // child of the layer, not of the hole, so it is placed at the hole's position, and the callers
    // show or hide it.
    if (!m_pFrame) {
        m_pFrame = wk::frameSprite("a_czk_%d.png", 0, 19, 0.1f, true);
        if (m_pFrame) {
            m_pFrame->setPosition(m_pResult->position());
            addChild(m_pFrame, 100, kFrameTag);
        }
    }
}

void ForgeView::forgeBtnClickedCallback(eng::Ref*) {
    wk::playEffect("music/effect/chengzhuangshenzhu.mp3");
    // While an earlier request is pending, a press gives only the sound, with neither a second
    // request nor a warning. The wait is therefore begun before the request goes out.
    if (m_forge.pending()) return;
    if (m_bReady) {
        m_forge.begin(kForgeRequest);
        eq_forge_req_s req{store()->getPlayer()->role_id, m_nSelectedId};
        kit::sendRequest(kForgeRequest, &req, kEqPieceReqDesc);
        return;
    }
    showWarning(wk::text("forgeFailed"), 3, 3);
}

void ForgeView::handlerForgeResStruct(const eng::NotificationPayload&) {
    const eq_forge_res_s* res = store()->getEqForgeResStruct();
    // The request named the piece by its equipment id, and a forged piece comes back with a
    // different one. The same id in the reply thus means that nothing was upgraded.
    if (res->equip_id == m_nSelectedId) {
        showWarning(wk::text("upgradeFailed"), 3, 3);
        return;
    }
    // The piece is looked up by its key, since its equipment id is what forging changes.
    const player_equip_res_s* piece = wk::findPieceByKey(res->key);
    if (!piece) return;
    // The new id is tried first, in case a card already carries it; otherwise the card is still
    // filed under the id that was selected. It is then given the new id, so that a later tap on it
    // finds the piece.
    wk::EquipCardList::Card* card = m_list.cardOf(piece->equip_id);
    if (!card) card = m_list.cardOf(m_nSelectedId);
    if (card) {
        m_list.setCardId(*card, piece->equip_id);
        m_list.redrawName(*card, *piece);
    }
    // Starts the success sequence: the result hole and its frame are emptied at once, the piece,
    // materials and cost follow after 0.8 seconds, and the result returns after 1 second, 0.2
    // seconds later.
    m_bForgeable = false;
    if (m_pResult) wk::setFaces(m_pResult, "", {60, 65});
    if (m_pFrame) m_pFrame->setVisible(false);
    // The fallback is the point at which init() places the board, so the burst plays in the same
    // spot without it.
    const eng::Vec2 centre = m_pBoard ? m_pBoard->position() : eng::Vec2{475, 240};
    if (eng::Sprite* burst = wk::playOnce(this, "a_czdz_%d.png", 0, 19, 0.1f, {0.5f, 0.5f}, centre, 100, this,
                                          eng::sel(&ForgeView::successEnded)))
        burst->setTag(kSuccessTag);
    scheduleOnce(&ForgeView::blankHoles, 0.8f);
    scheduleOnce(&ForgeView::showResultAgain, 1.0f);
}

void ForgeView::blankHoles(float) {
    wk::setFaces(m_pPiece, "", {70, 70});
    drawMaterial(1, 0);
    drawMaterial(2, 0);
    if (m_pCostIcon) m_pCostIcon->setVisible(false);
    if (m_pCostLabel) m_pCostLabel->setString("");
}

void ForgeView::showResultAgain(float) {
    // The flag must be raised before the draw, because drawResult() leaves the hole blank while it
    // is false.
    m_bForgeable = true;
    drawResult();
    if (m_pFrame) m_pFrame->setVisible(true);
}

// Called when the burst has played; it takes the sprite off the layer so that finished bursts
// don't pile up over repeated forgings.
void ForgeView::successEnded(eng::Node* sprite) {
    if (sprite) sprite->removeFromParent(true);
}

// Both kinds of tips open at -900, below the lowest menu priority used in this view (-410), so
// they are asked about a touch before the holes and buttons under them.
void ForgeView::showEqTips(eng::Ref* sender) { wk::openEquipTips(this, wk::senderId(sender), -900); }

void ForgeView::showItemTips(eng::Ref* sender) { wk::openItemTips(this, wk::senderId(sender), PropTipsLayer::kModeNone, -900, 100); }
