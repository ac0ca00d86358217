/*
 * Turns the lines of a pet table into structs and builds two pieces of a page: a scrolling list
 * with a button per pet, and a panel of six captioned values. The list cells carry an index into
 * the row vector passed in, so the caller has to keep that order for as long as it resolves
 * presses by index. The pad starts with empty labels; padValues gives the numbers in label order,
 * so value i belongs to label i. Nothing is kept here between calls.
 */
#include "GameScene/RoleSys/FriendPets.h"

#include <cstdlib>

#include "Common/ResourcesManager.h"
#include "Common/qcsv.h"
#include "Common/utf8fit.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "GameScene/RoleSys/GrowthKit.h"
#include "UIComponent/GridView.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/ScrollView.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace friend_pets {

namespace {

constexpr int kFirstDataRow = 3;
// Bottom to top, since addPad stacks upwards. padValues lists its numbers in this order, so a
// change here needs the same change there.
constexpr const char* kCaptions[6] = {"暴击:", "闪避:", "内力:", "气血:", "防御:", "攻击:"};

// Strips line ends first, so that they don't use up the byte limit, then cuts to the length
// utf8_fit gives for that limit.
std::string bounded(const std::string& cell, size_t bytes) {
    std::string text = cell;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text.substr(0, utf8_fit(text.data(), text.size(), bytes));
}

// A cell that doesn't begin with a number reads as 0, which is how readRows comes to drop lines
// with a blank id.
int32_t whole(const std::string& cell) { return static_cast<int32_t>(std::strtol(cell.c_str(), nullptr, 10)); }

}  // namespace

std::vector<friendSys_pet_s> readRows() {
    ReadCSV csv(ResourcesManager::sharedResoucesManager()->getAbsulotePath("csv/friend_petbase.csv"));
    std::vector<friendSys_pet_s> rows;
    // The cap counts rows kept, not lines read: lines dropped for a zero id don't use up places.
    for (int line = kFirstDataRow; line < csv.Get_lines() && rows.size() < kMaxRows; ++line) {
        friendSys_pet_s row;
        row.id = whole(csv.getString(line, 0));
        if (row.id == 0) continue;
        row.name = bounded(csv.getString(line, 1), 30);
        row.text = bounded(csv.getString(line, 2), 256);
        row.icon = bounded(csv.getString(line, 3), 30);
        row.assist_morale = whole(csv.getString(line, 8));
        row.assist_attack = whole(csv.getString(line, 9));
        row.assist_male = whole(csv.getString(line, 10));
        row.assist_crit = whole(csv.getString(line, 11));
        row.assist_shanbi = whole(csv.getString(line, 12));
        row.assist_defence = whole(csv.getString(line, 13));
        row.summoned = whole(csv.getString(line, 15));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int32_t> padValues(const friendSys_pet_s& row) {
    return {row.assist_crit, row.assist_shanbi, row.assist_male, row.assist_morale, row.assist_defence, row.assist_attack};
}

GridView* addPetList(eng::Node* page, const std::vector<friendSys_pet_s>& rows, int priority, eng::Ref* target,
                     eng::ObjectSel action) {
    eng::Sprite* panel = kit::addSprite(page, "ui/ui_bg_friend.png", {0, 0}, {10, 50});
    eng::Node* holder = panel ? static_cast<eng::Node*>(panel) : page;
    const eng::Size s = holder->contentSize();
    kit::addSprite(holder, "ui/ui_word_myPet.png", {0.5f, 1}, {s.width / 2, s.height - 5});
    GridView* grid = growth_kit::grid(1, {171, 71}, GridCellMargin{6, 0, 0, 0, 10, 10});
    if (!grid) return nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        eng::Sprite* normal = eng::Sprite::create("ui/ui_btn_petCell_n.png");
        eng::Sprite* selected = eng::Sprite::create("ui/ui_btn_petCell_t.png");
        // A row whose button pictures fail to load gets no cell, and the later ones move up in the
        // grid.
        if (!normal || !selected) continue;
        eng::MenuItemSprite* cell = eng::MenuItemSprite::create(normal, selected, nullptr, target, action);
        const eng::Size c = cell->contentSize();
        if (eng::Sprite* icon = kit::tableSprite("icon/" + rows[i].icon)) {
            icon->setAnchorPoint({0, 0.5f});
            icon->setPosition(5, c.height / 2);
            cell->addChild(icon);
        }
        if (eng::TextLabel* name = eng::TextLabel::create(rows[i].name, kFont, 20)) {
            name->setAnchorPoint({0, 0});
            name->setPosition(70, 40);
            cell->addChild(name);
        }
        // The index is into rows, not into the grid, so it still finds the right pet after a
        // skipped row: with row 1 skipped, the second cell carries 2.
        cell->setUserInt(static_cast<intptr_t>(i));
        cell->setAnchorPoint({0, 0});
        GxMenuEx* menu = GxMenuEx::create(priority - 10, cell);
        menu->setPosition(0, 0);
        // The wrapper has the button's size, so the grid is given a node as large as what it
        // shows.
        eng::Node* slot = eng::Node::create();
        slot->setContentSize(c);
        slot->addChild(menu);
        grid->addGridCell(slot);
    }
    ScrollView* scroll = growth_kit::addVerticalScroll(holder, grid, {183, 270}, -329, {0, 2}, 100);
    (void)scroll;
    return grid;
}

std::vector<eng::TextLabel*> addPad(eng::Node* page, const char* panel, eng::Vec2 anchor, eng::Vec2 position,
                                    std::vector<eng::Node*>* rowsOut) {
    eng::Sprite* pad = kit::addSprite(page, panel, anchor, position);
    eng::Node* holder = pad ? static_cast<eng::Node*>(pad) : page;
    const eng::Size s = holder->contentSize();
    kit::addSprite(holder, "ui/ui_word_petAttr.png", {0.5f, 1}, {s.width / 2, s.height - 5});
    std::vector<eng::TextLabel*> values;
    float y = 10;
    for (const char* caption : kCaptions) {
        eng::Sprite* row = kit::addSprite(holder, "ui/ui_bg_petattr.png", {0.5f, 0}, {s.width / 2, y});
        eng::Node* line = row ? static_cast<eng::Node*>(row) : holder;
        const eng::Size r = line->contentSize();
        if (eng::TextLabel* l = eng::TextLabel::create(caption, kFont, 20)) {
            l->setAnchorPoint({0, 0.5f});
            l->setPosition(20, r.height / 2);
            line->addChild(l);
        }
        eng::TextLabel* value = eng::TextLabel::create("", kFont, 20);
        if (value) {
            value->setAnchorPoint({0, 0.5f});
            value->setPosition(r.width / 2 + 10, r.height / 2);
            line->addChild(value);
        }
        // Pushed even when null, so that positions stay in step with padValues; check a label
        // before setting its text.
        values.push_back(value);
        if (rowsOut) rowsOut->push_back(line);
        // Leaves a gap of 10 between rows: with rows 30 high they start at 10, 50, 90 and so on.
        y += r.height + 10;
    }
    return values;
}

}  // namespace friend_pets
