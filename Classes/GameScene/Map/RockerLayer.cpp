/*
 * Turns the knob's offset from its rest point into repeated move orders posted through the
 * notification centre. touchBegan() claims a touch on the knob, touchMoved() drags the knob and
 * starts the timer, and touchEnded() stops it and puts the knob back. RockerMove() reads the
 * knob's current position at each tick, so a change of direction needs no new timer. The player
 * comes from the map manager at init and again on two notifications; without one no order is
 * posted.
 */
#include "GameScene/Map/RockerLayer.h"

#include "GameScene/Map/MapManagerLayer.h"
#include "GameScene/Map/MapPoint.h"
#include "GameScene/Map/Player.h"
#include "engine/scene/Director.h"

RockerLayer* RockerLayer::create(eng::Size size, int touchPriority) {
    auto* layer = new RockerLayer;
    // Until autoreleased() takes the layer over, a failure has to release it by hand. Alpha 0
    // keeps the layer's own colour invisible.
    if (!layer->initWithColor({255, 255, 255, 0}, size.width, size.height)) {
        layer->release();
        return nullptr;
    }
    eng::autoreleased(layer);
    layer->init(size, touchPriority);
    return layer;
}

bool RockerLayer::init(eng::Size, int touchPriority) {
    m_priority = touchPriority;
    setTouchPriority(touchPriority);
    setTouchEnabled(true);
    if (eng::Sprite* pad = eng::Sprite::create(kPadPicture)) {
        pad->setAnchorPoint({0, 0});
        pad->setPosition(kPadPosition);
        addChild(pad);
        pad->setScale(kPadScale);
    }
    m_rest = kRestPoint;
    if (eng::Sprite* knob = eng::Sprite::create(kKnobPicture)) {
        knob->setPosition(m_rest);
        addChild(knob, 1);
        knob->setScale(kPadScale);
        m_knob = knob;
        // The rectangle is in the knob's own unscaled space; touchBegan() converts the touch into
        // that space, so kPadScale must not be applied here as well.
        m_knobRect = eng::Rect(0, 0, knob->contentSize().width, knob->contentSize().height);
    }
    takePlayer();
    auto& c = eng::NotificationCenter::shared();
    c.addObserver(this, &RockerLayer::ReplaceMapCallback, "REPLACE_MAP");
    c.addObserver(this, &RockerLayer::InitPlayerComplate, "INIT_PLAYER_COMPLATE");
    return true;
}

RockerLayer::~RockerLayer() { eng::NotificationCenter::shared().removeAllObservers(this); }

void RockerLayer::registerWithTouchDispatcher() {
    eng::Director::instance().touchDispatcher().addTargetedDelegate(this, m_priority, true);
}

void RockerLayer::takePlayer() {
    MapManagerLayer* map = MapManagerLayer::GetMapManager();
    m_player = map ? map->getPlayer() : nullptr;
}

void RockerLayer::ReplaceMapCallback(const eng::NotificationPayload&) { takePlayer(); }

void RockerLayer::InitPlayerComplate(const eng::NotificationPayload&) { takePlayer(); }

bool RockerLayer::touchBegan(eng::Touch* touch) {
    eng::Sprite* knob = m_knob.get();
    if (!knob) return false;
    m_start = knob->position();
    if (!m_knobRect.containsPoint(knob->convertToNodeSpace(touch->location()))) return false;
    auto& c = eng::NotificationCenter::shared();
    c.post("STOPAUTOFIGHT");
    c.post("TOUCH_AUTO_STOP");
    return true;
}

void RockerLayer::touchMoved(eng::Touch* touch) {
    eng::Sprite* knob = m_knob.get();
    if (!knob) return;
    const eng::Vec2 at = GetRockerPoint(convertToNodeSpace(touch->location()));
    knob->setPosition(at);
    // A touch that has not shifted the knob orders nothing. During a drag, coming back to the
    // start point leaves the running timer alone.
    if (at == m_start) return;
    // The first order goes out at once instead of after 0.1 s, and m_moving keeps later moves from
    // scheduling again.
    if (!m_moving) {
        RockerMove(0);
        schedule(&RockerLayer::RockerMove, kOrderInterval);
    }
    m_moving = true;
}

void RockerLayer::touchEnded(eng::Touch*) {
    if (eng::Sprite* knob = m_knob.get()) knob->setPosition(m_rest);
    // This drops every timer of the layer, so any other one added here would stop with the drag
    // too.
    unscheduleAllSelectors();
    m_moving = false;
}

eng::Vec2 RockerLayer::GetRockerPoint(eng::Vec2 point) const {
    const float d = getDistance(m_rest, point);
    if (d < kRadius) return point;
    // With the rest point at (97, 97), a touch at (177, 97) is 80 away, k is 0.5 and the knob
    // stops at (137, 97). A distance of 0 has already returned above, so it never divides.
    const float k = kRadius / d;
    return {m_rest.x + k * (point.x - m_rest.x), m_rest.y + k * (point.y - m_rest.y)};
}

float RockerLayer::getDistance(eng::Vec2 a, eng::Vec2 b) { return map_point::distance(a, b); }

eng::Vec2 RockerLayer::GetMovePointWithRocker(eng::Vec2 knob) const {
    const Player* player = m_player.get();
    const eng::Vec2 from = player ? player->position() : eng::Vec2{};
    const float d = getDistance(m_rest, knob);
    // A knob at rest has no direction; returning here avoids dividing by 0.
    if (d == 0) return from;
    const float k = kStep / d;
    return {from.x + k * (knob.x - m_rest.x), from.y + k * (knob.y - m_rest.y)};
}

void RockerLayer::RockerMove(float) {
    eng::Sprite* knob = m_knob.get();
    if (!m_player || !knob) return;
    eng::Vec2 target = GetMovePointWithRocker(knob->position());
    // The payload points at a local variable, so a receiver has to copy the point before this
    // method returns.
    eng::NotificationCenter::shared().post("MOVETOPOINT", eng::NotificationPayload::ofPointer(&target));
}
