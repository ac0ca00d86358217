/*
 * Lets the player combine four pieces of one goods into another, with the bag as the source. The
 * panel builds one card per listed goods or bag entry; a card tap puts the goods into the first
 * empty input slot, the compound button sends a request once the slots are full, and the reply
 * notification brings slots, cards and counts back in line with the bag. The Policy decides how a
 * view looks and counts, so the views at the end share all the logic. m_nSelected follows the
 * number of filled slots and has to change together with m_slots. The bag is only read here; card
 * labels show what remains after the selection.
 */
#include "GameScene/ItemSys/CompoundPanel.h"

#include <algorithm>

#include "Common/GlobalDataMgr.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "Common/records/workshop_requests.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;
namespace wk = workshop_kit;

namespace {

constexpr eng::Color3B kTitleColour{239, 197, 110};
// The result picture sits in the menu item right after the input slots. m_slots holds input ids
// only, so this index is valid for m_slotItems but not for m_slots.
constexpr int kResultSlot = CompoundPanel::kSlots;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

int64_t goodsCell(uint32_t id, const char* column) { return wk::cell(store()->getGoodTable(), id, column); }

// Both ends belong to the range. An id without a row in the goods table is in no range, so the
// type column is not read for it.
bool typeIn(uint32_t id, int64_t low, int64_t high) {
    if (!wk::hasRow(store()->getGoodTable(), id)) return false;
    const int64_t type = goodsCell(id, "prop_type");
    return type >= low && type <= high;
}

// With bounds 50 and 59, types 50 and 59 both count as gems and 60 does not. The predicates below
// share one signature so that a policy can hold any of them in its listed field.
bool isGem(uint32_t id) { return typeIn(id, 50, 59); }
bool isEnhanceStone(uint32_t id) { return typeIn(id, 11, 11); }
bool isKnightOrder(uint32_t id) { return typeIn(id, 8, 8); }
bool isPetFood(uint32_t id) { return typeIn(id, 61, 61); }
bool isPetSavvy(uint32_t id) { return typeIn(id, 62, 62); }
bool isPetSkill(uint32_t id) { return typeIn(id, 63, 63); }

// The picture of a goods in the panel's table; "" when missing or refused.
std::string iconOf(uint32_t id, bool petSkill) {
    if (!petSkill) return wk::goodsIcon(id);
    const std::string name = wk::cellText(store()->getPetSkillTable(), id, "cwskill_icon");
    // The name comes from table data, so it has to pass the path check before the folder is put in
    // front of it. An empty result makes addCard refuse a pet skill card.
    if (name.empty() || !ResourcePath::check(name)) return {};
    return "icon/" + name;
}

std::string nameOf(uint32_t id, bool petSkill) {
    return petSkill ? wk::cellText(store()->getPetSkillTable(), id, "cwskill_name") : wk::cellText(store()->getGoodTable(), id, "prop_name");
}

}  // namespace

// The observer is dropped first, so a late reply cannot call into a destroyed panel. The -1 then
// tells whoever listens for the lines that no full set is selected any more.
CompoundPanel::~CompoundPanel() {
    eng::NotificationCenter::shared().removeAllObservers(this);
    if (m_policy.lines) postLines(-1);
}

// Returns false only when the base layer fails. The sprite argument is ignored, and a missing list
// or button does not fail the panel, which is why later code tests those pointers.
bool CompoundPanel::initPanel(eng::Sprite*) {
    if (!eng::Layer::init()) return false;
    if (m_policy.ownContentSize) setContentSize({800, 480});
    eng::NotificationCenter::shared().addObserver(this, &CompoundPanel::compoundPacketRcv, "compoundPacketRcv");
    buildList();
    buildSlots();
    return true;
}

// --- the list ---

void CompoundPanel::buildList() {
    m_pScroll = ScrollView::create(m_policy.listSize, m_policy.scrollPriority);
    m_pGrid = GridView::create();
    if (!m_pScroll || !m_pGrid) return;
    m_pScroll->setIsTouchSwallow(false);
    m_pScroll->setLockedVertical(true);
    m_pScroll->setAnchorPoint({0, 0});
    m_pScroll->setIgnoreAnchorForPosition(false);
    m_pScroll->setPosition(m_policy.listAt);
    m_pGrid->setColumnNum(1);
    m_pGrid->setGridCellSize(wk::kCardSize);
    m_pGrid->setMargin({0, 0, -20, 0, 3, 3});
    // The bag list can hold null pointers and entries with goods id 0; both are skipped before the
    // policy's filter sees the id.
    for (const auto& entry : *store()->getBagGoodsVec())
        if (entry && entry->goods_id != 0 && m_policy.listed(entry->goods_id)) addCard(*entry);
    m_pScroll->setGridView(m_pGrid);
    addChild(m_pScroll, 100);
}

// Builds the card and records it in m_cards. Returns false, with nothing added, when the goods
// already has a card and the policy wants one per goods, when a pet skill has no picture, or when
// the node cannot be made. Other goods get a card even without a picture.
bool CompoundPanel::addCard(const bag_goods_s& entry) {
    if (!m_policy.perEntry && firstCardOf(entry.goods_id)) return false;
    const std::string icon = iconOf(entry.goods_id, m_policy.petSkillTable);
    if (m_policy.petSkillTable && !kit::tableSprite(icon)) return false;
    eng::Node* cell = eng::Node::create();
    if (!cell) return false;
    const eng::Size s = wk::kCardSize;
    cell->setContentSize(s);
    Card card;
    card.cell = cell;
    card.goodsId = entry.goods_id;
    // The bag cell tells two stacks of the same goods apart; entryOf matches on it when the policy
    // has one card per entry.
    card.bagCell = entry.cell;
    card.button = wk::pictureButton(m_policy.cardPicture, 1.0f, this, eng::sel(&CompoundPanel::cardTapped));
    if (card.button) {
        card.button->setAnchorPoint({0, 0});
        card.button->setUserInt(entry.goods_id);
        wk::addMenu(cell, m_policy.cardPriority, card.button);
    }
    if (eng::Sprite* picture = kit::tableSprite(icon)) {
        picture->setAnchorPoint({0, 0.5f});
        picture->setPosition(5, s.height / 2);
        cell->addChild(picture, 1);
    }
    kit::addLabel(cell, nameOf(entry.goods_id, m_policy.petSkillTable), 18, kit::kWhite, {0, 0.5f},
                  {s.width / 2 - 24, s.height / 2 + 15}, 1);
    const int64_t count = static_cast<int64_t>(countOf(m_policy.tapCount, entry.goods_id, &entry));
    // The tag lets showCount replace this label later and lets cardCount find it, so both places
    // must use the same tag.
    kit::addLabel(cell, std::string(wk::text("gemAmount")) + " " + std::to_string(count), 18, wk::kLevelColour,
                  {0, 0.5f}, {s.width / 2 - 25, s.height / 2 - 10}, 1, kCountTag);
    m_pGrid->addGridCell(cell);
    m_cards.push_back(card);
    return true;
}

// The pointer refers into m_cards, so do not keep it across addCard or the erase in the reply
// handler.
CompoundPanel::Card* CompoundPanel::firstCardOf(uint32_t goodsId) {
    for (Card& c : m_cards)
        if (c.goodsId == goodsId) return &c;
    return nullptr;
}

// Finds the card by comparing addresses only, so a sender that belongs to no card simply gives
// null.
const CompoundPanel::Card* CompoundPanel::cardOfButton(const eng::Ref* button) const {
    for (const Card& c : m_cards)
        if (c.button == button) return &c;
    return nullptr;
}

// Looks the stack up in the bag at each call instead of storing it in the card. With one card per
// entry both goods id and bag cell must match, so a stack that has moved or gone gives null and
// the tap is ignored.
const bag_goods_s* CompoundPanel::entryOf(const Card& card) const {
    if (!m_policy.perEntry) return wk::firstEntry(card.goodsId);
    for (const auto& g : *store()->getBagGoodsVec())
        if (g && g->goods_id == card.goodsId && g->cell == card.bagCell) return g.get();
    return nullptr;
}

// One place for the different ways of counting. Held and FirstEntry look the goods up by id and
// ignore the entry argument; Entry reads only that argument and gives 0 for null. Callers pass the
// policy's rule for the step they are in, so tapping and checking can count differently.
uint64_t CompoundPanel::countOf(Count rule, uint32_t goodsId, const bag_goods_s* entry) const {
    switch (rule) {
        case Count::Held: return wk::heldCount(goodsId);
        case Count::FirstEntry: {
            const bag_goods_s* first = wk::firstEntry(goodsId);
            return first ? first->count : 0;
        }
        case Count::Entry: return entry ? entry->count : 0;
    }
    return 0;
}

// Takes the part after the last space of the label, so a caption followed by " 12" gives "12".
// Without a label the result is empty.
std::string CompoundPanel::cardCount(const Card& card) const {
    eng::Node* label = card.cell ? card.cell->getChildByTag(kCountTag) : nullptr;
    auto* l = dynamic_cast<eng::TextLabel*>(label);
    if (!l) return {};
    const std::string text = l->getString();
    const size_t space = text.rfind(' ');
    return space == std::string::npos ? text : text.substr(space + 1);
}

// Replaces the label instead of editing it, since caption and number form one string. The number
// is only displayed; the caller has already subtracted what lies in the slots.
void CompoundPanel::showCount(uint32_t goodsId, int64_t count) {
    Card* card = firstCardOf(goodsId);
    if (!card || !card->cell) return;
    kit::removeTagged(card->cell, kCountTag);
    kit::addLabel(card->cell, std::string(wk::text("gemAmount")) + " " + std::to_string(count), 18, wk::kLevelColour,
                  {0, 0.5f}, {68, 28}, 1, kCountTag);
}

// --- slots and buttons ---

void CompoundPanel::buildSlots() {
    // A policy without an amount chooser gets the workshop layout, with a divider and an automatic
    // button. The other layout gets the plus and minus buttons and the amount box.
    const bool workshop = !m_policy.amountChooser;
    if (!workshop) kit::addSprite(this, m_policy.areaPicture, {1, 0}, {725, 80});
    std::vector<eng::MenuItem*> slots;
    for (int i = 0; i <= kSlots; ++i) {
        eng::MenuItemSprite* item = wk::pictureButton(m_policy.slotPicture, 1.0f, this, eng::sel(&CompoundPanel::slotTapped));
        if (!item) continue;
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(m_policy.slotAt[static_cast<size_t>(i)]);
        // slotTapped reads this tag to learn which slot was hit. The loop runs one past the input
        // slots, so the result slot has a tag and a handler too.
        item->setTag(i);
        m_slotItems[static_cast<size_t>(i)] = item;
        slots.push_back(item);
    }
    if (GxMenuEx* menu = GxMenuEx::create(m_policy.slotPriority); menu && !slots.empty()) {
        // A null entry closes the list handed to the menu; the test above is made before it is
        // added, so a list with no buttons creates no children.
        slots.push_back(nullptr);
        menu->initWithArray(slots);
        menu->setPosition(0, 0);
        addChild(menu, 2);
    }

    auto titled = [this](const char* key, eng::Vec2 at, eng::ObjectSel action) -> eng::MenuItemSprite* {
        eng::MenuItemSprite* b = wk::pictureButton("ui/public/ui_btn_blue.png", 0.8f, this, action);
        if (!b) return nullptr;
        b->setAnchorPoint({0, 0});
        b->setPosition(at);
        const eng::Size s = b->contentSize();
        kit::addLabel(b, wk::text(key), 18, kTitleColour, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, 1);
        return b;
    };
    std::vector<eng::MenuItem*> buttons;
    m_pCompound = titled("compound", m_policy.compoundAt, eng::sel(&CompoundPanel::compoundPressed));
    if (m_pCompound) buttons.push_back(m_pCompound);
    if (workshop) {
        kit::addSprite(this, wk::kDivider, {0.5f, 0.5f}, {220, 217}, 100);
        if (eng::MenuItemSprite* automatic =
                titled("autoCompound", {240, 30}, eng::sel(&CompoundPanel::autoCompoundPressed)))
            buttons.push_back(automatic);
    } else {
        m_pPlus = wk::pictureButton("scene/compoundSys/gemsys/s_equip_bg_plus.png", 0.8f, this,
                                    eng::sel(&CompoundPanel::plusPressed));
        m_pMinus = wk::pictureButton("scene/compoundSys/gemsys/s_equip_bg_minus.png", 0.8f, this,
                                     eng::sel(&CompoundPanel::minusPressed));
        for (auto [b, at] : {std::pair{m_pPlus, m_policy.plusAt}, std::pair{m_pMinus, m_policy.minusAt}}) {
            if (!b) continue;
            b->setAnchorPoint({0, 0});
            b->setPosition(at);
            buttons.push_back(b);
        }
        eng::Sprite* box = kit::addSprite(this, "scene/compoundSys/gemsys/s_equip_bg_compoundAmount.png", {0.5f, 0.5f},
                                          {417, 50}, 3);
        // If the box picture is missing, the label goes straight onto the panel at the box's own
        // position, so the amount stays visible.
        eng::Node* holder = box ? static_cast<eng::Node*>(box) : this;
        const eng::Vec2 middle = box ? eng::Vec2{box->contentSize().width / 2, box->contentSize().height / 2}
                                     : eng::Vec2{417, 50};
        m_pAmountLabel = kit::addLabel(holder, "0", 18, kit::kWhite, {0.5f, 0.5f}, middle, 1);
    }
    if (GxMenuEx* menu = GxMenuEx::create(m_policy.buttonPriority); menu && !buttons.empty()) {
        buttons.push_back(nullptr);
        menu->initWithArray(buttons);
        menu->setPosition(0, 0);
        addChild(menu, 4);
    }
}

// Sets id and picture only. The caller raises m_nSelected and updates the card's count.
void CompoundPanel::fillSlot(int slot, uint32_t goodsId) {
    m_slots[static_cast<size_t>(slot)] = goodsId;
    wk::setFaces(m_slotItems[static_cast<size_t>(slot)], iconOf(goodsId, m_policy.petSkillTable));
}

// Emptying the result slot only resets its picture. An input slot gives its piece back to the
// card: with 6 in the stack and 4 selected the card shows 2, and after one slot is emptied 3 are
// selected and it shows 3. The set is then incomplete, so lines and amount are reset as well.
void CompoundPanel::emptySlot(int slot) {
    if (slot == kResultSlot) {
        wk::setFaces(m_slotItems[kResultSlot], m_policy.slotPicture);
        return;
    }
    const uint32_t goods = m_slots[static_cast<size_t>(slot)];
    if (goods != 0 && wk::firstEntry(goods)) {
        --m_nSelected;
        showCount(goods, static_cast<int64_t>(countOf(m_policy.deselectCount, goods, wk::firstEntry(goods))) - m_nSelected);
    }
    m_slots[static_cast<size_t>(slot)] = 0;
    wk::setFaces(m_slotItems[static_cast<size_t>(slot)], m_policy.slotPicture);
    postLines(-1);
    if (m_policy.amountChooser) {
        m_nAmount = 0;
        showAmount();
    }
}

// Does not touch the card labels or the amount. A caller that wants the old goods' count restored
// must do it itself, as cardTapped does.
void CompoundPanel::clearAllSlots() {
    for (int i = 0; i < kSlots; ++i) {
        if (m_slots[static_cast<size_t>(i)] == 0) continue;
        m_slots[static_cast<size_t>(i)] = 0;
        wk::setFaces(m_slotItems[static_cast<size_t>(i)], m_policy.slotPicture);
    }
    wk::setFaces(m_slotItems[kResultSlot], m_policy.slotPicture);
    m_nSelected = 0;
    postLines(-1);
}

void CompoundPanel::showAmount() {
    if (m_pAmountLabel) m_pAmountLabel->setString(std::to_string(m_nAmount));
}

// The panel posts 0 when the input slots are full and -1 when the set is broken or the panel goes
// away. Policies without lines post nothing.
void CompoundPanel::postLines(int value) {
    if (m_policy.lines) wk::postInt(kLineNotification, value);
}

// Compares two columns and not the ids, so two different goods may pass and share the slots.
// compoundPressed is stricter and wants the same id in each slot.
bool CompoundPanel::sameKind(uint32_t a, uint32_t b) const {
    const csv_s* goods = store()->getGoodTable();
    if (m_policy.byPosition)
        return wk::cellAt(goods, a, 5) == wk::cellAt(goods, b, 5) && wk::cellAt(goods, a, 32) == wk::cellAt(goods, b, 32);
    return goodsCell(a, "prop_type") == goodsCell(b, "prop_type") && goodsCell(a, "prop_level") == goodsCell(b, "prop_level");
}

void CompoundPanel::warn(const char* textValue, int seconds) {
    // The fourth argument of showWarning is either the warning's own duration or a fixed second,
    // as the policy chooses.
    const float hold = m_policy.guardAsLongAsWarning ? static_cast<float>(seconds) : 1.0f;
    eng::Node* on = m_policy.warningOnParent && parent() ? parent() : this;
    showWarning(textValue, seconds, hold, on, m_policy.warningZ, m_policy.warningRise);
}

// --- taps ---

void CompoundPanel::doGuideByID(int step) {
    // Steps run the same handlers as real taps, so their checks apply here too. Step 1 needs at
    // least one card; other step numbers do nothing.
    if (step == 1 && !m_cards.empty()) cardTapped(m_cards.front().button);
    if (step == 2) compoundPressed(m_pCompound);
}

// Puts one piece of the tapped goods into the first empty slot. A goods of another kind replaces
// the whole selection in the same tap. When the slots are already full with the same kind, nothing
// is added.
void CompoundPanel::cardTapped(eng::Ref* sender) {
    const Card* card = cardOfButton(sender);
    if (!card || card->goodsId == 0) return;
    const uint32_t g = card->goodsId;
    const bag_goods_s* entry = entryOf(*card);
    if (!entry) return;
    // Each compound uses four pieces and the division rounds down: a count of 11 allows 2. This is
    // the upper limit for plusPressed.
    m_nMaxAmount = static_cast<uint32_t>(countOf(m_policy.tapCount, g, entry) / 4);
    if (m_nSelected > 0) {
        const auto first = std::find_if(m_slots.begin(), m_slots.begin() + 3, [](uint32_t id) { return id != 0; });
        if (first == m_slots.begin() + 3) return;
        const uint32_t old = *first;
        if (!sameKind(old, g)) {
            // The old goods' card gets its full count back before the slots are cleared, because
            // clearAllSlots leaves labels alone. The id was copied first for the same reason: the
            // slot it came from is about to become 0.
            showCount(old, static_cast<int64_t>(countOf(m_policy.perEntry ? Count::FirstEntry : Count::Held, old, nullptr)));
            clearAllSlots();
            if (m_policy.amountChooser && m_policy.mismatchSetsAmount) {
                m_nAmount = 1;
                showAmount();
            }
        }
    }
    const auto empty = std::find(m_slots.begin(), m_slots.end(), 0u);
    if (empty != m_slots.end()) {
        ++m_nSelected;
        // The piece is counted before the test. With a count of 5 and 3 selected, this tap makes 4
        // and leaves 1. With a count of 3 and 3 selected, left is -1, so the increment is undone
        // and the slot stays empty.
        const int64_t left = static_cast<int64_t>(countOf(m_policy.tapCount, g, entry)) - m_nSelected;
        if (left < 0) {
            --m_nSelected;
            return;
        }
        fillSlot(static_cast<int>(empty - m_slots.begin()), g);
        showCount(g, left);
    }
    // Only a full set goes on from here. The amount then starts at 1, unless an earlier choice is
    // still standing.
    if (std::find(m_slots.begin(), m_slots.end(), 0u) != m_slots.end()) return;
    postLines(0);
    if (m_policy.amountChooser && m_nAmount == 0) {
        m_nAmount = 1;
        showAmount();
    }
}

// Acts on a double tap. The first tap starts a 0.7 second window, and a second tap inside it
// empties the slot that this second tap hit. The timer must be cancelled then, or it would end the
// window of a following tap early.
void CompoundPanel::slotTapped(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    if (!m_bTapPending) {
        m_bTapPending = true;
        scheduleOnce(&CompoundPanel::lapse, 0.7f);
        return;
    }
    m_bTapPending = false;
    unschedule(&CompoundPanel::lapse);
    emptySlot(item->tag());
}

void CompoundPanel::lapse(float) {
    m_bTapPending = false;
    eng::log("single click handler");
}

void CompoundPanel::plusPressed(eng::Ref*) {
    // The amount can change only while all input slots are filled and the last tapped card allowed
    // at least one compound. Plus stops at m_nMaxAmount and minus stops at 1.
    if (std::find(m_slots.begin(), m_slots.end(), 0u) != m_slots.end() || m_nMaxAmount == 0) return;
    if (m_nAmount < m_nMaxAmount) ++m_nAmount;
    showAmount();
}

void CompoundPanel::minusPressed(eng::Ref*) {
    if (std::find(m_slots.begin(), m_slots.end(), 0u) != m_slots.end() || m_nMaxAmount == 0) return;
    if (m_nAmount > 1) --m_nAmount;
    showAmount();
}

// Checks the selection and sends one request. While a request is pending, further presses only
// play the sound. Policies without warnings refuse silently; the others explain a missing slot or
// too few pieces, but stay silent for mixed ids.
void CompoundPanel::compoundPressed(eng::Ref*) {
    if (m_policy.compoundSound) wk::playEffect(m_policy.compoundSound);
    if (m_compound.pending()) return;
    const uint32_t g = m_slots[0];
    const bool full = std::find(m_slots.begin(), m_slots.end(), 0u) == m_slots.end();
    const bool same = std::all_of(m_slots.begin(), m_slots.end(), [g](uint32_t id) { return id == g; });
    // The slots hold ids, not reserved pieces, so the bag is asked again in case the stack shrank
    // after the taps.
    const bool enough = countOf(m_policy.readyCount, g, wk::firstEntry(g)) >= 4;
    if (!m_policy.warnings) {
        if (!full || !same || !enough) return;
    } else {
        if (!full) return warn(wk::text("notEnoughMaterialForCompound"), 1);
        if (!same) return;
        if (!enough) return warn(wk::text("notEnoughMaterialForCompound"), 1);
        const csv_s* table = m_policy.petSkillTable ? store()->getPetSkillTable() : store()->getGoodTable();
        // A zero in this column means the goods cannot be compounded further. The column is read
        // from the same table that the panel's names and pictures come from.
        if (wk::cell(table, g, "prop_hecheng") == 0) return warn(wk::text("cantCompoundReachTopLevel"), 1);
    }
    prop_compound_req_s req{};
    // Without an amount chooser the field is sent as 0, whatever m_nAmount holds.
    req.amount = static_cast<uint16_t>(m_policy.amountChooser ? m_nAmount : 0);
    req.goods_id = g;
    req.player_id = store()->getPlayer()->role_id;
    // Kept for the reply handler, because the player can still empty or refill the slots while the
    // answer is on its way.
    m_nSentGoods = g;
    m_compound.begin(kCompoundRequest);
    kit::sendRequest(kCompoundRequest, &req, kPropCompoundReqDesc);
    if (m_pCompound) m_pCompound->setEnabled(false);
    // If no reply arrives in time, this timer gives the button back. The reply handler cancels it.
    scheduleOnce(&CompoundPanel::answerLapsed, PendingRequest::kTimeoutSeconds);
}

void CompoundPanel::answerLapsed(float) {
    if (m_pCompound) m_pCompound->setEnabled(true);
}

// Runs a moment after a success: until then the button stays disabled and the result slot shows
// the goods that was made.
void CompoundPanel::reenable(float) {
    if (m_pCompound) m_pCompound->setEnabled(true);
    wk::setFaces(m_slotItems[kResultSlot], m_policy.slotPicture);
}

// Handles the reply. A nonzero result keeps slots and cards as they are and unlocks the button at
// once. On success the bag entries read below are taken as already reduced by the spent pieces, so
// the store's bag has to be updated before this notification is posted.
void CompoundPanel::compoundPacketRcv(const eng::NotificationPayload&) {
    unschedule(&CompoundPanel::answerLapsed);
    const prop_compound_res_s* res = store()->getPropCompouseResStruct();
    if (res->result != 0) {
        if (m_policy.failureWarning) warn("合成失败", 2);
        if (m_pCompound) m_pCompound->setEnabled(true);
        return;
    }
    // The goods sent, also when the player emptied slot 1 meanwhile.
    const uint32_t g = m_nSentGoods ? m_nSentGoods : m_slots[0];
    const bag_goods_s* left = wk::firstEntry(g);
    uint64_t n = 0;
    if (!left) {
        // The goods is used up, so each card with its id goes, first from the grid and then from
        // m_cards. Slots, selection and lines are reset with it.
        m_cards.erase(std::remove_if(m_cards.begin(), m_cards.end(),
                                     [&](const Card& c) {
                                         if (c.goodsId != g) return false;
                                         if (m_pGrid) m_pGrid->removeGridCell(c.cell);
                                         return true;
                                     }),
                      m_cards.end());
        for (int i = 0; i < kSlots; ++i) {
            m_slots[static_cast<size_t>(i)] = 0;
            wk::setFaces(m_slotItems[static_cast<size_t>(i)], m_policy.slotPicture);
        }
        m_nSelected = 0;
        postLines(-1);
    } else {
        n = countOf(m_policy.successCount, g, left);
        // Slots stay filled only as far as pieces remain, so the player can press again without
        // selecting anew. With 3 left, the first three slots keep their place and the later ones
        // are cleared.
        const size_t keep = static_cast<size_t>(std::min<uint64_t>(n, kSlots));
        bool emptied = false;
        for (size_t i = keep; i < kSlots; ++i) {
            emptied |= m_slots[i] != 0;
            m_slots[i] = 0;
            wk::setFaces(m_slotItems[i], m_policy.slotPicture);
        }
        // Counted afresh instead of computed, since the player may have emptied slots while
        // waiting.
        m_nSelected = static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](uint32_t id) { return id != 0; }));
        if (emptied) postLines(-1);
        // The card shows what remains beside a full set: 6 left gives 2, and 4 or fewer gives 0.
        // With topLevelForFour the stack decides whether there is a rest, and the held count
        // supplies the number.
        int64_t shown = n >= 4 ? static_cast<int64_t>(n) - 4 : 0;
        if (m_policy.topLevelForFour) shown = n > 4 ? static_cast<int64_t>(wk::heldCount(g)) - 4 : 0;
        showCount(g, shown);
    }
    store()->getPlayer()->bag_silver = res->silver;

    const uint32_t made = res->goods_id;
    // An id without a goods row gets no picture, card or animation, but the steps after this block
    // still run.
    if (wk::hasRow(store()->getGoodTable(), made)) {
        wk::setFaces(m_slotItems[kResultSlot], iconOf(made, m_policy.petSkillTable));
        const bag_goods_s* madeEntry = wk::firstEntry(made);
        if (firstCardOf(made)) {
            showCount(made, static_cast<int64_t>(countOf(m_policy.successCount, made, madeEntry)));
        } else if (madeEntry && addCard(*madeEntry)) {
            // addCard labels the new card by the tap rule; this replaces that number by the
            // success rule, as for a card that already existed.
            showCount(made, static_cast<int64_t>(countOf(m_policy.successCount, made, madeEntry)));
            if (m_pScroll && m_pGrid && (m_policy.movesAlways || m_cards.size() > 4))
                m_pScroll->setGridViewPosition({0, m_pGrid->contentSize().height});
        }
        wk::postInt("play_prop_animation", static_cast<int>(made));
    }
    if (m_policy.successWarning) warn(wk::text("compoundSuccess"), 1);
    scheduleOnce(&CompoundPanel::reenable, m_policy.reenable);
    if (m_policy.lines) wk::postInt(kSuccessNotification, 0);
    if (left && m_policy.amountChooser) {
        // The chosen amount is lowered to what the rest can pay for: with 9 left, an amount of 3
        // becomes 2. With fewer than four left it becomes 0, matching a set that is no longer
        // full.
        m_nAmount = std::min<uint32_t>(m_nAmount, static_cast<uint32_t>(n / 4));
        showAmount();
    } else if (m_policy.amountAfterSuccess) {
        showAmount();
    }
}

// --- the members ---

CompoundPanel::Policy GemView::gemPolicy() {
    // The other policies start from this one, so a change made here reaches all the views unless
    // they override the field.
    Policy p;
    p.listed = isGem;
    return p;
}

GemView* GemView::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new GemView, &GemView::initPanel, background);
}

namespace {

// Checks, returns and successes look at the first stack only, not at the held total.
CompoundPanel::Policy stonePolicy() {
    CompoundPanel::Policy p = GemView::gemPolicy();
    p.listed = isEnhanceStone;
    p.readyCount = CompoundPanel::Count::FirstEntry;
    p.deselectCount = CompoundPanel::Count::FirstEntry;
    p.successCount = CompoundPanel::Count::FirstEntry;
    p.topLevelForFour = true;
    p.warningRise = 30;
    p.guardAsLongAsWarning = true;
    p.amountAfterSuccess = true;
    return p;
}

CompoundPanel::Policy savvyPolicy() {
    CompoundPanel::Policy p = GemView::gemPolicy();
    p.listed = isPetSavvy;
    p.deselectCount = CompoundPanel::Count::FirstEntry;
    p.successCount = CompoundPanel::Count::FirstEntry;
    p.compoundSound = SoundPlayer::kClickSound;
    p.failureWarning = false;
    p.cardPriority = -132;
    p.ownContentSize = false;
    p.warningZ = 2;
    return p;
}

CompoundPanel::Policy petSkillPolicy() {
    // Builds on the one-card-per-entry policy, but takes names and pictures from the pet skill
    // table and compares kinds by column position.
    CompoundPanel::Policy p = KnightOrder::entryPolicy(isPetSkill);
    p.petSkillTable = true;
    p.byPosition = true;
    return p;
}

}  // namespace

// Shared by the knight order, pet food and pet skill views, which pass their own filter. Each
// stack has its own card, so a tap counts that stack alone, while the later steps count the first
// stack of the goods.
CompoundPanel::Policy KnightOrder::entryPolicy(bool (*listed)(uint32_t)) {
    Policy p = GemView::gemPolicy();
    p.listed = listed;
    p.perEntry = true;
    p.tapCount = Count::Entry;
    p.readyCount = Count::FirstEntry;
    p.deselectCount = Count::FirstEntry;
    p.successCount = Count::FirstEntry;
    p.cardPicture = "scene/equipsys/enhancesys/s_equip_bg_equipmentCardBg.png";
    p.slotPicture = "scene/equipsys/equipRefineSys/s_equip_bg_emptyBg.png";
    p.cardPriority = -132;
    p.plusAt = {320, 30};
    p.minusAt = {470, 30};
    p.ownContentSize = false;
    p.compoundSound = nullptr;
    p.failureWarning = false;
    p.successWarning = true;
    p.reenable = 1.0f;
    p.mismatchSetsAmount = false;
    p.warningZ = 2;
    return p;
}

EnhanceStone::EnhanceStone() : CompoundPanel(stonePolicy()) {}
EnhanceStone* EnhanceStone::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new EnhanceStone, &EnhanceStone::initPanel, background);
}

KnightOrder::KnightOrder() : CompoundPanel(entryPolicy(isKnightOrder)) {}
KnightOrder* KnightOrder::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new KnightOrder, &KnightOrder::initPanel, background);
}

PetFood::PetFood() : CompoundPanel(KnightOrder::entryPolicy(isPetFood)) {}
PetFood* PetFood::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new PetFood, &PetFood::initPanel, background);
}

PetSkill::PetSkill() : CompoundPanel(petSkillPolicy()) {}
PetSkill* PetSkill::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new PetSkill, &PetSkill::initPanel, background);
}

PetSavvy::PetSavvy() : CompoundPanel(savvyPolicy()) {}
PetSavvy* PetSavvy::create(eng::Sprite* background) {
    return eng::initAndAutorelease(new PetSavvy, &PetSavvy::initPanel, background);
}
