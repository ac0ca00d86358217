/*
 * Lets the player pick a piece of equipment, shows what its next refine level costs and gives, and
 * sends the refine request. Everything hangs on select, which copies the piece's levels into
 * members, derives bonuses and cost from the refine table and calls the draw methods. The button
 * checks those copies, not the piece itself, so select must run again whenever the piece or the
 * player's goods change. A reply is written into the piece first, then the list is rebuilt and the
 * piece selected anew.
 */
#include "GameScene/ItemSys/RefineView.h"

#include <algorithm>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/workshop_requests.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/EquipViewController.h"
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

constexpr const char* kSheets[] = {"animation/refine/stars_n.plist", "animation/refine/refine_success.plist"};
constexpr const char* kEmptyCell = "scene/equipsys/s_equip_bg_emptyBg.png";
constexpr eng::Color3B kBonusColour{252, 196, 41};
// Places of the four material cells around the piece at (480, 230). The index is also the number
// of the material in the refine table.
constexpr eng::Vec2 kCellAt[4] = {{393, 296}, {568, 296}, {393, 166}, {567, 166}};
constexpr int kCostTextTag = 30;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// "refine_percent" of a level as a whole number (truncated).
int64_t bonusOf(int level) {
    // The helper returns hundredths of a percent, so 1250 becomes 12 and the fraction is dropped.
    const char* c = csv_data_fid(store()->getEqRefineTable(), std::to_string(level).c_str(), "refine_percent");
    return wk::percentHundredths(c) / 100;
}

std::string percentText(const char* key, int64_t value) {
    return std::string(wk::text(key)) + std::to_string(value) + "%";
}

}  // namespace

RefineView::RefineView() {
    // Loaded before initialisation starts, because the stars and the success animation take their
    // frames from these sheets.
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
}

RefineView* RefineView::create(EquipViewController* host) {
    return eng::initAndAutorelease(new RefineView, &RefineView::initWithHost, host);
}

// The order matters: the children go first, since running animations still use the frames, then
// the sheets are dropped, and only then can the texture cache find their textures unused.
RefineView::~RefineView() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    removeAllChildren(true);
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

bool RefineView::initWithHost(EquipViewController* host) {
    if (!eng::Layer::init()) return false;
    m_host = host;
    eng::NotificationCenter::shared().addObserver(this, &RefineView::refinePacketRcv, "refinePacketRcv");
    kit::addSprite(this, wk::kDivider, {0.5f, 0}, {250, 22});
    kit::addSprite(this, "scene/equipsys/s_equip_bg_refineArea.png", {0.5f, 0.5f}, {480, 230}, -1);
    kit::addSprite(this, "scene/equipsys/s_equip_bg_upArrow.png", {0.5f, 0.5f}, {265, 345});
    kit::addSprite(this, "scene/equipsys/s_equip_bg_upArrow.png", {0.5f, 0.5f}, {545, 345});
    m_pCurrentLabel = kit::addLabel(this, percentText("curAttributeBonus", 0), 18, kBonusColour, {0, 0.5f}, {270, 345});
    m_pNextLabel = kit::addLabel(this, percentText("nextAttributeBonus", 0), 18, kBonusColour, {0, 0.5f}, {550, 345});
    m_pStars = kit::addSprite(this, "scene/equipsys/s_equip_bg_startsBg.png", {0.5f, 0.5f}, {475, 375});
    m_pPiece = wk::pictureButton("", 1.0f, this, eng::sel(&RefineView::showEquipTips));
    std::vector<eng::MenuItem*> cells;
    for (int k = 0; k < 4; ++k) {
        eng::MenuItemSprite* cell = wk::pictureButton(kEmptyCell, 1.0f, this, eng::sel(&RefineView::showMaterialTips));
        if (!cell) continue;
        cell->setAnchorPoint({0.5f, 0.5f});
        cell->setPosition(kCellAt[k]);
        // A cell can't be tapped until drawMaterials has given it a goods id to show tips for.
        cell->setEnabled(false);
        const eng::Size s = cell->contentSize();
        m_names[static_cast<size_t>(k)] = kit::addLabel(cell, "", 18, wk::kShort, {0.5f, 0.5f}, {s.width / 2, -10}, 1);
        m_counts[static_cast<size_t>(k)] = kit::addLabel(cell, "", 13, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, 8}, 1);
        m_cells[static_cast<size_t>(k)] = cell;
        cells.push_back(cell);
    }
    if (GxMenuEx* menu = GxMenuEx::create(-149); menu && !cells.empty()) {
        cells.push_back(nullptr);
        menu->initWithArray(cells);
        menu->setPosition(0, 0);
        addChild(menu, 2);
    }
    m_pCostPanel = kit::addSprite(this, "scene/equipsys/s_equip_bg_moneyBg.png", {0.5f, 0.5f}, {480, 100});
    m_pButton = wk::pictureButton("ui/public/ui_btn_blue2.png", 0.8f, this, eng::sel(&RefineView::refinePressed));
    if (m_pButton) {
        m_pButton->setAnchorPoint({0, 0});
        m_pButton->setPosition(420, 25);
        const eng::Size s = m_pButton->contentSize();
        kit::addLabel(m_pButton, wk::text("refineTitle"), 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
        wk::addMenu(this, -500, m_pButton, 3);
    }
    // Dark stars and zero bonuses are what remains when the player has no piece to list. The list
    // is built last because its first build selects a card, and that writes to the labels, cells
    // and cost panel created above.
    drawStars(0);
    buildList();
    return true;
}

// Sorts, then creates the cards. The first build also selects the top card. Later builds only mark
// the earlier selection again and leave the details alone, so a caller that changed the piece has
// to call select itself, as refinePacketRcv does.
void RefineView::buildList() {
    wk::sortByRefine();
    wk::EquipCardList::Style style;
    style.scrollPriority = -339;
    style.cardPriority = -331;
    style.thirdColumnIcon = false;
    style.emptyAtOrBelow = 0;
    style.skipEmpty = true;
    m_list.build(this, style, this, eng::sel(&RefineView::selectCard), eng::sel(&RefineView::showEquipTips),
                 [](eng::Node* cell, const player_equip_res_s& piece) {
                     kit::addLabel(cell, std::string(wk::text("refineLevel")) + " " + std::to_string(piece.refine_level),
                                   18, kBonusColour, {0.5f, 0.5f}, {113.5f, 28}, 2, wk::kLevelTag);
                 });
    if (m_bFirstBuild) {
        m_bFirstBuild = false;
        if (!m_list.cards().empty()) select(m_list.cards().front().equipId);
    } else {
        m_list.markSelected(m_nSelectedId);
    }
}

void RefineView::selectCard(eng::Ref* sender) {
    if (auto* item = dynamic_cast<eng::Node*>(sender)) select(static_cast<uint32_t>(item->userInt()));
}

// An id of 0 or one with no piece behind it leaves the previous selection and everything drawn for
// it untouched.
void RefineView::select(uint32_t equipId) {
    const player_equip_res_s* piece = equipId ? wk::findPiece(equipId) : nullptr;
    if (!piece) return;
    m_nSelectedId = equipId;
    m_nRefine = piece->refine_level;
    m_nEnhance = piece->inten_level;
    // Both levels are capped at the top one so that the lookup stays within the table; at the top,
    // current and next bonus are therefore equal.
    m_nCurrent = bonusOf(std::min(m_nRefine, kTopLevel));
    m_nNext = bonusOf(std::min(m_nRefine + 1, kTopLevel));
    // The cost stands in the row of the level to be reached: a piece at level 4 pays the
    // refine_money of row 5. At the top level there is no such row, so row 0 is read, and drawCost
    // shows a text in place of the amount.
    const int costRow = m_nRefine >= kTopLevel ? 0 : m_nRefine + 1;
    m_nCost = wk::cell(store()->getEqRefineTable(), static_cast<uint32_t>(costRow), "refine_money");
    drawBonuses();
    m_list.markSelected(equipId);
    drawStars(m_nRefine);
    drawMaterials();
    drawPiece();
    drawCost();
}

void RefineView::drawBonuses() {
    if (m_pCurrentLabel) m_pCurrentLabel->setString(percentText("curAttributeBonus", m_nCurrent));
    if (m_pNextLabel) m_pNextLabel->setString(percentText("nextAttributeBonus", m_nNext));
}

// Redraws the whole row, lighting the first stars up to the level. At level 3 the stars at x 20,
// 53 and 86 are lit. Lit stars carry kStarTag + 1 and dark ones kStarTag, which is how litStars
// tells them apart.
void RefineView::drawStars(int level) {
    if (!m_pStars) return;
    m_pStars->removeAllChildren(true);
    for (int k = 0; k < kTopLevel; ++k) {
        const bool lit = k < level;
        eng::Sprite* star = kit::addSprite(m_pStars, lit ? "scene/equipsys/s_equip_bg_Star_n.png" : "scene/equipsys/s_equip_bg_Star_t.png",
                                           {0.5f, 0.5f}, {20.0f + 33 * k, 20}, 0, kStarTag + (lit ? 1 : 0));
        if (star && lit) kit::runFrameLoop(star, "a_star_n_0", 1, 7, 0.1f);
    }
}

int RefineView::litStars() const {
    // Each comparison adds 1 for a lit star and 0 for any other child.
    int n = 0;
    if (m_pStars)
        for (eng::Node* c : m_pStars->children()) n += c->tag() == kStarTag + 1;
    return n;
}

// Fills the four cells from the row of the next level and records in m_sufficient whether each
// material suffices, which refinePressed checks later.
void RefineView::drawMaterials() {
    const csv_s* table = store()->getEqRefineTable();
    for (int k = 0; k < 4; ++k) {
        eng::MenuItemSprite* cell = m_cells[static_cast<size_t>(k)];
        eng::TextLabel* name = m_names[static_cast<size_t>(k)];
        eng::TextLabel* count = m_counts[static_cast<size_t>(k)];
        if (!cell) continue;
        // At the top level nothing is needed. The materials are marked as sufficient so that
        // results from a piece selected earlier can't cause a shortage warning.
        if (m_nRefine >= kTopLevel) {
            wk::setFaces(cell, kEmptyCell);
            cell->setEnabled(false);
            if (name) name->setVisible(false);
            if (count) count->setVisible(false);
            m_materials[static_cast<size_t>(k)] = 0;
            m_sufficient[static_cast<size_t>(k)] = true;
            continue;
        }
        const uint32_t row = static_cast<uint32_t>(m_nRefine + 1);
        // Goods and amounts alternate from column 2 on: the first material uses columns 2 and 3,
        // the fourth columns 8 and 9.
        const uint32_t goods = static_cast<uint32_t>(wk::cellAt(table, row, 2 + 2 * k));
        const int64_t needed = wk::cellAt(table, row, 3 + 2 * k);
        const uint64_t held = wk::heldCount(goods);
        // The goods must have an entry as well as the needed count, so a need of 0 is not met by
        // holding nothing. With 3 held and 5 needed the label reads 3/5 in the shortage colour.
        const bool enough = wk::firstEntry(goods) && static_cast<int64_t>(held) >= needed;
        m_materials[static_cast<size_t>(k)] = goods;
        m_sufficient[static_cast<size_t>(k)] = enough;
        wk::setFaces(cell, wk::goodsIcon(goods), {70, 70});
        cell->setEnabled(true);
        cell->setUserInt(goods);
        if (name) {
            name->setString(wk::goodsName(goods));
            name->setVisible(true);
        }
        if (count) {
            count->setString(std::to_string(held) + "/" + std::to_string(needed));
            count->setColor(enough ? kit::kWhite : wk::kShort);
            count->setVisible(true);
        }
    }
}

void RefineView::drawPiece() {
    if (!m_pPiece) return;
    // The button sits in a menu of its own, so the menu is removed and takes the button with it.
    // Removing only the button would leave an empty menu behind at each selection. The old pointer
    // is unusable after this and is replaced at once.
    if (m_pPiece->parent()) m_pPiece->parent()->removeFromParent(true);
    m_pPiece = wk::pictureButton(wk::equipIcon(m_nSelectedId), 1.0f, this, eng::sel(&RefineView::showEquipTips));
    if (!m_pPiece) return;
    m_pPiece->setAnchorPoint({0.5f, 0.5f});
    m_pPiece->setPosition(480, 230);
    m_pPiece->setUserInt(m_nSelectedId);
    wk::addMenu(this, -149, m_pPiece, 2);
}

// The panel is emptied and filled anew each time. The amount and the top level text share one tag,
// so a lookup by that tag finds whichever is shown.
void RefineView::drawCost() {
    if (!m_pCostPanel) return;
    m_pCostPanel->removeAllChildren(true);
    const eng::Size s = m_pCostPanel->contentSize();
    if (m_nRefine >= kTopLevel) {
        kit::addLabel(m_pCostPanel, wk::text("refineReachTopLevel"), 18, kBonusColour, {0.5f, 0.5f},
                      {s.width / 2, s.height / 2}, 1, kCostTextTag);
        return;
    }
    kit::addSprite(m_pCostPanel, "scene/equipsys/s_equip_bg_silver.png", {0.5f, 0.5f}, {20, 18});
    kit::addLabel(m_pCostPanel, wk::text("refineCost"), 18, kit::kWhite, {0.5f, 0.5f}, {80, 18});
    kit::addLabel(m_pCostPanel, std::to_string(m_nCost), 18, kBonusColour, {0.5f, 0.5f}, {150, 18}, 1, kCostTextTag);
}

void RefineView::warn(const char* key) { showWarning(wk::text(key), 3, 3); }

// Checks in turn for a request still pending, the enhance level, the silver, the refine level and
// the materials, and reports only the first obstacle. Nothing is deducted here; the piece changes
// when the reply arrives.
void RefineView::refinePressed(eng::Ref*) {
    wk::playEffect(SoundPlayer::kClickSound);
    if (m_refine.pending()) return;
    // An enhance level of 29 is refused and 30 is accepted.
    if (m_nEnhance < 30) return warn("levelNotReachReqForRefine");
    if (static_cast<int64_t>(store()->getPlayer()->bag_silver) < m_nCost) {
        warn("notEnoughMoneyRefineFailed");
        postGuide(2);
        return;
    }
    if (m_nRefine > 12) return warn("refineReachTopLevel");
    if (std::find(m_sufficient.begin(), m_sufficient.end(), false) != m_sufficient.end()) {
        warn("notEnoughMaterialForRefine");
        postGuide(1);
        return;
    }
    // Marked as pending before sending, so a second press stops at the check at the top.
    m_refine.begin(kRefineRequest);
    eq_refine_req_s req{store()->getPlayer()->role_id, m_nSelectedId};
    kit::sendRequest(kRefineRequest, &req, kEqPieceReqDesc);
}

void RefineView::refinePacketRcv(const eng::NotificationPayload&) {
    // Done before any early return, so that the host is told of every reply, including a failed
    // one. The host may already be gone, hence the test.
    if (EquipViewController* host = m_host.get()) host->setCanOperateTip();
    const equip_refine_res_s* res = store()->getEqRefineResStruct();
    // A result of 1 ends here with the piece and the display unchanged.
    if (res->result == 1) return;
    player_equip_res_s* piece = wk::findPiece(res->equip_id);
    if (!piece) return;
    // The level unchanged is a refusal: the piece is redrawn as the server has it, without success.
    const bool refused = res->equip_id == m_nSelectedId && res->refine_level == m_nRefine;
    if (refused) showWarning(wk::text("smeltFailedUnknowWhy"), 3, 3);
    // The refusal had to be determined before this point, because select below overwrites
    // m_nRefine with the new level. For a selected piece at level 4, a reply with 4 is a refusal
    // and one with 5 a success.
    std::copy(std::begin(res->attributes), std::end(res->attributes), std::begin(piece->attributes));
    piece->refine_level = res->refine_level;
    // The old cards must go before the new ones are built. A full rebuild is needed because the
    // level is printed on the card and also decides the order.
    m_list.remove();
    buildList();
    select(m_nSelectedId);
    if (refused) {
        // A refusal plays no animation, so animationEnded will not come to enable the button.
        if (m_pButton) m_pButton->setEnabled(true);
        return;
    }
    // Removes an animation still running from an earlier success, so that two never overlap.
    kit::removeTagged(this, kAnimationTag);
    if (eng::Sprite* ani = wk::playOnce(this, "a_jlcg_%02d.png", 1, 90, 0.1f, {0.5f, 0.5f}, {490, 210}, 300, this,
                                        eng::sel(&RefineView::animationEnded)))
        ani->setTag(kAnimationTag);
    // A message already on the screen takes precedence over the success text.
    if (!warningShown()) showWarning(wk::text("refineSuccess"), 1, 1, nullptr, 0, 50);
    wk::playEffect("music/effect/jinglian.mp3");
}

// Called when the success animation is over; it removes the sprite and makes the button usable
// again.
void RefineView::animationEnded(eng::Node* sprite) {
    if (sprite) sprite->removeFromParent(true);
    if (m_pButton) m_pButton->setEnabled(true);
}

void RefineView::showEquipTips(eng::Ref* sender) { wk::openEquipTips(this, wk::senderId(sender), -900); }

// The id is the one drawMaterials stored in the cell. At the top level the cells are disabled, so
// an id left from an earlier piece can't be opened.
void RefineView::showMaterialTips(eng::Ref* sender) { wk::openItemTips(this, wk::senderId(sender), PropTipsLayer::kModeNone, -900, 100); }
