#pragma once
// The operation guide overlay: a dark layer over the whole screen (−540, every touch inside it taken)
// with a pointing finger, for the tasks that teach a system window's operation (the task subtypes 7
// to 14). Only one spot counts at a time: a touch that ends inside it posts
// "wm_guide_operate_notice" with the step just done (the HUD performs that step in the window below)
// and lays out the next step. At its end the overlay marks the current task's conditions as met
// (all operations but 8) and closes. Spots are laid out for the 800 × 480 design screen, around the
// overlay's centre (cx, cy) or at fixed points. An overlay whose operation lays out nothing removes
// itself at once.

#include "GameScene/UI/SystemWindows.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class qzGOperateWnd : public eng::ColorLayer, public window_hooks::Overlay {
public:
    static constexpr int kPriority = -540;
    static constexpr float kFingerSeconds = 0.15f;

    static qzGOperateWnd* create(int ignored);
    bool init() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch* touch) override;

    void setOperation(int operation) override { m_operation = operation; }
    int operation() const override { return m_operation; }
    // Lays out the current step of the operation.
    void updateContent() override;
    void updateContent(int) { updateContent(); }

    void resetEquipIntensity() { layOutStep(); }
    void resetEquipDegree() { layOutStep(); }
    void resetDiamondCompose() { layOutStep(); }
    void resetDiamondSet() { layOutStep(); }
    void resetSkill() { layOutStep(); }
    void resetPetFeed() { layOutStep(); }
    void resetPK() { layOutStep(); }
    void resetStudyMeridian() { layOutStep(); }

    // No callers: they do nothing.
    void confirmCallback(eng::Ref*) {}
    void goodUseRespose(eng::Ref*) {}

    int step() const { return m_step; }
    eng::Rect spot() const { return m_spot; }
    eng::Sprite* finger() const { return m_finger.get(); }

protected:
    qzGOperateWnd() = default;

private:
    void fingerAction(eng::Node* holder);
    void layOutStep();
    // Marks the current task's accepted entries of the main list as met and tells the tracker.
    void complete();
    void close();

    eng::WeakHandle<eng::Sprite> m_finger;
    eng::Rect m_spot{0, 0, 60, 60};
    int m_operation = 1;
    int m_step = 1;
};
