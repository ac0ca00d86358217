/*
 * Draws the player's name plate, portrait and equipment cells, and opens item tips when a piece is
 * tapped. initWithSize lays out the cells first and then calls placeEquipment, which hands the
 * owned pieces to the static placePieces together with a function that makes a tappable icon. Each
 * icon carries its piece's base id, and ShowEquipTips passes that id to the tips layer. The tips
 * are children of the panel's parent and are found again by tag, so the panel stores no pointer to
 * them and needs a parent to show them. The static helpers work without a panel and take cells,
 * pieces or parent from the caller.
 */
#include "GameScene/RoleSys/FigureL.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Common/GlobalDataMgr.h"
#include "Common/SoundPlayer.h"
#include "Common/csv.h"
#include "GameScene/ItemSys/EquipTipsLayer.h"
#include "GameScene/ItemSys/ItemWindowKit.h"
#include "UIComponent/GxMenuEx.h"
#include "UIComponent/PopupText.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace kit = item_window_kit;

namespace {

constexpr const char* kNamePlate = "ui/FigureSys/player_name_bg.png";
constexpr const char* kPortraitBackground = "ui/FigureSys/ui_bg_tuteng.png";
constexpr const char* kGreenFrame = "ui/public/ui_frame_green.png";
constexpr int kIconZ = 5;
constexpr int kDecorationZ = 10;

GlobalDataMgr* store() { return GlobalDataMgr::sharedGlobalDataMgr(); }

// The default covers quality 3 and any value without a case of its own. Qualities 1 and 2 don't
// get here from equipeEffects, which gives them a still frame.
const char* qualityAnimation(int quality) {
    switch (quality) {
        case 4: return "a_zbpz_z_";
        case 5: return "a_zbpz_c_";
        default: return "a_zbpz_l_";
    }
}

}  // namespace

FigureL* FigureL::create(eng::Size size, int priority) {
    return eng::initAndAutorelease(new FigureL, &FigureL::initWithSize, size, priority);
}

FigureL::~FigureL() { eng::NotificationCenter::shared().removeAllObservers(this); }

// Three pairs are tested and the last prefix serves all others, so sex 2 with school 2 and any
// unknown value share it.
const char* FigureL::portraitPrefix(int sex, int school) {
    if (sex == 1 && school == 1) return "a_hsn_0";
    if (sex == 1 && school == 2) return "a_ryn_0";
    if (sex == 2 && school == 1) return "a_hsnv_0";
    return "a_rynv_0";
}

int FigureL::returnCellTag(int type) {
    // Indexed by type − 1: type 1 goes to cell 4, type 3 to cell 9 and type 10 to cell 5. Each
    // cell appears once, so two types never share one.
    static constexpr int kCells[] = {4, 0, 9, 3, 8, 1, 2, 6, 7, 5};
    if (type < 1 || type > kCellCount) return -1;
    return kCells[type - 1];
}

bool FigureL::initWithSize(eng::Size size, int priority) {
    if (!eng::Layer::init()) return false;
    m_nPriority = priority;
    setContentSize(size);
    setTouchEnabled(true);
    eng::NotificationCenter::shared().addObserver(this, &FigureL::PlayerLevelUp, "player_level_up");

    const player_subset* player = store()->getPlayer();
    eng::Sprite* plate = kit::addSprite(this, kNamePlate, {0.5f, 1}, {size.width / 2 - 20, size.height - 10}, 1);
    eng::Node* holder = plate ? static_cast<eng::Node*>(plate) : this;
    kit::addLabel(holder, "等 级:", 18, kit::kWhite, {0, 0.5f}, {12, 16});
    kit::addLabel(holder, "名 字:", 18, kit::kWhite, {0, 0.5f}, {12, 46});
    m_pLevel = kit::addLabel(holder, std::to_string(player->level), 18, kit::kYellow, {0, 0.5f}, {65, 16});
    m_pName = kit::addLabel(holder, std::string(PopupText::field(player->role_name, sizeof player->role_name)), 18,
                            kit::kYellow, {0, 0.5f}, {65, 46});

    eng::Sprite* tuteng =
        kit::addSprite(this, kPortraitBackground, {0.5f, 0.5f}, {size.width / 2 - 20, size.height / 2 - 20});
    m_pPortrait = kit::frameLoopSprite(portraitPrefix(player->sex, player->job), 1, 10, 0.2f);
    if (m_pPortrait) {
        m_pPortrait->setScale(0.7f);
        // Both branches give the same spot. The background's centre lies 20 below the panel's and
        // the portrait 5 above that, hence −15 when it sits directly on the panel: y 185 for a
        // height of 400.
        eng::Vec2 centre = tuteng ? eng::Vec2{tuteng->contentSize().width / 2, tuteng->contentSize().height / 2 + 5}
                                  : eng::Vec2{size.width / 2 - 20, size.height / 2 - 15};
        (tuteng ? static_cast<eng::Node*>(tuteng) : this)->addChild(m_pPortrait, 5);
        m_pPortrait->setPosition(centre);
    }

    for (int i = 0; i < kCellCount; ++i) {
        // Cells 0–4 form the left column and 5–9 the right, both counted from the bottom. Cell 7
        // is at x 246 and y = 30 + 75 × 2 = 180.
        const std::string file = "ui/FigureSys/equip_cell_bg_" + std::to_string(i) + ".png";
        m_cells[i] = kit::addSprite(this, file, {0, 0}, {i < 5 ? 10.0f : 246.0f, 30.0f + 75.0f * (i % 5)}, 2);
    }
    // Needs the cells from the loop above, as the icons become their children.
    placeEquipment();
    return true;
}

void FigureL::registerWithTouchDispatcher() {
    eng::TouchDispatcher::shared().addTargetedDelegate(this, m_nPriority, false);
}

bool FigureL::touchBegan(eng::Touch*) {
    eng::log("window window window");
    return true;
}

eng::Sprite* FigureL::cell(int index) const {
    if (index < 0 || index >= kCellCount) return nullptr;
    return m_cells[index];
}

void FigureL::placeEquipment() {
    std::vector<const player_equip_res_s*> pieces;
    // Plain pointers into the store's list, used only during this call; the icons keep the id and
    // not the pointer.
    for (const auto& piece : *store()->getEquipVec()) pieces.push_back(piece.get());
    placePieces(m_cells, pieces, m_nPriority, [this](const player_equip_res_s& piece, const std::string& file) {
        eng::Sprite* normal = kit::tableSprite(file);
        eng::Sprite* selected = kit::tableSprite(file);
        // The cast gives both returns of the lambda the same type, which the deduction of its
        // result requires.
        if (!normal || !selected) return static_cast<eng::MenuItemSprite*>(nullptr);
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(normal, selected, nullptr, this, &FigureL::ShowEquipTips);
        item->setUserInt(static_cast<intptr_t>(piece.equip_id));
        return item;
    });
}

// Taking the array by reference fixes its length at kCellCount, so a caller with a shorter array
// doesn't compile.
void FigureL::placePieces(eng::Sprite* const (&cells)[kCellCount], const std::vector<const player_equip_res_s*>& pieces,
                          int priority, const ItemMaker& make) {
    const csv_s* table = store()->getEquipBaseNewTable();
    int placed = 0;
    for (const player_equip_res_s* piece : pieces) {
        // A null piece ends the placement just as a zero id does. The count includes pieces that
        // are skipped further down, so at most ten pieces are looked at, whether or not they fill
        // a cell.
        if (!piece || placed >= kCellCount) break;
        if (piece->equip_id == 0) break;  // the end of the placement
        ++placed;
        const std::string id = std::to_string(piece->equip_id);
        const char* slot = csv_data_id(table, id.c_str(), 6);
        // A piece the table doesn't know has no slot text and becomes type 0, then index −1 and no
        // target. It is skipped below and the loop goes on with the next piece.
        const int index = returnCellTag(slot ? std::atoi(slot) : 0);
        eng::Sprite* target = index >= 0 ? cells[index] : nullptr;
        const char* icon = csv_data_id(table, id.c_str(), 2);
        if (!target || !icon) continue;
        eng::MenuItemSprite* item = make(*piece, std::string("icon/") + icon + ".png");
        if (!item) continue;
        item->setAnchorPoint({0.5f, 0.5f});
        const eng::Size s = target->contentSize();
        item->setPosition(s.width / 2, s.height / 2);
        GxMenuEx* menu = GxMenuEx::create(priority, item);
        // With the menu at the cell's origin, the item's position counts in the cell's own
        // coordinates and centres the icon.
        menu->setPosition(0, 0);
        target->addChild(menu, kIconZ);
        equipeEffects(target, piece->quality);
    }
}

void FigureL::equipeEffects(eng::Sprite* target, int quality) {
    const eng::Size s = target->contentSize();
    if (quality == 1 || quality == 2) {
        kit::addSprite(target, kGreenFrame, {0.5f, 0.5f}, {s.width / 2, s.height / 2}, kDecorationZ);
        return;
    }
    // Takes away a ring left from an earlier call, so that rings don't pile up on a cell.
    kit::removeTagged(target, kQualityTag);
    if (eng::Sprite* ring = kit::frameLoopSprite(qualityAnimation(quality), 0, 10, 0.1f)) {
        ring->setPosition(s.width / 2 - 2, s.height / 2 - 1);
        // The decoration's z of 10 puts it above the icon menu at z 5.
        target->addChild(ring, kDecorationZ, kQualityTag);
    }
}

void FigureL::PlayerLevelUp(const eng::NotificationPayload&) {
    // The observer is registered before the label is made, so the label is tested first.
    if (m_pLevel) m_pLevel->setString(std::to_string(store()->getPlayer()->level));
}

eng::Node* FigureL::lastTips() const { return lastTipsOf(parent()); }

eng::Node* FigureL::lastTipsOf(const eng::Node* p) {
    if (!p) return nullptr;
    const auto& children = p->children();
    // Searched from the back, because several children may carry the tag and the last one is
    // wanted.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->tag() == kTipsTag) return *it;
    return nullptr;
}

void FigureL::CloseTips() {
    if (eng::Node* open = lastTips()) open->removeFromParent(true);
}

void FigureL::ShowEquipTips(eng::Ref* sender) {
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    SoundPlayer::sharedSoundPlayer()->playEffect(SoundPlayer::kClickSound);
    eng::Node* p = parent();
    if (!p) return;
    if (eng::Node* open = lastTips()) open->removeAllChildren(true);
    showTipsIn(p, EquipTipsLayer::create(kTipsSize, m_nPriority, static_cast<int>(item->userInt()),
                                         EquipTipsLayer::kEquipment));
}

void FigureL::showTipsIn(eng::Node* p, EquipTipsLayer* tips) {
    if (!p || !tips) return;
    // The anchor counts for the position only with this flag off; without it the left-middle
    // anchor set next would not place the tips as intended.
    tips->setIgnoreAnchorForPosition(false);
    tips->setAnchorPoint({0, 0.5f});
    eng::Vec2 centre = kit::screenCentreIn(nullptr);
    // The tips hang in the parent and not in this panel, so the screen point is converted to the
    // parent's space.
    tips->setPosition(p->convertToNodeSpace({centre.x, centre.y - 25}));
    p->addChild(tips, 1, kTipsTag);
}
