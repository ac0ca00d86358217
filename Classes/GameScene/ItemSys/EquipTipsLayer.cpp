/*
 * Draws a tips panel for one goods stack, one owned piece of equipment or a passed-in record, and
 * carries out its buttons. Both init paths go through initFrame; buildGoods or buildEquipment then
 * fills the panel, and only initWithItem adds action buttons. A press reaches OperateEquipOrProp,
 * which uses the button's tag to change window through closeAndPost, open the sale dialog or call
 * UseSelectedProp, where the goods type decides. buildGoods must have run before a use or a sale,
 * because it loads the m_nPropType and m_nPrice they read.
 */
#include "GameScene/ItemSys/EquipTipsLayer.h"

#include <string>

#include "Common/GlobalDataMgr.h"
#include "Common/MessageHandler.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/ItemSys/SalePropLayer.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PressableItem.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kBackground = "scene/bagsys/s_bag_bg_prop_tips.png";
constexpr const char* kLine = "scene/bagsys/s_bag_line.png";
constexpr const char* kSilverIcon = "scene/bagsys/scene_bag_silver.png";
constexpr const char* kNotForSaleStamp = "ui/public/tips_icon_dis_sale.png";
constexpr const char* kCloseButton = "ui/public/ui_btn_close.png";
constexpr const char* kStarSlot = "scene/bagsys/s_bag_star_bg.png";
constexpr const char* kStar = "scene/bagsys/s_bag_star.png";
constexpr const char* kHole = "scene/bagsys/s_bag_hole.png";
constexpr const char* kHoleLocked = "scene/bagsys/s_bag_hole_bg.png";
constexpr eng::Color3B kPartColour{135, 211, 147};
constexpr eng::Color3B kAttributeColour{223, 223, 137};
constexpr eng::Color3B kStarTint{255, 250, 250};
constexpr int kStarSlots = 13;
constexpr int kTipZ = 100;
constexpr int kSellZ = 100;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }
const char* text(const char* key) { return XMLParser::textOf(store()->getStrXML(), key); }
std::string idText(int id) { return std::to_string(id); }

// The type word of a goods kind, by key.
const char* typeWordKey(int type) {
    switch (type) {
        case 1: return "material_word";
        case 2: return "gift";
        case 3: return "potion";
        case 4: return "cheats";
        case 5: return "gem";
        case 6: return "other";
        case 7: return "task_goods";
        default: break;
    }
    if (type >= 50 && type <= 59) return "gem";
    if (type >= 10 && type <= 19) return "material_word";
    return nullptr;
}

// The body-part word of an equipment part.
std::string partWord(int part) {
    switch (part) {
        case 1: return text("hood");
        case 2: return std::string(text("weapon")) + " ";
        case 3: return text("shirt");
        case 4: return text("decorations");
        case 5: return text("shoes");
        case 6:
        case 8: return text("ring");
        case 7:
        case 9: return text("cuff");
        default: return "";
    }
}

// The attribute lines in the order shown: key and index into the record's values (crit, crit
// resistance, hit, dodge, break, block, attack, defence, fate, morel).
struct AttributeLine {
    const char* key;
    int index;
};
// The array order is the display order, while index points into the record, so the two can differ:
// attack is shown first but read from attributes[6], and add_shenfa is shown fifth but read from
// attributes[0].
constexpr AttributeLine kAttributeLines[] = {
    {"add_attack", 6}, {"add_defence", 7}, {"add_fate", 8},  {"add_morel", 9}, {"add_shenfa", 0},
    {"revolt", 1},     {"hit_target", 2},  {"add_dodge", 3}, {"add_break", 4}, {"add_parry", 5},
};

// Text key and bonus column of a gem kind (50-59).
struct GemKind {
    const char* key;
    const char* column;
};
// buildHole indexes this table with type - 50, so the position of a row is its meaning and rows
// can't be reordered. Type 53, for example, takes row 3: enhanceAttack with prop_attack.
constexpr GemKind kGemKinds[] = {
    {"enhanceDoage", "prop_dodge"},   {"enhanceMorel", "prop_morel"},       {"enhanceFate", "prop_fate"},
    {"enhanceAttack", "prop_attack"}, {"enhanceDefence", "prop_defence"},   {"enhanceCrit", "prop_shenfa"},
    {"enhanceAntiCrit", "prop_revolt"}, {"enhanceWreck", "prop_break"},     {"enhanceBlock", "prop_parry"},
    {"enhanceHitChance", "prop_hit"},
};

// Button types in their order, with the column that shows each and its picture.
struct ButtonKind {
    int type;
    const char* column;
    const char* picture;
};
// buildButtons walks this table from the top, so its order is also the order of the buttons down
// the panel's right edge. A button appears only when its column holds 1 for the item.
constexpr ButtonKind kButtonKinds[] = {
    {EquipTipsLayer::kEnhance, "tips_qianghua", "ui/public/tips_btn_qh.png"},
    {EquipTipsLayer::kRefine, "tips_jinglian", "ui/public/tips_btn_jl.png"},
    {EquipTipsLayer::kUse, "tips_shiyong", "ui/public/tips_btn_sy.png"},
    {EquipTipsLayer::kInlay, "tips_xiangqian", "ui/public/tips_btn_xq.png"},
    {EquipTipsLayer::kCompound, "tips_hecheng", "ui/public/tips_btn_hc.png"},
    {EquipTipsLayer::kSell, "tips_chushou", "ui/public/tips_btn_cs.png"},
};

bool inRange(int t, int low, int high) { return t >= low && t <= high; }

}  // namespace

EquipTipsLayer* EquipTipsLayer::create(eng::Size size, int priority, int id, int kind, int context) {
    return eng::initAndAutorelease(new EquipTipsLayer, &EquipTipsLayer::initWithItem, size, priority, id, kind,
                                   context);
}

// Without a context the cell is taken as 0, which is then the cell that stackCount looks for and
// sendUse sends.
EquipTipsLayer* EquipTipsLayer::create(eng::Size size, int priority, int id, int kind) {
    return create(size, priority, id, kind, 0);
}

EquipTipsLayer* EquipTipsLayer::create(eng::Size size, int priority, const player_equip_res_s& record) {
    return eng::initAndAutorelease(new EquipTipsLayer, &EquipTipsLayer::initWithRecord, size, priority, record);
}

// Drops the observers that initWithItem registered, so that the notification centre keeps no entry
// for a destroyed layer.
EquipTipsLayer::~EquipTipsLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

bool EquipTipsLayer::initFrame(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    // Stored before touch is enabled and before the close button is built, since
    // registerWithTouchDispatcher and addCloseButton both read it.
    m_nPriority = priority;
    m_size = size;
    setContentSize(size);
    setTouchEnabled(true);
    eng::Sprite* background = kit::addSprite(this, kBackground, {0, 0}, {0, 0}, -1);
    m_pBoard = this;
    // buildGoods measures its upper rows down from this height, so they follow the background
    // picture. If the picture fails to load, the requested size stands in.
    m_fBoardHeight = background ? background->contentSize().height : size.height;
    addCloseButton();
    return true;
}

bool EquipTipsLayer::initWithItem(eng::Size size, int priority, int id, int kind, int context) {
    if (!initFrame(size, priority)) return false;
    m_nId = id;
    // Any kind other than kEquipment is treated as goods, so kRecord can't be reached through this
    // path.
    m_nKind = kind == kEquipment ? kEquipment : kGoods;
    m_nContext = context;
    if (m_nKind == kGoods) {
        buildGoods();
    } else {
        // Stays null when the player owns no piece with this equip_id; buildEquipment accepts that
        // and draws only the frame. With several matching pieces the first in the list is shown.
        const player_equip_res_s* first = nullptr;
        for (const auto& piece : *store()->getEquipVec())
            if (piece && piece->equip_id == static_cast<uint32_t>(id)) {
                first = piece.get();
                break;
            }
        buildEquipment(first);
    }
    buildButtons();
    auto& centre = eng::NotificationCenter::shared();
    centre.addObserver(this, &EquipTipsLayer::OperateGoods, "OperateGoods");
    centre.addObserver(this, &EquipTipsLayer::Affirm, "Affirm");
    return true;
}

// A record panel is for viewing only: it gets no action buttons and no observers. The record is a
// local copy that is needed only while the labels are built; later code uses just the id.
bool EquipTipsLayer::initWithRecord(eng::Size size, int priority, player_equip_res_s record) {
    if (!initFrame(size, priority)) return false;
    m_nKind = kRecord;
    m_nId = static_cast<int>(record.equip_id);
    buildEquipment(&record);
    return true;
}

void EquipTipsLayer::addCloseButton() {
    eng::MenuItemSprite* close = pressable_item::create(kCloseButton, this, &EquipTipsLayer::CloseTips);
    if (!close) return;
    close->setAnchorPoint({0.5f, 0.5f});
    close->setPosition(m_size.width - 7, m_size.height - 7);
    GxMenuEx* menu = GxMenuEx::create(m_nPriority, close);
    menu->setPosition(0, 0);
    addChild(menu, 5);
}

void EquipTipsLayer::buildGoods() {
    const csv_s* goods = store()->getGoodTable();
    const std::string id = idText(m_nId);
    const float H = m_fBoardHeight;
    const float W = m_size.width;
    // Kept in members because UseSelectedProp chooses its action by the type and SaleSelectedProp
    // passes the price to the dialog.
    m_nPropType = csv_int_fid(goods, id.c_str(), "prop_type", 0);
    m_nPrice = csv_int_fid(goods, id.c_str(), "prop_jiage", 0);

    // Remains 0 when the row has no icon or the picture can't be loaded; the name and type then
    // start at x = 30 instead of leaving a gap.
    float iconWidth = 0;
    if (const char* icon = csv_data_fid(goods, id.c_str(), "prop_icon")) {
        if (eng::Sprite* sprite = kit::tableSprite(std::string("icon/") + icon)) {
            sprite->setAnchorPoint({0, 1});
            sprite->setPosition(25, H - 20);
            addChild(sprite);
            iconWidth = sprite->contentSize().width;
        }
    }
    const float textX = iconWidth + 30;
    m_pName = kit::addLabel(this, csv_text_fid(goods, id.c_str(), "prop_name", ""), 16, kit::kWhite, {0, 1},
                            {textX, H - 26});
    std::string type = std::string(text("weapon_type")) + ": ";
    if (const char* key = typeWordKey(m_nPropType)) type += text(key);
    kit::addLabel(this, type, 16, kit::kGreen, {0, 1}, {textX, H - 55});
    kit::addSprite(this, kLine, {0.5f, 0.5f}, {W / 2, H - 100});
    kit::addSprite(this, kLine, {0.5f, 0.5f}, {W / 2, H - 200});
    if (eng::TextLabel* describe = kit::label(csv_text_fid(goods, id.c_str(), "prop_describe", ""), 17, kit::kYellow,
                                              {0, 1}, {220, 0})) {
        describe->setPosition(30, H - 120);
        addChild(describe);
    }
    // A price of 0 marks goods that can't be sold: a notice and a stamp replace the price row.
    // Otherwise x moves right by the width of each part placed, so icon, caption and number join
    // up at any text width.
    if (m_nPrice != 0) {
        eng::Sprite* silver = kit::addSprite(this, kSilverIcon, {0, 0.5f}, {60, 120});
        float x = 60 + (silver ? silver->contentSize().width : 0);
        eng::TextLabel* caption = kit::addLabel(this, "出售单价:", 16, kit::kGreen, {0, 0.5f}, {x, 120});
        x += caption ? caption->contentSize().width : 0;
        kit::addLabel(this, std::to_string(m_nPrice), 17, kit::kWhite, {0, 0.5f}, {x, 120});
    } else {
        kit::addLabel(this, "该道具不可出售", 16, kit::kYellow, {0.5f, 0.5f}, {W / 2, 120});
        kit::addSprite(this, kNotForSaleStamp, {1, 1}, {W - 10, m_size.height - 40});
    }
}

// A null record still gets the lines, the empty star slots and the property heading, but no name,
// attributes or holes.
void EquipTipsLayer::buildEquipment(const player_equip_res_s* record) {
    const float W = m_size.width;
    if (record) {
        const csv_s* table = store()->getEquipBaseNewTable();
        const std::string id = idText(static_cast<int>(record->equip_id));
        if (const char* icon = csv_data_fid(table, id.c_str(), "equip_icon")) {
            if (eng::Sprite* sprite = kit::tableSprite(std::string("icon/") + icon + ".png")) {
                sprite->setAnchorPoint({0, 0});
                sprite->setPosition(16, 315);
                addChild(sprite);
            }
        }
        m_pName = kit::addLabel(this, csv_text_fid(table, id.c_str(), "equip_name", ""), 20, kit::kWhite, {0, 0},
                                {90, 350});
        eng::Color3B colour;
        // qualityColour returns false for a quality without a colour. The variable is not read in
        // that case and the name stays white.
        if (m_pName && kit::qualityColour(record->quality, &colour)) m_pName->setColor(colour);
        m_pLevel = kit::addLabel(this, "+" + std::to_string(record->inten_level), 20, kit::kGold, {0, 0}, {180, 350});
        // The label is created even at level 0 and merely hidden, so the panel never shows "+0".
        if (m_pLevel) m_pLevel->setVisible(record->inten_level != 0);
        kit::addLabel(this, std::string(text("weapon_type")) + " :", 20, kPartColour, {0, 0}, {90, 320});
        kit::addLabel(this, partWord(csv_int_fid(table, id.c_str(), "equip_part", 0)), 20, kPartColour, {0, 0},
                      {160, 320});
    }
    kit::addSprite(this, kLine, {0.5f, 0.5f}, {W / 2, 280});
    kit::addSprite(this, kLine, {0.5f, 0.5f}, {W / 2, 250});
    for (int k = 1; k <= kStarSlots; ++k)
        if (eng::Sprite* slot = kit::addSprite(this, kStarSlot, {0.5f, 0.5f}, {19.0f * k, 265})) slot->setColor(kStarTint);
    const int stars = record ? record->refine_level : 0;
    // Stars use the same 19-point spacing as the slots and a higher z, so each covers its slot.
    // Refine level 3 puts stars at x = 19, 38 and 57 and leaves the other ten slots empty.
    for (int k = 1; k <= stars; ++k) kit::addSprite(this, kStar, {0.5f, 0.5f}, {19.0f * k, 265}, 1);
    kit::addLabel(this, text("equip_property"), 20, kit::kGold, {0, 0}, {20, 220});
    if (record) buildAttributes(*record);
    kit::addSprite(this, kLine, {0.5f, 0.5f}, {W / 2, 105});
    if (record) buildHoles(*record);
}

void EquipTipsLayer::buildAttributes(const player_equip_res_s& record) {
    eng::Color3B colour = kit::kWhite;
    const bool coloured = kit::qualityColour(record.quality, &colour);
    m_nLine = 0;
    for (const AttributeLine& line : kAttributeLines) {
        const uint32_t value = record.attributes[line.index];
        // Skipped before m_nLine is raised, so zero attributes leave no gap. The third non-zero
        // one is drawn at 195 - 25 * 2 = 145 wherever it stands in the table.
        if (value == 0) continue;
        const float y = 195.0f - 25.0f * m_nLine;
        kit::addLabel(this, std::string(text(line.key)) + " :", 18, kAttributeColour, {0, 0}, {40, y});
        eng::TextLabel* number = kit::addLabel(this, std::to_string(value), 18, kit::kWhite, {0, 0}, {120, y});
        if (number && coloured) number->setColor(colour);
        ++m_nLine;
    }
}

void EquipTipsLayer::buildHoles(const player_equip_res_s& record) {
    // The four hole values sit in the same array as the attributes, directly from index
    // kAttributeCount on.
    for (int i = 0; i < 4; ++i) buildHole(i, record.attributes[kAttributeCount + i]);
}

// Draws one hole in a grid of two columns and two rows; index 3 gives x0 = 120 and y = 74 - 35 =
// 39. The value is a state when small (0 to 2) and a goods id from 10000 up; values in between
// draw nothing.
void EquipTipsLayer::buildHole(int index, uint32_t value) {
    const float x0 = 120.0f * (index % 2);
    const float y = 74.0f - 35.0f * (index / 2);
    auto picture = [&](const std::string& file, float scale) {
        eng::Sprite* s = kit::tableSprite(file);
        if (!s) return;
        s->setScale(scale);
        s->setPosition(x0 + 24, y);
        addChild(s);
    };
    auto caption = [&](const char* key, float size) {
        kit::addLabel(this, text(key), size, kAttributeColour, {0, 0.5f}, {x0 + 43, y});
    };
    if (value <= 1) {
        picture(kHole, 1);
        caption("nomount", 18);
        return;
    }
    if (value == 2) {
        picture(kHoleLocked, 1);
        caption("noinsert", 18);
        return;
    }
    if (value < 10000) return;
    const csv_s* goods = store()->getGoodTable();
    const std::string id = std::to_string(value);
    const char* icon = csv_data_fid(goods, id.c_str(), "prop_icon");
    if (!icon) return;  // a gem without a row draws nothing
    const int type = csv_int_fid(goods, id.c_str(), "prop_type", 0);
    // Guards the index into kGemKinds. Goods of another type in a hole are shown with the same
    // caption as value 2, with the picture scaled down to gem size.
    if (!inRange(type, 50, 59)) {
        picture(kHoleLocked, 0.4f);
        caption("noinsert", 18);
        return;
    }
    const GemKind& gem = kGemKinds[type - 50];
    picture(std::string("icon/") + icon, 0.4f);
    caption(gem.key, 16);
    kit::addLabel(this, "+" + std::to_string(csv_int_fid(goods, id.c_str(), gem.column, 0)), 18, kAttributeColour,
                  {0, 0.5f}, {x0 + 80, y});
}

// Adds the buttons that the item's table row switches on, stacked downwards from y = 280 in steps
// of 70. If two are on, they stand at 280 and 210.
void EquipTipsLayer::buildButtons() {
    const csv_s* table = store()->getEquipTipsBtnTable();
    const std::string id = idText(m_nId);
    if (!csv_data_id(table, id.c_str(), 0)) return;  // no row: no buttons
    int place = 0;
    for (const ButtonKind& kind : kButtonKinds) {
        // Relies on the numeric order of the button types: equipment reads those up to kRefine,
        // goods those from kUse on. A new type has to be numbered to fall on the right side.
        const bool read = m_nKind == kEquipment ? kind.type <= kRefine : kind.type >= kUse;
        if (!read || csv_int_fid(table, id.c_str(), kind.column, 0) != 1) continue;
        // Counted before the button is created, so a picture that fails to load leaves its place
        // empty and the buttons below keep their positions.
        ++place;
        eng::MenuItemSprite* item = pressable_item::create(kind.picture, this, &EquipTipsLayer::OperateEquipOrProp);
        if (!item) continue;
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(m_size.width - 4, 280.0f - 70.0f * (place - 1));
        // The tag is all that tells OperateEquipOrProp which action was pressed.
        item->setTag(kind.type);
        GxMenuEx* menu = GxMenuEx::create(m_nPriority, item);
        menu->setPosition(0, 0);
        addChild(menu, 5);
        m_buttons.push_back(item);
    }
}

void EquipTipsLayer::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, true);
}

bool EquipTipsLayer::touchBegan(eng::Touch* touch) {
    const eng::Vec2 local = convertTouchToNodeSpace(touch->location());
    // The touch is converted to the layer's own coordinates, so the test holds wherever the panel
    // is placed. A touch outside closes the panel and is not claimed.
    if (eng::Rect(0, 0, m_size.width, m_size.height).containsPoint(local)) return true;
    CloseTips(nullptr);
    return false;
}

void EquipTipsLayer::CloseTips(eng::Ref*) {
    // Leaving the parent can release the last reference, so this one keeps the layer alive until
    // the function has finished.
    eng::RefPtr<EquipTipsLayer> keep(this);
    // The entries point at buttons that are about to be removed with the other children, so the
    // list is emptied first.
    m_buttons.clear();
    removeAllChildren(true);
    removeFromParent(true);
}

bool EquipTipsLayer::isFunctionOpen(int tag) { return kit::isFunctionOpen(tag); }

// Reads parent(), so it has to be called while the layer is still attached. The callers therefore
// show a tip instead of closing, and the panel stays open.
void EquipTipsLayer::showTip(const char* message, int value) { kit::showTip(parent(), m_nPriority, message, value, kTipZ); }

// Closes the panel before sending the messages, so it is already detached when their handlers run.
// The first message always carries 0, only the second carries a value, and a null name is skipped.
void EquipTipsLayer::closeAndPost(const char* first, const char* second, int secondValue) {
    eng::RefPtr<EquipTipsLayer> keep(this);
    CloseTips(nullptr);
    MessageHandler* messages = MessageHandler::sharedMessageHandler();
    if (first) messages->handle(first, 0);
    if (second) messages->handle(second, secondValue);
}

void EquipTipsLayer::OperateEquipOrProp(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    const int type = item->tag();
    // Enhance, refine and inlay share one gate, function 3. While it is closed, the press ends in
    // a tip worded for the button.
    if ((type == kEnhance || type == kRefine || type == kInlay) && !isFunctionOpen(3)) {
        showTip(type == kEnhance   ? "功能未开启，暂不能强化！"
                : type == kRefine ? "功能未开启，暂不能精炼！"
                                  : "功能未开启，暂不能镶嵌！",
                0);
        return;
    }
    switch (type) {
        case kEnhance: closeAndPost("close_bag_layer", "use_intensify_prop", 1); break;
        case kRefine: closeAndPost("close_bag_layer", "use_intensify_prop", 4); break;
        // Use and inlay take the same path, because UseSelectedProp decides by the goods type and
        // not by the button.
        case kUse:
        case kInlay: UseSelectedProp(); break;
        case kCompound: closeAndPost("close_bag_layer", "go_compoundSys_m"); break;
        case kSell: SaleSelectedProp(); break;
        default: break;
    }
}

int EquipTipsLayer::stackCount() const {
    // Matches the cell as well as the id, so two stacks of the same goods are told apart. Returns
    // 0 once the stack has left the bag, which callers take as a reason to close.
    for (const auto& goods : *store()->getBagGoodsVec())
        if (goods && goods->goods_id == static_cast<uint32_t>(m_nId) && goods->cell == m_nContext) return goods->count;
    return 0;
}

void EquipTipsLayer::SaleSelectedProp() {
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    const int count = stackCount();
    eng::Node* parent = this->parent();
    // The stack can be used up while the panel is open, so the count is read at the press. Without
    // a parent there is nowhere to put the dialog.
    if (count == 0 || !parent) {
        CloseTips(nullptr);
        return;
    }
    SalePropLayer* dialog = SalePropLayer::create(kSellSize, m_nPriority, m_nPrice, count, m_nId);
    if (!dialog) return;
    const eng::Size screen = eng::Director::instance().winSize();
    dialog->setIgnoreAnchorForPosition(false);
    dialog->setAnchorPoint({0, 0.5f});
    dialog->setPosition(screen.width / 2 - 65, screen.height / 2);
    // Added to the parent and not to this layer, because CloseTips removes all of the layer's
    // children and would take the dialog along.
    parent->addChild(dialog, kSellZ);
}

// Asks to use a single unit from the stack in the cell m_nContext. Nothing is changed locally
// here, so the bag count stays as it is until something else updates it.
void EquipTipsLayer::sendUse() {
    use_prop_req_s req{};
    req.goods_id = static_cast<uint32_t>(m_nId);
    req.player_id = store()->getPlayer()->role_id;
    req.cell = static_cast<uint32_t>(m_nContext);
    req.count = 1;
    kit::sendRequest(kUseRequest, &req, kUsePropReqDesc);
}

// Picks the action by goods type; the first matching branch returns, and a type with no branch
// just closes the panel. Branches that test isFunctionOpen leave the panel open with a tip when
// the function is closed.
void EquipTipsLayer::UseSelectedProp() {
    const int t = m_nPropType;
    if (t == 11 || t == 12) {
        if (!isFunctionOpen(3)) return showTip("强化功能未开启，暂不能使用！", 0);
        return closeAndPost("close_bag_layer", "use_intensify_prop", 1);
    }
    if (t == 13) {
        if (!isFunctionOpen(3)) return showTip("精炼功能未开启，暂不能使用！", 0);
        return closeAndPost("close_bag_layer", "use_intensify_prop", 4);
    }
    if (t == 5) {
        if (!isFunctionOpen(3)) return showTip("镶嵌功能未开启，暂不能使用！", 0);
        return CloseTips(nullptr);
    }
    if (t == 96) {
        if (!isFunctionOpen(13)) return showTip("30级以后才能使用藏宝图！", 0);
        sendUse();
        return CloseTips(nullptr);
    }
    if (inRange(t, 40, 49) || inRange(t, 60, 69)) {
        if (!isFunctionOpen(2)) return showTip("宠物功能未开启，暂不能使用！", 0);
        return closeAndPost("close_bag_layer", "go_petSys_m");
    }
    if (inRange(t, 50, 59)) return closeAndPost("close_bag_layer", "use_intensify_prop", 3);
    if (inRange(t, 70, 79)) {
        // Holds the layer across the handler call, which could itself remove the panel; CloseTips
        // afterwards still needs a live object.
        eng::RefPtr<EquipTipsLayer> keep(this);
        MessageHandler::sharedMessageHandler()->handle("TREASURE_MAP", m_nId);
        return CloseTips(nullptr);
    }
    // Type 94 is refused together with 80-89, which is why the consumable ranges below leave it
    // out. Type 96 is missing there too, as it has its own branch above.
    if (inRange(t, 80, 89) || t == 94) return showTip("现在不能使用该道具!", 3);
    if (t == 3 || inRange(t, 90, 93) || t == 95 || inRange(t, 97, 99)) {
        // This branch leaves the panel open after sending, so the player can press again. The
        // count is therefore checked at each press, and the panel closes once the stack is gone.
        if (stackCount() == 0) return CloseTips(nullptr);
        sendUse();
        eng::NotificationCenter::shared().post("mp_hp_change");
        return;
    }
    CloseTips(nullptr);
}
