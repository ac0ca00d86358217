#pragma once
// What the stand-alone task windows build alike: their labels, stretched pictures, picture buttons and
// the small swallowing menus that hold them.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "UIComponent/GxMenuEx.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selector.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

namespace task_sys_widgets {

inline constexpr const char* kFont = "Arial";
inline constexpr eng::Color3B kTextRed{184, 0, 5};
inline constexpr eng::Color3B kWhite{255, 255, 255};
inline constexpr eng::Color3B kBlack{0, 0, 0};

// A label of the set's font, anchored at its lower left corner.
eng::TextLabel* label(std::string_view text, float size, eng::Color3B colour, eng::Size dimensions = {});
// Adds a picture scaled to the size at z 0, from the parent's lower left corner or centred in it;
// nothing for no picture.
void addBackground(eng::Node* parent, std::string_view picture, eng::Size size, bool centred);
// A picture button anchored at its lower left corner; nothing when a picture is missing.
eng::MenuItemImage* button(std::string_view normal, std::string_view selected, eng::Ref* target,
                           eng::ObjectSel action);
template <class T>
eng::MenuItemImage* button(std::string_view normal, std::string_view selected, T* target, void (T::*f)(eng::Ref*)) {
    return button(normal, selected, target, eng::sel(f));
}
// A text button of the set's font, anchored at its lower left corner, its text in the colour.
eng::MenuItemFont* fontButton(std::string_view text, float size, eng::Color3B colour, eng::Ref* target,
                              eng::ObjectSel action);
// Recolours a text button's text (other children of the button keep theirs).
void setTextColour(eng::MenuItemFont* item, eng::Color3B colour);
// A swallowing menu of one item, sized to the item; nothing without an item.
GxMenuEx* menuSizedTo(int priority, eng::MenuItem* item);
// A swallowing menu of the items that exist, in order.
GxMenuEx* menuOf(int priority, std::initializer_list<eng::MenuItem*> items);

// Records a view owns and hands to its menus and items as their user data. A node's record is looked up
// among the view's own, so a node that carries anything else reads as having none.
template <class T>
class OwnedUserData {
public:
    T& attach(eng::Node* node, T record) {
        records_.push_back(std::make_unique<T>(std::move(record)));
        node->setUserData(records_.back().get());
        return *records_.back();
    }
    T* of(const eng::Node* node) const {
        if (!node) return nullptr;
        for (const std::unique_ptr<T>& r : records_)
            if (r.get() == node->userData()) return r.get();
        return nullptr;
    }
    T& operator[](std::size_t i) const { return *records_[i]; }
    std::size_t size() const { return records_.size(); }

private:
    std::vector<std::unique_ptr<T>> records_;
};

}  // namespace task_sys_widgets
