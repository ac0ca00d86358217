#pragma once
// The settings window: switches for the background music and the sound effects (SoundPlayer's
// flags, kept for the app's run), four display switches whose flags nothing else reads (each window
// starts with them on), and the player's HP and MP stores, rewritten on "playerStorageDrugChanged".
// Modal: every touch is taken at its priority.

#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class TextLabel;
}  // namespace eng

class SetSys : public eng::Layer {
public:
    static constexpr int kStateTag = 5;
    static constexpr int kSwitches = 6;

    // Nothing when the layer cannot be initialised.
    static SetSys* create(eng::Size size, int priority);
    ~SetSys() override;
    bool initLayer(eng::Size size, int priority);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}

    void CloseWindowLayer(eng::Ref* sender);
    void ShowSetLayer(eng::Ref* sender);
    void ChooseBtnCallBack1(eng::Ref* sender);
    void ChooseBtnCallBack2(eng::Ref* sender);
    void ChooseBtnCallBack3(eng::Ref* sender) { toggleDisplay(sender, 0); }
    void ChooseBtnCallBack4(eng::Ref* sender) { toggleDisplay(sender, 1); }
    void ChooseBtnCallBack5(eng::Ref* sender) { toggleDisplay(sender, 2); }
    void ChooseBtnCallBack6(eng::Ref* sender) { toggleDisplay(sender, 3); }
    void ChangeReservesLabel(const eng::NotificationPayload& = {});

    // Switch i (0 music, 1 effects, 2 to 5 the display switches).
    eng::MenuItemSprite* switchItem(int i) const { return m_switches[i].get(); }
    eng::TextLabel* hpStoreLabel() const { return m_hp.get(); }
    eng::TextLabel* mpStoreLabel() const { return m_mp.get(); }

protected:
    SetSys() = default;

private:
    void toggleDisplay(eng::Ref* sender, int index);
    // Replaces the switch's state label with the open or close text.
    void showState(eng::Node* item, bool on);
    void addStores(eng::Node* background);

    eng::Size m_size;
    int m_priority = 0;
    bool m_display[4] = {true, true, true, true};
    eng::WeakHandle<eng::MenuItemSprite> m_switches[kSwitches];
    eng::WeakHandle<eng::TextLabel> m_hp;
    eng::WeakHandle<eng::TextLabel> m_mp;
};
