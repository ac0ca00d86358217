#pragma once
// The new-function popup: a dark modal layer (−441) over the window when a function of the game
// opens (mode 1: its button picture with a sparkle), when a piece of equipment is ready or the level
// gift bag can be collected (mode 2). The end of a touch acts: mode 2 tells the server (0x0202 to
// wear the piece, 0x0663 for the gift bag), closes and lets the task tracker, when one is alive, go
// on with its current task; mode 1, on its first tap only, posts "wm_before_guide_active_func_notice"
// with the function and closes.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
class TextLabel;
}  // namespace eng

class qzGActiveFunWnd : public eng::ColorLayer {
public:
    static constexpr int kModeFunction = 1;
    static constexpr int kModeEquipment = 2;
    static constexpr int kPriority = -441;
    static constexpr int kSparkleTag = 7;
    static constexpr float kPictureScale = 0.7f;
    static constexpr const char* kFrames = "scene/tasksys/task_guide_opening_fun_action.plist";

    // The point is kept, not used; the number is not read.
    static qzGActiveFunWnd* create(int id, eng::Vec2 point, int mode, int number);
    bool init() override;

    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch* touch) override;

    // No caller: posts "wm_guide_active_func_notice" with the function and closes.
    void callBackAnim(eng::Ref* sender);

    int functionId() const { return m_id; }
    int mode() const { return m_mode; }
    eng::Sprite* background() const { return m_bg.get(); }
    eng::Sprite* picture() const { return m_picture.get(); }

protected:
    qzGActiveFunWnd() = default;

private:
    // The function's button picture, "" for an id outside 1 to 17.
    static const char* functionPicture(int id);
    void addSparkle(eng::Node* node);
    void addTexts();
    void finishEquipment();

    eng::Size m_size;
    int m_id = 0;
    eng::Vec2 m_point;
    int m_mode = kModeFunction;
    bool m_firstTap = true;
    eng::WeakHandle<eng::Sprite> m_bg;
    eng::WeakHandle<eng::Sprite> m_picture;
};
