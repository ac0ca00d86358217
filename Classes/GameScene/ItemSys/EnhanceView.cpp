/*
 * Shows the player's equipment as a card list and raises the selected piece, by one enhance, by
 * continuous enhancing or by an upgrade to another piece. select is the centre: it redraws the
 * current, preview and cost panels and sets the flags that enhanceCheck and upgradeRequest read
 * later. pressButton runs the check for its button and sends the request, and the two packet
 * handlers update the card and call select again. m_request is shared by enhance and upgrade, so a
 * tap is ignored while either is out.
 */
#include "GameScene/ItemSys/EnhanceView.h"

#include <string>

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

constexpr const char* kSheets[] = {"animation/enhance/frameAni.plist", "animation/enhance/enhanceSuccessAni.plist",
                                   "animation/eq_upgrade/eq_upgrade.plist"};
constexpr const char* kPanelPicture = "scene/equipsys/s_equip_bg_equipBg.png";
constexpr const char* kMaterialPicture = "scene/equipsys/s_equip_bg_materialBg.png";
constexpr const char* kMaterialTitle = "scene/equipsys/s_equip_bg_materialTitleBg.png";
constexpr const char* kArrow = "ui/public/ui_public_arrow_right.png";
constexpr const char* kPreviewTagPicture = "scene/equipsys/s_qeuip_bg_preview.png";
constexpr const char* kSilverIcon = "icon/i_sliver_3.png";
constexpr eng::Color3B kRed{255, 0, 0};
constexpr eng::Color3B kCurrentLabel{0, 255, 208};
constexpr eng::Color3B kPreviewLabel{0, 255, 228};
constexpr int kUpgradeIconPriority = -431;

// The ten kinds in the order shown: label key, index of the piece's value, base and increment columns.
struct Kind {
    const char* label;
    int value;
    const char* base;
    const char* increment;
};
// The value index points into the piece's attributes, while the two columns are read from the base
// and enhance tables for the preview. The first row shows attributes[6] now and previews it from
// equip_attack and remove_attack.
constexpr Kind kKinds[] = {
    {"enhanceAttack", 6, "equip_attack", "remove_attack"},
    {"enhanceDefence", 7, "equip_defence", "remove_defence"},
    {"enhanceFate", 8, "equip_fate", "remove_fate"},
    {"enhanceMorel", 9, "equip_morel", "remove_morel"},
    {"enhanceCrit", 0, "equip_shenfa", "remove_shenfa"},
    {"enhanceDoage", 3, "equip_dodge", "remove_dodge"},
    {"enhanceHitChance", 2, "equip_hit", "remove_hit"},
    {"enhanceWreck", 4, "equip_break", "remove_break"},
    {"enhanceBlock", 5, "equip_parry", "remove_parry"},
    {"enhanceAntiCrit", 1, "equip_revolt", "remove_revolt"},
};

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// One step's cost: two materials with counts, and silver.
struct Cost {
    uint32_t material[2] = {};
    int64_t count[2] = {};
    int64_t silver = 0;
};

// Works on the upgrade table and the enhance table alike, as both are read through the same column
// names. A material id of 0 means that place is not used, which the callers test before they look
// at its count.
Cost costOf(const csv_s* table, uint32_t id) {
    Cost c;
    c.material[0] = static_cast<uint32_t>(wk::cell(table, id, "remove_materials1"));
    c.count[0] = wk::cell(table, id, "remove_quantity1");
    c.material[1] = static_cast<uint32_t>(wk::cell(table, id, "remove_materials2"));
    c.count[1] = wk::cell(table, id, "remove_quantity2");
    c.silver = wk::cell(table, id, "remove_money");
    return c;
}

// Whether one bag entry of the goods holds the count by itself.
bool oneEntryHolds(uint32_t goodsId, int64_t count) {
    // Stacks are not added up: with a count of 5, two entries of 3 pieces do not pass, though 6
    // are held.
    for (const auto& g : *store()->getBagGoodsVec())
        if (g && g->goods_id == goodsId && static_cast<int64_t>(g->count) >= count) return true;
    return false;
}

// The format must take exactly one int. snprintf cuts the text to the 24-byte buffer instead of
// writing past it.
std::string plusLevel(const char* format, int level) {
    char text[24];
    std::snprintf(text, sizeof text, format, level);
    return text;
}

}  // namespace

// The sheets are loaded before initWithHost runs, because the first select already builds the idle
// animation from sprite frames.
EnhanceView::EnhanceView() {
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
}

EnhanceView* EnhanceView::create(eng::Sprite* background, EquipViewController* host) {
    return eng::initAndAutorelease(new EnhanceView, &EnhanceView::initWithHost, background, host);
}

EnhanceView::~EnhanceView() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    for (const char* sheet : kSheets) eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
    eng::TextureCache::shared().removeUnusedTextures();
}

bool EnhanceView::initWithHost(eng::Sprite* background, EquipViewController* host) {
    if (!eng::Layer::init()) return false;
    m_host = host;
    if (background) setContentSize(background->contentSize());
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &EnhanceView::enhancePacketRcv, "enhancePacketRcv");
    centre.addObserver(this, &EnhanceView::eqUpgradePacketRcv, "eqUpgradePacketRcv");
    centre.addObserver(this, &EnhanceView::runSuccessAnimation, "run_enhance_success_ani");
    // The order matters: buildList selects the first card, which draws into the panels buildLayout
    // creates. The sort stands before the list so that the cards are built in sorted order.
    buildLayout();
    wk::sortByEnhancement();
    buildList();
    return true;
}

void EnhanceView::buildLayout() {
    kit::addSprite(this, wk::kDivider, {0.5f, 0}, {250, 22});
    m_pCurrent = kit::addSprite(this, kPanelPicture, {0, 1}, {260, 395});
    m_pPreview = kit::addSprite(this, kPanelPicture, {0, 1}, {495, 395});
    kit::addSprite(this, kArrow, {0, 1}, {430, 315});
    m_pMaterial = kit::addSprite(this, kMaterialPicture, {0, 0}, {260, 35});
    kit::addSprite(this, kMaterialTitle, {0.5f, 0.5f}, {360, 160});

    // The mode goes into the button's user int, where pressButton reads it back: 0 is a single
    // enhance, 1 a continuous one. Only the enhance button hands out its label, since select
    // switches that text between enhance and upgrade.
    auto makeButton = [this](const char* picture, float pressed, const char* key, int mode, eng::Vec2 at,
                             eng::TextLabel** label) -> eng::MenuItemSprite* {
        eng::MenuItemSprite* b = wk::pictureButton(picture, pressed, this, eng::sel(&EnhanceView::pressButton));
        if (!b) return nullptr;
        b->setAnchorPoint({0, 0});
        b->setPosition(at);
        b->setUserInt(mode);
        const eng::Size s = b->contentSize();
        eng::TextLabel* l = kit::addLabel(b, wk::text(key), 18, kit::kWhite, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
        if (label) *label = l;
        return b;
    };
    m_pEnhanceButton = makeButton("ui/public/ui_btn_blue2.png", 0.8f, "enhance", 0, {380, -5}, &m_pEnhanceLabel);
    m_pContinuousButton = makeButton("ui/public/ui_btn_red2.png", 0.7f, "autoEnhance", 1, {380, 60}, nullptr);
    GxMenuEx* menu = GxMenuEx::create(kButtonPriority);
    if (!menu) return;
    std::vector<eng::MenuItem*> items;
    if (m_pEnhanceButton) items.push_back(m_pEnhanceButton);
    if (m_pContinuousButton) items.push_back(m_pContinuousButton);
    items.push_back(nullptr);
    menu->initWithArray(items);
    menu->setPosition(170, 35);
    addChild(menu, 5);
}

void EnhanceView::drawLevel(eng::Node* cell, uint16_t level) {
    // The old label is removed by its tag first, otherwise each redraw would lay a new level over
    // the previous one.
    kit::removeTagged(cell, wk::kLevelTag);
    kit::addLabel(cell, plusLevel("+ %d", level), 20, wk::kLevelColour, {0, 0}, {73.5f, 15}, 2, wk::kLevelTag);
}

void EnhanceView::buildList() {
    wk::EquipCardList::Style style;
    style.scrollPriority = -133;
    style.cardPriority = -132;
    m_list.build(this, style, this, eng::sel(&EnhanceView::selectCard), eng::sel(&EnhanceView::showEquipTips),
                 [this](eng::Node* cell, const player_equip_res_s& piece) { drawLevel(cell, piece.inten_level); });
    // Only the first build picks a piece, the first card that has a button. A later build leaves
    // the player's selection alone.
    if (m_bFirstBuild) {
        m_bFirstBuild = false;
        for (const auto& card : m_list.cards())
            if (card.button) {
                select(card.equipId);
                break;
            }
    }
}

void EnhanceView::selectCard(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item) select(static_cast<uint32_t>(item->userInt()));
}

void EnhanceView::select(uint32_t equipId) {
    // Starts as true because drawCost only ever lowers it. Without this reset, one piece with
    // short materials would mark every later selection as short.
    m_bAllSufficient = true;
    for (eng::Node* panel : {static_cast<eng::Node*>(m_pCurrent), static_cast<eng::Node*>(m_pPreview),
                             static_cast<eng::Node*>(m_pMaterial)})
        if (panel) panel->removeAllChildren(true);
    // The panels are already empty here, so an id without a piece leaves them blank while
    // m_nSelectedId keeps its former value.
    const player_equip_res_s* piece = equipId ? wk::findPiece(equipId) : nullptr;
    if (!piece) return;
    m_nSelectedId = equipId;
    m_nLevel = piece->inten_level;
    const csv_s* upgrade = store()->getEqUpgradeTable();
    m_nUpgradeLevel = static_cast<int>(wk::cell(upgrade, equipId, "equip_time"));
    const Cost upCost = costOf(upgrade, equipId);
    // A piece is upgraded instead of enhanced when it stands exactly at its row's equip_time and
    // the row names two materials. With equip_time 20, a piece at +20 is in upgrade mode and one
    // at +19 is not.
    m_bUpgradeMode = m_nLevel == m_nUpgradeLevel && upCost.material[0] != 0 && upCost.material[1] != 0;
    if (m_pEnhanceLabel) m_pEnhanceLabel->setString(wk::text(m_bUpgradeMode ? "equipUpgradeTitle" : "enhanceTitle"));
    // The idle animation is added once and found again by its tag, so selecting other pieces does
    // not pile up copies.
    if (!getChildByTag(kIdleTag)) {
        if (eng::Sprite* idle = wk::frameSprite("a_qhxsk_%02d.png", 12, 19, 0.1f, true)) {
            idle->setAnchorPoint({0, 0});
            idle->setPosition(446, 134);
            addChild(idle, 6, kIdleTag);
        }
    }
    drawCurrent(*piece);
    // Must run before the test below, because drawCost is what sets m_bFinalLevel for this piece.
    drawCost(*piece);
    if (m_bFinalLevel)
        kit::removeTagged(this, kIdleTag);
    else
        drawPreview(*piece);
    m_list.markSelected(equipId);
}

// Lists the attributes the piece really has, in columns of four. The value callback gets the
// kind's index and the current number and returns what to print, so the current and the preview
// panel share one layout. Kinds are skipped by the current value in both panels, which keeps the
// same attribute in the same place on each.
void EnhanceView::drawAttributes(eng::Node* panel, const player_equip_res_s& piece, eng::Color3B labelColour,
                                 const std::function<int64_t(int, int64_t)>& value) {
    int line = 0;
    for (int k = 0; k < 10; ++k) {
        const int64_t current = piece.attributes[kKinds[k].value];
        if (current == 0) continue;
        const int column = line / 4;
        const int row = line % 4 + 1;
        ++line;
        const float y = 116 - 24.0f * row;
        kit::addLabel(panel, wk::text(kKinds[k].label), 18, labelColour, {0.5f, 0.5f}, {30.0f + 100 * column, y});
        kit::addLabel(panel, std::to_string(value(k, current)), 18, wk::kLevelColour, {0.5f, 0.5f},
                      {75.0f + 100 * column, y});
    }
}

void EnhanceView::drawCurrent(const player_equip_res_s& piece) {
    if (!m_pCurrent) return;
    const eng::Size s = m_pCurrent->contentSize();
    if (eng::Sprite* icon = kit::tableSprite(wk::equipIcon(piece.equip_id))) {
        icon->setPosition(s.width / 2, s.height / 2 + 65);
        m_pCurrent->addChild(icon);
    }
    kit::addLabel(m_pCurrent, wk::equipName(piece.equip_id), 24, wk::qualityColour(piece.quality, kit::kWhite),
                  {0.5f, 0.5f}, {s.width / 2 - 25, s.height / 2 + 10});
    kit::addLabel(m_pCurrent, plusLevel(" +%d", m_nLevel), 18, kRed, {0.5f, 0.5f}, {s.width / 2 + 35, s.height / 2 + 10});
    drawAttributes(m_pCurrent, piece, kCurrentLabel, [](int, int64_t current) { return current; });
}

// Shows the piece after the next step: the same piece one level higher, or at the upgrade level
// the piece named by equip_id2. select calls it only when m_bFinalLevel is false.
void EnhanceView::drawPreview(const player_equip_res_s& piece) {
    if (!m_pPreview) return;
    const eng::Size s = m_pPreview->contentSize();
    const bool atUpgrade = m_nLevel == m_nUpgradeLevel;
    const uint32_t previewId =
        atUpgrade ? static_cast<uint32_t>(wk::cell(store()->getEqUpgradeTable(), piece.equip_id, "equip_id2"))
                  : piece.equip_id;
    if (eng::Sprite* icon = kit::tableSprite(wk::equipIcon(previewId))) {
        icon->setPosition(s.width / 2, s.height / 2 + 65);
        m_pPreview->addChild(icon);
    }
    int quality = piece.quality;
    // An upgrade raises the quality colour by one step, except that 4 stays 4, and the result is
    // held at 5: 3 gives 4, 4 gives 4, and 5 gives 5.
    if (atUpgrade && quality != 4) ++quality;
    if (quality > 5) quality = 5;
    kit::addLabel(m_pPreview, wk::equipName(previewId), 24, wk::qualityColour(quality, kit::kWhite), {0.5f, 0.5f},
                  {s.width / 2 - 25, s.height / 2 + 10});
    kit::addLabel(m_pPreview, plusLevel(" +%d", atUpgrade ? m_nLevel : m_nLevel + 1), 18, kRed, {0.5f, 0.5f},
                  {s.width / 2 + 35, s.height / 2 + 10});
    kit::addSprite(m_pPreview, kPreviewTagPicture, {0, 1}, {0, s.height - 2}, kPreviewTag);
    const csv_s* base = store()->getEquipBaseNewTable();
    const csv_s* enhance = store()->getEqEnhanceNewTable();
    // offset + 1 is the number of increments passed to scaledUp. An upgrade passes 0, which leaves
    // the new piece's base. Otherwise it counts from the row's equip_time: with equip_time 20 and
    // a piece at +23 the offset is 3, so the preview at +24 passes 4.
    const int64_t offset = atUpgrade ? -1 : m_nLevel - static_cast<int64_t>(wk::cell(base, previewId, "equip_time"));
    // The refine level is taken from the present piece, also when the preview shows the piece it
    // turns into.
    const int64_t percent = wk::percentHundredths(
        csv_data_fid(store()->getEqRefineTable(), std::to_string(piece.refine_level).c_str(), "refine_percent"));
    drawAttributes(m_pPreview, piece, kPreviewLabel, [&](int k, int64_t) {
        return wk::scaledUp(wk::cell(base, previewId, kKinds[k].base), wk::cell(enhance, previewId, kKinds[k].increment),
                            offset + 1, percent);
    });
}

// Works out whether the next step can be paid for and draws its price. It sets m_bFinalLevel, the
// two material flags and m_bSilver, and may lower m_bAllSufficient, so the button checks depend on
// it having run for the selected piece.
void EnhanceView::drawCost(const player_equip_res_s& piece) {
    m_bFinalLevel = false;
    const bool atUpgrade = m_nLevel == m_nUpgradeLevel;
    const Cost cost =
        costOf(atUpgrade ? store()->getEqUpgradeTable() : store()->getEqEnhanceNewTable(), piece.equip_id);
    // At the upgrade level a row without both materials means there is nothing to upgrade to. The
    // material and silver flags are not refreshed on this path, which is why enhanceCheck tests
    // m_bFinalLevel before the others.
    if (atUpgrade && (cost.material[0] == 0 || cost.material[1] == 0)) {
        m_bFinalLevel = true;
        return;
    }
    const uint64_t held[2] = {wk::heldCount(cost.material[0]), wk::heldCount(cost.material[1])};
    m_bMaterial1 = static_cast<int64_t>(held[0]) >= cost.count[0];
    m_bMaterial2 = static_cast<int64_t>(held[1]) >= cost.count[1];
    m_bSilver = static_cast<int64_t>(store()->getPlayer()->bag_silver) >= cost.silver;
    if (!m_bMaterial1 || !m_bMaterial2 || !m_bSilver) m_bAllSufficient = false;
    // A named material must have a bag entry even if its count is 0. In that case the comparison 0
    // >= 0 passes above, and only this test reports the material as lacking.
    if (cost.material[0] != 0 && !wk::firstEntry(cost.material[0])) m_bAllSufficient = false;
    if (cost.material[1] != 0 && !wk::firstEntry(cost.material[1])) m_bAllSufficient = false;
    // The flags are complete by now, so the checks work even when the panel sprite could not be
    // made.
    if (!m_pMaterial) return;

    // Places are filled from the left and unused materials take none. If only the second material
    // is named, it stands at x 30 and the silver at 110; with both, the silver moves to 190.
    static constexpr float kSlots[] = {30, 110, 190};
    int slot = 0;
    for (int m = 0; m < 2; ++m) {
        if (cost.material[m] == 0) continue;
        eng::MenuItemSprite* icon = wk::pictureButton(wk::goodsIcon(cost.material[m]), 1.0f, this,
                                                      eng::sel(&EnhanceView::showMaterialTips));
        const float x = kSlots[slot++];
        if (!icon) continue;
        icon->setAnchorPoint({0, 0});
        icon->setPosition(x, 30);
        // The goods id travels in the user int, from which showMaterialTips takes it.
        icon->setUserInt(cost.material[m]);
        wk::addMenu(m_pMaterial, -150, icon);
        const float w = icon->contentSize().width;
        const bool enough = m == 0 ? m_bMaterial1 : m_bMaterial2;
        kit::addLabel(icon, std::to_string(held[m]) + "/" + std::to_string(cost.count[m]), 13,
                      enough ? kit::kWhite : wk::kShort, {0.5f, 0}, {w / 2, 5}, 1);
        kit::addLabel(icon, wk::goodsName(cost.material[m]), 15, wk::kShort, {0.5f, 0.5f}, {w / 2, -18}, 1);
    }
    if (cost.silver == 0) return;
    eng::Sprite* silver = kit::addSprite(m_pMaterial, kSilverIcon, {0, 0}, {kSlots[slot], 30});
    if (!silver) return;
    const float w = silver->contentSize().width;
    kit::addLabel(silver, std::to_string(cost.silver), 13, m_bSilver ? kit::kWhite : wk::kShort, {0.5f, 0}, {w / 2, 5}, 1);
    kit::addLabel(silver, wk::text("price_unit_text"), 15, kit::kWhite, {0.5f, 0.5f}, {w / 2, -18}, 1);
}

// Goes through pressButton like a tap, so the guide meets the same checks, warnings and sound. A
// button that was never created is null and is ignored there.
void EnhanceView::doGuideByID(int step) {
    if (step == 1) pressButton(m_pEnhanceButton);
    if (step == 2) pressButton(m_pContinuousButton);
}

void EnhanceView::warn(const char* key, int seconds, float hold) { showWarning(wk::text(key), seconds, hold); }

void EnhanceView::enableButton(float) {
    if (m_pEnhanceButton) m_pEnhanceButton->setEnabled(true);
}

void EnhanceView::pressButton(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int mode = static_cast<int>(item->userInt());
    wk::playEffect(SoundPlayer::kClickSound);
    // An enhance or upgrade of this tab is out: its answer decides what the next tap does.
    if (m_request.pending()) return;
    // Only the enhance button is disabled. The continuous button stays tappable and is held back
    // by the pending test above.
    if (m_pEnhanceButton) m_pEnhanceButton->setEnabled(false);
    // Both checks give their own warning when they refuse. enhanceCheck also returns false after
    // sending an upgrade, so a false result alone does not mean refusal, and the pending state
    // tells the two apart.
    const bool passed = mode == 0 ? enhanceCheck() : continuousCheck();
    if (!passed && m_request.pending()) {
        // The check sent the upgrade instead: the button waits for its answer.
        unschedule(&EnhanceView::enableButton);
        scheduleOnce(&EnhanceView::enableButton, PendingRequest::kTimeoutSeconds);
        return;
    }
    if (!passed) {
        if (mode == 1) unschedule(&EnhanceView::enableButton);
        enableButton();
        return;
    }
    m_request.begin(kEnhanceRequest);
    eq_enhance_req_s req{};
    req.mode = static_cast<uint8_t>(mode);
    req.role_id = store()->getPlayer()->role_id;
    req.equip_id = m_nSelectedId;
    kit::sendRequest(kEnhanceRequest, &req, kEqEnhanceReqDesc);
    // The button comes back after half a second even without an answer. Taps made before the
    // request is settled still stop at the pending test.
    scheduleOnce(&EnhanceView::enableButton, 0.5f);
}

// Decides whether a single enhance may be sent. The order of the tests picks the one message
// shown, and at the upgrade level the method sends the upgrade itself and returns false, so that
// no enhance follows.
bool EnhanceView::enhanceCheck() {
    if (m_nSelectedId == 0) return warn("noEqSelected"), false;
    // Has to stand before the upgrade test: a piece at its final level is also at its upgrade
    // level and would otherwise go on to upgradeRequest.
    if (m_bFinalLevel) return warn("reachTopLevel"), false;
    if (m_nLevel == m_nUpgradeLevel) return upgradeRequest(), false;
    // Signed: below player level 10 every single enhance is refused.
    if (m_nLevel >= static_cast<int>(store()->getPlayer()->level) - 10) return warn("enhanceFailedLevelUpFirst"), false;
    const Cost cost = costOf(store()->getEqEnhanceNewTable(), m_nSelectedId);
    // Short silver lowers m_bAllSufficient too, so silver is tested first to give the money
    // warning instead of the material one.
    if (static_cast<int64_t>(store()->getPlayer()->bag_silver) < cost.silver) {
        warn("enhanceInsufficientMoney", 2, 3);
        postGuide(2);
        return false;
    }
    if (!m_bAllSufficient) {
        warn("notEnoughMaterialEnhanceFailed");
        postGuide(1);
        return false;
    }
    return true;
}

// Checks the bag directly and does not use the flags drawCost left behind. Each named material
// must be covered by a single bag entry, which is stricter than the total that drawCost compares.
bool EnhanceView::continuousCheck() {
    if (m_nSelectedId == 0 || !wk::findPiece(m_nSelectedId)) return warn("noEqSelected"), false;
    const Cost cost = costOf(store()->getEqEnhanceNewTable(), m_nSelectedId);
    for (int m = 0; m < 2; ++m) {
        if (cost.material[m] == 0 || oneEntryHolds(cost.material[m], cost.count[m])) continue;
        warn("notEnoughMaterialEnhanceFailed");
        postGuide(1);
        return false;
    }
    if (static_cast<int64_t>(store()->getPlayer()->bag_silver) < cost.silver) {
        warn("enhanceInsufficientMoney", 2, 3);
        postGuide(2);
        return false;
    }
    // Continuous enhancing never turns into an upgrade: at the upgrade level it only tells the
    // player to upgrade first.
    if (m_nLevel == m_nUpgradeLevel) return warn("upgradeFirstThenEnhacne"), false;
    return true;
}

// Sends the upgrade if everything is at hand. It returns nothing, and pressButton learns from
// m_request whether a request went out.
void EnhanceView::upgradeRequest() {
    // Only the first thing lacking gets a guide, in the order first material, second material,
    // silver. The warning below is given in addition.
    if (!m_bMaterial1) postGuide(3);
    else if (!m_bMaterial2) postGuide(1);
    else if (!m_bSilver) postGuide(2);
    if (m_nSelectedId == 0) return;
    if (!m_bAllSufficient) {
        warn("upgradeFailedInsufficientMaterial");
        return;
    }
    // begin refuses while a request is already out, so the upgrade is not sent twice.
    if (!m_request.begin(kUpgradeRequest)) return;
    eq_upgrade_req_s req{store()->getPlayer()->role_id, m_nSelectedId};
    kit::sendRequest(kUpgradeRequest, &req, kEqPieceReqDesc);
}

void EnhanceView::refreshHost() {
    // The host is fetched at each use and may be null, in which case there is nothing to refresh.
    if (EquipViewController* host = m_host.get()) host->setCanOperateTip();
}

void EnhanceView::enhancePacketRcv(const eng::NotificationPayload&) {
    refreshHost();
    const eq_intensify_res_s* res = store()->getEqIntensifyResStruct();
    player_equip_res_s* piece = res->equip_uid ? wk::findPiece(res->equip_uid) : nullptr;
    // A result of 1, or an id that no longer has a piece, only gives the button back. The list and
    // panels stay as they were.
    if (res->result == 1 || !piece) {
        enableButton();
        return;
    }
    auto* equips = store()->getEquipVec();
    size_t index = 0;
    while (index < equips->size() && (*equips)[index].get() != piece) ++index;
    // The list is sorted again only if the piece has passed its neighbour above. With levels 12,
    // 10, 10, raising the last to 11 moves it up, while raising the middle one to 11 keeps the
    // order and only its level label is redrawn.
    if (index > 0 && index < equips->size() && (*equips)[index - 1] &&
        piece->inten_level > (*equips)[index - 1]->inten_level) {
        wk::sortByEnhancement();
        m_list.rebuildKeepingOffset();
    } else if (wk::EquipCardList::Card* card = m_list.cardOf(piece->equip_id)) {
        drawLevel(card->cell, piece->inten_level);
    }
    // Redraws the panels for the new level, and drawCost renews the flags the next tap is checked
    // against.
    select(piece->equip_id);
    wk::playEffect("music/effect/qianghua.mp3");
    runSuccessAnimation();
    // Replaces whatever timer pressButton left, so the button comes back 0.3 s after the answer.
    unschedule(&EnhanceView::enableButton);
    scheduleOnce(&EnhanceView::enableButton, 0.3f);
}

void EnhanceView::eqUpgradePacketRcv(const eng::NotificationPayload&) {
    refreshHost();
    // Cancels the long wait pressButton scheduled when it found the upgrade sent, as the answer is
    // here.
    unschedule(&EnhanceView::enableButton);
    enableButton();
    const eq_up_res_s* res = store()->getEqUpResStruct();
    // A successful upgrade changes the piece's equip id. An answer that still carries the selected
    // id therefore means it failed.
    if (res->equip_id == m_nSelectedId) {
        warn("upgradeFailed", 3, 3);
        return;
    }
    // The id is no longer a way to find the piece the player upgraded, so its key is used.
    player_equip_res_s* piece = wk::findPieceByKey(res->key);
    if (!piece) return;
    wk::EquipCardList::Card* card = m_list.cardOf(piece->equip_id);
    // m_nSelectedId still holds the id from before the upgrade, under which the card may be filed.
    if (!card) card = m_list.cardOf(m_nSelectedId);
    if (!card) return;
    m_list.setCardId(*card, piece->equip_id);
    drawLevel(card->cell, piece->inten_level);
    // The icon sits in a menu of its own, so the parent is removed and the icon goes with it.
    // Removing just the icon would leave an empty menu on the card.
    if (card->icon && card->icon->parent()) card->icon->parent()->removeFromParent(true);
    card->icon = wk::pictureButton(wk::cardIcon(piece->equip_id), 1.0f, this, eng::sel(&EnhanceView::showEquipTips));
    if (card->icon) {
        card->icon->setAnchorPoint({0, 0.5f});
        card->icon->setPosition(5, 38);
        // The tips open by this id, so the new icon must carry the new piece's.
        card->icon->setUserInt(piece->equip_id);
        card->icon->setTag(8);
        wk::addMenu(card->cell, kUpgradeIconPriority, card->icon, 1);
    }
    m_list.redrawName(*card, *piece);
    // Comes after setCardId, because select marks the card by the new id.
    select(piece->equip_id);
    wk::playEffect("music/effect/BE003.wav");
    wk::playOnce(this, "a_sjcg_%02d.png", 1, 15, 0.1f, {0, 0}, {240, 80}, 300);
    m_bUpgradeMode = false;
}

void EnhanceView::runSuccessAnimation(const eng::NotificationPayload&) {
    // In upgrade mode neither the enhance animation nor its sound is played; the upgrade's answer
    // plays its own.
    if (m_bUpgradeMode) return;
    wk::playOnce(this, "a_qhcg_%d.png", 25, 38, 0.1f, {0, 0}, {300, 140}, 300);
    wk::playEffect("music/effect/BE003.wav");
}

void EnhanceView::showEquipTips(eng::Ref* sender) { wk::openEquipTips(this, wk::senderId(sender), kTipsPriority, {50, -30}); }

// Serves the icons drawCost creates, so the sender's id is a goods id here, whereas showEquipTips
// gets an equip id.
void EnhanceView::showMaterialTips(eng::Ref* sender) {
    wk::openItemTips(this, wk::senderId(sender), PropTipsLayer::kModeNone, kMaterialTipsPriority, 120);
}
