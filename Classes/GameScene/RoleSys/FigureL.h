#pragma once
// The left half of the character window and of the bag window: the player's name and level, a
// portrait looping by sex and school, and ten cells around it with the worn equipment (a quality frame
// or animation on each). Tapping a piece opens its item tips in the panel's parent (tag 10). The icons
// keep the equipment base id and look the piece up again when tapped.
//
// Touch: a handler at the panel's priority that claims every touch without swallowing it; the icons'
// own menus at that priority are asked before it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/records/equip.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
class TextLabel;
class MenuItem;
class MenuItemSprite;
}  // namespace eng

class EquipTipsLayer;

class FigureL : public eng::Layer {
public:
    static constexpr int kCellCount = 10;
    static constexpr int kTipsTag = 10;
    static constexpr int kQualityTag = 5;
    static constexpr eng::Size kTipsSize{266, 387};

    static FigureL* create(eng::Size size, int priority);
    ~FigureL() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    void PlayerLevelUp(const eng::NotificationPayload& payload);
    void ShowEquipTips(eng::Ref* sender);
    // The cell of a slot type 1-10; -1 for any other type.
    static int returnCellTag(int type);
    // Removes the tip window opened last (the parent's child with tag 10).
    void CloseTips();
    // The item of a piece, given its icon file; nothing to leave the cell empty.
    using ItemMaker = std::function<eng::MenuItemSprite*(const player_equip_res_s& piece, const std::string& icon)>;
    // Puts the pieces, in order up to the first without a base id, into the cells of their slot types,
    // each item in a menu of its own at the priority with the quality decoration on its cell.
    static void placePieces(eng::Sprite* const (&cells)[kCellCount], const std::vector<const player_equip_res_s*>& pieces,
                            int priority, const ItemMaker& make);
    // The tip window opened last in a parent: its last child with tag 10.
    static eng::Node* lastTipsOf(const eng::Node* parent);
    // The tips anchored at their left middle 25 px below the screen centre, in the parent at z 1, tag 10.
    static void showTipsIn(eng::Node* parent, EquipTipsLayer* tips);
    // Quality 1 and 2 a green frame, others their ring animation.
    static void equipeEffects(eng::Sprite* cell, int quality);
    // The portrait's frame prefix for a sex and school.
    static const char* portraitPrefix(int sex, int school);

    eng::Sprite* cell(int index) const;
    eng::TextLabel* levelLabel() const { return m_pLevel; }
    eng::TextLabel* nameLabel() const { return m_pName; }
    eng::Sprite* portrait() const { return m_pPortrait; }

protected:
    FigureL() = default;
    bool initWithSize(eng::Size size, int priority);

private:
    // The tip window opened last: the parent's last child with tag 10.
    eng::Node* lastTips() const;
    void placeEquipment();

    int m_nPriority = 0;
    eng::Sprite* m_cells[kCellCount] = {};
    eng::TextLabel* m_pLevel = nullptr;
    eng::TextLabel* m_pName = nullptr;
    eng::Sprite* m_pPortrait = nullptr;
};
