#pragma once
// The use-item popup: slides in from the right edge when a finished task has given the player an item
// (kind 1) or a piece of equipment (kind 2) and offers to use it at once. It takes touches only on its
// picture (priority 0) and its button (−130), so the rest of the screen keeps working. Using an item
// looks its goods up in the bag at the tap and sends 0x0402 with the first entry's cell; a goods the
// bag does not hold closes the popup without a request. It acts once.

#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItemSprite;
class Sprite;
}  // namespace eng

class qzGUseGoodWnd : public eng::ColorLayer {
public:
    static constexpr int kKindItem = 1;
    static constexpr int kKindEquipment = 2;
    static constexpr int kButtonPriority = -130;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kY = 172;
    static constexpr const char* kBackground = "scene/tasksys/task_use_good_bk.png";
    static constexpr const char* kFrames = "scene/tasksys/task_use_good_action.plist";
    static constexpr const char* kFallbackIcon = "icon/i_huoxuedan_s.png";

    // Nothing without its background picture. The number is not read.
    static qzGUseGoodWnd* create(int id, int kind, int number);
    bool initWithGoodID(int id, int kind);
    void onEnter() override;
    void onExit() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}

    void confirmCallback(eng::Ref* sender);
    void resposeGoods(const eng::NotificationPayload&) {}
    // No caller: does nothing.
    void goodUseRespose(eng::Ref*) {}

    eng::Sprite* background() const { return m_bg.get(); }
    eng::Sprite* icon() const { return m_icon.get(); }
    eng::MenuItemSprite* button() const { return m_button.get(); }
    bool used() const { return m_used; }

protected:
    qzGUseGoodWnd() = default;

private:
    void btnAction();
    void addIcon();
    void useItem();

    int m_id = 0;
    int m_kind = kKindItem;
    eng::Size m_size;
    eng::WeakHandle<eng::Sprite> m_bg;
    eng::WeakHandle<eng::Sprite> m_icon;
    eng::WeakHandle<eng::MenuItemSprite> m_button;
    bool m_used = false;
};
