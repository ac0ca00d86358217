/*
 * Gives the equipment views their common parts: table and bag lookups, percent arithmetic, picture
 * buttons, frame animations, tip windows, a scrolling card list and a warning that is held back
 * while another counts as shown. Lookups go through the shared data store, and pointers they
 * return still belong to it. EquipCardList keeps the arguments of build so that it can build
 * itself again at the same scroll offset. Its cards hold plain pointers into the scroll view's
 * nodes, so view and cards are dropped together.
 */
#include "GameScene/ItemSys/WorkshopKit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/ResourcePath.h"
#include "Common/SoundPlayer.h"
#include "Common/XMLParser.h"
#include "Common/csv.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "Net/handlers/BagHandlers.h"
#include "UIComponent/DialogWarning.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PropTipsLayer.h"
#include "UIComponent/ScrollView.h"
#include "engine/actions/Action.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace workshop_kit {

namespace {

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// Null, empty, negative and non-numeric cells give 0, and "12abc" gives 12, since reading stops at
// the first non-digit. A 0 therefore doesn't show whether the cell was there; hasRow tells that
// for a row.
int64_t wholeNumber(const char* cell) {
    if (!cell || !*cell) return 0;
    const long long v = std::strtoll(cell, nullptr, 10);
    return v < 0 ? 0 : static_cast<int64_t>(v);
}

std::string iconPath(const std::string& name, const char* suffix) {
    // A name that is empty or fails the path check gives an empty path, which pictureButton and
    // setFaces take as no picture.
    if (name.empty() || !ResourcePath::check(name)) return {};
    return "icon/" + name + suffix;
}

// Floor of a / b for b > 0.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

const char* text(std::string_view key) { return XMLParser::textOf(store()->getStrXML(), key); }

int64_t cell(const csv_s* table, uint32_t id, const char* column) {
    return wholeNumber(csv_data_fid(table, std::to_string(id).c_str(), column));
}

int64_t cellAt(const csv_s* table, uint32_t id, int column) {
    return wholeNumber(csv_data_id(table, std::to_string(id).c_str(), column));
}

// Returns a copy, with a missing cell as an empty string, so callers need no null test.
std::string cellText(const csv_s* table, uint32_t id, const char* column) {
    const char* c = csv_data_fid(table, std::to_string(id).c_str(), column);
    return c ? c : "";
}

std::string cellTextAt(const csv_s* table, uint32_t id, int column) {
    const char* c = csv_data_id(table, std::to_string(id).c_str(), column);
    return c ? c : "";
}

// Asks for the first column only to see whether the row exists, which cell() can't tell from a
// stored 0.
bool hasRow(const csv_s* table, uint32_t id) { return csv_data_id(table, std::to_string(id).c_str(), 0) != nullptr; }

// Reads a percentage as whole hundredths, without floating point: "12.5" gives 1250, ".5" gives 50
// and "12.345" gives 1234, as further digits are dropped. Null, negative and non-numeric text
// gives 0.
int64_t percentHundredths(const char* c) {
    if (!c) return 0;
    while (*c == ' ') ++c;
    if (*c == '-' || (!std::isdigit(static_cast<unsigned char>(*c)) && *c != '.')) return 0;
    int64_t whole = 0;
    // The limit is applied after each digit, so a long run of digits can't overflow the sum or the
    // later multiplication by 100.
    for (; std::isdigit(static_cast<unsigned char>(*c)); ++c) whole = std::min<int64_t>(whole * 10 + (*c - '0'), 1000000000);
    int64_t fraction = 0;
    if (*c == '.') {
        ++c;
        // Runs twice even when a digit is missing, so that one decimal still counts as tenths: for
        // "12.5" the fraction goes from 5 to 50.
        for (int place = 0; place < 2; ++place) {
            fraction *= 10;
            if (std::isdigit(static_cast<unsigned char>(*c))) fraction += *c++ - '0';
        }
    }
    return whole * 100 + fraction;
}

// Adds the steps to the base, raises the sum by a percentage in hundredths and rounds up. Base
// 100, increment 10, 3 steps and 1250 give 130 * 11250 = 1462500, or 146.25, so the result is 147.
// The product has to fit in 64 bits.
int64_t scaledUp(int64_t base, int64_t increment, int64_t steps, int64_t hundredths) {
    const int64_t value = base + increment * steps;
    const int64_t scaled = value * (10000 + hundredths);
    // Negating before and after turns the floor division into a ceiling. An exact value such as
    // 1300000 stays 130.
    return -floorDiv(-scaled, 10000);
}

// Returns the first match, or null. The piece belongs to the store's list, so the pointer must not
// be kept once that entry may be replaced. Sorting moves the entries, not the pieces they point
// to.
player_equip_res_s* findPiece(uint32_t equipId) {
    for (const auto& p : *store()->getEquipVec())
        if (p && p->equip_id == equipId) return p.get();
    return nullptr;
}

player_equip_res_s* findPieceByKey(uint16_t key) {
    for (const auto& p : *store()->getEquipVec())
        if (p && p->key == key) return p.get();
    return nullptr;
}

const bag_goods_s* firstEntry(uint32_t goodsId) {
    // Id 0 stands for no goods here and in heldCount, so an entry with that id is not matched.
    if (goodsId == 0) return nullptr;
    for (const auto& g : *store()->getBagGoodsVec())
        if (g && g->goods_id == goodsId) return g.get();
    return nullptr;
}

uint64_t heldCount(uint32_t goodsId) {
    uint64_t n = 0;
    if (goodsId == 0) return 0;
    // Goods can lie in several stacks: 99 and 12 give 111. firstEntry returns only the first of
    // them.
    for (const auto& g : *store()->getBagGoodsVec())
        if (g && g->goods_id == goodsId) n += g->count;
    return n;
}

// Sorts the store's own list, so other readers see the new order too. A card list on screen
// follows only when it is built again.
void sortByEnhancement() { sortByIntenLevel(store()->getEquipVec()); }

void sortByRefine() {
    auto* equips = store()->getEquipVec();
    // A stable sort leaves pieces that compare equal in the order they had, so an earlier sort
    // still decides between them.
    std::stable_sort(equips->begin(), equips->end(),
                     [](const auto& a, const auto& b) { return descSortByRefineLevel(a.get(), b.get()); });
}

std::string equipIcon(uint32_t equipId) {
    return iconPath(cellText(store()->getEquipBaseNewTable(), equipId, "equip_icon"), ".png");
}

std::string cardIcon(uint32_t equipId) {
    return iconPath(cellTextAt(store()->getEquipBaseNewTable(), equipId, 2), ".png");
}

std::string goodsIcon(uint32_t goodsId) {
    return iconPath(cellText(store()->getGoodTable(), goodsId, "prop_icon"), "");
}

std::string goodsName(uint32_t goodsId) { return cellTextAt(store()->getGoodTable(), goodsId, 1); }

std::string equipName(uint32_t equipId) { return cellText(store()->getEquipBaseNewTable(), equipId, "equip_name"); }

eng::Color3B qualityColour(int quality, eng::Color3B fallback) {
    // Starts from the fallback, so a quality for which the kit writes no colour keeps it.
    eng::Color3B c = fallback;
    kit::qualityColour(quality, &c);
    return c;
}

eng::MenuItemSprite* pictureButton(std::string_view file, float pressedScale, eng::Ref* target, eng::ObjectSel action) {
    eng::Sprite* normal = file.empty() ? nullptr : eng::Sprite::create(file);
    eng::Sprite* pressed = file.empty() ? nullptr : eng::Sprite::create(file);
    if (!normal || !pressed) return nullptr;
    // The pressed picture is centred on the normal one, so it shrinks evenly: at 0.9, a 100 x 50
    // picture draws in by 5 at the sides and 2.5 at top and bottom.
    const eng::Size s = normal->contentSize();
    pressed->setScale(pressedScale);
    pressed->setAnchorPoint({0.5f, 0.5f});
    pressed->setPosition(s.width / 2, s.height / 2);
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, pressed, nullptr, target, action);
    return item;
}

GxMenuEx* addMenu(eng::Node* parent, int priority, eng::MenuItemSprite* item, int z) {
    // A null item is accepted, so the result of pictureButton can be passed on untested. The menu
    // sits at (0, 0), which makes the item's position count in the parent's coordinates.
    if (!parent || !item) return nullptr;
    GxMenuEx* menu = GxMenuEx::create(priority, item);
    if (!menu) return nullptr;
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}

void setFaces(eng::MenuItemSprite* item, std::string_view file, eng::Size blank) {
    if (!item) return;
    eng::Sprite* normal = file.empty() ? nullptr : eng::Sprite::create(file);
    eng::Sprite* pressed = file.empty() ? nullptr : eng::Sprite::create(file);
    // If either picture is missing, both faces become empty sprites of the given size, so the item
    // loses its old picture but keeps an area. If even those can't be made, the old faces stay.
    if (!normal || !pressed) {
        normal = eng::Sprite::create();
        pressed = eng::Sprite::create();
        if (!normal || !pressed) return;
        normal->setContentSize(blank);
        pressed->setContentSize(blank);
    }
    item->setNormalImage(normal);
    item->setSelectedImage(pressed);
}

std::vector<std::string> frameNames(const char* format, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, format, i);
        // Stops at the first gap: asked for 1 to 10 with frame 4 missing, it returns 1, 2 and 3.
        // The format has to take exactly one int.
        if (!eng::SpriteFrameCache::shared().spriteFrameByName(name)) break;
        names.emplace_back(name);
    }
    return names;
}

namespace {

// The frames as one animation, with the first frame shown on the sprite; nothing without frames.
eng::Animate* animateOn(eng::Sprite* sprite, const char* format, int first, int last, float delay) {
    const std::vector<std::string> names = frameNames(format, first, last);
    if (names.empty()) return nullptr;
    eng::Animation* animation =
        eng::Animation::createWithFrameNames(names, delay, eng::Animation::Missing::StopAtFirst);
    if (!animation) return nullptr;
    sprite->setDisplayFrame(eng::SpriteFrameCache::shared().spriteFrameByName(names.front()));
    return eng::Animate::create(animation);
}

}  // namespace

eng::Sprite* frameSprite(const char* format, int first, int last, float delay, bool forever) {
    eng::Sprite* sprite = eng::Sprite::create();
    if (!sprite) return nullptr;
    eng::Animate* animate = animateOn(sprite, format, first, last, delay);
    // Without frames the caller still gets an empty sprite that can be placed; null means that the
    // sprite itself could not be made.
    if (!animate) return sprite;
    if (forever) sprite->runAction(eng::RepeatForever::create(animate));
    else sprite->runAction(animate);
    return sprite;
}

eng::Sprite* playOnce(eng::Node* parent, const char* format, int first, int last, float delay, eng::Vec2 anchor,
                      eng::Vec2 at, int z, eng::Ref* target, eng::NodeSel done) {
    if (!parent) return nullptr;
    eng::Sprite* sprite = eng::Sprite::create();
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    // With a callback nothing here removes the sprite, so the callback has to. Without one it
    // removes itself, and the returned pointer must not be used after the animation. The casts
    // give both branches one type.
    eng::IntervalAction* end = target && done ? static_cast<eng::IntervalAction*>(eng::CallFuncN::create(target, done))
                                              : static_cast<eng::IntervalAction*>(eng::RemoveSelf::create());
    // Without frames the end action runs alone, so a caller that waits for its callback still gets
    // it.
    if (eng::Animate* animate = animateOn(sprite, format, first, last, delay))
        sprite->runAction(eng::Sequence::create({animate, end}));
    else
        sprite->runAction(end);
    return sprite;
}

void openEquipTips(eng::Node* view, int equipId, int priority, eng::Vec2 shift) {
    // Id 0, which senderId gives for a sender that is no node, opens nothing and plays no sound.
    if (!view || equipId == 0) return;
    playEffect(SoundPlayer::kClickSound);
    EquipTipsLayer* tips = EquipTipsLayer::create(kEquipTipsSize, priority, equipId, EquipTipsLayer::kEquipment);
    if (!tips) return;
    tips->setAnchorPoint({0.5f, 0.5f});
    tips->setIgnoreAnchorForPosition(false);
    tips->setPosition(kit::screenCentreIn(view) + shift);
    view->addChild(tips, 100);
}

void openItemTips(eng::Node* view, int goodsId, int mode, int priority, float left) {
    if (!view || goodsId == 0) return;
    PropTipsLayer* tips = PropTipsLayer::create(kPropTipsSize, priority, goodsId, mode);
    if (!tips) return;
    const eng::Size win = eng::Director::instance().visibleSize();
    tips->setAnchorPoint({1, 1});
    tips->setIgnoreAnchorForPosition(false);
    // Places the tip's upper right corner, in the view's coordinates: on an 800 x 480 screen with
    // left 20 it lies at (380, 240). A larger left moves the tip further left.
    tips->setPosition(win.width / 2 - left, win.height / 2);
    view->addChild(tips, 100);
}

// Reads back the id that addCard or setCardId stored on the button. Null or a sender that is no
// node gives 0.
int senderId(const eng::Ref* sender) {
    auto* node = dynamic_cast<const eng::Node*>(sender);
    return node ? static_cast<int>(node->userInt()) : 0;
}

void playEffect(const char* path) { SoundPlayer::sharedSoundPlayer()->playEffect(path); }

void postInt(const char* name, int value) { MessageHandler::sharedMessageHandler()->handle(name, value); }

// --- the equipment cards ---

void EquipCardList::build(eng::Node* parent, const Style& style, eng::Ref* target, eng::ObjectSel select,
                          eng::ObjectSel tips, LineDrawer line) {
    // The arguments are kept for rebuildKeepingOffset. A list already on screen has to be taken
    // out with remove() first, because the view and card pointers are overwritten below.
    m_pParent = parent;
    m_style = style;
    m_pTarget = target;
    m_select = select;
    m_tips = tips;
    // The parameter is a copy, so a rebuild that passes m_line itself doesn't lose the function in
    // this move.
    m_line = std::move(line);
    m_cards.clear();
    m_pScroll = ScrollView::create(style.size, style.scrollPriority);
    m_pGrid = GridView::create();
    if (!m_pScroll || !m_pGrid || !parent) return;
    m_pScroll->setIsTouchSwallow(false);
    m_pScroll->setLockedVertical(true);
    m_pScroll->setAnchorPoint({0, 0});
    m_pScroll->setPosition(style.at);
    m_pGrid->setColumnNum(1);
    m_pGrid->setGridCellSize(kCardSize);
    m_pGrid->setMargin({0, 0, 0, 0, 3, 3});
    // Cards follow the order of the store's list, so it has to be sorted before the build.
    for (const auto& piece : *store()->getEquipVec())
        if (piece) addCard(*piece);
    m_pScroll->setGridView(m_pGrid);
    parent->addChild(m_pScroll);
}

void EquipCardList::addCard(const player_equip_res_s& piece) {
    // Ids up to the limit mark an empty slot: with a limit of 10, id 10 is empty and 11 is a
    // piece. Such a slot is left out or, without skipEmpty, kept as a blank cell with no button,
    // which cardOf passes over.
    const bool empty = piece.equip_id <= m_style.emptyAtOrBelow;
    if (empty && m_style.skipEmpty) return;
    eng::Node* cell = eng::Node::create();
    if (!cell) return;
    cell->setContentSize(kCardSize);
    Card card;
    card.cell = cell;
    card.equipId = piece.equip_id;
    if (!empty) {
        card.button = pictureButton(kCardPicture, 1.0f, m_pTarget, m_select);
        if (card.button) {
            card.button->setAnchorPoint({0, 0});
            // Card and icon both carry the equipment id, so their handlers can get it through
            // senderId.
            card.button->setUserInt(piece.equip_id);
            addMenu(cell, m_style.cardPriority, card.button);
        }
        const std::string icon = m_style.thirdColumnIcon ? cardIcon(piece.equip_id) : equipIcon(piece.equip_id);
        card.icon = pictureButton(icon, 1.0f, m_pTarget, m_tips);
        if (card.icon) {
            card.icon->setAnchorPoint({0, 0.5f});
            card.icon->setPosition(5, 38);
            card.icon->setUserInt(piece.equip_id);
            card.icon->setTag(8);
            addMenu(cell, m_style.cardPriority, card.icon, 1);
        }
        redrawName(card, piece);
        if (m_line) m_line(cell, piece);
        card.frame = kit::addSprite(cell, kCardFrame, {0, 0}, {0, 0}, 5);
        if (card.frame) card.frame->setVisible(false);
    }
    m_pGrid->addGridCell(cell);
    // The card is stored as a copy, so its pointers have to be set before this line.
    m_cards.push_back(card);
}

void EquipCardList::redrawName(Card& card, const player_equip_res_s& piece) {
    if (!card.cell) return;
    // Removes the old label by its tag, so the name can be redrawn after a change without two
    // texts lying over each other.
    kit::removeTagged(card.cell, 9);
    kit::addLabel(card.cell, equipName(piece.equip_id), 18, qualityColour(piece.quality, kShort), {0, 0.5f},
                  {69.5f, 53}, 2, 9);
}

// The card's id and the ids on its two buttons have to change together, or a tap would report the
// old piece. Name and icon picture are not redrawn here.
void EquipCardList::setCardId(Card& card, uint32_t equipId) {
    card.equipId = equipId;
    if (card.button) card.button->setUserInt(equipId);
    if (card.icon) card.icon->setUserInt(equipId);
}

void EquipCardList::remove() {
    // The grid and cells hang under the scroll view, so the pointers to them are cleared along
    // with it. A second call does nothing.
    if (m_pScroll) m_pScroll->removeFromParent(true);
    m_pScroll = nullptr;
    m_pGrid = nullptr;
    m_cards.clear();
}

void EquipCardList::rebuildKeepingOffset() {
    if (!m_pParent) return;
    // The offset has to be read before remove() drops the scroll view. Card pointers from before
    // the rebuild are no longer valid afterwards.
    const eng::Vec2 offset = m_pScroll ? m_pScroll->getGridViewCurPosition() : eng::Vec2{};
    const bool had = m_pScroll != nullptr;
    remove();
    build(m_pParent, m_style, m_pTarget, m_select, m_tips, m_line);
    if (had && m_pScroll) m_pScroll->setGridViewPosition(offset);
}

EquipCardList::Card* EquipCardList::cardOf(uint32_t equipId) {
    for (Card& c : m_cards)
        if (c.button && c.equipId == equipId) return &c;
    return nullptr;
}

void EquipCardList::markSelected(uint32_t equipId) {
    // Hides the frames first, so at most one card is marked. An id without a card leaves none
    // marked.
    for (Card& c : m_cards)
        if (c.frame) c.frame->setVisible(false);
    if (Card* c = cardOf(equipId); c && c->frame) c->frame->setVisible(true);
}

}  // namespace workshop_kit

// --- the one warning of a view ---

bool WorkshopPane::showWarning(std::string_view textValue, int seconds, float hold, eng::Node* parent, int z,
                               float rise) {
    // A second warning is refused with false until the flag falls.
    if (m_bWarningShown) return false;
    DialogWarning* warning = DialogWarning::instance(workshop_kit::kWarningPicture, -1);
    if (!warning) return false;
    warning->setCountDownTime(seconds);
    warning->setInformation(textValue, kit::kFont, 20, kit::kWhite);
    if (rise != 0) warning->setPosition(warning->position().x, warning->position().y + rise);
    (parent ? parent : this)->addChild(warning, z);
    m_bWarningShown = true;
    // The flag falls after hold seconds, whatever the dialog does; its own countdown is set
    // separately through seconds. So hold decides how soon the next warning may appear.
    scheduleOnce(&WorkshopPane::clearWarning, hold);
    return true;
}

void WorkshopPane::clearWarning(float) { m_bWarningShown = false; }

void WorkshopPane::postGuide(int kind) { workshop_kit::postInt(workshop_kit::kNotEnoughGuide, kind); }
