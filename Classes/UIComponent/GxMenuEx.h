#pragma once
// The button container of every window: an engine menu whose touch handler registers at the priority
// its creator chooses, swallowing the touches it claims or not, as the creator says.
//
// Item lists end at the first empty entry: GxMenuEx::create(p, a, b, nullptr) holds a and b.

#include <type_traits>
#include <vector>

#include "engine/ui/Menu.h"

class GxMenuEx : public eng::Menu {
public:
    template <class... Rest>
    static GxMenuEx* create(int priority, eng::MenuItem* item, Rest... rest) {
        return make(priority, true, collect(item, rest...));
    }
    static GxMenuEx* create(int priority, eng::MenuItem* item);
    static GxMenuEx* create(int priority);
    template <class... Rest>
    static GxMenuEx* menuWithItems(int priority, bool swallow, eng::MenuItem* item, Rest... rest) {
        return make(priority, swallow, collect(item, rest...));
    }
    static GxMenuEx* menuWithItem(int priority, eng::MenuItem* item, bool swallow);

    // Layer set-up, screen size at the screen centre, then the items up to the first empty entry with
    // z = their place. May be called again to fill a menu made empty.
    bool initWithArray(const std::vector<eng::MenuItem*>& items);

    int priority() const { return priority_; }
    bool isSwallow() const { return swallow_; }

    // One targeted handler at the menu's own priority and swallow flag, read when it enters.
    void registerWithTouchDispatcher() override;

protected:
    GxMenuEx() = default;
    explicit GxMenuEx(int priority) : priority_(priority) {}

private:
    template <class... Rest>
    static std::vector<eng::MenuItem*> collect(eng::MenuItem* item, Rest... rest) {
        static_assert((std::is_convertible_v<Rest, eng::MenuItem*> && ...), "menu entries are menu items");
        return {item, static_cast<eng::MenuItem*>(rest)...};
    }
    static GxMenuEx* make(int priority, bool swallow, const std::vector<eng::MenuItem*>& items);

    int priority_ = kDefaultPriority;
    bool swallow_ = true;
};
