#pragma once
// A window-sized layer whose children are menu items. It takes a touch that begins on a visible,
// enabled item (the topmost in draw order), follows it while it moves and activates the item under
// the end point. Priority −128, swallowing, one touch at a time; colour and opacity cascade to items.

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace eng {

class Menu : public Layer {
public:
    static constexpr int kDefaultPriority = -128;
    enum class State { Waiting, Tracking };

    static Menu* create();
    // Item i is added with z = i; the list ends at its first empty entry.
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override { return initWithItems({}); }
    // May be called again on a menu already made: the set-up is applied again and the items are added.
    bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    State state() const { return state_; }
    MenuItem* selectedItem() const { return selected_; }
    // The visible, enabled item under a world point, topmost first; nothing when none.
    MenuItem* itemAt(Vec2 world) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    Menu();
    // For menus that track touches their own way (a tab bar).
    void setState(State s) { state_ = s; }
    void setSelectedItem(MenuItem* item) { selected_ = item; }

private:
    void track(Vec2 world);
    void stopTracking();

    bool enabled_ = true;
    State state_ = State::Waiting;
    MenuItem* selected_ = nullptr;  // a child while set
};

}  // namespace eng
