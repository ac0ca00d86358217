#pragma once
// The on-screen joystick: a pad in the lower left corner with a knob the player drags. While the
// knob is held away from its rest point, every 0.1 s the own player is ordered ("MOVETOPOINT") to a
// point 80 pixels ahead in the knob's direction, however far the knob is pushed; releasing the knob
// (or a cancelled touch) ends the orders and the player walks on to the last one.
//
// Only a touch that begins on the knob picture is claimed (it stops automatic fighting and walking
// at once); without the knob picture nothing is claimed. The own player is held weakly and taken
// again after every map change.

#include "GameScene/Map/Player.h"
#include "engine/base/Geometry.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"

class RockerLayer : public eng::ColorLayer {
public:
    static constexpr float kRadius = 40;
    static constexpr float kStep = 80;
    static constexpr float kOrderInterval = 0.1f;
    static constexpr float kPadScale = 0.7f;
    static constexpr eng::Vec2 kRestPoint{97, 97};
    static constexpr eng::Vec2 kPadPosition{28, 28};
    static constexpr const char* kPadPicture = "ui/ui_rocker_bg.png";
    static constexpr const char* kKnobPicture = "ui/ui_rocker.png";

    static RockerLayer* create(eng::Size size, int touchPriority);
    ~RockerLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override { touchEnded(touch); }

    // The knob position for a point of the layer: the point itself within the radius, else the
    // point on the circle in its direction.
    eng::Vec2 GetRockerPoint(eng::Vec2 point) const;
    static float getDistance(eng::Vec2 a, eng::Vec2 b);
    // The player's position, moved 80 pixels in the knob's direction (none at the rest point).
    eng::Vec2 GetMovePointWithRocker(eng::Vec2 knob) const;
    void RockerMove(float dt);
    void ReplaceMapCallback(const eng::NotificationPayload&);
    void InitPlayerComplate(const eng::NotificationPayload&);

    eng::Sprite* knob() const { return m_knob.get(); }
    bool isMoving() const { return m_moving; }
    Player* player() const { return m_player.get(); }

protected:
    RockerLayer() = default;
    bool init(eng::Size size, int touchPriority);

private:
    void takePlayer();

    int m_priority = 0;
    eng::Vec2 m_rest = kRestPoint;
    eng::Vec2 m_start;
    eng::Rect m_knobRect;
    eng::WeakHandle<eng::Sprite> m_knob;
    eng::WeakHandle<Player> m_player;
    bool m_moving = false;
};
