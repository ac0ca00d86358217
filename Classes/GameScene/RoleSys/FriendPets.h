#pragma once
// The partner pets of the partner hub: the rows of csv/friend_petbase.csv read into whole numbers and
// bounded texts (at most fifteen), and the parts its pages build alike: the pet list in a scroll view
// and the pad of six attributes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"

class GridView;
namespace eng {
class Node;
class Ref;
class TextLabel;
}  // namespace eng

struct friendSys_pet_s {
    int32_t id = 0;
    std::string name;  // at most 30 bytes
    std::string text;  // at most 256 bytes, not shown
    std::string icon;  // at most 30 bytes, under "icon/"
    int32_t summoned = 0;
    // Shown as HP, attack, inner force, crit, dodge and defence.
    int32_t assist_morale = 0;
    int32_t assist_attack = 0;
    int32_t assist_male = 0;
    int32_t assist_crit = 0;
    int32_t assist_shanbi = 0;
    int32_t assist_defence = 0;
};

namespace friend_pets {

inline constexpr int kMaxRows = 15;
inline constexpr const char* kFont = "Arial";
inline constexpr int kMarkTag = 10;
inline constexpr const char* kMark = "ui/ui_icon_selected.png";

// The rows of the file in the data folder, in file order; none when it is missing.
std::vector<friendSys_pet_s> readRows();

// The six values in pad order (bottom to top: crit, dodge, inner force, HP, defence, attack).
std::vector<int32_t> padValues(const friendSys_pet_s& row);

// One cell per row (a menu item whose user integer is the row's index) in a one-column grid in a
// scroll view at priority -329, inside the list panel added to the page at (10, 50).
GridView* addPetList(eng::Node* page, const std::vector<friendSys_pet_s>& rows, int priority, eng::Ref* target,
                     eng::ObjectSel action);
// The pad's panel (anchor at the right bottom) with six rows of captions and value labels; the values
// bottom to top. Its rows come back when `rowsOut` is given.
std::vector<eng::TextLabel*> addPad(eng::Node* page, const char* panel, eng::Vec2 anchor, eng::Vec2 position,
                                    std::vector<eng::Node*>* rowsOut = nullptr);

}  // namespace friend_pets
