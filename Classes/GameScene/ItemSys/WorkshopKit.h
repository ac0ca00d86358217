#pragma once
// What the workshop's tabs and the compound panels share: table cells read null-safe and in 64 bits,
// the records looked up again by id, bag sums, pictures named by table cells (checked), the list of
// equipment cards, frame animations that stop at the first missing frame, and the one warning a view
// shows at a time.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/records/bag.h"
#include "Common/records/equip.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/scene/Layer.h"

struct csv_s;
class GridView;
class ScrollView;
class GxMenuEx;

namespace eng {
class MenuItemSprite;
class Sprite;
class TextLabel;
}  // namespace eng

namespace workshop_kit {

inline constexpr const char* kWarningPicture = "ui/public/ui_bg_warningBg.png";
inline constexpr const char* kCardPicture = "scene/equipsys/s_equip_bg_equipmentCardBg.png";
inline constexpr const char* kCardFrame = "scene/equipsys/s_equip_bg_eqCardSelected.png";
inline constexpr const char* kDivider = "ui/public/ui_bg_divider.png";
inline constexpr const char* kNotEnoughGuide = "wm_guide_show_not_enough_guide_wnd";
inline constexpr eng::Color3B kShort{170, 17, 11};
inline constexpr eng::Color3B kLevelColour{250, 205, 52};
inline constexpr eng::Size kCardSize{187, 76};
inline constexpr eng::Size kEquipTipsSize{266, 387};
inline constexpr eng::Size kPropTipsSize{266, 219};
inline constexpr int kLevelTag = 10;

// The text of a strings.xml key ("" when absent).
const char* text(std::string_view key);

// A cell of a table row by id as a whole number; missing, empty or negative cells read 0.
int64_t cell(const csv_s* table, uint32_t id, const char* column);
int64_t cellAt(const csv_s* table, uint32_t id, int column);
std::string cellText(const csv_s* table, uint32_t id, const char* column);
std::string cellTextAt(const csv_s* table, uint32_t id, int column);
bool hasRow(const csv_s* table, uint32_t id);
// A percentage cell ("10", "0.2", "12.34") in hundredths of a percent; missing or negative: 0.
int64_t percentHundredths(const char* cell);
// ceil((base + increment × steps) × (100 % + percent) / 100 %), computed exactly.
int64_t scaledUp(int64_t base, int64_t increment, int64_t steps, int64_t percentHundredths);

// The first piece of the equipment list with that id (or key); nothing when gone.
player_equip_res_s* findPiece(uint32_t equipId);
player_equip_res_s* findPieceByKey(uint16_t key);
// Bag entries of a goods: the first, their summed count, whether any exists.
const bag_goods_s* firstEntry(uint32_t goodsId);
uint64_t heldCount(uint32_t goodsId);
// Sorts the equipment list in place, highest first.
void sortByEnhancement();
void sortByRefine();

// Pictures named by table cells: "icon/" + equip_icon + ".png", "icon/" + the third column + ".png",
// "icon/" + prop_icon; "" when the cell is missing or the name is refused.
std::string equipIcon(uint32_t equipId);
std::string cardIcon(uint32_t equipId);
std::string goodsIcon(uint32_t goodsId);
std::string goodsName(uint32_t goodsId);
std::string equipName(uint32_t equipId);
// The name colour of a quality, or the fallback for other values.
eng::Color3B qualityColour(int quality, eng::Color3B fallback);

// A picture button: the pressed face is the same picture scaled about its centre; nothing when the
// picture is missing.
eng::MenuItemSprite* pictureButton(std::string_view file, float pressedScale, eng::Ref* target, eng::ObjectSel action);
// A menu of one item at the priority, at the origin of the parent.
GxMenuEx* addMenu(eng::Node* parent, int priority, eng::MenuItemSprite* item, int z = 0);
// The faces of a picture button replaced (blank 1 × 1 faces of the size for an empty file).
void setFaces(eng::MenuItemSprite* item, std::string_view file, eng::Size blank = {});

// Frames of the format with the numbers first..last, up to the first missing from the cache.
std::vector<std::string> frameNames(const char* format, int first, int last);
// A sprite playing those frames: forever, or once and then calling back (or removing itself).
eng::Sprite* frameSprite(const char* format, int first, int last, float delay, bool forever);
eng::Sprite* playOnce(eng::Node* parent, const char* format, int first, int last, float delay, eng::Vec2 anchor,
                      eng::Vec2 at, int z, eng::Ref* target = nullptr, eng::NodeSel done = nullptr);

// The equipment tips of a piece of the player (click sound first), centred on the screen moved by
// `shift`, z 100 on the view; nothing for id 0.
void openEquipTips(eng::Node* view, int equipId, int priority, eng::Vec2 shift = {});
// The item tips of a goods in a mode, anchored (1, 1) `left` points left of the screen centre, z 100
// on the view; nothing for id 0.
void openItemTips(eng::Node* view, int goodsId, int mode, int priority, float left);
// The user int of a sender node (0 for none).
int senderId(const eng::Ref* sender);

void playEffect(const char* path);
void postInt(const char* name, int value);

// The equipment cards of a tab: a one-column grid of 187 × 76 cards (gap 3) in a vertical scroll
// view of 200 × 365 at (53, 28). A card keeps the piece's equipment id (its buttons' user int), not
// the record; the view looks the record up when a card is tapped.
class EquipCardList {
public:
    struct Style {
        int scrollPriority = -133;
        int cardPriority = -132;
        bool thirdColumnIcon = true;  // "icon/" + the third column, else "icon/" + equip_icon
        uint32_t emptyAtOrBelow = 10000;  // a piece with an id at or below it gets an empty cell
        bool skipEmpty = false;           // ... or none at all
        eng::Size size{200, 365};
        eng::Vec2 at{53, 28};
    };
    struct Card {
        eng::Node* cell = nullptr;
        eng::MenuItemSprite* button = nullptr;
        eng::MenuItemSprite* icon = nullptr;
        eng::Sprite* frame = nullptr;
        uint32_t equipId = 0;
    };
    using LineDrawer = std::function<void(eng::Node* cell, const player_equip_res_s& piece)>;

    void build(eng::Node* parent, const Style& style, eng::Ref* target, eng::ObjectSel select, eng::ObjectSel tips,
               LineDrawer line);
    // Removes the list and builds it again from the equipment list, at the same scroll offset.
    void rebuildKeepingOffset();
    void remove();
    Card* cardOf(uint32_t equipId);
    // The frame shown on that card alone.
    void markSelected(uint32_t equipId);
    // A card's name redrawn in the colour of the piece's quality.
    void redrawName(Card& card, const player_equip_res_s& piece);
    void setCardId(Card& card, uint32_t equipId);
    const std::vector<Card>& cards() const { return m_cards; }
    ScrollView* scroll() const { return m_pScroll; }
    GridView* grid() const { return m_pGrid; }

private:
    void addCard(const player_equip_res_s& piece);
    eng::Node* m_pParent = nullptr;
    Style m_style;
    eng::Ref* m_pTarget = nullptr;
    eng::ObjectSel m_select = nullptr;
    eng::ObjectSel m_tips = nullptr;
    LineDrawer m_line;
    ScrollView* m_pScroll = nullptr;
    GridView* m_pGrid = nullptr;
    std::vector<Card> m_cards;
};

}  // namespace workshop_kit

// A tab view of the workshop (or a compound panel) that shows at most one warning at a time: the
// warning-shown flag clears by a one-shot timer of the view, which goes with the view.
class WorkshopPane : public eng::Layer {
public:
    bool warningShown() const { return m_bWarningShown; }

protected:
    // The warning dialog with the text, closing after `seconds`, the flag held for `hold` seconds;
    // nothing (false) while another is shown. Added to `parent` (the view itself when none).
    bool showWarning(std::string_view textValue, int seconds, float hold, eng::Node* parent = nullptr, int z = 0,
                     float rise = 0);
    void clearWarning(float);
    // Posts the not-enough guide of a kind (1 goods, 2 silver, 3 the upgrade's first material).
    static void postGuide(int kind);

private:
    bool m_bWarningShown = false;
};
